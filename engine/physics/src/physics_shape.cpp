/*
 * Turns collision shapes given in design units into convex Box2D sections in metres, and derives
 * area, mass and moment from those sections. Each kind's init checks its input and stores an
 * outline or radius unscaled; buildSections later combines that state with a scale and appends the
 * sections, which massOf sums into mass data. Because the stored geometry is never scaled in
 * place, sections can be rebuilt for any new scale. The setters store their value and, if the
 * shape has a body, mark that body dirty.
 */
#include "engine/physics/physics_shape.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/src/physics_internal.h"

namespace eng {
namespace {

// Box2D welds corners closer than this (metres); so do we, so our corner counts match its own.
constexpr float kWeld = 0.5f * b2_linearSlop;
// Sections smaller than this (square metres) are dropped: Box2D cannot compute their mass.
constexpr double kMinArea = 1e-6;

// Positive when o, a, b turn left, zero when they lie on one line: (0,0), (1,0), (1,1) gives 1.
// Worked in double so that nearly straight corners keep a dependable sign.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Shoelace sum, positive for counter-clockwise corners. The triangle (0,0), (2,0), (0,1) sums to 2
// and so has area 1. An empty list gives 0, as the loop never reaches the modulo.
double area(const std::vector<b2Vec2>& poly) {
    double twice = 0.0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const b2Vec2& p = poly[i];
        const b2Vec2& q = poly[(i + 1) % poly.size()];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return twice * 0.5;
}

// The counter-clockwise convex hull of the points, near points welded and straight corners dropped.
std::vector<b2Vec2> convexHull(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> kept;
    // The first point of a cluster survives and later ones near it are dropped, so input order
    // decides which corner is kept.
    for (const b2Vec2& p : points) {
        bool near = false;
        for (const b2Vec2& q : kept) near = near || b2DistanceSquared(p, q) < kWeld * kWeld;
        if (!near) kept.push_back(p);
    }
    if (kept.size() < 3) return {};
    // The two passes below need the points ordered by x, then y: the first walks left to right
    // along the lower side, the second walks back along the upper side.
    std::sort(kept.begin(), kept.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the point count is enough room: the lower pass leaves at most n entries and the upper
    // pass adds at most n - 1.
    std::vector<b2Vec2> hull(kept.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < kept.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], kept[i]) <= 0.0) --k;
        hull[k++] = kept[i];
    }
    // The bound k + 1 keeps the upper pass from popping the rightmost point, where the finished
    // lower chain ends.
    for (size_t i = kept.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], kept[i - 1]) <= 0.0) --k;
        hull[k++] = kept[i - 1];
    }
    // The upper pass ends on the leftmost point, which is already hull[0], so the repeated last
    // entry is cut off. Points all on one line leave just 2 corners here and are rejected below.
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3 || area(hull) < kMinArea) return {};
    return hull;
}

// Convex sections of at most 8 corners: a fan around the hull's first corner.
void addPolygonSections(const std::vector<b2Vec2>& hull, std::vector<ShapeSection>& out) {
    const int n = int(hull.size());
    if (n <= b2_maxPolygonVertices) {
        ShapeSection section;
        section.kind = ShapeSection::Polygon;
        section.count = n;
        std::copy(hull.begin(), hull.end(), section.v);
        out.push_back(section);
        return;
    }
    // Each section holds hull[0] plus up to 7 consecutive corners. With 10 corners the first takes
    // 0 and 1 to 7, the second 0 and 7 to 9. As s stays below n - 1, even the last section has at
    // least 3 corners.
    for (int s = 1; s < n - 1;) {
        const int e = std::min(s + b2_maxPolygonVertices - 2, n - 1);
        ShapeSection section;
        section.kind = ShapeSection::Polygon;
        section.v[0] = hull[0];
        section.count = 1;
        for (int i = s; i <= e; ++i) section.v[section.count++] = hull[size_t(i)];
        out.push_back(section);
        // The next section starts at the corner where this one ended, so neighbours share a
        // diagonal and leave no gap.
        s = e;
    }
}

b2Vec2 scaled(const Vec2& p, const Vec2& scale) {
    return physics::toMetres(Vec2(p.x * scale.x, p.y * scale.y));
}

// A circle must stay a circle, so an uneven scale is averaged: (2, 1) multiplies the radius by
// 1.5. The absolute values keep a mirrored node from shrinking or negating it.
float meanScale(const Vec2& scale) {
    return (std::fabs(scale.x) + std::fabs(scale.y)) * 0.5f;
}

}  // namespace

// ---- PhysicsShape ----

bool PhysicsShape::initShape(Type type, const PhysicsMaterial& material, const Vec2& offset) {
    _type = type;
    _material = material;
    // buildSections reads this for circles only; the other kinds add the offset to their points in
    // init.
    _offset = offset;
    return true;
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    _material = material;
    if (_body) _body->markDirty(PhysicsBody::kDirtyMaterial);
}

