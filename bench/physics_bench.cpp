// One physics world step of a busy scene: 200 dynamic circles falling onto 20 non-dynamic boxes inside a
// closed edge box. Reported as a share of the 16.67 ms frame budget ("budget%" counter); target under 5 %.
#include <benchmark/benchmark.h>

#include "engine/core/director.h"
#include "engine/physics/physics_world.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// The pile is rebuilt this often so the measured steps are those of a moving, colliding pile rather than
// one that has gone to sleep.
constexpr int kFramesPerPile = 240;

eng::Node* put(eng::Scene* scene, eng::PhysicsBody* body, const eng::Vec2& at, float rotation) {
    eng::Node* n = eng::Node::create();
    n->setPosition(at);
    n->setRotation(rotation);
    eng::setPhysicsBody(n, body);
    scene->addChild(n);
    return n;
}

eng::PhysicsWorld* buildPile() {
    eng::Director& d = eng::Director::get();
    d.reset();
    eng::Scene* scene = eng::PhysicsWorld::createScene(eng::Vec2(0, -500));
    d.runWithScene(scene);
    put(scene, eng::PhysicsBody::createEdgeBox(eng::Size(1024, 768)), eng::Vec2(512, 384), 0);
    for (int i = 0; i < 20; ++i) {
        eng::PhysicsBody* peg = eng::PhysicsBody::createBox(eng::Size(60, 16));
        peg->setDynamic(false);
        put(scene, peg,
            eng::Vec2(110.0f + 200.0f * float(i % 5) + 100.0f * float((i / 5) % 2),
                      80.0f + 90.0f * float(i / 5)),
            (i % 2) ? 20.0f : -20.0f);
    }
    for (int i = 0; i < 200; ++i) {
        const float r = 8.0f + float(i % 4) * 1.5f;
        put(scene, eng::PhysicsBody::createCircle(r),
            eng::Vec2(40.0f + 47.0f * float(i % 20), 470.0f + 28.0f * float(i / 20)), 0);
    }
    return eng::PhysicsWorld::of(scene);
}

void reportBudget(benchmark::State& state) {
    state.counters["budget%"] = benchmark::Counter(
        1.0 / 6000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WorldStepBusyPile(benchmark::State& state) {
    eng::PhysicsWorld* world = buildPile();
    int frame = 0;
    for (auto _ : state) {
        if (frame == kFramesPerPile) {
            state.PauseTiming();
            world = buildPile();
            frame = 0;
            state.ResumeTiming();
        }
        world->onPhysicsStep(kFrame);
        ++frame;
    }
    reportBudget(state);
    eng::Director::get().reset();
}
BENCHMARK(BM_WorldStepBusyPile)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
