#include "engine/render/software_canvas.h"

#include <cmath>
#include <string>
#include <vector>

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
    // The base goes first: it empties the picture cache and points the search path at this test's
    // asset folder. The clear then gives every test an opaque black background to blend over.
    void SetUp() override {
        RenderTest::SetUp();
        canvas.clear(kBlack);
    }
    // A 2 x 2 picture: red, green on the top row; blue, white below.
    void writeQuadrants() {
        // Four different colours, so one pixel from each corner is enough to recognise a flip, a
        // mirror or a cropped source.
        writePng("quad.png", 2, 2,
                 [](int x, int y) { return y == 0 ? (x == 0 ? kRed : kGreen) : (x == 0 ? kBlue : kWhite); });
    }
    SoftwareCanvas canvas{64, 48, eng::Size(1024, 768)};
};

TEST_F(SoftwareCanvasTest, DesignSpaceIsStretchedWithYUp) {
    // 512 x 384 units are 32 x 24 pixels. With y up they land on columns 0 to 31 and rows 24 to
    // 47, so the checks sit on both sides of the edges.
    canvas.fillRect(Affine::identity(), Rect(0, 0, 512, 384), kRed);  // the lower-left quarter
    EXPECT_EQ(canvas.pixelAt(0, 47), kRed);
    EXPECT_EQ(canvas.pixelAt(31, 24), kRed);
    EXPECT_EQ(canvas.pixelAt(32, 24), kBlack);
    EXPECT_EQ(canvas.pixelAt(31, 23), kBlack);
    EXPECT_EQ(canvas.pixelAt(0, 0), kBlack);

    // Through a node transform: translated by (512, 384) and scaled 0.5.
    Affine m = Affine::translation(512, 384);
    m.a = m.d = 0.5;
    // The box covers x 512 to 576 and y 384 to 448 in design units, that is columns 32 to 35 and
    // rows 48 - 448 / 16 = 20 to 23.
    canvas.fillRect(m, Rect(0, 0, 128, 128), kGreen);  // 64 x 64 design units = 4 x 4 pixels
    EXPECT_EQ(canvas.pixelAt(32, 23), kGreen);
    EXPECT_EQ(canvas.pixelAt(35, 20), kGreen);
    EXPECT_EQ(canvas.pixelAt(36, 20), kBlack);
    EXPECT_EQ(canvas.pixelAt(35, 19), kBlack);
}

TEST_F(SoftwareCanvasTest, TranslucentFillsBlend) {
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), Color4B(255, 255, 255, 128));
    const Color4B p = canvas.pixelAt(10, 10);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128; the canvas itself stays opaque.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.a, 255);
}

TEST_F(SoftwareCanvasTest, PicturesKeepOrientationFlipAndSourcePart) {
    writeQuadrants();
    const Rect all(0, 0, 1024, 768);
    struct Case {
        const char* what;
        // In fractions of the picture with y measured from its bottom, so the top half starts at
        // 0.5. A negative height, as in the mirrored case, walks down from the top and turns the
        // picture over.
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
        // Each texel of the whole picture covers 32 x 24 pixels, so the canvas corners lie well
        // inside a texel and rounding at the seams can't change them.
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
    // Each channel is multiplied by tint / 255: 200 stays, 100 * 128 / 255 is about 50, and 50 * 0
    // is 0.
    EXPECT_EQ(canvas.pixelAt(5, 5), Color4B(200, 50, 0, 255));
    canvas.clear(kBlack);
    canvas.drawPicture(Affine::identity(), "grey.png", Rect(0, 0, 1024, 768), Rect(0, 0, 1, 1),
                       Color3B::WHITE, 51, false);
    // Opacity 51 is a fifth of 255, and over black that leaves a fifth of 200, 100 and 50.
    EXPECT_EQ(canvas.pixelAt(5, 5), Color4B(40, 20, 10, 255));
}

TEST_F(SoftwareCanvasTest, RotatedPicturesCoverTheRotatedBox) {
    writePng("white.png", 4, 4, kWhite);
    // A 320 x 64 bar rotated 90 degrees about the centre of the screen: tall and thin.
    Affine m;
    m.a = 0, m.b = -1, m.c = 1, m.d = 0;  // clockwise quarter turn
    // The matrix maps (x, y) to (y + tx, ty - x), so the bar covers x 480 to 544 and y 224 to 544:
    // columns 30 to 33, rows 14 to 33. Another offset would move it off the centre.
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
    // The two clips share columns 16 to 31 and rows 24 to 47. The three black pixels below each
    // miss that area on a different side: right, left and above.
    EXPECT_EQ(canvas.pixelAt(20, 40), kRed);
    EXPECT_EQ(canvas.pixelAt(40, 40), kBlack);
    EXPECT_EQ(canvas.pixelAt(10, 40), kBlack);
    EXPECT_EQ(canvas.pixelAt(20, 10), kBlack);
    canvas.popClip();
    // Only the left-half clip remains: column 10 can be painted again, column 40 still can't.
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), kGreen);
    EXPECT_EQ(canvas.pixelAt(10, 10), kGreen);
    EXPECT_EQ(canvas.pixelAt(40, 10), kBlack);
    canvas.popClip();
    canvas.popClip();  // one too many: harmless
    // Pixel (63, 0) lay outside both clips, so blue there shows that no clip is left, even after
    // the extra pop.
    canvas.fillRect(Affine::identity(), Rect(0, 0, 1024, 768), kBlue);
    EXPECT_EQ(canvas.pixelAt(63, 0), kBlue);
}

