#include "engine/render/software_canvas.h"

#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Affine;
using eng::Color3B;
using eng::Color4B;
using eng::Rect;
using eng::SoftwareCanvas;

constexpr Color4B kBlack(0, 0, 0, 255);
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kWhite(255, 255, 255, 255);

// A 64 x 48 canvas over the 1024 x 768 design space: one pixel is 16 design units.
class SoftwareCanvasTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        canvas.clear(kBlack);
    }
    // A 2 x 2 picture: red, green on the top row; blue, white below.
    void writeQuadrants() {
        writePng("quad.png", 2, 2,
                 [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); });
    }
    SoftwareCanvas canvas{64, 48, eng::Size(1024, 768)};
};

TEST_F(SoftwareCanvasTest, DesignSpaceIsStretchedWithYUp) {
    canvas.fillRect(Affine::identity(), Rect(0, 0, 512, 384), kRed);  // the lower-left quarter
    EXPECT_EQ(canvas.pixelAt(0, 47), kRed);
    EXPECT_EQ(canvas.pixelAt(31, 24), kRed);
    EXPECT_EQ(canvas.pixelAt(32, 24), kBlack);
    EXPECT_EQ(canvas.pixelAt(31, 23), kBlack);
    EXPECT_EQ(canvas.pixelAt(0, 0), kBlack);

    // Through a node transform: translated by (512, 384) and scaled 0.5.
    Affine m = Affine::translation(512, 384);
    m.a = m.d = 0.5;
    canvas.fillRect(m, Rect(0, 0, 128, 128), kGreen);  // 64 x 64 design units = 4 x 4 pixels
    EXPECT_EQ(canvas.pixelAt(32, 23), kGreen);
    EXPECT_EQ(canvas.pixelAt(35, 20), kGreen);
    EXPECT_EQ(canvas.pixelAt(36, 20), kBlack);
    EXPECT_EQ(canvas.pixelAt(35, 19), kBlack);
}

TEST_F(SoftwareCanvasTest, TranslucentFillsBlend) {
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), Color4B(255, 255, 255, 128));
    const Color4B p = canvas.pixelAt(10, 10);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.a, 255);
}

TEST_F(SoftwareCanvasTest, PicturesKeepOrientationFlipAndSourcePart) {
    writeQuadrants();
    const Rect all(0, 0, 1024, 768);
    struct Case {
        const char* what;
        Rect source;
        bool flipX;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"whole", Rect(0, 0, 1, 1), false, kRed, kGreen, kBlue, kWhite},
        {"flipped", Rect(0, 0, 1, 1), true, kGreen, kRed, kWhite, kBlue},
        {"left half", Rect(0, 0, 0.5f, 1), false, kRed, kRed, kBlue, kBlue},
        {"top half", Rect(0, 0.5f, 1, 0.5f), false, kRed, kGreen, kRed, kGreen},
        {"mirrored y", Rect(0, 1, 1, -1), false, kBlue, kWhite, kRed, kGreen},
    };
    for (const Case& c : cases) {
        canvas.clear(kBlack);
        canvas.drawPicture(Affine::identity(), "quad.png", all, c.source, Color3B::WHITE, 255, c.flipX);
        EXPECT_EQ(canvas.pixelAt(0, 0), c.topLeft) << c.what;
        EXPECT_EQ(canvas.pixelAt(63, 0), c.topRight) << c.what;
        EXPECT_EQ(canvas.pixelAt(0, 47), c.bottomLeft) << c.what;
        EXPECT_EQ(canvas.pixelAt(63, 47), c.bottomRight) << c.what;
    }
}

TEST_F(SoftwareCanvasTest, TintMultipliesAndOpacityBlends) {
    writePng("grey.png", 4, 4, Color4B(200, 100, 50, 255));
    canvas.drawPicture(Affine::identity(), "grey.png", Rect(0, 0, 1024, 768), Rect(0, 0, 1, 1),
                       Color3B(255, 128, 0), 255, false);
    EXPECT_EQ(canvas.pixelAt(5, 5), Color4B(200, 50, 0, 255));
    canvas.clear(kBlack);
    canvas.drawPicture(Affine::identity(), "grey.png", Rect(0, 0, 1024, 768), Rect(0, 0, 1, 1),
                       Color3B::WHITE, 51, false);
    EXPECT_EQ(canvas.pixelAt(5, 5), Color4B(40, 20, 10, 255));
}

