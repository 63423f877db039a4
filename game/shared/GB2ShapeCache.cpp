/*
 * Reads body definitions from property lists and creates Box2D fixtures from them on demand.
 * Loading turns each outline or circle into a shape in metres and links the fixtures of a body
 * into a list stored under its name. Adding to a body then only walks that list. Geometry is
 * checked while loading, so the fallback square is already in place when a body asks for its
 * fixtures. The ratio is applied at loading too, so a later file with another ratio leaves stored
 * shapes as they are.
 */
#include "game/shared/GB2ShapeCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/log.h"
#include "engine/files/plist.h"
#include "game/shared/PlistFields.h"

namespace gbox2d {
namespace {

const char* const kTag = "b2shapes";

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, 0 when
// the three are in line. For (0,0), (1,0), (0,1) it is 1.
float cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Whether Box2D's polygon set-up can build a polygon from these points: at least 3 points left after its
// welding, not all on one line and enclosing some area. Box2D asserts on anything less, so such outlines
// get the fallback square instead.
bool usableOutline(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> kept;
    // b2DistanceSquared gives a squared distance, so the limit is squared in the comparison too.
    // Of several points close together the first one stays.
    const float weld = 0.5f * b2_linearSlop;
    for (const b2Vec2& p : points) {
        const bool unique = std::none_of(
            kept.begin(), kept.end(), [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < weld * weld; });
        if (unique) kept.push_back(p);
    }
    // Also keeps an empty list away from the code below, where the unsigned kept.size() - 1 would
    // wrap around.
    if (kept.size() < 3) return false;
    // The hull's area (monotone chain); a margin above Box2D's own epsilon keeps rounding on the safe side.
    std::sort(kept.begin(), kept.end(),
              [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Room enough for both chains: the lower one holds at most every point, the upper one adds at
    // most all but one again.
    std::vector<b2Vec2> hull(2 * kept.size());
    size_t k = 0;
    // Lower chain, left to right. A corner that doesn't turn left is dropped before the next point
    // goes in; the <= also drops corners lying on a straight edge.
    for (size_t i = 0; i < kept.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], kept[i]) <= 0.0f) --k;
        hull[k++] = kept[i];
    }
    // Upper chain, right to left, starting from the point before the rightmost. The bound t stops
    // the popping from eating into the finished lower chain.
    for (size_t i = kept.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], kept[i - 1]) <= 0.0f) --k;
        hull[k++] = kept[i - 1];
    }
    // A triangle ends with k = 4, its first corner counted twice; three points on one line end
    // with k = 3 and are refused.
    if (k < 4) return false;  // the chain closes on its first point: fewer than 3 corners
    float area = 0.0f;
    // Shoelace sum. The first corner is repeated at the end of the hull, so the closing edge is
    // included; the sum is twice the area, hence the 0.5 below.
    for (size_t i = 0; i + 1 < k; ++i) area += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    return 0.5f * area > 100.0f * b2_epsilon;
}

// A polygon from the points of one inner array: at most Box2D's 8, each divided by the ratio.
std::unique_ptr<b2Shape> polygonFrom(const eng::ValueVector& outline, float ptmRatio) {
    // The limit of 8 counts accepted points only: one with a coordinate that isn't finite is
    // passed over and takes no place.
    std::vector<b2Vec2> points;
    for (const eng::Value& item : outline) {
        if (points.size() == size_t(b2_maxPolygonVertices)) break;
        const eng::Vec2 p = eng::pointFromString(item.asString());
        const b2Vec2 m(p.x / ptmRatio, p.y / ptmRatio);
        if (m.IsValid()) points.push_back(m);
    }
    auto polygon = std::make_unique<b2PolygonShape>();
    if (usableOutline(points))
        polygon->Set(points.data(), int32(points.size()));
    else
        polygon->SetAsBox(GB2ShapeCache::kFallbackHalfExtent, GB2ShapeCache::kFallbackHalfExtent);
    return polygon;
}

// Bad numbers are softened instead of refused: a missing, negative or non-finite radius becomes 0,
// and an invalid centre leaves the circle at the body's origin. With a ratio of 32, a radius of 64
// becomes 2 m.
std::unique_ptr<b2Shape> circleFrom(const eng::ValueMap& circle, float ptmRatio) {
    auto shape = std::make_unique<b2CircleShape>();
    const float radius = plistReal(circle, "radius", 0.0f) / ptmRatio;
    shape->m_radius = std::isfinite(radius) ? std::max(0.0f, radius) : 0.0f;
    const eng::Vec2 p = plistPoint(circle, "position", eng::Vec2::ZERO);
    const b2Vec2 centre(p.x / ptmRatio, p.y / ptmRatio);
    if (centre.IsValid()) shape->m_p = centre;
    return shape;
}

}  // namespace

GB2ShapeCache::FixtureDef::~FixtureDef() {
    // The rest of the list goes one by one: a long list must not nest a destructor per fixture.
    FixtureDef* rest = next;
    next = nullptr;
    while (rest) {
        FixtureDef* after = rest->next;
        // Cut the link before deleting, or the node's own destructor would delete the nodes that
        // this loop still has to visit.
        rest->next = nullptr;
        delete rest;
        rest = after;
    }
}

