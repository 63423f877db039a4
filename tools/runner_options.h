#pragma once
// The runner's command line.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/clock.h"

namespace fairground {

// One --global: a game global, an entry of it when index >= 0, and the value as written.
struct GlobalSetting {
    std::string name;
    int index = -1;
    std::string value;
};

struct RunnerOptions {
    bool help = false;
    bool headless = false;
    std::string scriptFile;
    std::string dumpFile;
    uint64_t frames = 0;  // 0: no limit
    bool framesGiven = false;
    std::string dataDir;
    std::vector<std::string> assetDirs;  // empty: the defaults
    int frameWidth = 1280;
    int frameHeight = 720;
    bool seedGiven = false;
    uint32_t seed = 0;
    bool dateGiven = false;
    eng::Date date;
    std::map<std::string, std::string> javaAnswers;
    std::vector<std::pair<std::string, std::string>> storeSets;  // in the order given
    int game = 0;                                                // 0: none
    std::string scene;                                           // "": none
    std::vector<GlobalSetting> globals;                          // in the order given
    bool stats = false;
};

// Parses argv; false with a message naming the bad option (and what it expects) in error.
bool parseRunnerOptions(int argc, char** argv, RunnerOptions& out, std::string& error);
// The --help text.
std::string runnerUsage();

}  // namespace fairground
