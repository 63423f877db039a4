#pragma once
// The physics world of a scene (Box2D underneath), its contact callbacks and its joints.
//
// A world is a component of its scene: it steps once a frame in the director's physics step, with the
// frame's dt, only while its scene is live and not covered, and dies with its scene. One step is one Box2D
// step of exactly dt with 8 velocity and 3 position iterations, so the same inputs give the same positions
// bit for bit. Gravity is in design units per second squared; 32 design units are one Box2D metre.
//
// Contacts: a contact is between two shapes (an edge box's four sides, a polygon split into sections, count
// as one shape). It reaches the listeners only when each shape's category shares a bit with the other's
// contact-test mask. The begin callback's answer holds for the whole life of that contact: false lets the
// two bodies pass through each other (a sensor) until they separate. Pre-solve (false: not solved in this
// step) and post-solve are called only for contacts that collide. Separate is called for every contact whose
// begin was called, also when a body leaves the world or is switched off (its node may then be nullptr).
//
// Callbacks run inside the step, where Box2D forbids changing the world: whatever a callback does to bodies,
// joints and nodes (switch bodies off, change masks, remove nodes, add bodies) is applied right after the
// step, in the order it was asked for. Masks and switches read back at once, and a switched-off or removed
// body takes part in no further contact of that step.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/scene.h"
#include "engine/physics/physics_body.h"

class b2Contact;
class b2Fixture;
class b2Joint;
class b2World;
struct b2ContactImpulse;

namespace eng {

// One contact between two shapes, handed to the callbacks; valid only during the call.
class PhysicsContact {
  public:
    PhysicsShape* getShapeA() const { return _shapeA; }
    PhysicsShape* getShapeB() const { return _shapeB; }
    PhysicsBody* getBodyA() const { return _shapeA->getBody(); }
    PhysicsBody* getBodyB() const { return _shapeB->getBody(); }
    // The bodies' nodes (nullptr for a node that is gone).
    Node* getNodeA() const { return getBodyA() ? getBodyA()->getNode() : nullptr; }
    Node* getNodeB() const { return getBodyB() ? getBodyB()->getNode() : nullptr; }
    // The unit normal from A to B in world space (zero when unknown).
    Vec2 getNormal() const;
    // Touching points in world design units (0 to 2 of them).
    int getPointCount() const;
    Vec2 getPoint(int index) const;
    // Post-solve only: the impulse the step applied along the normal (mass x design units per second).
    float getNormalImpulse() const { return _normalImpulse; }

    PhysicsContact(PhysicsShape* a, PhysicsShape* b, b2Contact* contact)
        : _shapeA(a), _shapeB(b), _b2(contact) {}

  private:
    friend class PhysicsWorld;
    PhysicsShape* _shapeA;
    PhysicsShape* _shapeB;
    b2Contact* _b2;
    float _normalImpulse = 0.0f;
};

// The game's contact callbacks; any may be left empty (begin and pre-solve then answer true).
class PhysicsContactListener : public Ref {
  public:
    static PhysicsContactListener* create();
    bool init() { return true; }

    // Two shapes start touching; false lets them pass through each other for the whole contact.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // Before each step's solve of a touching, colliding contact; false skips this step's solve.
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    // After each step's solve of a colliding contact.
    std::function<void(PhysicsContact&)> onContactPostSolve;
    // The two shapes stopped touching.
    std::function<void(PhysicsContact&)> onContactSeparate;
};

// A joint between two bodies; added to and removed from a world.
class PhysicsJoint : public Ref {
  public:
    PhysicsBody* getBodyA() const { return _bodyA.get(); }
    PhysicsBody* getBodyB() const { return _bodyB.get(); }
    // The world the joint was added to, or nullptr.
    PhysicsWorld* getWorld() const { return _world; }
    void removeFromWorld();
    ~PhysicsJoint() override;

  protected:
    PhysicsJoint() = default;
    RefPtr<PhysicsBody> _bodyA, _bodyB;
    b2Joint* _b2 = nullptr;  // once built

  private:
    friend class PhysicsWorld;
    // Builds the Box2D joint once both bodies are in the world.
    virtual b2Joint* build(b2World& world) = 0;
    // Called before each step while built, after the bodies have taken their nodes' places.
    virtual void beforeStep() {}

