// The placeholder pack's size files: one per screen family, read together, each picture with one size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/files/files.h"
#include "engine/render/picture_cache.h"

namespace {

class SizeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::Files::get().reset();
        eng::PictureCache::get().reset();
        eng::Files::get().setSearchPaths({FG_ASSETS_DIR});
    }
    void TearDown() override {
        eng::PictureCache::get().reset();
        eng::Files::get().reset();
        eng::setLogToStderr(true);
    }
};

TEST_F(SizeFilesTest, EveryPictureHasOneSizeAndEveryFileReads) {
    // A picture that two families give different sizes, a malformed file or a bad entry fails here.
    for (const std::string& problem : eng::PictureCache::get().sizeTableProblems()) ADD_FAILURE() << problem;
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::string(FG_ASSETS_DIR) + "/sizes"))
        files += e.path().extension() == ".json" ? 1 : 0;
    EXPECT_GE(files, 2) << "the shell's and the navigation's size files";
}

TEST_F(SizeFilesTest, EachFamilyGivesItsOwnPictures) {
    struct Case {
        const char* picture;
        const char* family;
    };
    for (const Case& c :
         {Case{"CoinPanel.png", "shell.json"}, Case{"CoinMachin_Coin.png", "shell.json"},
          Case{"MS_Play.png", "navigation.json"}, Case{"DailyClamGreen.png", "navigation.json"}}) {
        const std::string file = eng::PictureCache::get().sizeFileOf(c.picture);
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.family) << c.picture << " from " << file;
    }
}

}  // namespace