TEST_F(SoftwareCanvasTest, MissingPicturesAreBoxesInTheirNamesColour) {
    SoftwareCanvas big(256, 192, eng::Size(1024, 768));
    big.clear(kBlack);
    big.drawPicture(Affine::identity(), "Coin box.png", Rect(0, 0, 512, 384), Rect(0, 0, 1, 1),
                    Color3B::WHITE, 255, false);
    const Color4B c = SoftwareCanvas::placeholderColor("Coin box.png");
    // One pixel is 4 design units here, so the box covers columns 0 to 127 and rows 96 to 191.
    EXPECT_EQ(big.pixelAt(0, 191), c);            // outline at the corner
    EXPECT_EQ(big.pixelAt(127, 140), c);          // right edge
    const Color4B inside = big.pixelAt(64, 170);  // translucent fill
    // The fill is the name's colour at about 30 percent over black; a channel of 200 would read
    // about 60.
    EXPECT_NEAR(inside.r, c.r * 0.3, 2);
    EXPECT_NEAR(inside.g, c.g * 0.3, 2);
    EXPECT_EQ(big.pixelAt(200, 50), kBlack);

    // The colour has to depend on the name alone, and a small change of name has to change it.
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
    // Drawn a second time to show that the missing font is reported once, not once per draw.
    big.drawText(Affine::identity(), "Hi", Rect(0, 0, 256, 192), style, 255);
    EXPECT_EQ(logLinesWith("FRADM.TTF"), 1u);
    // Top-left aligned: white pixels near the top left only.
    int lit = 0, litElsewhere = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) {
            // Skips the faint pixels at glyph edges, so only clearly lit ones are counted in
            // either group.
            if (big.pixelAt(x, y).r < 128) continue;
            (x < 80 && y < 50 ? lit : litElsewhere)++;
        }
    EXPECT_GT(lit, 50);
    EXPECT_EQ(litElsewhere, 0);
}

// Restores the drawing defaults after a test that changes them.
struct DrawingSettings {
    // A destructor also runs when an ASSERT leaves the test early, so changed settings can't leak
    // into later tests.
    ~DrawingSettings() {
        eng::setWidePixelLoops(true);
        eng::setDrawingThreads(8);
    }
};

