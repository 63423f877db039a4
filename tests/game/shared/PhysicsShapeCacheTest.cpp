// The physics-shape cache: the shape-file format, the lookups by name, which definition a name finds, the
// bodies it builds and puts on sprites, and files that are missing or malformed.
#include <string>
#include <vector>

#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_shape.h"
#include "game/shared/PhysicsShapeCache.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// One fixture entry of a shape file.
std::string fixtureXml(const std::string& type, const std::string& outline, const std::string& extra = "") {
    // Every number here differs from the others, so a reader that mixes up two keys fails the
    // checks. The group is negative and the collision mask is 4294967295, or 0xFFFFFFFF, which
    // does not fit a signed 32-bit integer: reading it back needs an unsigned path from the text
    // to the field.
    return "<dict><key>density</key><real>2.5</real><key>restitution</key><real>0.25</real>"
           "<key>friction</key><real>0.75</real><key>tag</key><integer>7</integer>"
           "<key>group</key><integer>-2</integer><key>category_mask</key><integer>6</integer>"
           "<key>collision_mask</key><integer>4294967295</integer><key>contact_test_mask</key><integer>1</"
           "integer>" +
           extra + "<key>fixture_type</key><string>" + type + "</string>" + outline + "</dict>";
}

std::string circle(float radius, const std::string& position) {
    // std::to_string writes a float with six decimals, so 20 becomes 20.000000 in the file. The
    // position goes in as one "{x,y}" string, not as two numbers.
    return "<key>circle</key><dict><key>radius</key><real>" + std::to_string(radius) +
           "</real><key>position</key><string>" + position + "</string></dict>";
}

// Builds the outline part of a POLYGON fixture: an outer array with one inner array of point
// strings per outline. One fixture can therefore carry several polygons.
std::string polygons(const std::vector<std::vector<std::string>>& outlines) {
    std::string s = "<key>polygons</key><array>";
    for (const auto& outline : outlines) {
        s += "<array>";
        for (const std::string& p : outline) s += "<string>" + p + "</string>";
        s += "</array>";
    }
    return s + "</array>";
}

// A square with sides of 20 around the origin, its corners listed counter-clockwise with y
// pointing up.
const std::vector<std::string> kSquare = {"{-10,-10}", "{10,-10}", "{10,10}", "{-10,10}"};

// The fixtures argument is pasted into the array as it is, so a body with several fixtures is made
// by joining several fixtureXml results. Gravity and rotation are fixed at false, and the damping
// and limits are fixed numbers that the first test reads back.
std::string bodyXml(const std::string& name, const std::string& fixtures,
                    const std::string& anchor = "{0.5,0.5}", bool dynamic = true) {
    return "<key>" + name + "</key><dict><key>anchorpoint</key><string>" + anchor +
           "</string><key>is_dynamic</key>" + (dynamic ? "<true/>" : "<false/>") +
           "<key>affected_by_gravity</key><false/><key>allows_rotation</key><false/>"
           "<key>linear_damping</key><real>1.5</real><key>angular_damping</key><real>0.5</real>"
           "<key>velocity_limit</key><real>300</real><key>angular_velocity_limit</key><real>4</real>"
           "<key>fixtures</key><array>" +
           fixtures + "</array></dict>";
}

// Joins the bodies under one dictionary in the order given, which matters to the test that stops a
// load halfway. The format is text so that a case can ask for a number the cache refuses.
std::string shapeFile(const std::string& bodies, const std::string& format = "1") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>metadata</key><dict>"
           "<key>format</key><integer>" +
           format + "</integer></dict><key>bodies</key><dict>" + bodies + "</dict></dict></plist>";
}

class PhysicsShapeCacheTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // getInstance hands out a shared cache, and the tests count on finding it empty: the
        // malformed-file test expects a definition count of 0 without clearing anything first.
        cache = PhysicsShapeCache::getInstance();
    }
    // Writes a shape file into the test's folder and returns its path.
    std::string file(const std::string& name, const std::string& text) {
        return dataFolder().write(name, text);
    }
    std::string squareBody(const std::string& name, const std::string& anchor = "{0.5,0.5}") {
        // The shortest valid body, for tests that care about names and anchors and not about
        // shapes.
        return bodyXml(name, fixtureXml("POLYGON", polygons({kSquare})), anchor);
    }

    PhysicsShapeCache* cache = nullptr;
};

