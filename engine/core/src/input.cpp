/*
 * Queues finger and key events as they arrive and hands them to one scene's listeners when
 * dispatch runs, which the director does as the first stage of a frame. A finger's down walks the
 * listeners front to back and records who takes it: claims for listeners that see one touch at a
 * time, and a second map for those that get a list of touches. Later moves and ends go to these
 * recorded receivers without a new search, until the touch ends and its records go. Keys keep no
 * such record, so each key event collects its listeners afresh.
 */
#include "engine/core/input.h"

#include <algorithm>

#include "engine/core/node.h"

namespace eng {

TouchListener* TouchListener::create() {
    return eng::create<TouchListener>();
}
TouchesListener* TouchesListener::create() {
    return eng::create<TouchesListener>();
}
KeyListener* KeyListener::create() {
    return eng::create<KeyListener>();
}

void InputDispatcher::touchDown(int id, const Vec2& location) {
    _queue.push_back({Event::Down, id, location, KeyCode::None});
}
void InputDispatcher::touchMove(int id, const Vec2& location) {
    _queue.push_back({Event::Move, id, location, KeyCode::None});
}
void InputDispatcher::touchUp(int id, const Vec2& location) {
    _queue.push_back({Event::Up, id, location, KeyCode::None});
}
void InputDispatcher::touchCancel(int id) {
    // The default position here never reaches a listener: deliverTouch leaves a touch's last
    // location as it is for a cancel.
    _queue.push_back({Event::Cancel, id, Vec2(), KeyCode::None});
}
void InputDispatcher::keyPress(KeyCode key) {
    // Keys share the queue with touches, so a key pressed between two touch events is also
    // delivered between them.
    _queue.push_back({Event::KeyDown, 0, Vec2(), key});
}
void InputDispatcher::keyRelease(KeyCode key) {
    _queue.push_back({Event::KeyUp, 0, Vec2(), key});
}

// Drops held touches without calling onCancelled. Director::reset destroys its scenes first, and
// that sends the cancels.
void InputDispatcher::reset() {
    _queue.clear();
    _touches.clear();
    _claims.clear();
    _allAtOnce.clear();
    _enabled = true;
}

// Node::removeListener calls this so that a listener taken off its node hears nothing more of
// touches it already held.
void InputDispatcher::forget(Ref* listener) {
    for (auto& [id, claims] : _claims)
        claims.erase(std::remove_if(claims.begin(), claims.end(),
                                    [listener](const Claim& c) { return c.listener.get() == listener; }),
                     claims.end());
    for (auto& [id, all] : _allAtOnce)
        all.erase(
            std::remove_if(all.begin(), all.end(),
                           [listener](const RefPtr<TouchesListener>& l) { return l.get() == listener; }),
            all.end());
}

void InputDispatcher::dispatch(Scene* scene, bool blocked) {
    std::vector<Event> events;
    // The swap empties the queue before a handler runs: events queued by a handler wait for the
    // next dispatch and cannot disturb this loop.
    events.swap(_queue);
    RefPtr<Scene> keep(scene);
    for (const Event& e : events) {
        if (e.kind == Event::KeyDown || e.kind == Event::KeyUp) {
            if (scene && !blocked && _enabled) deliverKey(scene, e);
        } else {
            // Touches go on even when nothing may be delivered, because positions must stay
            // current and an up must still clear its records. The scene may be null here; deliver
            // is then false, and the scene is not used.
            deliverTouch(scene, e, scene && !blocked && _enabled);
        }
    }
}

namespace {
// Listeners of the scene of both kinds, front-most first (reverse draw order, global z counted).
std::vector<RefPtr<Ref>> touchListenersFrontToBack(Scene* scene) {
    std::vector<Node*> order;
    // The false asks for hidden nodes too, so visibility is not what this walk filters by.
    collectDrawOrder(scene, order, false);
    std::vector<RefPtr<Ref>> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        if (!n->isActive()) continue;
        for (Ref* r : n->getListenersForInput())
            if (dynamic_cast<TouchListener*>(r) || dynamic_cast<TouchesListener*>(r)) out.emplace_back(r);
    }
    return out;
}

std::vector<RefPtr<KeyListener>> keyListenersFrontToBack(Scene* scene) {
    std::vector<Node*> order;
    collectDrawOrder(scene, order, false);
    std::vector<RefPtr<KeyListener>> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        if (!n->isActive()) continue;
        for (Ref* r : n->getListenersForInput())
            if (auto* l = dynamic_cast<KeyListener*>(r)) out.emplace_back(l);
    }
    return out;
}

// Asked again just before a handler is called, since an earlier handler in the same walk may have
// removed the listener, which clears its node pointer.
bool live(const Node* n) {
    return n && n->isActive();
}
}  // namespace

