/*
 * Turns touches into panning, pinch zoom and a glide after release, all held within a bounds
 * rectangle and a scale range. The touch handlers keep copies of the fingers that are down in
 * _held, in order of landing: one finger pans, and with two or more the first two pinch. Panning
 * also builds up _fling, a direction as a fraction of the layer's size, and _flingSpeed, which
 * update damps under a finger and spends as movement once none is left. All movement goes through
 * setPosition and all zooming through setScale, so the limits are applied there alone.
 */
#include "game/navigation/PanZoomLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/core/director.h"

namespace {

constexpr float kDegreesPerRadian = 57.29578f;
// What a finger's movement adds to the fling speed, per unit of the fling vector's length.
constexpr double kFlingGain = 4.0;
// While one finger is down the speed shrinks each frame by dt times this (0.633 at 60 frames a second).
constexpr double kHeldDamping = 40.0 * 0.95;
// The glide: below this the speed counts as none; the per-frame friction; the distance per unit of speed.
constexpr double kNoSpeed = 1.0 / 8388608.0;  // 2^-23
constexpr double kGlideFriction = 0.025;
constexpr double kGlideDistance = 2.5;

float directionDegrees(const eng::Vec2& v) {
    // The angle lies between -180 and 180 degrees, and a zero vector gives an angle of zero.
    return std::atan2(v.y, v.x) * kDegreesPerRadian;
}

}  // namespace

PanZoomLayer* PanZoomLayer::create() {
    return eng::create<PanZoomLayer>();
}

bool PanZoomLayer::init() {
    const eng::Size window = eng::Director::get().getWinSize();
    if (!LayerColor::init(eng::Color4B(255, 0, 0, 0), window.width, window.height)) return false;
    // With the anchor at the lower left corner the layer scales from its origin, which the limits
    // in setPosition rely on.
    setAnchorPoint({0.0f, 0.0f});
    _flingSpeed = 0.0;
    _holding = false;
    _productFactor = 55.0f;
    _maxScale = 1.5f;
    _minScale = 1.0f;
    return true;
}

void PanZoomLayer::onEnter() {
    LayerColor::onEnter();
    scheduleUpdate();
    // The listener is made once per stay on stage; onExit clears the pointer so that the next
    // entry makes a new one.
    if (_listener) return;
    _listener = eng::TouchesListener::create();
    _listener->onBegan = [this](const std::vector<eng::Touch*>& t) { onTouchesBegan(t); };
    _listener->onMoved = [this](const std::vector<eng::Touch*>& t) { onTouchesMoved(t); };
    _listener->onEnded = [this](const std::vector<eng::Touch*>& t) { onTouchesEnded(t); };
    _listener->onCancelled = [this](const std::vector<eng::Touch*>& t) { onTouchesCancelled(t); };
    addTouchesListener(_listener);
}

void PanZoomLayer::onExit() {
    unscheduleAllCallbacks();
    if (_listener) {
        removeListener(_listener);
        _listener = nullptr;
    }
    // Fingers lifted while the layer is off stage are not reported to it, so none may be kept as
    // still down.
    _held.clear();
    LayerColor::onExit();
}

std::vector<int> PanZoomLayer::getHeldTouchIds() const {
    std::vector<int> ids;
    for (const eng::Touch& t : _held) ids.push_back(t.id);
    return ids;
}

void PanZoomLayer::SetPanBoundsRect(const eng::Rect& bounds) {
    _bounds = bounds;
    const eng::Size visible = eng::Director::get().getVisibleSize();
    // The larger ratio wins, so both directions are satisfied: bounds of 1024 by 768 on a visible
    // area of 1024 by 600 give 1.0 and 1.28, and the minimum is 1.28. The current scale and
    // position are not touched here; the next setScale clamps both.
    _minScale = std::max(bounds.size.width / visible.width, bounds.size.height / visible.height);
}

