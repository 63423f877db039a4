/*
 * Plays a skeleton's animations by time alone and reports when they complete; no bones are posed.
 * A track holds one current entry and a queue: setAnimation() and addAnimation() fill them,
 * update() moves the tracks on through advance(), and completions reach the listener once the
 * tracks have moved. Slot colours and attachments are this node's own copies of the shared data,
 * so changing them leaves other nodes alone. A node without data is valid: it logs a failed
 * request once, plays nothing and draws nothing.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/core/canvas.h"

namespace eng {
namespace {
constexpr const char* kTag = "skeleton";
// Track indices beyond this are a caller's mistake, not a reason to allocate.
constexpr int kMaxTracks = 32;
// Frame times are summed in double from float steps; this absorbs their rounding at key boundaries.
constexpr double kTimeEpsilon = 1e-6;
// A very short loop under a long frame reports at most this many completions per frame.
constexpr double kMaxLoopsPerFrame = 100.0;

// Whole loops finished at a time; the duration must be above zero. The epsilon counts a time just
// short of a boundary as having reached it: 1.9999995 with a duration of 1 gives 2, not 1.
double loopIndex(double time, double duration) {
    return std::floor((time + kTimeEpsilon) / duration);
}

// Where, in the previous entry's track time, the next entry starts, with the previous entry now at prevTime.
double startPoint(const TrackEntry& prev, double prevTime, const TrackEntry& next) {
    // A positive delay counts from the previous entry's start, not its end: 0.5 after a 2 second
    // entry cuts it off at 0.5. When that moment has passed, the next entry starts at once.
    if (next.getDelay() > 0.0f) return std::max(double(next.getDelay()), prevTime);
    const double d = prev.getAnimationEnd();
    // A previous entry of zero length has no end to wait for, and loopIndex() would divide by
    // zero.
    if (d <= 0.0) return prevTime;
    // A loop is left at its next boundary: with a duration of 2 and the time at 5, the next entry
    // starts at 6.
    if (prev.isLoop()) return (loopIndex(prevTime, d) + 1.0) * d;
    // A one-shot that is already over hands on now, not at a moment in the past.
    return std::max(d, prevTime);
}
}  // namespace

// ---- TrackEntry ----

float TrackEntry::getAnimationTime() const {
    // With a zero duration fmod() would return NaN.
    if (_duration <= 0.0f) return 0.0f;
    if (_loop) return float(std::fmod(_time, double(_duration)));
    return float(std::min(_time, double(_duration)));
}

float TrackEntry::getTrackEnd() const {
    return _loop ? std::numeric_limits<float>::max() : _duration;
}

// ---- Creation ----

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale) {
    // A failed load gives null data, which init() accepts: the node stays empty but keeps the file
    // name for its log lines.
    SkeletonData* data = SkeletonData::createWithFile(jsonFile, atlasFile, scale);
    return eng::create<SkeletonAnimation>(data, jsonFile);
}

SkeletonAnimation* SkeletonAnimation::createWithData(SkeletonData* data) {
    return eng::create<SkeletonAnimation>(data, data ? data->getJsonFile() : std::string());
}

// Shares the data already loaded, so no file is read again. Tracks and slot changes of the source
// are not carried over; the new node starts in the setup pose.
SkeletonAnimation* SkeletonAnimation::createFrom(const SkeletonAnimation* loaded) {
    if (!loaded) {
        ENG_LOGW(kTag, "createFrom(nullptr): pass a skeleton loaded at start-up; this one stays empty");
        return eng::create<SkeletonAnimation>(nullptr, std::string());
    }
    return eng::create<SkeletonAnimation>(loaded->_data.get(), loaded->_jsonFile);
}

bool SkeletonAnimation::init() {
    return Node::init();
}

bool SkeletonAnimation::init(SkeletonData* data, const std::string& jsonFile) {
    if (!Node::init()) return false;
    _data = data;
    _jsonFile = jsonFile;
    // Missing data is not a failure; there are just no slots to copy.
    if (!_data) return true;
    const SkeletonContent& c = _data->content();
    _slots.reserve(c.slots.size());
    for (const SkeletonSlotData& s : c.slots) {
        SkeletonSlot slot;
        slot.name = s.name;
        if (s.bone >= 0) slot.bone = c.bones[size_t(s.bone)].name;
        // Both values start equal; the setup one stays as it is so that setToSetupPose() can
        // restore it.
        slot.setupColor = slot.color = s.color;
        slot.setupAttachment = slot.attachment = s.attachment;
        _slots.push_back(std::move(slot));
    }
    return true;
}

// True the first time a key is seen. Callers prefix the key with its kind, so a slot and an
// animation of the same name are reported separately.
bool SkeletonAnimation::reportOnce(const std::string& what) {
    return _reported.insert(what).second;
}

// Resets slots only; the tracks play on.
void SkeletonAnimation::setToSetupPose() {
    for (SkeletonSlot& s : _slots) {
        s.color = s.setupColor;
        s.attachment = s.setupAttachment;
    }
}

// ---- Tracks ----

SkeletonAnimation::Track* SkeletonAnimation::track(int index, bool create) {
    if (index < 0 || index >= kMaxTracks) {
        if (reportOnce("track:" + std::to_string(index)))
            ENG_LOGW(kTag, "%s: track %d is out of range (0..%d)", _jsonFile.c_str(), index, kMaxTracks - 1);
        return nullptr;
    }
    if (size_t(index) >= _tracks.size()) {
        if (!create) return nullptr;
        // Lower tracks are made as well: index 3 on a fresh node gives tracks 0 to 3. Growing may
        // move the tracks, so don't keep a Track pointer across this call.
        _tracks.resize(size_t(index) + 1);
    }
    return &_tracks[size_t(index)];
}

// The silent lookup for the getters: an index without a track gives nullptr and no log line.
const SkeletonAnimation::Track* SkeletonAnimation::track(int index) const {
    if (index < 0 || size_t(index) >= _tracks.size()) return nullptr;
    return &_tracks[size_t(index)];
}

TrackEntry* SkeletonAnimation::newEntry(int index, const std::string& name, bool loop, float delay) {
    if (!_data) {
        if (reportOnce("animation:" + name))
            ENG_LOGW(kTag,
                     "skeleton \"%s\" has no data (missing or malformed file); animation \"%s\" not played",
                     _jsonFile.c_str(), name.c_str());
        return nullptr;
    }
    const SkeletonAnimationData* anim = _data->findAnimation(name);
    if (!anim) {
        if (reportOnce("animation:" + name))
            ENG_LOGW(kTag, "%s has no animation \"%s\"; check the name against the file", _jsonFile.c_str(),
                     name.c_str());
        return nullptr;
    }
    auto* e = new TrackEntry();
    e->_name = name;
    e->_track = index;
    e->_loop = loop;
    // A NaN or infinite delay would spoil the start times computed from it; 0 means following the
    // previous entry.
    e->_delay = std::isfinite(delay) ? delay : 0.0f;
    e->_duration = anim->duration;
    // The entry lives on only if something takes a reference. When the track index is out of range
    // nothing here does, and the pool frees it.
    e->autorelease();
    return e;
}

// Cuts off the current entry and drops the queue, with no completion for either. The entry is made
// before the track is touched, so an unknown name leaves what is playing alone.
TrackEntry* SkeletonAnimation::setAnimation(int index, const std::string& name, bool loop) {
    TrackEntry* e = newEntry(index, name, loop, 0.0f);
    if (!e) return nullptr;
    Track* t = track(index, true);
    if (!t) return nullptr;
    t->current = e;
    t->queue.clear();
    t->idle = 0.0;
    return e;
}

TrackEntry* SkeletonAnimation::addAnimation(int index, const std::string& name, bool loop, float delay) {
    TrackEntry* e = newEntry(index, name, loop, delay);
    if (!e) return nullptr;
    Track* t = track(index, true);
    if (!t) return nullptr;
    // Nothing plays or waits here, so an entry without a delay starts now. A delayed one goes into
    // the queue, and advance() counts its wait in idle from zero.
    if (!t->current && t->queue.empty()) {
        t->idle = 0.0;
        if (e->_delay <= 0.0f) {
            t->current = e;
            return e;
        }
    }
    t->queue.push_back(e);
    return e;
}

void SkeletonAnimation::clearTracks() {
    _tracks.clear();
}

// Empties the track but keeps its place, so the indices of the others hold.
void SkeletonAnimation::clearTrack(int index) {
    if (index >= 0 && size_t(index) < _tracks.size()) _tracks[size_t(index)] = Track();
}

TrackEntry* SkeletonAnimation::getCurrent(int index) const {
    const Track* t = track(index);
    return t ? t->current.get() : nullptr;
}

std::string SkeletonAnimation::getCurrentAnimationName(int index) const {
    const TrackEntry* e = getCurrent(index);
    return e ? e->getAnimationName() : std::string();
}

std::vector<std::string> SkeletonAnimation::getQueuedAnimationNames(int index) const {
    std::vector<std::string> names;
    if (const Track* t = track(index))
        for (const RefPtr<TrackEntry>& e : t->queue) names.push_back(e->getAnimationName());
    return names;
}

bool SkeletonAnimation::isLooping(int index) const {
    const TrackEntry* e = getCurrent(index);
    return e && e->isLoop();
}

float SkeletonAnimation::getTrackTime(int index) const {
    const TrackEntry* e = getCurrent(index);
    return e ? e->getTrackTime() : 0.0f;
}

float SkeletonAnimation::getQueuedEndTime(int index) const {
    const Track* t = track(index);
    if (!t || (!t->current && t->queue.empty())) return 0.0f;
    // Walk the queue predicting each entry's start relative to now, as advance() will play it.
    const TrackEntry* last = nullptr;
    double start = 0.0;
    size_t next = 0;
    if (t->current) {
        last = t->current.get();
        // Negative because the entry began in the past; -start is then its track time now.
        start = -t->current->_time;
    } else {
        last = t->queue.front().get();
        start = std::max(0.0, double(last->_delay) - t->idle);
        next = 1;
    }
    for (; next < t->queue.size(); ++next) {
        const TrackEntry* e = t->queue[next].get();
        // An entry that has not begun yet has track time 0, hence the clamp.
        start += startPoint(*last, std::max(0.0, -start), *e);
        last = e;
    }
    const double d = last->_duration;
    double end = start + d;
    // A loop has no end, so the end of its running pass is used; one of zero length ends where it
    // starts.
    if (last->_loop) end = d > 0.0 ? start + (loopIndex(std::max(0.0, -start), d) + 1.0) * d : start;
    return float(std::max(0.0, end));
}

// Moves one track on by delta, passing through as many queued entries as fit. Completions are
// collected in done, not reported from here, so no listener can change the track in the middle of
// the walk.
void SkeletonAnimation::advance(int index, Track& t, double delta, std::vector<Completion>& done) {
    auto complete = [&](TrackEntry& e, double from, double to) {
        const double d = e._duration;
        if (e._loop) {
            if (d <= 0.0) return;
            // Counts the boundaries crossed: from 0.9 to 3.1 with a duration of 1 gives 3. A
            // backward step gives a negative count and reports nothing.
            const double loops = std::min(loopIndex(to, d) - loopIndex(from, d), kMaxLoopsPerFrame);
            for (double i = 0; i < loops; ++i) done.push_back({index, e._name});
        } else if (!e._complete && to + kTimeEpsilon >= d) {
            e._complete = true;
            done.push_back({index, e._name});
        }
    };

    double remaining = delta;
    if (!t.current) {
        if (t.queue.empty()) return;
        // An empty track waiting to start its first entry after a delay.
        t.idle += remaining;
        const double wait = std::max(0.0, double(t.queue.front()->_delay));
        if (t.idle + kTimeEpsilon < wait) return;
        // Time beyond the wait goes to the entry: a wait of 0.5 with idle at 0.6 starts it 0.1 in.
        remaining = std::max(0.0, t.idle - wait);
        t.idle = 0.0;
        t.current = t.queue.front();
        t.queue.pop_front();
    }
    // Every pass that does not return starts one queued entry, so the loop ends.
    for (;;) {
        TrackEntry& e = *t.current;
        const double from = e._time, to = from + remaining;
        if (!t.queue.empty()) {
            const double start = startPoint(e, from, *t.queue.front());
            if (to + kTimeEpsilon >= start) {
                // The old entry is settled before t.current is replaced, since that may free it
                // while e still refers to it.
                complete(e, from, start);
                e._time = start;
                // The overshoot carries over, so no time is lost at a switch: from 1.9 to 2.1 with
                // a start at 2.0, the next entry gets 0.1.
                remaining = std::max(0.0, to - start);
                t.current = t.queue.front();
                t.queue.pop_front();
                continue;
            }
        }
        // With nothing due, the entry stays current, even a one-shot past its end, so getCurrent()
        // still returns it.
        complete(e, from, to);
        e._time = to;
        return;
    }
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    if (_data) scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!_data) return;
    const double delta = double(dt) * double(_timeScale);
    std::vector<Completion> done;
    // All tracks move before the listener is called, so it can change _tracks without upsetting
    // this loop.
    for (size_t i = 0; i < _tracks.size(); ++i) advance(int(i), _tracks[i], delta, done);
    if (done.empty() || !_completeListener) return;
    // The listener may set animations or remove this node.
    RefPtr<Node> keep(this);
    // A copy, so a listener that replaces itself is not destroyed while it runs.
    const auto listener = _completeListener;
    for (const Completion& c : done) listener(c.track, c.name);
}

// ---- Slots ----

SkeletonSlot* SkeletonAnimation::findSlot(const std::string& name) {
    for (SkeletonSlot& s : _slots)
        if (s.name == name) return &s;
    if (reportOnce("slot:" + name))
        ENG_LOGW(kTag, "%s has no slot \"%s\"%s", _jsonFile.c_str(), name.c_str(),
                 _data ? "; check the name against the file" : " (the skeleton has no data)");
    return nullptr;
}

bool SkeletonAnimation::setSlotAlpha(const std::string& name, float alpha) {
    SkeletonSlot* s = findSlot(name);
    if (!s) return false;
    // Non-finite values become opaque, as clamp() would let NaN through.
    s->color.a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    return true;
}

// Unlike findSlot() this logs nothing; nullopt tells a missing slot from one with alpha 0.
std::optional<float> SkeletonAnimation::getSlotAlpha(const std::string& name) const {
    for (const SkeletonSlot& s : _slots)
        if (s.name == name) return s.color.a;
    return std::nullopt;
}

// ---- Box, drawing, inspection ----

Rect SkeletonAnimation::getSkeletonBox() const {
    return _data ? _data->getBounds() : Rect::ZERO;
}

Rect SkeletonAnimation::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(getSkeletonBox());
}

void SkeletonAnimation::draw(Canvas& canvas, const Affine& toWorld) {
    if (!_data) return;
    const Rect box = getSkeletonBox();
    // A box with just one side at zero is still drawn.
    if (box.size.width <= 0.0f && box.size.height <= 0.0f) return;
    const Color3B tint = getColor();
    const uint8_t opacity = getOpacity();
    canvas.strokeRect(toWorld, box, Color4B(tint.r, tint.g, tint.b, opacity), 2.0f);
    const std::string name = getCurrentAnimationName(0);
    if (name.empty()) return;
    TextStyle style;
    style.fontFile = "";  // the fallback font
    // 12% of the box height within limits: a height of 150 gives 18, 50 gives 10 and 400 gives 24.
    style.fontSize = std::clamp(box.size.height * 0.12f, 10.0f, 24.0f);
    style.hAlign = 1;
    style.vAlign = 1;
    canvas.drawText(toWorld, name, box, style, opacity);
}

void SkeletonAnimation::inspect(NodeInfo& info) const {
    info.picture = _jsonFile;
    info.text = getCurrentAnimationName(0);
    SkeletonInfo& s = info.skeleton.emplace();
    s.timeScale = _timeScale;
    // Empty tracks are listed too, so a position in the list is the track index.
    for (const Track& t : _tracks) {
        SkeletonTrackInfo& track = s.tracks.emplace_back();
        if (t.current) track.current = {t.current->getAnimationName(), t.current->isLoop()};
        for (const RefPtr<TrackEntry>& e : t.queue)
            track.queued.push_back({e->getAnimationName(), e->isLoop()});
    }
    for (const SkeletonSlot& slot : _slots) s.slotAlphas.emplace_back(slot.name, slot.color.a);
}

}  // namespace eng
