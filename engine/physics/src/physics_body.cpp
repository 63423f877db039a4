/*
 * Mirrors a body component into Box2D and carries motion both ways between the Box2D body and the
 * node. Setters store their value and mark a bit through markDirty(); sync() later passes the
 * marked values on, while attach() builds the whole body from the stored members and detach()
 * saves its motion for a later join. Around a step, prepareStep() aims the body at a node that was
 * moved and finishStep() limits speeds and writes the result to the node. The _last fields, a
 * snapshot of node and body, tell these two whether the node or the simulation moved.
 */
#include "engine/physics/physics_body.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/src/physics_internal.h"

namespace eng {

using physics::kUnits;
using physics::toMetres;
using physics::toUnits;

namespace physics {

// Gives the body's origin in world metres, plus the rotation and scale gathered over the node and
// its ancestors. A 100 x 50 node with anchor (0.5, 0.5) and offset (10, 0) has its origin at (60,
// 25) in its own units before the world transform is applied.
NodePose poseOf(const Node* node, const Vec2& offset) {
    NodePose pose;
    const Size& size = node->getContentSize();
    const Vec2& anchor = node->getAnchorPoint();
    const Vec2 local(anchor.x * size.width + offset.x, anchor.y * size.height + offset.y);
    pose.position = toMetres(node->getNodeToWorldTransform().apply(local));
    // Summed in double so that a deep tree loses little before the conversion to float. The sum is
    // not wrapped: 350 degrees under a parent at 20 gives 370.
    double rotation = 0.0, sx = 1.0, sy = 1.0;
    for (const Node* n = node; n; n = n->getParent()) {
        rotation += n->getRotation();
        sx *= n->getScaleX();
        sy *= n->getScaleY();
    }
    pose.angle = toAngle(rotation);
    pose.scale = Vec2(float(sx), float(sy));
    return pose;
}

// Leaves out the node itself: this is what must come off a world rotation to get the node's own.
// With ancestors at 30 degrees in all and a body at 50, the node gets 20.
double ancestorRotation(const Node* node) {
    double rotation = 0.0;
    for (const Node* n = node->getParent(); n; n = n->getParent()) rotation += n->getRotation();
    return rotation;
}

}  // namespace physics

namespace {
// Compares exactly, without a tolerance, so even the smallest change of the parent makes
// writeBack() recompute the node's place.
bool sameAffine(const Affine& x, const Affine& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

// A node without a parent has its position in world space already, hence the identity.
Affine parentToWorld(const Node* node) {
    return node->getParent() ? node->getParent()->getNodeToWorldTransform() : Affine::identity();
}
}  // namespace

// ---- Creation ----

PhysicsBody* PhysicsBody::create() {
    return eng::create<PhysicsBody>(true);
}
PhysicsBody* PhysicsBody::createStatic() {
    return eng::create<PhysicsBody>(false);
}

bool PhysicsBody::init() {
    return init(true);
}

bool PhysicsBody::init(bool dynamic) {
    _dynamic = dynamic;
    return true;
}

PhysicsBody::~PhysicsBody() {
    // Shapes are reference counted and may outlive the body, so their back pointers must not keep
    // pointing at it. Dropped shapes still point here until their fixtures are destroyed.
    for (auto& s : _shapes) s->_body = nullptr;
    for (auto& s : _dropped) s->_body = nullptr;
}

namespace {
// A body of one shape; a shape refused for bad input leaves the body empty (already logged).
PhysicsBody* bodyWith(PhysicsShape* shape, bool dynamic) {
    PhysicsBody* body = dynamic ? PhysicsBody::create() : PhysicsBody::createStatic();
    if (body && shape) body->addShape(shape);
    return body;
}
}  // namespace

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith(PhysicsShapeCircle::create(radius, material, offset), true);
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    return bodyWith(PhysicsShapeBox::create(size, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const Vec2* points, int count, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return bodyWith(PhysicsShapePolygon::create(points, count, material, offset), true);
}

PhysicsBody* PhysicsBody::createPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    return bodyWith(PhysicsShapePolygon::create(points, material, offset), true);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float borderWidth,
                                        const Vec2& offset) {
    return bodyWith(PhysicsShapeEdgeBox::create(size, material, borderWidth, offset), false);
}

// ---- Shapes ----

void PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape) return;
    // A shape has a single back pointer and a single fixture list, so it can serve only one body
    // at a time.
    if (shape->_body) {
        ENG_LOGW("physics", "addShape: the shape already belongs to a body; create a new shape for this one");
        return;
    }
    shape->_body = this;
    // Only values set on the body replace the shape's own; the flags tell "never set" from "set to
    // the default". A shape with category 2 keeps it unless setCategoryBitmask() was called on
    // this body.
    if (_hasGroup) shape->_group = _group;
    if (_hasCategory) shape->_category = _category;
    if (_hasCollision) shape->_collision = _collision;
    if (_hasContactTest) shape->_contactTest = _contactTest;
    _shapes.emplace_back(shape);
    markDirty(kDirtyShapes);
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    auto it = std::find_if(_shapes.begin(), _shapes.end(),
                           [shape](const RefPtr<PhysicsShape>& s) { return s.get() == shape; });
    if (it == _shapes.end()) return;
    // Live fixtures carry a raw pointer to the shape, so the shape is kept in _dropped, still
    // linked to this body, until they are destroyed. A shape without fixtures is released from the
    // body at once.
    if (!shape->_fixtures.empty()) {
        _dropped.push_back(*it);
    } else {
        shape->_body = nullptr;
    }
    // Comes after the last use of the shape, because this may drop the final reference to it.
    _shapes.erase(it);
    markDirty(kDirtyShapes);
}

