/*
 * Exercises name lookup, reading and the writable folder of the shared Files object against real
 * files in a temp folder. SetUp points that object at two asset folders, and the tests then ask
 * for names relative to them. Lookup and reading fail differently: looking up an absent name is
 * silent, while a refused name or a failed read adds a log line, so the tests count lines as well
 * as results. Files and the log outlive a single test, which is why both are put back to a known
 * state around it.
 */
#include "engine/files/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/log.h"
#include "tests/support/temp_dir.h"

namespace {

using eng::Files;

// Two asset folders (a searched before b) inside a temp folder that also holds a file outside them.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Files::get().reset();
        dir.write("secret.txt", "outside the asset folders");
        dir.write("a/coin.png", "coin from a");
        dir.write("a/images/coin box.png", "box");
        // Starts with two dots but is an ordinary file name, so the refusal of ".." has to look at
        // whole path parts and not at a prefix.
        dir.write("a/..dots.txt", "dots");
        dir.write("b/coin.png", "coin from b");
        dir.write("b/only-b.txt", "b");
        Files::get().setSearchPaths({dir.file("a"), dir.file("b")});
        // Cleared last, so the line counts start from zero whatever the setup logged.
        eng::clearRecentLogLines();
    }
    void TearDown() override { Files::get().reset(); }

    testing_support::TempDir dir;
};

TEST_F(FilesTest, FirstFolderHoldingANameWins) {
    EXPECT_EQ(Files::get().fullPathFor("coin.png"), dir.file("a") + "/coin.png");
    EXPECT_EQ(Files::get().fullPathFor("only-b.txt"), dir.file("b") + "/only-b.txt");
    EXPECT_EQ(Files::get().fullPathFor("images/coin box.png"), dir.file("a") + "/images/coin box.png");
    EXPECT_EQ(Files::get().fullPathFor("..dots.txt"), dir.file("a") + "/..dots.txt");
    // The file refused as "../secret.txt" elsewhere becomes an ordinary asset once its own folder
    // is searched.
    Files::get().addSearchPath(dir.path());
    EXPECT_EQ(Files::get().fullPathFor("secret.txt"), dir.path() + "/secret.txt");
}

TEST_F(FilesTest, MissingWrongCaseAndFoldersAreNotFoundQuietly) {
    // The wrong-case names must also miss on a disk that ignores case.
    for (const char* name : {"nothing.png", "Coin.png", "COIN.PNG", "images", "images/", ""}) {
        EXPECT_EQ(Files::get().fullPathFor(name), "") << name;
        EXPECT_FALSE(Files::get().exists(name)) << name;
    }
    EXPECT_TRUE(Files::get().exists("coin.png"));
    EXPECT_TRUE(eng::recentLogLines().empty());
}

TEST_F(FilesTest, NamesReachingOutsideAreRefusedWithOneLogLine) {
    // Names a file that exists, so an empty result can only come from the refusal.
    const std::string absolute = dir.path() + "/secret.txt";
    // "images/.." resolves to folder a itself and is still refused, and a backslash counts as a
    // separator on every platform.
    for (const std::string& name :
         {std::string("../secret.txt"), std::string("images/../../secret.txt"), std::string(".."),
          std::string("images/.."), std::string("..\\secret.txt"), absolute, std::string("/etc/passwd")}) {
        eng::clearRecentLogLines();
        EXPECT_EQ(Files::get().fullPathFor(name), "") << name;
        std::string text;
        EXPECT_FALSE(Files::get().readText(name, text)) << name;
        EXPECT_EQ(eng::recentLogLines().size(), 2u) << name;  // one for each of the two calls
        EXPECT_NE(eng::recentLogLines().back().find("refused"), std::string::npos) << name;
    }
}

TEST_F(FilesTest, ReadsFilesByteForByte) {
    // The explicit length keeps the zero byte, where a plain literal would end after "zero". The
    // \r\n would show up any text-mode translation.
    const std::string bytes("line one\r\nzero\0byte\xff", 20);
    dir.write("b/raw.bin", bytes);
    std::string text;
    ASSERT_TRUE(Files::get().readText("raw.bin", text));
    EXPECT_EQ(text, bytes);
    std::vector<uint8_t> data;
    ASSERT_TRUE(Files::get().readBytes("raw.bin", data));
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
}

TEST_F(FilesTest, ReadingAMissingFileFailsWithOneLogLine) {
    // Filled beforehand to prove that a failed read empties the output instead of leaving old
    // data.
    std::string text = "old";
    std::vector<uint8_t> data{1, 2};
    EXPECT_FALSE(Files::get().readText("missing.txt", text));
    EXPECT_FALSE(Files::get().readBytes("missing.txt", data));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(eng::recentLogLines().size(), 2u);
}

TEST_F(FilesTest, WritablePathIsCreatedAndEndsWithSlash) {
    EXPECT_EQ(Files::get().getWritablePath(), "");
    EXPECT_TRUE(Files::get().setWritablePath(dir.file("save/deep")));
    EXPECT_EQ(Files::get().getWritablePath(), dir.file("save/deep/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("save/deep")));
    EXPECT_TRUE(Files::get().setWritablePath(dir.file("save/")));
    EXPECT_EQ(Files::get().getWritablePath(), dir.file("save/"));
}

TEST_F(FilesTest, WritablePathThatCannotBeCreatedIsReported) {
    // secret.txt is a regular file, so no folder can be created below it.
    EXPECT_FALSE(Files::get().setWritablePath(dir.file("secret.txt/save")));
    EXPECT_EQ(eng::recentLogLines().size(), 1u);
    // The path is stored even though creation failed, so only the return value tells a caller
    // about it.
    EXPECT_EQ(Files::get().getWritablePath(), dir.file("secret.txt/save/"));
}

}  // namespace
