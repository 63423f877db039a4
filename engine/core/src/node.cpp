/*
 * Keeps the tree of nodes: their transforms, child order, enter and exit hooks, and the actions,
 * timers, listeners and components attached to them. Children, actions, listeners and components
 * are retained when added and released when removed, while the pointers back to a parent or owner
 * are plain and are cleared on removal. Timers and action stepping belong to the director's
 * scheduler and action manager, with which a node signs itself on and off. Leaving the tree
 * (onExit) and dropping actions, timers and listeners (cleanup) are separate steps. Hooks may
 * change the tree or the action list, so code that calls them works on copies or checks its state
 * again afterwards.
 */
#include "engine/core/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/base/log.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/core/src/scheduler.h"

namespace eng {
namespace {
// One counter for all nodes, raised on each add or reorder. It breaks ties between siblings of
// equal z, the later arrival coming after.
uint64_t g_arrival = 0;
constexpr double kPi = 3.14159265358979323846;

// The children as they are now, each kept alive for the walk: a hook run on one child (an exit hook, a stop
// hook) may remove a later sibling, whose last reference the parent held.
std::vector<RefPtr<Node>> keptChildren(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    return eng::create<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A node dies only once nothing holds it: its parent released it, so it is out of the tree.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    // Unlike stopAllActions, this does not call stop(): the node is already being destroyed. The
    // manager forgets each action before the release, so it is not left with a pointer to a freed
    // one.
    if (_runningActions > 0) {
        ActionManager& manager = Director::get().getActionManager();
        for (Action* a : _actions) {
            if (!a) continue;
            manager.forget(a);
            a->_owner = nullptr;
            a->release();
        }
    }
    _actions.clear();
    _runningActions = 0;
    // A slot of zero or more means the manager lists this node as a target; it must be taken off
    // before the memory goes.
    if (_actionSlot >= 0) Director::get().getActionManager().removeTarget(this);
    Director::get().getScheduler().disarmAll(this);
    removeAllListeners();
    for (Component* c : _components) {
        c->_owner = nullptr;
        c->release();
    }
}

// ---- Transform ----

void Node::setPosition(const Vec2& position) {
    _position = position;
}
void Node::setScale(float scale) {
    _scaleX = _scaleY = scale;
}
void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
}
void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
}

Affine Node::getNodeToParentTransform() const {
    const double rad = double(_rotation) * kPi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double sx = _scaleX, sy = _scaleY;
    Affine t;
    // Clockwise rotation in a y-up space, applied after the scale.
    t.a = cs * sx;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) lands
    // on (0, -1): a clockwise turn with y pointing up.
    t.b = -sn * sx;
    t.c = sn * sy;
    t.d = cs * sy;
    const double ax = double(_anchor.x) * _contentSize.width, ay = double(_anchor.y) * _contentSize.height;
    double px = _position.x, py = _position.y;
    // With this flag the position names the corner of the unscaled box instead of the anchor. For
    // width 100, anchor 0.5 and x 200, px becomes 250, and at scale 1 without rotation tx comes
    // out as 200. Scale and rotation still turn about the anchor.
    if (_ignoreAnchorForPosition) {
        px += ax;
        py += ay;
    }
    // Chooses the translation that puts the anchor point exactly on the position. For size 100 by
    // 50, anchor (0.5, 0.5), position (200, 100) and scale 2, tx = 200 - 100 = 100 and ty = 100 -
    // 50 = 50, so the centre (50, 25) maps to (200, 100).
    t.tx = px - (t.a * ax + t.c * ay);
    t.ty = py - (t.b * ax + t.d * ay);
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each parent is multiplied in on the left, so the node's own transform applies first and the
    // root's last. Nothing is cached: the cost grows with depth on each call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Affine Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Measures from the anchor instead of the corner, in unscaled node units: in a 100 by 50 node
    // with a centred anchor, the node-space point (50, 25) becomes (0, 0).
    return {p.x - _anchor.x * _contentSize.width, p.y - _anchor.y * _contentSize.height};
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(
        {nodePoint.x + _anchor.x * _contentSize.width, nodePoint.y + _anchor.y * _contentSize.height});
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->location) : Vec2();
}