// Shared by the four filter setters. Without a body the new value is just stored, and there is
// nothing to mark.
void PhysicsShape::filterChanged() {
    if (_body) _body->markDirty(PhysicsBody::kDirtyFilter);
}

void PhysicsShape::setGroup(int group) {
    _group = group;
    filterChanged();
}

void PhysicsShape::setCategoryBitmask(uint32_t bits) {
    _category = bits;
    filterChanged();
}

void PhysicsShape::setCollisionBitmask(uint32_t bits) {
    _collision = bits;
    filterChanged();
}

void PhysicsShape::setContactTestBitmask(uint32_t bits) {
    _contactTest = bits;
    filterChanged();
}

// Appends to out without clearing it, and appends nothing when the scaled shape degenerates, for
// example at scale 0. Callers must accept an empty result.
void PhysicsShape::buildSections(const Vec2& scale, std::vector<ShapeSection>& out) const {
    switch (_type) {
        case Type::Circle: {
            const float r = _radius * meanScale(scale) / physics::kUnits;
            // Written as a negated comparison so that a NaN radius is refused along with zero and
            // negative ones.
            if (!(r > 0.0f) || !std::isfinite(r)) return;
            ShapeSection section;
            section.kind = ShapeSection::Circle;
            section.count = 1;
            section.v[0] = scaled(_offset, scale);
            section.radius = r;
            out.push_back(section);
            return;
        }
        case Type::Box:
        case Type::Polygon: {
            std::vector<b2Vec2> pts;
            pts.reserve(_points.size());
            for (const Vec2& p : _points) pts.push_back(scaled(p, scale));
            // The hull is rebuilt after scaling because a mirroring scale reverses the winding and
            // a small one can bring corners close enough to weld.
            const std::vector<b2Vec2> hull = convexHull(pts);
            if (!hull.empty()) addPolygonSections(hull, out);
            return;
        }
        case Type::EdgeBox: {
            const float thickness =
                std::max(_radius * meanScale(scale) * 0.5f / physics::kUnits, b2_polygonRadius);
            // The modulo joins the last corner back to the first, so the stored points must run in
            // order around the box. A side that scales to almost no length is left out while the
            // others remain.
            for (size_t i = 0; i < _points.size(); ++i) {
                ShapeSection section;
                section.kind = ShapeSection::Edge;
                section.count = 2;
                section.v[0] = scaled(_points[i], scale);
                section.v[1] = scaled(_points[(i + 1) % _points.size()], scale);
                section.radius = thickness;
                if (b2Distance(section.v[0], section.v[1]) > b2_linearSlop) out.push_back(section);
            }
            return;
        }
    }
}

namespace physics {
b2MassData massOf(const PhysicsShape& shape, const std::vector<ShapeSection>& sections) {
    b2MassData total;
    total.mass = 0.0f;
    total.center.SetZero();
    total.I = 0.0f;
    // Density per square design unit becomes density per square metre, so multiplying by an area
    // in square metres yields engine mass directly.
    const float density = shape.getMaterial().density * physics::kDensityScale;
    for (const ShapeSection& section : sections) {
        b2MassData md;
        if (section.kind == ShapeSection::Circle) {
            b2CircleShape c;
            c.m_p = section.v[0];
            c.m_radius = section.radius;
            c.ComputeMass(&md, density);
        } else if (section.kind == ShapeSection::Polygon) {
            b2PolygonShape p;
            p.Set(section.v, section.count);
            p.ComputeMass(&md, density);
        } else {
            // Edges enclose no area and add no mass, so an edge box ends with zero mass and
            // moment.
            continue;
        }
        total.mass += md.mass;
        // Centres are summed weighted by mass and divided by the total afterwards: masses 1 and 3
        // centred at x = 0 and x = 4 give 12 / 4 = 3. The moments add directly because Box2D gives
        // each about the same origin.
        total.center += md.mass * md.center;
        total.I += md.I;
    }
    // With no mass the centre stays at the origin instead of dividing by zero.
    if (total.mass > 0.0f) total.center *= 1.0f / total.mass;
    return total;
}
}  // namespace physics

// Measured at scale 1, so the scale of a node has no effect. Fan sections do not overlap, so their
// areas add up to that of the hull; edges count as 0.
float PhysicsShape::getArea() const {
    std::vector<ShapeSection> sections;
    buildSections(Vec2(1.0f, 1.0f), sections);
    double sum = 0.0;
    for (const ShapeSection& section : sections) {
        if (section.kind == ShapeSection::Circle) {
            sum += physics::kPi * double(section.radius) * section.radius;
        } else if (section.kind == ShapeSection::Polygon) {
            sum += area(std::vector<b2Vec2>(section.v, section.v + section.count));
        }
    }
    return float(sum * physics::kDensityScale);
}

