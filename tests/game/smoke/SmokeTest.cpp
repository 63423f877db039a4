// The smoke run: every game the registry opens and every scene class of the scene table, from an empty data
// folder and from one with coins, under seeded random input: taps on visible nodes and at random points,
// drags between them, a second finger, a cancelled touch, Back, the app leaving and regaining the screen,
// the rewarded video's callback. A run fails on a crash or a sanitizer report (the process dies), an empty
// scene stack, a wallet that does not show the stored balance, a global balance that differs from the
// stored one, or a stored balance that moved by more or less than the counted paying and taking steps.
//
// The input goes through the runner's own script commands and is written, as it is played, into
// <build>/smoke/<case>_seed<N>.txt, whose first lines give the runner command that replays it. Environment:
// FG_SMOKE_FRAMES (frames per run, default 3000), FG_SMOKE_SEED (first seed, default 1), FG_SMOKE_SEEDS
// (seeds per case, default 1); tools/soak.sh sets them for longer runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "engine/media/label.h"
#include "game/app/LevelRegistry.h"
#include "game/app/SceneTable.h"
#include "game/registry/GameRegistry.h"
#include "game/shared/CoinCount.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// The coins of the data folder that has some.
constexpr int kStoredCoins = 500;
// The day every run plays on.
constexpr eng::Date kDay{2027, 1, 1};
const char* const kDayText = "2027-01-01";

struct SmokeCase {
    std::string name;   // the CTest name's last part
    int game = 0;       // a game number, or 0 for a scene class
    std::string scene;  // the scene class (scene cases)
    bool withCoins = false;
};

// Failure messages name the case.
void PrintTo(const SmokeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<SmokeCase> smokeCases() {
    std::vector<SmokeCase> cases;
    for (const LevelEntry& e : levelTable())
        for (bool coins : {false, true})
            cases.push_back(
                {"game" + std::to_string(e.number) + "_" + e.sceneClass + (coins ? "_coins" : "_empty"),
                 e.number, "", coins});
    // The scene table as the game fills it (also at static initialisation, when the test list is made).
    addGameScenes();
    for (const SceneClass& c : sceneTable())
        for (bool coins : {false, true})
            cases.push_back({"scene_" + c.name + (coins ? "_coins" : "_empty"), 0, c.name, coins});
    return cases;
}

// FNV-1a of the case's name: the same on every machine.
uint32_t nameHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ uint8_t(ch)) * 16777619u;
    return h;
}

long envNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    return end && *end == '\0' && v >= 0 ? v : fallback;
}

// Chooses the input of one run and plays it through the runner's script commands.
class Player {
  public:
    Player(uint32_t seed, eng::TestDriver& driver, std::ofstream& script, std::string dataFolder)
        : _rng(seed), _driver(driver), _script(script), _dataFolder(std::move(dataFolder)) {}

    // Plays one random step; false with the command's error when the runner could not carry it out.
    bool step(std::string& error) {
        std::ostringstream cmd;
        const int roll = pick(0, 99);
        if (roll < 38) {
            const eng::Vec2 p = nodeOrPoint();
            cmd << "tap " << p.x << " " << p.y;
        } else if (roll < 50) {
            const eng::Vec2 p = point();
            cmd << "tap " << p.x << " " << p.y;
        } else if (roll < 64) {
            const eng::Vec2 a = nodeOrPoint(), b = nodeOrPoint();
            cmd << "drag " << a.x << " " << a.y << " " << b.x << " " << b.y << " " << pick(1, 10) / 10.0;
        } else if (roll < 70) {
            // A second finger comes and goes while the first one drags.
            const eng::Vec2 a = nodeOrPoint(), b = nodeOrPoint(), c = nodeOrPoint();
            cmd << "down 0 " << a.x << " " << a.y << "\nmove 0 " << (a.x + b.x) / 2 << " " << (a.y + b.y) / 2
                << "\ndown 1 " << c.x << " " << c.y << "\nmove 1 " << c.x + 5 << " " << c.y << "\nup 1 "
                << c.x + 5 << " " << c.y << "\nmove 0 " << b.x << " " << b.y << "\nup 0 " << b.x << " "
                << b.y;
        } else if (roll < 75) {
            // The system takes a touch away in the middle of a drag.
            const eng::Vec2 a = nodeOrPoint(), b = nodeOrPoint();
            cmd << "down 0 " << a.x << " " << a.y << "\nmove 0 " << b.x << " " << b.y << "\ncancel 0";
        } else if (roll < 80) {
            cmd << "back";
        } else if (roll < 83) {
            cmd << "background\nframes " << pick(1, 30) << "\nforeground";
        } else if (roll < 85) {
            static const char* const kEvents[] = {"loaded", "failed", "earned"};
            cmd << "reward " << kEvents[pick(0, 2)];
        } else {
            cmd << "frames " << pick(1, 90);
        }
        return play(cmd.str(), error);
    }

    // Plays `text` (script lines) after writing it to the script file.
    bool play(const std::string& text, std::string& error) {
        _script << text << "\n";
        _script.flush();
        const eng::ScriptParseResult parsed = eng::parseScript(text);
        if (!parsed.ok()) {
            error = "the smoke run wrote a bad line: " + parsed.errors.front().describe();
            return false;
        }
        const eng::ScriptRunResult r = eng::runScript(parsed.commands, _driver, _dataFolder);
        if (!r.ok) error = r.error;
        return r.ok;
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(_rng); }
    eng::Vec2 point() { return {float(pick(0, 1024)), float(pick(0, 768))}; }
    // The centre of a visible node on the screen (the running scene's), else a random point.
    eng::Vec2 nodeOrPoint() {
        const std::vector<eng::Node*> nodes = _driver.find(
            [](const eng::Node* n) {
                const eng::Size size = n->getContentSize();
                if (size.width <= 0 || size.height <= 0) return false;
                const eng::Vec2 c = eng::TestDriver::worldCentre(n);
                return c.x >= 0 && c.x <= 1024 && c.y >= 0 && c.y <= 768;
            },
            true);
        if (nodes.empty()) return point();
        const eng::Vec2 c = eng::TestDriver::worldCentre(nodes[size_t(pick(0, int(nodes.size()) - 1))]);
        // Whole design units keep the script short and exact.
        return {float(int(c.x)), float(int(c.y))};
    }

