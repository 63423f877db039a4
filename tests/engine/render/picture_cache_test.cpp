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

namespace {

uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBigEndian32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char((v >> (24 - 8 * i)) & 0xFF);
}

// A well-formed PNG (checksums right) whose header claims w x h while its data holds a tiny picture: what a
// hostile file looks like to a decoder that trusts the header.
std::string pngClaiming(const std::string& realPng, uint32_t w, uint32_t h) {
    std::string png = realPng;
    putBigEndian32(png, 16, w);
    putBigEndian32(png, 20, h);
    putBigEndian32(png, 29, crc32Of(png.substr(12, 17)));  // the IHDR chunk's type and data
    return png;
}

using eng::PictureCache;
using eng::Size;

class PictureCacheLimitsTest : public RenderTest {
  protected:
    std::string smallPng() {
        writePng("small.png", 4, 4, eng::Color4B(9, 9, 9, 255));
        std::string png;
        EXPECT_TRUE(eng::Files::readFileAt(assets() + "/small.png", png));
        return png;
    }
};

TEST_F(PictureCacheLimitsTest, PicturesOverThePixelCapAreRefusedWithOneLogLineAndThePlaceholder) {
    const std::string png = smallPng();
    writeAsset("giant.png", pngClaiming(png, 16384, 16384));  // 1 GiB of pixels if it were believed
    writeAsset("wide.png", pngClaiming(png, 16384, 1025));    // 64 MiB + 1 row past the cap
    writeAsset("long.png", pngClaiming(png, 20000, 8));       // a side past the limit
    writeAsset("picture_sizes.json", R"({"giant.png": [1024, 768]})");
    struct Case {
        const char* name;
        Size size;  // the size table's, else the default
    } cases[] = {{"giant.png", Size(1024, 768)}, {"wide.png", Size(100, 100)}, {"long.png", Size(100, 100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::clearRecentLogLines();
        EXPECT_EQ(PictureCache::get().sizeOf(c.name), c.size);
        EXPECT_EQ(PictureCache::get().sharedPixelsOf(c.name), nullptr);
        EXPECT_EQ(logLineCount(), 1u);
    }
    EXPECT_EQ(PictureCache::get().residentBytes(), 0u);
    const std::string giant = pngClaiming(png, 16384, 16384);
    eng::Image img;
    std::string why;
    EXPECT_FALSE(eng::decodePngBytes(giant.data(), giant.size(), img, &why));
    EXPECT_NE(why.find("larger than"), std::string::npos) << why;
    EXPECT_TRUE(eng::decodePngBytes(png.data(), png.size(), img, &why)) << why;
    EXPECT_EQ(img.width, 4);

    // Right at the cap the header is believed (the data then decides).
    writeAsset("cap.png", pngClaiming(png, 4096, 4096));
    EXPECT_EQ(PictureCache::get().sizeOf("cap.png"), Size(4096, 4096));
}

TEST_F(PictureCacheLimitsTest, TheCacheStaysWithinItsBudgetAndNeverDropsAPictureInUse) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        writePng(name, 50, 50, eng::Color4B(1, 2, 3, 255));
    const size_t one = 50 * 50 * 4;
    PictureCache& cache = PictureCache::get();
    cache.setBudgetBytes(2 * one + one / 2);  // room for two

    const std::shared_ptr<const eng::Image> held = cache.sharedPixelsOf("a.png");  // drawn right now
    ASSERT_NE(held, nullptr);
    for (const char* name : {"b.png", "c.png", "d.png"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(cache.sharedPixelsOf(name), nullptr);
        EXPECT_LE(cache.residentBytes(), cache.budgetBytes());
    }
    EXPECT_EQ(cache.stats().dropped, 2u);  // b, then c: the least recently used ones nothing holds
    EXPECT_EQ(cache.sharedPixelsOf("a.png"), held) << "still the same pixels, never dropped";

    // A dropped picture asked for again is decoded again, the same.
    const uint64_t decodesBefore = cache.stats().decodedOnDemand;
    const std::shared_ptr<const eng::Image> again = cache.sharedPixelsOf("b.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rgba, held->rgba);
    EXPECT_EQ(cache.stats().decodedOnDemand, decodesBefore + 1);

    // A smaller budget drops what it can at once.
    cache.setBudgetBytes(0);
    EXPECT_EQ(cache.residentBytes(), 2 * one) << "a and b are held by this test";
}

TEST_F(PictureCacheLimitsTest, DecodingAheadSurvivesAResetHalfWay) {
    std::vector<std::string> names;
    for (int i = 0; i < 24; ++i) {
        names.push_back("p" + std::to_string(i) + ".png");
        writePng(names.back(), 64, 48, eng::Color4B(uint8_t(i), 0, 0, 255));
    }
    PictureCache& cache = PictureCache::get();
    cache.prefetch(names);
    cache.reset();  // decodes still queued or running are thrown away
    cache.prefetch(names);
    cache.waitForPrefetches();
    for (const std::string& name : names) {
        const std::shared_ptr<const eng::Image> img = cache.sharedPixelsOf(name);
        ASSERT_NE(img, nullptr) << name;
        EXPECT_EQ(img->width, 64);
    }
    EXPECT_EQ(cache.stats().decodedOnDemand, 0u);
    EXPECT_EQ(cache.stats().decodedAhead, names.size());
    EXPECT_EQ(cache.residentBytes(), names.size() * 64 * 48 * 4);
}

}  // namespace
