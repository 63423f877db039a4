#include "engine/render/fonts.h"

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Size;
using eng::TextStyle;

TextStyle styleOf(const std::string& font, float size, float outline = 0.0f) {
    TextStyle s;
    s.fontFile = font;
    s.fontSize = size;
    s.outlineWidth = outline;
    return s;
}

class FontsTest : public RenderTest {};

TEST_F(FontsTest, WithoutTheFontFileSizesAreEstimated) {
    struct Case {
        const char* text;
        float size, box, outline;
        Size expected;
    } cases[] = {
        {"Coins", 20, 0, 0, Size(60, 24)},         // 5 x 0.6 x 20, 1.2 x 20
        {"two\nlines!", 10, 0, 0, Size(36, 24)},   // the longer line, two lines
        {"caf\xC3\xA9", 10, 0, 0, Size(24, 12)},   // characters, not bytes
        {"Coins", 20, 0, 3, Size(66, 30)},         // an outline on every side
        {"aaa bbb ccc", 10, 50, 0, Size(42, 24)},  // wraps between words at the box width
        {"abcdefghij", 10, 30, 0, Size(30, 24)},   // a word wider than the box breaks inside
        {"", 10, 0, 0, Size(0, 12)},
    };
    for (const Case& c : cases) {
        const Size s = eng::measureText(c.text, styleOf("FRADM.TTF", c.size, c.outline), c.box);
        EXPECT_FLOAT_EQ(s.width, c.expected.width) << c.text;
        EXPECT_FLOAT_EQ(s.height, c.expected.height) << c.text;
    }
    EXPECT_EQ(logLinesWith("FRADM.TTF"), 1u);  // one line for the missing font, however often it is asked for
}

TEST_F(FontsTest, WrappedLinesAreTheOnesMeasured) {
    const auto lines = eng::wrapText("one two three\nfour", styleOf("", 10), 50);
    EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "four"}));
    EXPECT_EQ(eng::joinLines(lines), "one two\nthree\nfour");
}

TEST_F(FontsTest, WithTheFontFileSizesComeFromItsMetrics) {
    const std::string font = "LandscapePelvor_Qorvath accent Nornal.ttf";
    if (!installFontAs(font)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const Size wide = eng::measureText("WWWW", styleOf(font, 24));
    const Size narrow = eng::measureText("iiii", styleOf(font, 24));
    EXPECT_GT(wide.width, narrow.width * 2.0f);  // the estimate would make them equal
    EXPECT_NE(wide, eng::measureText("WWWW", styleOf("missing.ttf", 24)));
    EXPECT_GT(wide.height, 24.0f);
    EXPECT_LT(wide.height, 34.0f);
    const Size two = eng::measureText("WWWW\nii", styleOf(font, 24));
    EXPECT_FLOAT_EQ(two.width, wide.width);
    EXPECT_FLOAT_EQ(two.height, 2.0f * wide.height);
    const Size big = eng::measureText("WWWW", styleOf(font, 48));
    EXPECT_NEAR(big.width, 2.0f * wide.width, 0.05f * big.width);  // hinting keeps it from being exact
    EXPECT_EQ(logLinesWith(font), 0u);
}

TEST_F(FontsTest, AFontFileThatDoesNotLoadFallsBackToTheEstimate) {
    writeAsset("FRADM.TTF", "not a font");
    EXPECT_EQ(eng::FontCache::get().gameFontPath("FRADM.TTF"), "");
    EXPECT_EQ(eng::measureText("Coins", styleOf("FRADM.TTF", 20)), Size(60, 24));
    EXPECT_EQ(logLinesWith("FRADM.TTF"), 1u);
    if (std::filesystem::exists(eng::kFallbackFontPath)) {
        EXPECT_EQ(eng::FontCache::get().drawingFontPath("FRADM.TTF"), eng::kFallbackFontPath);
    }
}

}  // namespace