TEST_F(PhysicsShapeCacheTest, ReadsEveryFieldAndDividesLengthsButNotTheAnchorByTheFactor) {
    const std::string path = file(
        "shapes.plist",
        shapeFile(bodyXml("ball", fixtureXml("CIRCLE", circle(20, "{10,5}")), "{0.25,0.75}", false) +
                  bodyXml("crate",
                          fixtureXml("POLYGON", polygons({kSquare, kSquare, {"{0,0}", "{8,0}", "{0,8}"}})))));
    // With a factor of 2 the radius 20 becomes 10, the centre {10,5} becomes (5, 2.5) and the
    // corner {8,0} becomes (4, 0). The anchor is a fraction of the sprite's size and stays
    // {0.25,0.75}; the velocity limit of 300 is not divided either.
    ASSERT_TRUE(cache->addShapesWithFile(path, 2.0f));

    const PhysicsShapeCache::BodyDef* ball = cache->getBodyDef("ball");
    // ASSERT ends the test here on a missing definition, where EXPECT would go on and dereference
    // null in the next lines.
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->anchorPoint, Vec2(0.25f, 0.75f));
    EXPECT_FALSE(ball->isDynamic);
    EXPECT_FALSE(ball->affectedByGravity);
    EXPECT_FALSE(ball->allowsRotation);
    EXPECT_FLOAT_EQ(ball->linearDamping, 1.5f);
    EXPECT_FLOAT_EQ(ball->angularDamping, 0.5f);
    EXPECT_FLOAT_EQ(ball->velocityLimit, 300.0f);
    EXPECT_FLOAT_EQ(ball->angularVelocityLimit, 4.0f);
    ASSERT_EQ(ball->fixtures.size(), 1u);
    const PhysicsShapeCache::FixtureData& round = ball->fixtures[0];
    EXPECT_EQ(round.fixtureType, PhysicsShapeCache::kCircle);
    EXPECT_FLOAT_EQ(round.radius, 10.0f);
    EXPECT_EQ(round.center, Vec2(5.0f, 2.5f));
    EXPECT_FLOAT_EQ(round.density, 2.5f);
    EXPECT_EQ(round.tag, 7);
    EXPECT_EQ(round.group, -2);
    EXPECT_EQ(round.categoryMask, 6u);
    EXPECT_EQ(round.collisionMask, 0xFFFFFFFFu);
    EXPECT_EQ(round.contactTestMask, 1u);

    const PhysicsShapeCache::BodyDef* crate = cache->getBodyDef("crate");
    ASSERT_NE(crate, nullptr);
    // Three outlines under one fixture stay one fixture with three polygons. The split into
    // separate shapes only shows in the body built further down.
    ASSERT_EQ(crate->fixtures.size(), 1u);
    ASSERT_EQ(crate->fixtures[0].polygons.size(), 3u);
    EXPECT_EQ(crate->fixtures[0].polygons[2].vertexCount, 3);
    EXPECT_EQ(crate->fixtures[0].polygons[2].points[1], Vec2(4, 0));

    // The bodies built from them.
    RefPtr<PhysicsBody> built(cache->createBodyWithName("ball"));
    ASSERT_TRUE(built);
    EXPECT_FALSE(built->isDynamic());
    EXPECT_FALSE(built->isGravityEnabled());
    EXPECT_FALSE(built->isRotationEnabled());
    EXPECT_FLOAT_EQ(built->getVelocityLimit(), 300.0f);
    ASSERT_EQ(built->getShapes().size(), 1u);
    // The cast gives null for any shape that is not a circle, so the next line checks the kind of
    // shape before its radius and offset are read.
    const auto* shape = dynamic_cast<const PhysicsShapeCircle*>(built->getShapes()[0].get());
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->getRadius(), 10.0f);
    EXPECT_EQ(shape->getOffset(), Vec2(5.0f, 2.5f));

    RefPtr<PhysicsBody> box(cache->createBodyWithName("crate"));
    ASSERT_TRUE(box);
    ASSERT_EQ(box->getShapes().size(), 3u) << "one shape per polygon of the fixture";
    // Material, group, masks and tag belong to the fixture, so each of the three shapes made from
    // it must carry the same values.
    for (const RefPtr<PhysicsShape>& s : box->getShapes()) {
        EXPECT_EQ(s->getType(), PhysicsShape::Type::Polygon);
        EXPECT_FLOAT_EQ(s->getMaterial().density, 2.5f);
        EXPECT_FLOAT_EQ(s->getMaterial().restitution, 0.25f);
        EXPECT_FLOAT_EQ(s->getMaterial().friction, 0.75f);
        EXPECT_EQ(s->getGroup(), -2);
        EXPECT_EQ(s->getCategoryBitmask(), 6u);
        EXPECT_EQ(s->getCollisionBitmask(), 0xFFFFFFFFu);
        EXPECT_EQ(s->getContactTestBitmask(), 1u);
        EXPECT_EQ(s->getTag(), 7);
    }
}