void PanZoomLayer::setScale(float scale) {
    // A pinch can only produce a finite scale; anything else leaves the scale as it is.
    if (!std::isfinite(scale)) scale = getScale();
    // The maximum is applied last, so it wins if the minimum has been set above it.
    scale = std::min(std::max(scale, _minScale), _maxScale);
    LayerColor::setScale(scale);
    // The position limits depend on the scale, so the old position has to be checked again after
    // each change.
    setPosition(getPosition());
}

void PanZoomLayer::setPosition(const eng::Vec2& position) {
    eng::Vec2 p = position;
    // A zero rectangle means no limits. Otherwise, for a layer 1024 wide with bounds from x -1024
    // to 0 at scale 1.5, x may run from -1536 + 1024 = -512 to 0: a request for -600 becomes -512
    // and one for 40 becomes 0. Where the limits cross, the upper one decides in x and the lower
    // one in y.
    if (!(_bounds == eng::Rect::ZERO)) {
        const float s = getScale();
        const eng::Size size = getContentSize();
        // Each test looks at the position asked for, so where two limits cross the later one wins.
        if (position.x < s * _bounds.getMinX() + size.width) p.x = s * _bounds.getMinX() + size.width;
        if (position.x > s * _bounds.getMaxX()) p.x = s * _bounds.getMaxX();
        if (position.y > s * _bounds.getMaxY()) p.y = s * _bounds.getMaxY();
        if (position.y < s * _bounds.getMinY() + size.height) p.y = s * _bounds.getMinY() + size.height;
    }
    LayerColor::setPosition(p);
}

void PanZoomLayer::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (_holding) return;
    for (const eng::Touch* t : touches) {
        if (!t) continue;
        // A finger that comes down again without having been lifted replaces its old self.
        _held.erase(
            std::remove_if(_held.begin(), _held.end(), [t](const eng::Touch& h) { return h.id == t->id; }),
            _held.end());
        _held.push_back(*t);
    }
    // A new finger stops a running glide and discards the speed gathered so far, so a second
    // finger landing also ends the fling of the first.
    _flingSpeed = 0.0;
    _fling = eng::Vec2();
}

void PanZoomLayer::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    if (_holding) return;
    for (const eng::Touch* t : touches) {
        if (!t) continue;
        // The held copies are refreshed by id; a finger that was never recorded as down changes
        // nothing.
        for (eng::Touch& h : _held)
            if (h.id == t->id) h = *t;
    }
    if (_held.size() == 1) {
        pan(_held[0]);
    } else if (_held.size() >= 2) {
        pinch(_held[0], _held[1]);
    }
}

void PanZoomLayer::pan(const eng::Touch& touch) {
    const eng::Vec2 d = touch.getLocation() - touch.getPreviousLocation();
    setPosition(getPosition() + d);
    // While the direction stays nearly the same, the vector starts afresh and ends up holding just
    // this movement; after a turn the movements add up.
    if (std::fabs(directionDegrees(d) - directionDegrees(_lastMove)) <= kSameDirectionDegrees)
        _fling = eng::Vec2();
    _lastMove = d;
    const eng::Size size = getContentSize();
    // Dividing by the layer's size makes this a fraction that update multiplies back. On a layer
    // 1024 wide a move of 10.24 to the right adds 0.01, and from an empty vector the speed then
    // grows by 4 * 0.01 = 0.04.
    _fling += eng::Vec2(d.x / size.width, d.y / size.height);
    _flingSpeed += kFlingGain * double(_fling.length());
}

