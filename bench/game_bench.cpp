// The frames a child notices, with a stand-in art pack of the size files' sizes (generated at build time)
// and every frame drawn at 1280 x 720 the way the window runner draws it:
//   - the first launch: store, app-init, the launch step and the first scene's first frame;
//   - the switch from the first loading screen to the main menu with its daily reward (the frame that builds
//     the menu and draws it), with the store writes it makes;
//   - a child's whole first day, as the scripted test plays it (loading bar, daily reward, shop, Play, level
//     list): the slowest frame, the first frames of the menu and of the level list, store writes per frame.
// Each time is also given as a share of the 16.67 ms frame ("budget%"); the target is under 100 % for every
// frame and under 150 % (25 ms) for the first launch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/driver.h"
#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/app/script.h"
#include "engine/audio/audio.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"

namespace {
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kFrameWidth = 1280, kFrameHeight = 720;

// The runner holds the store's writes around the launch step where the engine can (it then saves once);
// written so that the same file also builds against an engine without that, for before-and-after figures.
template <class S>
auto holdWrites(S& s, int) -> decltype(s.holdWrites(), void()) {
    s.holdWrites();
}
template <class S>
void holdWrites(S&, long) {}
template <class S>
auto releaseWrites(S& s, int) -> decltype(s.releaseWrites(), void()) {
    s.releaseWrites();
}
template <class S>
void releaseWrites(S&, long) {}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void report(benchmark::State& state, const char* name, double ms) {
    state.counters[std::string(name) + "_ms"] = ms;
    state.counters[std::string(name) + "_budget%"] = 100.0 * ms / kBudgetMs;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One run of the game as the runner starts it: an empty data folder (a first launch), the art pack before
// the placeholder pack on the search path, the default Java side, 1 January 2027, frames drawn at 1280 x 720.
class GameRun {
  public:
    struct Frame {
        double stepMs = 0, drawMs = 0;
        int writes = 0;
        std::string drawn;  // the scene drawn (during a fade: the one under the black)
    };

    explicit GameRun(bool interstitialReady) : _canvas(kFrameWidth, kFrameHeight) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "fgbench-data-XXXXXX").string();
        _data = mkdtemp(tmpl.data()) ? tmpl : std::string("fgbench-data");
        eng::setLogToStderr(false);
        eng::Director::get().reset();
        eng::Director::get().setFrameSize(float(kFrameWidth), float(kFrameHeight));
        eng::GLView::setCurrent(nullptr);
        eng::Audio::get().reset();
        eng::JavaBridge::get().reset();
        eng::JavaNatives::get().reset();
        eng::Random::get().reset();
        eng::clearMessageBoxes();
        eng::Files::get().reset();
        eng::Files::get().setSearchPaths({FG_ART_PACK_DIR, FG_ASSETS_DIR});
        eng::Files::get().setWritablePath(_data);
        eng::PictureCache::get().reset();
        eng::FontCache::get().reset();
        eng::KeyValueStore::get().reset();
        eng::Calendar::get().setToday({2027, 1, 1});
        resetGlobals();
        Zorbix::removeZorbixRewardListener();
        eng::JavaSideSettings java;
        if (interstitialReady) java.answers["isLoadinterstitialAd"] = "YES";
        _java.install(java);
        _driver.setFrameFunction([this] { frame(); });
    }
    ~GameRun() {
        _java.uninstall();
        eng::Director::get().reset();
        eng::KeyValueStore::get().reset();
        eng::Calendar::get().clearToday();
        std::error_code ec;
        std::filesystem::remove_all(_data, ec);
    }

    // The runner's start-up, up to the first scene running (not yet stepped).
    void launch() {
        eng::KeyValueStore& store = eng::KeyValueStore::get();
        store.open(_data);
        appInit();
        eng::Application* app = eng::Application::getInstance();
        app->initGLContextAttrs();
        holdWrites(store, 0);
        app->applicationDidFinishLaunching();
        releaseWrites(store, 0);
    }

    // One frame stepped and drawn, as the window runner does it.
    void frame() {
        const int writesBefore = eng::KeyValueStore::get().writeCount();
        auto start = std::chrono::steady_clock::now();
        eng::Director::get().step(eng::TestDriver::kFrameSeconds);
        Frame f;
        f.stepMs = msSince(start);
        start = std::chrono::steady_clock::now();
        eng::drawFrame(_canvas);
        f.drawMs = msSince(start);
        f.writes = eng::KeyValueStore::get().writeCount() - writesBefore;
        const eng::Scene* drawn = eng::Director::get().getSceneToDraw();
        f.drawn = drawn ? drawn->describe() : "";
        _frames.push_back(std::move(f));
    }

    eng::TestDriver& driver() { return _driver; }
    const std::vector<Frame>& frames() const { return _frames; }
    // The first frame that drew a scene whose description holds `name`, or nullptr.
    const Frame* firstDrawing(const std::string& name) const {
        for (const Frame& f : _frames)
            if (f.drawn.find(name) != std::string::npos) return &f;
        return nullptr;
    }