void InputDispatcher::deliverTouch(Scene* scene, const Event& e, bool deliver) {
    auto found = _touches.find(e.id);
    if (e.kind == Event::Down) {
        if (found != _touches.end()) {
            // A second down for a finger already down: end the old touch quietly.
            _claims.erase(e.id);
            _allAtOnce.erase(e.id);
            _touches.erase(found);
        }
        // The touch is recorded even when it is not delivered. With no claims, its later moves and
        // its end reach nobody, even if input is switched on again meanwhile.
        Touch& t = _touches[e.id];
        t.id = e.id;
        t.location = t.previous = t.start = e.location;
        if (!deliver) return;
        for (auto& r : touchListenersFrontToBack(scene)) {
            if (auto* all = dynamic_cast<TouchesListener*>(r.get())) {
                if (!live(all->getNode())) continue;
                // Recorded before onBegan runs, so a removal inside that handler finds the entry.
                // These listeners return no answer: they get the whole touch and cannot swallow
                // it.
                _allAtOnce[e.id].emplace_back(all);
                if (all->onBegan) all->onBegan({&t});
                continue;
            }
            auto* l = static_cast<TouchListener*>(r.get());
            if (!l->isEnabled() || !live(l->getNode()) || !l->onBegan) continue;
            // With A, B and C from front to back, if A returns false and B returns true and
            // swallows, C is not asked and later moves go to B alone. If B does not swallow, C is
            // asked too and both may hold the touch.
            if (l->onBegan(&t)) {
                _claims[e.id].push_back({l});
                if (l->isSwallowTouches()) break;
            }
        }
        return;
    }
    if (found == _touches.end()) return;
    Touch& t = found->second;
    if (e.kind != Event::Cancel) {
        // With a down at x 10 and moves to 14 and 20, the second move shows previous 14 and
        // location 20, while start stays 10.
        t.previous = t.location;
        t.location = e.location;
    }
    const bool ends = e.kind == Event::Up || e.kind == Event::Cancel;
    // A touch that ends while input is off (the switch, a transition) reaches its claimers as a cancel: no
    // button fires, and no drag is left set for the next touch to carry on.
    if (deliver || ends) {
        const Event::Kind kind = deliver ? e.kind : Event::Cancel;
        // Copies, because a handler may remove a listener and forget() then edits the stored
        // lists. A removed one still in the copy is skipped, as its node pointer is null.
        std::vector<Claim> claims = _claims[e.id];
        const std::vector<RefPtr<TouchesListener>> receivers = _allAtOnce[e.id];
        std::vector<Touch*> list{&t};
        for (auto& all : receivers) {
            if (!live(all->getNode())) continue;
            if (kind == Event::Move && all->onMoved) all->onMoved(list);
            if (kind == Event::Up && all->onEnded) all->onEnded(list);
            if (kind == Event::Cancel && all->onCancelled) all->onCancelled(list);
        }
        for (Claim& c : claims) {
            TouchListener* l = c.listener.get();
            // A disabled listener misses the event but keeps its claim, so it hears the rest of
            // the touch if it is enabled again.
            if (!l->isEnabled() || !live(l->getNode())) continue;
            if (kind == Event::Move && l->onMoved) l->onMoved(&t);
            if (kind == Event::Up && l->onEnded) l->onEnded(&t);
            if (kind == Event::Cancel && l->onCancelled) l->onCancelled(&t);
        }
    }
    if (ends) {
        _claims.erase(e.id);
        _allAtOnce.erase(e.id);
        _touches.erase(e.id);
    }
}

void InputDispatcher::deliverKey(Scene* scene, const Event& e) {
    for (auto& l : keyListenersFrontToBack(scene)) {
        if (!live(l->getNode())) continue;
        if (e.kind == Event::KeyDown && l->onPressed) l->onPressed(e.key);
        if (e.kind == Event::KeyUp && l->onReleased) l->onReleased(e.key);
    }
}

// Must run while the scene's nodes are still active and hold their listeners; after cleanup there
// would be nobody left to tell. The touch itself stays in the map until the finger lifts.
void InputDispatcher::cancelClaimsIn(const Scene* scene) {
    if (!scene) return;
    auto inScene = [scene](const Node* n) { return n && n->getScene() == scene; };
    for (auto& [id, t] : _touches) {
        std::vector<RefPtr<TouchesListener>> all;
        auto& receivers = _allAtOnce[id];
        for (auto it = receivers.begin(); it != receivers.end();) {
            if (inScene((*it)->getNode())) {
                // Receivers leave the stored lists before their handlers run, so removals made by
                // a handler do not disturb this loop and the finger's later up does not reach them
                // again.
                all.push_back(*it);
                it = receivers.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Claim> claims;
        auto& held = _claims[id];
        for (auto it = held.begin(); it != held.end();) {
            if (inScene(it->listener->getNode())) {
                claims.push_back(*it);
                it = held.erase(it);
            } else {
                ++it;
            }
        }
        std::vector<Touch*> list{&t};
        for (auto& l : all)
            if (live(l->getNode()) && l->onCancelled) l->onCancelled(list);
        for (Claim& c : claims) {
            TouchListener* l = c.listener.get();
            if (l->isEnabled() && live(l->getNode()) && l->onCancelled) l->onCancelled(&t);
        }
    }
}

}  // namespace eng