// Goes through removeShape() so that shapes with live fixtures are kept for later; taking them
// from the back shifts no other element.
void PhysicsBody::removeAllShapes() {
    while (!_shapes.empty()) removeShape(_shapes.back().get());
}

PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (const auto& s : _shapes)
        if (s->getTag() == tag) return s.get();
    return nullptr;
}

// ---- Bitmasks ----

void PhysicsBody::setGroup(int group) {
    // Overwrites what single shapes had set for themselves, and the flag passes the value on to
    // shapes added later. The other three mask setters work the same way: shapes read back the new
    // value at once, Box2D hears of it in sync().
    _hasGroup = true;
    _group = group;
    for (auto& s : _shapes) s->_group = group;
    markDirty(kDirtyFilter);
}

int PhysicsBody::getGroup() const {
    return _shapes.empty() ? _group : _shapes.front()->getGroup();
}

void PhysicsBody::setCategoryBitmask(uint32_t bits) {
    _hasCategory = true;
    _category = bits;
    for (auto& s : _shapes) s->_category = bits;
    markDirty(kDirtyFilter);
}

uint32_t PhysicsBody::getCategoryBitmask() const {
    return _shapes.empty() ? _category : _shapes.front()->getCategoryBitmask();
}

void PhysicsBody::setCollisionBitmask(uint32_t bits) {
    _hasCollision = true;
    _collision = bits;
    for (auto& s : _shapes) s->_collision = bits;
    markDirty(kDirtyFilter);
}

uint32_t PhysicsBody::getCollisionBitmask() const {
    return _shapes.empty() ? _collision : _shapes.front()->getCollisionBitmask();
}

void PhysicsBody::setContactTestBitmask(uint32_t bits) {
    _hasContactTest = true;
    _contactTest = bits;
    for (auto& s : _shapes) s->_contactTest = bits;
    markDirty(kDirtyFilter);
}

uint32_t PhysicsBody::getContactTestBitmask() const {
    return _shapes.empty() ? _contactTest : _shapes.front()->getContactTestBitmask();
}

// ---- Motion ----

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    // Reads back at once, while the Box2D type changes only in sync(). Until then the two can
    // differ, which is why finishStep() asks Box2D for the type.
    _dynamic = dynamic;
    markDirty(kDirtyType);
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    if (!enabled) {
        // Forgets the motion, and also a velocity still waiting for a sync. This must happen
        // before markDirty(), which may lead to a sync straight away; a velocity set from here on
        // raises the bit again and is kept for switching on.
        _velocity = Vec2();
        _angularVelocity = 0.0f;
        _dirty &= ~unsigned(kDirtyVelocity);
    }
    markDirty(kDirtyEnabled);
}

void PhysicsBody::setGravityEnable(bool enable) {
    _gravity = enable;
    markDirty(kDirtyProps);
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotation = enable;
    markDirty(kDirtyProps);
}

