// Action rules: exact ends, leftover time, stop hooks, composition, repeats and easing.
#include "engine/core/actions.h"

#include <climits>

#include "tests/engine/core/core_fixture.h"

using namespace eng;

namespace {
// A user-defined interval action that logs its hooks, the way a sound action is built.
class Probe : public ActionInterval {
  public:
    // The new probe is handed to the autorelease pool, so the caller does not own it. The log is
    // only borrowed and must outlive the probe, because stop() still writes to it.
    static Probe* create(float d, std::string name, std::vector<std::string>* log) {
        auto* p = new Probe(d);
        p->_name = std::move(name);
        p->_log = log;
        p->autorelease();
        return p;
    }
    // A copy shares the log pointer, so hooks of cloned probes land in the same list as those of
    // the original.
    Action* clone() const override { return create(float(getDuration()), _name, _log); }
    void startWithTarget(Node* t) override {
        ActionInterval::startWithTarget(t);
        // The frame number in each entry lets a test check when a hook ran as well as the order of
        // the hooks.
        _log->push_back(_name + ".start@" + std::to_string(Director::get().getFrameCount()));
    }
    void update(float) override {}
    void stop() override {
        _log->push_back(_name + ".stop@" + std::to_string(Director::get().getFrameCount()));
        ActionInterval::stop();
    }

  private:
    explicit Probe(double d) : ActionInterval(d) {}
    std::string _name;
    std::vector<std::string>* _log = nullptr;
};
}  // namespace

using Actions = CoreTest;

TEST_F(Actions, LongChainsStayExactAndEndOnTheirValues) {
    auto* n = Node::create();
    scene->addChild(n);
    std::vector<Action*> steps;
    // Each 0.1 s move spans 6 frames, which makes 180 for the chain. If every member began on a
    // fresh frame instead of using the leftover time, the end would slip by up to a frame per
    // member.
    for (int i = 0; i < 30; ++i) steps.push_back(MoveBy::create(0.1f, Vec2(1.0f, 0.0f)));
    uint64_t endFrame = 0;
    // The call is the last member, so it records the frame in which the sequence gets past the
    // final move.
    steps.push_back(CallFunc::create([&] { endFrame = frame(); }));
    const uint64_t start = frame();
    n->runAction(Sequence::create(steps));
    n->runAction(FadeTo::create(0.0f, 10));
    frames(1);
    EXPECT_EQ(n->getOpacity(), 10);  // a 0 s fade lands on its target in its first step
    frames(200);
    EXPECT_EQ(endFrame, start + 180);  // 30 x 0.1 s = 3 s: leftovers carry over, no drift
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-4f);
}

TEST_F(Actions, StopHooksRunAtTheEndOfEachMemberAndWhenStopped) {
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(
        {Probe::create(0.5f, "a", &events),
         Spawn::create({Probe::create(0.25f, "b", &events), Probe::create(1.0f, "c", &events)}),
         Repeat::create(Probe::create(0.5f, "r", &events), 2)}));
    const uint64_t f0 = frame();
    frames(130);
    auto at = [&](const char* what, uint64_t d) { return std::string(what) + "@" + std::to_string(f0 + d); };
    // At 60 frames a second, a takes 30 frames, b 15, c 60 and each round of r 30. A member starts
    // in the very frame its predecessor ends, after that one's stop hook. The spawn lasts as long
    // as its longest member, so r waits for c at 90 and not for b at 45. The first start is at 1
    // because an action begins in its first step, not when it is run.
    const std::vector<std::string> expected = {at("a.start", 1),  at("a.stop", 30),  at("b.start", 30),
                                               at("c.start", 30), at("b.stop", 45),  at("c.stop", 90),
                                               at("r.start", 90), at("r.stop", 120), at("r.start", 120)};
    EXPECT_EQ(events, expected);
    events.clear();
    // Frame 130 lies inside the second round of r, which would last until 150, so there is exactly
    // one member left to stop.
    n->stopAllActions();
    EXPECT_EQ(events, std::vector<std::string>{at("r.stop", 130)});  // a running member is stopped once
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, StoppingCancelsWhatHasNotStartedAndLeavesChildrenRunning) {
    auto* parent = Node::create();
    auto* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    parent->runAction(Probe::create(1.0f, "never", &events));
    // The child's move is what would show a stop that wrongly spread down the tree: 60 units in 60
    // frames, reached only if it is never interrupted.
    child->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    parent->stopAllActions();  // the probe had not started: no hooks
    frames(60);
    EXPECT_TRUE(events.empty());
    EXPECT_FLOAT_EQ(child->getPositionX(), 60.0f);
}