Rect Node::getBoundingBox() const {
    // In the parent's space and from this node's own content size alone; children reaching outside
    // it do not widen the box.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- Tree ----

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child is passed on so that the next overload logs
    // it.
    addChild(child, child ? child->_localZ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ENG_LOGW("engine", "addChild(nullptr) ignored: the child's create() failed?");
        return;
    }
    if (child->_parent) {
        ENG_LOGW("engine", "addChild: node already has a parent; remove it from its parent first");
        return;
    }
    if (child == this) return;
    // The child is retained, linked and in its sorted place before its hooks run, so onEnter can
    // use its parent and siblings.
    child->retain();
    child->_parent = this;
    child->_arrival = ++g_arrival;
    insertChild(child, localZOrder);
    // Under a parent that is not running, the child waits: the parent's own onEnter enters it
    // later.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the add, because onEnter may run inside it and can then read the tag.
    if (child) child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->_localZ = z;
    // Keeps the list sorted by z, then by arrival, without a full sort. With children at z 0, 0
    // and 5, a new one at z 0 goes to index 2. The search needs the list sorted already, so the z
    // of a child in the list must change only through reorderChild.
    auto pos = std::upper_bound(_children.begin(), _children.end(), child, [](const Node* a, const Node* b) {
        if (a->_localZ != b->_localZ) return a->_localZ < b->_localZ;
        return a->_arrival < b->_arrival;
    });
    _children.insert(pos, child);
}

// Looks at direct children only and returns the first match in z order, or null.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : _children)
        if (c->_tag == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : _children)
        if (c->_name == name) return c;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanupToo) {
    if (_parent) _parent->removeChild(this, cleanupToo);
}

void Node::removeChild(Node* child, bool cleanupToo) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanupToo);
}

void Node::detachChild(Node* child, bool cleanupToo) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // Keep the child alive through its exit hooks even if a hook drops the last other reference.
    RefPtr<Node> keep(child);
    // A hook may take the child away itself (its exit hook, or a stop hook of one of its actions, calling
    // removeFromParent): that inner removal released the parent's reference, so this one is done.
    if (child->_running) child->onExit();
    if (child->_parent != this) return;
    // Without cleanup, the child keeps its actions, timers and listeners while it is out of the
    // tree.
    if (cleanupToo) child->cleanup();
    if (child->_parent != this) return;
    // Searched again because the hooks may have added or removed siblings, which makes the first
    // iterator stale.
    it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) _children.erase(it);
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupToo) {
    removeChild(getChildByTag(tag), cleanupToo);
}
void Node::removeChildByName(const std::string& name, bool cleanupToo) {
    removeChild(getChildByName(name), cleanupToo);
}

void Node::removeAllChildrenWithCleanup(bool cleanupToo) {
    // removeChild checks the parent, so a sibling that a hook already took away is passed over.
    // Children added by a hook are not in the copy and stay.
    for (const RefPtr<Node>& c : keptChildren(_children)) removeChild(c.get(), cleanupToo);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    auto it = std::find(_children.begin(), _children.end(), child);
    _children.erase(it);
    // A fresh arrival number puts the child last among its equals, even when z is unchanged. No
    // enter or exit hooks run, as the child does not leave its parent.
    child->_arrival = ++g_arrival;
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int z) {
    // Setting the z a node already has leaves it where it is among its equals (handlers set it every move).
    if (z == _localZ) return;
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZ = z;
    }
}

// Null when the topmost node is not a Scene, as in a subtree that has been detached.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::onEnter() {
    // Set before the hooks: a child added by a component's onEnter is then entered by addChild
    // itself, and the check on _running below keeps it from being entered twice.
    _running = true;
    // Suspension is taken from the parent, so a node added under a covered scene starts suspended
    // too.
    _suspended = _parent ? _parent->_suspended : false;
    for (Component* c : _components) c->onEnter();
    for (const RefPtr<Node>& c : keptChildren(_children))
        if (c->_parent == this && !c->_running) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    for (const RefPtr<Node>& c : keptChildren(_children))
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit hook is not entered under a node that is leaving.
    // Components exit after the children, the reverse of onEnter.
    _running = false;
    for (const RefPtr<Node>& c : keptChildren(_children))
        if (c->_parent == this && c->_running) c->onExit();
    for (Component* c : _components) c->onExit();
}

void Node::cleanup() {
    // Actions go first because their stop hooks may start timers or add listeners on this node,
    // which the next two calls then drop.
    stopAllActions();
    unscheduleAllCallbacks();
    removeAllListeners();
    for (const RefPtr<Node>& c : keptChildren(_children))
        if (c->_parent == this) c->cleanup();
}

void Node::setSuspendedRecursive(bool suspended) {
    _suspended = suspended;
    for (Node* c : _children) c->setSuspendedRecursive(suspended);
}

// ---- Actions ----

