// Frame cost of the core: many endless sequences and armed timers, the wallet's one-sequence-per-frame
// pattern, and building and tearing down screens of 10,000 to 100,000 nodes (linear: "ns/node" stays flat).
// Reported as a share of the 16.67 ms frame budget ("budget%" counter).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"

namespace {
constexpr double kFrame = 1.0 / 60.0;

struct Ticker : eng::Node {
    int calls = 0;
    void tick(float) { ++calls; }
};

// "budget%": the time of one frame as a percentage of 1/60 s, when one iteration runs `frames` frames.
void reportBudget(benchmark::State& state, double frames) {
    state.counters["budget%"] = benchmark::Counter(
        frames / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One frame of a scene with 2,000 nodes each running an endless sequence, and 500 armed timers.
void BM_BusyFrame(benchmark::State& state) {
    eng::Director& d = eng::Director::get();
    d.reset();
    eng::Scene* scene = eng::Scene::create();
    d.runWithScene(scene);
    for (int i = 0; i < 2000; ++i) {
        auto* n = eng::Node::create();
        scene->addChild(n);
        n->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(0.5f, eng::Vec2(10, 0)), eng::DelayTime::create(0.25f),
             eng::MoveBy::create(0.5f, eng::Vec2(-10, 0)), eng::CallFunc::create([] {})})));
    }
    for (int i = 0; i < 500; ++i) {
        auto* t = eng::create<Ticker>();
        scene->addChild(t);
        t->schedule(&Ticker::tick, 0.05f + 0.001f * float(i % 50));
    }
    d.step(kFrame);
    for (auto _ : state) d.step(kFrame);
    reportBudget(state, 1.0);
    d.reset();
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// The wallet's pattern: one new 1 s delay-and-call sequence per frame on one node, for 10 minutes of frames.
void BM_WalletPattern(benchmark::State& state) {
    eng::Director& d = eng::Director::get();
    for (auto _ : state) {
        d.reset();
        eng::Scene* scene = eng::Scene::create();
        d.runWithScene(scene);
        auto* label = eng::Node::create();
        scene->addChild(label);
        int refreshed = 0;
        for (int f = 0; f < 60 * 60 * 10; ++f) {
            label->runAction(eng::Sequence::create(
                {eng::DelayTime::create(1.0f), eng::CallFunc::create([&refreshed] { ++refreshed; })}));
            d.step(kFrame);
        }
        benchmark::DoNotOptimize(refreshed);
    }
    reportBudget(state, 60.0 * 60.0 * 10.0);
    d.reset();
}
BENCHMARK(BM_WalletPattern)->Unit(benchmark::kMillisecond)->Iterations(3);

// A screen of `nodes` nodes shaped like the game's: a layer of cards, each card a node with nine children.
// Per card: an endless pulse and a repeating member timer on the card; among its children a delay-and-call
// sequence, a one-shot closure timer, a per-frame update and a repeating member timer.
eng::Scene* buildScreen(int nodes) {
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer);
    for (int made = 0; made < nodes; made += 10) {
        auto* card = eng::create<Ticker>();
        card->setPosition(float(made % 1000), float(made / 1000));
        layer->addChild(card);
        card->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(0.5f, 1.1f), eng::ScaleTo::create(0.5f, 1.0f)})));
        card->schedule(&Ticker::tick, 0.5f);
        for (int i = 0; i < 9; ++i) {
            auto* part = eng::create<Ticker>();
            card->addChild(part, i);
            switch (i) {
                case 0:
                    part->runAction(eng::Sequence::create(
                        {eng::DelayTime::create(2.0f), eng::CallFunc::create([part] { ++part->calls; })}));
                    break;
                case 1:
                    part->scheduleOnce([part](float) { ++part->calls; }, 1.5f, "show");
                    break;
                case 2:
                    part->scheduleUpdate();
                    break;
                case 3:
                    part->schedule(&Ticker::tick, 0.25f, 8, 0.1f);
                    break;
                default:
                    break;
            }
        }
    }
    return scene;
}

// "ns/node": the cost per node, flat when the work grows linearly with the screen.
void reportPerNode(benchmark::State& state, int nodes) {
    state.SetComplexityN(nodes);
    state.counters["ns/node"] = benchmark::Counter(
        double(nodes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Building a screen and the frame that makes it the running scene (every node enters, actions and timers
// are armed). The budget share is that of the whole build, which the game does within one frame.
void BM_ScreenBuild(benchmark::State& state) {
    const int nodes = int(state.range(0));
    eng::Director& d = eng::Director::get();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        d.runWithScene(eng::Scene::create());
        d.step(kFrame);
        state.ResumeTiming();
        d.replaceScene(buildScreen(nodes));
        d.step(kFrame);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    reportBudget(state, 1.0);
    reportPerNode(state, nodes);
}
BENCHMARK(BM_ScreenBuild)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Tearing a running screen down: the frame that replaces it (every node exits, its actions stop and its
// timers are dropped) and frees it.
void BM_ScreenTeardown(benchmark::State& state) {
    const int nodes = int(state.range(0));
    eng::Director& d = eng::Director::get();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        d.runWithScene(buildScreen(nodes));
        for (int f = 0; f < 3; ++f) d.step(kFrame);  // actions started, timers ticking
        eng::Scene* next = eng::Scene::create();
        state.ResumeTiming();
        d.replaceScene(next);
        d.step(kFrame);
    }
    reportBudget(state, 1.0);
    reportPerNode(state, nodes);
    d.reset();
}
BENCHMARK(BM_ScreenTeardown)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Many actions on one node (a screen running every card's delayed call on its layer): `n` delay-and-call
// sequences ending over one second, a sixtieth of them each frame, then as many again stopped one by one.
void BM_ManyActionsOnOneNode(benchmark::State& state) {
    const int n = int(state.range(0));
    eng::Director& d = eng::Director::get();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        eng::Scene* scene = eng::Scene::create();
        d.runWithScene(scene);
        eng::Layer* layer = eng::Layer::create();
        scene->addChild(layer);
        state.ResumeTiming();
        int called = 0;
        for (int i = 0; i < n; ++i)
            layer->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f + float(i % 60) / 60.0f),
                                                    eng::CallFunc::create([&called] { ++called; })}));
        for (int f = 0; f < 100; ++f) d.step(kFrame);
        std::vector<eng::Action*> running;
        for (int i = 0; i < n; ++i)
            running.push_back(
                layer->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 90.0f))));
        d.step(kFrame);
        for (eng::Action* a : running) layer->stopAction(a);
        benchmark::DoNotOptimize(called);
    }
    reportPerNode(state, n);
    d.reset();
}
BENCHMARK(BM_ManyActionsOnOneNode)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}  // namespace

BENCHMARK_MAIN();
