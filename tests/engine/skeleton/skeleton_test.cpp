// The skeleton reader and player: data, the queue rule, slots, boxes, timing and drawing.
// Fixtures: fairground_monkey.json (header box, new skin layout; walk 1.0 s, jump 0.5 s) and
// fairground_box.json (no header box, old skin layout; spin 2.0 s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/canvas.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/files.h"
#include "engine/skeleton/skeleton_animation.h"
#include "tests/support/scene_fixture.h"

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Records what a skeleton draws.
struct BoxCanvas : Canvas {
    std::vector<Color4B> strokes;
    std::vector<std::pair<std::string, uint8_t>> texts;
    void fillRect(const Affine&, const Rect&, Color4B) override {}
    void strokeRect(const Affine&, const Rect&, Color4B color, float) override { strokes.push_back(color); }
    void drawPicture(const Affine&, const std::string&, const Rect&, const Rect&, Color3B, uint8_t,
                     bool) override {}
    void drawText(const Affine&, const std::string& text, const Rect&, const TextStyle&,
                  uint8_t opacity) override {
        texts.emplace_back(text, opacity);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// The old skin layout of fairground_box.json's attachment, and the same skeleton in the new layout.
const char* kOldSkins = R"({"bones":[{"name":"root"},{"name":"body","parent":"root","x":10,"y":20}],
  "slots":[{"name":"body","bone":"body","attachment":"body"}],
  "skins":{"default":{"body":{"body":{"x":0,"y":50,"rotation":90,"width":40,"height":100}}}}})";
const char* kNewSkins = R"({"bones":[{"name":"root"},{"name":"body","parent":"root","x":10,"y":20}],
  "slots":[{"name":"body","bone":"body","attachment":"body"}],
  "skins":[{"name":"default","attachments":{"body":{"body":{"x":0,"y":50,"rotation":90,"width":40,"height":100}}}}]})";
// A 40 x 100 region turned a quarter, centred 50 above a bone at (10, 20).
const Rect kBoxSetupBounds(-40, 50, 100, 40);

void expectRectNear(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.origin.x, want.origin.x, 1e-3f);
    EXPECT_NEAR(got.origin.y, want.origin.y, 1e-3f);
    EXPECT_NEAR(got.size.width, want.size.width, 1e-3f);
    EXPECT_NEAR(got.size.height, want.size.height, 1e-3f);
}

class SkeletonTest : public testing_support::SceneFixture {
  protected:
    SkeletonTest() : SceneFixture(FG_SKELETON_FIXTURES) {}
    SkeletonAnimation* addMonkey() {
        auto* s = SkeletonAnimation::createWithFile("fairground_monkey.json", "fairground_monkey.atlas");
        scene->addChild(s);
        return s;
    }
    static size_t logLines() { return recentLogLines().size(); }
    // Writes "frame track:animation" for every completion the skeleton reports.
    static void recordCompletions(SkeletonAnimation* s, std::vector<std::string>& events) {
        s->setCompleteListener([&events](int track, const std::string& name) {
            events.push_back(std::to_string(Director::get().getFrameCount()) + " " + std::to_string(track) +
                             ":" + name);
        });
    }
};
}  // namespace

TEST_F(SkeletonTest, ReadsSetupDataAndAnimationLengthsFromTheLatestKeyOfAnyTimeline) {
    SkeletonAnimation* s = addMonkey();
    ASSERT_TRUE(s->isLoaded());
    EXPECT_EQ(logLines(), 0u);
    const SkeletonContent& c = s->getSkeletonData()->content();
    ASSERT_EQ(c.bones.size(), 3u);
    EXPECT_EQ(c.bones[2].parent, 1);
    EXPECT_FLOAT_EQ(c.bones[2].rotation, 15.0f);
    ASSERT_EQ(c.slots.size(), 3u);
    EXPECT_EQ(c.slots[0].attachment, "body");
    EXPECT_EQ(c.slots[2].attachment, "");
    ASSERT_EQ(c.animations.size(), 2u);
    EXPECT_FLOAT_EQ(c.findAnimation("walk")->duration, 1.0f);  // a deform key, past the bone keys
    EXPECT_FLOAT_EQ(c.findAnimation("jump")->duration, 0.5f);  // an event, past slots, bones and draw order
    EXPECT_EQ(c.skins.size(), 1u);
    EXPECT_FALSE(c.skins[0].find(1, "head")->isRegion());  // the mesh does not count for the box
}

