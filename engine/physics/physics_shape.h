#pragma once
// Shapes of the physics world: circles, boxes, convex polygons and edge boxes, each with a material and the
// bitmasks that decide what it collides with and which contacts the game hears about.
//
// Units: lengths in design units, mass in the engine's mass unit (density x square design units), angles
// in degrees unless a comment says otherwise. Shapes are given in their node's own units, relative to the
// body's origin (the node's anchor point plus the body's position offset).
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

class b2Fixture;

namespace eng {

class PhysicsBody;
struct ShapeSection;

// Infinite mass or moment (non-dynamic bodies), or no velocity limit.
constexpr float kPhysicsInfinity = std::numeric_limits<float>::infinity();
// The one fixed ratio between design units and Box2D metres: 32 design units are one metre. A power of two,
// so converting positions back and forth is exact.
constexpr float kPhysicsUnitsPerMetre = 32.0f;
// Every bit of a 32-bit mask (the default category and collision masks).
constexpr uint32_t kPhysicsAllBits = 0xFFFFFFFFu;

// What a shape is made of. Density is mass per square design unit.
struct PhysicsMaterial {
    float density = 0.1f;
    // 0 (no bounce) .. 1 (keeps all its speed).
    float restitution = 0.5f;
    // 0 (ice) and up.
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

// One shape of a body. Two shapes collide when each one's category shares a bit with the other's collision
// mask, unless both have the same non-zero group: a positive shared group always collides, a negative one
// never does. A contact reaches the contact listeners only when each shape's category shares a bit with the
// other's contact-test mask.
class PhysicsShape : public Ref {
  public:
    enum class Type { Circle, Box, Polygon, EdgeBox };

    Type getType() const { return _type; }
    // The body the shape was added to (nullptr before that).
    PhysicsBody* getBody() const { return _body; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    // The shape's offset from the body's origin (design units).
    const Vec2& getOffset() const { return _offset; }

    // Area (square design units), mass and moment of inertia about the body's origin, at the node's own
    // size (scale 1). Edge boxes have none.
    float getArea() const;
    float getMass() const;
    float getMoment() const;

    // Collision group (0: none; see the class comment).
    void setGroup(int group);
    int getGroup() const { return _group; }
    // What the shape is (default: all bits).
    void setCategoryBitmask(uint32_t bits);
    uint32_t getCategoryBitmask() const { return _category; }
    // What it collides with (default: all bits).
    void setCollisionBitmask(uint32_t bits);
    uint32_t getCollisionBitmask() const { return _collision; }
    // Which categories' contacts the game hears about (default: none).
    void setContactTestBitmask(uint32_t bits);
    uint32_t getContactTestBitmask() const { return _contactTest; }
    // Free for the game (default 0).
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    PhysicsShape() = default;

  protected:
    bool initShape(Type type, const PhysicsMaterial& material, const Vec2& offset);
    // The Box2D sections of the shape at a world scale, in metres relative to the body's origin.
    void buildSections(const Vec2& scale, std::vector<ShapeSection>& out) const;

    Type _type = Type::Circle;
    PhysicsMaterial _material;
    Vec2 _offset;
    // Circle: radius. Edge box: border width.
    float _radius = 0.0f;
    // Box, polygon and edge box: the outline relative to the body's origin, offset included.
    std::vector<Vec2> _points;

  private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    void filterChanged();

    PhysicsBody* _body = nullptr;
    int _group = 0;
    uint32_t _category = kPhysicsAllBits;
    uint32_t _collision = kPhysicsAllBits;
    uint32_t _contactTest = 0;
    int _tag = 0;
    std::vector<b2Fixture*> _fixtures;  // while the body is in a world
};

// A circle of `radius` design units centred at `offset`.
class PhysicsShapeCircle : public PhysicsShape {
  public:
    static PhysicsShapeCircle* create(float radius, const PhysicsMaterial& material = PhysicsMaterial(),
                                      const Vec2& offset = Vec2::ZERO);
    bool init(float radius, const PhysicsMaterial& material, const Vec2& offset);
    float getRadius() const { return _radius; }
};

// An axis-aligned box of `size` centred at `offset`.
class PhysicsShapeBox : public PhysicsShape {
  public:
    static PhysicsShapeBox* create(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                                   const Vec2& offset = Vec2::ZERO);
    bool init(const Size& size, const PhysicsMaterial& material, const Vec2& offset);
    const Size& getSize() const { return _size; }

  private:
    Size _size;
};

// A convex polygon through `points` (any winding), moved by `offset`. A polygon that is not convex is
// replaced by its convex hull and one with more than 8 corners is split into sections; both are logged.
// Fewer than 3 distinct points yield nullptr.
class PhysicsShapePolygon : public PhysicsShape {
  public:
    static PhysicsShapePolygon* create(const Vec2* points, int count,
                                       const PhysicsMaterial& material = PhysicsMaterial(),
                                       const Vec2& offset = Vec2::ZERO);
    static PhysicsShapePolygon* create(const std::vector<Vec2>& points,
                                       const PhysicsMaterial& material = PhysicsMaterial(),
                                       const Vec2& offset = Vec2::ZERO);
    bool init(const Vec2* points, int count, const PhysicsMaterial& material, const Vec2& offset);
    // The points as given, offset included.
    const std::vector<Vec2>& getPoints() const { return _points; }
};

// The four sides of a box of `size` centred at `offset`, as edges `borderWidth` thick: a frame that keeps
// things inside or out, with no mass of its own.
class PhysicsShapeEdgeBox : public PhysicsShape {
  public:
    static PhysicsShapeEdgeBox* create(const Size& size, const PhysicsMaterial& material = PhysicsMaterial(),
                                       float borderWidth = 1.0f, const Vec2& offset = Vec2::ZERO);
    bool init(const Size& size, const PhysicsMaterial& material, float borderWidth, const Vec2& offset);
    const Size& getSize() const { return _size; }
    float getBorderWidth() const { return _radius; }

  private:
    Size _size;
};

}  // namespace eng
