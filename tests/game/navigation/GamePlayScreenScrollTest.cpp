/*
 * Opens the game list as a scene pushed over a running fake booth and checks what the list does
 * and what it leaves behind on closing. Each test enters through pushOverBooth, then taps buttons
 * through the driver and reads the results from the scene stack, the store, the globals and the
 * recorded audio and Java calls. Stored counts and Java answers are set before the push they
 * should affect.
 */
#include "engine/core/actions.h"
#include "engine/media/sprite.h"
#include "game/navigation/GamePlayScreenScroll.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// A stand-in for a booth: a layer whose clock action only runs while its scene is uncovered.
class FakeBooth : public eng::Layer {
  public:
    static eng::Scene* createScene() {
        eng::Scene* scene = eng::Scene::create();
        scene->addChild(eng::create<FakeBooth>());
        return scene;
    }
    bool init() override {
        if (!Layer::init()) return false;
        clock = eng::Sprite::create("MS_More.png");
        addChild(clock);
        // One unit a second for 100 seconds, so the clock is still moving whenever a test looks at
        // it and a stopped clock can only mean a covered scene.
        clock->runAction(eng::MoveBy::create(100.0f, {100, 0}));
        return true;
    }
    eng::Sprite* clock = nullptr;
};

class GamePlayScreenScrollTest : public game_test::NavigationTest {
  protected:
    // A booth runs and the settings panel pushes the list over it.
    GamePlayScreenScroll* pushOverBooth() {
        run(FakeBooth::createScene());
        booth = top<FakeBooth>();
        frames(60);
        eng::Audio::get().pauseAllEffects();  // the settings panel pauses them too
        eng::Director::get().pushScene(GamePlayScreenScroll::createScene());
        frames(1);
        return top<GamePlayScreenScroll>();
    }
    FakeBooth* booth = nullptr;
};

TEST_F(GamePlayScreenScrollTest, CloseReturnsToTheBoothWithEffectsRunningAgain) {
    GamePlayScreenScroll* list = pushOverBooth();
    ASSERT_NE(list, nullptr);
    const float clockX = booth->clock->getPositionX();
    seconds(2.0);
    EXPECT_FLOAT_EQ(booth->clock->getPositionX(), clockX);  // the booth stands still beneath
    // Drops the calls made while the list was built, so the counts below belong to the close
    // alone.
    eng::JavaBridge::get().clearCalls();

    driver.tapNode(list->getCloseButton());
    frames(1);
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"FakeBooth"});
    EXPECT_EQ(audioCalls("resumeAllEffects"), 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(javaCalls("bannerAdTop"), 1);
    // Closing collapses the icon area: width and height are 0, and its top is at 720, the screen
    // height.
    EXPECT_EQ(lastJavaArgs("showIconAd"), (std::vector<std::string>{"0", "720", "0", "0"}));
    seconds(1.0);
    EXPECT_GT(booth->clock->getPositionX(), clockX);
}

// The second tap comes about half a second after the first and is ignored. It does not restart the
// wait: the third is about half a second after the second, yet over one second after the first.
TEST_F(GamePlayScreenScrollTest, MoreAnswersAtMostOnceASecond) {
    GamePlayScreenScroll* list = pushOverBooth();
    driver.tapNode(list->getMore());
    frames(30);
    driver.tapNode(list->getMore());
    EXPECT_EQ(javaCalls("moreApps"), 1);
    frames(30);
    driver.tapNode(list->getMore());
    EXPECT_EQ(javaCalls("moreApps"), 2);
}

TEST_F(GamePlayScreenScrollTest, LeastPlayedGamesComeFirstDownTheLeftAndUpTheRight) {
    store().setIntegerForKey("LevelPlay1", 3);
    GamePlayScreenScroll* list = pushOverBooth();
    const LevelListScroll& games = list->getList();
    // Game 1 was played most: it takes the last slot, the top of the right column; game 9 the bottom left.
    EXPECT_EQ(games.getButton(1)->getPosition(), eng::Vec2(435, 2034));
    // With the other counts at 0, games 2 to 15 keep their number order. Slots are 268 apart:
    // eight go down the left from 2034 to 158, then seven up the right from 426 to 2034.
    EXPECT_EQ(games.getButton(2)->getPosition(), eng::Vec2(175, 2034));
    EXPECT_EQ(games.getButton(9)->getPosition(), eng::Vec2(175, 158));
    EXPECT_EQ(games.getButton(10)->getPosition(), eng::Vec2(435, 426));
    EXPECT_FALSE(games.getBadge(1)->isVisible());
    EXPECT_TRUE(games.getBadge(2)->isVisible());
}

// The tap writes the count and which_level at once but leaves the opening for later, so popping
// the list first drops it.
TEST_F(GamePlayScreenScrollTest, CloseRightAfterAGameTapKeepsTheCountButOpensNothing) {
    GamePlayScreenScroll* list = pushOverBooth();
    driver.tapNode(list->getList().getButton(2));
    EXPECT_EQ(which_level, 2);
    EXPECT_EQ(storedInt("LevelPlay2"), 1);
    driver.tapNode(list->getCloseButton());
    seconds(1.0);
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"FakeBooth"});
}

TEST_F(GamePlayScreenScrollTest, IconAdvertisementMovesInOnlyWhenLoaded) {
    StoreiconadX = 5;
    StoreiconadY = 6;
    GamePlayScreenScroll* list = pushOverBooth();
    EXPECT_EQ(list->getIconAd()->getPosition(), eng::Vec2(44000, -350));
    EXPECT_FLOAT_EQ(StoreiconadX, 5.0f);
    EXPECT_FLOAT_EQ(StoreiconadY, 6.0f);

    // The booth is still beneath, so only the list is popped and pushed again, this time with the
    // icon reported as loaded.
    eng::Director::get().popScene();
    frames(1);
    answer("isIconLoaded", "YES");
    eng::Director::get().pushScene(GamePlayScreenScroll::createScene());
    frames(1);
    list = top<GamePlayScreenScroll>();
    EXPECT_EQ(list->getIconAd()->getPosition(), eng::Vec2(80, 657));
    EXPECT_FLOAT_EQ(StoreiconadX, 80.0f);
    EXPECT_FLOAT_EQ(StoreiconadY, 667.0f);
    // 1280 x 720: left 640 + (30 - 512) x 1.25, top 360 - (717 - 384) x 0.9375.
    EXPECT_EQ(lastJavaArgs("showIconAd"), (std::vector<std::string>{"37", "47", "125", "93"}));
}

}  // namespace