TEST_F(SkeletonTest, BothSkinLayoutsGiveTheSameRegionBox) {
    for (const char* text : {kOldSkins, kNewSkins}) {
        SkeletonContent c;
        std::string error;
        ASSERT_TRUE(parseSkeletonJson(text, 1.0f, c, error)) << error;
        EXPECT_FALSE(c.hasHeaderBox);
        expectRectNear(c.bounds(), kBoxSetupBounds);
        ASSERT_EQ(c.skins.size(), 1u);
        EXPECT_EQ(c.skins[0].name, "default");
    }
}

TEST_F(SkeletonTest, MalformedJsonIsRefusedWithAReason) {
    const char* texts[] = {
        "",
        "{\"bones\": [",
        "[1, 2, 3]",
        "{}",                                  // no bones: not a skeleton
        R"({"bones": {"name": "root"}})",      // bones not an array
        R"({"bones": [{"parent": "root"}]})",  // a bone without a name
        R"({"bones": [], "slots": [7]})",      // a slot that is not an object
        R"({"bones": [], "skins": 3})",
        R"({"bones": [], "animations": {"walk": 1}})",
        R"({"bones": [], "skeleton": "tall"})",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SkeletonContent c;
        std::string error;
        EXPECT_FALSE(parseSkeletonJson(text, 1.0f, c, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(c.bones.empty());
    }
    // Odd values inside a well-formed file fall back to defaults instead.
    SkeletonContent c;
    std::string error;
    ASSERT_TRUE(parseSkeletonJson(
        R"({"bones":[{"name":"root","x":"far","y":1e300}],"slots":[{"name":"a","bone":"nobody","color":"zz"}],
            "animations":{"a":{"events":[{"time":"late"},{"time":-3}]}}})",
        1.0f, c, error))
        << error;
    EXPECT_EQ(c.bones[0].x, 0.0f);
    EXPECT_EQ(c.bones[0].y, 0.0f);
    EXPECT_EQ(c.slots[0].bone, -1);
    EXPECT_EQ(c.slots[0].color.a, 1.0f);
    EXPECT_EQ(c.animations[0].duration, 0.0f);
}

TEST_F(SkeletonTest, MissingOrMalformedFileGivesAnInertSkeletonAndOneLogLine) {
    for (const char* file : {"broken.json", "no_such_skeleton.json"}) {
        SCOPED_TRACE(file);
        clearRecentLogLines();
        auto* s = SkeletonAnimation::createWithFile(file, "fairground_monkey.atlas");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(logLines(), 1u);
        EXPECT_FALSE(s->isLoaded());
        s->setPosition(40, 60);
        scene->addChild(s);
        EXPECT_EQ(s->setAnimation(0, "walk", true), nullptr);
        EXPECT_EQ(s->addAnimation(0, "walk", true, 0.0f), nullptr);
        EXPECT_FALSE(s->setSlotAlpha("body", 0.5f));
        frames(3);
        EXPECT_EQ(s->getCurrentAnimationName(0), "");
        EXPECT_EQ(s->getBoundingBox(), Rect(40, 60, 0, 0));
        BoxCanvas canvas;
        s->draw(canvas, s->getNodeToWorldTransform());
        EXPECT_TRUE(canvas.strokes.empty());
        NodeInfo info;
        s->inspect(info);
        EXPECT_EQ(info.picture, file);
    }
    clearRecentLogLines();
    auto* noAtlas = SkeletonAnimation::createWithFile("fairground_box.json", "fairground_box.atlas");
    EXPECT_TRUE(noAtlas->isLoaded());  // the atlas is only checked for
    EXPECT_EQ(logLines(), 1u);
}

