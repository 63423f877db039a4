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
    Setting_Coin_Earn = newLayer;
    clearLayerPointer(Setting_Coin_Earn, oldLayer);
    EXPECT_EQ(Setting_Coin_Earn, newLayer);

    clearLayerPointer(Setting_Coin_Earn, newLayer);
    EXPECT_EQ(Setting_Coin_Earn, nullptr);
}

}  // namespace
