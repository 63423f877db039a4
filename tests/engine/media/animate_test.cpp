/*
 * Plays frame animations on a sprite by stepping the scene in whole frames and reading the
 * sprite's content size, which identifies the picture shown. SetUp lists the picture sizes and
 * adds the sprite; a test then runs an Animate and asks sideAt for chosen moments. Frame numbers
 * count from the start of the test, not from the latest action, and must not go down within a
 * test. The last test covers the building and reversing of frame lists.
 */
#include "engine/media/animate.h"

#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "tests/engine/media/media_fixture.h"

namespace {

using eng::Animate;
using eng::Size;
using eng::Sprite;

// Frames of different sizes so the content size tells which one is shown.
class AnimateTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Only sizes are listed and no picture files are written, since a sprite can report its
        // content size from this list.
        writeAsset("picture_sizes.json", R"({"start.png": [5, 5], "f1.png": [10, 10], "f2.png": [20, 20],
                                             "f3.png": [30, 30], "f4.png": [40, 40]})");
        sprite = Sprite::create("start.png");
        scene->addChild(sprite);
    }
    // Steps to `frame` frames after the action was run and returns the side of the picture shown.
    float sideAt(int frame) {
        // Steps just the difference: going from frame 12 to frame 18 runs 6 frames. A smaller
        // number than before would ask for a negative count.
        frames(frame - stepped);
        stepped = frame;
        return sprite->getContentSize().width;
    }
    // Six entries at 0.1 s make 0.6 s, or 36 frames. f3 and f4 come twice to show that the
    // position in the list counts, not the name.
    const std::vector<std::string> pictures{"f1.png", "f2.png", "f3.png", "f4.png", "f3.png", "f4.png"};
    Sprite* sprite = nullptr;
    int stepped = 0;
};

TEST_F(AnimateTest, ContentSizeFollowsTheFrameShownAndTheLastFrameStays) {
    sprite->runAction(Animate::create(pictures, 0.1f));
    // Frame k shows from k x 0.1 s (6 frames at 60 per second); repeats in the list show again.
    const std::pair<int, float> timeline[] = {{1, 10},  {5, 10},  {6, 20},  {11, 20}, {12, 30}, {18, 40},
                                              {24, 30}, {30, 40}, {35, 40}, {36, 40}, {50, 40}};
    // Frame 24 is entry 4, the second f3. From frame 36 on the action is over and f4 stays.
    for (const auto& [frame, side] : timeline) EXPECT_EQ(sideAt(frame), side) << "frame " << frame;
    EXPECT_EQ(sprite->getTextureName(), "f4.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, RestoringTheOriginalFrameAtTheEndOrWhenStopped) {
    sprite->runAction(Animate::create(pictures, 0.1f, 1, true));
    EXPECT_EQ(sideAt(35), 40);
    EXPECT_EQ(sideAt(36), 5);
    EXPECT_EQ(sprite->getTextureName(), "start.png");

    eng::Action* a = sprite->runAction(Animate::create(pictures, 0.1f, 1, true));
    // The second action starts at frame 36; 13 frames later 13 / 6 gives entry 2, f3 with side 30.
    // Stopping there must restore the start picture as a normal end does.
    EXPECT_EQ(sideAt(36 + 13), 30);
    sprite->stopAction(a);
    EXPECT_EQ(sprite->getContentSize(), Size(5, 5));
}

TEST_F(AnimateTest, LoopsRepeatTheListAndSequencesContinueOnTime) {
    int doneAt = -1;
    sprite->runAction(eng::Sequence::create(
        {Animate::create({"f1.png", "f2.png"}, 0.1f, 3),
         eng::CallFunc::create([&] { doneAt = int(eng::Director::get().getFrameCount()); })}));
    const int start = int(eng::Director::get().getFrameCount());
    // One pass is 12 frames, so f1 returns at 12 and 24. Three passes end at frame 36, and the
    // callback must run in that same frame, not one later.
    const std::pair<int, float> timeline[] = {{6, 20}, {12, 10}, {18, 20}, {24, 10}, {35, 20}, {36, 20}};
    for (const auto& [frame, side] : timeline) EXPECT_EQ(sideAt(frame), side) << "frame " << frame;
    EXPECT_EQ(doneAt, start + 36);
}

TEST_F(AnimateTest, OnANodeThatIsNotASpriteItDoesNothing) {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    node->runAction(Animate::create(pictures, 0.1f));
    frames(40);
    // One line over 40 frames: the problem is not logged again on each step.
    EXPECT_EQ(logLinesWith("only animates sprites"), 1u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, NumberedFrames) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Animate::numberedFrames("QV_CV_coin_%d.png", 1, 4),
              (V{"QV_CV_coin_1.png", "QV_CV_coin_2.png", "QV_CV_coin_3.png", "QV_CV_coin_4.png"}));
    EXPECT_EQ(Animate::numberedFrames("door %02d.png", 9, 11),
              (V{"door 09.png", "door 10.png", "door 11.png"}));
    // A first number above the last counts down.
    EXPECT_EQ(Animate::numberedFrames("n%d", 3, 1), (V{"n3", "n2", "n1"}));
    // Without a number placeholder the list is empty and a line is logged.
    EXPECT_EQ(Animate::numberedFrames("100%.png", 1, 2), V{});
    EXPECT_EQ(logLineCount(), 1u);

    Animate* a = Animate::create(Animate::numberedFrames("f%d.png", 1, 4), 0.25f, 2);
    // 4 pictures x 0.25 s x 2 loops.
    EXPECT_DOUBLE_EQ(a->getDuration(), 2.0);
    auto* back = static_cast<Animate*>(a->reverse());
    EXPECT_EQ(back->getFrames(), (V{"f4.png", "f3.png", "f2.png", "f1.png"}));
}

}  // namespace
