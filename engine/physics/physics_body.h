#pragma once
// A physics body: a component on a node that puts the node into its scene's physics world.
//
// Node and body:
// - A node has at most one body; attaching another replaces it. The body's origin is the node's anchor
//   point plus the body's position offset (given in the node's own units).
// - The body joins the world of its node's scene when the node enters a running scene that has one, and
//   leaves it when the node leaves the scene. Everything set on a body before that is kept and applied.
// - A dynamic body drives its node: after each step the node's position and rotation are set (in the
//   parent's space) from the body. Setting the node's position or rotation, by code or by an action, moves
//   the body instead: for that step the node wins. The body is swept to the node's new place during the step
//   (it pushes other bodies and reports its contacts), ends the step exactly there and keeps the velocity it
//   had: motion imposed on the node adds none. A jump of more than 32 design units or 60 degrees in one step
//   is a teleport instead (the body is put there, awake, and the step goes on from there). Physics takes over
//   again at the first step in which the node was not moved.
// - A non-dynamic body (infinite mass and moment) follows its node's world transform every step, also when
//   a parent moves or turns, and pushes dynamic bodies on its way (a jump of more than 32 design units or 60
//   degrees in one step is a teleport that pushes nothing). Two non-dynamic bodies never touch.
// - Scale: shapes are given in the node's own units and scaled by the node's world scale, the product of
//   the x and y scales of the node and its ancestors (the 0.8 wide-screen squeeze of a layer makes every
//   shape in it 0.8 as wide). Circles take the mean of the two. A scale change while in the world reshapes
//   the shapes at the next step, keeping their contacts. Rotations above a non-uniform scale are ignored
//   for the squeeze: the shape is squeezed along its own axes.
// - A switched-off body (setEnabled(false)) leaves the simulation but stays on its node and forgets its
//   motion: when switched on again it starts at its node's current place at rest, or with the velocity set
//   while it was off. A body whose node leaves the scene and comes back keeps its velocity.
#include <cstdint>
#include <vector>

#include "engine/core/node.h"
#include "engine/physics/physics_shape.h"

class b2Body;
class b2World;

namespace eng {

class PhysicsWorld;

class PhysicsBody : public Component {
  public:
    // An empty dynamic body; add shapes with addShape().
    static PhysicsBody* create();
    // An empty non-dynamic body of infinite mass and moment (a drag anchor, a wall built from shapes).
    static PhysicsBody* createStatic();
    // Dynamic bodies of one shape (see the shapes for the arguments).
    static PhysicsBody* createCircle(float radius, const PhysicsMaterial& material = PhysicsMaterial(),
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                                  const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const Vec2* points, int count,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    // A non-dynamic frame of four edges (the play area's walls, a sensor box).
    static PhysicsBody* createEdgeBox(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                                      float borderWidth = 1.0f, const Vec2& offset = Vec2::ZERO);
    bool init();
    bool init(bool dynamic);

    // ---- Shapes (each shape's mass and moment add to the body's) ----

    // Adds a shape that belongs to no body yet; a null shape or one of another body is ignored.
    void addShape(PhysicsShape* shape);
    void removeShape(PhysicsShape* shape);
    void removeAllShapes();
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return _shapes; }
    // The first shape with this tag, or nullptr.
    PhysicsShape* getShape(int tag) const;

    // ---- Bitmasks and tag: a setter applies to every shape, also those added later; a getter reads the
    // first shape (the body's own value when it has none) ----

    void setGroup(int group);
    int getGroup() const;
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const;
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const;
    void setContactTestBitmask(uint32_t bits);
    uint32_t getContactTestBitmask() const;
    // The body's own tag, free for the game (default 0).
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // ---- Motion ----

