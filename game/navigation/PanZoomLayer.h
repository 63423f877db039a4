#pragma once
// A transparent layer that carries a large picture and its decorations and lets the child move it with one
// finger and zoom it with two. It keeps its own list of the fingers down (the first two by time of touch
// drive a pinch), follows them every frame, lets a one-finger drag glide on after the finger lifts, and keeps
// the visible window inside a bounds rectangle and the scale between a minimum and a maximum. While held
// (during a scripted camera move) it ignores every touch.
//
// Use: create it, add it to the scene, set the bounds, then the scale limits (a minimum set after the bounds
// replaces the one the bounds computed), add the content, and set the starting position through
// setPosition, which clamps. The engine's own move and scale actions bypass the clamp.
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene.h"

class PanZoomLayer : public eng::LayerColor {
  public:
    // Frames longer than this (seconds) do nothing at all: no glide, no slow-down.
    static constexpr float kLongestFrame = 0.0181818f;
    // The glide ends once its speed falls below this.
    static constexpr double kRestSpeed = 0.004;
    // Two successive one-finger moves within this angle (degrees) start the fling vector over.
    static constexpr float kSameDirectionDegrees = 30.0f;

    // A new layer (automatic release), or nullptr when its build fails.
    static PanZoomLayer* create();
    ~PanZoomLayer() override = default;
    // Red at opacity 0, anchor (0, 0), at rest, free, product factor 55, scale limits 1.0 to 1.5.
    bool init() override;

    // Arms the per-frame update and the all-at-once touch listener.
    void onEnter() override;
    // Drops every timer and the listener, and forgets every finger held.
    void onExit() override;
    // The slow-down of a drag and the glide after it (see kLongestFrame).
    void update(float dt) override;

    // Clamps `scale` to the minimum, then to the maximum (the maximum wins when they cross), sets it and
    // clamps the position again at the new scale.
    void setScale(float scale) override;
    // Sets the position (design units, where the layer's origin lies in its parent) and clamps it so that the
    // window stays inside the bounds at the current scale; no clamp with zero bounds.
    using eng::LayerColor::setPosition;
    void setPosition(const eng::Vec2& position) override;

    // The all-at-once touch handlers: each gets the touches that changed. A cancelled touch ends like a
    // lifted one, so it cannot leave a finger behind that would turn the next drag into a pinch.
    void onTouchesBegan(const std::vector<eng::Touch*>& touches);
    void onTouchesMoved(const std::vector<eng::Touch*>& touches);
    void onTouchesEnded(const std::vector<eng::Touch*>& touches);
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches);

    // Stores the bounds (the layer's own unscaled coordinates; the zero rectangle: no clamp) and sets the
    // minimum scale to what fills the window with them.
    void SetPanBoundsRect(const eng::Rect& bounds);
    void SetMinScale(float scale) { _minScale = scale; }
    void SetMaxScale(float scale) { _maxScale = scale; }
    float GetMinScale() const { return _minScale; }
    float GetMaxScale() const { return _maxScale; }
    // Kept for callers; nothing reads it.
    void SetProductFactor(float factor) { _productFactor = factor; }
    // While held every touch is ignored.
    void Holding() { _holding = true; }
    void UnHolding() { _holding = false; }

    bool isHolding() const { return _holding; }
    const eng::Rect& getBounds() const { return _bounds; }
    float getProductFactor() const { return _productFactor; }
    // The glide's speed (0 at rest) and its direction, the recent one-finger movement over the content size.
    double getFlingSpeed() const { return _flingSpeed; }
    const eng::Vec2& getFlingVector() const { return _fling; }
    // The fingers held, in the order they touched.
    size_t getHeldTouchCount() const { return _held.size(); }
    std::vector<int> getHeldTouchIds() const;

  private:
    void pan(const eng::Touch& touch);
    void pinch(const eng::Touch& first, const eng::Touch& second);
    void forget(const std::vector<eng::Touch*>& touches);

    // Each finger as it was at its last event: its id, where it is and where it was before its last move.
    std::vector<eng::Touch> _held;
    eng::Vec2 _fling;
    eng::Vec2 _lastMove;
    double _flingSpeed = 0.0;
    eng::Rect _bounds = eng::Rect::ZERO;
    float _maxScale = 1.5f;
    float _minScale = 1.0f;
    float _productFactor = 55.0f;
    bool _holding = false;
    eng::TouchesListener* _listener = nullptr;
};
