// The ice-gola crusher: the bowl's drop while moving and the six cubes' timings, the three handle turns with
// the cup's ice, the finished gola and the done button 3.6 s after the third turn, a bowl let go away or
// cancelled, and the push from the cone stall's sequence on both profiles.
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/menu.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/stalls/QV_IceCream_Gola_Machine.h"
#include "tests/game/stalls/IceCreamMachineTestSupport.h"

using namespace eng;
using Gola = QV_IceCream_Gola_Machine;

namespace {

// Where the finger puts the dragged bowl (40 above it) on the crusher's target, and a place away from it
// (layer space).
const Vec2 kBowlOnCrusher(561, 440);
const Vec2 kAway(800, 300);
const Vec2 kBowlHome(Gola::kBowlHomeX, Gola::kBowlHomeY);
constexpr int kCubeFrames = 24;  // 0.4 s

class GolaMachineTest : public machine_test::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        wideScreen(true);
    }
    Gola* open() { return machine = pushMachine<Gola>(); }
    Vec2 at(const Vec2& layerPoint) const { return world(machine, layerPoint); }

    // Drags the bowl, once it has come in, onto the crusher; returns the frame of the drop (0: none).
    uint64_t deliver() {
        Sprite* bowl = machine->getIceBowl();
        if (!waitUntil([&] { return bowl->getNumberOfRunningActions() == 0; })) return 0;
        pickAndMove(bowl, at(kBowlOnCrusher));
        const uint64_t drop = bowl->getTag() == Gola::kTagDelivered ? frameNow() : 0;
        driver.touchUp(0, at(kBowlOnCrusher));
        return drop;
    }
    // Turns the handle once it is ready; returns the frame whose input made the turn (0: never ready).
    uint64_t turn() {
        Sprite* handle = machine->getHandle();
        if (!waitUntil([&] {
                return handle->getTag() == Gola::kHandleReady && handle->getNumberOfRunningActions() == 0;
            }))
            return 0;
        driver.touchDown(0, centre(handle));
        const uint64_t frame = frameNow();
        driver.touchUp(0, centre(handle));
        return frame;
    }
    // Steps to the end of frame `frame`.
    void toFrame(uint64_t frame) { frames(int(frame - frameNow())); }

    Gola* machine = nullptr;
};

TEST_F(GolaMachineTest, BuildsWithTheBowlComingInAndTheDoneButtonWaiting) {
    how_open = 0;
    open();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(how_open, 1);
    ASSERT_EQ(Setting_Panel_Gola, machine->getPanel());
    ASSERT_EQ(Hand_Gola_Machine, machine->getHint());
    EXPECT_EQ(machine->getPanel()->getPosition(), Vec2(0, -140));
    EXPECT_EQ(machine->getPanel()->getLocalZOrder(), 1010);
    EXPECT_EQ(machine->getHint()->getLocalZOrder(), 1000);
    EXPECT_EQ(machine->getDoneButton()->getOpacity(), 150);
    EXPECT_EQ(machine->getDoneButton()->getPosition(), Vec2(962 + 130, 589));
    EXPECT_EQ(machine->getIceBowl()->getPosition(), Vec2(kBowlHome.x, kBowlHome.y - 500));
    EXPECT_FALSE(machine->getGola()->isVisible());
    EXPECT_TRUE(machine->getGola()->isLoaded()) << "our own QV_IC_BarafakaGola.json";
    seconds(1.0);
    EXPECT_EQ(machine->getIceBowl()->getPosition(), kBowlHome) << "in by 1.0 s";
    driver.tapNode(machine->getDoneButton());
    EXPECT_EQ(stackDepth(), 2u) << "done waits at 150";
}