TEST_F(SoftwareCanvasTest, RotatedPicturesCoverTheRotatedBox) {
    writePng("white.png", 4, 4, kWhite);
    // A 320 x 64 bar rotated 90 degrees about the centre of the screen: tall and thin.
    Affine m;
    m.a = 0, m.b = -1, m.c = 1, m.d = 0;  // clockwise quarter turn
    m.tx = 512 - 32, m.ty = 384 + 160;
    canvas.drawPicture(m, "white.png", Rect(0, 0, 320, 64), Rect(0, 0, 1, 1), Color3B::WHITE, 255, false);
    EXPECT_EQ(canvas.pixelAt(31, 14), kWhite);
    EXPECT_EQ(canvas.pixelAt(32, 33), kWhite);
    EXPECT_EQ(canvas.pixelAt(40, 24), kBlack);  // the unrotated bar would have covered it
    EXPECT_EQ(canvas.pixelAt(31, 5), kBlack);
}

TEST_F(SoftwareCanvasTest, ClipsNestAndPop) {
    canvas.pushClip(Rect(0, 0, 512, 768));    // left half
    canvas.pushClip(Rect(256, 0, 768, 384));  // cut by the left half: x 256..512, lower half
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), kRed);
    EXPECT_EQ(canvas.pixelAt(20, 40), kRed);
    EXPECT_EQ(canvas.pixelAt(40, 40), kBlack);
    EXPECT_EQ(canvas.pixelAt(10, 40), kBlack);
    EXPECT_EQ(canvas.pixelAt(20, 10), kBlack);
    canvas.popClip();
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), kGreen);
    EXPECT_EQ(canvas.pixelAt(10, 10), kGreen);
    EXPECT_EQ(canvas.pixelAt(40, 10), kBlack);
    canvas.popClip();
    canvas.popClip();  // one too many: harmless
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), kBlue);
    EXPECT_EQ(canvas.pixelAt(63, 0), kBlue);
}

TEST_F(SoftwareCanvasTest, MissingPicturesAreBoxesInTheirNamesColour) {
    SoftwareCanvas big(256, 192, eng::Size(1024, 768));
    big.clear(kBlack);
    big.drawPicture(Affine::identity(), "Coin box.png", Rect(0, 0, 512, 384), Rect(0, 0, 1, 1),
                    Color3B::WHITE, 255, false);
    const Color4B c = SoftwareCanvas::placeholderColor("Coin box.png");
    EXPECT_EQ(big.pixelAt(0, 191), c);            // outline at the corner
    EXPECT_EQ(big.pixelAt(127, 140), c);          // right edge
    const Color4B inside = big.pixelAt(64, 170);  // translucent fill
    EXPECT_NEAR(inside.r, c.r * 0.3, 2);
    EXPECT_NEAR(inside.g, c.g * 0.3, 2);
    EXPECT_EQ(big.pixelAt(200, 50), kBlack);

    EXPECT_EQ(SoftwareCanvas::placeholderColor("Coin box.png"), c);
    EXPECT_FALSE(SoftwareCanvas::placeholderColor("Coin box.png") ==
                 SoftwareCanvas::placeholderColor("Coin box2.png"));
}

TEST_F(SoftwareCanvasTest, TextIsDrawnInTheFallbackFontWhenTheGameFontIsMissing) {
    if (!std::filesystem::exists(eng::kFallbackFontPath))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    SoftwareCanvas big(256, 192, eng::Size(256, 192));
    big.clear(kBlack);
    eng::TextStyle style;
    style.fontFile = "FRADM.TTF";
    style.fontSize = 40;
    style.color = kWhite;
    big.drawText(Affine::identity(), "Hi", Rect(0, 0, 256, 192), style, 255);
    big.drawText(Affine::identity(), "Hi", Rect(0, 0, 256, 192), style, 255);
    EXPECT_EQ(logLinesWith("FRADM.TTF"), 1u);
    // Top-left aligned: white pixels near the top left only.
    int lit = 0, litElsewhere = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            if (big.pixelAt(x, y).r < 128) continue;
            (x < 80 && y < 50 ? lit : litElsewhere)++;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litElsewhere, 0);
}

}  // namespace