// Each case must be refused as a whole. The first three files hold a readable body "a", so finding
// no "a" afterwards shows that the format is checked before any body is entered.
TEST_F(PhysicsShapeCacheTest, AFileThatIsMissingMalformedOrNotFormatOneChangesNothing) {
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"format 2", file("two.plist", shapeFile(squareBody("a"), "2"))},
        {"format 0", file("zero.plist", shapeFile(squareBody("a"), "0"))},
        {"no metadata", file("bare.plist", "<plist><dict><key>bodies</key><dict>" + squareBody("a") +
                                               "</dict></dict></plist>")},
        {"not XML", file("junk.plist", "<plist><dict><key>metadata")},
        {"missing", dataFolder().file("nowhere.plist")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the log for each case, so the count of 1 below covers this load alone.
        clearRecords();
        EXPECT_FALSE(cache->addShapesWithFile(c.path));
        EXPECT_EQ(cache->definitionCount(), 0u);
        EXPECT_EQ(cache->fileCount(), 0u);
        EXPECT_EQ(cache->getBodyDef("a"), nullptr);
        // Cuts the path down to the file name after the last slash. Without a slash rfind returns
        // npos, and npos + 1 wraps to 0, so the whole path would be searched for.
        EXPECT_EQ(logLinesWith(c.path.substr(c.path.rfind('/') + 1)), 1) << "one line names the file";
    }
    // The file itself is valid, so only the factor can cause this refusal.
    EXPECT_FALSE(cache->addShapesWithFile(file("ok.plist", shapeFile(squareBody("a"))), 0.0f))
        << "a factor of 0 would give endless lengths";
}

// Bodies are entered in file order, and a bad fixture ends the load without undoing the earlier
// ones. Here "kept" comes before the bad body and stays, while "never" comes after it and is not
// entered.
TEST_F(PhysicsShapeCacheTest, AnUnknownFixtureTypeStopsTheLoadKeepingTheNamesEnteredSoFar) {
    ASSERT_TRUE(cache->addShapesWithFile(file("first.plist", shapeFile(squareBody("dup")))));
    // Kept as a pointer so that the later check can tell this very definition from the equal one
    // in the second file.
    const PhysicsShapeCache::BodyDef* first = cache->getBodyDef("dup");
    const std::string bad = file(
        "bad.plist",
        shapeFile(squareBody("dup") + squareBody("kept") +
                  bodyXml("broken", fixtureXml("POLYGON", polygons({kSquare})) + fixtureXml("TRIANGLE", "")) +
                  squareBody("never")));
    clearRecords();
    EXPECT_FALSE(cache->addShapesWithFile(bad));
    EXPECT_EQ(logLinesWith("TRIANGLE"), 1);
    EXPECT_EQ(cache->definitionsOfFile(bad), nullptr) << "a failed load gets no file entry";
    EXPECT_EQ(cache->getBodyDef("dup"), first) << "the first file keeps its name";
    ASSERT_NE(cache->getBodyDef("kept"), nullptr);
    ASSERT_NE(cache->getBodyDef("broken"), nullptr);
    // The two are the square and the fixture of unknown type: that one is already in the list when
    // the load gives up.
    EXPECT_EQ(cache->getBodyDef("broken")->fixtures.size(), 2u) << "it keeps what was read into it";
    EXPECT_EQ(cache->getBodyDef("never"), nullptr);
    // first's dup, kept and broken: the failed file's second dup could never be reached again.
    EXPECT_EQ(cache->definitionCount(), 3u);
    // "kept" and "broken" have no file entry to be removed through, so clearing the cache must
    // reach them by another way than the list of files.
    cache->removeAllShapes();
    EXPECT_EQ(cache->definitionCount(), 0u);
    EXPECT_EQ(cache->nameCount(), 0u);
}

