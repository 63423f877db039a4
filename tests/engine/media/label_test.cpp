/*
 * Checks how a text label gets its size, breaks its lines and draws itself, first with TrueType
 * fonts and then with bitmap fonts. When no usable font file is found, the expected sizes follow
 * an estimate of 0.6 of the font size per character and 1.2 per line, so they can be worked out by
 * hand; otherwise they come from the font's metrics. For drawing, the label alone draws into a
 * recording canvas, and the tests read the recorded calls back in order.
 */
#include "engine/media/label.h"

#include "engine/render/fonts.h"
#include "tests/engine/media/media_fixture.h"

// Stays outside the unnamed namespace to keep external linkage, so that it can bind to a
// definition in another source file.
const char* digitsFontText();

namespace {

using eng::Label;
using eng::Size;
using eng::TextHAlignment;
using eng::TextVAlignment;

// The check for zero log lines below searches for part of this name; if the two stop matching,
// that check passes without testing anything.
constexpr const char* kGameFont = "LandscapePelvor_Qorvath accent Nornal.ttf";

class LabelTest : public MediaTest {};

TEST_F(LabelTest, WithoutTheFontFileTheSizeIsEstimated) {
    Label* l = Label::createWithTTF("Coins", "FRADM.TTF", 20);
    ASSERT_NE(l, nullptr);
    // Five characters at 0.6 * 20 = 12 each make 60; one line at 1.2 * 20 makes 24.
    EXPECT_EQ(l->getContentSize(), Size(60, 24));
    EXPECT_FALSE(l->usesFontMetrics());
    EXPECT_EQ(l->getFontFile(), "FRADM.TTF");
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    l->setString("Coins\nand more");  // the longer line, two lines
    EXPECT_EQ(l->getString(), "Coins\nand more");
    EXPECT_EQ(l->getContentSize(), Size(96, 48));
    l->enableOutline(eng::Color4B(0, 0, 0, 255), 2);
    // An outline of 2 adds 2 on each side, so width and height both grow by 4.
    EXPECT_EQ(l->getContentSize(), Size(100, 52));
    eng::NodeInfo info;
    l->inspect(info);
    EXPECT_EQ(info.text, "Coins\nand more");
    // The label was measured several times by now, yet the font file is reported once.
    EXPECT_EQ(logLinesWith("FRADM.TTF"), 1u);
}

TEST_F(LabelTest, WithTheFontFileTheSizeComesFromItsMetrics) {
    if (!installFontAs(kGameFont)) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    Label* l = Label::createWithTTF("WWW iii", kGameFont, 30);
    EXPECT_TRUE(l->usesFontMetrics());
    eng::TextStyle style;
    style.fontFile = kGameFont;
    style.fontSize = 30;
    EXPECT_EQ(l->getContentSize(), eng::measureText("WWW iii", style));
    // Comparing with measureText alone would also pass if both fell back to the estimate, so the
    // estimated size is ruled out separately.
    EXPECT_NE(l->getContentSize(), Size(7 * 18, 36));  // not the estimate
    EXPECT_EQ(logLinesWith("accent Nornal"), 0u);
}

TEST_F(LabelTest, ABoxFixesTheSizeAndWrapsTheText) {
    Label* l = Label::createWithTTF("aaa bbb ccc", "FRADM.TTF", 10, Size(50, 100), TextHAlignment::CENTER,
                                    TextVAlignment::CENTER);
    EXPECT_EQ(l->getContentSize(), Size(50, 100));
    // At size 10 a character takes 6: "aaa bbb" needs 42 and fits in 50, while the whole text
    // needs 66 and does not.
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"aaa bbb", "ccc"}));
    // Zero dimensions remove the box, so the size follows the text again: 11 * 6 = 66.
    l->setDimensions(0, 0);
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"aaa bbb ccc"}));
    EXPECT_EQ(l->getContentSize(), Size(66, 12));
    // "aaa bbb" at 42 is past 30, so each word gets its own line. Unlike a box, the limit does not
    // become the width, which stays at the 18 of the longest line.
    l->setMaxLineWidth(30);
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
    EXPECT_EQ(l->getContentSize(), Size(18, 36));
}

TEST_F(LabelTest, DrawsShadowThenTextWithItsStyle) {
    Label* l = Label::createWithTTF("Go", "FRADM.TTF", 20, Size::ZERO, TextHAlignment::RIGHT);
    l->setTextColor(eng::Color4B(200, 100, 50, 255));
    l->setColor(eng::Color3B(255, 0, 255));
    l->setOpacity(90);
    l->enableShadow(eng::Color4B(0, 0, 0, 128), Size(3, -4));
    l->enableBold();
    l->enableItalics();
    scene->addChild(l);
    const auto texts = drawn(l).of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].style.color, eng::Color4B(0, 0, 0, 128));  // the shadow first, moved by the offset
    EXPECT_EQ(texts[0].toWorld.tx - texts[1].toWorld.tx, 3.0);
    EXPECT_EQ(texts[0].toWorld.ty - texts[1].toWorld.ty, -4.0);
    EXPECT_EQ(texts[1].name, "Go");
    // Text colour and node colour multiply per channel: 200 * 255 / 255 = 200, 100 * 0 / 255 = 0,
    // 50 * 255 / 255 = 50.
    EXPECT_EQ(texts[1].style.color, eng::Color4B(200, 0, 50, 255));
    EXPECT_EQ(texts[1].style.fontFile, "FRADM.TTF");
    EXPECT_EQ(texts[1].style.hAlign, 2);
    EXPECT_TRUE(texts[1].style.bold);
    EXPECT_TRUE(texts[1].style.italic);
    // Node opacity travels in its own field and leaves the text colour's alpha at 255.
    EXPECT_EQ(texts[1].opacity, 90);
    EXPECT_EQ(texts[1].local, eng::Rect(0, 0, 24, 24));
}

class BMFontLabelTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Writes the font description but not its page picture, so a test that expects glyph
        // pictures has to write the page itself.
        writeAsset("fonts/digits.fnt", digitsFontText());
    }
};

TEST_F(BMFontLabelTest, SizeComesFromTheGlyphsAndTheOverridingFontSize) {
    Label* l = Label::createWithBMFont("fonts/digits.fnt", "12");
    EXPECT_TRUE(l->usesFontMetrics());
    EXPECT_TRUE(l->isBMFont());
    EXPECT_EQ(l->getContentSize(), Size(26, 40));  // 12 + 16 advance, -2 kerning; one line height
    l->setString("1 2\n21");
    // The first line is the wider one: 12 + 8 for the space + 16. The kerning of -2 does not
    // apply, as the space separates the digits.
    EXPECT_EQ(l->getContentSize(), Size(36, 80));
    l->setString("12 12 12 12 12 12 12 12 12 12");  // no line-width limit by default
    EXPECT_EQ(l->getLines().size(), 1u);
    l->setMaxLineWidth(70);
    // "12 12" takes 26 + 8 + 26 = 60; a third pair would need 94, past the limit of 70.
    EXPECT_EQ(l->getLines(), (std::vector<std::string>{"12 12", "12 12", "12 12", "12 12", "12 12"}));
    l->setMaxLineWidth(0);
    l->setString("12");
    l->setBMFontSize(16);  // the file is 32
    EXPECT_EQ(l->getContentSize(), Size(13, 20));
}

TEST_F(BMFontLabelTest, GlyphsAreDrawnFromThePagePicture) {
    writePng("fonts/fair digits.png", 64, 64, eng::Color4B(255, 255, 255, 255));
    Label* l = Label::createWithBMFont("fonts/digits.fnt", "12", TextHAlignment::CENTER);
    l->setDimensions(46, 0);
    l->setTextColor(eng::Color4B(255, 0, 0, 255));
    const auto glyphs = drawn(l).of("picture");
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].name, "fonts/fair digits.png");
    EXPECT_EQ(glyphs[0].local, eng::Rect(10 + 1, 15, 10, 20));  // centred: (46 - 26) / 2 = 10
    // Source rectangles are fractions of the 64 by 64 page measured from its bottom, so a glyph 20
    // high in the top left corner starts at 1 - 20 / 64.
    EXPECT_EQ(glyphs[0].source, eng::Rect(0, 1 - 20 / 64.0f, 10 / 64.0f, 20 / 64.0f));
    EXPECT_EQ(glyphs[1].local, eng::Rect(10 + 12 - 2, 15, 14, 20));
    EXPECT_EQ(glyphs[1].tint, eng::Color3B(255, 0, 0));
}

TEST_F(BMFontLabelTest, WithoutThePagePictureTheTextIsDrawnInTheFallbackFont) {
    Label* l = Label::createWithBMFont("fonts/digits.fnt", "12");
    const auto texts = drawn(l).of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].name, "12");
    EXPECT_EQ(texts[0].style.fontFile, "");
    EXPECT_EQ(texts[0].style.fontSize, 32.0f);
    EXPECT_EQ(l->getContentSize(), Size(26, 40));  // still the file's metrics
}

TEST_F(BMFontLabelTest, AMissingOrBrokenFontStillHoldsAndShowsItsText) {
    writeAsset("fonts/broken.fnt", "common lineHeight=oops\n");
    for (const char* name : {"fonts/FRADM.fnt", "fonts/broken.fnt"}) {
        // Cleared for each font, so that the count below covers this one alone.
        eng::clearRecentLogLines();
        Label* l = Label::createWithBMFont(name, "12");
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(logLineCount(), 1u) << name;
        EXPECT_EQ(l->getString(), "12");
        EXPECT_FALSE(l->usesFontMetrics());
        EXPECT_FLOAT_EQ(l->getContentSize().width, 2 * 0.6f * 24);  // estimated at the default size
        l->setBMFontSize(10);
        // The requested size also drives the estimate: 2 * 0.6 * 10 = 12 wide and 1.2 * 10 = 12
        // high.
        EXPECT_EQ(l->getContentSize(), Size(12, 12));
        const auto texts = drawn(l).of("text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].name, "12");
    }
}

}  // namespace
