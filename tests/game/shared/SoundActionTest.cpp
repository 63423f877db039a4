/*
 * Checks when SoundAction starts and stops its effect by reading the audio log. The fixture runs a
 * scene with one bare node and empties the log; a test then runs actions on that node, steps
 * frames and compares the plays and stops by effect id and frame. The expected frames come from 60
 * steps a second, so a sound of 0.5 s that starts with the test stops in frame 30.
 */
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "game/shared/SoundAction.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// One effect call of the audio log.
struct EffectCall {
    std::string op;  // "play" or "stop"
    unsigned id;
    uint64_t frame;
    // EXPECT_EQ on the vectors needs this. The id takes part, so stopping another action's effect
    // in the right frame still counts as a failure.
    bool operator==(const EffectCall& o) const { return op == o.op && id == o.id && frame == o.frame; }
};

// Makes a failed comparison readable, for example "play #1 @60".
std::ostream& operator<<(std::ostream& os, const EffectCall& c) {
    return os << c.op << " #" << c.id << " @" << c.frame;
}

class SoundActionTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        _scene = eng::Scene::create();
        _node = eng::Node::create();
        _scene->addChild(_node);
        eng::Director::get().runWithScene(_scene);
        // Cleared last, so that entry 0 of the log is the first call the test itself causes.
        eng::Audio::get().clearLog();
    }

    // Plays and stops of effects, in order.
    static std::vector<EffectCall> effectCalls() {
        std::vector<EffectCall> out;
        for (const eng::AudioLogEntry& e : eng::Audio::get().log()) {
            if (e.operation == "playEffect") out.push_back({"play", e.id, e.frame});
            if (e.operation == "stopEffect") out.push_back({"stop", e.id, e.frame});
        }
        return out;
    }

    eng::Scene* _scene = nullptr;
    eng::Node* _node = nullptr;
};

TEST_F(SoundActionTest, DurationCapsTheSound) {
    SoundAction* coin = SoundAction::create("Coin Collect.mp3", 0.62f);
    _node->runAction(coin);
    frames(60);

    // Run before frame 1, first step in frame 1; 0.62 s = 37.2 frames, so its time is up in frame 38.
    EXPECT_EQ(effectCalls(), (std::vector<EffectCall>{{"play", 1, 1}, {"stop", 1, 38}}));
    const eng::AudioLogEntry& play = eng::Audio::get().log()[0];
    EXPECT_EQ(play.file, "Coin Collect.mp3");
    EXPECT_FALSE(play.loop);
    EXPECT_EQ(play.pitch, 1.0f);
    EXPECT_EQ(play.pan, 0.0f);
    EXPECT_EQ(play.volume, std::optional<float>(1.0f));
}

TEST_F(SoundActionTest, StartsWhenTheSequenceReachesIt) {
    _node->runAction(eng::Sequence::create(
        {eng::MoveTo::create(1.0f, eng::Vec2(100, 0)), SoundAction::create("rope.mp3", 0.5f)}));
    frames(100);
    // The 1 s move ends in frame 60 and the sound starts in that same frame; its 30 frames then
    // end in frame 90.
    EXPECT_EQ(effectCalls(), (std::vector<EffectCall>{{"play", 1, 60}, {"stop", 1, 90}}));
}

TEST_F(SoundActionTest, StoppingTheNodesActionsSilencesIt) {
    _node->runAction(SoundAction::create("batter.mp3", 3.0f));
    frames(10);
    _node->stopAllActions();
    // Goes on past frame 180, where the 3 s would have run out, to show that no second stop
    // follows.
    frames(200);
    EXPECT_EQ(effectCalls(), (std::vector<EffectCall>{{"play", 1, 1}, {"stop", 1, 10}}));
}

TEST_F(SoundActionTest, SequenceStoppedBeforeReachingItPlaysAndStopsNothing) {
    _node->runAction(
        eng::Sequence::create({eng::DelayTime::create(1.0f), SoundAction::create("oven_ready.mp3", 0.5f)}));
    frames(30);
    _node->stopAllActions();
    // Reaches frame 90, well past frame 60, where the delay would have handed over to the sound.
    frames(60);
    EXPECT_TRUE(effectCalls().empty());
}

TEST_F(SoundActionTest, OverlappingActionsEachStopTheirOwnEffect) {
    _node->runAction(SoundAction::create("duck.mp3", 0.5f));
    _node->runAction(SoundAction::create("duck.mp3", 1.0f));
    frames(70);
    EXPECT_EQ(effectCalls(),
              (std::vector<EffectCall>{{"play", 1, 1}, {"play", 2, 1}, {"stop", 1, 30}, {"stop", 2, 60}}));
}

TEST_F(SoundActionTest, CloneAndReverseAreTheSameSound) {
    SoundAction* original = SoundAction::create("oven.mp3", 0.25f);
    _node->runAction(original);
    frames(1);
    for (eng::Action* copy : {original->clone(), original->reverse()}) {
        auto* sound = dynamic_cast<SoundAction*>(copy);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getFileName(), "oven.mp3");
        EXPECT_DOUBLE_EQ(sound->getDuration(), 0.25);
        // Id 0 marks a sound that has not been started: a copy takes the file and duration, but
        // not the running effect of the original.
        EXPECT_EQ(sound->getID(), 0u);
        EXPECT_FALSE(sound->isStarted());
    }
    EXPECT_EQ(original->getID(), 1u);
}

TEST_F(SoundActionTest, BadDurationGivesNoActionAndNoSound) {
    EXPECT_EQ(SoundAction::create("x.mp3", -1.0f), nullptr);
    // NaN is not less than zero, so a sign check alone would not catch it.
    EXPECT_EQ(SoundAction::create("x.mp3", std::numeric_limits<float>::quiet_NaN()), nullptr);
    SoundAction* action = SoundAction::create("a.mp3", 1.0f);
    EXPECT_FALSE(action->init("b.mp3", std::numeric_limits<float>::infinity()));
    // A refused init leaves the earlier values in place, while the accepted one below replaces
    // them.
    EXPECT_EQ(action->getFileName(), "a.mp3");
    EXPECT_TRUE(action->init("b.mp3", 2.0f));
    EXPECT_EQ(action->getFileName(), "b.mp3");
    EXPECT_DOUBLE_EQ(action->getDuration(), 2.0);
    EXPECT_TRUE(effectCalls().empty());
}

TEST_F(SoundActionTest, SilentEffectsStillKeepAndStopTheirId) {
    eng::Audio::get().setEffectsVolume(0.0f);
    _node->runAction(SoundAction::create("pour.mp3", 0.1f));
    frames(10);
    EXPECT_EQ(effectCalls(), (std::vector<EffectCall>{{"play", 1, 1}, {"stop", 1, 6}}));
}

}  // namespace
