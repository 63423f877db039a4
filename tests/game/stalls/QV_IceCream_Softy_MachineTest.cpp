// The soft-serve machine: its build from the cone stall's choices, the flow with its gates (tools used once,
// the door's tag states, two handle turns, the done button 2.3 s after the machine switch), drags released
// away or cancelled, and the push from the cone stall's sequence on both profiles.
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/stalls/QV_IceCream_Softy_Machine.h"
#include "tests/game/stalls/IceCreamMachineTestSupport.h"

using namespace eng;
using Softy = QV_IceCream_Softy_Machine;

namespace {

// Where the finger puts a dragged tool on the bowl target (a tool rides 20 above it) and the bowl on the
// tank's opening (30 above), and a place that touches neither (layer space).
const Vec2 kToolOnBowl(335, 168);
// The bowl rides 30 above the finger, so a finger at y 444 brings the bowl itself to (831, 474).
// If the machine's drag offset changes, this point has to change with it.
const Vec2 kBowlOnTank(831, 444);
const Vec2 kAway(700, 650);

// The flow, step by step.
enum class Stage {
    // The order of these values matters: playUpTo compares them as integers from 0 here to 9 for
    // SwitchPressed, so a new stage must stand at the same place here as its step does there.
    PowderUsed,
    MilkUsed,
    BlenderPlaced,
    BlenderRun,
    DoorOpened,
    Poured,
    DoorClosed,
    Turned1,
    Turned2,
    SwitchPressed
};

// Besides opening the machine, the fixture remembers how far its flow has been played, so a test
// can play a part, check the state in between and then go on from there. That memory belongs to
// one machine and must be reset for the next.
class SoftyMachineTest : public machine_test::MachineTest {
  protected:
    void SetUp() override {
        MachineTest::SetUp();
        wideScreen(true);
        // The choices must be in place before the machine is created, because its build reads
        // them: element 1 picks the cone's picture and element 2 the scoop's.
        QV_IceCream_Cone_MainTain[1] = 3;
        QV_IceCream_Cone_MainTain[2] = 2;
    }
    Softy* open() {
        // Without this, a test that opens several machines would carry the old progress over, and
        // playUpTo would skip stages the new machine has not been through.
        restartFlow();
        return machine = pushMachine<Softy>();
    }
    // A new machine plays its flow from the start.
    void restartFlow() {
        // One below the first stage, whose value is 0, so that PowderUsed is not taken as done.
        reached = -1;
        stageFailed = false;
    }