    std::mt19937 _rng;
    eng::TestDriver& _driver;
    std::ofstream& _script;
    std::string _dataFolder;
};

class RandomInput : public game_test::GameTest, public ::testing::WithParamInterface<SmokeCase> {
  protected:
    void TearDown() override {
        _javaSide.uninstall();
        GameTest::TearDown();
    }

    // One run of the case with one seed.
    void runOnce(const SmokeCase& c, uint32_t seed, long frameBudget) {
        freshProcess();
        // The data folder as the runner's options leave it.
        std::string options = "--date " + std::string(kDayText) + " --seed " + std::to_string(seed);
        if (c.withCoins) {
            store().setIntegerForKey("TotalCoin", kStoredCoins);
            store().setBoolForKey("isFirst", true);
            store().flush();
            options += " --set TotalCoin=" + std::to_string(kStoredCoins) + " --set isFirst=true";
        }
        options += c.game ? " --game " + std::to_string(c.game) : " --scene " + c.scene;
        eng::Random::get().seed(seed);
        eng::Calendar::get().setToday(kDay);
        _javaSide.uninstall();
        _javaSide.install(eng::JavaSideSettings{});

        std::filesystem::create_directories(FG_SMOKE_DIR);
        const std::string scriptPath =
            std::string(FG_SMOKE_DIR) + "/" + c.name + "_seed" + std::to_string(seed) + ".txt";
        std::ofstream script(scriptPath, std::ios::trunc);
        script << "# Smoke run " << c.name << ", seed " << seed
               << ". Replay from an empty data folder DIR with\n"
               << "#   fairground --headless --data-dir DIR " << options << " --script " << scriptPath
               << "\n";
        script.flush();
        std::fprintf(stderr, "smoke: %s, seed %u: input in %s\n", c.name.c_str(), seed, scriptPath.c_str());
        SCOPED_TRACE("seed " + std::to_string(seed) + ", input in " + scriptPath);

        launch();
        eng::Application* app = eng::Application::getInstance();
        std::string error;
        if (c.game) {
            app->openGame(c.game);
        } else {
            ASSERT_TRUE(app->openScene(c.scene, error)) << error;
        }
        const int storedAtStart = storedBalance();

        Player player(seed, driver, script, dataFolder().path());
        const uint64_t end = driver.framesRun() + uint64_t(frameBudget);
        while (driver.framesRun() < end) {
            ASSERT_TRUE(player.step(error)) << error;
            ASSERT_GT(stackDepth(), 0u) << "the scene stack ran empty";
        }
        // Let the wallets' labels catch up (they show the balance 1 s after a change).
        ASSERT_TRUE(player.play("wait 1.5", error)) << error;
        ASSERT_GT(stackDepth(), 0u) << "the scene stack ran empty";
        // What a replay ends with, for comparing.
        std::string stack;
        for (const std::string& name : driver.sceneStack()) stack += (stack.empty() ? "" : " > ") + name;
        script << "# The run ended on frame " << frameNow() << " with the scenes " << stack
               << " and a stored balance of " << storedBalance() << ".\n";
        script.flush();

        EXPECT_EQ(TotalCoin, storedBalance()) << "the balance in memory differs from the stored one";
        EXPECT_EQ(storedBalance() - storedAtStart, countedCoins())
            << "the stored balance moved by " << storedBalance() - storedAtStart << " but the "
            << countedCoinSteps() << " counted paying and taking steps make " << countedCoins();
        for (eng::Node* node : driver.findByClass("CoinManage")) {
            const auto* wallet = dynamic_cast<CoinManage*>(node);
            if (!wallet || !wallet->getBalanceLabel() || !wallet->isVisible()) continue;
            EXPECT_EQ(wallet->getBalanceLabel()->getString(), std::to_string(storedBalance()))
                << "a wallet shows another balance than the stored one";
        }
    }

    eng::DefaultJavaSide _javaSide;
};

TEST_P(RandomInput, KeepsTheGameStandingAndTheCoinsCounted) {
    const SmokeCase& c = GetParam();
    if (c.game) {
        addGameScenes();
        if (!levelFactory(c.game)) {
            const LevelEntry& e = levelTable()[size_t(c.game - 1)];
            GTEST_SKIP() << "game " << e.number << " (" << e.game << ", " << e.sceneClass
                         << ") is not built yet";
        }
    }
    const long frames = envNumber("FG_SMOKE_FRAMES", 3000);
    const long first = envNumber("FG_SMOKE_SEED", 1);
    const long seeds = std::max(1L, envNumber("FG_SMOKE_SEEDS", 1));
    for (long s = 0; s < seeds && !HasFatalFailure(); ++s) {
        // Each case gets seeds of its own, so that the cases do not all play the same taps.
        const uint32_t seed = uint32_t(first + s) * 7919u + nameHash(c.name) % 7919u;
        runOnce(c, seed, frames);
    }
}

INSTANTIATE_TEST_SUITE_P(Every, RandomInput, ::testing::ValuesIn(smokeCases()),
                         [](const ::testing::TestParamInfo<SmokeCase>& info) { return info.param.name; });

}  // namespace
