// Small scenes rendered off-screen and compared with the pictures in tests/golden/. Text is drawn only in
// the Debian fallback font so the pictures stay the same on every machine.
#include "tests/engine/media/golden.h"

#include <cmath>

#include "engine/core/scene.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "tests/engine/media/media_fixture.h"

namespace {

using eng::Color3B;
using eng::Color4B;
using eng::LayerColor;
using eng::Sprite;

// Prepares a small frame and a mix of pictures with and without real art. The positions used in
// the tests go beyond 320 x 240 because they are in scene units, not in frame pixels.
class GoldenTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Another font would change the text pixels, so the test is skipped rather than failed. A
        // skip in SetUp also keeps the test body from running.
        if (!std::filesystem::exists(eng::kFallbackFontPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        eng::Director::get().setFrameSize(320, 240);
        // These names get a size but no picture file, so they are drawn as placeholders of that
        // size.
        writeAsset("picture_sizes.json", R"({"QV_CV_coin_box.png": [300, 200], "Coin_icon.png": [160, 160],
                                             "Stall sign.png": [360, 120], "Timer_bar_empty.png": [600, 50]})");
        // Real art for some pictures: a diagonal gradient and a bar from green to yellow.
        writePng("ring.png", 32, 32, [](int x, int y) {
            // A disc of radius 15 about (16, 16), transparent outside. Its colour grows with x and
            // y, so a wrong flip or rotation shows; the largest value is 31 x 8 = 248, which fits
            // a byte.
            const int dx = x - 16, dy = y - 16;
            const bool in = dx * dx + dy * dy < 15 * 15;
            return in ? Color4B(uint8_t(x * 8), uint8_t(y * 8), 200, 255) : Color4B(0, 0, 0, 0);
        });
        // Red reaches 119 x 2 = 238 at the right end, so the cut of a half-full bar can be placed
        // by its colour.
        writePng("Timer_bar_full.png", 120, 10,
                 [](int x, int) { return Color4B(uint8_t(x * 2), 220, 40, 255); });
    }
    // Runs the scene for one frame and renders the frame as the window would show it.
    eng::SoftwareCanvas render(int extraFrames = 1) {
        frames(extraFrames);
        // Sized from the Director, so a change of the frame size in SetUp also changes the size
        // the goldens must have.
        const eng::Size f = eng::Director::get().getFrameSize();
        eng::SoftwareCanvas canvas(int(f.width), int(f.height));
        eng::drawFrame(canvas);
        return canvas;
    }
    // Later sprites are drawn over earlier ones, so the order of calls is part of the picture.
    Sprite* addSprite(const std::string& picture, float x, float y) {
        Sprite* s = Sprite::create(picture);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
};

TEST_F(GoldenTest, PlaceholderSprites) {
    // Added first so that it lies behind the rest.
    scene->addChild(LayerColor::create(Color4B(30, 40, 60, 255)));
    addSprite("QV_CV_coin_box.png", 300, 400);
    Sprite* coin = addSprite("Coin_icon.png", 380, 330);  // stacked over the box, still readable
    coin->setColor(Color3B(255, 200, 120));
    Sprite* sign = addSprite("Stall sign.png", 720, 560);
    sign->setRotation(-15.0f);
    sign->setFlippedX(true);
    // This name is neither in the size list nor written as a file.
    Sprite* faint = addSprite("Never listed.png", 760, 250);  // default size
    faint->setOpacity(128);
    // The same ring is drawn turned here and flipped with a tint below, so real art goes through
    // both paths as the placeholders do.
    Sprite* ring = addSprite("ring.png", 200, 140);
    ring->setScale(4.0f);
    ring->setRotation(30.0f);
    Sprite* tinted = addSprite("ring.png", 320, 140);
    tinted->setScale(3.0f);
    tinted->setColor(Color3B(255, 80, 80));
    tinted->setFlippedX(true);
    const eng::SoftwareCanvas canvas = render();
    golden::expectMatches(canvas, "placeholder_sprites");
}

TEST_F(GoldenTest, LabelInTheFallbackFont) {
    scene->addChild(LayerColor::create(Color4B(250, 240, 210, 255)));
    // The fixture writes no file of this name and the second label names no font at all, so both
    // requests end at the fallback font.
    eng::Label* title = eng::Label::createWithTTF("Fairground", "FRADM.TTF", 96);
    title->setTextColor(Color4B(200, 40, 40, 255));
    title->enableOutline(Color4B(255, 255, 255, 255), 4);
    title->enableShadow(Color4B(0, 0, 0, 120), eng::Size(6, -6));
    title->setPosition(512, 560);
    scene->addChild(title);
    // The 700 x 200 box is larger than the text, so the right and centre alignment visibly move
    // the lines.
    eng::Label* lines = eng::Label::createWithTTF("Two lines\nright aligned", "", 48, eng::Size(700, 200),
                                                  eng::TextHAlignment::RIGHT, eng::TextVAlignment::CENTER);
    lines->setTextColor(Color4B(20, 60, 160, 255));
    lines->setPosition(512, 280);
    scene->addChild(lines);
    const eng::SoftwareCanvas canvas = render();
    golden::expectMatches(canvas, "label");
}

TEST_F(GoldenTest, HalfFullProgressBars) {
    scene->addChild(LayerColor::create(Color4B(20, 20, 20, 255)));
    addSprite("Timer_bar_empty.png", 512, 560);
    auto* real = eng::ProgressTimer::create("Timer_bar_full.png");
    // A change rate of (1, 0) lets only the width follow the percentage. The midpoint x is 0 here
    // and 1 for the other bar, so they fill from opposite ends.
    real->setMidpoint(eng::Vec2(0, 0.5f));
    real->setBarChangeRate(eng::Vec2(1, 0));
    real->setPercentage(50);
    // 120 x 10 scaled by 5 is 600 x 50, exactly the size of the empty bar behind it, so the
    // uncovered half shows that bar.
    real->setScale(5.0f);
    real->setPosition(512, 560);
    scene->addChild(real);
    // Has no real art, so this checks that a placeholder is cut at half as well.
    auto* placeholder = eng::ProgressTimer::create("Timer_bar_empty.png");
    placeholder->setMidpoint(eng::Vec2(1, 0.5f));
    placeholder->setBarChangeRate(eng::Vec2(1, 0));
    placeholder->setPercentage(50);
    placeholder->setPosition(512, 300);
    placeholder->setColor(Color3B(120, 255, 120));
    scene->addChild(placeholder);
    const eng::SoftwareCanvas canvas = render();
    golden::expectMatches(canvas, "progress_half");
}

TEST_F(GoldenTest, ColourLayers) {
    scene->addChild(LayerColor::create(Color4B(0, 90, 160, 255)));
    LayerColor* box = LayerColor::create(Color4B(255, 200, 0, 255), 400, 300);
    box->setPosition(100, 100);
    scene->addChild(box);
    // The half-transparent layer overlaps both the box and the background, so blending over two
    // colours is covered.
    LayerColor* glass = LayerColor::create(Color4B(255, 255, 255, 128), 500, 200);
    glass->setPosition(400, 300);
    scene->addChild(glass);
    LayerColor* turned = LayerColor::create(Color4B(200, 0, 80, 255), 200, 200);
    turned->setPosition(760, 480);
    turned->setRotation(45.0f);  // layers turn about their centre
    scene->addChild(turned);
    const eng::SoftwareCanvas canvas = render();
    golden::expectMatches(canvas, "colour_layers");
}

TEST_F(GoldenTest, TransitionFade) {
    scene->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    addSprite("ring.png", 512, 384)->setScale(8.0f);
    // Lets the first scene run for a frame before it is replaced.
    frames(1);
    eng::Scene* next = eng::Scene::create();
    // Plain red, so switching scenes too early would show at once.
    next->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    eng::Director::get().replaceScene(next, 1.0f);
    // 15 frames are 0.25 s of the 1 s fade. The first half second darkens the old scene, so it is
    // halfway to black and no red may show yet.
    const eng::SoftwareCanvas canvas = render(15);  // a quarter through: the old scene, half dark
    golden::expectMatches(canvas, "transition_fade");
}

}  // namespace