TEST_F(Actions, ConcurrentByActionsCompose) {
    auto* n = Node::create();
    scene->addChild(n);
    // Four actions change the same node at once, so each must add its own share instead of writing
    // an absolute value, or the last one stepped would wipe out the others. The x move gives 100,
    // the five up and down rounds of 0.2 s cancel out, and the rotations add up to 90 - 30 = 60.
    n->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    n->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.1f, Vec2(0, 5)), MoveBy::create(0.1f, Vec2(0, -5))}), 5));
    n->runAction(RotateBy::create(1.0f, 90.0f));
    n->runAction(RotateBy::create(0.5f, -30.0f));
    frames(61);
    EXPECT_NEAR(n->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(n->getPositionY(), 0.0f, 1e-3f);
    EXPECT_NEAR(n->getRotation(), 60.0f, 1e-3f);
}

TEST_F(Actions, ToActionsReadTheirStartWhenTheyStart) {
    auto* n = Node::create();
    scene->addChild(n);
    // Each member takes 0.5 s or 30 frames, so frame 90 is the end of the rotation and the scaling
    // fills the last 30.
    n->runAction(Sequence::create({MoveTo::create(0.5f, Vec2(10, 10)), MoveTo::create(0.5f, Vec2(20, 0)),
                                   RotateTo::create(0.5f, 350.0f), ScaleTo::create(0.5f, 2.0f, 3.0f)}));
    frames(90);
    EXPECT_EQ(n->getPosition(), Vec2(20, 0));
    EXPECT_FLOAT_EQ(n->getRotation(), 350.0f);  // 0 -> 350 the short way, ending on the angle given
    frames(30);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 3.0f);
}

TEST_F(Actions, ToActionsGoTheShortWayAndEndExactlyOnTheValueGiven) {
    struct Case {
        const char* name;
        float from, to;
        float halfway;  // the angle after half the time: the short way round
    } cases[] = {
        {"350 -> 10 across 0", 350.0f, 10.0f, 360.0f},
        {"10 -> 350 across 0", 10.0f, 350.0f, 0.0f},
        {"0 -> -10", 0.0f, -10.0f, -5.0f},
        {"-170 -> 170 across 180", -170.0f, 170.0f, -180.0f},
        {"0 -> 370 (one turn more)", 0.0f, 370.0f, 5.0f},
    };
    // From 350 to 10 the short way is +20, so the halfway angle is 360 and is not wrapped to 0.
    // From 10 to 350 it is -20, which passes 0. For 370 the extra turn is dropped on the way,
    // giving 5 halfway.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* n = Node::create();
        scene->addChild(n);
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.0f, c.to));
        frames(30);
        EXPECT_NEAR(n->getRotation(), c.halfway, 1e-3f);
        frames(30);
        // The comparison is exact because the end is the given value itself and not the angle
        // reached on the way: 350 + 20 would leave 370 where 10 was asked for.
        EXPECT_EQ(n->getRotation(), c.to);
    }
    // A jump lands on the very position given, where start + (end - start) would miss it by a rounding step.
    auto* n = Node::create();
    scene->addChild(n);
    n->setPosition(100.7f, 33.3f);
    n->runAction(JumpTo::create(0.5f, Vec2(0.3f, 13.7f), 20.0f, 2));
    frames(30);
    EXPECT_EQ(n->getPosition(), Vec2(0.3f, 13.7f));
}