GB2ShapeCache* GB2ShapeCache::getInstance() {
    static GB2ShapeCache* cache = new GB2ShapeCache();
    return cache;
}

void GB2ShapeCache::reset() {
    _bodies.clear();
}

const GB2ShapeCache::BodyDef* GB2ShapeCache::bodyDef(const std::string& shape) const {
    // find() rather than operator[], so asking for an unknown name adds no empty entry.
    const auto it = _bodies.find(shape);
    return it == _bodies.end() ? nullptr : it->second.get();
}

void GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    // A missing or malformed file reads as an empty dictionary, with the reader's own log line.
    const eng::ValueMap root = eng::readPlist(plist);
    if (root.empty()) return;
    // "format" is not used.
    const eng::ValueMap& metadata = root.at("metadata").asMap();
    const eng::Value* ratio = metadata.find("ptm_ratio");
    const float ptm = ratio ? ratio->asFloat() : 0.0f;
    // Written as !(ptm > 0) because NaN fails every comparison and is caught this way; infinity
    // needs the second test. The return comes before any member changes, so a refused file leaves
    // the earlier ratio and bodies in place.
    if (!(ptm > 0.0f) || !std::isfinite(ptm)) {
        ENG_LOGW(kTag,
                 "%s: metadata/ptm_ratio %s (write the design units per metre, above 0); no shapes loaded",
                 plist.c_str(), ratio ? ratio->asString().c_str() : "is missing");
        return;
    }
    _ptmRatio = ptm;

    for (const auto& [name, entry] : root.at("bodies").asMap()) {
        const eng::ValueMap& body = entry.asMap();
        auto def = std::make_unique<BodyDef>();
        def->anchorPoint = plistPoint(body, "anchorpoint", def->anchorPoint);
        const eng::ValueVector& fixtures = body.at("fixtures").asVector();
        // A body without fixtures is not stored, so an earlier definition of that name stays.
        if (fixtures.empty()) continue;

        // tail is the address of the link to fill next: first the head in the definition, then the
        // next field of the newest node. This keeps file order without walking the list.
        FixtureDef** tail = &def->fixtures;
        auto append = [&tail](const b2FixtureDef& values, int32_t callbackData,
                              std::unique_ptr<b2Shape> shape) {
            auto* fd = new FixtureDef();
            fd->fixture = values;
            fd->callbackData = callbackData;
            fd->shape = std::move(shape);
            // The fixture only borrows the shape that fd->shape owns, so both must live and go
            // together in one node.
            fd->fixture.shape = fd->shape.get();
            *tail = fd;
            tail = &fd->next;
        };
        for (const eng::Value& item : fixtures) {
            const eng::ValueMap& f = item.asMap();
            // Starts with Box2D's defaults; each one is passed as the fallback for a field the
            // file leaves out.
            b2FixtureDef values;
            values.filter.categoryBits =
                uint16(plistInteger(f, "filter_categoryBits", values.filter.categoryBits));
            // The cast keeps the low 16 bits, so a mask written as -1 becomes 65535, every
            // category.
            values.filter.maskBits = uint16(plistInteger(f, "filter_maskBits", values.filter.maskBits));
            values.filter.groupIndex = int16(plistInteger(f, "filter_groupIndex", values.filter.groupIndex));
            values.friction = std::max(0.0f, plistReal(f, "friction", values.friction));
            values.density = std::max(0.0f, plistReal(f, "density", values.density));
            values.restitution = std::max(0.0f, plistReal(f, "restitution", values.restitution));
            values.isSensor = plistInteger(f, "isSensor", 0) != 0;
            const int32_t callbackData = int32_t(plistInteger(f, "id", 0));

            // Any other type adds no fixture. The body is still stored, so its anchor point can be
            // asked for.
            const std::string type = f.at("fixture_type").asString();
            if (type == "POLYGON") {
                // All outlines of one entry share the same material, filter and id.
                for (const eng::Value& outline : f.at("polygons").asVector())
                    append(values, callbackData, polygonFrom(outline.asVector(), _ptmRatio));
            } else if (type == "CIRCLE") {
                append(values, callbackData, circleFrom(f.at("circle").asMap(), _ptmRatio));
            }
        }
        _bodies[name] = std::move(def);
    }
}

void GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) const {
    const BodyDef* def = bodyDef(shape);
    // The body is tested before its world is asked for. Box2D doesn't allow new fixtures while the
    // world is locked, as it is inside contact callbacks.
    if (!def || !body || body->GetWorld()->IsLocked()) return;
    // Only the Box2D part is handed over; callbackData stays in the cache's definition.
    for (const FixtureDef* fd = def->fixtures; fd; fd = fd->next) body->CreateFixture(&fd->fixture);
}

eng::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) const {
    const BodyDef* def = bodyDef(shape);
    return def ? def->anchorPoint : eng::Vec2(0.5f, 0.5f);
}

}  // namespace gbox2d
