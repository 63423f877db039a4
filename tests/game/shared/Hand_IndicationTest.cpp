// The hint layer's chains: what each leaves showing, which cancel the hand's chain, the endless counts and
// the bursts.
#include <functional>

#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/sprite.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/support/GameTestEnv.h"
#include "tests/support/temp_dir.h"

using namespace eng;

namespace {

// Hidden hint sprites are moved to this spot as well as made transparent, so the tests check both
// position and opacity.
const Vec2 kParked(Hand_Indication::kParked, Hand_Indication::kParked);

class HandIndicationTest : public game_test::SharedLayersTest {
  protected:
    // The booth has to run before the layer can be added to it. One frame passes and the records
    // are then cleared, so later sound counts hold just what the test itself caused.
    void SetUp() override {
        SharedLayersTest::SetUp();
        runBooth();
        hint = eng::create<Hand_Indication>();
        booth->addChild(hint, 50);
        driver.frames(1);
        clearRecords();
    }
    Sprite* hand() const { return hint->getHand(); }

    Hand_Indication* hint = nullptr;
};

TEST_F(HandIndicationTest, AFreshLayerShowsNothing) {
    for (Sprite* s : {hint->getHand(), hint->getFirstRing(), hint->getSecondRing(), hint->getArrow()}) {
        EXPECT_EQ(s->getOpacity(), 0);
        EXPECT_EQ(s->getPosition(), kParked);
    }
    EXPECT_EQ(hand()->getAnchorPoint(), Vec2(0.3f, 1.0f));
    EXPECT_EQ(hint->getArrow()->getAnchorPoint(), Vec2(0.5f, 0.0f));
}

// Each finite chain is run a little past its end, and the sprite it drives is then read. The tap
// is the exception: its hand stays visible, back at the starting point, with the rotation and
// scale it was given.
TEST_F(HandIndicationTest, FiniteChainsEndHiddenExceptTheTap) {
    struct Case {
        const char* name;
        std::function<void(Hand_Indication*)> start;
        // A pointer to the getter, so each case can name the sprite its chain drives.
        Sprite* (Hand_Indication::*sprite)() const;
        // Worked out as the delay, plus the repeats, plus 0.1 s of slack: OneWayMove takes 0.5 + 2
        // * 1.5 + 0.1 = 3.6 s.
        double seconds;  // longer than the chain
        bool showingAtEnd;
    } cases[] = {
        {"OneWayMove",
         [](Hand_Indication* h) { h->OneWayMove(Vec2(100, 100), Vec2(300, 300), 45, 0.5f, 0.4f, 2); },
         &Hand_Indication::getHand, 0.5 + 2 * 1.5 + 0.1, false},
        {"Blink", [](Hand_Indication* h) { h->Blink(Vec2(200, 200), 0, 0.2f, 0.4f, 3); },
         &Hand_Indication::getHand, 0.2 + 3.0 + 0.1, false},
        {"ArrowHint", [](Hand_Indication* h) { h->ArrowHint(Vec2(200, 200), 0, 0.0f, 0.4f, 2); },
         &Hand_Indication::getArrow, 0.1 + 1.0 + 0.1, false},
        {"Round1Indi1", [](Hand_Indication* h) { h->Round1Indi1(Vec2(200, 200), 0.0f, 1); },
         &Hand_Indication::getFirstRing, 0.1 + 0.8 + 0.1, false},
        {"Tap_Effect", [](Hand_Indication* h) { h->Tap_Effect(Vec2(200, 200), 120, 0.0f, 0.4f, 1, 10, -10); },
         &Hand_Indication::getHand, 0.9 + 0.1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.start(hint);
        Sprite* s = (hint->*c.sprite)();
        driver.seconds(c.seconds);
        // No running action proves that the chain is over, so the state read below is the final
        // one and not a moment within it.
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        if (c.showingAtEnd) {
            EXPECT_EQ(s->getOpacity(), 255);
            EXPECT_EQ(s->getPosition(), Vec2(200, 200));
            EXPECT_FLOAT_EQ(s->getRotation(), 120.0f);
            EXPECT_FLOAT_EQ(s->getScale(), 0.4f);
        } else {
            EXPECT_EQ(s->getOpacity(), 0);
            EXPECT_EQ(s->getPosition(), kParked);
        }
        // Puts the hand away, which the tap case would otherwise leave on screen.
        hint->HideHand();
    }
}

// The arrow is given -2 to show that -1 is not the one count that repeats without end. After 30 s
// both chains still run, and the hand and the arrow each need their own hide call.
TEST_F(HandIndicationTest, MinusOneRepeatsUntilTheSceneHidesTheHint) {
    hint->OneWayMove(Vec2(100, 100), Vec2(300, 300), 0, 0.0f, 0.4f, -1);
    hint->ArrowHint(Vec2(500, 500), 0, 0.0f, 0.4f, -2);
    driver.seconds(30.0);
    EXPECT_NE(hand()->getPosition(), kParked);
    EXPECT_EQ(hint->getArrow()->getNumberOfRunningActions(), 1u);
    hint->HideHand();
    hint->HideArrow();
    EXPECT_EQ(hand()->getPosition(), kParked);
    EXPECT_EQ(hand()->getOpacity(), 0);
    EXPECT_EQ(hint->getArrow()->getPosition(), kParked);
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 0u);
}

// Endless counts are used so that no chain can end by itself and lower the number. The tap and the
// move run together as two actions, then the blink leaves one, and so does the tap after it.
TEST_F(HandIndicationTest, OneWayMoveAddsToTheHandsChainWhileBlinkAndTapReplaceIt) {
    hint->Tap_Effect(Vec2(100, 100), 0, 0.0f, 0.4f, -1, 5, 5);
    hint->OneWayMove(Vec2(100, 100), Vec2(300, 300), 0, 0.0f, 0.4f, -1);
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 2u);
    hint->Blink(Vec2(400, 400), 0, 0.0f, 0.4f, -1);
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 1u);
    hint->Tap_Effect(Vec2(100, 100), 0, 0.0f, 0.4f, -1, 5, 5);
    EXPECT_EQ(hand()->getNumberOfRunningActions(), 1u);
}