TEST_F(SkeletonTest, QueueRule) {
    // walk is 1.0 s, jump 0.5 s; frames of 1/60 s counted from the first setAnimation.
    struct Case {
        const char* what;
        bool walkFirst;  // false: the track is empty
        bool walkLoops;
        int addAfter;  // frames stepped before addAnimation("jump")
        float delay;
        float endTime;   // getQueuedEndTime right after the add
        int jumpStarts;  // frame at which jump becomes current
    } cases[] = {
        {"empty track, delay 0: at once", false, false, 0, 0.0f, 0.5f, 0},
        {"empty track, positive delay: after it", false, false, 0, 0.25f, 0.75f, 15},
        {"after a loop: when its first loop ends", true, true, 30, 0.0f, 1.0f, 60},
        {"after a loop in its second round: when that round ends", true, true, 90, 0.0f, 1.0f, 120},
        {"after a non-loop: when it ends", true, false, 30, 0.0f, 1.0f, 60},
        {"after a non-loop that has ended: next frame", true, false, 90, 0.0f, 0.5f, 91},
        {"after a loop, positive delay: from its start", true, true, 6, 0.25f, 0.65f, 15},
        {"after a non-loop, positive delay: cuts it short", true, false, 0, 0.4f, 0.9f, 24},
        {"positive delay already passed: next frame", true, true, 30, 0.25f, 0.5f, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkeletonAnimation* s = addMonkey();
        if (c.walkFirst) {
            ASSERT_NE(s->setAnimation(0, "walk", c.walkLoops), nullptr);
        }
        frames(c.addAfter);
        TrackEntry* jump = s->addAnimation(0, "jump", false, c.delay);
        ASSERT_NE(jump, nullptr);
        EXPECT_FLOAT_EQ(jump->getAnimationEnd(), 0.5f);
        EXPECT_NEAR(s->getQueuedEndTime(0), c.endTime, 1e-4f);
        if (c.jumpStarts == c.addAfter) {
            EXPECT_EQ(s->getCurrent(0), jump);
        } else {
            frames(c.jumpStarts - c.addAfter - 1);
            EXPECT_NE(s->getCurrent(0), jump);
            EXPECT_EQ(s->getQueuedAnimationNames(0), std::vector<std::string>{"jump"});
            frames(1);
            EXPECT_EQ(s->getCurrent(0), jump);
            EXPECT_LE(s->getTrackTime(0), kFrame + 1e-6f);  // at most the frame's leftover carried over
        }
        EXPECT_TRUE(s->getQueuedAnimationNames(0).empty());
        EXPECT_FALSE(s->isLooping(0));
        s->removeFromParent();
    }
}

TEST_F(SkeletonTest, ListenerReportsLoopsAndEndsAndTheLastPoseHolds) {
    SkeletonAnimation* s = addMonkey();
    std::vector<std::string> events;
    recordCompletions(s, events);
    const uint64_t start = Director::get().getFrameCount();
    s->setAnimation(0, "walk", true);
    s->addAnimation(0, "jump", false);
    s->setAnimation(1, "jump", false);
    frames(150);
    const auto at = [&](int f) { return std::to_string(start + uint64_t(f)) + " "; };
    EXPECT_EQ(events, (std::vector<std::string>{at(30) + "1:jump", at(60) + "0:walk", at(90) + "0:jump"}));
    TrackEntry* jump = s->getCurrent(0);
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->getAnimationName(), "jump");
    EXPECT_TRUE(jump->isComplete());
    EXPECT_FLOAT_EQ(jump->getAnimationTime(), 0.5f);  // holds the last pose
    EXPECT_NEAR(jump->getTrackTime(), 1.5f, 1e-4f);

    // setAnimation replaces what plays and what is queued.
    s->setAnimation(0, "walk", true);
    s->addAnimation(0, "jump", false);
    s->setAnimation(0, "jump", true);
    EXPECT_EQ(s->getCurrentAnimationName(0), "jump");
    EXPECT_TRUE(s->isLooping(0));
    EXPECT_TRUE(s->getQueuedAnimationNames(0).empty());
    s->clearTracks();
    EXPECT_EQ(s->getCurrent(0), nullptr);
    EXPECT_EQ(s->getCurrent(1), nullptr);
    EXPECT_EQ(s->getQueuedEndTime(0), 0.0f);
}

