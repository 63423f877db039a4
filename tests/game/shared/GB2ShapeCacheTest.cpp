// The Box2D shape cache: the shape-file format divided by its ratio, the fixtures it puts on Box2D bodies in
// file order, the bodies it keeps and drops, outlines Box2D cannot take, a bad ratio, and the table the
// air-hockey booth ships.
#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/shared/GB2ShapeCache.h"
#include "tests/game/support/GameTestEnv.h"

using gbox2d::GB2ShapeCache;

namespace {

// One fixture entry of a shape file, with its filter, material and sensor flag.
std::string fixtureXml(const std::string& type, const std::string& outline, const std::string& extra = "") {
    // The caller's extra keys go in before the type, and the outline text comes last in the same
    // dictionary. The filter, material and sensor values are fixed, so a test can expect the same
    // numbers on each fixture built from such an entry.
    return "<dict><key>filter_categoryBits</key><integer>1</integer>"
           "<key>filter_maskBits</key><integer>65535</integer><key>filter_groupIndex</key><integer>-3</"
           "integer>"
           "<key>friction</key><real>0.4</real><key>density</key><real>2.5</real>"
           "<key>restitution</key><real>0.75</real><key>isSensor</key><integer>1</integer>" +
           extra + "<key>fixture_type</key><string>" + type + "</string>" + outline + "</dict>";
}

// The radius and position are passed as text in design units, before the division by the ratio:
// with a ratio of 32, "32" at "{64,0}" becomes a 1 m circle centred at (2, 0).
std::string circle(const std::string& radius, const std::string& position) {
    return "<key>circle</key><dict><key>radius</key><real>" + radius + "</real><key>position</key><string>" +
           position + "</string></dict>";
}

// Each outline becomes an inner array of point strings. An outline without points still yields an
// empty inner array, which the "no points" case below needs, and the strings are not checked, so
// malformed points can be written too.
std::string polygons(const std::vector<std::vector<std::string>>& outlines) {
    std::string s = "<key>polygons</key><array>";
    for (const auto& outline : outlines) {
        s += "<array>";
        for (const std::string& p : outline) s += "<string>" + p + "</string>";
        s += "</array>";
    }
    return s + "</array>";
}

// The fixtures argument is any number of fixtureXml results joined together; an empty string gives
// a body whose fixture array is present but has no entries.
std::string bodyXml(const std::string& name, const std::string& fixtures,
                    const std::string& anchor = "{0.5,0.5}") {
    return "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
           "</string><key>fixtures</key><array>" + fixtures + "</array></dict>";
}

// The ratio is a whole XML element and not just a number, so a test can give it the wrong type. An
// empty string leaves out the ptm_ratio key as well as its value.
std::string shapeFile(const std::string& bodies, const std::string& ratio = "<real>32</real>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>metadata</key><dict>"
           "<key>format</key><integer>1</integer>" +
           (ratio.empty() ? "" : "<key>ptm_ratio</key>" + ratio) + "</dict><key>bodies</key><dict>" + bodies +
           "</dict></dict></plist>";
}

// Corners run counter-clockwise around the origin. At the ratio of 32 they lie at -1 and 1 m on
// both axes.
const std::vector<std::string> kSquare = {"{-32,-32}", "{32,-32}", "{32,32}", "{-32,32}"};

// The cache is fetched from getInstance and is not owned here, so tests that load in a loop call
// reset before each case. The world is a member, so GoogleTest's new fixture object per test
// brings a new world, and the bodies go with it.
class GB2ShapeCacheTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        cache = GB2ShapeCache::getInstance();
    }
    // Returns what the folder's write gives back, which the tests hand straight to
    // addShapesWithFile.
    std::string file(const std::string& name, const std::string& text) {
        return dataFolder().write(name, text);
    }
    // A new static body of the test's world with the named shape's fixtures.
    b2Body* bodyWith(const std::string& shape) {
        // A default definition puts the body at the origin without rotation, so the shape's local
        // coordinates are also world coordinates.
        b2BodyDef def;
        b2Body* body = world.CreateBody(&def);
        cache->addFixturesToBody(body, shape);
        return body;
    }
    // Inserting each fixture at the front turns Box2D's order around, so index 0 is the first
    // fixture created. The pointers still belong to the body.
    static std::vector<const b2Fixture*> fixturesOf(const b2Body* body) {
        std::vector<const b2Fixture*> out;
        // Box2D keeps a body's fixtures newest first.
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) out.insert(out.begin(), f);
        return out;
    }
    // The cast is not checked at run time, so the fixture must already be known to hold a polygon.
    static const b2PolygonShape& polygonOf(const b2Fixture* f) {
        return *static_cast<const b2PolygonShape*>(f->GetShape());
    }

    GB2ShapeCache* cache = nullptr;
    b2World world{b2Vec2(0.0f, 0.0f)};
};