Action* Node::runAction(Action* action) {
    if (!action) {
        ENG_LOGW("engine", "runAction(nullptr) ignored");
        return nullptr;
    }
    // An action has room for one owner and one slot, so it can run on only one node at a time.
    if (action->_owner) {
        ENG_LOGW("engine", "runAction: this action already runs on a node; run a clone() instead");
        return action;
    }
    action->retain();
    action->_owner = this;
    action->_runFrame = Director::get().getFrameCount();
    // The index into _actions, which lets detachAction clear the place without a search.
    // compactActions must renew it whenever it moves an action.
    action->_slot = _actions.size();
    _actions.push_back(action);
    ++_runningActions;
    ActionManager& manager = Director::get().getActionManager();
    manager.track(action);
    if (_actionSlot < 0) manager.addTarget(this);
    return action;
}

void Node::detachAction(Action* action) {
    // Leaves a hole instead of erasing, so the other actions' slots stay right and a step in
    // progress keeps its place. Loops over _actions must therefore skip nulls. The node's
    // reference is still held; the caller releases it.
    _actions[action->_slot] = nullptr;
    --_runningActions;
    action->_owner = nullptr;
    ActionManager& manager = Director::get().getActionManager();
    manager.forget(action);
    // Empty places are dropped once they outnumber the actions, unless the manager is stepping this list (it
    // closes them sooner after its step).
    const size_t empty = _actions.size() - _runningActions;
    // With 40 places and 20 actions running, the 20 holes do not outnumber them and nothing
    // happens. One more stop makes 21 holes against 19 actions, and the list shrinks to 19.
    if (empty >= 16 && empty > _runningActions && !manager.isStepping(this)) compactActions();
}

void Node::compactActions() {
    size_t out = 0;
    for (Action* a : _actions) {
        if (!a) continue;
        a->_slot = out;
        // The write index never passes the read position, so packing in place overwrites no action
        // that is still to be read.
        _actions[out++] = a;
    }
    _actions.resize(out);
}

void Node::stopAction(Action* action) {
    // The action may be long gone (a pointer kept after it ended): ask the manager before touching it.
    if (!Director::get().getActionManager().isTracked(action) || action->_owner != this) return;
    // Detached before stop(), so a stop hook that stops the same action again finds it untracked
    // and does nothing. The release comes last, as the node's reference keeps the action alive
    // through the hook.
    detachAction(action);
    if (action->isStarted()) action->stop();
    action->release();
}

void Node::stopAllActions() {
    // Stop hooks may run or stop actions on this node; take the list first.
    std::vector<Action*> running;
    running.swap(_actions);
    _runningActions = 0;
    ActionManager& manager = Director::get().getActionManager();
    // All are untracked before the first hook runs. A hook that calls stopAction on another of
    // them is then turned away, and each is stopped and released once. Actions started by a hook
    // land in the new list and keep running.
    for (Action* a : running)
        if (a) {
            manager.forget(a);
            a->_owner = nullptr;
        }
    for (Action* a : running) {
        if (!a) continue;
        if (a->isStarted()) a->stop();
        a->release();
    }
}

void Node::stopActionByTag(int tag) {
    for (Action* a : _actions)
        if (a && a->getTag() == tag) {
            // The loop must end here, since the stop hook may have changed the list being walked.
            stopAction(a);
            return;
        }
}