TEST_F(GolaMachineTest, DropsTheBowlWhileMovingAndSixCubesFallBeforeTheBowlGoesHome) {
    open();
    Sprite* bowl = machine->getIceBowl();
    ASSERT_TRUE(waitUntil([&] { return bowl->getNumberOfRunningActions() == 0; }));
    pickAndMove(bowl, at(kBowlOnCrusher));
    // Delivered in the move, with the finger still down.
    const uint64_t drop = frameNow();
    EXPECT_EQ(bowl->getTag(), Gola::kTagDelivered);
    EXPECT_EQ(bowl->getPosition(), Vec2(666, 596)) << "tipped over the crusher";
    EXPECT_EQ(bowl->getTextureName(), "QV_IC_ice_bowl_1.png");
    EXPECT_FALSE(machine->isDraggingBowl());
    EXPECT_EQ(machine->getTurnCount(), 0);
    EXPECT_EQ(machine->getCubeCount(), 1);
    driver.touchUp(0, at(kBowlOnCrusher));
    EXPECT_EQ(bowl->getPosition(), Vec2(666, 596)) << "the touch end leaves a delivered bowl";

    // Cube 1 passes behind the crusher top for the last 0.1 s of its fall and rests from 0.4 s on.
    toFrame(drop + 17);
    EXPECT_EQ(machine->getFallingCube(1)->getLocalZOrder(), 12);
    frames(1);
    EXPECT_EQ(machine->getFallingCube(1)->getLocalZOrder(), 1);
    EXPECT_FALSE(machine->getCrusherCube(1)->isVisible());
    // One cube every 0.4 s.
    for (int k = 1; k < Gola::kCubes; ++k) {
        SCOPED_TRACE(k);
        toFrame(drop + uint64_t(k * kCubeFrames) - 1);
        EXPECT_EQ(machine->getCubeCount(), k);
        frames(1);
        EXPECT_EQ(machine->getCubeCount(), k + 1);
    }
    // The seventh call, 2.4 s in, sends the bowl home by 2.6 s; the handle is ready 0.3 s after the call.
    toFrame(drop + 155);
    EXPECT_NE(bowl->getPosition(), kBowlHome);
    frames(1);
    EXPECT_EQ(bowl->getPosition(), kBowlHome);
    toFrame(drop + 161);
    EXPECT_NE(machine->getHandle()->getTag(), Gola::kHandleReady);
    frames(1);
    EXPECT_EQ(machine->getHandle()->getTag(), Gola::kHandleReady);
    EXPECT_EQ(machine->getCubeCount(), 6);
    for (int n = 1; n <= Gola::kCubes; ++n) {
        EXPECT_TRUE(machine->getCrusherCube(n)->isVisible()) << n;
        EXPECT_FALSE(machine->getFallingCube(n)->isVisible()) << n;
    }

    // A delivered bowl cannot be picked again.
    clearRecords();
    pickAndMove(bowl, at(kBowlOnCrusher));
    EXPECT_FALSE(machine->isDraggingBowl());
    EXPECT_EQ(bowl->getPosition(), kBowlHome);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    driver.touchUp(0, at(kBowlOnCrusher));
}