// One body with two fixture entries is read back twice: as the cache's own linked definitions, and
// as the fixtures Box2D holds after they are added. The triangle sits between two squares so that
// a wrong order shows in the corner counts.
TEST_F(GB2ShapeCacheTest, LengthsAreDividedByTheRatioAndFixturesComeInFileOrderWithTheirMaterial) {
    cache->addShapesWithFile(
        file("table.plist",
             shapeFile(bodyXml(
                 "table",
                 fixtureXml("POLYGON", polygons({kSquare, {"{0,0}", "{64,0}", "{0,64}"}, kSquare})) +
                     fixtureXml("CIRCLE", circle("32", "{64,0}"), "<key>id</key><integer>9</integer>"),
                 "{0.25,0.75}"))));
    EXPECT_FLOAT_EQ(cache->getPtmRatio(), 32.0f);
    EXPECT_EQ(cache->anchorPointForShape("table"), eng::Vec2(0.25f, 0.75f))
        << "the anchor point is not divided";
    const GB2ShapeCache::BodyDef* def = cache->bodyDef("table");
    ASSERT_NE(def, nullptr);
    std::vector<int32_t> callbackData;
    // The definitions form a linked list ended by null. The first entry's three polygons give
    // three nodes, the circle a fourth, and only the circle's entry carries an "id", hence 0, 0,
    // 0, 9.
    for (const GB2ShapeCache::FixtureDef* f = def->fixtures; f; f = f->next)
        callbackData.push_back(f->callbackData);
    EXPECT_EQ(callbackData, (std::vector<int32_t>{0, 0, 0, 9})) << "\"id\" is the callback data, 0 without";

    const std::vector<const b2Fixture*> fixtures = fixturesOf(bodyWith("table"));
    // This must be an ASSERT, because the loop and the checks after it index up to fixtures[3].
    ASSERT_EQ(fixtures.size(), 4u) << "one fixture per polygon of the entry, then the circle";
    const b2Shape::Type types[] = {b2Shape::e_polygon, b2Shape::e_polygon, b2Shape::e_polygon,
                                   b2Shape::e_circle};
    for (size_t k = 0; k < fixtures.size(); ++k) {
        SCOPED_TRACE(k);
        const b2Fixture* f = fixtures[k];
        EXPECT_EQ(f->GetType(), types[k]);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.4f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 2.5f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.75f);
        EXPECT_TRUE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, 1);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF) << "65535: it collides with everything";
        EXPECT_EQ(f->GetFilterData().groupIndex, -3);
    }
    EXPECT_EQ(polygonOf(fixtures[0]).m_count, 4);
    EXPECT_EQ(polygonOf(fixtures[1]).m_count, 3) << "the triangle is the second polygon";
    b2AABB box;
    // Box2D widens a polygon's box by its skin, b2_polygonRadius, so the right edge is 32 / 32 = 1
    // plus that radius and not exactly 1.
    fixtures[0]->GetShape()->ComputeAABB(&box, b2Transform(b2Vec2_zero, b2Rot(0.0f)), 0);
    EXPECT_NEAR(box.upperBound.x, 1.0f + b2_polygonRadius, 1e-5f) << "32 design units are 1 m";
    const auto* round = static_cast<const b2CircleShape*>(fixtures[3]->GetShape());
    EXPECT_FLOAT_EQ(round->m_radius, 1.0f);
    EXPECT_FLOAT_EQ(round->m_p.x, 2.0f);
    EXPECT_FLOAT_EQ(round->m_p.y, 0.0f);
}