// The exact name is tried first, so "Door.png" finds its own entry before any cut. Only one cut is
// made: "a.b.png" becomes "a.b" and is found, but "plain.x.png" becomes "plain.x" and the search
// ends there. Nothing is added to a name, so "Door" does not find "Door.png".
TEST_F(PhysicsShapeCacheTest, ANameIsLookedUpAsGivenThenCutBeforeItsLastPoint) {
    ASSERT_TRUE(cache->addShapesWithFile(
        file("names.plist", shapeFile(squareBody("QV_DV_Duck_img") + squareBody("Door.png") +
                                      squareBody("a.b") + squareBody("plain")))));
    struct Case {
        const char* asked;
        const char* finds;  // nullptr: nothing
    } cases[] = {
        {"QV_DV_Duck_img.png", "QV_DV_Duck_img"},
        {"QV_DV_Duck_img", "QV_DV_Duck_img"},
        {"Door.png", "Door.png"},
        {"a.b.png", "a.b"},
        {"plain", "plain"},
        {"plain.x.png", nullptr},
        {"Door", nullptr},
        {"missing.png", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const PhysicsShapeCache::BodyDef* found = cache->getBodyDef(c.asked);
        if (!c.finds) {
            EXPECT_EQ(found, nullptr);
            EXPECT_EQ(cache->createBodyWithName(c.asked), nullptr);
        } else {
            EXPECT_EQ(found, cache->getBodyDef(c.finds));
            // Needed beside the comparison above, which would also hold if both lookups returned
            // null.
            EXPECT_NE(found, nullptr);
        }
    }
}

TEST_F(PhysicsShapeCacheTest, TheFirstFileReadKeepsANameUntilItsDefinitionsAreRemoved) {
    const std::string a = file("a.plist", shapeFile(squareBody("toy", "{0.1,0.1}")));
    const std::string b = file("b.plist", shapeFile(squareBody("toy", "{0.9,0.9}")));
    ASSERT_TRUE(cache->addShapesWithFile(a));
    ASSERT_TRUE(cache->addShapesWithFile(b));
    EXPECT_EQ(cache->getBodyDef("toy")->anchorPoint, Vec2(0.1f, 0.1f));

    // The same file again: lookups keep the first set, the file's entry lists the second.
    ASSERT_TRUE(cache->addShapesWithFile(a));
    const PhysicsShapeCache::BodyDef* firstA = cache->getBodyDef("toy");
    ASSERT_EQ(cache->definitionsOfFile(a)->size(), 1u);
    EXPECT_NE(cache->definitionsOfFile(a)->front(), firstA);
    // Loading a file again adds to the cache without replacing: two sets from a and one from b
    // make 3.
    EXPECT_EQ(cache->definitionCount(), 3u);

    cache->removeShapesWithFile(a);  // the second set of a
    EXPECT_EQ(cache->getBodyDef("toy"), firstA);
    // The file entry of a listed only its second set, so this first one is now removed by its
    // pointer. From here on firstA must not be used.
    cache->safeDeleteBodyDef(firstA);
    ASSERT_NE(cache->getBodyDef("toy"), nullptr) << "b's definition takes the name";
    EXPECT_EQ(cache->getBodyDef("toy")->anchorPoint, Vec2(0.9f, 0.9f));
    cache->removeShapesWithFile(b);
    EXPECT_EQ(cache->getBodyDef("toy"), nullptr);
    EXPECT_EQ(cache->definitionCount(), 0u);
    // Removing a file that was not loaded must pass quietly; there is no result to check.
    cache->removeShapesWithFile("never loaded.plist");
}

TEST_F(PhysicsShapeCacheTest, ABodyOnASpriteReplacesItsBodyAndTakesTheFileAnchor) {
    ASSERT_TRUE(cache->addShapesWithFile(file(
        "s.plist", shapeFile(squareBody("low", "{0.5,0.1}") +
                             bodyXml("round", fixtureXml("CIRCLE", circle(12, "{0,0}")), "{0.3,0.6}")))));
    RefPtr<Sprite> sprite(Sprite::create("QV_CV_coin_2.png"));
    // The name is cut to "low" just as in getBodyDef, so a caller can pass an image name.
    ASSERT_TRUE(cache->setBodyOnSprite("low.png", sprite.get()));
    PhysicsBody* first = getPhysicsBody(sprite.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.1f));

    ASSERT_TRUE(cache->setBodyOnSprite("round", sprite.get()));
    // Only the address of the first body is compared. Its replacement may have released it, so it
    // must not be dereferenced here.
    EXPECT_NE(getPhysicsBody(sprite.get()), first);
    EXPECT_EQ(getPhysicsBody(sprite.get())->getShapes().size(), 1u);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.3f, 0.6f));

    // A name that finds nothing must leave the sprite as it was, with both its body and its
    // anchor, and not strip the old body first.
    PhysicsBody* kept = getPhysicsBody(sprite.get());
    EXPECT_FALSE(cache->setBodyOnSprite("nothing", sprite.get()));
    EXPECT_EQ(getPhysicsBody(sprite.get()), kept);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.3f, 0.6f));
    // The name is a known one, so the refusal comes from the null sprite alone.
    EXPECT_FALSE(cache->setBodyOnSprite("round", nullptr));
}

