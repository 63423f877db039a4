#include "engine/render/picture_cache.h"

#include <fstream>

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::PictureCache;
using eng::Size;

class PictureCacheTest : public RenderTest {};

TEST_F(PictureCacheTest, SizeComesFromThePngThenTheTableThenTheDefault) {
    writePng("coin.png", 37, 21, eng::Color4B(255, 0, 0, 255));
    writeAsset("picture_sizes.json", R"({"coin.png": [500, 500], "Black_BG.png": [1024, 768],
                                         "slot button.png": [212.5, 64]})");
    struct Case {
        const char* name;
        Size size;
        size_t logLines;
    } cases[] = {
        {"coin.png", Size(37, 21), 0},         // the file wins over the table
        {"Black_BG.png", Size(1024, 768), 0},  // table
        {"slot button.png", Size(212.5f, 64), 0},
        {"images/Black_BG.png", Size(1024, 768), 0},  // table by file name when the folder differs
        {"nowhere.png", Size(100, 100), 1},           // default with one line
        {"", Size(0, 0), 0},
    };
    for (const Case& c : cases) {
        eng::clearRecentLogLines();
        EXPECT_EQ(PictureCache::get().sizeOf(c.name), c.size) << c.name;
        EXPECT_EQ(PictureCache::get().sizeOf(c.name), c.size) << c.name;  // asked again: no new line
        EXPECT_EQ(logLineCount(), c.logLines) << c.name;
    }
}

TEST_F(PictureCacheTest, PixelsAreDecodedTopRowFirst) {
    writePng("two.png", 2, 2, [](int x, int y) {
        return y == 0 ? eng::Color4B(255, 0, 0, 255) : eng::Color4B(0, uint8_t(x * 255), 255, 128);
    });
    const eng::Image* img = PictureCache::get().pixelsOf("two.png");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 2);
    EXPECT_EQ(img->height, 2);
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 128, 0, 255, 255, 128};
    EXPECT_EQ(img->rgba, expected);
    EXPECT_EQ(PictureCache::get().pixelsOf("two.png"), img);  // kept, not decoded again
    EXPECT_EQ(PictureCache::get().pixelsOf("absent.png"), nullptr);
    EXPECT_EQ(logLineCount(), 0u);
}

TEST_F(PictureCacheTest, MalformedPngsGiveOneLogLineAndNoPixels) {
    writePng("good.png", 8, 6, eng::Color4B(1, 2, 3, 255));
    std::string png;
    ASSERT_TRUE(eng::Files::readFileAt(assets() + "/good.png", png));
    writeAsset("garbage.png", "this is not a picture at all, just some text");
    writeAsset("truncated.png", png.substr(0, 40));  // header intact, data cut off
    std::string badHeader = png;
    badHeader[16] = char(0x7F);  // width far too large
    writeAsset("huge.png", badHeader);
    writeAsset("picture_sizes.json", R"({"garbage.png": [40, 30]})");
    struct Case {
        const char* name;
        Size size;
    } cases[] = {{"garbage.png", Size(40, 30)}, {"truncated.png", Size(8, 6)}, {"huge.png", Size(100, 100)}};
    for (const Case& c : cases) {
        eng::clearRecentLogLines();
        EXPECT_EQ(PictureCache::get().pixelsOf(c.name), nullptr) << c.name;
        EXPECT_EQ(PictureCache::get().sizeOf(c.name), c.size) << c.name;
        EXPECT_EQ(PictureCache::get().pixelsOf(c.name), nullptr) << c.name;
        EXPECT_EQ(logLineCount(), 1u) << c.name;
    }
}

TEST_F(PictureCacheTest, ABrokenSizeTableIsOneLogLineAndDefaults) {
    writeAsset("picture_sizes.json", "{\"a.png\": [10, 20], oops");
    EXPECT_EQ(PictureCache::get().sizeOf("a.png"), Size(100, 100));
    EXPECT_EQ(logLinesWith("picture_sizes.json"),
              2u);  // the table, then the unknown name (it names the table)
    EXPECT_EQ(logLineCount(), 2u);

    eng::clearRecentLogLines();
    writeAsset("picture_sizes.json", R"({"a.png": [10, 20], "b.png": "wide", "c.png": [1]})");
    PictureCache::get().reset();
    EXPECT_EQ(PictureCache::get().sizeOf("a.png"), Size(10, 20));
    EXPECT_EQ(logLinesWith("\"b.png\", \"c.png\""), 1u);  // one line naming the bad entries
    EXPECT_FALSE(PictureCache::get().inSizeTable("b.png"));
}

TEST_F(PictureCacheTest, ResetReadsTheTableAndTheFilesAgain) {
    writeAsset("picture_sizes.json", R"({"door.png": [10, 20]})");
    EXPECT_EQ(PictureCache::get().sizeOf("door.png"), Size(10, 20));
    writeAsset("picture_sizes.json", R"({"door.png": [30, 40]})");
    EXPECT_EQ(PictureCache::get().sizeOf("door.png"), Size(10, 20));  // cached until reset
    PictureCache::get().reset();
    EXPECT_EQ(PictureCache::get().sizeOf("door.png"), Size(30, 40));
    writePng("door.png", 5, 7, eng::Color4B(0, 0, 0, 255));  // real art dropped in
    PictureCache::get().reset();
    EXPECT_EQ(PictureCache::get().sizeOf("door.png"), Size(5, 7));
    EXPECT_NE(PictureCache::get().pixelsOf("door.png"), nullptr);
}

}  // namespace

namespace {

TEST_F(PictureCacheTest, EverySizeFileIsReadAndATwiceSizedPictureKeepsTheFirstAndIsReported) {
    // One file per screen family under sizes/, read in name order after the root file.
    writeAsset("picture_sizes.json", R"({"gate.png": [5, 5]})");
    writeAsset("sizes/shell.json", R"({"door.png": [30, 40], "gate.png": [5, 5]})");
    writeAsset("sizes/booth.json", R"({"coin.png": [64, 64], "door.png": [10, 20]})");
    writeAsset("sizes/notes.txt", R"({"coin.png": [1, 1]})");  // not a size file
    EXPECT_EQ(PictureCache::get().sizeOf("coin.png"), Size(64, 64));
    EXPECT_EQ(PictureCache::get().sizeOf("door.png"), Size(10, 20)) << "booth.json comes before shell.json";
    EXPECT_EQ(PictureCache::get().sizeOf("gate.png"), Size(5, 5));
    EXPECT_EQ(PictureCache::get().sizeFileOf("gate.png"), assets() + "/picture_sizes.json");
    EXPECT_EQ(PictureCache::get().sizeFileOf("coin.png"), assets() + "/sizes/booth.json");
    EXPECT_EQ(PictureCache::get().sizeFileOf("nowhere.png"), "");

    // The same size twice is no problem; two sizes for one picture is, named with both files.
    const std::vector<std::string>& problems = PictureCache::get().sizeTableProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "picture \"door.png\" has two sizes: 10 x 20, not 30 x 40 (" + assets() +
                               "/sizes/booth.json, then " + assets() +
                               "/sizes/shell.json); it keeps the first, give it one size");
    EXPECT_EQ(logLinesWith("has two sizes"), 1u);
}

}  // namespace
