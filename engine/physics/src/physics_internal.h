#pragma once
// Private to the physics module: unit conversion, shape sections and the filtering rules.
#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/physics_shape.h"

namespace eng {

class Node;

namespace physics {

constexpr float kUnits = kPhysicsUnitsPerMetre;
// Box2D density (kg per square metre) of an engine density (mass per square design unit).
constexpr float kDensityScale = kUnits * kUnits;
constexpr double kPi = 3.14159265358979323846;
// Moves larger than this in one step are teleports rather than sweeps (metres, radians). Box2D moves a
// body at most 2 m and 90 degrees per step.
constexpr float kTeleportDistance = 1.0f;
constexpr float kTeleportAngle = float(kPi / 3.0);

inline b2Vec2 toMetres(const Vec2& v) {
    return b2Vec2(v.x / kUnits, v.y / kUnits);
}
inline Vec2 toUnits(const b2Vec2& v) {
    return Vec2(v.x * kUnits, v.y * kUnits);
}
// Node rotation (degrees clockwise) to Box2D angle (radians counter-clockwise) and back.
inline float toAngle(double degreesClockwise) {
    return float(-degreesClockwise * kPi / 180.0);
}
inline double toDegrees(float angle) {
    return -double(angle) * 180.0 / kPi;
}

// Where a node puts its body: the world position of anchor + offset (metres), the summed rotation and the
// product of the scales of the node and its ancestors.
struct NodePose {
    b2Vec2 position;
    float angle = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};
NodePose poseOf(const Node* node, const Vec2& offset);
// The summed rotation (degrees) of the node's ancestors.
double ancestorRotation(const Node* node);

// Two shapes collide: the shared non-zero group decides, else each category meets the other's mask.
inline bool masksCollide(int groupA, uint32_t catA, uint32_t colA, int groupB, uint32_t catB, uint32_t colB) {
    if (groupA != 0 && groupA == groupB) return groupA > 0;
    return (catA & colB) != 0 && (catB & colA) != 0;
}
// A contact between them reaches the listeners.
inline bool masksReport(uint32_t catA, uint32_t testA, uint32_t catB, uint32_t testB) {
    return (catA & testB) != 0 && (catB & testA) != 0;
}

}  // namespace physics

// One Box2D shape of a PhysicsShape, in metres relative to the body's origin.
struct ShapeSection {
    enum Kind { Circle, Polygon, Edge };
    Kind kind = Circle;
    b2Vec2 v[b2_maxPolygonVertices];
    int count = 0;        // polygon corners; 2 for an edge; 1 for a circle (v[0] its centre)
    float radius = 0.0f;  // circle radius or edge thickness / 2
};

namespace physics {
// Mass (engine mass), centre (metres) and moment about the body's origin (Box2D units) of sections.
b2MassData massOf(const PhysicsShape& shape, const std::vector<ShapeSection>& sections);
}  // namespace physics

}  // namespace eng
