/*
 * Checks the game's shared globals from three sides: a new start puts them back to their initial
 * values, a dying layer clears its pointer only while that pointer is still its own, and
 * setGlobalByName() writes one variable from text. The cases read and write the real globals, so
 * they depend on the fixture for a known starting state.
 */
#include <gtest/gtest.h>

#include "game/app/Globals.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class GlobalsTest : public game_test::GameTest {};

TEST_F(GlobalsTest, AStartLeavesTheSettingsAtTheirInitialValues) {
    // What the previous run (or test) left behind must not survive a new start.
    which_level = 9;
    how_open = 3;
    isMusic = 0;
    isVocal = 0;
    ad_upside = true;
    TotalCoin = 55;
    LevelValue[4] = 2;
    PlateId[3] = 4;
    isVideoComplete = true;
    // Any non-null address will do here. The test only compares the pointer and never uses it as a
    // panel.
    Setting_Coin_Earn = reinterpret_cast<RZ_Setting_Panel*>(&which_level);

    restartProcess();

    EXPECT_EQ(which_level, 1);
    EXPECT_EQ(MaxLevel, 15);
    EXPECT_EQ(how_open, 1);
    EXPECT_EQ(isMusic, 1);
    EXPECT_EQ(isVocal, 1);
    EXPECT_FALSE(ad_upside);
    EXPECT_EQ(TotalCoin, 0);
    EXPECT_EQ(LevelValue[4], 0);
    EXPECT_EQ(PlateId[3], 0);
    EXPECT_FALSE(isVideoComplete);
    EXPECT_EQ(Setting_Coin_Earn, nullptr);
}

TEST_F(GlobalsTest, ADyingSceneClearsOnlyItsOwnLayerPointer) {
    int oldPanel = 0, newPanel = 0;
    auto* oldLayer = reinterpret_cast<RZ_Setting_Panel*>(&oldPanel);
    auto* newLayer = reinterpret_cast<RZ_Setting_Panel*>(&newPanel);

    // Replay: the new instance is built (and writes the pointer) before the old one dies.
    Setting_Coin_Earn = oldLayer;
    // The second assignment makes the old layer's late clear a mismatch. Clearing without
    // comparing would wipe the pointer to the live layer.
    Setting_Coin_Earn = newLayer;
    clearLayerPointer(Setting_Coin_Earn, oldLayer);
    EXPECT_EQ(Setting_Coin_Earn, newLayer);

    clearLayerPointer(Setting_Coin_Earn, newLayer);
    EXPECT_EQ(Setting_Coin_Earn, nullptr);
}

}  // namespace

namespace {

// Each row fills either intAt or boolAt, which decides how the result is read back. Index -1 means
// a plain variable. The rows include the last LevelValue entry, entry 0 of an array that allows
// it, a negative number and the largest int.
TEST_F(GlobalsTest, GlobalsAreSetByNameAndEntry) {
    struct Case {
        const char* name;
        int index;
        const char* value;
        const int* intAt;
        const bool* boolAt;
        int expected;
    };
    const Case cases[] = {
        {"which_level", -1, "7", &which_level, nullptr, 7},
        {"TotalCoin", -1, "-25", &TotalCoin, nullptr, -25},
        {"ad_upside", -1, "true", nullptr, &ad_upside, 1},
        {"isIphon5", -1, "1", nullptr, &isIphon5, 1},
        {"LevelValue", 15, "3", &LevelValue[15], nullptr, 3},
        {"FoodItemUnlock", 2, "true", nullptr, &FoodItemUnlock[2], 1},
        {"QV_IceCream_Cone_MainTain", 0, "5", &QV_IceCream_Cone_MainTain[0], nullptr, 5},
        {"PlateId", 3, "2147483647", &PlateId[3], nullptr, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_TRUE(setGlobalByName(c.name, c.index, c.value, error)) << error;
        EXPECT_EQ(c.intAt ? *c.intAt : int(*c.boolAt), c.expected);
    }
}

TEST_F(GlobalsTest, AnUnknownNameABadEntryOrABadValueChangesNothingAndSaysWhatIsKnown) {
    struct Case {
        const char* name;
        int index;
        const char* value;
        const char* says;
    };
    // MaxLevel exists but cannot be set by name, so it is refused like an unknown one. 2147483648
    // is one more than an int holds. A plain variable refuses an index, and an array refuses a
    // missing one.
    const Case cases[] = {
        {"coins", -1, "3", "no game global named 'coins'"},
        {"MaxLevel", -1, "3", "no game global named 'MaxLevel'"},
        {"LevelValue", -1, "3", "LevelValue[1..15] (int) needs an index from 1 to 15"},
        {"LevelValue", 0, "3", "needs an index from 1 to 15, got 0"},
        {"FoodItemUnlock", 5, "true", "needs an index from 1 to 4, got 5"},
        {"which_level", 2, "3", "which_level (int) is not an array"},
        {"which_level", -1, "seven", "expects a whole number, got 'seven'"},
        {"which_level", -1, "2147483648", "expects a whole number"},
        {"which_level", -1, "", "expects a whole number"},
        {"ad_upside", -1, "yes", "ad_upside (bool) expects true, false, 1 or 0, got 'yes'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.value);
        std::string error;
        EXPECT_FALSE(setGlobalByName(c.name, c.index, c.value, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Whatever the reason for the refusal, the message goes on to list the names that would
        // work.
        EXPECT_NE(error.find("; known: which_level (int), how_open (int), ad_upside (bool)"),
                  std::string::npos)
            << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
    EXPECT_EQ(which_level, 1);
    EXPECT_FALSE(ad_upside);
    // Looks beyond the settable entries 1 to 15, so a write at the refused index 0 would show as
    // well.
    for (int n = 0; n < 40; ++n) EXPECT_EQ(LevelValue[n], 0) << n;
}

}  // namespace
