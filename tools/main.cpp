// fairground: runs the game in a window, or headless under an input script for checks and tests.
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/app/application.h"
#include "engine/app/driver.h"
#include "engine/app/frame_stats.h"
#include "engine/app/glview.h"
#include "engine/app/java_side.h"
#include "engine/app/script.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/files/files.h"
#include "engine/store/store.h"
#include "engine/window/window.h"
#include "tools/runner_options.h"

#ifndef FG_ASSETS_DIR
// Fallback when the build passes no asset folder: a relative path, so it is found from the folder
// the program is started in.
#define FG_ASSETS_DIR "assets"
#endif

namespace {

// The process's exit status, listed for users at the end of the --help text, so the two must stay
// in step. kScriptFailed also covers a missing Application, a failed launch step and a state dump
// that could not be written.
enum Exit { kOk = 0, kScriptFailed = 1, kBadInput = 2, kNoDisplay = 3 };
// Headless runs without a script or --frames run this long (10 s of game time).
constexpr uint64_t kDefaultHeadlessFrames = 600;

// stat follows symbolic links, so a link to a folder counts as one; a missing or unreadable path
// gives false.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Compares device and inode numbers rather than path text, so two spellings of one folder, or a
// link to it, match. If either path cannot be read the answer is false.
bool sameFolder(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// A variable that is set but empty counts as unset. With neither variable usable, the data folder
// is a relative one in the working folder.
std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/fairground";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/fairground";
    return "fairground-data";
}

// Puts the separator in front of a name once there is text before it: A and B give "A > B", and an
// empty list gives "(none)".
std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " > ") + n;
    return out.empty() ? "(none)" : out;
}

// --set VALUE: a whole number is an integer, true/false a boolean, anything else a string.
void writeStoreSetting(const std::string& key, const std::string& value) {
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    if (value == "true" || value == "false") {
        store.setBoolForKey(key, value == "true");
        return;
    }
    char* end = nullptr;
    // strtoll reports overflow only through errno and does not clear it on success, so an old
    // error left here would turn a good number into a string.
    errno = 0;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    // The number must use up the whole text and fit 32 bits: "12" is stored as an integer, while
    // "12a" and "2147483648" stay strings. strtoll skips leading blanks by itself, so " 5" needs
    // the separate blank check to stay a string.
    const bool whole = !value.empty() && end == value.c_str() + value.size() && errno == 0 &&
                       n >= INT32_MIN && n <= INT32_MAX && value.find_first_of(" \t") == std::string::npos;
    if (whole)
        store.setIntegerForKey(key, static_cast<int>(n));
    else
        store.setStringForKey(key, value);
}

}  // namespace