TEST_F(GB2ShapeCacheTest, ABodyWithoutFixturesIsNotCachedAndASecondReadReplacesTheFirst) {
    // Three bodies are in the file: one with a square, one with an empty fixture array and one
    // with no keys at all. Only the first is counted.
    cache->addShapesWithFile(
        file("one.plist", shapeFile(bodyXml("kept", fixtureXml("POLYGON", polygons({kSquare}))) +
                                    bodyXml("empty", "") + "<key>bare</key><dict></dict>")));
    EXPECT_EQ(cache->bodyCount(), 1u);
    EXPECT_EQ(cache->bodyDef("empty"), nullptr);
    EXPECT_EQ(cache->bodyDef("bare"), nullptr);
    // Asking for a name that was dropped while reading is no error: the body simply stays without
    // fixtures.
    EXPECT_EQ(fixturesOf(bodyWith("empty")).size(), 0u);
    EXPECT_EQ(fixturesOf(bodyWith("nobody")).size(), 0u) << "an unknown name adds nothing";
    EXPECT_EQ(cache->anchorPointForShape("nobody"), eng::Vec2(0.5f, 0.5f));

    // Made before the second read, to show later that replacing a definition leaves bodies already
    // built alone.
    b2Body* early = bodyWith("kept");
    cache->addShapesWithFile(
        file("two.plist", shapeFile(bodyXml("kept", fixtureXml("CIRCLE", circle("16", "{0,0}")), "{0,1}"))));
    EXPECT_EQ(cache->bodyCount(), 1u) << "one definition per name, the one read last";
    const std::vector<const b2Fixture*> now = fixturesOf(bodyWith("kept"));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->GetType(), b2Shape::e_circle);
    EXPECT_EQ(cache->anchorPointForShape("kept"), eng::Vec2(0.0f, 1.0f));
    // Box2D clones the shape when a fixture is created, so the early body still has its polygon
    // after the cache's definition of the same name has become a circle.
    ASSERT_EQ(fixturesOf(early).size(), 1u);
    EXPECT_EQ(fixturesOf(early)[0]->GetType(), b2Shape::e_polygon) << "a body keeps the copies it was given";

    cache->reset();
    EXPECT_EQ(cache->bodyCount(), 0u);
}