void Node::stopAllActionsByTag(int tag) {
    // Collected first, because stop hooks may change _actions. stopAction asks the manager about
    // each pointer, so one already ended by a hook is not touched.
    std::vector<Action*> tagged;
    for (Action* a : _actions)
        if (a && a->getTag() == tag) tagged.push_back(a);
    for (Action* a : tagged) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
    for (Action* a : _actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

// ---- Timers ----

void Node::scheduleUpdate() {
    Director::get().getScheduler().armUpdate(this);
}
void Node::unscheduleUpdate() {
    Director::get().getScheduler().disarmUpdate(this);
}
bool Node::isUpdateScheduled() const {
    return Director::get().getScheduler().isUpdateArmed(this);
}
void Node::update(float) {}

void Node::scheduleSelector(Selector member, float interval, unsigned repeat, float delay) {
    Director::get().getScheduler().arm(this, member, "", nullptr, interval, repeat, delay);
}
void Node::unscheduleSelector(Selector member) {
    Director::get().getScheduler().disarm(this, member, "");
}
bool Node::isSelectorScheduled(Selector member) const {
    return Director::get().getScheduler().isArmed(this, member, "");
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    // The key is all that names a closure timer afterwards: unschedule and isScheduled pass only
    // the node and this string.
    if (key.empty()) {
        ENG_LOGW("engine", "schedule: a closure timer needs a non-empty key");
        return;
    }
    Director::get().getScheduler().arm(this, nullptr, key, std::move(callback), interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::get().getScheduler().disarm(this, nullptr, key);
}
bool Node::isScheduled(const std::string& key) const {
    return Director::get().getScheduler().isArmed(this, nullptr, key);
}
void Node::unscheduleAllCallbacks() {
    Director::get().getScheduler().disarmAll(this);
}

// ---- Listeners ----

void Node::addTouchListener(TouchListener* listener) {
    if (!listener) return;
    listener->retain();
    // A plain pointer back; the input dispatcher reads it to decide whether the listener may still
    // be called.
    listener->_node = this;
    _listeners.push_back(listener);
}

void Node::addTouchesListener(TouchesListener* listener) {
    if (!listener) return;
    listener->retain();
    listener->_node = this;
    _listeners.push_back(listener);
}

void Node::addKeyListener(KeyListener* listener) {
    if (!listener) return;
    listener->retain();
    listener->_node = this;
    _listeners.push_back(listener);
}

void Node::removeListener(Ref* listener) {
    // Compares pointers only, so a listener this node does not hold is ignored without being read.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    // The list holds plain Ref pointers, so the casts find which kind it is. A null node makes the
    // dispatcher skip the listener if it sits in a list being walked right now.
    if (auto* t = dynamic_cast<TouchListener*>(listener)) t->_node = nullptr;
    if (auto* t = dynamic_cast<TouchesListener*>(listener)) t->_node = nullptr;
    if (auto* k = dynamic_cast<KeyListener*>(listener)) k->_node = nullptr;
    Director::get().getInput().forget(listener);
    listener->release();
}

void Node::removeAllListeners() {
    while (!_listeners.empty()) removeListener(_listeners.back());
}

// ---- Components ----

void Node::addComponent(Component* component) {
    // A component belongs to one node at a time; one that has an owner must be removed there
    // first.
    if (!component || component->_owner) return;
    component->retain();
    component->_owner = this;
    _components.push_back(component);
    // onAdded comes before onEnter, and onEnter runs now only if the node is already running;
    // otherwise it waits for the node's own.
    component->onAdded();
    if (_running) component->onEnter();
}

void Node::removeComponent(Component* component) {
    auto it = std::find(_components.begin(), _components.end(), component);
    if (it == _components.end()) return;
    // Out of the list before its hooks run, so a hook that removes the component again finds
    // nothing. The owner stays set through both hooks, and the reference is dropped last.
    _components.erase(it);
    if (_running) component->onExit();
    component->onRemoved();
    component->_owner = nullptr;
    component->release();
}

// ---- Drawing and inspection ----

void Node::draw(Canvas&, const Affine&) {}
void Node::inspect(NodeInfo&) const {}

std::string Node::getClassName() const {
    // typeid on the object gives its dynamic type, so subclasses report their own name without an
    // override.
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangled text is allocated with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Game classes have no namespace; drop the engine's (and any other) qualifier.
    const size_t colon = name.rfind("::");
    // A name like a::b::Foo becomes Foo. Template names stay whole, because their last "::" may
    // lie inside an argument.
    if (colon != std::string::npos && name.find('<') == std::string::npos) name = name.substr(colon + 2);
    return name;
}

// Appends the tree in drawing order: children with negative z, the node itself, then the rest. A
// node P with children A at -1, B at 0 and C at 2 gives A, P, B, C. This relies on the children
// being kept sorted by z.
void collectDrawOrder(Node* root, std::vector<Node*>& out, bool visibleOnly) {
    const size_t first = out.size();
    struct Walk {
        static void visit(Node* n, std::vector<Node*>& o, bool vis) {
            // A hidden node takes its whole subtree out of the walk.
            if (vis && !n->isVisible()) return;
            const auto& kids = n->getChildren();
            size_t i = 0;
            for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) visit(kids[i], o, vis);
            o.push_back(n);
            for (; i < kids.size(); ++i) visit(kids[i], o, vis);
        }
    };
    if (root) Walk::visit(root, out, visibleOnly);
    bool anyGlobal = false;
    for (size_t i = first; i < out.size() && !anyGlobal; ++i) anyGlobal = out[i]->getGlobalZOrder() != 0.0f;
    // The stable sort keeps tree order among nodes of equal global z and touches only the part
    // appended here. A node with its own global z moves alone: its children are placed by theirs.
    if (anyGlobal)
        std::stable_sort(
            out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const Node* a, const Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
}

}  // namespace eng
