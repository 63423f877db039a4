// The cupcake oven, and with it the oven every oven scene shares: its build, the timeline of the door, the
// button, the bar and the bake counted from the child's taps, taps out of turn, and the tray's drag (a miss,
// a cancelled touch, a drop during the move).
#include <cmath>
#include <functional>
#include <vector>

#include "engine/effects/particle_system.h"
#include "engine/media/progress_timer.h"
#include "game/foodtruck/CupCake_OwnView.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

// Drives one oven scene through the touches and the frame clock of CookingStepTest and reads back
// what each tap left. Much of the state checked is kept in opacity: the door takes taps at 255,
// ignores them at 254, and stands at 253 while it waits, with the tray inside, for the closing
// tap; the button can be pressed at 255 only. Each tap is accepted only in its turn: open the
// door, push the tray in, close the door, press the button, then take the cupcakes out. The tests
// therefore wait for the end of one stage before they tap for the next.
class CupCakeOvenTest : public cooking_test::CookingStepTest<CupCake_OwnView> {
  protected:
    // The tray, resting in front of the open oven, pushed up into it.
    void pushTrayIn() {
        downOn(step->getTray());
        // The tray rides 50 above the finger, so this asks for a place 170 above its rest. The
        // drop happens during this move; up() only ends the touch. The tray must already be home,
        // 1.7 s after the opening tap.
        move(CupCake_OwnView::kTrayRest + Vec2(0, 120));
        up();
    }
    Sprite* door() const { return step->getDoor(); }
    Sprite* item() const { return step->getOvenItem(); }
};

TEST_F(CupCakeOvenTest, BuildsTheOvenClosedAndPointsAtItsDoor) {
    open();
    ASSERT_NE(step, nullptr);
    // The scene publishes its hint and panel through globals, which must be the same objects the
    // step hands out.
    EXPECT_EQ(CupCakeOwnView_hint, step->getHint());
    EXPECT_EQ(CupCakeOwnView_Setting, step->getPanel());
    EXPECT_EQ(step->getHint()->getLocalZOrder(), 50);
    EXPECT_EQ(step->getPanel()->getLocalZOrder(), 50);
    EXPECT_EQ(step->getPanel()->gameListSprite->getPosition(), Vec2(-70, 600));

    EXPECT_EQ(door()->getTextureName(), "OwnView_Dor1.png");
    EXPECT_EQ(door()->getPosition(), Vec2(483, 393));
    EXPECT_EQ(door()->getOpacity(), 255);
    EXPECT_EQ(step->getStartButton()->getTextureName(), "OwnView_Btn1.png");
    // One below full looks the same to the eye but marks the button as not yet pressable.
    EXPECT_EQ(step->getStartButton()->getOpacity(), 254);
    EXPECT_EQ(step->getProgressFill()->getPercentage(), 0.0f);
    // Together these make the bar grow in width only, starting from its left end.
    EXPECT_EQ(step->getProgressFill()->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(step->getProgressFill()->getBarChangeRate(), Vec2(1, 0));
    EXPECT_GT(step->getProgressFill()->getLocalZOrder(), step->getProgressFront()->getLocalZOrder());
    EXPECT_EQ(step->getOvenBurst()->getFileName(), "OwnParticle.plist");
    EXPECT_TRUE(step->getOvenBurst()->isLoaded()) << "our own puff";
    EXPECT_FALSE(step->getOvenBurst()->isActive());
    EXPECT_FALSE(item()->isVisible());
    EXPECT_EQ(item()->getTextureName(), "Cupcake_Own_Item1.png");
    EXPECT_EQ(step->getTray()->getPosition(), Vec2(1500, 266));
    // Order of arrival decides only between siblings of equal z order, so the tray has to be added
    // after the door.
    EXPECT_LT(door()->getOrderOfArrival(), step->getTray()->getOrderOfArrival())
        << "the tray draws over the door";

    // The hand taps the closed door from 1 s on.
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(487, 608));
    EXPECT_EQ(step->getHint()->getHand()->getOpacity(), 0);
    // The extra 0.05 s gives the hand three frames past the full second to appear.
    seconds(1.05);
    EXPECT_EQ(step->getHint()->getHand()->getOpacity(), 255);
}