  private:
    std::string _data;
    eng::DefaultJavaSide _java;
    eng::TestDriver _driver;
    eng::SoftwareCanvas _canvas;
    std::vector<Frame> _frames;
};

// From an empty data folder to the first scene's first frame on screen.
void BM_FirstLaunchToFirstScene(benchmark::State& state) {
    std::vector<double> totals, launches, firstFrames;
    int writes = 0;
    for (auto _ : state) {
        GameRun run(false);
        const auto start = std::chrono::steady_clock::now();
        run.launch();
        const double launched = msSince(start);
        run.frame();
        const double total = msSince(start);
        state.SetIterationTime(total / 1000.0);
        totals.push_back(total), launches.push_back(launched), firstFrames.push_back(total - launched);
        writes = eng::KeyValueStore::get().writeCount();
    }
    report(state, "median", median(totals));
    report(state, "worst", *std::max_element(totals.begin(), totals.end()));
    state.counters["launch_median_ms"] = median(launches);
    state.counters["first_frame_median_ms"] = median(firstFrames);
    state.counters["store_writes"] = writes;
}
BENCHMARK(BM_FirstLaunchToFirstScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The loading screen hands over to the main menu, whose daily reward is due on a first launch: the menu and
// its popup are built, saved and drawn in one frame. The bar is on its fast pace (an interstitial is ready).
void BM_LoadingScreenToMenuSwitchFrame(benchmark::State& state) {
    std::vector<double> totals, steps, draws;
    int writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameRun run(true);
        run.launch();
        const GameRun::Frame* switchFrame = nullptr;
        for (int n = 0; n < 1200 && !switchFrame; ++n) {
            run.frame();
            if (run.frames().back().drawn.find("main_screen") != std::string::npos)
                switchFrame = &run.frames().back();
        }
        state.ResumeTiming();
        if (!switchFrame) {
            state.SkipWithError("the main menu never came");
            return;
        }
        const double total = switchFrame->stepMs + switchFrame->drawMs;
        state.SetIterationTime(total / 1000.0);
        totals.push_back(total), steps.push_back(switchFrame->stepMs), draws.push_back(switchFrame->drawMs);
        writes = std::max(writes, switchFrame->writes);
    }
    report(state, "median", median(totals));
    report(state, "worst", *std::max_element(totals.begin(), totals.end()));
    state.counters["step_median_ms"] = median(steps);
    state.counters["draw_median_ms"] = median(draws);
    state.counters["store_writes"] = writes;
}
BENCHMARK(BM_LoadingScreenToMenuSwitchFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

// A child's first day, the way tests/scripts/game_first_day.txt plays it, every frame drawn.
const char* const kFirstDay = R"(
wait 60.7
tap-node DailyClamGreen.png
wait 3
tap-node coin_panel_button.png
wait 1.5
tap-node Shop_video_ad_button.png
wait 0.5
reward loaded
reward earned
wait 0.5
tap-node popup_close_button.png
wait 1.5
tap-node MS_Play.png
wait 2
)";

void BM_FirstDayEveryFrame(benchmark::State& state) {
    const eng::ScriptParseResult script = eng::parseScript(kFirstDay);
    double worstMs = 0, worstStep = 0, menuMs = 0, listMs = 0, overBudget = 0;
    int maxWrites = 0, totalWrites = 0;
    size_t frameCount = 0;
    std::string worstScene;
    for (auto _ : state) {
        GameRun run(false);
        run.launch();
        const eng::ScriptRunResult r = eng::runScript(script.commands, run.driver(), "");
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        double total = 0;
        for (const GameRun::Frame& f : run.frames()) {
            const double ms = f.stepMs + f.drawMs;
            total += ms;
            if (ms > worstMs) worstMs = ms, worstStep = f.stepMs, worstScene = f.drawn;
            if (ms > kBudgetMs) ++overBudget;
            maxWrites = std::max(maxWrites, f.writes);
        }
        state.SetIterationTime(total / 1000.0);
        frameCount = run.frames().size();
        totalWrites = eng::KeyValueStore::get().writeCount();
        if (const GameRun::Frame* f = run.firstDrawing("main_screen"))
            menuMs = std::max(menuMs, f->stepMs + f->drawMs);
        if (const GameRun::Frame* f = run.firstDrawing("LevelScreenScroll"))
            listMs = std::max(listMs, f->stepMs + f->drawMs);
    }
    report(state, "worst", worstMs);
    state.counters["worst_step_ms"] = worstStep;  // game logic and its store write; the rest is drawing
    report(state, "first_menu_frame", menuMs);
    report(state, "first_list_frame", listMs);
    state.counters["frames"] = double(frameCount);
    state.counters["frames_over_budget"] = overBudget;
    state.counters["max_store_writes_a_frame"] = maxWrites;
    state.counters["store_writes"] = totalWrites;
    state.SetLabel("slowest frame draws " + worstScene);
}
BENCHMARK(BM_FirstDayEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
