// Touch claims and swallowing, the global input switch, transitions and the Back key.
#include "engine/core/input.h"

#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

using namespace eng;

namespace {
// Writes through `log` without a check, so a test has to set it before a Back release can arrive.
// Other keys leave no trace.
struct BackLayer : Layer {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void onKeyReleased(KeyCode key) override {
        if (key == KeyCode::Back) log->push_back(tag);
    }
};
}  // namespace

// Tests feed raw input, step frames and then compare the fixture's `events` log as a whole, so a
// missing, extra or misplaced callback fails the comparison.
class InputTest : public CoreTest {
  protected:
    // A listener on a node at local z `z` that claims when `claims` and logs every phase.
    TouchListener* listen(const std::string& tag, int z, bool claims, bool swallow) {
        // The node gets neither size nor position, yet touches at {10, 10} reach its listener: no
        // box is tested before onBegan, and the callback's result alone decides the claim.
        auto* n = Node::create();
        scene->addChild(n, z);
        auto* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        // `tag` and `claims` are captured by value because the callbacks run in later frames, long
        // after listen() has returned.
        l->onBegan = [this, tag, claims](Touch*) {
            events.push_back(tag + ".began");
            return claims;
        };
        // Moves and ends are logged even for a listener that declines, so a phase wrongly sent to
        // a non-claimer would show up in the log.
        l->onMoved = [this, tag](Touch*) { events.push_back(tag + ".moved"); };
        l->onEnded = [this, tag](Touch*) { events.push_back(tag + ".ended"); };
        n->addTouchListener(l);
        // Returned so that a test can hang further callbacks on it, as the covered-scene test does
        // with onCancelled.
        return l;
    }
    InputDispatcher& input() { return Director::get().getInput(); }
};

TEST_F(InputTest, FrontMostFirstEveryClaimerGetsMovesAndEndSwallowStops) {
    // Added back to front, so the expected order can come only from the z values, not from the
    // order of addition. "middle" declines, so its begin is the last it hears of the touch.
    listen("back", 0, true, false);
    listen("middle", 1, false, false);
    listen("front", 2, true, false);
    // Down, move and up are all fed before a single frame runs. They still arrive as three
    // separate phases, each going through its listeners front to back before the next one starts.
    input().touchDown(0, {10, 10});
    input().touchMove(0, {12, 10});
    input().touchUp(0, {12, 10});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"front.began", "middle.began", "back.began", "front.moved",
                                                "back.moved", "front.ended", "back.ended"}));
    events.clear();
    // The three earlier listeners are still in the scene. At z 3 the new one is asked first, and
    // its claim with swallowing on keeps the begin from all of them, even from those that would
    // claim.
    listen("swallower", 3, true, true);
    input().touchDown(1, {10, 10});
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"swallower.began"});
}

TEST_F(InputTest, AllAtOnceListenersTakeTheirPlaceInTheFrontToBackOrder) {
    // onBegan of this listener type returns nothing, so there is no claim to make: a begin that
    // reaches it is followed by the move and the end as well.
    auto allAtOnce = [this](const std::string& tag, int z) {
        auto* n = Node::create();
        scene->addChild(n, z);
        auto* l = TouchesListener::create();
        l->onBegan = [this, tag](const std::vector<Touch*>&) { events.push_back(tag + ".began"); };
        l->onMoved = [this, tag](const std::vector<Touch*>&) { events.push_back(tag + ".moved"); };
        l->onEnded = [this, tag](const std::vector<Touch*>&) { events.push_back(tag + ".ended"); };
        n->addTouchesListener(l);
    };
    allAtOnce("map", 0);
    listen("button", 1, true, true);
    allAtOnce("hud", 2);
    input().touchDown(0, {10, 10});
    input().touchMove(0, {12, 10});
    input().touchUp(0, {12, 10});
    frames(1);
    // The swallowing button hides the touch from the map behind it, not from the head-up layer in front.
    EXPECT_EQ(events, (std::vector<std::string>{"hud.began", "button.began", "hud.moved", "button.moved",
                                                "hud.ended", "button.ended"}));
}

TEST_F(InputTest, SwitchOffDropsEventsButKeepsClaims) {
    listen("drag", 0, true, false);
    input().touchDown(0, {0, 0});
    frames(1);
    // A frame runs while the switch is off, so the two events below are really discarded and not
    // merely held until input returns. Only the move to x = 9 gives "drag.moved", and finger 1
    // never gives a second "drag.began".
    input().setEnabled(false);
    input().touchMove(0, {5, 0});  // dropped
    input().touchDown(1, {0, 0});  // dropped
    frames(1);
    input().setEnabled(true);
    input().touchMove(0, {9, 0});
    input().touchUp(0, {9, 0});
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"drag.began", "drag.moved", "drag.ended"}));
}