TEST_F(GB2ShapeCacheTest, OutlinesBox2DCannotTakeKeepEightPointsOrBecomeTheOneMetreSquare) {
    // Ten corners of a decagon of radius 64: the first eight make the polygon.
    std::vector<std::string> decagon;
    // Corners are 36 degrees apart, starting at (64, 0) and going counter-clockwise, so the order
    // in the file is also the order around the outline.
    for (int k = 0; k < 10; ++k) {
        const double a = k * 3.14159265358979 / 5;
        decagon.push_back("{" + std::to_string(64 * std::cos(a)) + "," + std::to_string(64 * std::sin(a)) +
                          "}");
    }
    // The "welded together" points lie 0.001 units apart, about 0.00003 m after the division,
    // which is close enough for Box2D to merge them. "Three on a line" keeps distinct points but
    // encloses no area.
    struct Case {
        const char* what;
        std::vector<std::string> points;
        int corners;    // of the polygon made
        bool fallback;  // the 1 m square
    } cases[] = {
        {"ten points", decagon, 8, false},
        {"two points", {"{0,0}", "{64,0}"}, 4, true},
        {"no points", {}, 4, true},
        {"three on a line", {"{0,0}", "{32,0}", "{64,0}"}, 4, true},
        {"welded together", {"{0,0}", "{0.001,0}", "{0,0.001}", "{0.001,0.001}"}, 4, true},
        {"not points", {"x", "{1,2,3}", "12"}, 4, true},
        {"a triangle", {"{0,0}", "{64,0}", "{0,64}"}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache->reset();
        cache->addShapesWithFile(
            file("outline.plist", shapeFile(bodyXml("x", fixtureXml("POLYGON", polygons({c.points}))))));
        const std::vector<const b2Fixture*> fixtures = fixturesOf(bodyWith("x"));
        // Even an outline with no usable point must yield one fixture, and the line below reads
        // the first element.
        ASSERT_EQ(fixtures.size(), 1u);
        const b2PolygonShape& polygon = polygonOf(fixtures[0]);
        EXPECT_EQ(polygon.m_count, c.corners);
        if (c.fallback) {
            // Each corner of the fallback has both coordinates at 1 or -1 m, so absolute values
            // check it whatever corner the outline starts from.
            for (int k = 0; k < polygon.m_count; ++k) {
                EXPECT_FLOAT_EQ(std::fabs(polygon.m_vertices[k].x), 1.0f);
                EXPECT_FLOAT_EQ(std::fabs(polygon.m_vertices[k].y), 1.0f);
            }
        }
        // In metres the dropped corners would be near (0.62, -1.90) and (1.62, -1.18). The margins
        // of 0.1 keep the first corner, at (2, 0), from being mistaken for one of them.
        if (c.corners == 8) {
            // The ninth and tenth corners (below the x axis, right of the y axis) are not in it.
            for (int k = 0; k < polygon.m_count; ++k)
                EXPECT_FALSE(polygon.m_vertices[k].y < -0.1f && polygon.m_vertices[k].x > 0.1f);
        }
    }
}

TEST_F(GB2ShapeCacheTest, ARatioThatIsMissingOrNotAboveZeroLoadsNothingWithOneLine) {
    // The body itself is valid, so the ratio is the one thing that can keep it from loading.
    const std::string body = bodyXml("x", fixtureXml("POLYGON", polygons({kSquare})));
    struct Case {
        const char* what;
        std::string ratio;
    } cases[] = {{"missing", ""},
                 {"zero", "<real>0</real>"},
                 {"negative", "<real>-32</real>"},
                 {"text", "<string>big</string>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache->reset();
        clearRecords();
        cache->addShapesWithFile(file("ratio.plist", shapeFile(body, c.ratio)));
        EXPECT_EQ(cache->bodyCount(), 0u);
        EXPECT_EQ(logLinesWith("ptm_ratio"), 1);
        // No read in this test brings a usable ratio, so 32 is the value the cache held before the
        // failing read.
        EXPECT_FLOAT_EQ(cache->getPtmRatio(), 32.0f) << "the last good ratio stays";
    }
    clearRecords();
    // A file that does not exist and one cut off in the middle each log one line with the file's
    // name and add no body.
    cache->addShapesWithFile(dataFolder().file("nowhere.plist"));
    cache->addShapesWithFile(file("junk.plist", "<plist><dict><key>metadata"));
    EXPECT_EQ(cache->bodyCount(), 0u);
    EXPECT_EQ(logLinesWith("nowhere.plist"), 1);
    EXPECT_EQ(logLinesWith("junk.plist"), 1);
}

TEST_F(GB2ShapeCacheTest, TheShippedTableHoldsTheWallsAndTheGoalBars) {
    cache->addShapesWithFile("AH_Table_Data.plist");
    ASSERT_EQ(cache->bodyCount(), 2u);
    EXPECT_FLOAT_EQ(cache->getPtmRatio(), 32.0f);
    // Placed where the booth puts the bodies, the walls close the field (3 to 29.5 m across, 3 to 20 m up)
    // but for the goal mouths from 10 to 14 m, and the bars close the mouths.
    b2BodyDef def;
    // The design positions are divided by the same 32 as the shapes: 415 / 32 is about 12.97 m and
    // 354 / 32 about 11.06 m. CreateBody copies what it needs, so the definition can be reused for
    // the bars.
    def.position.Set(415.0f / 32, 354.0f / 32);
    b2Body* table = world.CreateBody(&def);
    cache->addFixturesToBody(table, "AH_Table");
    def.position.Set(512.0f / 32, 370.0f / 32);
    b2Body* bars = world.CreateBody(&def);
    cache->addFixturesToBody(bars, "AH_Tabel_Up_Part");
    // TestPoint takes world coordinates and applies the body's own transform, so the points below
    // are field positions. One fixture holding the point is enough.
    auto solidAt = [](const b2Body* body, float x, float y) {
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
            if (f->TestPoint(b2Vec2(x, y))) return true;
        return false;
    };
    // The two flags are checked separately: at (2.5, 12) neither body is solid since that lies in
    // the mouth behind the bar, at (3, 12) just the bar is, and (16, 12) is open field.
    struct Point {
        float x, y;
        bool wall, bar;
    } points[] = {
        {16, 2.5f, true, false}, {16, 20.5f, true, false}, {2.5f, 6, true, false}, {2.5f, 12, false, false},
        {3, 12, false, true},    {29.5f, 12, false, true}, {30, 17, true, false},  {16, 12, false, false},
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(solidAt(table, p.x, p.y), p.wall);
        EXPECT_EQ(solidAt(bars, p.x, p.y), p.bar);
    }
}

}  // namespace
