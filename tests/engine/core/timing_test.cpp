// When delays, calls and timers fire, counted in frames of 1/60 s.
#include "engine/core/actions.h"
#include "tests/engine/core/core_fixture.h"

using namespace eng;

namespace {
struct Clocked : Node {
    std::vector<uint64_t> fired;
    void tick(float) { fired.push_back(Director::get().getFrameCount()); }
    void other(float) { fired.push_back(1000000 + Director::get().getFrameCount()); }
};
}  // namespace

using Timing = CoreTest;

TEST_F(Timing, DelayAndCallFireOnFixedFrames) {
    uint64_t delayFired = 0, callFired = 0;
    const uint64_t runAt = frame();
    scene->runAction(
        Sequence::create({DelayTime::create(1.0f), CallFunc::create([&] { delayFired = frame(); })}));
    scene->runAction(CallFunc::create([&] { callFired = frame(); }));
    EXPECT_EQ(scene->getNumberOfRunningActions(), 2u);  // busy at once
    EXPECT_EQ(callFired, 0u);                           // never inside runAction()
    frames(70);
    EXPECT_EQ(callFired, runAt + 1);
    EXPECT_EQ(delayFired, runAt + 60);
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
}

TEST_F(Timing, RearmedOneShotFiresOnceAFullDelayAfterRearming) {
    auto* n = create<Clocked>();
    scene->addChild(n);
    n->scheduleOnce(&Clocked::tick, 1.0f);
    frames(30);
    n->scheduleOnce(&Clocked::tick, 1.0f);  // restarts the delay, no second call
    const uint64_t rearmed = frame();
    frames(200);
    ASSERT_EQ(n->fired.size(), 1u);
    EXPECT_EQ(n->fired[0], rearmed + 60);
}

TEST_F(Timing, RepeatCountsIntervalsAndFirstDelay) {
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        std::vector<uint64_t> expected;  // frames after arming
    } cases[] = {
        {0.05f, 3, 0.0f, {3, 6, 9, 12}},  // r + 1 calls, the first one interval after arming
        {0.5f, 1, 1.0f, {60, 90}},        // the first call after the delay, then every interval
        {0.0f, 2, 0.0f, {1, 2, 3}},       // every frame
    };
    for (const Case& c : cases) {
        auto* n = create<Clocked>();
        scene->addChild(n);
        const uint64_t armed = frame();
        n->schedule(&Clocked::tick, c.interval, c.repeat, c.delay);
        frames(150);
        std::vector<uint64_t> got;
        for (uint64_t f : n->fired) got.push_back(f - armed);
        EXPECT_EQ(got, c.expected) << "interval " << c.interval << " repeat " << c.repeat;
        EXPECT_FALSE(n->isScheduled(&Clocked::tick));
        n->removeFromParent();
    }
}

TEST_F(Timing, MembersAreDistinctTimersAndUnscheduleFromInsideIsSafe) {
    RefPtr<Clocked> n(create<Clocked>());
    scene->addChild(n.get());
    n->schedule(&Clocked::tick, 0.1f);
    n->scheduleOnce(&Clocked::other, 0.2f);
    int calls = 0;
    n->schedule(
        [&](float) {
            if (++calls == 2) n->unschedule("self");
        },
        0.0f, "self");
    frames(13);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(n->fired.size(), 3u);  // tick at 6 and 12, other at 12
    n->removeFromParent();           // removal drops the timers
    frames(20);
    EXPECT_EQ(n->fired.size(), 3u);
}

TEST_F(Timing, ActionsAndTimersSetUpBeforeEnteringCountFromTheEntry) {
    RefPtr<Scene> next(Scene::create());  // kept by the test while it waits
    auto* n = create<Clocked>();
    next->addChild(n);
    n->scheduleOnce(&Clocked::tick, 1.0f);
    uint64_t fired = 0;
    n->runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([&] { fired = frame(); })}));
    frames(30);  // not running yet: nothing counts
    Director::get().replaceScene(next.get());
    frames(1);
    const uint64_t entered = frame();
    frames(100);
    EXPECT_EQ(fired, entered + 60);
    ASSERT_EQ(n->fired.size(), 1u);
    EXPECT_EQ(n->fired[0], entered + 60);
}

namespace {
// A node whose timer writes its name into a shared log.
struct Named : Node {
    std::string name;
    std::vector<std::string>* log = nullptr;
    void tick(float) { log->push_back(name); }
    void other(float) { log->push_back(name + "'"); }
};
}  // namespace

TEST_F(Timing, TimersFireInTheOrderArmedAndRearmingALiveOneKeepsItsPlace) {
    std::vector<std::string> log;
    std::vector<Named*> nodes;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto* n = create<Named>();
        n->name = name;
        n->log = &log;
        scene->addChild(n);
        n->schedule(&Named::tick, 0.05f);
        nodes.push_back(n);
    }
    nodes[1]->unschedule(&Named::tick);
    nodes[1]->schedule(&Named::tick, 0.05f);  // cancelled, then armed anew: now the last
    nodes[0]->schedule(&Named::tick, 0.05f);  // still armed: restarts in its old place
    nodes[2]->scheduleOnce(&Named::other, 0.05f);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "d", "b", "c'"}));
}

TEST_F(Timing, TimersCancelledOrRemovedDuringAFrameNeverFireAgain) {
    // Many nodes so that cancelled timers pile up: every other node is removed (and freed) between frames,
    // and a timer armed before all of them removes one node in the frame its timers are due.
    std::vector<std::string> log;
    Named* victim = nullptr;
    auto* killer = Node::create();
    scene->addChild(killer);
    killer->scheduleOnce([&victim](float) { victim->removeFromParent(); }, 0.1f, "kill");
    std::vector<RefPtr<Named>> nodes;
    for (int i = 0; i < 300; ++i) {
        auto* n = create<Named>();
        n->name = std::to_string(i);
        n->log = &log;
        scene->addChild(n);
        n->schedule(&Named::tick, 0.05f);
        n->schedule(&Named::other, 0.1f);
        nodes.emplace_back(n);
    }
    victim = nodes[2].get();
    frames(3);
    ASSERT_EQ(log.size(), 300u);
    for (size_t i = 1; i < nodes.size(); i += 2) {
        nodes[i]->removeFromParent();
        nodes[i].reset();
    }
    log.clear();
    frames(3);  // the ticks and the others of the even nodes are due together, but node 2 goes first
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i += 2) {
        if (i == 2) continue;
        expected.push_back(std::to_string(i));
        expected.push_back(std::to_string(i) + "'");
    }
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(victim->isScheduled(&Named::tick));
    EXPECT_FALSE(killer->isScheduled("kill"));
}