// Checks the options, script and display first, then sets up files, store, random source, date and
// Java side, and only then starts the game. The game's launch step may read any of these, so new
// set-up belongs before appInit().
int main(int argc, char** argv) {
    fairground::RunnerOptions opt;
    std::string error;
    if (!fairground::parseRunnerOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "fairground: %s\n", error.c_str());
        return kBadInput;
    }
    if (opt.help) {
        std::fputs(fairground::runnerUsage().c_str(), stdout);
        return kOk;
    }

    // The whole script is read and checked before anything of the game runs.
    eng::ScriptParseResult script;
    if (!opt.scriptFile.empty()) {
        std::string text;
        if (!eng::Files::readFileAt(opt.scriptFile, text)) {
            std::fprintf(stderr, "fairground: cannot read the script %s\n", opt.scriptFile.c_str());
            return kBadInput;
        }
        script = eng::parseScript(text);
        if (!script.ok()) {
            for (const eng::ScriptError& e : script.errors)
                std::fprintf(stderr, "fairground: %s: %s\n", opt.scriptFile.c_str(), e.describe().c_str());
            std::fprintf(stderr, "fairground: the script has %zu bad line(s); nothing was run\n",
                         script.errors.size());
            return kBadInput;
        }
    }

    // Checked before the data folder and store are touched, so a run without a display leaves them
    // as they were.
    if (!opt.headless) {
        std::string reason;
        if (!eng::GameWindow::displayAvailable(reason)) {
            std::fprintf(stderr, "fairground: %s. Use --headless to run without a window (see --help).\n",
                         reason.c_str());
            return kNoDisplay;
        }
    }

    // ---- The platform around the game ----
    eng::Files& files = eng::Files::get();
    if (opt.assetDirs.empty()) {
        files.setSearchPaths({FG_ASSETS_DIR});
        // A local assets folder is searched second, and only when it is a different folder from
        // the built-in one; otherwise the same folder would be listed twice.
        if (isDirectory("assets") && !sameFolder("assets", FG_ASSETS_DIR)) files.addSearchPath("assets");
    } else {
        files.setSearchPaths(opt.assetDirs);
    }
    const std::string dataDir = opt.dataDir.empty() ? defaultDataDir() : opt.dataDir;
    files.setWritablePath(dataDir);
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.open(dataDir);
    if (!store.isSaving())
        std::fprintf(stderr,
                     "fairground: %s is in use by another copy of the game or its store file cannot be "
                     "read; this copy runs without saving (the store's log line says which)\n",
                     dataDir.c_str());
    // Written before the launch so the game finds these values when it starts.
    for (const auto& [key, value] : opt.storeSets) writeStoreSetting(key, value);
    if (!opt.storeSets.empty()) store.flush();

    // A headless run without --seed leaves the generator unseeded here, so it does not depend on
    // the clock; only a windowed run takes the time as its seed.
    if (opt.seedGiven)
        eng::Random::get().seed(opt.seed);
    else if (!opt.headless)
        eng::Random::get().seed(static_cast<uint32_t>(std::time(nullptr)));
    if (opt.dateGiven) eng::Calendar::get().setToday(opt.date);

    eng::DefaultJavaSide javaSide;
    eng::JavaSideSettings javaSettings;
    javaSettings.answers = opt.javaAnswers;
    javaSettings.interactive = !opt.headless;
    javaSide.install(javaSettings);

    eng::Director& director = eng::Director::get();
    director.setFrameSize(float(opt.frameWidth), float(opt.frameHeight));

    eng::TestDriver driver;
    eng::FrameStats stats;
    // Declared after driver, and so destroyed before it: the window's callbacks below hold a
    // reference to driver.
    eng::GameWindow window;

    // ---- Start-up of the game ----
    appInit();
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
        std::fprintf(stderr,
                     "fairground: appInit() created no Application; the game's start-up must create its "
                     "delegate\n");
        return kScriptFailed;
    }
    app->initGLContextAttrs();
    if (!opt.headless) {
        eng::WindowSettings ws;
        ws.widthPixels = opt.frameWidth;
        ws.heightPixels = opt.frameHeight;
        ws.screenshotFolder = files.getWritablePath();
        ws.javaSide = &javaSide;
        ws.onBackground = [&driver] { driver.background(); };
        ws.onForeground = [&driver] { driver.foreground(); };
        if (!window.open(ws, error)) {
            std::fprintf(stderr, "fairground: %s. Use --headless to run without a window (see --help).\n",
                         error.c_str());
            return kNoDisplay;
        }
    }
    // The launch step saves like a frame: everything it flushes, and what the options below open, goes into
    // one write.
    store.holdWrites();
    // Writes are held from here until releaseWrites(), so each way out in between has to release
    // them, as the failure branch does.
    if (!app->applicationDidFinishLaunching()) {
        store.releaseWrites();
        std::fprintf(stderr, "fairground: the game's launch step failed\n");
        return kScriptFailed;
    }
    // What the command line asks of the game after its launch: globals first, then the game, then the scene.
    std::string refusal;
    bool refused = false;
    for (const fairground::GlobalSetting& g : opt.globals) {
        // refused is overwritten on each round, so the loop must stop at the first refusal or a
        // later success would hide it. A refusal also skips the game and the scene.
        refused = !app->setGlobal(g.name, g.index, g.value, refusal);
        if (refused) break;
    }
    if (!refused && opt.game > 0) app->openGame(opt.game);
    if (!refused && !opt.scene.empty()) refused = !app->openScene(opt.scene, refusal);
    store.releaseWrites();
    // Leaves through the same teardown order as a normal exit: Java side, window, then director.
    if (refused) {
        std::fprintf(stderr, "fairground: %s\n",
                     refusal.empty() ? "the game refused an option" : refusal.c_str());
        javaSide.uninstall();
        window.close();
        director.reset();
        return kBadInput;
    }
    if (!opt.headless && eng::GLView::getCurrent()) window.setTitle(eng::GLView::getCurrent()->getName());

    // ---- The frame loop ----
    if (opt.headless) {
        // Each frame advances the game by the same fixed step, however long it really takes. The
        // clock readings only measure the cost of the step, in microseconds, for --stats.
        driver.setFrameFunction([&stats] {
            const auto start = std::chrono::steady_clock::now();
            eng::Director::get().step(eng::TestDriver::kFrameSeconds);
            stats.add(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        });
    } else {
        driver.setFrameFunction([&] {
            stats.add(window.runFrame());
            // Closing the window is passed on as a stop request to the driver, which the windowed
            // loop below watches.
            if (window.closeRequested()) driver.requestStop();
        });
    }
    // Set before the script runs, so --frames bounds scripted frames too; 0 means no limit.
    driver.setFrameLimit(opt.frames);

    int exitCode = kOk;
    if (!script.commands.empty()) {
        const eng::ScriptRunResult r = eng::runScript(script.commands, driver, files.getWritablePath());
        // A failed command only sets the exit status. The dump, statistics, store flush and
        // teardown below still run.
        if (!r.ok) {
            std::fprintf(stderr, "fairground: %s: %s\n", opt.scriptFile.c_str(), r.error.c_str());
            exitCode = kScriptFailed;
        }
    }
    if (opt.headless) {
        // Tests the file name and not the commands, so a headless script holding no commands ends
        // at once and does not fall back to the default 600 frames.
        if (opt.scriptFile.empty())
            driver.frames(static_cast<int64_t>(opt.framesGiven ? opt.frames : kDefaultHeadlessFrames));
    } else if (exitCode == kOk) {
        while (!driver.isStopped()) driver.frames(1);
    }

    // ---- Exit ----
    if (!opt.dumpFile.empty() && !driver.writeDump(opt.dumpFile)) exitCode = kScriptFailed;
    if (opt.stats) std::printf("fairground: %s\n", stats.summary().c_str());
    if (opt.headless)
        std::printf("fairground: headless run done after %llu frames (%.2f s of game time); scenes: %s\n",
                    static_cast<unsigned long long>(driver.framesRun()), director.getTotalTime(),
                    joinNames(director.getSceneStackNames()).c_str());
    store.flush();
    javaSide.uninstall();
    window.close();
    // Scenes go before the process's statics: their stop hooks still reach audio and the store.
    director.reset();
    return exitCode;
}