    // Dynamic (moved by forces and contacts) or not (moved only with its node); may change at any time. A
    // body made dynamic starts at rest.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    // On or off in the simulation (see the file comment).
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravity; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotation; }
    // Overrides the mass given by the shapes (the moment is scaled along); kPhysicsInfinity makes the body
    // non-dynamic. A negative or zero mass is ignored.
    void setMass(float mass);
    // The mass: the override, else the shapes' sum; kPhysicsInfinity for a non-dynamic body.
    float getMass() const;
    // Moment of inertia about the centre of mass; kPhysicsInfinity when the body cannot turn.
    float getMoment() const;
    // Velocity damping per second (0: none).
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }
    // Speed limits, applied after each step: design units per second and radians per second.
    void setVelocityLimit(float limit) { _velocityLimit = limit; }
    float getVelocityLimit() const { return _velocityLimit; }
    void setAngularVelocityLimit(float limit) { _angularVelocityLimit = limit; }
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }
    // Design units per second.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Radians per second, counter-clockwise positive (the opposite sense of a node's rotation).
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;

    // Where the body's origin sits relative to the node's anchor point, in the node's own units.
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _offset; }
    // The body's origin in world (design) units and its world rotation in degrees clockwise, as simulated.
    Vec2 getPosition() const;
    float getRotation() const;

    // Takes the body out of the world for good: it leaves the world and its node.
    void removeFromWorld();
    // The node the body is on.
    Node* getNode() const { return getOwner(); }
    // The world the body is in, or nullptr.
    PhysicsWorld* getWorld() const { return _leaving ? nullptr : _world; }

    void onAdded() override;
    void onEnter() override;
    void onExit() override;

    PhysicsBody() = default;
    ~PhysicsBody() override;

  private:
    friend class PhysicsWorld;
    friend class PhysicsShape;
    friend class PhysicsJointPin;

    // What must be passed on to the Box2D body at the next safe point.
    enum Dirty : unsigned {
        kDirtyShapes = 1u << 0,
        kDirtyMaterial = 1u << 1,
        kDirtyType = 1u << 2,
        kDirtyProps = 1u << 3,
        kDirtyMass = 1u << 4,
        kDirtyFilter = 1u << 5,
        kDirtyEnabled = 1u << 6,
        kDirtyPlace = 1u << 7,
        kDirtyVelocity = 1u << 8,
    };
    void markDirty(unsigned bits);

    // Box2D side, run by the world outside Box2D's step.
    void attach(b2World& world);
    void detach(b2World& world);
    void sync();
    void createFixtures();
    void destroyFixtures();
    bool reshapeInPlace();
    void applyMass();
    void placeAtNode();
    void prepareStep(float dt);
    void finishStep();
    void writeBack();

    std::vector<RefPtr<PhysicsShape>> _shapes;
    std::vector<RefPtr<PhysicsShape>> _dropped;  // removed shapes whose Box2D fixtures still exist
    bool _dynamic = true;
    bool _enabled = true;
    bool _gravity = true;
    bool _rotation = true;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    float _velocityLimit = kPhysicsInfinity;
    float _angularVelocityLimit = kPhysicsInfinity;
    float _massOverride = 0.0f;  // 0: none
    Vec2 _velocity;              // the velocity to give the body at the next sync (or while it is out)
    float _angularVelocity = 0.0f;
    Vec2 _offset;
    int _tag = 0;

    // Body-level values remembered for shapes added later.
    bool _hasGroup = false, _hasCategory = false, _hasCollision = false, _hasContactTest = false;
    int _group = 0;
    uint32_t _category = kPhysicsAllBits, _collision = kPhysicsAllBits, _contactTest = 0;

    // World link, kept by the world.
    PhysicsWorld* _world = nullptr;
    b2Body* _b2 = nullptr;
    bool _leaving = false;
    bool _syncQueued = false;
    unsigned _dirty = 0;

    // Step bookkeeping (Box2D metres and radians).
    Vec2 _builtScale{1.0f, 1.0f};
    Vec2 _lastLocalPos;  // the node's position and rotation as last written or read
    float _lastLocalRot = 0.0f;
    float _lastBodyX = 0.0f, _lastBodyY = 0.0f, _lastBodyAngle = 0.0f;
    Affine _lastParent;
    double _lastAncestorRot = 0.0;
    bool _driven = false;    // moved by its node during this step
    bool _sweeping = false;  // non-dynamic, moving to its node's place during this step
    float _targetX = 0.0f, _targetY = 0.0f, _targetAngle = 0.0f;
    float _savedVX = 0.0f, _savedVY = 0.0f, _savedW = 0.0f;
};

// Puts `body` on `node`, replacing the node's current body; nullptr just removes it.
void setPhysicsBody(Node* node, PhysicsBody* body);
// The node's body, or nullptr.
PhysicsBody* getPhysicsBody(const Node* node);

}  // namespace eng
