/*
 * Checks the sprite helpers on a live layer: placing sprites, shrinking the view for a banner,
 * pulses, wobble and tint, particle bursts and the touch test. The fixture runs a scene holding
 * that layer before a test begins, because the timed helpers advance only as frames are stepped. A
 * test calls a helper, steps to a chosen moment and reads the node's state, or the audio log for
 * sounds. At 60 frames a second, a delay of 1 s is over in frame 60.
 */
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/shared/SpriteHelpers.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class SpriteHelpersTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        _scene = eng::Scene::create();
        _layer = eng::Layer::create();
        _scene->addChild(_layer);
        eng::Director::get().runWithScene(_scene);
    }

    // Reads the whole log since it was last cleared, so a test that compares several cases has to
    // clear it between them.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> out;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log())
            if (e.operation == "playEffect") out.push_back(e.file);
        return out;
    }

    eng::Scene* _scene = nullptr;
    eng::Layer* _layer = nullptr;
};

TEST_F(SpriteHelpersTest, CreateSpritePlacesScalesAndAddsIt) {
    eng::Sprite* s = createSprite(_layer, "QV_CV_coin_2.png", eng::Vec2(100, 200), 0.5f, 2.0f, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), _layer);
    EXPECT_EQ(s->getTextureName(), "QV_CV_coin_2.png");
    EXPECT_EQ(s->getPosition(), eng::Vec2(100, 200));
    EXPECT_EQ(s->getScaleX(), 0.5f);
    EXPECT_EQ(s->getScaleY(), 2.0f);
    EXPECT_EQ(s->getLocalZOrder(), 7);

    // Emptied first so that the count below is just the one line logged for the null parent.
    eng::clearRecentLogLines();
    EXPECT_EQ(createSprite(nullptr, "x.png", eng::Vec2(), 1, 1, 0), nullptr);
    EXPECT_EQ(eng::recentLogLines().size(), 1u);
}

TEST_F(SpriteHelpersTest, ViewGetScaleShrinksOnceAtTheFirstCheckAfterTheBannerAppears) {
    std::string answer = "0";
    // The lambda holds answer by reference, so assigning to the string later changes the height
    // that the next check receives.
    eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, "bannerHeight", "()Ljava/lang/String;",
                                          [&answer](const std::vector<eng::JavaArg>&) { return answer; });
    Device_Resosultion_Height = 1080;

    viewGetScale(_layer);
    // Covers the checks in frames 60 and 120, both of which see a height of 0 and leave the scale
    // alone.
    seconds(2.0);
    EXPECT_EQ(_layer->getScaleY(), 1.0f);
    EXPECT_EQ(_layer->getAnchorPoint(), eng::Vec2(0.5f, 0.0f));

    answer = "100";
    // Stops at frame 179, one short of the next check, so the new height has not been noticed yet.
    frames(59);  // the checks come in frames 60, 120, 180...
    EXPECT_EQ(_layer->getScaleY(), 1.0f);
    frames(1);
    // The banner's share of the screen height is taken off: 1 - 100 / 1080 is about 0.907.
    EXPECT_FLOAT_EQ(_layer->getScaleY(), 1.0f - 100.0f / 1080.0f);

    answer = "300";
    // Three more checks pass. A height of 300 would give about 0.722, so the unchanged scale shows
    // that the shrink happens once, even though its action is still running.
    seconds(3.0);
    EXPECT_FLOAT_EQ(_layer->getScaleY(), 1.0f - 100.0f / 1080.0f);
    EXPECT_EQ(_layer->getNumberOfRunningActions(), 1u);
}