    Vec2 at(const Vec2& layerPoint) const { return world(machine, layerPoint); }
    // Waits until the tool stands still at home, then drags it onto the bowl.
    bool useTool(int n) {
        Sprite* tool = machine->getTool(n);
        // Both conditions are needed. A tool whose turn has not come yet is parked 1000 to the
        // left of its home, so being idle alone does not prove that it has arrived, and one at
        // home may still be running an action.
        if (!waitUntil([&] {
                return tool->getPosition() == machine->getToolHome(n) &&
                       tool->getNumberOfRunningActions() == 0;
            }))
            return false;
        drag(tool, at(kToolOnBowl));
        return tool->getTag() == Softy::kTagUsed;
    }
    // True means only that the tap was made, not that the node accepted it. A refused tap shows up
    // later, when the wait of a following step runs out.
    bool tapWhen(Node* node, const std::function<bool()>& ready) {
        if (!waitUntil(ready)) return false;
        driver.tapNode(node);
        return true;
    }
    // Plays the flow on from the last stage reached up to and including `last`; false (failedAt names the
    // stage) when a step could not be made.
    bool playUpTo(Stage last) {
        // Runs a stage only if nothing has failed, it has not been played yet and it is not past
        // the last one asked for. After playUpTo(DoorOpened), reached is 4, so
        // playUpTo(DoorClosed) runs just Poured (5) and DoorClosed (6).
        auto step = [&](Stage s, const std::function<bool()>& act) {
            if (stageFailed || int(s) <= reached || int(s) > int(last)) return;
            if (act())
                reached = int(s);
            else
                stageFailed = true, failedAt = s;
        };
        step(Stage::PowderUsed, [&] { return useTool(Softy::kPowderScoop); });
        step(Stage::MilkUsed, [&] { return useTool(Softy::kMilkJug); });
        step(Stage::BlenderPlaced, [&] { return useTool(Softy::kBlender); });
        step(Stage::BlenderRun, [&] {
            Sprite* blender = machine->getTool(Softy::kBlender);
            return tapWhen(machine->getBlenderSwitch(),
                           [&] { return blender->getNumberOfRunningActions() == 0; });
        });
        step(Stage::DoorOpened, [&] {
            return tapWhen(machine->getDoor(),
                           [&] { return machine->getDoor()->getTag() == Softy::kDoorMayOpen; });
        });
        step(Stage::Poured, [&] {
            // The bowl gets this tag only some time after the door is tapped, so dragging it
            // straight after DoorOpened would come too early.
            if (!waitUntil([&] { return machine->getBowl()->getTag() == Softy::kTagBowlReady; }))
                return false;
            drag(machine->getBowl(), at(kBowlOnTank));
            return machine->getBowl()->getTag() == Softy::kTagUsed;
        });
        step(Stage::DoorClosed, [&] {
            return tapWhen(machine->getDoor(),
                           [&] { return machine->getDoor()->getTag() == Softy::kDoorMayClose; });
        });
        // Serves both turns. Waiting for the ready tag as well as for a still handle keeps the
        // second tap from landing while the first turn is under way.
        auto turn = [&] {
            Sprite* handle = machine->getHandle();
            return tapWhen(handle, [&] {
                return handle->getTag() == Softy::kHandleReady && handle->getNumberOfRunningActions() == 0;
            });
        };
        step(Stage::Turned1, turn);
        step(Stage::Turned2, turn);
        step(Stage::SwitchPressed, [&] {
            if (!waitUntil([&] { return machine->getMachineSwitch()->getTag() == Softy::kSwitchReady; }))
                return false;
            // The touch is sent in two halves so that the frame number can be noted between them.
            // It is then the frame of the press, whatever time the release takes, and the done
            // button's delay is counted from it.
            driver.touchDown(0, centre(machine->getMachineSwitch()));
            switchFrame = frameNow();
            driver.touchUp(0, centre(machine->getMachineSwitch()));
            return true;
        });
        // A failure sticks: later calls play nothing and return false as well, until restartFlow
        // clears it.
        return !stageFailed;
    }
    // A tap whose touch reaches the scene: true when it made no burst and played no sound.
    bool tapDoesNothing(Node* node) {
        // A burst is recognised by a changed pointer, so the old one is noted before the tap. The
        // records are cleared for the same reason, or sounds of earlier steps would count against
        // this tap.
        const ParticleSystem* burst = machine->getHint()->getSmallBurst();
        clearRecords();
        driver.tapNode(node);
        return machine->getHint()->getSmallBurst() == burst && effectPlays("tap button.mp3") == 0 &&
               effectPlays("door close.mp3") == 0;
    }

