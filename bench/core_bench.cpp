// Frame cost of the core: many endless sequences and armed timers, and the wallet's one-sequence-per-frame
// pattern. Reported as a share of the 16.67 ms frame budget ("budget%" counter).
#include <benchmark/benchmark.h>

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
}  // namespace

BENCHMARK_MAIN();