void PanZoomLayer::pinch(const eng::Touch& first, const eng::Touch& second) {
    const eng::Vec2 current1 = first.getLocation(), current2 = second.getLocation();
    const eng::Vec2 previous1 = first.getPreviousLocation(), previous2 = second.getPreviousLocation();
    const eng::Vec2 currentMid = (current1 + current2) * 0.5f;
    const eng::Vec2 previousMid = (previous1 + previous2) * 0.5f;
    const float currentDistance = current1.distance(current2);
    const float previousDistance = previous1.distance(previous2);
    ENG_LOGD("panzoom", "touch1 %f", double(currentDistance));
    ENG_LOGD("panzoom", "touch2 %f", double(previousDistance));

    const float oldScale = getScale();
    // Two fingers that were on the same point give no ratio: the scale stays.
    if (previousDistance > 0.0f) setScale(oldScale * currentDistance / previousDistance);
    // Read back because setScale may have clamped the request; at a limit the scale does not
    // change and the correction below is skipped.
    const float newScale = getScale();
    ENG_LOGD("panzoom", "setScale %f", double(newScale));
    if (newScale != oldScale) {
        // Keeps the map point under the fingers where it was.
        const eng::Vec2 under = convertToNodeSpaceAR(currentMid);
        setPosition(getPosition() - under * (newScale - oldScale));
    }
    // These two conversions serve the log lines; the shift below uses the unconverted midpoints,
    // so two fingers moving together also pan.
    const eng::Vec2 currentInLayer = convertToNodeSpace(currentMid);
    const eng::Vec2 previousInLayer = convertToNodeSpace(previousMid);
    ENG_LOGD("panzoom", "curPosLayer %f %f", double(currentInLayer.x), double(currentInLayer.y));
    ENG_LOGD("panzoom", "prevPosLayer %f %f", double(previousInLayer.x), double(previousInLayer.y));
    if (currentMid != previousMid) setPosition(getPosition() + (currentMid - previousMid));
}

void PanZoomLayer::forget(const std::vector<eng::Touch*>& touches) {
    for (const eng::Touch* t : touches) {
        if (!t) continue;
        auto it =
            std::find_if(_held.begin(), _held.end(), [t](const eng::Touch& h) { return h.id == t->id; });
        // The later fingers move up, so if the first of two is lifted the second becomes _held[0]
        // and pans from then on.
        if (it != _held.end()) _held.erase(it);
    }
}

void PanZoomLayer::onTouchesEnded(const std::vector<eng::Touch*>& touches) {
    if (_holding) return;
    forget(touches);
}

void PanZoomLayer::onTouchesCancelled(const std::vector<eng::Touch*>& touches) {
    onTouchesEnded(touches);
}

void PanZoomLayer::update(float dt) {
    // A frame this long is skipped whole, with neither damping nor gliding, so a stall does not
    // turn into a jump.
    if (dt > kLongestFrame) return;
    LayerColor::update(dt);
    if (_held.size() == 1) {
        // A finger that rests before lifting loses its fling: at 60 frames a second about 1 % of
        // the speed is left after ten frames.
        _flingSpeed *= double(dt) * kHeldDamping;
        return;
    }
    // With two or more fingers down the speed is neither damped nor spent.
    if (!_held.empty()) return;

    _flingSpeed = std::fabs(_flingSpeed);
    if (_flingSpeed < kNoSpeed) return;
    if (_flingSpeed < kRestSpeed) {
        _flingSpeed = 0.0;
        return;
    }
    // At 60 frames a second or fewer the cap of 0.99 applies, and each frame keeps 0.99 * (1 -
    // 0.99 * 0.025), about 0.965 of the speed.
    const double b = std::min(double(dt) * 60.0, 0.99);
    _flingSpeed = b * (_flingSpeed - b * _flingSpeed * kGlideFriction);
    const eng::Size size = getContentSize();
    const float step = float(kGlideDistance * _flingSpeed);
    // With a fling of 0.01 on a width of 1024 and a speed of 0.4, friction leaves 0.386 and the
    // layer moves 10.24 * 2.5 * 0.386, about 9.9 units. At an edge setPosition holds the layer
    // while the speed goes on fading.
    setPosition(getPosition() + eng::Vec2(_fling.x * size.width * step, _fling.y * size.height * step));
}