TEST_F(SoftwareCanvasTest, RunsOfEveryLengthBlendEachPixelOnce) {
    // One run a row, 1 to 20 pixels long, of half-transparent white over black, on a canvas of one design
    // unit a pixel: every pixel of the run is blended once, its neighbours not at all.
    DrawingSettings restore;
    writePng("half.png", 1, 1, Color4B(255, 255, 255, 128));
    writePng("half_row.png", 20, 1, Color4B(255, 255, 255, 128));
    writePng("half_block.png", 4, 4, Color4B(255, 255, 255, 128));
    // Blending once gives 128; a second blend would give about 192, so a pixel handled twice by a
    // loop shows up.
    const Color4B once(128, 128, 128, 255);
    // The order must match the kind numbers tested in the drawing loop; these names only label
    // failures.
    const char* kinds[] = {"fill", "stretched picture", "picture 1:1", "turned picture"};
    for (bool wide : {true, false}) {
        eng::setWidePixelLoops(wide);
        SoftwareCanvas c(40, 80, eng::Size(40, 80));
        c.clear(kBlack);
        for (int kind = 0; kind < 4; ++kind)
            for (int n = 1; n <= 20; ++n) {
                // Each kind owns 20 rows. A run of 5 pixels of kind 2 goes to row 44, which is
                // design y 35.
                const float y = float(79 - (kind * 20 + n - 1));  // design y is up: row kind * 20 + n - 1
                const Rect run(10, y, float(n), 1);
                if (kind == 0) c.fillRect(Affine::identity(), run, Color4B(255, 255, 255, 128));
                if (kind == 1)
                    c.drawPicture(Affine::identity(), "half.png", run, Rect(0, 0, 1, 1), Color3B::WHITE, 255,
                                  false);
                // Taking n / 20 of a 20-texel row for n pixels gives exactly one texel per pixel.
                if (kind == 2)
                    c.drawPicture(Affine::identity(), "half_row.png", run, Rect(0, 0, float(n) / 20.0f, 1),
                                  Color3B::WHITE, 255, false);
                if (kind == 3) {
                    // Turned by a hair about the run's left end: the same pixel centres, texels stepped in
                    // two directions.
                    const double a = 1e-4;
                    // Over 20 pixels this angle drifts only 0.002 pixels, so the covered pixels
                    // stay those of an upright run. Half a unit of box on each side of the pivot
                    // keeps the pixel centres well inside.
                    Affine m;
                    m.a = std::cos(a), m.b = -std::sin(a), m.c = std::sin(a), m.d = std::cos(a);
                    m.tx = 10, m.ty = y + 0.5;
                    c.drawPicture(m, "half_block.png", Rect(0, -0.5f, float(n), 1), Rect(0, 0, 1, 1),
                                  Color3B::WHITE, 255, false);
                }
            }
        // Checked only after all 80 runs are drawn, so a run that spills into another row is
        // caught as well.
        for (int kind = 0; kind < 4; ++kind)
            for (int n = 1; n <= 20; ++n) {
                const int row = kind * 20 + n - 1;
                SCOPED_TRACE(std::string(kinds[kind]) + ", " + std::to_string(n) + " pixels" +
                             (wide ? ", wide loops" : ""));
                // The neighbours on both sides catch a loop that starts too early or runs past the
                // end; even the longest run ends before the canvas does.
                EXPECT_EQ(c.pixelAt(9, row), kBlack);
                for (int x = 10; x < 10 + n; ++x) EXPECT_EQ(c.pixelAt(x, row), once) << "x " << x;
                EXPECT_EQ(c.pixelAt(10 + n, row), kBlack);
            }
    }
}

