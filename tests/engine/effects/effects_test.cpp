// Particles, motion streaks and the grid's wave effect, stepped at the fixed 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/canvas.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/effects/motion_streak.h"
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/sprite.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "tests/support/scene_fixture.h"
#include "tests/support/temp_dir.h"

using namespace eng;

namespace {
// Records the filled squares (in world space) a node draws.
struct DotCanvas : Canvas {
    struct Fill {
        Rect world;
        Color4B color;
    };
    // Kept in drawing order, which the streak test relies on to tell the oldest point from the
    // newest.
    std::vector<Fill> fills;
    void fillRect(const Affine& toWorld, const Rect& local, Color4B color) override {
        fills.push_back({toWorld.applyToRect(local), color});
    }
    // The other drawing calls leave no record, so an empty `fills` means only that no square was
    // filled.
    void strokeRect(const Affine&, const Rect&, Color4B, float) override {}
    void drawPicture(const Affine&, const std::string&, const Rect&, const Rect&, Color3B, uint8_t,
                     bool) override {}
    void drawText(const Affine&, const std::string&, const Rect&, const TextStyle&, uint8_t) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// Calls the node's own draw() with its world transform instead of walking the scene, so children
// and other nodes add nothing to the result.
DotCanvas drawn(Node* n) {
    DotCanvas c;
    n->draw(c, n->getNodeToWorldTransform());
    return c;
}

// Compares exactly and in drawing order, without tolerance. The size check comes first because the
// loop indexes both lists with one counter.
bool sameDots(const DotCanvas& a, const DotCanvas& b) {
    if (a.fills.size() != b.fills.size()) return false;
    for (size_t i = 0; i < a.fills.size(); ++i)
        if (!(a.fills[i].world == b.fills[i].world) || !(a.fills[i].color == b.fills[i].color)) return false;
    return true;
}

class EffectsTest : public testing_support::SceneFixture {
  protected:
    EffectsTest() : SceneFixture(FG_EFFECTS_FIXTURES) {}
    ParticleSystem* addSystem(const std::string& file, Vec2 at = {300, 300}) {
        ParticleSystem* p = ParticleSystem::create(file);
        p->setPosition(at);
        scene->addChild(p);
        return p;
    }
};
}  // namespace

TEST_F(EffectsTest, MissingOrMalformedFilesGiveInertSystemsWithOneLogLine) {
    for (const char* file : {"no_such_effect.plist", "broken.plist", "empty_emitter.plist"}) {
        SCOPED_TRACE(file);
        // Cleared in each pass, so the single line expected below has to come from loading this
        // very file.
        clearRecentLogLines();
        ParticleSystem* p = addSystem(file);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(recentLogLines().size(), 1u);
        EXPECT_FALSE(p->isLoaded());
        EXPECT_FALSE(p->isActive());
        // Restarting a system that failed to load must not bring it to life: the 30 frames that
        // follow would show emission or a scheduled update.
        p->resetSystem();
        frames(30);
        EXPECT_FALSE(p->isActive());
        EXPECT_EQ(p->getParticleCount(), 0u);
        EXPECT_FALSE(p->isUpdateScheduled());
        EXPECT_TRUE(drawn(p).fills.empty());
        // The file name is still reported, so an effect that draws nothing can be traced back to
        // the file it asked for.
        NodeInfo info;
        p->inspect(info);
        EXPECT_EQ(info.picture, file);
    }
}

// Values beyond every sensible range (a damaged file) are held to the engine's limits, never converted
// blindly.
TEST_F(EffectsTest, OutOfRangeNumbersAreHeldToLimits) {
    ParticleSystem* p = addSystem("out_of_range.plist");
    EXPECT_EQ(p->getSettings().maxParticles, 5000);
    EXPECT_EQ(p->getSettings().emitterType, 0);
    frames(2);
    EXPECT_LE(p->getParticleCount(), 5000u);
}

TEST_F(EffectsTest, BurstEmitsForItsDurationThenGoesIdleAndCostsNothing) {
    ParticleSystem* p = addSystem("hint_burst.plist");
    EXPECT_TRUE(p->isLoaded());
    EXPECT_FLOAT_EQ(p->getSettings().emissionRate, 20.0f);  // maxParticles / lifespan
    EXPECT_EQ(p->getTextureName(), "spark.png");
    EXPECT_EQ(p->getSettings().raw.at("blendFuncSource").asInt(), 770);  // unused keys kept as data
    // 15 frames are 0.25 s, halfway through the 0.5 s of emission.
    frames(15);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    EXPECT_FALSE(drawn(p).fills.empty());
    frames(20);  // past the 0.5 s of emission
    EXPECT_FALSE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);  // the last ones live out their life
    // The update has to stay scheduled after emission ends, or the remaining particles would never
    // age and disappear.
    EXPECT_TRUE(p->isUpdateScheduled());
    // That makes 125 frames, about 2.08 s. A particle born at the very end of emission is gone by
    // 0.5 + 1.2 = 1.7 s, or 102 frames, and the update then unschedules itself.
    frames(90);  // longest life: 1.2 s
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_FALSE(p->isUpdateScheduled());
}