void PhysicsBody::setMass(float mass) {
    // Leaves an earlier override in place, so the body has that mass again once it is made
    // dynamic.
    if (mass == kPhysicsInfinity) {
        setDynamic(false);
        return;
    }
    // Written as a negated comparison so that NaN is refused as well.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        ENG_LOGW("physics", "setMass(%g) ignored: give a mass above 0, or kPhysicsInfinity", double(mass));
        return;
    }
    _massOverride = mass;
    markDirty(kDirtyMass);
}

float PhysicsBody::getMass() const {
    if (!_dynamic) return kPhysicsInfinity;
    // The override comes before Box2D's value so that it reads back before the sync. Without one,
    // a body in the world reports its mass at world scale, and a body outside it the sum at scale
    // 1.
    if (_massOverride > 0.0f) return _massOverride;
    if (_b2) return _b2->GetMass();
    float sum = 0.0f;
    for (const auto& s : _shapes) sum += s->getMass();
    return sum;
}

float PhysicsBody::getMoment() const {
    if (!_dynamic || !_rotation) return kPhysicsInfinity;
    if (_b2) {
        b2MassData md;
        _b2->GetMassData(&md);
        // Box2D reports the moment about the body's origin; taking off mass x distance squared
        // moves it to the centre of mass. Mass 2 with its centre 3 m away and a moment of 20
        // leaves 20 - 18 = 2, which the factor then turns from square metres into square design
        // units.
        return (md.I - md.mass * b2Dot(md.center, md.center)) * physics::kDensityScale;
    }
    b2MassData md;
    md.mass = 0.0f;
    md.center.SetZero();
    md.I = 0.0f;
    // Moments about the same origin can simply be added; the shift to the common centre has to
    // wait until all parts are in. The centre is weighted by mass: masses 1 and 3 at x = 0 and x =
    // 4 give 12 / 4 = 3.
    for (const auto& s : _shapes) {
        std::vector<ShapeSection> sections;
        s->buildSections(Vec2(1.0f, 1.0f), sections);
        const b2MassData part = physics::massOf(*s, sections);
        md.mass += part.mass;
        md.center += part.mass * part.center;
        md.I += part.I;
    }
    // Without mass there is no centre to divide out.
    if (!(md.mass > 0.0f)) return 0.0f;
    md.center *= 1.0f / md.mass;
    float centred = md.I - md.mass * b2Dot(md.center, md.center);
    if (_massOverride > 0.0f) centred *= _massOverride / md.mass;
    return centred * physics::kDensityScale;
}

void PhysicsBody::setLinearDamping(float damping) {
    // Negative damping would add speed instead of taking it. NaN fails the comparison inside
    // std::max and becomes 0 too.
    _linearDamping = std::max(0.0f, damping);
    markDirty(kDirtyProps);
}

void PhysicsBody::setAngularDamping(float damping) {
    _angularDamping = std::max(0.0f, damping);
    markDirty(kDirtyProps);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    // One dirty bit covers both velocities and sync() writes both, so the live spin is captured
    // first. Otherwise a body turning at 2 rad/s would get an outdated spin from a change of its
    // linear velocity alone. If the bit is already set, the stored spin is the wanted one.
    if (!(_dirty & kDirtyVelocity)) _angularVelocity = getAngularVelocity();
    _velocity = velocity;
    markDirty(kDirtyVelocity);
}

Vec2 PhysicsBody::getVelocity() const {
    // Box2D's value counts only while the body is switched on there as well and no newer velocity
    // is waiting; in other cases the stored one is the truth.
    if (_b2 && _enabled && _b2->IsEnabled() && !(_dirty & kDirtyVelocity))
        return toUnits(_b2->GetLinearVelocity());
    return _velocity;
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    // Captures the linear velocity for the same reason as setVelocity() does the spin.
    if (!(_dirty & kDirtyVelocity)) _velocity = getVelocity();
    _angularVelocity = radiansPerSecond;
    markDirty(kDirtyVelocity);
}

float PhysicsBody::getAngularVelocity() const {
    if (_b2 && _enabled && _b2->IsEnabled() && !(_dirty & kDirtyVelocity)) return _b2->GetAngularVelocity();
    return _angularVelocity;
}

void PhysicsBody::setPositionOffset(const Vec2& offset) {
    _offset = offset;
    markDirty(kDirtyPlace);
}

