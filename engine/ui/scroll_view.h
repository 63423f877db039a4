#pragma once
// A vertical scroll view: a view of a given size showing part of a taller inner container, moved by finger
// drags (with inertia and bounce) or by the program, with an event callback for every move.
//
// Geometry: the view's content size is the view size; the inner container is a child placed by its lower-left
// corner at (0, y) in the view's space, y being "the content's bottom". y = view height - content height
// shows the top of the content, y = 0 its bottom. Children added to the view go into the inner container and
// are clipped to the view (drawing and touches).
//
// Touches: the view has two listeners. The drag listener sits on a node drawn in front of everything inside
// the view, so it sees a touch before the buttons inside it do; it claims touches inside the view without
// swallowing them, and the button under the finger takes the touch as well. A drag that moves more than
// 7 design units vertically scrolls the content and cancels the touch of every widget inside the view that
// holds it (a button hears Cancelled, never Ended). The view's own listener, behind its content, claims and
// swallows the touches inside the view that no button took, so they do not reach what lies behind the view.
// Children with a non-zero global z are not covered by this order.
//
// Timing: every move happens in the view's per-frame update (inertia, bounce, scrollTo*) or at once for
// finger moves and jumps; a scrollTo* started in frame N first moves in frame N + 1.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace eng {

// Only Vertical scrolls; None keeps the content still and takes no touches.
enum class ScrollDirection { None, Vertical };

// What the event callback hears. Scrolling comes for every move of the content, whatever moved it;
// ScrollToTop / ScrollToBottom when a move brings the content to that end from inside the range;
// BounceTop / BounceBottom when the content starts springing back from beyond that end; AutoscrollEnded when
// a scrollTo* reaches its target.
enum class ScrollEventType {
    Scrolling,
    ScrollToTop,
    ScrollToBottom,
    BounceTop,
    BounceBottom,
    AutoscrollEnded
};

class ScrollView : public Widget {
  public:
    using Callback = std::function<void(Ref* sender, ScrollEventType type)>;

    // Drag distance (design units, vertical) after which a touch scrolls instead of pressing.
    static constexpr float kDragThreshold = 7.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(ScrollDirection direction) { _direction = direction; }
    ScrollDirection getDirection() const { return _direction; }

    // The view size (design units). The inner container is never smaller than the view; setting either size
    // shows the top of the content.
    void setContentSize(const Size& viewSize) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return _inner; }
    // The inner container's lower-left corner in the view's space.
    const Vec2& getInnerContainerPosition() const;
    // Jumps the content to a position (not clamped; no bounce follows) and reports it with a Scrolling event
    // even when it does not change. Stops inertia, bounce and scrollTo*.
    void setInnerContainerPosition(const Vec2& position);
    void jumpToTop();
    void jumpToBottom();

    // With bounce on, a drag may pull the content beyond its ends (with resistance, up to half the view
    // height) and it springs back in 0.3 s after release; off, the content stops at its ends.
    void setBounceEnabled(bool enabled) { _bounce = enabled; }
    bool isBounceEnabled() const { return _bounce; }
    // After a release the content glides on, slowing down every frame. Default on.
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    // The view draws no scroll bar; the flag is kept for the game's calls.
    void setScrollBarEnabled(bool enabled) { _scrollBar = enabled; }
    bool isScrollBarEnabled() const { return _scrollBar; }

    // 100 x (1 - y / (view height - content height)): 0 with the top of the content in view, 100 with its
    // bottom, beyond either end while bouncing; 0 when the content is no taller than the view.
    float getScrolledPercentVertical() const;

    // Moves the content to its top (bottom) in `seconds` at constant speed, or slowing down towards the end
    // when `attenuated`; 0 s jumps at the next frame. An event every frame it moves.
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    // A scrollTo* is under way.
    bool isAutoScrolling() const { return _auto.active; }

    // Replaces the event callback (sender is the view).
    void addEventListener(Callback callback) { _callback = std::move(callback); }

    // Children go into the inner container.
    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    // Children of the inner container by tag or name; removing all children empties the inner container.
    Node* getChildByTag(int tag) const { return _inner->getChildByTag(tag); }
    Node* getChildByName(const std::string& name) const { return _inner->getChildByName(name); }
    void removeAllChildren() { _inner->removeAllChildren(); }

    bool clipsChildren() const override { return true; }
    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;
    void cancelTouch() override;
    bool isTrackingTouch(int touchId) const override { return _dragging && _touchId == touchId; }

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    bool swallowsTouches() const override { return false; }
    Node* listenerNode() override { return _touchFront; }

  private:
    float topY() const;  // y showing the top of the content (<= 0)
    float bottomY() const { return 0.0f; }
    void layOut();
    void stopMotion();
    void moveContentTo(float y, bool reportEvenIfStill);
    void emit(ScrollEventType type);
    void dragBy(float dy);
    void endDrag(bool withInertia);
    void startBounceIfOutside();
    void startAutoscroll(float target, float seconds, bool attenuated);
    void cancelWidgetsHolding(int touchId);

    Node* _inner = nullptr;              // child: the content
    Node* _touchFront = nullptr;         // child drawn after the content: carries the drag listener
    TouchListener* _backstop = nullptr;  // on the view itself: swallows what the content did not take
    Size _requestedInner;
    ScrollDirection _direction = ScrollDirection::Vertical;
    bool _bounce = false;
    bool _inertiaEnabled = true;
    bool _scrollBar = true;
    Callback _callback;

    // The finger.
    bool _dragging = false;
    bool _scrolling = false;  // past the threshold
    int _touchId = 0;
    struct Move {
        uint64_t frame;
        float dy;
    };
    std::vector<Move> _recentMoves;

    // Motion after release or from scrollTo*.
    float _velocity = 0.0f;  // design units a second; 0 = no inertia
    struct Tween {
        bool active = false;
        float from = 0.0f, to = 0.0f;
        double elapsed = 0.0, duration = 0.0;
        bool attenuated = false;
        uint64_t startFrame = 0;
    };
    Tween _auto;
    Tween _bounceBack;
};

}  // namespace eng