TEST_F(EffectsTest, AutoRemoveTakesOutOnlyAFiniteBurstThatHasRunOutByItself) {
    struct Case {
        const char* name;
        const char* file;
        bool autoRemove;
        bool stopEarly;  // stopSystem() after a few frames
        bool removed;
    } cases[] = {
        {"finite burst, switch on", "hint_burst.plist", true, false, true},
        {"finite burst, switch off", "hint_burst.plist", false, false, false},
        {"endless glow, switch on", "hint_glow.plist", true, false, false},
        {"finite burst stopped by hand", "hint_burst.plist", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* p = addSystem(c.file);
        // Holds a reference of its own, because automatic removal makes the scene let go of the
        // system and `p` is still used afterwards.
        RefPtr<ParticleSystem> watch(p);
        p->setAutoRemoveOnFinish(c.autoRemove);
        frames(10);
        // Stopping by hand clears the particles too, but it does not count as running out, so this
        // system keeps its parent although the switch is on.
        if (c.stopEarly) p->stopSystem();
        // 70 frames are about 1.17 s: emission ended long ago, but the longest-lived particles are
        // still there, so even the system about to be removed is in the scene.
        frames(60);
        EXPECT_EQ(p->getParent(), scene) << "alive particles keep it in";
        frames(60);  // the 0.5 s of emission and the longest life (1.2 s) are over
        EXPECT_EQ(p->getParent() == nullptr, c.removed);
        if (c.removed) {
            // Restarted and added again, it bursts and leaves once more.
            scene->addChild(p);
            // Adding the system back is not enough, as its burst is spent; the reset starts the
            // emission again. The 125 frames that follow cover the 102 a whole burst can take.
            p->resetSystem();
            frames(5);
            EXPECT_GT(p->getParticleCount(), 0u);
            frames(120);
            EXPECT_EQ(p->getParent(), nullptr);
        }
        // Takes out the systems that stayed, so that none runs on into the next case.
        p->removeFromParent();
    }
}

TEST_F(EffectsTest, StopIsImmediateAndResetRestartsABurst) {
    ParticleSystem* p = addSystem("hint_glow.plist");  // endless
    frames(30);
    ASSERT_GT(p->getParticleCount(), 0u);
    // Stopping discards living particles at once, unlike a burst reaching its duration, whose last
    // particles live on.
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_FALSE(p->isUpdateScheduled());
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 0u);

    // Turns the endless system into a burst of 15 frames: still active after 10, over after 20.
    p->setDuration(0.25f);
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    frames(10);
    EXPECT_TRUE(p->isActive());
    EXPECT_GT(p->getParticleCount(), 0u);
    frames(10);  // 20 frames > 0.25 s
    EXPECT_FALSE(p->isActive());
}