    Softy* machine = nullptr;
    int reached = -1;
    bool stageFailed = false;
    // Has a meaning only while stageFailed is true; until then it is just the initial value.
    Stage failedAt = Stage::PowderUsed;
    uint64_t switchFrame = 0;
};

TEST_F(SoftyMachineTest, BuildsFromTheConeStallsChoices) {
    // In the last case both elements are 0, outside 1 to 5, so each falls back to picture 1 and
    // logs its own line, which makes 2.
    struct Case {
        int cone, scoop;
        const char* conePicture;
        const char* scoopPicture;
        int logLines;  // one per element outside 1 to 5
    } cases[] = {
        {3, 2, "QV_IC_use_1_1_3.png", "QV_IC_use_1_2_2.png", 0},
        {5, 1, "QV_IC_use_1_1_5.png", "QV_IC_use_1_2_1.png", 0},
        {0, 0, "QV_IC_use_1_1_1.png", "QV_IC_use_1_2_1.png", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conePicture);
        freshProcess();
        wideScreen(true);
        QV_IceCream_Cone_MainTain[1] = c.cone;
        QV_IceCream_Cone_MainTain[2] = c.scoop;
        // Any value but 1 would do: it makes the check for 1 further down prove that the build set
        // it.
        how_open = 3;
        open();
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->getCone()->getTextureName(), c.conePicture);
        EXPECT_EQ(machine->getScoop()->getTextureName(), c.scoopPicture);
        EXPECT_EQ(machine->getScoop()->getParent(), machine->getCone());
        EXPECT_EQ(logLinesWith("not 1 to 5"), c.logLines);
        EXPECT_EQ(QV_IceCream_Cone_MainTain[1], c.cone) << "read, never written";
        EXPECT_EQ(QV_IceCream_Cone_MainTain[2], c.scoop);

        // The shared layers: panel layout 1, 140 lower, over the hint layer.
        EXPECT_EQ(how_open, 1);
        ASSERT_EQ(Setting_Panel_Softy, machine->getPanel());
        ASSERT_EQ(Hand_Softy_Machine, machine->getHint());
        EXPECT_EQ(machine->getPanel()->getPosition(), Vec2(0, -140));
        EXPECT_EQ(machine->getPanel()->getLocalZOrder(), 1010);
        EXPECT_EQ(machine->getHint()->getLocalZOrder(), 1000);
        EXPECT_FLOAT_EQ(machine->getScaleX(), 0.8f) << "squeezed on the wide-screen profile";

        Sprite* done = machine->getDoneButton();
        EXPECT_EQ(done->getOpacity(), 150);
        EXPECT_EQ(done->getPosition(), Vec2(962 + 130, 589));

        // The tank's mix ripples without end on its grid (from the scene's first frame).
        frames(1);
        const WaveEffect* wave = machine->getTankGrid()->getGridEffect();
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->getGridSize(), Size(10, 5));
        EXPECT_EQ(wave->getWaves(), 1);
        EXPECT_FLOAT_EQ(wave->getAmplitude(), 7.0f);
        EXPECT_TRUE(wave->isHorizontal() && wave->isVertical());
        EXPECT_EQ(machine->getTankGrid()->getGridRect(), Rect(-200, -200, 1250, 1000));

        // Only the powder scoop comes in: 1.0 s of waiting and a 0.5 s slide, with the glide hint after it.
        const Vec2 home = machine->getToolHome(Softy::kPowderScoop);
        // With the frame stepped above, these 88 frames make 89, one short of the 90 that 1.5 s
        // takes at 60 frames a second. The scoop must still be on its way here and arrive with the
        // next frame.
        seconds(1.5 - 2.0 / 60);
        EXPECT_NE(machine->getTool(Softy::kPowderScoop)->getPosition(), home);
        frames(1);
        EXPECT_EQ(machine->getTool(Softy::kPowderScoop)->getPosition(), home);
        for (int n : {Softy::kMilkJug, Softy::kBlender})
            EXPECT_EQ(machine->getTool(n)->getPositionX(), machine->getToolHome(n).x - 1000);
        seconds(0.2);
        EXPECT_GT(machine->getHint()->getHand()->getOpacity(), 0);
        Director::get().reset();
    }
}

