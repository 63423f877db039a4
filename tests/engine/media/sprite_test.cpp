/*
 * Checks that a sprite takes its size from the picture it names, passes colour, opacity, flip and
 * placement on to the canvas, and gets its picture decoded before the first draw. The size and
 * drawing tests need only a table of picture sizes and a recording canvas. The last test writes
 * real PNG files, builds a scene and renders it in software, then reads the picture cache's
 * counters.
 */
#include "engine/media/sprite.h"

#include "engine/core/actions.h"
#include "engine/media/animate.h"
#include "engine/media/progress_timer.h"
#include "engine/render/software_canvas.h"
#include "tests/engine/media/media_fixture.h"

namespace {

using eng::Size;
using eng::Sprite;

class SpriteTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        writeAsset("picture_sizes.json", R"({"Black_BG.png": [1024, 768], "coin.png": [64, 60]})");
    }
};

TEST_F(SpriteTest, ContentSizeFollowsThePicture) {
    Sprite* s = Sprite::create("coin.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(64, 60));
    EXPECT_EQ(s->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    s->setTexture("Black_BG.png");
    EXPECT_EQ(s->getContentSize(), Size(1024, 768));
    s->setTexture("");
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_TRUE(drawn(s).calls.empty());  // the empty name shows nothing

    Sprite* other = Sprite::create("coin.png");
    s->setTextureFrom(other);
    EXPECT_EQ(s->getTextureName(), "coin.png");
    EXPECT_EQ(s->getContentSize(), Size(64, 60));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    eng::NodeInfo info;
    s->inspect(info);
    EXPECT_EQ(info.picture, "coin.png");

    Sprite* unknown = Sprite::create("not in the pack.png");
    ASSERT_NE(unknown, nullptr);  // never a null sprite
    EXPECT_EQ(unknown->getContentSize(), Size(100, 100));
}

TEST_F(SpriteTest, DrawsItsPictureWithColourOpacityAndFlip) {
    Sprite* s = Sprite::create("coin.png");
    scene->addChild(s);
    s->setPosition(100, 200);
    s->setColor(eng::Color3B(10, 20, 30));
    s->setOpacity(40);
    s->setFlippedX(true);
    const auto calls = drawn(s).of("picture");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "coin.png");
    EXPECT_EQ(calls[0].local, eng::Rect(0, 0, 64, 60));
    EXPECT_EQ(calls[0].source, eng::Rect(0, 0, 1, 1));
    EXPECT_EQ(calls[0].tint, eng::Color3B(10, 20, 30));
    EXPECT_EQ(calls[0].opacity, 40);
    EXPECT_TRUE(calls[0].flipX);
    // The transform places the lower left corner, which lies half of 64 by 60 away from the
    // position because the anchor is the centre.
    EXPECT_EQ(calls[0].toWorld.tx, 100 - 32);  // placed by its centre
    EXPECT_EQ(calls[0].toWorld.ty, 200 - 30);
}

}  // namespace

namespace {

TEST_F(SpriteTest, PicturesASceneNamesAreDecodedAheadOfItsFirstDraw) {
    for (const char* name : {"bg.png", "bar.png", "hero_1.png", "hero_2.png", "hero_3.png"})
        writePng(name, 96, 64, eng::Color4B(200, 100, 50, 255));
    // A scene's build: a sprite, a bar, a sprite with a frame animation (its frames show later).
    scene->addChild(Sprite::create("bg.png"));
    scene->addChild(eng::ProgressTimer::create("bar.png"));
    Sprite* hero = Sprite::create("hero_1.png");
    hero->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("hero_%d.png", 1, 3), 0.1f)));
    scene->addChild(hero);

    eng::PictureCache& cache = eng::PictureCache::get();
    // Without this wait the counters would depend on how far the background decoding had got.
    cache.waitForPrefetches();
    // Five different files: hero_1.png is named by both the sprite and its animation but is
    // decoded once.
    EXPECT_EQ(cache.stats().decodedAhead, 5u);
    // 30 frames are 0.5 s, enough for the three 0.1 s animation frames to be shown and start over.
    for (int frame = 0; frame < 30; ++frame) {
        eng::SoftwareCanvas canvas(256, 192);
        eng::drawFrame(canvas);
        frames(1);
    }
    EXPECT_EQ(cache.stats().decodedOnDemand, 0u) << "no picture waited for its first draw to be decoded";
    EXPECT_EQ(cache.stats().waitedForWorker, 0u);
}

}  // namespace
