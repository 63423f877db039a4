#include "engine/store/store.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::KeyValueStore;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh store opened on an empty temp folder; reopen() plays "the next run of the game".
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store().reset();
        eng::clearRecentLogLines();
    }
    void TearDown() override { store().reset(); }

    static KeyValueStore& store() { return KeyValueStore::get(); }
    bool reopen() {
        store().reset();
        return store().open(dir.path());
    }
    std::string storeFile() const { return dir.file("store.json"); }

    testing_support::TempDir dir;
};

TEST_F(StoreTest, ValuesSurviveTheNextRun) {
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 7);
    store().setBoolForKey("sound", false);
    store().setStringForKey("name", "Ann \xF0\x9F\x8E\xA1");
    store().setFloatForKey("volume", 0.1f);
    store().setDoubleForKey("best time", 12.345678901234567);
    store().setIntegerForKey("low", INT_MIN);
    EXPECT_TRUE(store().flush());
    EXPECT_EQ(store().writeCount(), 1);

    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 7);
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    EXPECT_EQ(store().getStringForKey("name"), "Ann \xF0\x9F\x8E\xA1");
    EXPECT_EQ(store().getFloatForKey("volume"), 0.1f);
    EXPECT_EQ(store().getDoubleForKey("best time"), 12.345678901234567);
    EXPECT_EQ(store().getIntegerForKey("low"), INT_MIN);
    EXPECT_EQ(store().entries().size(), 6u);
}

TEST_F(StoreTest, FileIsPrettyTypedJson) {
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 7);
    store().setFloatForKey("volume", 0.1f);
    store().setDoubleForKey("whole", 3.0);
    store().setBoolForKey("sound", true);
    ASSERT_TRUE(store().flush());
    const std::string text = readFile(storeFile());
    EXPECT_EQ(text, "{\n  \"coins\": 7,\n  \"sound\": true,\n  \"volume\": 0.1,\n  \"whole\": 3.0\n}\n");
    EXPECT_EQ(nlohmann::json::parse(text), store().toJson());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().entries().at("whole"), eng::StoreValue(3.0));  // still a float, not an integer
}

TEST_F(StoreTest, FlushWritesOnlyWhenSomethingChanged) {
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(store().flush());  // nothing yet, and no file is created for nothing
    EXPECT_FALSE(std::filesystem::exists(storeFile()));
    store().setIntegerForKey("coins", 3);
    store().setStringForKey("name", "Ann");
    EXPECT_TRUE(store().flush());
    EXPECT_FALSE(store().flush());

    // The next run sets the same values again, or changes one and changes it back: nothing to write.
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 3);
    store().setStringForKey("name", "Ann");
    store().setIntegerForKey("coins", 4);
    store().setIntegerForKey("coins", 3);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().writeCount(), 0);

    store().deleteKey("name");
    EXPECT_FALSE(store().hasKey("name"));
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(store().hasKey("name"));
    EXPECT_TRUE(store().hasKey("coins"));
}

TEST_F(StoreTest, MissingFileGivesDefaultsQuietly) {
    ASSERT_TRUE(store().open(dir.file("new/folder")));
    EXPECT_EQ(store().getIntegerForKey("coins", 5), 5);
    EXPECT_EQ(store().getStringForKey("name", "none"), "none");
    EXPECT_FALSE(store().hasKey("coins"));
    EXPECT_TRUE(eng::recentLogLines().empty());
    store().setIntegerForKey("coins", 1);
    EXPECT_TRUE(store().flush());
    EXPECT_TRUE(std::filesystem::exists(dir.file("new/folder/store.json")));
}