TEST_F(EffectsTest, SameFramesGiveTheSameParticlesWhateverTheSharedRandomSourceDoes) {
    ParticleSystem* a = addSystem("hint_glow.plist", {200, 200});
    ParticleSystem* b = addSystem("hint_glow.plist", {200, 200});
    ParticleSystem* other = addSystem("hint_glow.plist", {200, 200});
    // All three share file and position, so the seed is the only difference. `a` and `b` keep the
    // one they were created with.
    other->setRandomSeed(12345);
    for (int i = 0; i < 45; ++i) {
        Random::get().uniformInt(0, 100);  // the game's draws must not change the particles
        frames(1);
    }
    EXPECT_EQ(a->getParticleCount(), b->getParticleCount());
    EXPECT_TRUE(sameDots(drawn(a), drawn(b)));
    // Guards the check above as well: if nothing were drawn at all, every pair would compare equal
    // and this line would fail.
    EXPECT_FALSE(sameDots(drawn(a), drawn(other)));
}

TEST_F(EffectsTest, PositionTypeDecidesWhetherParticlesFollowTheEmitterMovedByAnAction) {
    for (ParticlePositionType type : {ParticlePositionType::Grouped, ParticlePositionType::Free}) {
        ParticleSystem* p = addSystem("hint_glow.plist", {100, 100});
        p->setPositionType(type);
        // Without scatter each particle starts exactly at the emitter, so its distance from there
        // comes from its travel alone.
        p->setPosVar(Vec2::ZERO);
        frames(20);
        // A move of zero duration makes the whole jump from x = 100 to 700 in one frame, leaving
        // the particles no time to drift between the two places.
        p->runAction(MoveBy::create(0.0f, Vec2(600, 0)));
        frames(1);
        ASSERT_EQ(p->getPositionX(), 700.0f);
        // Particles travel about 100 units a second: after 0.35 s every dot is within 60 units of where it
        // was emitted from.
        const float expectedX = type == ParticlePositionType::Grouped ? 700.0f : 100.0f;
        const DotCanvas dots = drawn(p);
        ASSERT_FALSE(dots.fills.empty());
        // The two possible places lie 600 units apart, so a tolerance of 60 allows for the travel,
        // about 35 units in 21 frames, and still tells them apart.
        for (const auto& f : dots.fills) EXPECT_NEAR(f.world.getMidX(), expectedX, 60.0f);
        p->removeFromParent();
    }
}

TEST_F(EffectsTest, StreakLaysPointsAsItMovesFadesAndNeverTakesABox) {
    MotionStreak* s = MotionStreak::create(0.5f, 10.0f, 4.0f, Color3B(255, 0, 0), "knife_trail.png");
    s->setPosition(100, 100);
    scene->addChild(s);
    // 20 steps of 5 units take the streak from x = 100 to 200, which gives 100 / 10 = 10 points.
    // They take 20 frames, a third of a second, so none has reached the 0.5 s fade time yet.
    for (int i = 0; i < 20; ++i) {
        s->setPosition(s->getPositionX() + 5.0f, 100.0f);
        frames(1);
    }
    EXPECT_EQ(s->getPointCount(), 10u);  // one every 10 units of travel
    // The box is the bare position with no size, however long the trail is.
    EXPECT_EQ(s->getBoundingBox(), Rect(200, 100, 0, 0));
    const DotCanvas dots = drawn(s);
    ASSERT_EQ(dots.fills.size(), 10u);
    EXPECT_LT(dots.fills.front().color.a, dots.fills.back().color.a);  // older points are fainter
    EXPECT_EQ(dots.fills.back().color.r, 255);

    // 31 frames are just over the 0.5 s fade time, so the points left along the way have expired.
    frames(31);  // standing still: the trail fades, leaving the point under the knife
    EXPECT_EQ(s->getPointCount(), 1u);
    // Clears the trail only; the node stays where it is.
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0u);
    EXPECT_EQ(s->getPosition(), Vec2(200, 100));
}