TEST_F(SoftwareCanvasTest, ThePictureIsTheSameWhateverTheLoopsAndThreads) {
    // A frame big enough to be drawn in bands, with every kind of step: opaque and translucent fills,
    // pictures upright 1:1, stretched, mirrored, turned, tinted and faded, with see-through texels.
    DrawingSettings restore;
    // An opaque disc in a fully transparent surround, so runs switch between covering and skipping
    // texels.
    writePng("round.png", 37, 29, [](int x, int y) {
        const int dx = x - 18, dy = y - 14;
        return Color4B(uint8_t(x * 7), uint8_t(y * 9), uint8_t(x * y), dx * dx + dy * dy < 150 ? 255 : 0);
    });
    // Alpha climbs from 0 in the top row to 240 in the bottom one, so no texel is fully opaque.
    writePng("soft.png", 16, 16,
             [](int x, int y) { return Color4B(250, uint8_t(x * 16), 40, uint8_t(y * 16)); });
    auto draw = [](SoftwareCanvas& c) {
        c.clear(Color4B(20, 30, 40, 255));
        // The seed starts over in every call, so each configuration draws the same steps. The
        // order in which call arguments use the generator is up to the compiler, which does no
        // harm because runs are compared with each other, not with stored pixels.
        uint32_t seed = 99;
        // Gives 0 to range - 1; the unsigned arithmetic simply wraps on overflow.
        auto next = [&seed](int range) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(range));
        };
        for (int i = 0; i < 120; ++i) {
            // Every third step stays upright, the rest turn by whole degrees.
            const double turn = i % 3 == 0 ? 0.0 : double(next(360)) * 3.14159265358979 / 180.0;
            const double scale = i % 4 == 0 ? 1.0 : 0.3 + double(next(300)) / 100.0;
            Affine m;
            m.a = std::cos(turn) * scale, m.b = -std::sin(turn) * scale;
            m.c = std::sin(turn) * scale, m.d = std::cos(turn) * scale;
            m.tx = next(1024), m.ty = next(768);
            const Rect box(0, 0, float(8 + next(200)), float(8 + next(150)));
            const Color3B tint =
                i % 2 ? Color3B::WHITE : Color3B(uint8_t(next(256)), 200, uint8_t(next(256)));
            switch (i % 4) {
                case 0:
                    // Steps 0, 8, 16 and so on are opaque; the fills between them get an alpha
                    // from 0 to 254.
                    c.fillRect(m, box,
                               Color4B(uint8_t(next(256)), 90, 200, uint8_t(i % 8 == 0 ? 255 : next(255))));
                    break;
                // These steps are odd, so the tint is white here and only the opacity varies; the
                // tinted pictures are the even steps of the next case.
                case 1:
                    c.drawPicture(m, "round.png", box, Rect(0, 0, 1, 1), tint, uint8_t(128 + next(128)),
                                  i % 5 == 0);
                    break;
                case 2:
                    c.drawPicture(m, "soft.png", box, Rect(0.25f, 0, 0.5f, -1), tint, 255, false);
                    break;
                default:
                    c.strokeRect(m, box, Color4B(250, 250, 0, uint8_t(100 + next(156))), 3.0f);
                    break;
            }
        }
    };
    std::vector<std::vector<uint8_t>> pictures;
    for (int threads : {8, 1})
        for (bool wide : {true, false}) {
            eng::setDrawingThreads(threads);
            eng::setWidePixelLoops(wide);
            SoftwareCanvas c(480, 300, eng::Size(1024, 768));
            draw(c);
            // The pixels are copied out because the canvas is gone at the end of this round.
            pictures.emplace_back(c.pixels(), c.pixels() + 480 * 300 * 4);
        }
    // Everything is compared with the first round, 8 threads with wide loops. Index 1 is 8 threads
    // without them, 2 and 3 are one thread with and without.
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_TRUE(pictures[i] == pictures[0]) << "configuration " << i;
}

TEST_F(SoftwareCanvasTest, OnlyAnOpaqueBackgroundHidesWhatWasDrawnUnderIt) {
    // A background over the whole canvas drawn after a red box: opaque, it is all that shows; with one
    // see-through texel, or tinted, or faded, the box still shows where the background lets it.
    writePng("sky.png", 8, 6, Color4B(10, 20, 200, 255));
    // The hole is the bottom-left texel. On this canvas a texel is 8 x 8 pixels, so it lies
    // exactly over the red box.
    writePng("sky_hole.png", 8, 6,
             [](int x, int y) { return x == 0 && y == 5 ? Color4B(0, 0, 0, 0) : kBlue; });
    struct Case {
        const char* picture;
        Color3B tint;
        uint8_t opacity;
        bool boxShows;
    } cases[] = {
        {"sky.png", Color3B::WHITE, 255, false},
        {"sky_hole.png", Color3B::WHITE, 255, true},
        {"sky.png", Color3B(200, 200, 255), 255, false},
        {"sky.png", Color3B::WHITE, 128, true},
    };
    for (const Case& c : cases) {
        canvas.clear(kBlack);
        canvas.fillRect(Affine::identity(), Rect(0, 0, 128, 128),
                        kRed);  // under the hole: pixels 0..7, 40..47
        canvas.drawPicture(Affine::identity(), c.picture, Rect(0, 0, 1024, 768), Rect(0, 0, 1, 1), c.tint,
                           c.opacity, false);
        const Color4B corner = canvas.pixelAt(0, 47);
        // Red under the hole stays 255, and under the half-faded sky it is about 132. The full and
        // the tinted sky leave at most 10, so 100 separates the cases; a tint at full opacity
        // still covers the box.
        EXPECT_EQ(corner.r > 100, c.boxShows) << c.picture << " opacity " << int(c.opacity);
        EXPECT_EQ(canvas.pixelAt(30, 10).r < 100, true) << c.picture;
    }
}

}  // namespace