TEST_F(HandIndicationTest, BlinkAfterATapKeepsTheHandVisibleAtTheNewSpotDuringItsDelay) {
    hint->Tap_Effect(Vec2(100, 100), 0, 0.0f, 0.4f, 1, 5, 5);
    // The single tap lasts about 0.9 s, so it is over by now and has left the hand showing, which
    // is the state this test starts from.
    driver.seconds(1.0);
    ASSERT_EQ(hand()->getOpacity(), 255);
    hint->Blink(Vec2(400, 400), 0, 1.0f, 0.4f, 1);
    // Half of the blink's 1 s delay has passed. The hand is already at the new spot and still
    // opaque, so the move does not wait for the delay.
    driver.seconds(0.5);
    EXPECT_EQ(hand()->getOpacity(), 255);
    EXPECT_EQ(hand()->getPosition(), Vec2(400, 400));
}

// Even a delay of 0 waits for the next frame, so the audio log is read once straight after the
// call and again one frame later.
TEST_F(HandIndicationTest, BurstsComeAtTheNextFrameWithTheirSounds) {
    struct Case {
        const char* name;
        std::function<void(Hand_Indication*)> start;
        const char* sound;  // nullptr: none
    } cases[] = {
        {"big", [](Hand_Indication* h) { h->Particle(Vec2(512, 384), 0.0f, true); }, "ending particle.mp3"},
        {"small", [](Hand_Indication* h) { h->Particle(Vec2(512, 384), 0.0f, false); }, "tool_particle.mp3"},
        {"toy", [](Hand_Indication* h) { h->Toy_Machine(Vec2(512, 384), 0.0f, true); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log adds up over calls, so it is emptied before each case.
        clearRecords();
        c.start(hint);
        EXPECT_EQ(Audio::get().log().size(), 0u) << "nothing inside the call";
        driver.frames(1);
        if (c.sound) {
            EXPECT_EQ(effectPlays(c.sound), 1);
        } else {
            EXPECT_EQ(audioCalls("playEffect"), 0);
        }
    }
    // The order of the cases matters here: the toy burst ran last and took the small burst's
    // place, while the big one was left as it was.
    EXPECT_EQ(hint->getBigBurst()->getFileName(), "fallingstar.plist");
    EXPECT_EQ(hint->getSmallBurst()->getFileName(), "Toy_Add_particle.plist");
}

// The first burst is still waiting out its 0.5 s delay when the second replaces it as the member.
// Both remain children, and after 1 s both sounds have been played.
TEST_F(HandIndicationTest, ALaterBurstReplacesTheMemberAndTheOlderStays) {
    const size_t before = hint->getChildrenCount();
    hint->Particle(Vec2(100, 100), 0.5f, true);
    ParticleSystem* first = hint->getBigBurst();
    hint->Particle(Vec2(200, 200), 0.0f, true);
    EXPECT_NE(hint->getBigBurst(), first);
    EXPECT_EQ(hint->getChildrenCount(), before + 2);
    driver.seconds(1.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 2);
}

TEST_F(HandIndicationTest, FinishedBurstsLeaveTheLayerSoManyCallsDoNotPileUp) {
    // A short burst as the art's files are: half a second of sparks that live a second.
    testing_support::TempDir art;
    // The file has to exist, and its folder be on the search path, before the first burst is asked
    // for.
    art.write("toolComplete.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>20</integer><key>duration</key><real>0.5</real>
  <key>particleLifespan</key><real>1.0</real><key>speed</key><real>50</real>
</dict></plist>)");
    Files::get().addSearchPath(art.path());
    const size_t before = hint->getChildrenCount();
    // A burst lives at most 0.5 s of emission plus 1 s of spark life, 1.5 s in all. With a new one
    // every 0.5 s about three overlap, so the limit of four below leaves some room.
    for (int step = 0; step < 10; ++step) {
        hint->Particle(Vec2(100 + 50 * step, 300), 0.0f, false);
        driver.seconds(0.5);
    }
    EXPECT_LE(hint->getChildrenCount(), before + 4) << "only the bursts still sparkling";
    EXPECT_TRUE(hint->getSmallBurst()->isActive() || hint->getSmallBurst()->getParticleCount() > 0);
    // Longer than the 1.5 s the last burst can live, so the child count must be back where it
    // started.
    driver.seconds(2.0);
    EXPECT_EQ(hint->getChildrenCount(), before);
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 10);

    // A delayed restart of a burst that has finished and left brings it back for its burst.
    hint->Particle(Vec2(100, 100), 2.0f, false);
    // Kept for comparison: the immediate call below replaces this burst before its 2 s delay is
    // over.
    ParticleSystem* first = hint->getSmallBurst();
    hint->Particle(Vec2(200, 200), 0.0f, false);
    // At 1.9 s the second burst has finished and left the layer, yet the member still points to
    // it. At 2 s the first call's delay ends and restarts the current member, the second burst,
    // which is added to the layer again.
    driver.seconds(1.9);
    EXPECT_EQ(hint->getSmallBurst()->getParent(), nullptr);
    driver.seconds(0.2);
    EXPECT_EQ(hint->getSmallBurst()->getParent(), hint);
    EXPECT_TRUE(hint->getSmallBurst()->isActive());
    EXPECT_NE(first, hint->getSmallBurst());
    EXPECT_EQ(first->getParent(), hint) << "never restarted, it stays as it was";
}

// Only the longer side is compared with its limit, and the scale never exceeds 1: 120 / 240 gives
// 0.5 although the height of 58 is above its limit of 10, and 300 / 240 is cut to 1.
TEST_F(HandIndicationTest, RescaleFitsTheLongerSide) {
    Sprite* wide = Sprite::create("CoinPanel.png");  // 240 x 58
    Sprite* tall = Sprite::create("KVRO_base.png");  // 30 x 560
    EXPECT_FLOAT_EQ(hint->rescaleImage(wide, 120, 10), 0.5f);
    EXPECT_FLOAT_EQ(hint->rescaleImage(wide, 300, 10), 1.0f);
    EXPECT_FLOAT_EQ(hint->rescaleImage(tall, 10, 280), 0.5f);
    EXPECT_FLOAT_EQ(hint->rescaleImage(tall, 10, 600), 1.0f);
}

}  // namespace