TEST_F(EffectsTest, WaveEffectIsDataOnlyAndLeavesEveryBoxAlone) {
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(10, 10);
    Node* child = Node::create();
    child->setContentSize(Size(50, 50));
    child->setPosition(200, 100);
    grid->addChild(child);
    scene->addChild(grid);
    // Taken once everything is placed and before the wave starts, for comparison while it runs.
    const Rect gridBox = grid->getBoundingBox(), childBox = child->getBoundingBox();

    auto* wave = WaveEffect::create(1.0f, Size(10, 10), 2, 5.0f);
    grid->runAction(wave);
    frames(30);
    EXPECT_TRUE(grid->isGridActive());
    EXPECT_NEAR(wave->getPhase(), 2.0f * 3.14159265f, 0.05f);  // half of two waves
    EXPECT_FLOAT_EQ(wave->getAmplitude(), 5.0f);
    EXPECT_EQ(grid->getBoundingBox(), gridBox);
    EXPECT_EQ(child->getBoundingBox(), childBox);
    // 61 frames in all, one past the wave's 1 s. The action ends by itself and switches the grid
    // off, with no position to restore because none was changed.
    frames(31);
    EXPECT_FALSE(grid->isGridActive());
    EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getPosition(), Vec2(200, 100));
    EXPECT_EQ(grid->getPosition(), Vec2(10, 10));
}

namespace {
// The pieces a bent picture is drawn in: where each lands in the window.
struct PieceCanvas : Canvas {
    std::vector<Rect> pieces;  // world boxes of the picture's pieces
    void fillRect(const Affine&, const Rect&, Color4B) override {}
    void strokeRect(const Affine&, const Rect&, Color4B, float) override {}
    // Each call adds one entry, so the length of the list tells whether a picture was drawn whole
    // or cut up. Position is all that is recorded; name, source rectangle and colour are ignored.
    void drawPicture(const Affine& toWorld, const std::string&, const Rect& local, const Rect&, Color3B,
                     uint8_t, bool) override {
        pieces.push_back(toWorld.applyToRect(local));
    }
    void drawText(const Affine&, const std::string&, const Rect&, const TextStyle&, uint8_t) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};
}  // namespace