TEST_F(StoreTest, CorruptFileIsKeptAsideAndNeverOverwritten) {
    const std::string cases[] = {"",
                                 "{\"coins\": 7",
                                 "[1, 2]",
                                 "\"just a string\"",
                                 "{\"coins\": null}",
                                 "{\"coins\": [7]}",
                                 "{\"coins\": {\"a\": 1}}",
                                 "{\"coins\": 1e999}",
                                 std::string("{\"coins\": \"\xff\"}")};
    dir.write("store.json.corrupt-1", "an older corrupt file");
    int n = 2;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        dir.write("store.json", text);
        eng::clearRecentLogLines();
        EXPECT_FALSE(reopen());
        EXPECT_EQ(eng::recentLogLines().size(), 1u);
        EXPECT_EQ(readFile(dir.file("store.json.corrupt-" + std::to_string(n))), text);
        EXPECT_FALSE(std::filesystem::exists(storeFile()));
        EXPECT_TRUE(store().entries().empty());
        ++n;
    }
    EXPECT_EQ(readFile(dir.file("store.json.corrupt-1")), "an older corrupt file");

    // Starting from defaults, the next save is a normal store file.
    store().setIntegerForKey("coins", 9);
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 9);
}

TEST_F(StoreTest, UnreadableFileIsKeptAside) {
    std::filesystem::create_directories(storeFile());  // a folder where the file should be
    EXPECT_FALSE(reopen());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("store.json.corrupt-1")));
    store().setIntegerForKey("coins", 2);
    EXPECT_TRUE(store().flush());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 2);
}

TEST_F(StoreTest, OpeningAnotherFolderSavesPendingChangesFirst) {
    testing_support::TempDir other;
    ASSERT_TRUE(reopen());
    store().setIntegerForKey("coins", 4);
    ASSERT_TRUE(store().open(other.path()));
    EXPECT_FALSE(store().hasKey("coins"));
    EXPECT_EQ(store().folder(), other.path());
    ASSERT_TRUE(reopen());
    EXPECT_EQ(store().getIntegerForKey("coins"), 4);
}

TEST_F(StoreTest, ReadingAnotherTypeConverts) {
    store().loadFromText(
        R"({"int": 3, "zero": 0, "yes": true, "no": false, "real": -2.75, "text": "12.5", "word": "yes",
            "junk": "abc", "huge": 1e20})");
    struct Case {
        const char* key;
        int asInt;
        bool asBool;
        double asDouble;
        std::string asString;
    };
    // Defaults are -1 / true / -1.0 / "default" so a conversion that falls back shows.
    const Case cases[] = {
        {"int", 3, true, 3.0, "3"},
        {"zero", 0, false, 0.0, "0"},
        {"yes", 1, true, 1.0, "true"},
        {"no", 0, false, 0.0, "false"},
        {"real", -2, true, -2.75, "-2.75"},
        {"text", 12, true, 12.5, "12.5"},
        {"word", 1, true, 1.0, "yes"},
        {"junk", -1, true, -1.0, "abc"},
        {"huge", INT_MAX, true, 1e20, "1e+20"},
        {"missing", -1, true, -1.0, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().getIntegerForKey(c.key, -1), c.asInt);
        EXPECT_EQ(store().getBoolForKey(c.key, true), c.asBool);
        EXPECT_EQ(store().getDoubleForKey(c.key, -1.0), c.asDouble);
        EXPECT_EQ(store().getFloatForKey(c.key, -1.0f), static_cast<float>(c.asDouble));
        EXPECT_EQ(store().getStringForKey(c.key, "default"), c.asString);
    }
    EXPECT_FALSE(store().getBoolForKey("junk", false));
}

TEST_F(StoreTest, NonFiniteNumbersAreRefused) {
    store().setDoubleForKey("speed", 2.0);
    eng::clearRecentLogLines();
    store().setDoubleForKey("speed", std::nan(""));
    store().setFloatForKey("speed", INFINITY);
    EXPECT_EQ(store().getDoubleForKey("speed"), 2.0);
    EXPECT_EQ(eng::recentLogLines().size(), 2u);
}

TEST_F(StoreTest, LoadFromTextReplacesContentsOnlyWhenValid) {
    EXPECT_TRUE(store().loadFromText(R"({"a": 1, "b": "x"})"));
    EXPECT_EQ(store().entries().size(), 2u);
    EXPECT_FALSE(store().loadFromText(R"({"a": 2, "c": [1]})"));
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    EXPECT_FALSE(store().hasKey("c"));
    EXPECT_FALSE(store().flush());  // not open: nothing to write to
}

}  // namespace