    PhysicsWorld* _world = nullptr;
};

// Pins two bodies together at a world point. When one of them is non-dynamic (a drag anchor on a hidden
// node that the finger moves) the other is pulled towards the anchor's point by a stiff spring of at most
// the maximum force, so it swings and follows; between two dynamic bodies it is a rigid pin (no force
// limit). A released body keeps its velocity.
class PhysicsJointPin : public PhysicsJoint {
  public:
    static PhysicsJointPin* construct(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor);
    bool init(PhysicsBody* a, PhysicsBody* b, const Vec2& worldAnchor);

    // Mass x design units per second squared (default: no limit).
    void setMaxForce(float force);
    float getMaxForce() const { return _maxForce; }
    // The pull's spring: frequency in hertz and damping ratio (default 5 Hz, 0.7).
    void setSpring(float frequencyHz, float dampingRatio);
    const Vec2& getAnchor() const { return _anchor; }

    PhysicsJointPin() = default;

  private:
    b2Joint* build(b2World& world) override;
    void beforeStep() override;

    Vec2 _anchor;
    float _maxForce = kPhysicsInfinity;
    float _frequency = 5.0f;
    float _dampingRatio = 0.7f;
    bool _drag = false;                    // one side is non-dynamic: a spring towards the anchor's point
    bool _anchorIsA = true;                // which side is the anchor
    float _localX = 0.0f, _localY = 0.0f;  // the pin point on the anchor body (metres)
};

class PhysicsWorld : public Component {
  public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // A world with this gravity (design units per second squared); add it to a scene with addComponent.
    static PhysicsWorld* create(const Vec2& gravity);
    // A new scene that carries a new world.
    static Scene* createScene(const Vec2& gravity);
    // The world of the node's scene (a scene's own world for a scene), or nullptr.
    static PhysicsWorld* of(const Node* node);
    bool init(const Vec2& gravity);

    void setGravity(const Vec2& gravity);
    const Vec2& getGravity() const { return _gravity; }

    // Registers a listener; with an owner node, the world keeps the node alive and calls the listener only
    // while that node is in a running scene.
    void addContactListener(PhysicsContactListener* listener, Node* owner = nullptr);
    void removeContactListener(PhysicsContactListener* listener);
    void removeAllContactListeners();

    // Adds a joint; it takes effect once both of its bodies are in this world. A joint leaves the world
    // with either body.
    void addJoint(PhysicsJoint* joint);
    void removeJoint(PhysicsJoint* joint);
    size_t getJointCount() const { return _joints.size(); }

    // Bodies in the world (those waiting to join included).
    size_t getBodyCount() const;

    void onPhysicsStep(float dt) override;
    void onEnter() override;
    void onExit() override;

    PhysicsWorld();
    ~PhysicsWorld() override;

    struct Impl;

  private:
    friend class PhysicsBody;
    friend class PhysicsShape;
    friend class PhysicsJoint;

    enum class OpKind { Join, Leave, Sync, AddJoint, RemoveJoint };
    struct Op {
        OpKind kind;
        RefPtr<Ref> object;
    };

    // Requests from bodies and joints: applied at once, or after the step while Box2D is busy.
    void requestJoin(PhysicsBody* body);
    void requestLeave(PhysicsBody* body);
    void requestSync(PhysicsBody* body);
    void post(OpKind kind, Ref* object);
    void applyPending();
    void apply(const Op& op);

    void joinNow(PhysicsBody* body);
    void leaveNow(PhysicsBody* body);
    void buildJoints();
    void beforeStep(float dt);
    void afterStep();
    bool dispatchAllowed() const;

    // Box2D's callbacks, forwarded by the world's filter and listener.
    bool shouldCollide(b2Fixture* a, b2Fixture* b) const;
    void contactBegin(b2Contact* contact);
    void contactEnd(b2Contact* contact);
    void contactPreSolve(b2Contact* contact);
    void contactPostSolve(b2Contact* contact, const b2ContactImpulse* impulse);

    std::unique_ptr<Impl> _impl;
    Vec2 _gravity;
    std::vector<RefPtr<PhysicsBody>> _bodies;
    std::vector<RefPtr<PhysicsJoint>> _joints;
    std::vector<Op> _pending;
    int _busy = 0;
};

}  // namespace eng