TEST_F(Actions, UnsignedRepeatCountsRunPracticallyForever) {
    auto* n = Node::create();
    scene->addChild(n);
    // The cast gives the largest unsigned value, 4294967295 where unsigned has 32 bits. With
    // rounds of 1 s the total is about 4.29e9 s, which must be computed in floating point to stay
    // correct.
    auto* r = Repeat::create(Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(1, 0))}),
                             static_cast<unsigned>(-1));
    EXPECT_GT(r->getDuration(), 1e9);  // no overflow of count x duration
    n->runAction(r);
    n->runAction(RepeatForever::create(CallFunc::create([&] { events.push_back("tick"); })));
    // 600 frames are 10 s, so the repeat completes 10 rounds of one unit each.
    frames(600);
    EXPECT_EQ(n->getNumberOfRunningActions(), 2u);
    EXPECT_NEAR(n->getPositionX(), 10.0f, 1e-3f);
    EXPECT_EQ(events.size(), 600u);  // an instant repeated for ever runs once a frame
}

TEST_F(Actions, BackEasingOvershootsAndEndsExactly) {
    auto* n = Node::create();
    scene->addChild(n);
    n->setScale(0.0f);
    n->runAction(EaseBackOut::create(ScaleTo::create(1.0f, 1.0f)));
    float peak = 0.0f;
    // The overshoot shows only partway through, so the scale is sampled after every frame; the
    // final value alone could not prove it.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        peak = std::max(peak, n->getScale());
    }
    EXPECT_GT(peak, 1.05f);
    EXPECT_EQ(n->getScale(), 1.0f);

    // An eased spawn moves its members together.
    n->runAction(EaseBackOut::create(
        Spawn::create({MoveBy::create(0.5f, Vec2(0, -220)), Probe::create(0.2f, "snd", &events)})));
    frames(31);
    EXPECT_FLOAT_EQ(n->getPositionY(), -220.0f);
    // The probe is shorter than the move and the easing runs past the end and back, yet it must
    // start once and stop once. Its stop frame depends on the curve, so only the beginning of the
    // entry is compared.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].rfind("snd.stop", 0), 0u);
}

TEST_F(Actions, JumpInPlaceAndRemoveSelfStopsTheRestSafely) {
    auto* n = Node::create();
    scene->addChild(n);
    n->setPosition(5, 5);
    n->runAction(Sequence::create({JumpBy::create(0.5f, Vec2(0, 0), 40.0f, 2), RemoveSelf::create(),
                                   CallFunc::create([&] { events.push_back("after"); })}));
    // Two jumps in 30 frames make 15 per jump, so frame 8 is close to the top of the first one.
    frames(8);
    EXPECT_GT(n->getPositionY(), 5.0f);
    // These frames go past the jump's end at frame 30, where the node is removed while its own
    // sequence is still being stepped. The sequence has to survive that step although the node has
    // lost its parent.
    frames(30);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_TRUE(events.empty());  // removal stopped the rest of its own sequence, safely
}

TEST_F(Actions, ARepeatOfInstantsRunsAllItsRoundsInTheStepItIsReached) {
    int calls = 0;
    uint64_t after = 0;
    const uint64_t f0 = frame();
    scene->runAction(
        Sequence::create({DelayTime::create(0.5f), Repeat::create(CallFunc::create([&] { ++calls; }), 3),
                          CallFunc::create([&] { after = frame(); })}));
    // The delay uses up all 30 frames, so the three rounds and the recording call have to fit into
    // the last of them. One round per frame would put the call at f0 + 32 at the earliest.
    frames(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(after, f0 + 30);

    // A practically endless count of instants goes round once a frame, like a repeat for ever.
    calls = 0;
    // Running all rounds in one step, as the short repeat above does, would block the frame for
    // billions of calls.
    scene->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), static_cast<unsigned>(-1)));
    frames(10);
    EXPECT_EQ(calls, 10);
}