float PhysicsShape::getMass() const {
    std::vector<ShapeSection> sections;
    buildSections(Vec2(1.0f, 1.0f), sections);
    return physics::massOf(*this, sections).mass;
}

float PhysicsShape::getMoment() const {
    std::vector<ShapeSection> sections;
    buildSections(Vec2(1.0f, 1.0f), sections);
    // The moment is mass times square metres, so the squared unit factor turns it into mass times
    // square design units. The mass itself needs no such conversion.
    return physics::massOf(*this, sections).I * physics::kDensityScale;
}

// ---- Kinds ----

PhysicsShapeCircle* PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                               const Vec2& offset) {
    return eng::create<PhysicsShapeCircle>(radius, material, offset);
}

bool PhysicsShapeCircle::init(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        ENG_LOGW("physics", "circle shape of radius %g refused: give a radius above 0", double(radius));
        return false;
    }
    _radius = radius;
    return initShape(Type::Circle, material, offset);
}

PhysicsShapeBox* PhysicsShapeBox::create(const Size& size, const PhysicsMaterial& material,
                                         const Vec2& offset) {
    return eng::create<PhysicsShapeBox>(size, material, offset);
}

bool PhysicsShapeBox::init(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        ENG_LOGW("physics", "box shape of %g x %g refused: give a size above 0", double(size.width),
                 double(size.height));
        return false;
    }
    _size = size;
    const float hw = size.width * 0.5f, hh = size.height * 0.5f;
    // Corners run counter-clockwise from the lowest x and y. The offset is included here, so a
    // later scale stretches it together with the box.
    _points = {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh),
               offset + Vec2(-hw, hh)};
    return initShape(Type::Box, material, offset);
}

PhysicsShapePolygon* PhysicsShapePolygon::create(const Vec2* points, int count,
                                                 const PhysicsMaterial& material, const Vec2& offset) {
    return eng::create<PhysicsShapePolygon>(points, count, material, offset);
}

PhysicsShapePolygon* PhysicsShapePolygon::create(const std::vector<Vec2>& points,
                                                 const PhysicsMaterial& material, const Vec2& offset) {
    return create(points.data(), int(points.size()), material, offset);
}

bool PhysicsShapePolygon::init(const Vec2* points, int count, const PhysicsMaterial& material,
                               const Vec2& offset) {
    if (!points || count < 3) {
        ENG_LOGW("physics", "polygon shape of %d points refused: give at least 3", count);
        return false;
    }
    _points.clear();
    for (int i = 0; i < count; ++i) _points.push_back(points[i] + offset);
    // Must come before buildSections, which picks its branch by the type set here.
    initShape(Type::Polygon, material, offset);
    std::vector<ShapeSection> sections;
    // A trial build at scale 1 finds outlines that are too thin or collinear before the shape is
    // accepted.
    buildSections(Vec2(1.0f, 1.0f), sections);
    if (sections.empty()) {
        ENG_LOGW("physics", "polygon shape of %d points refused: its points enclose no area", count);
        return false;
    }
    int corners = 0;
    for (const ShapeSection& p : sections) corners += p.count;
    // Each section after the first repeats two corners, hull[0] and the one shared with its
    // neighbour. A hull of 10 gives sections of 8 and 4, and 12 - 2 = 10.
    const int hullCorners = corners - 2 * int(sections.size() - 1);
    if (hullCorners < count)
        ENG_LOGW("physics",
                 "polygon of %d points is not convex (or repeats points): its convex hull of %d "
                 "corners is used",
                 count, hullCorners);
    if (sections.size() > 1)
        ENG_LOGW("physics", "polygon of %d corners split into %zu sections of at most %d", hullCorners,
                 sections.size(), b2_maxPolygonVertices);
    return true;
}

PhysicsShapeEdgeBox* PhysicsShapeEdgeBox::create(const Size& size, const PhysicsMaterial& material,
                                                 float borderWidth, const Vec2& offset) {
    return eng::create<PhysicsShapeEdgeBox>(size, material, borderWidth, offset);
}

bool PhysicsShapeEdgeBox::init(const Size& size, const PhysicsMaterial& material, float borderWidth,
                               const Vec2& offset) {
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        ENG_LOGW("physics", "edge box of %g x %g refused: give a size above 0", double(size.width),
                 double(size.height));
        return false;
    }
    _size = size;
    // A negative width counts as 0; buildSections then raises the edge radius to Box2D's polygon
    // radius.
    _radius = std::max(borderWidth, 0.0f);
    const float hw = size.width * 0.5f, hh = size.height * 0.5f;
    _points = {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh),
               offset + Vec2(-hw, hh)};
    return initShape(Type::EdgeBox, material, offset);
}

}  // namespace eng
