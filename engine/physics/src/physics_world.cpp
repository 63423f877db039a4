/*
 * Wraps a Box2D world for one scene, turning requests about bodies and joints into Box2D calls and
 * Box2D's contact events into listener calls. Requests go into a queue that is drained at once
 * when the world is idle; during a step they wait for fixed points outside the solver, so
 * callbacks may ask for changes freely. A step drains the queue, prepares bodies and joints, runs
 * Box2D, lets the bodies finish, then drains again. Contacts between single fixtures are counted
 * per pair of shapes, so listeners hear one begin and one separate however many fixtures touch.
 * The verdict given at begin is kept with the pair and steers the later solver callbacks.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/physics/src/physics_internal.h"

namespace eng {

using physics::toMetres;
using physics::toUnits;

namespace {
// Each fixture's user data is read as a pointer to its shape. The result may be null, so callers
// check it before use.
PhysicsShape* shapeOf(b2Fixture* f) {
    return f ? reinterpret_cast<PhysicsShape*>(f->GetUserData().pointer) : nullptr;
}
// Queued requests beyond this in one go mean callbacks that keep asking each other: stop and say so.
constexpr size_t kMaxPendingPerDrain = 100000;
}  // namespace

// Box2D's filter and listener, forwarded to the world; the game's listeners; what each contact's begin said.
struct PhysicsWorld::Impl : public b2ContactFilter, public b2ContactListener {
    explicit Impl(PhysicsWorld* w, const b2Vec2& gravity) : world(w), b2(gravity) {
        b2.SetContactFilter(this);
        b2.SetContactListener(this);
        b2.SetAllowSleeping(true);
    }
    ~Impl() override {
        // Members are destroyed in reverse order, so the contact tables go before b2 does.
        // Unhooking first keeps Box2D's teardown from calling into them.
        b2.SetContactListener(nullptr);
        b2.SetContactFilter(nullptr);
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return world->shouldCollide(a, b); }
    void BeginContact(b2Contact* c) override { world->contactBegin(c); }
    void EndContact(b2Contact* c) override { world->contactEnd(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override { world->contactPreSolve(c); }
    void PostSolve(b2Contact* c, const b2ContactImpulse* impulse) override {
        world->contactPostSolve(c, impulse);
    }

    struct Entry {
        RefPtr<PhysicsContactListener> listener;
        RefPtr<Node> keptOwner;  // the owner, kept alive (unless it is a scene)
        // Null puts no running condition of its own on the listener; otherwise forEachListener
        // skips the entry while this node is not running.
        Node* owner = nullptr;
    };
    // One contact between two shapes; a shape of several Box2D sections (an edge box, a split polygon)
    // touches through several Box2D contacts at once.
    struct PairKey {
        // The two shapes are sorted by address, so a pair has the same key whichever way round
        // Box2D names its fixtures.
        const PhysicsShape* low;
        const PhysicsShape* high;
        bool operator==(const PairKey& o) const { return low == o.low && high == o.high; }
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            // The factor makes the hash depend on the order of the two pointers, which is harmless
            // because keyOf has already sorted them.
            return std::hash<const void*>()(k.low) * 31u + std::hash<const void*>()(k.high);
        }
    };
    struct PairState {
        PhysicsShape* a = nullptr;  // in the order begin saw them
        PhysicsShape* b = nullptr;
        // Going from 0 to 1 is the moment of begin, and falling back to 0 is the moment of
        // separate.
        int touching = 0;       // Box2D contacts of the pair that touch
        bool reported = false;  // begin reached the listeners
        bool accepted = true;   // what begin answered
    };
    static PairKey keyOf(const PhysicsShape* a, const PhysicsShape* b) {
        // std::less gives a total order even for pointers to unrelated objects, which a plain <
        // does not promise.
        return std::less<const PhysicsShape*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
    }
    // The pair a touching Box2D contact belongs to (nullptr when begin never saw it).
    const PairState* pairOf(const b2Contact* c) const {
        // Takes two lookups: the Box2D contact gives the pair key, and the key gives the state
        // shared by all contacts of that pair.
        auto it = contacts.find(c);
        if (it == contacts.end()) return nullptr;
        auto p = pairs.find(it->second);
        return p == pairs.end() ? nullptr : &p->second;
    }

    // Calls f on each listener that is still registered and whose owner is running.
    template <class F>
    void forEachListener(F f) {
        // Callbacks may add or remove listeners, which would invalidate iterators into the real
        // list. The loop runs over a copy instead, so a listener added during an event first hears
        // the next one.
        const std::vector<Entry> snapshot = listeners;
        for (const Entry& e : snapshot) {
            // The copy can hold a listener that an earlier callback has just removed, so each one
            // is looked up again in the real list.
            const bool registered = std::any_of(listeners.begin(), listeners.end(), [&e](const Entry& x) {
                return x.listener.get() == e.listener.get();
            });
            if (!registered || (e.owner && !e.owner->isRunning())) continue;
            f(*e.listener);
        }
    }

    PhysicsWorld* world;
    b2World b2;
    std::vector<Entry> listeners;
    std::unordered_map<const b2Contact*, PairKey> contacts;
    std::unordered_map<PairKey, PairState, PairHash> pairs;
};

// ---- Contact ----

Vec2 PhysicsContact::getNormal() const {
    // Without manifold points there is no meaningful normal, so the zero vector is returned. This
    // happens for sensors and for contacts that have just ended.
    if (!_b2 || _b2->GetManifold()->pointCount == 0) return Vec2();
    b2WorldManifold wm;
    _b2->GetWorldManifold(&wm);
    // Box2D's normal points from its fixture A to B; ours from shape A to B.
    const bool flipped = shapeOf(_b2->GetFixtureA()) != _shapeA;
    // If Box2D's fixture A belongs to shape B and its normal is (0, 1), the caller gets (0, -1).
    return flipped ? Vec2(-wm.normal.x, -wm.normal.y) : Vec2(wm.normal.x, wm.normal.y);
}

int PhysicsContact::getPointCount() const {
    return _b2 ? _b2->GetManifold()->pointCount : 0;
}

Vec2 PhysicsContact::getPoint(int index) const {
    // A contact without a Box2D side has a point count of 0, so this test also covers a null _b2.
    if (index < 0 || index >= getPointCount()) return Vec2();
    b2WorldManifold wm;
    _b2->GetWorldManifold(&wm);
    return toUnits(wm.points[index]);
}

PhysicsContactListener* PhysicsContactListener::create() {
    return eng::create<PhysicsContactListener>();
}

// ---- Joints ----

PhysicsJoint::~PhysicsJoint() = default;

void PhysicsJoint::removeFromWorld() {
    if (_world) _world->removeJoint(this);
}

PhysicsJointPin* PhysicsJointPin::construct(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor) {
    return eng::create<PhysicsJointPin>(a, b, worldAnchor);
}

bool PhysicsJointPin::init(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor) {
    if (!a || !b || a == b) {
        ENG_LOGW("physics", "pin joint refused: it needs two different bodies");
        return false;
    }
    // The anchor stays in design units here; build converts it to metres once both bodies exist in
    // Box2D.
    _bodyA = a;
    _bodyB = b;
    _anchor = worldAnchor;
    return true;
}

namespace {
// Engine force (mass x design units / s^2) to Box2D newtons; no limit as the largest float.
float toNewtons(float force) {
    // Dividing by kUnits turns design units into metres while the mass stays as it is. Infinity is
    // replaced because Box2D needs a finite limit.
    return std::isfinite(force) ? force / physics::kUnits : FLT_MAX;
}
}  // namespace

void PhysicsJointPin::setMaxForce(float force) {
    // The value ends up between 0 and infinity, where infinity means no limit. With the 0 as first
    // argument, std::max also turns NaN into 0.
    _maxForce = std::max(0.0f, force);
}

void PhysicsJointPin::setSpring(float frequencyHz, float dampingRatio) {
    // The floor keeps the spring alive: at 0 Hz both stiffness and damping would come out as 0 and
    // nothing would pull.
    _frequency = std::max(0.01f, frequencyHz);
    _dampingRatio = std::max(0.0f, dampingRatio);
}

// Both bodies must already have their Box2D side, which buildJoints checks before calling. One
// dynamic body and one that is not give a mouse joint, a soft pull limited by force; other
// combinations give a rigid revolute joint.
b2Joint* PhysicsJointPin::build(b2World& world) {
    b2Body* a = _bodyA->_b2;
    b2Body* b = _bodyB->_b2;
    const b2Vec2 anchor = toMetres(_anchor);
    _drag = _bodyA->isDynamic() != _bodyB->isDynamic();
    if (_drag) {
        _anchorIsA = !_bodyA->isDynamic();
        b2Body* fixed = _anchorIsA ? a : b;
        b2MouseJointDef def;
        def.bodyA = fixed;
        // A mouse joint moves its body B, so the dynamic body has to go there whichever order the
        // caller used.
        def.bodyB = _anchorIsA ? b : a;
        def.target = anchor;
        def.maxForce = toNewtons(_maxForce);
        b2LinearStiffness(def.stiffness, def.damping, _frequency, _dampingRatio, def.bodyA, def.bodyB);
        // Kept in the fixed body's own coordinates, so that beforeStep can find the anchor again
        // after that body has moved or turned.
        const b2Vec2 local = fixed->GetLocalPoint(anchor);
        _localX = local.x;
        _localY = local.y;
        return world.CreateJoint(&def);
    }
    b2RevoluteJointDef def;
    // Initialize derives each body's local anchor from its present pose, so the bodies must be in
    // place before the joint is built.
    def.Initialize(a, b, anchor);
    return world.CreateJoint(&def);
}

void PhysicsJointPin::beforeStep() {
    // A revolute joint holds its anchor by itself; the mouse joint needs a new target each step.
    if (!_drag || !_b2) return;
    auto* joint = static_cast<b2MouseJoint*>(_b2);
    // Pull towards where the anchor will be at the end of this step.
    const PhysicsBody* anchor = _anchorIsA ? _bodyA.get() : _bodyB.get();
    b2Transform xf = anchor->_b2->GetTransform();
    if (anchor->_sweeping) xf.Set(b2Vec2(anchor->_targetX, anchor->_targetY), anchor->_targetAngle);
    joint->SetTarget(b2Mul(xf, b2Vec2(_localX, _localY)));
    // Force and spring are set again on each step, so setMaxForce and setSpring act on a joint
    // that is already built. The stiffness also depends on the bodies' masses and follows them if
    // they change.
    joint->SetMaxForce(toNewtons(_maxForce));
    float stiffness = 0.0f, damping = 0.0f;
    b2LinearStiffness(stiffness, damping, _frequency, _dampingRatio, joint->GetBodyA(), joint->GetBodyB());
    joint->SetStiffness(stiffness);
    joint->SetDamping(damping);
}

// ---- World ----

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    // Bodies and joints still linked (the scene died without leaving) just forget their Box2D side.
    for (auto& b : _bodies) {
        // Bodies can outlive the world through other references, while their Box2D objects die
        // with _impl. The pointers are dropped without destroying anything, since b2World frees
        // its own bodies, fixtures and joints.
        b->_world = nullptr;
        b->_b2 = nullptr;
        b->_leaving = false;
        b->_syncQueued = false;
        for (auto& s : b->_shapes) s->_fixtures.clear();
        b->_dropped.clear();
    }
    for (auto& j : _joints) {
        j->_world = nullptr;
        j->_b2 = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::create(const Vec2& gravity) {
    return eng::create<PhysicsWorld>(gravity);
}

bool PhysicsWorld::init(const Vec2& gravity) {
    // _gravity keeps design units, while Box2D gets the same vector in metres.
    _gravity = gravity;
    _impl = std::make_unique<Impl>(this, toMetres(gravity));
    return true;
}

Scene* PhysicsWorld::createScene(const Vec2& gravity) {
    Scene* scene = Scene::create();
    if (scene) scene->addComponent(create(gravity));
    return scene;
}

PhysicsWorld* PhysicsWorld::of(const Node* node) {
    if (!node) return nullptr;
    const Scene* scene = node->getScene();
    return scene ? scene->getComponent<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    _gravity = gravity;
    _impl->b2.SetGravity(toMetres(gravity));
    // Box2D does not move sleeping bodies, so without waking them a resting body would ignore the
    // new gravity. Bodies still waiting to join have no _b2 yet.
    for (auto& b : _bodies)
        if (b->_b2) b->_b2->SetAwake(true);
}

void PhysicsWorld::addContactListener(PhysicsContactListener* listener, Node* owner) {
    if (!listener) return;
    // Leaves one entry per listener: adding the same one again replaces its owner and moves it to
    // the end of the call order.
    removeContactListener(listener);
    Impl::Entry e;
    e.listener = listener;
    e.owner = owner;
    // A scene owns its world: keeping it alive from here would keep both forever.
    if (owner && !dynamic_cast<Scene*>(owner)) e.keptOwner = owner;
    _impl->listeners.push_back(e);
}

void PhysicsWorld::removeContactListener(PhysicsContactListener* listener) {
    auto& v = _impl->listeners;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [listener](const Impl::Entry& e) { return e.listener.get() == listener; }),
            v.end());
}

void PhysicsWorld::removeAllContactListeners() {
    _impl->listeners.clear();
}

void PhysicsWorld::addJoint(PhysicsJoint* joint) {
    if (!joint) return;
    if (joint->_world == this) return;
    if (joint->_world) {
        ENG_LOGW("physics", "addJoint: the joint is in another world; remove it from that world first");
        return;
    }
    // Membership is set at once, even if the Box2D joint has to wait until both bodies have
    // joined.
    joint->_world = this;
    _joints.emplace_back(joint);
    post(OpKind::AddJoint, joint);
}

void PhysicsWorld::removeJoint(PhysicsJoint* joint) {
    if (!joint || joint->_world != this) return;
    // Cleared before the request is applied, so buildJoints passes over the joint meanwhile. Its
    // Box2D side goes when the request is handled.
    joint->_world = nullptr;
    post(OpKind::RemoveJoint, joint);
}

size_t PhysicsWorld::getBodyCount() const {
    // Bodies still waiting to join are counted; those waiting to leave are not.
    return size_t(std::count_if(_bodies.begin(), _bodies.end(),
                                [](const RefPtr<PhysicsBody>& b) { return !b->_leaving; }));
}

// ---- Requests ----

void PhysicsWorld::requestJoin(PhysicsBody* body) {
    if (body->_world == this) {
        // Coming back before a queued leave is applied cancels it: apply then finds _leaving false
        // and does nothing.
        body->_leaving = false;
        return;
    }
    if (body->_world) {
        ENG_LOGW("physics", "a body still in another world cannot join this one; it stays out");
        return;
    }
    body->_world = this;
    body->_leaving = false;
    _bodies.emplace_back(body);
    post(OpKind::Join, body);
}

void PhysicsWorld::requestLeave(PhysicsBody* body) {
    if (body->_world != this || body->_leaving) return;
    body->_leaving = true;
    post(OpKind::Leave, body);
}

void PhysicsWorld::requestSync(PhysicsBody* body) {
    // Several changes to one body before the next drain collapse into a single sync.
    if (body->_syncQueued) return;
    body->_syncQueued = true;
    post(OpKind::Sync, body);
}

void PhysicsWorld::post(OpKind kind, Ref* object) {
    // With _busy at 0 the request takes effect before post returns. From a contact callback it
    // stays queued, because Box2D is locked during a step and must not gain or lose bodies then.
    _pending.push_back(Op{kind, object});
    if (_busy == 0) applyPending();
}

void PhysicsWorld::applyPending() {
    // Requests made while applying others see a raised _busy and join the queue instead of
    // recursing into this function.
    ++_busy;
    size_t done = 0;
    while (!_pending.empty()) {
        std::vector<Op> batch;
        // Swapping leaves _pending free to grow while the batch is walked; what is added forms the
        // next batch.
        batch.swap(_pending);
        for (const Op& op : batch) apply(op);
        // Whole batches are counted, so the limit can be overshot: two batches of 60000 make
        // 120000, and whatever is queued after the second is dropped.
        done += batch.size();
        if (done > kMaxPendingPerDrain) {
            ENG_LOGE("physics", "contact callbacks keep changing the world in a loop; %zu changes dropped",
                     _pending.size());
            _pending.clear();
        }
    }
    --_busy;
}

// Each case checks the state again, since later requests may have overtaken the queued one. A join
// followed by a leave before the drain skips joinNow, and the leave then unlinks the body.
void PhysicsWorld::apply(const Op& op) {
    switch (op.kind) {
        case OpKind::Join: {
            auto* body = static_cast<PhysicsBody*>(op.object.get());
            if (body->_world == this && !body->_leaving && !body->_b2 && body->getOwner()) joinNow(body);
            break;
        }
        case OpKind::Leave: {
            auto* body = static_cast<PhysicsBody*>(op.object.get());
            if (body->_world == this && body->_leaving) leaveNow(body);
            break;
        }
        case OpKind::Sync: {
            auto* body = static_cast<PhysicsBody*>(op.object.get());
            // Reset before sync runs, so a change made from inside it can queue another round.
            body->_syncQueued = false;
            if (body->_world == this && !body->_leaving && body->_b2) body->sync();
            break;
        }
        case OpKind::AddJoint:
            // Tries all waiting joints, not just the new one; a joint whose bodies are not ready
            // stays in the list for a later attempt.
            buildJoints();
            break;
        case OpKind::RemoveJoint: {
            auto* joint = static_cast<PhysicsJoint*>(op.object.get());
            auto it = std::find_if(_joints.begin(), _joints.end(),
                                   [joint](const RefPtr<PhysicsJoint>& j) { return j.get() == joint; });
            // A joint added to this world again since the request has its _world set, so the
            // outdated removal is ignored.
            if (it == _joints.end() || joint->_world == this) break;
            RefPtr<PhysicsJoint> keep(joint);
            _joints.erase(it);
            if (joint->_b2) _impl->b2.DestroyJoint(joint->_b2);
            joint->_b2 = nullptr;
            break;
        }
    }
}

void PhysicsWorld::joinNow(PhysicsBody* body) {
    body->attach(_impl->b2);
    // Joints that were added before this body joined may now have both ends.
    buildJoints();
}

void PhysicsWorld::leaveNow(PhysicsBody* body) {
    RefPtr<PhysicsBody> keep(body);
    // The index moves on only when nothing was erased, because an erase shifts the next joint into
    // the same slot.
    for (size_t i = 0; i < _joints.size();) {
        PhysicsJoint* j = _joints[i].get();
        if (j->getBodyA() != body && j->getBodyB() != body) {
            ++i;
            continue;
        }
        RefPtr<PhysicsJoint> keepJoint(j);
        _joints.erase(_joints.begin() + std::ptrdiff_t(i));
        // Joints go before the body: Box2D deletes the joints of a destroyed body itself, which
        // would leave _b2 pointing at freed memory.
        if (j->_b2) _impl->b2.DestroyJoint(j->_b2);
        j->_b2 = nullptr;
        j->_world = nullptr;
    }
    body->detach(_impl->b2);
    body->_world = nullptr;
    body->_leaving = false;
    auto it = std::find_if(_bodies.begin(), _bodies.end(),
                           [body](const RefPtr<PhysicsBody>& b) { return b.get() == body; });
    if (it != _bodies.end()) _bodies.erase(it);
}

void PhysicsWorld::buildJoints() {
    for (auto& j : _joints) {
        // Skips joints already built and those whose removal is still queued, so calling this
        // repeatedly does no harm.
        if (j->_b2 || j->_world != this) continue;
        PhysicsBody* a = j->getBodyA();
        PhysicsBody* b = j->getBodyB();
        if (!a->_b2 || !b->_b2 || a->_world != this || b->_world != this || a->_leaving || b->_leaving)
            continue;
        j->_b2 = j->build(_impl->b2);
    }
}

// ---- Stepping ----

void PhysicsWorld::onPhysicsStep(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0.0f) || !_impl) return;
    // A callback may drop the last outside reference to the world, which must survive until the
    // step has finished.
    RefPtr<PhysicsWorld> keep(this);
    ++_busy;
    applyPending();
    beforeStep(dt);
    // Preparing the bodies can queue changes, such as the leave of a body without an owner. They
    // must reach Box2D before it steps.
    applyPending();
    _impl->b2.Step(dt, kVelocityIterations, kPositionIterations);
    afterStep();
    applyPending();
    --_busy;
}

void PhysicsWorld::beforeStep(float dt) {
    buildJoints();
    // Index loop: a callback may append bodies (they join after the step).
    for (size_t i = 0; i < _bodies.size(); ++i) {
        // A copy rather than a reference, since an append during prepareStep may move the vector's
        // storage.
        RefPtr<PhysicsBody> b = _bodies[i];
        if (b->_world != this || b->_leaving) continue;
        if (!b->getOwner()) {
            requestLeave(b.get());
            continue;
        }
        b->prepareStep(dt);
    }
    // Runs after the bodies are prepared, because a dragging pin reads the target pose of a
    // sweeping anchor body.
    for (size_t i = 0; i < _joints.size(); ++i) {
        RefPtr<PhysicsJoint> j = _joints[i];
        if (j->_b2) j->beforeStep();
    }
}

void PhysicsWorld::afterStep() {
    for (size_t i = 0; i < _bodies.size(); ++i) {
        RefPtr<PhysicsBody> b = _bodies[i];
        if (b->_world == this && !b->_leaving) b->finishStep();
    }
}

void PhysicsWorld::onEnter() {
    // A world added to a scene that already runs takes in the bodies already there.
    struct Walk {
        // Goes through the whole tree, including children of nodes that are not running. Bodies
        // already in this world are left as members by requestJoin.
        static void visit(PhysicsWorld* w, Node* n) {
            if (n->isRunning())
                if (PhysicsBody* b = getPhysicsBody(n)) w->requestJoin(b);
            for (Node* c : n->getChildren()) visit(w, c);
        }
    };
    if (getOwner()) Walk::visit(this, getOwner());
}

void PhysicsWorld::onExit() {
    // When the world is idle requestLeave erases from _bodies straight away, so the loop needs its
    // own copy.
    const std::vector<RefPtr<PhysicsBody>> bodies = _bodies;
    for (auto& b : bodies) requestLeave(b.get());
}

bool PhysicsWorld::dispatchAllowed() const {
    return getOwner() && getOwner()->isRunning();
}

// ---- Contacts ----

namespace {
bool live(const PhysicsBody* b, const PhysicsWorld* w) {
    return b && b->getWorld() == w && b->isEnabled() && b->getNode();
}
bool collide(const PhysicsShape* a, const PhysicsShape* b) {
    return physics::masksCollide(a->getGroup(), a->getCategoryBitmask(), a->getCollisionBitmask(),
                                 b->getGroup(), b->getCategoryBitmask(), b->getCollisionBitmask());
}
bool report(const PhysicsShape* a, const PhysicsShape* b) {
    return physics::masksReport(a->getCategoryBitmask(), a->getContactTestBitmask(), b->getCategoryBitmask(),
                                b->getContactTestBitmask());
}
}  // namespace

bool PhysicsWorld::shouldCollide(b2Fixture* fa, b2Fixture* fb) const {
    // Returning false keeps Box2D from creating the contact, so neither a collision nor a listener
    // call can follow.
    const PhysicsShape* a = shapeOf(fa);
    const PhysicsShape* b = shapeOf(fb);
    if (!a || !b || !live(a->getBody(), this) || !live(b->getBody(), this)) return false;
    // A contact that only reports still needs Box2D to find it; pre-solve keeps it from colliding.
    return collide(a, b) || report(a, b);
}

void PhysicsWorld::contactBegin(b2Contact* contact) {
    PhysicsShape* a = shapeOf(contact->GetFixtureA());
    PhysicsShape* b = shapeOf(contact->GetFixtureB());
    if (!a || !b) return;
    const Impl::PairKey key = Impl::keyOf(a, b);
    _impl->contacts[contact] = key;
    Impl::PairState& pair = _impl->pairs[key];
    // With an edge box touching through two sections, the first contact takes the count from 0 to
    // 1 and goes on to report; the second takes it from 1 to 2 and stops here.
    if (pair.touching++ > 0) return;  // the two shapes already touch through another section
    pair.a = a;
    pair.b = b;
    // Leaving here keeps reported false and accepted true: the pair can still collide, but its
    // listeners hear nothing, not even the separate.
    if (!live(a->getBody(), this) || !live(b->getBody(), this) || !report(a, b) || !dispatchAllowed()) return;
    pair.reported = true;
    PhysicsContact pc(a, b, contact);
    bool accepted = true;
    _impl->forEachListener([&](PhysicsContactListener& l) {
        // One refusal is enough, yet the remaining listeners are still called. A listener without
        // this callback counts as agreeing.
        if (l.onContactBegin && !l.onContactBegin(pc)) accepted = false;
    });
    // Callbacks queue their changes, so the pair table is as it was.
    _impl->pairs[key].accepted = accepted;
}

void PhysicsWorld::contactPreSolve(b2Contact* contact) {
    const Impl::PairState* pair = _impl->pairOf(contact);
    PhysicsShape* a = pair ? pair->a : nullptr;
    PhysicsShape* b = pair ? pair->b : nullptr;
    if (!a || !b || !pair->accepted || !live(a->getBody(), this) || !live(b->getBody(), this) ||
        !collide(a, b)) {
        // Box2D enables a contact again each time it updates it, so a refused or report-only pair
        // has to be switched off here on each step.
        contact->SetEnabled(false);
        return;
    }
    if (!pair->reported || !report(a, b) || !dispatchAllowed()) return;
    PhysicsContact pc(a, b, contact);
    bool solve = true;
    _impl->forEachListener([&](PhysicsContactListener& l) {
        if (l.onContactPreSolve && !l.onContactPreSolve(pc)) solve = false;
    });
    // The callback may have switched a body off.
    if (!solve || !live(a->getBody(), this) || !live(b->getBody(), this)) contact->SetEnabled(false);
}

// Runs for each Box2D contact, so a pair touching through two sections can reach the listeners
// twice in one step, each time with that contact's impulse.
void PhysicsWorld::contactPostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    const Impl::PairState* pair = _impl->pairOf(contact);
    if (!pair || !pair->reported) return;
    PhysicsShape* a = pair->a;
    PhysicsShape* b = pair->b;
    if (!live(a->getBody(), this) || !live(b->getBody(), this) || !report(a, b) || !dispatchAllowed()) return;
    PhysicsContact pc(a, b, contact);
    float sum = 0.0f;
    for (int i = 0; impulse && i < impulse->count; ++i) sum += impulse->normalImpulses[i];
    // Impulses of 0.5 and 0.25 newton seconds add up to 0.75, which kUnits scales to design units.
    pc._normalImpulse = sum * physics::kUnits;
    _impl->forEachListener([&](PhysicsContactListener& l) {
        if (l.onContactPostSolve) l.onContactPostSolve(pc);
    });
}

void PhysicsWorld::contactEnd(b2Contact* contact) {
    auto it = _impl->contacts.find(contact);
    if (it == _impl->contacts.end()) return;
    const Impl::PairKey key = it->second;
    _impl->contacts.erase(it);
    auto p = _impl->pairs.find(key);
    // While other sections still touch, the pair lives on: a count of 2 drops to 1 and nothing is
    // reported.
    if (p == _impl->pairs.end() || --p->second.touching > 0) return;
    // Copied so that the entry can be erased before the listeners run, while its shapes remain at
    // hand for the call.
    const Impl::PairState pair = p->second;
    _impl->pairs.erase(p);
    // Masks are not tested again, so a pair that reported begin also reports its end after a mask
    // change.
    if (!pair.reported || !dispatchAllowed()) return;
    PhysicsContact pc(pair.a, pair.b, contact);
    _impl->forEachListener([&](PhysicsContactListener& l) {
        if (l.onContactSeparate) l.onContactSeparate(pc);
    });
}

}  // namespace eng