Vec2 PhysicsBody::getPosition() const {
    // In the world this is the simulated place, so a node just moved by code shows here only after
    // the body has been taken to it. Outside the world it is worked out from the node, and without
    // a node only the offset is left.
    if (_b2) return toUnits(_b2->GetPosition());
    if (getOwner()) return toUnits(physics::poseOf(getOwner(), _offset).position);
    return _offset;
}

float PhysicsBody::getRotation() const {
    if (_b2) return float(physics::toDegrees(_b2->GetAngle()));
    if (getOwner()) return float(physics::ancestorRotation(getOwner()) + getOwner()->getRotation());
    return 0.0f;
}

void PhysicsBody::removeFromWorld() {
    // The node may hold the last reference, so this one keeps the body alive until the call ends.
    RefPtr<PhysicsBody> keep(this);
    if (Node* node = getOwner()) {
        node->removeComponent(this);
    } else if (_world) {
        _world->requestLeave(this);
    }
}

// ---- Node hooks ----

void PhysicsBody::onAdded() {
    Node* node = getOwner();
    // Collected first, since removing a component changes the list being walked. The new body is
    // in that list already and must skip itself.
    std::vector<Component*> others;
    for (Component* c : node->getComponents())
        if (c != this && dynamic_cast<PhysicsBody*>(c)) others.push_back(c);
    for (Component* c : others) node->removeComponent(c);
}

void PhysicsBody::onEnter() {
    // Without a world nothing is lost: the settings stay in the members until a later attach().
    if (PhysicsWorld* world = PhysicsWorld::of(getOwner())) world->requestJoin(this);
}

void PhysicsBody::onExit() {
    if (_world) _world->requestLeave(this);
}

void PhysicsBody::markDirty(unsigned bits) {
    // Bits also gather while the body is in no world. The request may be carried out at once, so a
    // setter must store its value before calling this.
    _dirty |= bits;
    if (_world && !_leaving) _world->requestSync(this);
}

// ---- Box2D side ----

void PhysicsBody::attach(b2World& world) {
    // Needs a node, whose pose is the starting place. The definition takes its settings straight
    // from the members, so a pending velocity is all that is left to pass on at the end.
    const physics::NodePose pose = physics::poseOf(getOwner(), _offset);
    b2BodyDef def;
    // Kinematic rather than static: a static body does not move in Box2D, while this one has to
    // follow its node with a velocity and push others.
    def.type = _dynamic ? b2_dynamicBody : b2_kinematicBody;
    def.position = pose.position;
    def.angle = pose.angle;
    def.linearDamping = _linearDamping;
    def.angularDamping = _angularDamping;
    def.fixedRotation = !_rotation;
    def.gravityScale = _gravity ? 1.0f : 0.0f;
    def.enabled = _enabled;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _b2 = world.CreateBody(&def);
    // Must be set before createFixtures(), which builds at this scale; the mass follows because it
    // is computed from the fixtures.
    _builtScale = pose.scale;
    _dropped.clear();
    createFixtures();
    applyMass();
    if (_dirty & kDirtyVelocity) {
        _b2->SetLinearVelocity(toMetres(_velocity));
        _b2->SetAngularVelocity(_angularVelocity);
    }
    _dirty = 0;
    // The body is in place already; this call takes the snapshot, without which the first
    // prepareStep() would believe that the node had been moved.
    placeAtNode();
}

void PhysicsBody::detach(b2World& world) {
    if (!_b2) return;
    // A body that joins again (its node moved elsewhere in the tree) goes on with its motion.
    const bool moving = _enabled && _b2->IsEnabled();
    // Read before DestroyBody(), after which the pointer is no longer valid.
    if (moving) {
        _velocity = toUnits(_b2->GetLinearVelocity());
        _angularVelocity = _b2->GetAngularVelocity();
    }
    b2Body* b = _b2;
    world.DestroyBody(b);
    _b2 = nullptr;
    // Box2D destroyed the fixtures along with the body, so these pointers are dead.
    for (auto& s : _shapes) s->_fixtures.clear();
    for (auto& s : _dropped) s->_body = nullptr;
    _dropped.clear();
    // The velocity bit makes attach() restore the saved motion; a switched-off body keeps it only
    // if a velocity was set meanwhile. Other bits can go because attach() reads their members
    // afresh.
    _dirty = moving ? unsigned(kDirtyVelocity) : (_dirty & kDirtyVelocity);
    _driven = _sweeping = false;
}

