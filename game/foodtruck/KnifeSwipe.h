#pragma once
// The knife of the food truck's cutting scenes: a fading trail and a slice point that follow the finger, the
// dashed guide with its gliding arrow that shows where to swipe, the swipe tests, and the cooldown between
// two cuts. Each scene owns one KnifeSwipe and gives it its own values (the guide's scale, the stroke length,
// whether a cut uses up its stroke); the scene decides what a cut does.
//
// The rules of a cut, tested on every touch move in the guide's parent's space (the scene's layer):
//   downward  the guide shown, the finger inside the guide's box, no cooldown, and the touch's start y minus
//             the finger's y at least the stroke length;
//   sideways  the same, but the finger's x minus the start x at least the stroke length (leftward never).
// An accepted cut starts the cooldown (a 1.0 s delay run on the cooldown node, the scene's background: no
// cut is accepted while it runs) and plays the cut sound. A scene that wants one downward cut per touch
// forgets the start y after the cut (useStroke); a sideways cut keeps the start, so a long sideways swipe
// cuts again once the cooldown is over.
//
// Positions are design units; the trail, the slice point and the guides are children of the scene's layer.
#include "engine/base/geometry.h"

namespace eng {
class MotionStreak;
class Node;
class Sprite;
}  // namespace eng

class KnifeSwipe {
  public:
    // The trail: seconds a trail point lives, the distance (design units) between two points, its width.
    static constexpr float kTrailFade = 0.3f, kTrailMinSegment = 1.0f, kTrailWidth = 10.0f;
    // The trail's z order in most scenes; the slice point's (behind the background, so never seen).
    static constexpr int kTrailZ = 1, kSlicePointZ = -1;
    // The guide's z order and its arrow's place and z in the guide's own space; the arrow glides this far
    // down in this many seconds and jumps back, for ever.
    static constexpr int kGuideZ = 3, kArrowZ = 3;
    static constexpr float kArrowX = 3.0f, kArrowY = 204.0f, kArrowGlide = 200.0f, kArrowGlideTime = 2.0f;
    // Seconds between two accepted cuts.
    static constexpr float kCooldown = 1.0f;
    // The usual stroke lengths (design units): downward and sideways.
    static constexpr float kDownStroke = 50.0f, kSideStroke = 200.0f;
    // The pictures and the cut sound.
    static const char* const kTrailPicture;
    static const char* const kSlicePointPicture;
    static const char* const kGuidePicture;
    static const char* const kArrowPicture;
    static const char* const kCutSound;

    // Makes the slice point (window-scaled, tinted black, at the window's centre, z -1) and the trail (white,
    // at `trailZ`) on `layer`. `cooldownNode` carries the cooldown (the scene's background).
    void build(eng::Node* layer, eng::Node* cooldownNode, int trailZ = kTrailZ);
    // A guide at `position` with its gliding arrow, at `scale`, added to `parent` at z 3; shown unless
    // `hidden`. nullptr without a parent.
    static eng::Sprite* createGuide(eng::Node* parent, const eng::Vec2& position, float scale, bool hidden);

    // Touch begin: records the start point; with `trail` the trail forgets its points and the trail and the
    // slice point jump to the finger.
    void begin(const eng::Vec2& finger, bool trail);
    // Touch move: the trail and the slice point follow the finger.
    void follow(const eng::Vec2& finger);

    // Whether a downward or sideways stroke of at least `stroke` cuts at `guide` now (rules above). With
    // `guideMustShow` false the guide's visibility is not asked (a peeler that is the guide itself).
    bool strokeDown(const eng::Node* guide, const eng::Vec2& finger, float stroke = kDownStroke,
                    bool guideMustShow = true) const;
    bool strokeRight(const eng::Node* guide, const eng::Vec2& finger, float stroke = kSideStroke) const;
    // Accepts a cut: the cooldown starts and `sound` plays once (nullptr: silent).
    void accept(const char* sound = kCutSound);
    // Forgets the start y (0), so the rest of this touch makes no downward cut.
    void useStroke() { _start.y = 0.0f; }

    // The cooldown still runs (or there is no cooldown node).
    bool isCoolingDown() const;
    const eng::Vec2& getStart() const { return _start; }
    eng::MotionStreak* getTrail() const { return _trail; }
    eng::Sprite* getSlicePoint() const { return _slicePoint; }

  private:
    bool fingerInGuide(const eng::Node* guide, const eng::Vec2& finger, bool guideMustShow) const;

    eng::Node* _cooldown = nullptr;
    eng::MotionStreak* _trail = nullptr;
    eng::Sprite* _slicePoint = nullptr;
    eng::Vec2 _start;
};