TEST_F(EffectsTest, GridWavesBendOnlyTheDrawingInTheirDirectionsAndRectangle) {
    testing_support::TempDir art;
    // Four bytes per pixel, all 255: an opaque white picture of 200 by 100.
    std::vector<uint8_t> white(200 * 100 * 4, 255);
    ASSERT_TRUE(savePng(art.file("milk.png"), 200, 100, white.data()));
    Files::get().addSearchPath(art.path());
    PictureCache::get().reset();

    NodeGrid* grid = NodeGrid::create();
    grid->setAnchorPoint(Vec2(0.5f, 0.5f));
    scene->addChild(grid);
    EXPECT_EQ(grid->getGridRect(), Rect(0, 0, 1024, 768));  // the window by default
    Sprite* milk = Sprite::create("milk.png");
    milk->setPosition(512, 384);
    grid->addChild(milk);
    // The unbent box, taken before any wave runs. The pieces are measured against it in each case
    // and the still drawing at the end must match it exactly.
    const Rect box = milk->getBoundingBox();

    struct Case {
        const char* name;
        Rect rect;  // Rect::ZERO: the default
        float seconds;
        Size cells;
        int waves;
        float amplitude;
        bool horizontal, vertical;
    } cases[] = {
        {"milk: horizontal only", Rect::ZERO, 10.0f, Size(5, 10), 3, 2.0f, true, false},
        {"tank: both ways", Rect(-200, -200, 1250, 1000), 5.0f, Size(10, 5), 1, 7.0f, true, true},
        {"oil: both ways", Rect(-10, 0, 1320, 768), 7.0f, Size(10, 10), 5, 3.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting matters because one grid serves all the cases and would otherwise keep a
        // rectangle set earlier.
        if (c.rect == Rect::ZERO)
            grid->resetGridRect();
        else
            grid->setGridRect(c.rect);
        // Kept so that this action can be stopped at the end of the pass.
        Action* running = grid->runAction(RepeatForever::create(
            WaveEffect::create(c.seconds, c.cells, c.waves, c.amplitude, c.horizontal, c.vertical)));
        frames(20);

        GridWarp warp;
        ASSERT_TRUE(grid->gridWarp(&warp));
        EXPECT_EQ(warp.area, grid->getGridRect());
        EXPECT_EQ(warp.columns, int(c.cells.width));
        EXPECT_EQ(warp.rows, int(c.cells.height));
        // Offsets belong to the corners of the cells, one more than the cells each way: 5 by 10
        // cells give 6 * 11 = 66.
        ASSERT_EQ(warp.offsets.size(), size_t(warp.columns + 1) * size_t(warp.rows + 1));
        float mostX = 0, mostY = 0;
        for (const Vec2& o : warp.offsets) {
            mostX = std::max(mostX, std::fabs(o.x));
            mostY = std::max(mostY, std::fabs(o.y));
        }
        // For a direction that is switched off, the lower bound of -1 always holds and the upper
        // bound of 0 does the work: the largest absolute offset must then be exactly zero.
        EXPECT_GT(mostX, c.horizontal ? 0.5f : -1.0f);
        EXPECT_LE(mostX, c.horizontal ? c.amplitude + 1e-4f : 0.0f);
        EXPECT_GT(mostY, c.vertical ? 0.5f : -1.0f);
        EXPECT_LE(mostY, c.vertical ? c.amplitude + 1e-4f : 0.0f);

        // Drawn bent: the picture in pieces, each moved by at most the amplitude, and only in the wave's
        // directions; the sprite's box and position stay as they were.
        PieceCanvas drawnPieces;
        drawScene(scene, drawnPieces);
        ASSERT_GT(drawnPieces.pieces.size(), 1u);
        bool movedX = false;
        for (const Rect& p : drawnPieces.pieces) {
            // The allowance in x does not depend on the case, since each of the three waves is
            // horizontal. In y it shrinks to rounding error when the wave is not vertical.
            EXPECT_GE(p.getMinX(), box.getMinX() - c.amplitude - 1e-3f);
            EXPECT_LE(p.getMaxX(), box.getMaxX() + c.amplitude + 1e-3f);
            EXPECT_GE(p.getMinY(), box.getMinY() - (c.vertical ? c.amplitude + 1e-3f : 1e-3f));
            EXPECT_LE(p.getMaxY(), box.getMaxY() + (c.vertical ? c.amplitude + 1e-3f : 1e-3f));
            // Staying within the limits would also be true of an unbent picture, so at least one
            // piece has to reach visibly outside the box.
            movedX = movedX || p.getMinX() < box.getMinX() - 0.01f || p.getMaxX() > box.getMaxX() + 0.01f;
        }
        EXPECT_TRUE(movedX);
        EXPECT_EQ(milk->getBoundingBox(), box);
        EXPECT_EQ(grid->getPosition(), Vec2::ZERO);
        // The wave repeats forever, so without this it would run on into the next case and the
        // still drawing after the loop would be bent.
        grid->stopAction(running);
    }
    // No wave: drawn whole, where it stands.
    EXPECT_FALSE(grid->gridWarp(nullptr));
    PieceCanvas still;
    drawScene(scene, still);
    ASSERT_EQ(still.pieces.size(), 1u);
    EXPECT_EQ(still.pieces[0], box);
    // Drops what was loaded from the temporary directory, so that later tests do not find it in
    // the shared cache.
    PictureCache::get().reset();
}
