// Store writes in one frame: a frame whose game logic writes and flushes N keys one by one, as the daily
// reward's build does with 9 (and the first launch with its defaults). Every flush is a durable write unless
// the engine saves once per frame; "writes_per_frame" says which, "budget%" what the frame costs of 16.67 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"

namespace {
constexpr double kBudgetMs = 1000.0 / 60.0;

void BM_FrameFlushingKeys(benchmark::State& state) {
    const int keys = int(state.range(0));
    std::string tmpl = (std::filesystem::temp_directory_path() / "fgbench-store-XXXXXX").string();
    const std::string folder = mkdtemp(tmpl.data()) ? tmpl : std::string("fgbench-store");
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.reset();
    store.open(folder);
    eng::Director& director = eng::Director::get();
    director.reset();
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    int round = 0;
    // Every frame changes every key, so every flush has something to save.
    scene->schedule(
        [&](float) {
            ++round;
            for (int k = 0; k < keys; ++k) {
                store.setIntegerForKey("key" + std::to_string(k), round);
                store.flush();
            }
        },
        0.0f, "writes");
    director.step(1.0 / 60.0);
    const int writesBefore = store.writeCount();
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director.step(1.0 / 60.0);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
    }
    const double frames = double(state.iterations());
    state.counters["writes_per_frame"] = double(store.writeCount() - writesBefore) / frames;
    state.counters["frame_ms"] = totalMs / frames;
    state.counters["budget%"] = 100.0 * totalMs / frames / kBudgetMs;
    director.reset();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FrameFlushingKeys)
    ->Arg(1)
    ->Arg(9)
    ->Arg(37)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
