/*
 * Tests the text font parser, the UTF-8 decoder and the loader that keeps fonts once read. The
 * parser tests pass text in directly and look at the fields or the error message. The loader test
 * goes through asset files, comparing pointers and counting log lines to see what was remembered.
 * The sample font at the top is also handed to other tests through the function at the end, so its
 * numbers matter beyond this file.
 */
#include "engine/media/bmfont.h"

#include "tests/engine/media/media_fixture.h"

namespace {

using eng::BMFont;

// Glyph ids are code points: 49 is '1', 50 is '2' and 32 is the space, which has no pixels but
// still advances by 8. The only kerning pair is '1' followed by '2'.
const char* const kDigits =
    "info face=\"Fair Digits\" size=-32 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
    "common lineHeight=40 base=30 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"fair digits.png\"\n"
    "chars count=3\n"
    "char id=49   x=0 y=0 width=10 height=20 xoffset=1 yoffset=5 xadvance=12 page=0 chnl=15\n"
    "char id=50   x=10 y=0 width=14 height=20 xoffset=0 yoffset=5 xadvance=16 page=0 chnl=15\n"
    "char id=32   x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=49 second=50 amount=-2\n";

TEST(BMFontParse, ReadsTheFieldsTheLabelsUse) {
    // Both texts must give the same font, so a carriage return may not stick to the last value of
    // a line.
    for (const std::string& text : {std::string(kDigits), [] {
                                        std::string crlf;  // the same file saved with Windows line ends
                                        for (const char* p = kDigits; *p; ++p)
                                            crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
                                        return crlf;
                                    }()}) {
        BMFont f;
        std::string error;
        ASSERT_TRUE(eng::parseBMFont(text, f, &error)) << error;
        EXPECT_EQ(f.face, "Fair Digits");
        // The file says size=-32; the sign is dropped.
        EXPECT_EQ(f.size, 32.0f);
        EXPECT_EQ(f.lineHeight, 40);
        EXPECT_EQ(f.base, 30);
        ASSERT_EQ(f.pages.size(), 1u);
        EXPECT_EQ(f.pages[0], "fair digits.png");
        EXPECT_EQ(f.glyphs.size(), 3u);
        const eng::BMFontGlyph* two = f.glyph('2');
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(two->x, 10);
        EXPECT_EQ(two->width, 14);
        EXPECT_EQ(two->yoffset, 5);
        EXPECT_EQ(two->xadvance, 16);
        EXPECT_EQ(f.kerningFor('1', '2'), -2);
        // Kerning depends on the order of the pair, and an unlisted pair gives 0. An unlisted
        // glyph gives nullptr, which callers have to check.
        EXPECT_EQ(f.kerningFor('2', '1'), 0);
        EXPECT_EQ(f.glyph('3'), nullptr);
    }
}

TEST(BMFontParse, MalformedTextIsRefusedWithAReason) {
    const std::string common = "common lineHeight=40 base=30\n";
    const std::string glyph = "char id=49 x=0 y=0 width=10 height=20 xoffset=0 yoffset=0 xadvance=12\n";
    // Each row pairs a text with a fragment its error must contain, so a refusal for another
    // reason fails the test. The two rows with a length hold zero bytes, which a plain literal
    // would cut off. Digits followed by other characters, as in "4x0", are refused whole and not
    // read as 4, and an overflowing number is refused, not clipped.
    const std::pair<std::string, std::string> cases[] = {
        {"", "common"},
        {std::string("BMF\x03\x01\x14\x00", 8), "binary"},
        {"info face=\"Fair\n" + common + glyph, "unterminated quote"},
        {"common lineHeight=abc\n" + glyph, "lineHeight=abc"},
        {"common lineHeight=4x0\n" + glyph, "lineHeight=4x0"},
        {glyph, "common"},
        {"common lineHeight=0\n" + glyph, "lineHeight > 0"},
        {common, "no \"char\""},
        {common + "char id=-1 x=0\n", "id=-1"},
        {common + "char id=49 width=-3\n", "width=-3"},
        {common + "char id=49 x=99999999999999999999\n", "x=99999999999999999999"},
        {common + "page id=999 file=\"a.png\"\n" + glyph, "id=999"},
        {common + "page id=0\n" + glyph, "page needs id and file"},
        {common + "kerning first=49 amount=1\n" + glyph, "kerning needs"},
        {common + std::string("char id=49\0 x=0\n", 16), "NUL"},
    };
    for (const auto& [text, reason] : cases) {
        BMFont f;
        // Set to a nonzero value so the check below proves that a failed parse resets the font.
        f.lineHeight = 7;
        std::string error;
        EXPECT_FALSE(eng::parseBMFont(text, f, &error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << "got \"" << error << "\" for " << text;
        EXPECT_EQ(f.lineHeight, 0);  // nothing half-read is left behind
    }
}

TEST(BMFontParse, Utf8DecodesAndReplacesBrokenSequences) {
    // Two and three byte sequences: C3 A9 gives 3 x 64 + 41 = 233, which is U+00E9.
    EXPECT_EQ(eng::decodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::u32string{U'a', U'\u00E9', U'\u20AC'}));
    // A lead byte at the end of the text gives one replacement character.
    EXPECT_EQ(eng::decodeUtf8("\xC3"), std::u32string{U'\uFFFD'});
    // Each bad byte is replaced on its own and decoding resumes at once, so the '!' survives.
    EXPECT_EQ(eng::decodeUtf8("\xC0\xAF!"), (std::u32string{U'\uFFFD', U'\uFFFD', U'!'}));  // overlong
}

// Gives the loader test the asset and log helpers, which the parser tests do without.
class BMFontLoadTest : public MediaTest {};

TEST_F(BMFontLoadTest, LoadsOnceAndLogsOnceForAMissingOrBrokenFile) {
    writeAsset("fonts/digits.fnt", kDigits);
    writeAsset("fonts/broken.fnt", "info face=\"x\n");
    const BMFont* f = eng::loadBMFont("fonts/digits.fnt");
    ASSERT_NE(f, nullptr);
    // The same pointer means that the font was kept and is shared by its callers.
    EXPECT_EQ(eng::loadBMFont("fonts/digits.fnt"), f);
    for (const char* name : {"fonts/missing.fnt", "fonts/broken.fnt"}) {
        eng::clearRecentLogLines();
        EXPECT_EQ(eng::loadBMFont(name), nullptr);
        // Failures are remembered too: the second call gives nullptr again without another log
        // line.
        EXPECT_EQ(eng::loadBMFont(name), nullptr);
        EXPECT_EQ(logLineCount(), 1u) << name;
    }
}

}  // namespace

// The digits font for the label tests.
const char* digitsFontText() {
    // The text has static storage, so the pointer stays valid for the whole run. kDigits is
    // private to this source file, hence a function outside the unnamed namespace.
    return kDigits;
}