void PhysicsBody::createFixtures() {
    // Makes one fixture per section, in the order of the sections; reshapeInPlace() pairs them by
    // index and depends on it.
    for (auto& s : _shapes) {
        std::vector<ShapeSection> sections;
        s->buildSections(_builtScale, sections);
        const PhysicsMaterial& m = s->getMaterial();
        for (const ShapeSection& section : sections) {
            // Locals are enough here, since CreateFixture() copies the shape it is given.
            b2CircleShape circle;
            b2PolygonShape polygon;
            b2EdgeShape edge;
            b2FixtureDef fd;
            if (section.kind == ShapeSection::Circle) {
                circle.m_p = section.v[0];
                circle.m_radius = section.radius;
                fd.shape = &circle;
            } else if (section.kind == ShapeSection::Polygon) {
                polygon.Set(section.v, section.count);
                fd.shape = &polygon;
            } else {
                edge.SetTwoSided(section.v[0], section.v[1]);
                edge.m_radius = section.radius;
                fd.shape = &edge;
            }
            // From mass per square design unit to mass per square metre, so that the mass is the
            // same number on both sides.
            fd.density = m.density * physics::kDensityScale;
            fd.friction = m.friction;
            fd.restitution = m.restitution;
            // Every fixture of a shape points at that one shape, which lets several sections count
            // as one.
            fd.userData.pointer = reinterpret_cast<uintptr_t>(s.get());
            s->_fixtures.push_back(_b2->CreateFixture(&fd));
        }
    }
}

void PhysicsBody::destroyFixtures() {
    // Destroying a fixture ends its contacts (separate callbacks); the lists are taken first.
    auto drop = [this](PhysicsShape& s) {
        std::vector<b2Fixture*> fixtures;
        fixtures.swap(s._fixtures);
        for (b2Fixture* f : fixtures) _b2->DestroyFixture(f);
    };
    std::vector<RefPtr<PhysicsShape>> dropped;
    dropped.swap(_dropped);
    for (auto& s : dropped) {
        drop(*s);
        // Cleared only after the fixtures are gone, so a separate callback can still get from the
        // shape to its body.
        s->_body = nullptr;
    }
    for (auto& s : _shapes) drop(*s);
}

bool PhysicsBody::reshapeInPlace() {
    // Works in two passes: the first only checks that each new section fits its existing fixture,
    // the second writes. A false return therefore leaves all fixtures untouched, and the caller
    // can rebuild them at the cost of their contacts.
    std::vector<std::vector<ShapeSection>> all;
    for (auto& s : _shapes) {
        all.emplace_back();
        s->buildSections(_builtScale, all.back());
        if (all.back().size() != s->_fixtures.size()) return false;
        for (size_t i = 0; i < s->_fixtures.size(); ++i) {
            const b2Shape* shape = s->_fixtures[i]->GetShape();
            const ShapeSection& section = all.back()[i];
            const bool same =
                (section.kind == ShapeSection::Circle && shape->GetType() == b2Shape::e_circle) ||
                (section.kind == ShapeSection::Edge && shape->GetType() == b2Shape::e_edge) ||
                (section.kind == ShapeSection::Polygon && shape->GetType() == b2Shape::e_polygon &&
                 static_cast<const b2PolygonShape*>(shape)->m_count == section.count);
            if (!same) return false;
        }
    }
    // Changes the geometry only. Mass, broad phase and waking are left to the caller,
    // prepareStep().
    for (size_t k = 0; k < _shapes.size(); ++k) {
        PhysicsShape& s = *_shapes[k];
        for (size_t i = 0; i < s._fixtures.size(); ++i) {
            b2Shape* shape = s._fixtures[i]->GetShape();
            const ShapeSection& section = all[k][i];
            if (section.kind == ShapeSection::Circle) {
                auto* c = static_cast<b2CircleShape*>(shape);
                c->m_p = section.v[0];
                c->m_radius = section.radius;
            } else if (section.kind == ShapeSection::Polygon) {
                static_cast<b2PolygonShape*>(shape)->Set(section.v, section.count);
            } else {
                auto* e = static_cast<b2EdgeShape*>(shape);
                e->SetTwoSided(section.v[0], section.v[1]);
                e->m_radius = section.radius;
            }
        }
    }
    return true;
}

