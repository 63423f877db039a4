// A writer killed at random moments must leave the store file holding the old or the new values, never a
// mixture or a torn file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "engine/base/log.h"
#include "engine/store/store.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::KeyValueStore;

std::string labelFor(int i) {
    return "round value " + std::to_string(i);
}

// Runs in the forked child: counts up from `from`, saving after every step, until killed.
[[noreturn]] void writeForever(int from, int readyFd) {
    eng::setLogToStderr(false);
    KeyValueStore& store = KeyValueStore::get();
    bool told = false;
    for (int i = from; i < from + 10000000; ++i) {
        store.setIntegerForKey("counter", i);
        store.setStringForKey("label", labelFor(i));
        store.setStringForKey("padding", std::string(static_cast<size_t>(i % 4000), 'x'));
        store.flush();
        if (!told) {
            // The parent kills only after one save, so every round makes progress.
            const char byte = 1;
            if (write(readyFd, &byte, 1) != 1) _exit(2);
            told = true;
        }
    }
    _exit(0);
}

TEST(StoreCrashTest, KilledWriterLeavesOldOrNewValues) {
    testing_support::TempDir dir;
    KeyValueStore& store = KeyValueStore::get();
    std::mt19937 delays(20240501u);
    int previous = -1;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        store.reset();
        ASSERT_TRUE(store.open(dir.path()));  // false would mean the file was torn
        const int value = store.getIntegerForKey("counter", -1);
        if (round > 0) {
            EXPECT_GT(value, previous);  // the saves of the last round are there
            EXPECT_EQ(store.getStringForKey("label"), labelFor(value));  // both keys from the same save
            EXPECT_EQ(store.getStringForKey("padding").size(), static_cast<size_t>(value % 4000));
        }
        previous = value;

        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            writeForever(value + 1, ready[1]);
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(static_cast<useconds_t>(delays() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));

        std::ifstream in(dir.file("store.json"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(nlohmann::json::parse(text.str(), nullptr, false).is_discarded());
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    store.reset();
}

}  // namespace
