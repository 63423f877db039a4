#pragma once
// The Box2D shape cache: named body definitions read from Box2D shape files (property lists), whose
// fixtures it adds to Box2D bodies. The air-hockey table loads its walls and goal bars from it; the engine's
// own physics world has its own loader (PhysicsShapeCache.h).
//
// A shape file is a dictionary with "metadata" = {"format" (read, not used), "ptm_ratio" (design units per
// metre, above 0)} and "bodies", one entry per body name:
//   "anchorpoint" "{x,y}" (a fraction of the sprite's size, kept as written), "fixtures": an array of
//   dictionaries with "filter_categoryBits", "filter_maskBits", "filter_groupIndex" (integers kept in 16
//   bits), "friction", "density", "restitution" (reals), "isSensor" (integer, not 0 = sensor), "id"
//   (optional integer), "fixture_type": "CIRCLE" with "circle" = {"radius", "position" "{x,y}"}, or
//   "POLYGON" with "polygons" = arrays of "{x,y}" points, one fixture per inner array.
// Every length is divided by "ptm_ratio", so fixtures are in metres relative to the body's origin. A polygon
// keeps its first 8 points (Box2D's limit); one with fewer than 3 usable points (after Box2D's welding of
// points closer than its weld distance, or all on one line) becomes a square with 1 m half-extents.
//
// Ownership: the cache owns every definition and its shapes until the same name is read again or reset();
// Box2D copies a shape into each fixture it makes, so bodies keep their fixtures after that. One instance
// for the process; game-loop thread only.
#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/base/geometry.h"

namespace gbox2d {

class GB2ShapeCache {
  public:
    // One fixture of a body, in a singly linked list in file order. Deleting one deletes the rest of the
    // list after it and its own shape.
    struct FixtureDef {
        FixtureDef* next = nullptr;
        // Shape (owned, in metres), friction, restitution, density, sensor flag and filter.
        b2FixtureDef fixture;
        // The fixture's "id", 0 when the file gives none.
        int32_t callbackData = 0;
        std::unique_ptr<b2Shape> shape;

        FixtureDef() = default;
        ~FixtureDef();
        FixtureDef(const FixtureDef&) = delete;
        FixtureDef& operator=(const FixtureDef&) = delete;
    };

    // One named body: its fixtures and the anchor point its sprite takes.
    struct BodyDef {
        FixtureDef* fixtures = nullptr;
        eng::Vec2 anchorPoint{0.5f, 0.5f};

        BodyDef() = default;
        ~BodyDef() { delete fixtures; }
        BodyDef(const BodyDef&) = delete;
        BodyDef& operator=(const BodyDef&) = delete;
    };

    // Half-extent (metres) of the square a polygon without 3 usable points becomes.
    static constexpr float kFallbackHalfExtent = 1.0f;

    // The one cache of the process, made at the first call and never destroyed.
    static GB2ShapeCache* getInstance();
    // Nothing to set up: true.
    bool init() { return true; }

    // Loads one shape file; its bodies replace definitions of the same names. A missing or malformed file,
    // or one whose "ptm_ratio" is missing, not a number or not above 0, adds nothing (one log line).
    void addShapesWithFile(const std::string& plist);
    // Creates on `body` one fixture from each fixture of the named body, in file order. Nothing for an
    // unknown name, no body, or a world in the middle of its step.
    void addFixturesToBody(b2Body* body, const std::string& shape) const;
    // The named body's anchor point as the file gives it; (0.5, 0.5), a sprite's own, for an unknown name.
    eng::Vec2 anchorPointForShape(const std::string& shape) const;
    // Deletes every definition with its fixtures and shapes.
    void reset();

    // ---- What the cache holds (tests) ----

    // Design units per metre of the last file loaded (32 until a file gives another).
    float getPtmRatio() const { return _ptmRatio; }
    // The named definition, or nullptr.
    const BodyDef* bodyDef(const std::string& shape) const;
    size_t bodyCount() const { return _bodies.size(); }

  private:
    GB2ShapeCache() = default;
    GB2ShapeCache(const GB2ShapeCache&) = delete;
    GB2ShapeCache& operator=(const GB2ShapeCache&) = delete;

    std::map<std::string, std::unique_ptr<BodyDef>> _bodies;
    float _ptmRatio = 32.0f;
};

}  // namespace gbox2d