TEST_F(Actions, ManyActionsOnOneNodeStepInTheOrderRunAsOthersEndOrAreStopped) {
    // 60 endless loggers and 40 one-shot calls interleaved on one node; the calls end in the first step and
    // every third logger is stopped by hand.
    std::vector<int> log;
    std::vector<Action*> loggers;
    Action* ended = nullptr;
    for (int i = 0; i < 100; ++i) {
        // The first two of every five are one-shot calls, which makes 40 calls and 60 loggers out
        // of 100.
        if (i % 5 < 2) {
            Action* call = scene->runAction(CallFunc::create([] {}));
            // This pointer is kept beyond the life of its action, so stopAction may compare it
            // with the running ones but must not read through it.
            if (!ended) ended = call;
            continue;
        }
        // The id is the logger's index in the list, so ascending ids in the log mean that the
        // actions stepped in the order they were run.
        const int id = int(loggers.size());
        loggers.push_back(scene->runAction(RepeatForever::create(Sequence::create(
            {CallFunc::create([&log, id] { log.push_back(id); }), DelayTime::create(1.0f / 60.0f)}))));
    }
    ASSERT_EQ(loggers.size(), 60u);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 100u);
    frames(1);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 60u);
    scene->stopAction(ended);  // ended and freed last frame: nothing happens
    // Stops ids 0, 3, 6 up to 57, which is 20 of the 60. Taking them out from between the others
    // must not disturb the order of the rest.
    for (size_t i = 0; i < loggers.size(); i += 3) scene->stopAction(loggers[i]);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 40u);
    log.clear();
    frames(1);
    std::vector<int> expected;
    for (int id = 0; id < 60; ++id)
        if (id % 3 != 0) expected.push_back(id);
    EXPECT_EQ(log, expected);
    scene->stopAllActions();
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->getActionByTag(-1), nullptr);
}

TEST_F(Actions, ACallThatStopsOrRunsActionsOnItsNodeAffectsOnlyLaterFrames) {
    // Each frame the loggers of a node step in order; the first one's call stops the second and runs a new
    // logger in frame 1, and in frame 3 stops everything and runs another one.
    std::vector<std::string> log;
    // The name is captured by value because the call runs long after this function has returned;
    // the log is shared by reference.
    auto logger = [&log](const std::string& name) {
        return RepeatForever::create(Sequence::create(
            {CallFunc::create([&log, name] { log.push_back(name); }), DelayTime::create(1.0f / 60.0f)}));
    };
    // Declared ahead of the first action because its call refers to this variable, which is filled
    // in before the first frame is stepped.
    Action* second = nullptr;
    int calls = 0;
    scene->runAction(RepeatForever::create(Sequence::create({CallFunc::create([&] {
                                                                 log.push_back("a");
                                                                 ++calls;
                                                                 if (calls == 1) {
                                                                     scene->stopAction(second);
                                                                     scene->runAction(logger("d"));
                                                                 }
                                                                 if (calls == 3) {
                                                                     // This also stops the action whose call is running
                                                                     // right now, so that action must stay alive until
                                                                     // the call returns.
                                                                     scene->stopAllActions();
                                                                     scene->runAction(logger("e"));
                                                                 }
                                                             }),
                                                             DelayTime::create(1.0f / 60.0f)})));
    second = scene->runAction(logger("b"));
    scene->runAction(logger("c"));
    frames(4);
    // By frame the log reads a c, then a c d, then a, then e. In frame 1 b is stopped before its
    // turn and d has to wait for frame 2. In frame 3 c and d are stopped before theirs, and e
    // first steps in frame 4.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "a", "c", "d", "a", "e"}));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 1u);
}