TEST_F(CupCakeOvenTest, TheOvenKeepsItsTimelineCountedFromTheTaps) {
    open();
    // What holds a given time after one of the four taps.
    enum Tap { Open, Close, Button, TakeOut };
    // One row of the timeline: the tap it counts from, the delay after that tap, a label for the
    // failure trace, and a check that runs only once the clock has got there.
    struct Moment {
        Tap from;
        double seconds;
        const char* what;
        std::function<bool()> holds;
    };
    // Taking off one frame looks at the last moment before a change: 0.1 s is frame 6 after the
    // tap, so 0.1 - frame is frame 5.
    const double frame = 1.0 / 60.0;
    // Rows must stay grouped by tap and ascend in time within a group, because the loop below only
    // moves the clock forward and taps when the group changes.
    const std::vector<Moment> timeline = {
        {Open, 0.0, "door busy, half open",
         [&] { return door()->getOpacity() == 254 && door()->getTextureName() == "OwnView_Dor2.png"; }},
        {Open, 0.1 - frame, "still half open",
         [&] { return door()->getTextureName() == "OwnView_Dor2.png"; }},
        {Open, 0.1, "open at its open place",
         [&] {
             // The open picture has its own place, so the door has to move along with the change
             // of texture.
             return door()->getTextureName() == "OwnView_Dor3.png" && door()->getPosition() == Vec2(497, 412);
         }},
        {Open, 1.0, "tray still off screen",
         [&] { return step->getTray()->getPosition() == Vec2(1500, 266); }},
        {Open, 1.7, "tray home",
         [&] { return step->getTray()->getPosition() == CupCake_OwnView::kTrayRest; }},
        {Close, 0.0, "door busy, half open",
         [&] { return door()->getOpacity() == 254 && door()->getTextureName() == "OwnView_Dor2.png"; }},
        {Close, 0.1, "closed at its closed place",
         [&] {
             return door()->getTextureName() == "OwnView_Dor1.png" && door()->getPosition() == Vec2(483, 393);
         }},
        {Close, 0.6, "button not yet pressable", [&] { return step->getStartButton()->getOpacity() == 254; }},
        {Close, 0.7, "button pressable", [&] { return step->getStartButton()->getOpacity() == 255; }},
        {Button, 0.0, "button pressed for good",
         [&] {
             return step->getStartButton()->getOpacity() == 254 &&
                    step->getStartButton()->getTextureName() == "OwnView_Btn2.png";
         }},
        {Button, 4.0, "bar at half",
         [&] { return std::abs(step->getProgressFill()->getPercentage() - 50.0f) < 0.01f; }},
        {Button, 8.0 - frame, "raw, almost at 150",
         [&] {
             // The cupcakes fade towards 150 while they bake; the bound of 152 leaves room for the
             // step still to come in the last frame.
             return item()->getTextureName() == "Cupcake_Own_Item1.png" && !step->isBaked() &&
                    item()->getOpacity() < 152;
         }},
        {Button, 8.0, "bar full, cooked, the puff",
         [&] {
             return step->getProgressFill()->getPercentage() == 100.0f &&
                    item()->getTextureName() == "Cupcake_Own_Item2.png" && step->isBaked() &&
                    step->getOvenBurst()->isActive();
         }},
        {Button, 10.3, "door still busy", [&] { return door()->getOpacity() == 254; }},
        {Button, 10.41, "door answers again, button off",
         [&] {
             // Door and button change together at the end of the bake: the door takes the next
             // tap, while the button gets its first picture back but stays at 254.
             return door()->getOpacity() == 255 &&
                    step->getStartButton()->getTextureName() == "OwnView_Btn1.png" &&
                    step->getStartButton()->getOpacity() == 254;
         }},
        {Button, 12.0, "cooked at full opacity", [&] { return item()->getOpacity() == 255; }},
        {TakeOut, 0.0, "door busy for good, the big burst, cupcakes over the door",
         [&] {
             return door()->getOpacity() == 254 && step->getHint()->getBigBurst() != nullptr &&
                    item()->getLocalZOrder() == 3;
         }},
        {TakeOut, 2.0 - frame, "not yet popped, cupcakes still sliding",
         [&] { return stackDepth() == 2u && item()->getNumberOfRunningActions() > 0; }},
        {TakeOut, 2.0, "popped", [&] { return stackDepth() == 1u; }},
    };

    // The frame of the latest tap. Every wait is measured from it, so delays do not add up from
    // row to row.
    uint64_t tapped = 0;
    Tap current = Open;
    auto tapFor = [&](Tap t) {
        current = t;
        // Three of the four taps land on the same door; what each one does depends on the stage
        // the oven has reached.
        if (t == Open) tapped = tapOn(door());
        if (t == Close) tapped = tapOn(door());
        if (t == Button) tapped = tapOn(step->getStartButton());
        if (t == TakeOut) tapped = tapOn(door());
    };
    tapFor(Open);
    for (const Moment& m : timeline) {
        SCOPED_TRACE(testing::Message() << m.what << " at +" << m.seconds << " s");
        // A new group taps at the last moment checked in the group before: the door closes at Open
        // +1.7 s with the tray home, the button is pressed at Close +0.7 s, and the cupcakes come
        // out at Button +12.0 s.
        if (m.from != current) {
            if (m.from == Close) {
                // The tray into the oven first.
                pushTrayIn();
                // Without the tray inside, the closing tap would do nothing and every later row
                // would fail, so the test stops here.
                ASSERT_EQ(door()->getOpacity(), 253);
            }
            tapFor(m.from);
        }
        until(tapped, m.seconds);
        EXPECT_TRUE(m.holds());
    }
    // The door opens twice, once for the tray and once to take the cupcakes out.
    EXPECT_EQ(effectPlays("oven_open.mp3"), 2);
    EXPECT_EQ(effectPlays("oven_close.mp3"), 1);
    EXPECT_EQ(effectPlays("oven_turn_on.mp3"), 1);
    EXPECT_EQ(effectPlays("oven_ready.mp3"), 1);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 0);
}

