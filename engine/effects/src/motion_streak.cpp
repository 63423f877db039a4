/*
 * Leaves a fading trail of squares where a node has been. Each update() ages the stored points,
 * drops the expired ones and records the node's position once it has moved far enough; draw() then
 * paints one square per point, fainter with age. Points are appended in time order, so the front
 * of the list is the oldest.
 */
#include "engine/effects/motion_streak.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"

namespace eng {
namespace {
// A trail longer than this many points drops its oldest ones (a streak moved every frame for a long fade).
constexpr size_t kMaxPoints = 256;
}  // namespace

MotionStreak* MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth,
                                   const Color3B& color, const std::string& pictureFile) {
    return eng::create<MotionStreak>(fadeSeconds, minSegment, strokeWidth, color, pictureFile);
}

bool MotionStreak::init() {
    return Node::init();
}

bool MotionStreak::init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                        const std::string& pictureFile) {
    if (!Node::init()) return false;
    // Negative or non-finite input becomes 0 here, which later turns off recording (_fade) or
    // drawing (_stroke).
    _fade = std::isfinite(fadeSeconds) ? std::max(0.0f, fadeSeconds) : 0.0f;
    _minSegment = std::isfinite(minSegment) ? std::max(0.0f, minSegment) : 0.0f;
    _stroke = std::isfinite(strokeWidth) ? std::max(0.0f, strokeWidth) : 0.0f;
    _picture = pictureFile;
    setColor(color);
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::update(float dt) {
    for (Point& p : _points) p.age += dt;
    _points.erase(
        std::remove_if(_points.begin(), _points.end(), [this](const Point& p) { return p.age >= _fade; }),
        _points.end());
    // With no fade time nothing is recorded, so draw() has no point for which it would divide by a
    // zero _fade.
    if (_fade <= 0.0f) return;
    const Vec2 at = getPosition();
    // A _minSegment of 0 adds a point on every update, even while the node stands still.
    if (_points.empty() || _points.back().at.distance(at) >= _minSegment) {
        if (_points.size() >= kMaxPoints) _points.erase(_points.begin());
        _points.push_back({at, 0.0f});
    }
}

void MotionStreak::draw(Canvas& canvas, const Affine& toWorld) {
    if (_points.empty() || _stroke <= 0.0f) return;
    // Points are kept where the node was in its parent; bring them into the node's space.
    const Affine fromParent = getNodeToParentTransform().inverse();
    const Color3B tint = getColor();
    const float half = _stroke * 0.5f;
    for (const Point& p : _points) {
        const Vec2 at = fromParent.apply(p.at);
        // A point aged 0.25 s in a 1 s fade has life 0.75, which at opacity 255 gives alpha 191.
        const float life = 1.0f - p.age / _fade;
        const auto alpha =
            static_cast<uint8_t>(std::lround(std::clamp(life, 0.0f, 1.0f) * float(getOpacity())));
        canvas.fillRect(toWorld, Rect(at.x - half, at.y - half, _stroke, _stroke),
                        Color4B(tint.r, tint.g, tint.b, alpha));
    }
}

void MotionStreak::inspect(NodeInfo& info) const {
    info.picture = _picture;
}

}  // namespace eng