TEST_F(SkeletonTest, TimeRunsWhileHiddenFollowsTheTimeScaleAndStopsWhileCovered) {
    SkeletonAnimation* s = addMonkey();
    s->setAnimation(0, "walk", true);
    s->setVisible(false);
    frames(30);
    EXPECT_NEAR(s->getTrackTime(0), 0.5f, 1e-4f);
    s->setTimeScale(2.0f);
    frames(15);
    EXPECT_NEAR(s->getTrackTime(0), 1.0f, 1e-4f);
    EXPECT_NEAR(s->getCurrent(0)->getAnimationTime(), 0.0f, 1e-4f);  // wrapped into the next loop

    Director::get().pushScene(Scene::create());
    frames(1);  // the push applies at the end of this frame
    const float covered = s->getTrackTime(0);
    frames(30);
    EXPECT_EQ(s->getTrackTime(0), covered);
    Director::get().popScene();
    frames(2);
    EXPECT_GT(s->getTrackTime(0), covered);
}

TEST_F(SkeletonTest, SlotAlphaAndSetupPose) {
    SkeletonAnimation* s = addMonkey();
    EXPECT_FLOAT_EQ(*s->getSlotAlpha("head"), float(0xc0) / 255.0f);  // setup colour ff8040c0
    EXPECT_FLOAT_EQ(s->findSlot("head")->color.g, float(0x80) / 255.0f);
    EXPECT_TRUE(s->setSlotAlpha("head", 0.25f));
    EXPECT_TRUE(s->setSlotAlpha("body", 7.0f));
    s->findSlot("hat")->attachment = "party_hat";
    EXPECT_FLOAT_EQ(*s->getSlotAlpha("head"), 0.25f);
    EXPECT_FLOAT_EQ(*s->getSlotAlpha("body"), 1.0f);  // clamped
    s->setToSetupPose();
    EXPECT_FLOAT_EQ(*s->getSlotAlpha("head"), float(0xc0) / 255.0f);
    EXPECT_EQ(s->findSlot("hat")->attachment, "");

    // A shared renderer's data serves a second node whose slots are its own.
    auto* copy = SkeletonAnimation::createFrom(s);
    copy->setSlotAlpha("head", 0.0f);
    EXPECT_FLOAT_EQ(*s->getSlotAlpha("head"), float(0xc0) / 255.0f);
}

TEST_F(SkeletonTest, MissingSlotOrAnimationLogsOnceAndChangesNothing) {
    SkeletonAnimation* s = addMonkey();
    s->setAnimation(0, "walk", true);
    EXPECT_FALSE(s->setSlotAlpha("tail", 0.5f));
    EXPECT_FALSE(s->setSlotAlpha("tail", 0.5f));
    EXPECT_EQ(s->findSlot("tail"), nullptr);
    EXPECT_FALSE(s->getSlotAlpha("tail").has_value());
    EXPECT_EQ(logLines(), 1u);
    EXPECT_EQ(s->setAnimation(0, "fly", false), nullptr);
    EXPECT_EQ(s->addAnimation(0, "fly", false, 0.0f), nullptr);
    EXPECT_EQ(logLines(), 2u);
    EXPECT_EQ(s->getCurrentAnimationName(0), "walk");
    EXPECT_TRUE(s->getQueuedAnimationNames(0).empty());
    EXPECT_EQ(s->setAnimation(-1, "walk", false), nullptr);
    EXPECT_EQ(logLines(), 3u);
}