TEST_F(CupCakeOvenTest, TapsOutOfTurnDoNothing) {
    open();
    // The button before the door was closed.
    tapOn(step->getStartButton());
    // A pressed button stands at 254 too, so it is the missing sound below that shows the tap was
    // refused.
    EXPECT_EQ(step->getStartButton()->getOpacity(), 254);
    EXPECT_EQ(effectPlays("oven_turn_on.mp3"), 0);

    // The door while open and empty.
    const uint64_t opened = tapOn(door());
    // By now the tray is home, so the door's refusal comes from the empty oven and not from a
    // movement still running.
    until(opened, 1.7);
    clearRecords();
    tapOn(door());
    EXPECT_EQ(door()->getTextureName(), "OwnView_Dor3.png");
    EXPECT_EQ(effectPlays("oven_close.mp3") + effectPlays("oven_open.mp3"), 0);

    // The door while baking, also in the second between the cooked hint (9 s) and the bake end (10.41 s).
    pushTrayIn();
    const uint64_t closed = tapOn(door());
    until(closed, 0.7);
    const uint64_t pressed = tapOn(step->getStartButton());
    for (double t : {1.0, 9.5, 10.3}) {
        until(pressed, t);
        clearRecords();
        tapOn(door());
        EXPECT_EQ(effectPlays("oven_open.mp3"), 0) << "at +" << t << " s";
        EXPECT_EQ(door()->getTextureName(), "OwnView_Dor1.png");
    }
    // The button once pressed never answers again.
    clearRecords();
    tapOn(step->getStartButton());
    EXPECT_EQ(effectPlays("oven_turn_on.mp3"), 0);
}

TEST_F(CupCakeOvenTest, TheTrayDropsAtTheFirstMoveThatTouchesTheCupcakesPlace) {
    open();
    const uint64_t opened = tapOn(door());
    until(opened, 1.7);
    downOn(step->getTray());
    EXPECT_TRUE(step->isDraggingTray());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    // 50 above the finger: still clear of the oven item's box, then touching it.
    move({478, 250});
    EXPECT_EQ(step->getTray()->getPosition(), Vec2(478, 300));
    EXPECT_FALSE(item()->isVisible());
    // Ten higher puts the tray at 310, where it first touches the item's box.
    move({478, 260});
    EXPECT_FALSE(step->isDraggingTray());
    EXPECT_FALSE(step->getTray()->isVisible());
    EXPECT_EQ(step->getTray()->getOpacity(), 254);
    EXPECT_TRUE(item()->isVisible());
    EXPECT_EQ(door()->getOpacity(), 253);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(503, 220)) << "the hand taps the open door";
    // Lifting the finger then changes nothing.
    const Vec2 dropped = step->getTray()->getPosition();
    // A release during a drag sends the tray back to its rest; here the drag already ended with
    // the drop, so the tray must stay put.
    up();
    EXPECT_EQ(step->getTray()->getPosition(), dropped);
    EXPECT_TRUE(panelShown()) << "the cupcake oven never hides the panel";
}

TEST_F(CupCakeOvenTest, AMissedOrCancelledTrayGoesBackToWhereItRestedAndCanBeDraggedAgain) {
    // A release and a cancelled touch must leave the same state, so both go through the same
    // checks, each in a newly opened scene.
    for (bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "released");
        open();
        const uint64_t opened = tapOn(door());
        until(opened, 1.7);
        downOn(step->getTray());
        move({800, 600});
        EXPECT_EQ(step->getTray()->getPosition(), Vec2(800, 650));
        if (cancelled)
            cancel();
        else
            up();
        EXPECT_FALSE(step->isDraggingTray());
        EXPECT_EQ(step->getTray()->getPosition(), CupCake_OwnView::kTrayRest);
        // A later move of another touch drags nothing.
        down({100, 100});
        // This would put the tray at 350, well inside the drop area, so a drag left running would
        // show up as a drop.
        move({478, 300});
        EXPECT_EQ(step->getTray()->getPosition(), CupCake_OwnView::kTrayRest);
        up();
        // Tried again.
        downOn(step->getTray());
        move({478, 300});
        EXPECT_TRUE(item()->isVisible());
        EXPECT_EQ(door()->getOpacity(), 253);
        up();
    }
}

}  // namespace
