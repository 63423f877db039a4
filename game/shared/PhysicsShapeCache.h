#pragma once
// The physics-shape cache: named body definitions read from shape files (property lists), from which it
// builds the engine's physics bodies and puts a named body on a sprite. The booths on the engine's physics
// world empty it and load their own files when they are built.
//
// A shape file is a dictionary with "metadata" / "format" (must be 1) and "bodies", one entry per body name:
//   "anchorpoint" "{x,y}", "is_dynamic", "affected_by_gravity", "allows_rotation" (booleans),
//   "linear_damping", "angular_damping", "velocity_limit", "angular_velocity_limit" (reals),
//   "fixtures": an array of dictionaries with "density", "restitution", "friction" (reals), "tag", "group",
//   "category_mask", "collision_mask", "contact_test_mask" (integers) and "fixture_type": "CIRCLE" with
//   "circle" = {"radius", "position" "{x,y}"}, or "POLYGON" with "polygons" = arrays of "{x,y}" points.
// Lengths are in the sprite's own units, relative to its anchor point; the anchor point is a fraction of the
// sprite. A key the file leaves out takes the engine's default (dynamic, gravity and rotation on, no damping,
// no speed limit, the default material and masks).
//
// Ownership: the cache owns every definition it has read, in reading order, until removeAllShapes; the
// by-name and by-file maps only point into that list. A name resolves to the first definition read under it
// that is still held. Game-loop thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace eng {
class Node;
class PhysicsBody;
class PhysicsShape;
}  // namespace eng

class PhysicsShapeCache {
  public:
    // Fixture types.
    static constexpr int kPolygon = 0;
    static constexpr int kCircle = 1;

    // One convex outline of a polygon fixture.
    struct Polygon {
        std::vector<eng::Vec2> points;
        int vertexCount = 0;
    };

    // One fixture of a body: its material, filter and outline (already divided by the load's factor).
    struct FixtureData {
        int fixtureType = kPolygon;
        float density = 0.1f, restitution = 0.5f, friction = 0.5f;
        int tag = 0;
        int group = 0;
        uint32_t categoryMask = 0xFFFFFFFFu, collisionMask = 0xFFFFFFFFu, contactTestMask = 0;
        eng::Vec2 center;     // circle: its centre; polygon: (0, 0)
        float radius = 0.0f;  // circle only
        std::vector<Polygon> polygons;
    };

    // One named body.
    struct BodyDef {
        eng::Vec2 anchorPoint{0.5f, 0.5f};
        std::vector<FixtureData> fixtures;
        bool isDynamic = true;
        bool affectedByGravity = true;
        bool allowsRotation = true;
        float linearDamping = 0.0f;
        float angularDamping = 0.0f;
        float velocityLimit;         // design units per second (no limit by default)
        float angularVelocityLimit;  // radians per second (no limit by default)
        BodyDef();
    };

    // The one cache of the process, made at the first call.
    static PhysicsShapeCache* getInstance();

    // Loads a shape file with lengths taken as written. True when the whole file was read.
    bool addShapesWithFile(const std::string& file);
    // Loads a shape file with every length divided by `factor`. A missing, malformed or empty file, a
    // "format" other than 1 or a factor not above 0 changes nothing and yields false; a fixture type other
    // than "CIRCLE" and "POLYGON" ends the load with false, keeping the names entered so far. Each failure
    // writes one log line (a well-formed but empty dictionary none).
    bool addShapesWithFile(const std::string& file, float factor);
    // Forgets every definition and both maps.
    void removeAllShapes();
    // Forgets the definitions read from that file (its last load); their names resolve to the next held
    // definition of the same name, if any. Nothing for a file that was never loaded.
    void removeShapesWithFile(const std::string& file);
    // Forgets one definition wherever the maps point to it (nothing for one the cache does not hold).
    void safeDeleteBodyDef(const BodyDef* def);

    // The definition of `name`, or nullptr: the exact name first, then the name cut before its last "."
    // ("QV_DV_Door_Img.png" finds "QV_DV_Door_Img").
    const BodyDef* getBodyDef(const std::string& name) const;
    // A new body (automatic release) built from the named definition, or nullptr.
    eng::PhysicsBody* createBodyWithName(const std::string& name) const;
    // Puts the named body on the sprite, replacing its body, and gives the sprite the definition's anchor
    // point. False, leaving the sprite as it was, for an unknown name or no sprite.
    bool setBodyOnSprite(const std::string& name, eng::Node* sprite) const;
    // A definition's body settings onto a body, and a fixture's group, masks and tag onto a shape.
    void setBodyProperties(eng::PhysicsBody* body, const BodyDef& def) const;
    void setShapeProperties(eng::PhysicsShape* shape, const FixtureData& fixture) const;

    // What the cache holds: definitions (reachable or not), names that resolve, the files loaded, and the
    // definitions listed for one file (nullptr when that file has no entry).
    size_t definitionCount() const { return _owned.size(); }
    size_t nameCount() const { return _byName.size(); }
    size_t fileCount() const { return _byFile.size(); }
    const std::vector<const BodyDef*>* definitionsOfFile(const std::string& file) const;

    ~PhysicsShapeCache();

  private:
    PhysicsShapeCache() = default;
    PhysicsShapeCache(const PhysicsShapeCache&) = delete;
    PhysicsShapeCache& operator=(const PhysicsShapeCache&) = delete;

    struct Held {
        std::string name;
        std::unique_ptr<BodyDef> def;
    };
    // Points every name at the first held definition of that name.
    void reindexNames();
    const BodyDef* find(const std::string& name) const;

    std::vector<Held> _owned;  // reading order
    std::map<std::string, const BodyDef*> _byName;
    std::map<std::string, std::vector<const BodyDef*>> _byFile;
};