TEST_F(SkeletonTest, AMissingAnimationLeavesEveryTrackPlayingAsItWas) {
    SkeletonAnimation* s = addMonkey();
    std::vector<std::string> events;
    recordCompletions(s, events);
    const uint64_t start = Director::get().getFrameCount();
    s->setAnimation(0, "walk", true);
    frames(30);
    const size_t linesBefore = logLines();
    // A costume's reaction and idle the file does not have, asked in every way a scene asks, twice.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(s->setAnimation(0, "Full_Happy", false), nullptr);
        EXPECT_EQ(s->addAnimation(0, "Full_Happy", false, 0.0f), nullptr);
        EXPECT_EQ(s->addAnimation(0, "Idle", true, 0.5f), nullptr);
        EXPECT_EQ(s->addAnimation(1, "Idle", true, 0.0f), nullptr);
    }
    EXPECT_EQ(logLines(), linesBefore + 2);  // one line per missing name
    EXPECT_EQ(s->getCurrentAnimationName(0), "walk");
    EXPECT_TRUE(s->isLooping(0));
    EXPECT_TRUE(s->getQueuedAnimationNames(0).empty());
    EXPECT_EQ(s->getCurrent(1), nullptr);
    NodeInfo info;
    s->inspect(info);
    ASSERT_TRUE(info.skeleton.has_value());
    EXPECT_EQ(info.skeleton->tracks.size(), 1u);  // no track was made for the missing name

    // The loop goes on once a second, as before the requests: nothing ends at once or restarts it.
    frames(120);
    const auto at = [&](int f) { return std::to_string(start + uint64_t(f)) + " "; };
    EXPECT_EQ(events, (std::vector<std::string>{at(60) + "0:walk", at(120) + "0:walk"}));
    EXPECT_NEAR(s->getTrackTime(0), 2.5f, 1e-4f);
}

TEST_F(SkeletonTest, BoundingBoxFollowsTheDataUnderTheNodeTransform) {
    // The header box (-50, -10, 100 x 200), the node at (300, 200) scaled by 2.
    SkeletonAnimation* monkey = addMonkey();
    monkey->setPosition(300, 200);
    monkey->setScale(2.0f);
    monkey->setAnchorPoint(Vec2(0.5f, 0.5f));  // skeletons are placed by their origin whatever the anchor
    expectRectNear(monkey->getBoundingBox(), Rect(200, 180, 200, 400));

    // No header box: the region attachments, loaded at half scale.
    auto* box = SkeletonAnimation::createWithFile("fairground_box.json", "", 0.5f);
    box->setPosition(100, 100);
    expectRectNear(box->getSkeletonBox(), Rect(-20, 25, 50, 20));
    expectRectNear(box->getBoundingBox(), Rect(80, 125, 50, 20));
    box->setRotation(90.0f);  // clockwise: (x, y) -> (y, -x)
    expectRectNear(box->getBoundingBox(), Rect(125, 70, 20, 50));
}

TEST_F(SkeletonTest, SharedDataOutlivesTheRendererItWasTakenFrom) {
    auto* cached = SkeletonAnimation::createWithFile("fairground_monkey.json", "fairground_monkey.atlas");
    cached->retain();  // the start-up cache holds its renderers for the whole run
    SkeletonData* data = cached->getSkeletonData();
    const unsigned before = data->getReferenceCount();
    auto* shown = SkeletonAnimation::createFrom(cached);
    EXPECT_EQ(shown->getSkeletonData(), data);
    EXPECT_EQ(data->getReferenceCount(), before + 1);
    EXPECT_EQ(shown->getJsonFile(), "fairground_monkey.json");
    scene->addChild(shown);
    cached->release();
    shown->setAnimation(0, "jump", false);
    frames(40);
    EXPECT_TRUE(shown->getCurrent(0)->isComplete());
    EXPECT_EQ(SkeletonAnimation::createWithData(data)->getSkeletonData(), data);
}

TEST_F(SkeletonTest, DrawsItsBoxAndAnimationNameFadedByOpacity) {
    SkeletonAnimation* s = addMonkey();
    s->setAnimation(0, "walk", true);
    s->setOpacity(100);
    BoxCanvas canvas;
    s->draw(canvas, s->getNodeToWorldTransform());
    ASSERT_EQ(canvas.strokes.size(), 1u);
    EXPECT_EQ(canvas.strokes[0].a, 100);
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0], (std::pair<std::string, uint8_t>("walk", 100)));
    NodeInfo info;
    s->inspect(info);
    EXPECT_EQ(info.picture, "fairground_monkey.json");
    EXPECT_EQ(info.text, "walk");
}
