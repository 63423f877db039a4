#pragma once
// The base of the touchable widgets (image button, menu, scroll view) and the hit-test rules they share.
//
// A widget takes a touch only where the player can see it: the widget and every ancestor are visible and
// have a non-zero scale, and the touch point lies inside the widget's content rectangle (tested in the
// widget's own space through the inverse of its world transform) and inside every clipping ancestor (a
// scroll view shows its content only within its view).
#include "engine/core/node.h"

namespace eng {

class TouchListener;

// The node and all its ancestors are visible and none has an x or y scale of 0.
bool isShownInWorld(const Node* node);
// The world point (design units) lies inside the node's content rectangle, edges included, and inside the
// content rectangle of every ancestor whose clipsChildren() is true.
bool containsWorldPoint(const Node* node, const Vec2& worldPoint);

class Widget : public Node {
  public:
    // Drops the touch the widget follows, as if the finger had been lifted off it: a button's callback
    // hears Cancelled. Does nothing when no touch is followed.
    virtual void cancelTouch() {}
    // The widget follows the touch with this id (it claimed it and has not let it go).
    virtual bool isTrackingTouch(int touchId) const {
        (void)touchId;
        return false;
    }

    // The listener is made when the widget enters a running scene (again after a cleanup).
    void onEnter() override;
    void cleanup() override;

  protected:
    Widget() = default;
    // Touch hooks of the widget's one-by-one listener; onTouchBegan returns true to claim.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
    // Whether a claimed touch is hidden from the listeners behind (default: yes).
    virtual bool swallowsTouches() const { return true; }
    // The node that carries the listener, which decides its place in the touch order (default: the widget).
    virtual Node* listenerNode() { return this; }

  private:
    TouchListener* _listener = nullptr;  // owned by listenerNode()
};

}  // namespace eng