TEST_F(InputTest, ATouchEndedDuringALockReachesItsClaimersAsACancelAndClearsTheDrag) {
    // A scene's drag: set by a claimed begin, cleared by the end or the cancel, moved only while set.
    bool dragging = false;
    int dragMoves = 0;
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = TouchListener::create();
    // The assignment yields true, so this both sets the flag and claims the touch.
    l->onBegan = [&](Touch*) { return dragging = true; };
    // Counts only moves that arrive during a drag. Of the moves to x = 20, 30 and 40 in this test
    // only the second counts: the first falls into a lock and the third comes after the cancel.
    l->onMoved = [&](Touch*) { dragMoves += dragging ? 1 : 0; };
    l->onEnded = [&](Touch*) {
        events.push_back("ended");
        dragging = false;
    };
    l->onCancelled = [&](Touch*) {
        events.push_back("cancelled");
        dragging = false;
    };
    n->addTouchListener(l);

    // Held through a lock: the same touch goes on reaching the same listener afterwards.
    input().touchDown(0, {10, 10});
    frames(1);
    input().setEnabled(false);
    input().touchMove(0, {20, 10});  // dropped
    frames(1);
    input().setEnabled(true);
    input().touchMove(0, {30, 10});
    frames(1);
    EXPECT_TRUE(dragging);
    EXPECT_EQ(dragMoves, 1);

    // Ended during a lock: a cancel, never an end, and the drag is over.
    input().setEnabled(false);
    // Unlike a move or a begin, an end is not simply dropped while input is off. Were it lost, the
    // listener would never learn that the finger had gone and `dragging` would stay true.
    input().touchUp(0, {30, 10});
    input().touchDown(1, {50, 50});  // begins stay dropped
    frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"cancelled"});
    EXPECT_FALSE(dragging);
    // Finger 1 is tracked although its begin reached no listener, while finger 0 left the count
    // with its cancel.
    EXPECT_EQ(input().activeTouchCount(), 1u);  // only the unclaimed finger 1
    input().setEnabled(true);
    input().touchUp(1, {50, 50});
    input().touchMove(0, {40, 10});  // finger 0 has ended: nothing
    frames(1);
    EXPECT_EQ(dragMoves, 1);
    EXPECT_EQ(events, std::vector<std::string>{"cancelled"});
}

TEST_F(InputTest, NothingReachesAnySceneDuringATransition) {
    Director& d = Director::get();
    Scene* next = Scene::create();
    auto* n = Node::create();
    next->addChild(n);
    auto* l = TouchListener::create();
    int began = 0;
    // Counts the call and claims the touch in one expression, since the incremented value is above
    // zero.
    l->onBegan = [&](Touch*) { return ++began > 0; };
    n->addTouchListener(l);
    // A timer of the incoming scene switches input on mid-fade: still nothing gets through.
    n->scheduleOnce([](float) { Director::get().getInput().setEnabled(true); }, 0.2f, "unlock");
    d.pushScene(next, 1.0f);
    // The fade of 1 s lasts 60 frames, so 59 steps stay inside it. The unlock timer needs only 0.2
    // s, about 12 frames, so for much of the loop the switch is on and the transition alone holds
    // the touches back.
    for (int i = 0; i < 59; ++i) {
        input().touchDown(0, {1, 1});
        input().touchUp(0, {1, 1});
        frames(1);
    }
    EXPECT_EQ(began, 0);
    // Brings the total to 61 frames, just past the end of the fade, after which the same kind of
    // touch gets through.
    frames(2);
    input().touchDown(0, {1, 1});
    frames(1);
    EXPECT_EQ(began, 1);
}

TEST_F(InputTest, BackReachesOnlyEnabledLayersOfTheRunningScene) {
    auto addLayer = [&](Scene* s, const std::string& tag, bool enabled) {
        auto* l = create<BackLayer>();
        l->log = &events;
        l->tag = tag;
        s->addChild(l);
        l->setKeyboardEnabled(enabled);
    };
    // This layer is listening too, but the scene it belongs to is no longer the running one once
    // `top` is pushed.
    addLayer(scene, "covered", true);
    Scene* top = Scene::create();
    addLayer(top, "listening", true);
    addLayer(top, "also", true);
    addLayer(top, "deaf", false);
    Director::get().pushScene(top);
    frames(1);
    input().keyRelease(KeyCode::Back);
    frames(1);
    // The two enabled layers share one z, and the one added later is in front, so it hears the key
    // first.
    EXPECT_EQ(events, (std::vector<std::string>{"also", "listening"}));  // none swallows
}

