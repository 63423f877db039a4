#pragma once
// The skeleton node and its animation player: tracks of animations set, queued and timed by name.
//
// Queue rule of addAnimation(track, name, loop, delay):
//   - on an empty track: delay <= 0 starts it at once (like setAnimation); a positive delay starts it
//     `delay` seconds of track time from now;
//   - after a looping entry, delay <= 0: it starts when that entry's loop in progress ends;
//   - after a non-looping entry, delay <= 0: it starts when that entry ends (at the next frame if it already
//     has);
//   - a positive delay counts from the start of the previous entry (the one it is queued after), cutting that
//     entry short if it is still playing then.
// Times are track time: seconds of game time multiplied by the node's time scale. Leftover time of a frame
// carries over into the next entry. A non-looping entry that ends stays current and holds its last pose.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/skeleton/skeleton_data.h"

namespace eng {

// One animation set or queued on a track. Owned by the track; valid while it is current or queued (retain it
// to keep it longer).
class TrackEntry : public Ref {
  public:
    // The animation it plays, the track it is on and whether it loops.
    const std::string& getAnimationName() const { return _name; }
    int getTrackIndex() const { return _track; }
    bool isLoop() const { return _loop; }
    // The delay it was queued with (seconds; 0 for setAnimation).
    float getDelay() const { return _delay; }
    // Seconds of track time since it started (0 while queued).
    float getTrackTime() const { return float(_time); }
    // Where it is in its animation: wraps for a loop, holds at the end otherwise (seconds).
    float getAnimationTime() const;
    // The animation's length (seconds).
    float getAnimationEnd() const { return _duration; }
    // Track time at which it ends: its length when not looping, practically infinite when looping.
    float getTrackEnd() const;
    // A non-looping entry that has reached its end.
    bool isComplete() const { return _complete; }

  private:
    friend class SkeletonAnimation;
    TrackEntry() = default;
    std::string _name;
    int _track = 0;
    bool _loop = false;
    float _delay = 0.0f;
    float _duration = 0.0f;
    double _time = 0.0;
    bool _complete = false;
};

// A slot of a skeleton node: its colour (channels 0..1) as set by the game, and its setup values.
struct SkeletonSlot {
    std::string name;
    std::string bone;
    Color4F setupColor;
    Color4F color;
    std::string setupAttachment;
    std::string attachment;
};

class SkeletonAnimation : public Node {
  public:
    // A skeleton from a JSON and an atlas file at a scale. Never nullptr: a missing or malformed JSON file
    // gives an inert skeleton (isLoaded() false, box 0 x 0) and one log line.
    static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    // A skeleton sharing already loaded data (nullptr gives an inert skeleton).
    static SkeletonAnimation* createWithData(SkeletonData* data);
    // A new skeleton showing the data of one already loaded (the start-up cache's renderers); it shares the
    // data and does not hold on to `loaded`.
    static SkeletonAnimation* createFrom(const SkeletonAnimation* loaded);
    // Build steps: an inert skeleton, or one showing `data` (nullptr: inert) loaded from jsonFile.
    bool init() override;
    bool init(SkeletonData* data, const std::string& jsonFile);

    // False for the inert skeleton (no data): check it before relying on slots or animations.
    bool isLoaded() const { return _data != nullptr; }
    // The shared data (nullptr for the inert skeleton) and the file it came from.
    SkeletonData* getSkeletonData() const { return _data.get(); }
    const std::string& getJsonFile() const { return _jsonFile; }

    // Restores every slot's setup colour and attachment.
    void setToSetupPose();

    // ---- Tracks (index 0 and up) ----

    // Plays an animation on a track now, replacing what plays and what is queued there. nullptr and one log
    // line when the animation is missing (what plays is left as it is).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    // Queues an animation after the track's last entry (see the queue rule at the top). nullptr and one log
    // line when the animation is missing.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0.0f);
    // Empties every track / one track (no completion is reported).
    void clearTracks();
    void clearTrack(int track = 0);

    // The entry playing on a track, or nullptr.
    TrackEntry* getCurrent(int track = 0) const;
    // Name of the animation playing on a track, "" when none.
    std::string getCurrentAnimationName(int track = 0) const;
    // Names of the queued animations of a track, next first.
    std::vector<std::string> getQueuedAnimationNames(int track = 0) const;
    // Whether the entry playing on a track loops (false when none).
    bool isLooping(int track = 0) const;
    // Track time of the entry playing on a track (seconds), 0 when none.
    float getTrackTime(int track = 0) const;
    // Seconds of track time from now until the track's last entry (the last queued one, else the current
    // one) ends; for a looping last entry, until its loop in progress (its first loop when queued) ends.
    // 0 for an empty track. Divide by the time scale for seconds of game time.
    float getQueuedEndTime(int track = 0) const;

    // Speed of every track: 1 normal, 0 stands still (negative counts as 0).
    void setTimeScale(float scale) { _timeScale = scale > 0.0f ? scale : 0.0f; }
    float getTimeScale() const { return _timeScale; }

    // ---- Slots ----

    // A slot by name, or nullptr (one log line per missing name).
    SkeletonSlot* findSlot(const std::string& name);
    // Every slot in draw order.
    const std::vector<SkeletonSlot>& getSlots() const { return _slots; }
    // Sets a slot's alpha (0..1, clamped); false and one log line (per missing name) when there is no such
    // slot.
    bool setSlotAlpha(const std::string& name, float alpha);
    // A slot's alpha (0..1), or nothing when there is no such slot.
    std::optional<float> getSlotAlpha(const std::string& name) const;

    // Called with the track and the animation name each time a looping entry completes a loop and when a
    // non-looping entry reaches its end; after the frame's timing work, so it may set animations.
    void setCompleteListener(std::function<void(int track, const std::string& name)> listener) {
        _completeListener = std::move(listener);
    }

    // The skeleton's box (header box or setup-pose attachments) under the node's transform, in the parent's
    // space; 0 x 0 at the node's position without data (the content size stays 0).
    Rect getBoundingBox() const override;
    // The same box in the node's own space (origin = the skeleton's origin).
    Rect getSkeletonBox() const;

    // Arms the per-frame update (loaded skeletons only).
    void onEnter() override;
    // Advances every track; runs while hidden (the core stops it while the scene is covered).
    void update(float dt) override;
    // Draws the box outline with the name of track 0's animation, faded by the node's opacity.
    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the JSON file name, text = track 0's animation; the time scale, every track's current and
    // queued animations with their loop flags, and every slot's alpha.
    void inspect(NodeInfo& info) const override;

  private:
    struct Track {
        RefPtr<TrackEntry> current;
        std::deque<RefPtr<TrackEntry>> queue;
        double idle = 0.0;  // track time spent empty with an entry waiting on its delay
    };
    struct Completion {
        int track;
        std::string name;
    };

    Track* track(int index, bool create);
    const Track* track(int index) const;
    TrackEntry* newEntry(int track, const std::string& name, bool loop, float delay);
    void advance(int index, Track& t, double delta, std::vector<Completion>& done);
    bool reportOnce(const std::string& what);

    RefPtr<SkeletonData> _data;
    std::string _jsonFile;
    std::vector<SkeletonSlot> _slots;
    std::vector<Track> _tracks;
    float _timeScale = 1.0f;
    std::function<void(int, const std::string&)> _completeListener;
    std::set<std::string> _reported;  // missing names already logged
};

}  // namespace eng
