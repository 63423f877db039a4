// The screen base: the same-role members every screen carries, their timer forms, and the scene factory.
#include <gtest/gtest.h>

#include "engine/core/actions.h"
#include "game/shared/ScreenBase.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// A screen that keeps every member as the base has it.
class PlainScreen : public ScreenBase {};

// A screen that moves on elsewhere: its own ReplaceScene, still armed through the base's timer form.
class MovingScreen : public ScreenBase {
  public:
    using ScreenBase::ReplaceScene;
    void ReplaceScene() override { ++moved; }
    int moved = 0;
};

// A screen whose build fails.
class BrokenScreen : public ScreenBase {
  public:
    bool init() override { return false; }
};

class ScreenBaseTest : public game_test::SharedLayersTest {
  protected:
    template <class T>
    T* pushScreen() {
        eng::Scene* scene = sceneWith<T>();
        eng::Director::get().pushScene(scene);
        frames(1);
        return dynamic_cast<T*>(scene->getChildren().front());
    }
};

TEST_F(ScreenBaseTest, TheFactoryBuildsOneScreenAndAFailedBuildLeavesTheSceneEmpty) {
    eng::Scene* scene = sceneWith<PlainScreen>();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<PlainScreen*>(scene->getChildren().front()), nullptr);
    EXPECT_EQ(scene->getChildren().front()->getLocalZOrder(), 0);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(sceneWith<BrokenScreen>()->getChildrenCount(), 0u);
}

TEST_F(ScreenBaseTest, TimerFormsRunThePlainMembersWhenTheyFire) {
    runBooth();
    PlainScreen* screen = pushScreen<PlainScreen>();
    ASSERT_NE(screen, nullptr);
    screen->scheduleOnce(&ScreenBase::Touch_Disable, 0.5f);
    screen->scheduleOnce(&PlainScreen::Touch_Enable, 1.0f);
    screen->scheduleOnce(&PlainScreen::KeyBackOn, 2.0f);
    seconds(0.5);
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    seconds(0.5);
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    EXPECT_FALSE(screen->isKeyboardEnabled());
    seconds(1.0);
    EXPECT_TRUE(screen->isKeyboardEnabled());

    // ReplaceScene pops the pushed screen by default, back to the booth.
    screen->scheduleOnce(&PlainScreen::ReplaceScene, 0.5f);
    seconds(0.5);
    frames(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "BoothStandIn");
}

TEST_F(ScreenBaseTest, AnOverriddenMemberIsWhatItsTimerFormRuns) {
    runBooth();
    MovingScreen* screen = pushScreen<MovingScreen>();
    screen->scheduleOnce(&MovingScreen::ReplaceScene, 0.5f);
    seconds(0.5);
    frames(1);
    EXPECT_EQ(screen->moved, 1);
    EXPECT_EQ(stackDepth(), 2u) << "the override replaced the default pop";
}

TEST_F(ScreenBaseTest, VoicesAndTheTapSoundComeFromTheSharedTables) {
    runBooth();
    PlainScreen* screen = pushScreen<PlainScreen>();
    // Raw draws 0 and 6 pick the first and the last praise voice; 3 the last try-again voice.
    eng::Random::get().scriptNext({0, 6, 3});
    screen->appriciation();
    screen->appriciation();
    screen->wrong_appriciation();
    screen->Tap_Sound();
    EXPECT_EQ(effectPlays("amzing.mp3"), 1);
    EXPECT_EQ(effectPlays("Well_Done.mp3"), 1);
    EXPECT_EQ(effectPlays("girl-oops-try-again.mp3"), 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
}

TEST_F(ScreenBaseTest, AGuardedPraiseWaitsOutItsCooldown) {
    runBooth();
    eng::Node* guard = eng::Node::create();
    booth->addChild(guard);
    clearRecords();
    EXPECT_TRUE(playPraiseVoiceGuarded(guard, 1.0f));
    frames(30);
    EXPECT_FALSE(playPraiseVoiceGuarded(guard, 1.0f)) << "within the second";
    frames(31);
    EXPECT_TRUE(playPraiseVoiceGuarded(guard, 1.0f));
    EXPECT_FALSE(playPraiseVoiceGuarded(nullptr, 1.0f));
    EXPECT_EQ(audioCalls("playEffect"), 2);
}

TEST_F(ScreenBaseTest, StoreWritesAreFlushedAtOnce) {
    storeInteger("LevelPlay3", 4);
    storeBool("isFirst", true);
    storeString("firstDate", "01/01/2027");
    // A new process on the same folder reads what was written.
    freshProcess();
    EXPECT_EQ(store().getIntegerForKey("LevelPlay3", 0), 4);
    EXPECT_TRUE(store().getBoolForKey("isFirst", false));
    EXPECT_EQ(store().getStringForKey("firstDate", ""), "01/01/2027");
    EXPECT_EQ(formatText("LevelPlay%d", 12), "LevelPlay12");
}

}  // namespace