void PhysicsBody::applyMass() {
    if (!_b2 || _b2->GetType() != b2_dynamicBody) return;
    // Goes back to the shapes' own mass first, so that overrides do not build on each other:
    // shapes of mass 2 with an override of 4 and then 6 are scaled by 3, not by 1.5.
    _b2->ResetMassData();
    if (!(_massOverride > 0.0f)) return;
    b2MassData md;
    _b2->GetMassData(&md);
    const float old = md.mass;
    // The moment is scaled about the centre of mass and then moved back to the origin, where
    // SetMassData() expects it.
    const float centred = md.I - old * b2Dot(md.center, md.center);
    const float scaledCentred = old > 0.0f ? centred * (_massOverride / old) : 0.0f;
    md.mass = _massOverride;
    // A body that cannot turn (or has no area) keeps no moment; Box2D wants none then.
    md.I = scaledCentred > 0.0f ? scaledCentred + md.mass * b2Dot(md.center, md.center) : 0.0f;
    _b2->SetMassData(&md);
}

void PhysicsBody::placeAtNode() {
    Node* node = getOwner();
    if (!_b2 || !node) return;
    const physics::NodePose pose = physics::poseOf(node, _offset);
    // Jumps to the node's pose and leaves the velocity alone. The values stored below describe
    // node and body as agreeing, so neither prepareStep() nor writeBack() sees a move until one of
    // them changes.
    _b2->SetTransform(pose.position, pose.angle);
    _lastLocalPos = node->getPosition();
    _lastLocalRot = node->getRotation();
    _lastBodyX = pose.position.x;
    _lastBodyY = pose.position.y;
    _lastBodyAngle = pose.angle;
    _lastParent = parentToWorld(node);
    _lastAncestorRot = physics::ancestorRotation(node);
}

void PhysicsBody::sync() {
    if (!_b2) return;
    // Taken and cleared first, so bits raised while this runs, for instance by separate callbacks
    // when fixtures are destroyed, are kept for the next sync.
    unsigned d = _dirty;
    _dirty = 0;
    if (d & kDirtyShapes) {
        destroyFixtures();
        createFixtures();
        d |= kDirtyMass;
    }
    if (d & kDirtyMaterial) {
        for (auto& s : _shapes) {
            const PhysicsMaterial& m = s->getMaterial();
            for (b2Fixture* f : s->_fixtures) {
                f->SetDensity(m.density * physics::kDensityScale);
                f->SetFriction(m.friction);
                f->SetRestitution(m.restitution);
            }
        }
        // SetDensity() does not update the body's mass by itself.
        d |= kDirtyMass;
    }
    if (d & kDirtyType) {
        const b2BodyType type = _dynamic ? b2_dynamicBody : b2_kinematicBody;
        // Switching the type there and back before a sync leaves nothing to do.
        if (_b2->GetType() != type) {
            _b2->SetType(type);
            // Drops the velocity the body had under its old type, such as the one that carried it
            // after its node; a velocity set by the game is applied further down.
            _b2->SetLinearVelocity(b2Vec2_zero);
            _b2->SetAngularVelocity(0.0f);
            placeAtNode();
            d |= kDirtyMass;
        }
    }
    if (d & kDirtyProps) {
        _b2->SetGravityScale(_gravity ? 1.0f : 0.0f);
        // The two flags have opposite senses, so equal values mean that Box2D is out of date. The
        // change makes Box2D recompute the mass from the shapes, so the override has to be applied
        // again.
        if (_b2->IsFixedRotation() == _rotation) _b2->SetFixedRotation(!_rotation);
        _b2->SetLinearDamping(_linearDamping);
        _b2->SetAngularDamping(_angularDamping);
        // A sleeping body would not notice that its gravity was switched on.
        _b2->SetAwake(true);
        d |= kDirtyMass;
    }
    if (d & kDirtyMass) applyMass();
    // The shapes hold the new masks already; Refilter() makes Box2D decide again about existing
    // contacts and possible new pairs.
    if (d & kDirtyFilter)
        for (auto& s : _shapes)
            for (b2Fixture* f : s->_fixtures) f->Refilter();
    if ((d & kDirtyEnabled) && _enabled != _b2->IsEnabled()) {
        if (_enabled) {
            // Placed before it is enabled, so that contacts are sought at the node's current place
            // and not where the body was switched off.
            placeAtNode();
            _b2->SetLinearVelocity(b2Vec2_zero);
            _b2->SetAngularVelocity(0.0f);
            _b2->SetEnabled(true);
            _b2->SetAwake(true);
        } else {
            _b2->SetEnabled(false);
        }
    }
    if (d & kDirtyPlace) placeAtNode();
    // Stays last because the type and enable steps above set the velocity to zero.
    if (d & kDirtyVelocity) {
        if (_enabled) {
            _b2->SetLinearVelocity(toMetres(_velocity));
            _b2->SetAngularVelocity(_angularVelocity);
            _b2->SetAwake(true);
        } else {
            // A switched-off body starts with this velocity when switched on again.
            _dirty |= kDirtyVelocity;
        }
    }
}

