#pragma once
// Touch and key input: listeners bound to nodes, dispatched at scene-graph priority (front-most first),
// and the single global input switch.
#include <functional>
#include <map>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"
#include "engine/core/scene.h"

namespace eng {

// One finger. The same Touch object is passed for every phase of one touch. Locations in design units.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previous;
    Vec2 start;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }
    int getId() const { return id; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A one-by-one touch listener. onBegan returns true to claim the touch: every claimer gets that touch's
// moves and end (its cancel instead when the touch ends while input is off). A swallowing listener that
// claims hides the touch from the listeners behind it.
class TouchListener : public Ref {
  public:
    static TouchListener* create();
    bool init() { return true; }
    std::function<bool(Touch*)> onBegan;
    std::function<void(Touch*)> onMoved;
    std::function<void(Touch*)> onEnded;
    std::function<void(Touch*)> onCancelled;
    void setSwallowTouches(bool swallow) { _swallow = swallow; }
    bool isSwallowTouches() const { return _swallow; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    Node* getNode() const { return _node; }

  private:
    friend class Node;
    friend class InputDispatcher;
    bool _swallow = false;
    bool _enabled = true;
    Node* _node = nullptr;
};

// Binds a one-by-one listener, at `node`'s scene-graph priority, to three of its member handlers; returns it
// so a caller can set more. A touch the system cancels reaches none of them. The listener goes with the node.
template <class T>
TouchListener* listenTouches(T* node, bool (T::*began)(Touch*), void (T::*moved)(Touch*),
                             void (T::*ended)(Touch*), bool swallow = false) {
    TouchListener* listener = TouchListener::create();
    listener->setSwallowTouches(swallow);
    listener->onBegan = [node, began](Touch* t) { return (node->*began)(t); };
    listener->onMoved = [node, moved](Touch* t) { (node->*moved)(t); };
    listener->onEnded = [node, ended](Touch* t) { (node->*ended)(t); };
    node->addTouchListener(listener);
    return listener;
}

// The same with a fourth handler for a touch the system cancels (and one that ends while input is off).
// Screens that carry something pass their end handler, so a cancelled touch ends a drag as a lift does.
template <class T>
TouchListener* listenTouches(T* node, bool (T::*began)(Touch*), void (T::*moved)(Touch*),
                             void (T::*ended)(Touch*), void (T::*cancelled)(Touch*), bool swallow = false) {
    TouchListener* listener = listenTouches(node, began, moved, ended, swallow);
    listener->onCancelled = [node, cancelled](Touch* t) { (node->*cancelled)(t); };
    return listener;
}

// An all-at-once listener: each callback gets the list of touches that changed in one event. It takes part
// in the front-to-back order too: a touch swallowed by a one-by-one listener in front never reaches it.
class TouchesListener : public Ref {
  public:
    static TouchesListener* create();
    bool init() { return true; }
    std::function<void(const std::vector<Touch*>&)> onBegan;
    std::function<void(const std::vector<Touch*>&)> onMoved;
    std::function<void(const std::vector<Touch*>&)> onEnded;
    std::function<void(const std::vector<Touch*>&)> onCancelled;
    Node* getNode() const { return _node; }

  private:
    friend class Node;
    friend class InputDispatcher;
    Node* _node = nullptr;
};

// A key listener (the Back key, code 6).
class KeyListener : public Ref {
  public:
    static KeyListener* create();
    bool init() { return true; }
    std::function<void(KeyCode)> onPressed;
    std::function<void(KeyCode)> onReleased;
    Node* getNode() const { return _node; }

  private:
    friend class Node;
    friend class InputDispatcher;
    Node* _node = nullptr;
};

// Queues raw input and delivers it at the start of the next frame. Owned by the director.
class InputDispatcher {
  public:
    // Raw input in design units; queued and delivered in order at the frame's input step.
    void touchDown(int id, const Vec2& location);
    void touchMove(int id, const Vec2& location);
    void touchUp(int id, const Vec2& location);
    void touchCancel(int id);
    void keyPress(KeyCode key);
    void keyRelease(KeyCode key);

    // The single global input switch. While off, no touch begin or move and no key event reaches anyone
    // (dropped, not queued), but claims are kept: a touch claimed before goes on reaching its claimers
    // afterwards. A claimed touch that ends while the switch is off (or a transition runs) reaches its
    // claimers as a cancel, never as an end.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Touches currently down.
    size_t activeTouchCount() const { return _touches.size(); }
    // Delivers the queued events to the listeners of `scene` (nullptr: drop them). `blocked`: a transition
    // runs, so nothing is delivered whatever the switch says.
    void dispatch(Scene* scene, bool blocked);
    // Forgets queued events, touches and claims.
    void reset();
    // A listener's node is leaving: drop its claims.
    void forget(Ref* listener);
    // `scene` is being covered by another or is going: every claim its listeners hold on a touch still
    // down ends as a cancel now (a finger lifted later would reach nobody, leaving a drag set for when a
    // covered scene comes back, or a loop playing on after one that went). The finger itself stays down
    // and reaches nobody else until it lifts.
    void cancelClaimsIn(const Scene* scene);

  private:
    struct Event {
        enum Kind { Down, Move, Up, Cancel, KeyDown, KeyUp } kind;
        int id;
        Vec2 location;
        KeyCode key;
    };
    struct Claim {
        RefPtr<TouchListener> listener;
    };
    void deliverTouch(Scene* scene, const Event& e, bool enabled);
    void deliverKey(Scene* scene, const Event& e);

    std::vector<Event> _queue;
    std::map<int, Touch> _touches;
    std::map<int, std::vector<Claim>> _claims;
    // All-at-once listeners that got a touch's began (those in front of any swallower); they get the rest.
    std::map<int, std::vector<RefPtr<TouchesListener>>> _allAtOnce;
    bool _enabled = true;
};

}  // namespace eng