TEST_F(InputTest, AHandlerMayRemoveItsOwnNode) {
    auto* n = Node::create();
    scene->addChild(n);
    auto* l = TouchListener::create();
    // The node leaves the tree while its own listener's callback is still running, and the
    // callback then claims the touch all the same.
    l->onBegan = [n](Touch*) {
        n->removeFromParent();
        return true;
    };
    l->onEnded = [this](Touch*) { events.push_back("ended"); };
    n->addTouchListener(l);
    input().touchDown(0, {0, 0});
    // The end is already waiting when the begin removes the node. The claim must not outlive the
    // node's place in the tree, so "ended" is never logged.
    input().touchUp(0, {0, 0});
    frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(InputTest, AFingerHeldOnASceneThatGetsCoveredEndsThereAsACancel) {
    // A's listener claims; a finger is held on A while B, whose listener claims too, is pushed over it.
    TouchListener* a = listen("a", 0, true, false);
    a->onCancelled = [this](Touch*) { events.push_back("a.cancelled"); };
    // Builds a new scene on each call, because each pass of the loop pushes one and pops it again.
    // Scene A and its listener stay the same throughout.
    auto cover = [this] {
        Scene* next = Scene::create();
        auto* n = Node::create();
        next->addChild(n);
        auto* b = TouchListener::create();
        b->onBegan = [this](Touch*) {
            events.push_back("b.began");
            return true;
        };
        b->onEnded = [this](Touch*) { events.push_back("b.ended"); };
        b->onCancelled = [this](Touch*) { events.push_back("b.cancelled"); };
        n->addTouchListener(b);
        return next;
    };

    for (float fade : {0.5f, 0.0f}) {
        SCOPED_TRACE(fade);
        events.clear();
        input().touchDown(0, {5, 5});
        frames(1);
        Director::get().pushScene(cover(), fade);
        frames(1);
        // Without a fade the cover is complete at once and the cancel may already be in the log,
        // so this check holds only for the faded push.
        if (fade > 0.0f) {
            EXPECT_EQ(events, (std::vector<std::string>{"a.began"}))
                << "nothing before the cover is complete";
        }
        // With the frame above this makes 32, past the 30 frames of a 0.5 s fade.
        frames(31);
        EXPECT_EQ(events, (std::vector<std::string>{"a.began", "a.cancelled"}));
        // The finger lifts over B: it began on A, so it reaches nobody.
        input().touchMove(0, {6, 6});
        input().touchUp(0, {6, 6});
        frames(1);
        EXPECT_EQ(events, (std::vector<std::string>{"a.began", "a.cancelled"}));
        EXPECT_EQ(input().activeTouchCount(), 0u);
        Director::get().popScene();
        frames(1);
        // Back on A, the next finger is A's as ever.
        input().touchDown(1, {5, 5});
        input().touchUp(1, {5, 5});
        frames(1);
        EXPECT_EQ(events, (std::vector<std::string>{"a.began", "a.cancelled", "a.began", "a.ended"}));
    }
}

TEST_F(InputTest, AFingerHeldOnASceneThatGoesEndsThereAsACancelBeforeItsExit) {
    for (float fade : {0.5f, 0.0f}) {
        SCOPED_TRACE(fade);
        events.clear();
        // Asked anew in each pass, since the first pass replaces the fixture's scene and a
        // listener added there would no longer be on the running one.
        Scene* leaving = Director::get().getRunningScene();
        auto* n = Node::create();
        leaving->addChild(n);
        auto* l = TouchListener::create();
        l->onBegan = [this](Touch*) {
            events.push_back("began");
            return true;
        };
        l->onEnded = [this](Touch*) { events.push_back("ended"); };
        l->onCancelled = [this](Touch*) { events.push_back("cancelled"); };
        n->addTouchListener(l);
        input().touchDown(0, {5, 5});
        frames(1);
        Director::get().replaceScene(Scene::create(), fade);
        frames(32);
        EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled"}));
        // Also gives finger 0 back, so the next pass can put it down again.
        input().touchUp(0, {5, 5});
        frames(1);
        EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled"}))
            << "lifted later, it reaches nobody";
    }
}