void PhysicsBody::prepareStep(float dt) {
    // Compares node and body and chooses how the body moves in this step. dt must be above 0,
    // since distances are divided by it.
    _driven = _sweeping = false;
    Node* node = getOwner();
    if (!_b2 || !node || !_enabled) return;
    const physics::NodePose pose = physics::poseOf(node, _offset);
    if (pose.scale != _builtScale) {
        // Set before reshaping, because both the in-place path and the rebuild read it.
        _builtScale = pose.scale;
        if (!reshapeInPlace()) {
            destroyFixtures();
            createFixtures();
        }
        applyMass();
        // Re-sends the fixtures' new extents to the broad phase; a resting body must notice its new size.
        _b2->SetTransform(_b2->GetPosition(), _b2->GetAngle());
        _b2->SetAwake(true);
    }
    const b2Vec2 delta = pose.position - _b2->GetPosition();
    const float turn = pose.angle - _b2->GetAngle();
    // Either limit is enough: a jump of 40 design units is 1.25 m, beyond the limit of 32 units or
    // 1 m, even without a turn.
    const bool far = delta.Length() > physics::kTeleportDistance || std::fabs(turn) > physics::kTeleportAngle;
    if (!_dynamic) {
        if (far) {
            _b2->SetTransform(pose.position, pose.angle);
            _b2->SetLinearVelocity(b2Vec2_zero);
            _b2->SetAngularVelocity(0.0f);
        } else if (delta.x != 0.0f || delta.y != 0.0f || turn != 0.0f) {
            // The speed that covers the gap in exactly one step: 16 design units are 0.5 m, which
            // at dt = 1/60 needs 30 m/s.
            _b2->SetLinearVelocity((1.0f / dt) * delta);
            _b2->SetAngularVelocity(turn / dt);
            // The node has stopped. finishStep() leaves the sweep's velocity on the body, which
            // would drift on if it were not cleared here.
            _sweeping = true;
        } else if (_b2->GetLinearVelocity() != b2Vec2_zero || _b2->GetAngularVelocity() != 0.0f) {
            _b2->SetLinearVelocity(b2Vec2_zero);
            _b2->SetAngularVelocity(0.0f);
        }
        _targetX = pose.position.x;
        _targetY = pose.position.y;
        _targetAngle = pose.angle;
        return;
    }
    // Only the node's own values count. A moving parent does not drive a dynamic body: it keeps
    // its place in the world, and writeBack() adjusts the node's local position instead.
    if (node->getPosition() == _lastLocalPos && node->getRotation() == _lastLocalRot) return;
    // Code or an action moved the node since the last step: the node wins.
    if (far) {
        placeAtNode();
        // A body put down elsewhere simulates from there, also one that had fallen asleep at rest.
        _b2->SetAwake(true);
        return;
    }
    const b2Vec2 v = _b2->GetLinearVelocity();
    // The drive overwrites the velocity, so it is saved here for finishStep() to give back.
    _savedVX = v.x;
    _savedVY = v.y;
    _savedW = _b2->GetAngularVelocity();
    _b2->SetLinearVelocity((1.0f / dt) * delta);
    _b2->SetAngularVelocity(_rotation ? turn / dt : 0.0f);
    _b2->SetAwake(true);
    _targetX = pose.position.x;
    _targetY = pose.position.y;
    _targetAngle = pose.angle;
    _driven = true;
}