TEST_F(SoftyMachineTest, MakesTheSoftServeThroughItsGatesAndPopsOnce) {
    // Two scenes beneath, so that a second pop would show.
    run(Scene::create());
    frames(1);
    Director::get().pushScene(Scene::create());
    frames(1);
    Director::get().pushScene(Softy::createScene());
    frames(1);
    // This test does not go through open(), so it takes the machine from the top of the stack and
    // relies on the fixture's initial flow state.
    machine = top<Softy>();
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(waitUntil([&] { return machine->getTool(1)->getNumberOfRunningActions() == 0; }));

    EXPECT_TRUE(tapDoesNothing(machine->getDoor())) << "door tag 0: shut";
    EXPECT_EQ(machine->getDoor()->getTag(), Softy::kDoorShut);
    EXPECT_TRUE(tapDoesNothing(machine->getDoneButton())) << "done waits at 150";
    EXPECT_EQ(stackDepth(), 3u);

    ASSERT_TRUE(playUpTo(Stage::DoorOpened)) << int(failedAt);
    EXPECT_EQ(machine->getDoor()->getTag(), Softy::kDoorOpen);
    // Has to be read right after the door's tap: the door's tag changes at once, while the bowl's
    // follows within the 1.1 s allowed below.
    EXPECT_NE(machine->getBowl()->getTag(), Softy::kTagBowlReady) << "the bowl waits for the door to open";
    ASSERT_TRUE(waitUntil([&] { return machine->getBowl()->getTag() == Softy::kTagBowlReady; }, 1.1));
    EXPECT_TRUE(tapDoesNothing(machine->getDoor())) << "door tag 50: open";

    ASSERT_TRUE(playUpTo(Stage::DoorClosed)) << int(failedAt);
    EXPECT_EQ(machine->getDoor()->getTag(), Softy::kDoorClosed);
    ASSERT_TRUE(waitUntil([&] { return machine->getHandle()->getTag() == Softy::kHandleReady; }));
    EXPECT_TRUE(tapDoesNothing(machine->getDoor())) << "door tag 5000: closed for good";
    EXPECT_EQ(machine->getDoor()->getPosition(), Vec2(877, 470));

    ASSERT_TRUE(playUpTo(Stage::Turned2)) << int(failedAt);
    EXPECT_EQ(machine->getTurnCount(), 2);
    // Leaves the second turn time to finish. The handle then stands still but keeps its busy tag,
    // so it is the tag, not a running action, that must refuse the tap below.
    seconds(1.5);
    EXPECT_EQ(machine->getHandle()->getTag(), Softy::kHandleBusy) << "no third turn";
    driver.tapNode(machine->getHandle());
    EXPECT_EQ(machine->getTurnCount(), 2);
    EXPECT_EQ(machine->getHandle()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(machine->getNozzle()->isVisible());

    ASSERT_TRUE(playUpTo(Stage::SwitchPressed)) << int(failedAt);
    // Cleared after the press, so the single "put sound.mp3" expected below is one played between
    // the switch and the done button lighting up.
    clearRecords();
    EXPECT_TRUE(inputOn()) << "the machine never switches input off";
    // The done button lights up exactly 2.3 s (138 frames) after the switch's touch.
    frames(int(switchFrame + 137 - frameNow()));
    // This is 137 frames after the press, one short of 2.3 s. The swirl's 1.9 s are 114 frames, so
    // it has already begun to show by now.
    EXPECT_EQ(machine->getDoneButton()->getOpacity(), 150);
    EXPECT_GT(machine->getFilledSwirl()->getOpacity(), 0) << "the swirl fills the cone from 1.9 s on";
    EXPECT_EQ(effectPlays("put sound.mp3"), 1);
    frames(1);
    EXPECT_EQ(machine->getDoneButton()->getOpacity(), 255);

    driver.tapNode(machine->getDoneButton());
    EXPECT_EQ(stackDepth(), 2u) << "one pop, back to the scene beneath";
    // From here on only globals are read, since the popped machine may be gone.
    EXPECT_EQ(Setting_Panel_Softy, nullptr);
    EXPECT_EQ(Hand_Softy_Machine, nullptr);
    EXPECT_EQ(QV_IceCream_Cone_MainTain[1], 3);
    EXPECT_EQ(QV_IceCream_Cone_MainTain[2], 2);
}

TEST_F(SoftyMachineTest, ADragLetGoAwayGoesHomeWithItsShadowAndZ) {
    enum class LetGo { TouchEnd, Cancel };
    struct Case {
        const char* name;
        bool bowl;
        LetGo letGo;
    } cases[] = {{"scoop, touch end", false, LetGo::TouchEnd},
                 {"scoop, cancelled", false, LetGo::Cancel},
                 {"bowl, touch end", true, LetGo::TouchEnd},
                 {"bowl, cancelled", true, LetGo::Cancel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshProcess();
        wideScreen(true);
        open();
        Sprite* item = machine->getTool(Softy::kPowderScoop);
        Sprite* shadow = machine->getToolShadow(Softy::kPowderScoop);
        Vec2 home = machine->getToolHome(Softy::kPowderScoop);
        if (c.bowl) {
            // The bowl cannot be dragged before the door is open, so its cases first play five
            // stages, while the scoop is ready as soon as it has come in.
            ASSERT_TRUE(playUpTo(Stage::DoorOpened)) << int(failedAt);
            ASSERT_TRUE(waitUntil([&] { return machine->getBowl()->getTag() == Softy::kTagBowlReady; }));
            item = machine->getBowl();
            shadow = machine->getBowlShadow();
            home = Vec2(332, 140);
        } else {
            ASSERT_TRUE(waitUntil([&] { return item->getNumberOfRunningActions() == 0; }));
        }
        // Noted before the pick, because the drag raises the item to kDragZ and letting go has to
        // bring back this value.
        const int z = item->getLocalZOrder();
        // The finger stays down after this, so the checks that follow see the state in the middle
        // of a drag.
        pickAndMove(item, at(kAway));
        EXPECT_TRUE(machine->isDragging());
        EXPECT_EQ(item->getLocalZOrder(), Softy::kDragZ);
        EXPECT_FALSE(shadow->isVisible());
        EXPECT_FALSE(machine->getPanel()->getGearMenu()->isVisible()) << "the panel hides during a drag";
        if (c.letGo == LetGo::TouchEnd)
            driver.touchUp(0, at(kAway));
        else
            driver.touchCancel(0);
        EXPECT_FALSE(machine->isDragging());
        EXPECT_EQ(machine->getCurrentStep(), 0);
        // Read straight after the release: the item is put back at once, and the second drag below
        // starts without waiting for it.
        EXPECT_EQ(item->getPosition(), home);
        EXPECT_EQ(item->getLocalZOrder(), z);
        EXPECT_TRUE(shadow->isVisible());
        EXPECT_TRUE(machine->getPanel()->getGearMenu()->isVisible());
        EXPECT_EQ(machine->getHint()->getArrow()->getOpacity(), 0);
        // It can be picked and used again.
        if (c.bowl) {
            drag(item, at(kBowlOnTank));
        } else {
            drag(item, at(kToolOnBowl));
        }
        EXPECT_EQ(item->getTag(), Softy::kTagUsed);
        Director::get().reset();
    }
}

TEST_F(SoftyMachineTest, AUsedToolCannotBePickedAgain) {
    open();
    ASSERT_TRUE(playUpTo(Stage::PowderUsed)) << int(failedAt);
    Sprite* scoop = machine->getTool(Softy::kPowderScoop);
    // The times add up, so the scoop is tried 0.1 s and then about 1.1 s after its use, to show
    // that the refusal lasts.
    for (double t : {0.1, 1.0}) {
        SCOPED_TRACE(t);
        seconds(t);
        clearRecords();
        pickAndMove(scoop, at(kAway));
        EXPECT_FALSE(machine->isDragging());
        EXPECT_EQ(effectPlays("tap button.mp3"), 0);
        // Lifts the finger even though nothing was picked, so that the next round starts with a
        // new touch.
        driver.touchUp(0, at(kAway));
    }
    EXPECT_EQ(machine->getCurrentStep(), 0);
}

TEST_F(SoftyMachineTest, PushedByTheConeStallItsContinuationWaitsForThePop) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "wide-screen" : "4:3");
        machine = openFromConeStall<Softy>(wide);
        ASSERT_NE(machine, nullptr);
        // openFromConeStall makes the machine without open(), so the flow has to be restarted by
        // hand, or the second profile would find every stage already played.
        restartFlow();
        EXPECT_EQ(stackDepth(), 2u);
        ASSERT_TRUE(playUpTo(Stage::SwitchPressed)) << int(failedAt);
        // The limit of 3.0 s leaves room for the 2.3 s between the switch and the done button.
        ASSERT_TRUE(waitUntil([&] { return machine->getDoneButton()->getOpacity() == 255; }, 3.0));
        tapDoneAndResumeStall(machine->getDoneButton());
        Director::get().reset();
    }
}

}  // namespace