TEST_F(GolaMachineTest, ThreeTurnsFillTheCupAndTheDoneButtonPopsAtOnce) {
    open();
    ASSERT_NE(deliver(), 0u);
    Sprite* handle = machine->getHandle();
    Sprite* iceA = machine->getCupIceA();
    Sprite* iceB = machine->getCupIceB();
    uint64_t t = 0;
    for (int n = 1; n <= Gola::kTurns; ++n) {
        SCOPED_TRACE(n);
        t = turn();
        ASSERT_NE(t, 0u);
        EXPECT_EQ(machine->getTurnCount(), n);
        EXPECT_EQ(handle->getTag(), Gola::kHandleBusy);
        EXPECT_EQ(iceA->getTextureName(), "QV_LC_Bowl_Ice_" + std::to_string(n) + ".png");
        EXPECT_EQ(machine->getCrusherCube(2 * n)->getNumberOfRunningActions(), 1u) << "two cubes crushed";
        // A tap while it turns does nothing.
        clearRecords();
        toFrame(t + 60);
        EXPECT_EQ(machine->getHeap()->getNumberOfRunningActions(), n < Gola::kTurns ? 1u : 0u)
            << "the crushed-ice heap churns after turns 1 and 2 only";
        driver.tapNode(handle);
        toFrame(t + 119);
        driver.touchDown(0, centre(handle));
        driver.touchUp(0, centre(handle));
        EXPECT_EQ(machine->getTurnCount(), n);
        EXPECT_EQ(effectPlays("tap button.mp3"), 0);
        // Once A's picture is in, B shows it too.
        toFrame(t + 121);
        EXPECT_EQ(iceA->getOpacity(), 255);
        EXPECT_EQ(iceB->getTextureName(), iceA->getTextureName());
        EXPECT_EQ(handle->getTag(), n < Gola::kTurns ? Gola::kHandleReady : Gola::kHandleBusy);
    }
    EXPECT_EQ(machine->getCrusherCube(Gola::kCubes)->getScale(), 0.0f);

    // The finished gola 2.1 s after the third turn: "Animation_1" twice, at time scale 0.6.
    SkeletonAnimation* gola = machine->getGola();
    toFrame(t + 125);
    EXPECT_FALSE(gola->isVisible());
    frames(1);
    EXPECT_TRUE(gola->isVisible());
    EXPECT_EQ(gola->getCurrentAnimationName(0), "Animation_1");
    EXPECT_FALSE(gola->isLooping(0));
    EXPECT_EQ(gola->getQueuedAnimationNames(0), std::vector<std::string>{"Animation_1"});
    EXPECT_FLOAT_EQ(gola->getTimeScale(), 0.6f);
    // The done button 3.6 s after the third turn.
    toFrame(t + 215);
    EXPECT_EQ(machine->getDoneButton()->getOpacity(), 150);
    frames(1);
    EXPECT_EQ(machine->getDoneButton()->getOpacity(), 255);
    // The cup's full ice as the gola fades, 4.77 s after the third turn.
    toFrame(t + 285);
    EXPECT_EQ(iceA->getTextureName(), "QV_LC_Bowl_Ice_3.png");
    frames(1);
    EXPECT_EQ(iceA->getTextureName(), "QV_LC_Bowl_Ice_4.png");
    EXPECT_EQ(iceB->getTextureName(), "QV_LC_Bowl_Ice_4.png");
    EXPECT_EQ(gola->getOpacity(), 0);
    EXPECT_EQ(machine->getHint()->getHand()->getOpacity(), 0) << "no handle hint after the third turn";
    EXPECT_TRUE(inputOn());

    // The hint layer is kept alive past the pop to see that the tap made no burst.
    const RefPtr<Hand_Indication> hint(machine->getHint());
    const ParticleSystem* burst = hint->getSmallBurst();
    driver.touchDown(0, centre(machine->getDoneButton()));
    EXPECT_EQ(hint->getSmallBurst(), burst) << "no burst";
    EXPECT_EQ(stackDepth(), 1u) << "popped in the tap's frame";
    EXPECT_EQ(Setting_Panel_Gola, nullptr);
    EXPECT_EQ(Hand_Gola_Machine, nullptr);
    driver.touchUp(0, {0, 0});
}

TEST_F(GolaMachineTest, ABowlLetGoAwayGoesHomeAndCanBePickedAgain) {
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "touch end");
        freshProcess();
        wideScreen(true);
        open();
        Sprite* bowl = machine->getIceBowl();
        ASSERT_TRUE(waitUntil([&] { return bowl->getNumberOfRunningActions() == 0; }));
        pickAndMove(bowl, at(kAway));
        EXPECT_TRUE(machine->isDraggingBowl());
        EXPECT_EQ(machine->getTurnCount(), 1);
        EXPECT_EQ(bowl->getTextureName(), "QV_IC_ice_bowl_Use.png");
        EXPECT_FALSE(machine->getPanel()->getGearMenu()->isVisible());
        if (cancelled)
            driver.touchCancel(0);
        else
            driver.touchUp(0, at(kAway));
        EXPECT_FALSE(machine->isDraggingBowl());
        EXPECT_EQ(machine->getTurnCount(), 0);
        EXPECT_EQ(bowl->getPosition(), kBowlHome);
        EXPECT_EQ(bowl->getTextureName(), "QV_IC_ice_bowl.png");
        EXPECT_NE(bowl->getTag(), Gola::kTagDelivered);
        EXPECT_TRUE(machine->getPanel()->getGearMenu()->isVisible());
        EXPECT_NE(deliver(), 0u) << "picked again and delivered";
        Director::get().reset();
    }
}

TEST_F(GolaMachineTest, PushedByTheConeStallItsContinuationWaitsForThePop) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide-screen" : "4:3");
        machine = openFromConeStall<Gola>(wide);
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(stackDepth(), 2u);
        ASSERT_NE(deliver(), 0u);
        for (int n = 1; n <= Gola::kTurns; ++n) ASSERT_NE(turn(), 0u) << n;
        ASSERT_TRUE(waitUntil([&] { return machine->getDoneButton()->getOpacity() == 255; }, 4.0));
        tapDoneAndResumeStall(machine->getDoneButton());
        Director::get().reset();
    }
}

}  // namespace