// The booths' own files hold every body the booths look up, and read whole.
TEST_F(PhysicsShapeCacheTest, TheBoothShapeFilesHoldTheBodiesTheBoothsNeed) {
    // The names are the ones looked up, not always the keys in the file. One ending in ".png" may
    // match a key with or without that ending, while one without a point needs an exact key.
    struct Case {
        const char* file;
        std::vector<std::string> bodies;
    } cases[] = {
        {"QV_CV_Coin.plist", {"QV_CV_Table_Down", "QV_CV_Table", "QV_CV_coin_2"}},
        {"RZ_All_Toy.plist", {"RZ_TV_BallThrow_Toy2.png",  "RZ_TV_BallThrow_Toy3.png",
                              "RZ_TV_BallThrow_Toy4.png",  "RZ_TV_BallThrow_Toy6.png",
                              "RZ_TV_BallThrow_Toy7.png",  "RZ_TV_BallThrow_Toy9.png",
                              "RZ_TV_BallThrow_Toy10.png", "RZ_TV_BallThrow_Toy11.png",
                              "RZ_TV_BallThrow_Toy12.png", "RZ_TV_BallThrow_Toy13.png",
                              "RZ_TV_BallThrow_Toy14.png", "RZ_TV_BallThrow_Toy1",
                              "RZ_TV_BallThrow_Toy5",      "RZ_TV_BallThrow_Toy8",
                              "RZ_TV_BallThrow_Toy15",     "RZ_TV_toy_box",
                              "RZ_TV_machine_up",          "RZ_TV_Crain_stick",
                              "RZ_TV_Crain_stick_left",    "RZ_TV_Crain_stick_right",
                              "RZ_TV_window_box"}},
        {"QV_DV_Physics.plist", {"QV_DV_Door_Img.png", "QV_DV_difficulty_img.png", "QV_DV_Duck_img.png"}},
        {"RZ_Basketball_view.plist", {"RZ_BB_basket_FrontRing", "RZ_BB_WalkLeft", "RZ_BB_WalkRight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Empties the cache before each file. Otherwise a name missing from this file could be
        // found among the definitions of an earlier one.
        cache->removeAllShapes();
        clearRecords();
        ASSERT_TRUE(cache->addShapesWithFile(c.file));
        for (const std::string& name : c.bodies) {
            SCOPED_TRACE(name);
            RefPtr<PhysicsBody> body(cache->createBodyWithName(name));
            ASSERT_TRUE(body);
            EXPECT_FALSE(body->getShapes().empty());
        }
        // The records were cleared before the load, so this covers both reading the file and
        // building its bodies.
        EXPECT_EQ(logLinesWith("physics"), 0) << "no outline the engine had to mend";
    }
}

}  // namespace