void PhysicsBody::finishStep() {
    Node* node = getOwner();
    // A contact callback may have switched the body off during the step.
    if (!_b2 || !node || !_enabled || !_b2->IsEnabled()) {
        _driven = _sweeping = false;
        return;
    }
    if (_sweeping) {
        _sweeping = false;
        // Contacts, rounding and turning about the centre of mass can leave the body slightly off,
        // so it is set exactly on the target.
        _b2->SetTransform(b2Vec2(_targetX, _targetY), _targetAngle);
        return;
    }
    if (_b2->GetType() != b2_dynamicBody) return;
    if (_driven) {
        _driven = false;
        // The body ends the step where its node is, with the velocity it had before the drive.
        _b2->SetLinearVelocity(b2Vec2(_savedVX, _savedVY));
        _b2->SetAngularVelocity(_savedW);
        // Reads the node afresh, so a move made by a callback during the step is included.
        placeAtNode();
        return;
    }
    const b2Vec2 v = _b2->GetLinearVelocity();
    // In metres per second: 320 design units per second become 10. The default infinity stays
    // infinite and is never exceeded. Scaling the whole vector keeps its direction, and the
    // position already reached is not changed.
    const float limit = _velocityLimit / kUnits;
    if (v.Length() > limit) _b2->SetLinearVelocity((limit / v.Length()) * v);
    const float w = _b2->GetAngularVelocity();
    if (std::fabs(w) > _angularVelocityLimit)
        _b2->SetAngularVelocity(std::copysign(_angularVelocityLimit, w));
    writeBack();
}

void PhysicsBody::writeBack() {
    Node* node = getOwner();
    // Code moved the node during the step (a contact callback): the next step takes it from there.
    if (node->getPosition() != _lastLocalPos || node->getRotation() != _lastLocalRot) return;
    const b2Vec2 p = _b2->GetPosition();
    const float angle = _b2->GetAngle();
    const Affine parent = parentToWorld(node);
    const double ancestors = physics::ancestorRotation(node);
    // Exact comparisons let a resting body under an unmoved parent leave its node untouched.
    const bool turned = angle != _lastBodyAngle || ancestors != _lastAncestorRot;
    if (!turned && p.x == _lastBodyX && p.y == _lastBodyY && sameAffine(parent, _lastParent)) return;
    const double det = parent.a * parent.d - parent.b * parent.c;
    // A parent scaled to zero has no inverse. The snapshot stays as it was, so the write is tried
    // again after the next step.
    if (det == 0.0 || !std::isfinite(det)) return;

    // Must come before the local transform is read below, since the offset turns with the node.
    if (turned) node->setRotation(float(physics::toDegrees(angle) - ancestors));
    const Vec2 target = parent.inverse().apply(toUnits(p));
    const Affine local = node->getNodeToParentTransform();
    // Steps back from the body's origin to the anchor point, with the offset turned and scaled as
    // the node is. At scale 2 without rotation, an offset of (10, 0) takes 20 off, so a target x
    // of 100 gives 80.
    double x = double(target.x) - (local.a * _offset.x + local.c * _offset.y);
    double y = double(target.y) - (local.b * _offset.x + local.d * _offset.y);
    // Here the position does not stand for the anchor point, so the anchor's share of the size
    // comes off too: 0.5 x 100 = 50.
    if (node->isIgnoreAnchorPointForPosition()) {
        x -= double(node->getAnchorPoint().x) * node->getContentSize().width;
        y -= double(node->getAnchorPoint().y) * node->getContentSize().height;
    }
    // The qualified call skips any override of setPosition() in a derived node class.
    node->Node::setPosition(Vec2(float(x), float(y)));

    // Read back from the node, not taken from x and y, so the next exact comparison sees what the
    // node really stored. Otherwise prepareStep() could take this write for a move by code.
    _lastLocalPos = node->getPosition();
    _lastLocalRot = node->getRotation();
    _lastBodyX = p.x;
    _lastBodyY = p.y;
    _lastBodyAngle = angle;
    _lastParent = parent;
    _lastAncestorRot = ancestors;
}

// ---- Node helpers ----

void setPhysicsBody(Node* node, PhysicsBody* body) {
    if (!node) return;
    if (body) {
        // Setting the same body again must not remove and re-add it, which would disturb its
        // contacts.
        if (body->getOwner() == node) return;
        if (body->getOwner()) {
            ENG_LOGW("physics",
                     "setPhysicsBody: the body is on another node; create a new body for this one");
            return;
        }
        // The node's previous body is removed by onAdded() of the new one.
        node->addComponent(body);
        return;
    }
    if (PhysicsBody* old = getPhysicsBody(node)) node->removeComponent(old);
}

PhysicsBody* getPhysicsBody(const Node* node) {
    return node ? node->getComponent<PhysicsBody>() : nullptr;
}

}  // namespace eng