TEST_F(SpriteHelpersTest, PulsesEndOnTheScaleTheyStartedFrom) {
    struct Case {
        void (*effect)(eng::Node*, float, int);
        float midX, midY;
    };
    const Case cases[] = {{Jelly_effect, 1.1f, 0.9f}, {Scale_In_out, 0.9f, 0.9f}};
    for (const Case& c : cases) {
        eng::Node* node = eng::Node::create();
        _layer->addChild(node);
        c.effect(node, 0.5f, 2);
        // The 0.5 s delay plus 0.3 s lands on the turning point of the first pulse, where the
        // scale is furthest from 1.
        seconds(0.5 + 0.3);
        EXPECT_FLOAT_EQ(node->getScaleX(), c.midX);
        EXPECT_FLOAT_EQ(node->getScaleY(), c.midY);
        // Completes both pulses: 0.5 s of delay and twice 0.6 s make 1.7 s. By then the scale is
        // exactly 1 again and no action is left on the node.
        seconds(0.3 + 0.6);
        EXPECT_EQ(node->getScaleX(), 1.0f);
        EXPECT_EQ(node->getScaleY(), 1.0f);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(SpriteHelpersTest, PulseStartedDuringAnotherRestsOnTheHalfWayScale) {
    eng::Node* node = eng::Node::create();
    _layer->addChild(node);
    Jelly_effect(node, 0.0f, 1);
    // Halfway to the turning point at 0.3 s, so the node is caught while still stretching.
    seconds(0.15);
    const float restX = node->getScaleX(), restY = node->getScaleY();
    ASSERT_GT(restX, 1.0f);
    Scale_In_out(node, 0.0f, 1);
    seconds(2.0);
    // The second pulse returns to the scale it found, not to 1, so a node interrupted in mid-pulse
    // keeps the stretched scale afterwards.
    EXPECT_FLOAT_EQ(node->getScaleX(), restX);
    EXPECT_FLOAT_EQ(node->getScaleY(), restY);
}

TEST_F(SpriteHelpersTest, WobbleEndsTenDegreesBackAndTintComesBackToWhite) {
    eng::Node* node = eng::Node::create();
    node->setRotation(30.0f);
    _layer->addChild(node);
    Rotation_of_Sprite(node, 0.5f, 2);
    Tint_Effect(node, 0.5f);
    seconds(0.5 + 0.2);
    EXPECT_EQ(node->getColor(), eng::Color3B(150, 150, 150));
    seconds(4.0);  // the two 2 s swings end 4.5 s after the call
    // 30 - 10 = 20 after two swings; the ten degrees do not add up per swing, which would give 10.
    EXPECT_FLOAT_EQ(node->getRotation(), 20.0f);
    EXPECT_EQ(node->getColor(), eng::Color3B::WHITE);
}

TEST_F(SpriteHelpersTest, ParticleBurstWaitsThenPlaysItsSound) {
    struct Case {
        int sound;
        std::vector<std::string> played;
    };
    // Only 1 and 2 select a sound; 0 and the out-of-range 3 still give a burst, but a silent one.
    const Case cases[] = {{1, {"tool_particle.mp3"}}, {2, {"cheer sound.mp3"}}, {0, {}}, {3, {}}};
    for (const Case& c : cases) {
        eng::Audio::get().clearLog();
        eng::ParticleSystem* a =
            Particle_Use(_layer, "missing_burst.plist", 1.0f, eng::Vec2(10, 20), 4, c.sound);
        // A second call with the same arguments makes a system of its own, and its sound 0 adds
        // nothing to the list checked below.
        eng::ParticleSystem* b = Particle_Use(_layer, "missing_burst.plist", 1.0f, eng::Vec2(10, 20), 4, 0);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->getParent(), _layer);
        EXPECT_EQ(a->getPosition(), eng::Vec2(10, 20));
        EXPECT_EQ(a->getLocalZOrder(), 4);
        // One frame short of the 1 s delay, so the sound must not have started; the next frame
        // brings it.
        frames(59);
        EXPECT_TRUE(effectsPlayed().empty());
        frames(1);
        EXPECT_EQ(effectsPlayed(), c.played) << "sound " << c.sound;
    }
    EXPECT_EQ(Particle_Use(nullptr, "x.plist", 0, eng::Vec2(), 0, 1), nullptr);
}

TEST_F(SpriteHelpersTest, ObjectTouchUsesTheRealBoxOnlyForChildrenOfTheSpace) {
    // A 100 x 100 item scaled by 2 at (300, 300), anchored at its lower-left corner.
    eng::Node* holder = eng::Node::create();
    holder->setPosition(eng::Vec2(50, 50));
    _layer->addChild(holder);
    struct Case {
        eng::Node* parent;
        eng::Vec2 point;
        bool inside;
    };
    // The points tell the two rules apart. (260, 300) lies in the centred box 250..350 but outside
    // the real one, and (450, 450) lies in the holder item's real box 350..550 but outside its
    // centred one. Points on an edge, such as (500, 500) and (300, 300), count as inside.
    const Case cases[] = {
        // Child of the space: the scaled box (300..500).
        {_layer, eng::Vec2(450, 450), true},
        {_layer, eng::Vec2(500, 500), true},
        {_layer, eng::Vec2(260, 300), false},
        // In another node: its unscaled size centred on its position in the space, (350, 350) +- 50.
        {holder, eng::Vec2(300, 300), true},
        {holder, eng::Vec2(400, 400), true},
        {holder, eng::Vec2(450, 450), false},
        {holder, eng::Vec2(299, 350), false},
    };
    for (const Case& c : cases) {
        eng::Node* item = eng::Node::create();
        item->setContentSize(eng::Size(100, 100));
        item->setScale(2.0f);
        item->setPosition(eng::Vec2(300, 300));
        c.parent->addChild(item);
        EXPECT_EQ(Object_Touch(_layer, item, c.point), c.inside)
            << (c.parent == _layer ? "child " : "other ") << c.point.x << ", " << c.point.y;
        // Taken out again so that the next case starts without this item in the layer or the
        // holder.
        item->removeFromParent();
    }
}

}  // namespace
