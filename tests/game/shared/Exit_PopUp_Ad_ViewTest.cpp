// The quit popup over a booth: its banner calls, Yes / No / More at touch began with one shared chosen flag,
// the covered booth standing still, the game list, and the release of the covered game when the popup leaves
// for another screen.
#include "engine/app/script.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/platform/Zorbix.h"
#include "game/platform/ZorbixRewardListener.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

class NoListener final : public ZorbixRewardListener {
  public:
    void onRewardAdLoaded() override {}
    void onRewardAdFailedToLoad() override {}
    void onUserEarnedReward() override {}
};

// A stand-in for a game whose own scene is not built yet.
eng::Scene* standInGame() {
    Scene* s = Scene::create();
    s->setName("StandInGame");
    return s;
}

class ExitPopupTest : public game_test::SharedLayersTest {
  protected:
    // A booth covered by the quit popup, pushed the way the settings panel does.
    Exit_PopUp_Ad_View* boothUnderPopup() {
        runBooth();
        clearRecords();
        RZ_Setting_Panel::ShowExitPopup();
        driver.frames(1);
        return runningPopup();
    }
    static Exit_PopUp_Ad_View* runningPopup() {
        Scene* top = Director::get().getRunningScene();
        return top ? dynamic_cast<Exit_PopUp_Ad_View*>(top->getChildren().front()) : nullptr;
    }
    // A finger goes down on a button and stays (the buttons act at once).
    void pressOn(ImageButton* button, int id = 0) { driver.touchDown(id, TestDriver::worldCentre(button)); }
    // Which game's button stands in each of the first `slots` slots.
    static std::vector<int> firstGames(const LevelListScroll& list, int slots) {
        std::vector<int> out;
        for (int k = 0; k < slots; ++k)
            for (int n = 1; n <= MaxLevel; ++n)
                if (list.getButton(n)->getPosition() == LevelListScroll::slotPosition(list.getStyle(), k))
                    out.push_back(n);
        return out;
    }
};

TEST_F(ExitPopupTest, BuildSwapsTheBannersAndClearsTheRewardListener) {
    NoListener listener;
    Zorbix::setZorbixRewardListener(&listener);
    boothUnderPopup();
    EXPECT_EQ(javaMethods(), (std::vector<std::string>{"showIconAd", "hideBanner", "showRectangleBanner"}));
    EXPECT_EQ(JavaBridge::get().calls().back().args, std::vector<std::string>{"4"});
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
    EXPECT_TRUE(booth->isSuspended());
}

TEST_F(ExitPopupTest, NoReturnsToTheBoothWhichResumesWhereItStood) {
    Exit_PopUp_Ad_View* popup = boothUnderPopup();
    const int frozen = booth->liveFrames;
    driver.seconds(1.0);
    driver.back();  // the covered panel would not hear it; the popup has no key handling
    EXPECT_EQ(booth->liveFrames, frozen) << "the booth stands still under the popup";
    EXPECT_EQ(booth->touches, 0);
    clearRecords();
    // The finger goes down on No and slides away: No still counts.
    pressOn(popup->getNoButton());
    driver.touchMove(0, Vec2(100, 100));
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(javaMethods(), (std::vector<std::string>{"bannerAdTop", "rectangleBannerHide"}));
    EXPECT_EQ(audioCalls("resumeAllEffects"), 1);
    EXPECT_EQ(audioCalls("resumeMusic"), 1);
    driver.frames(5);
    EXPECT_GT(booth->liveFrames, frozen);
}

TEST_F(ExitPopupTest, YesLeavesForTheLevelSelectListWithTheGameReleased) {
    Exit_PopUp_Ad_View* popup = boothUnderPopup();
    const Vec2 yes = TestDriver::worldCentre(popup->getYesButton());
    const Vec2 no = TestDriver::worldCentre(popup->getNoButton());
    const int destroyedBefore = game_test::BoothStandIn::destroyed;
    clearRecords();
    // Yes and No go down in the same frame: only the first acts.
    Director::get().getInput().touchDown(0, yes);
    Director::get().getInput().touchDown(1, no);
    driver.frames(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "LevelScreenScroll");
    EXPECT_EQ(game_test::BoothStandIn::destroyed, destroyedBefore + 1) << "the covered booth is released";
    const std::vector<std::string> calls = javaMethods();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ((std::vector<std::string>(calls.begin(), calls.begin() + 3)),
              (std::vector<std::string>{"interstitialAd", "bannerAdTop", "rectangleBannerHide"}));
}

TEST_F(ExitPopupTest, MoreWorksEveryTimeAlsoAfterAGameWasChosen) {
    Exit_PopUp_Ad_View* popup = boothUnderPopup();
    clearRecords();
    for (int i = 0; i < 3; ++i) driver.tapNode(popup->getMoreButton());
    driver.tapNode(popup->getList().getButton(1));
    driver.tapNode(popup->getMoreButton());
    EXPECT_EQ(javaCalls("moreApps"), 4);
}

TEST_F(ExitPopupTest, AGameTappedFirstWinsOverYes) {
    Exit_PopUp_Ad_View* popup = boothUnderPopup();
    clearRecords();
    driver.tapNode(popup->getList().getButton(2));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0) << "the quit popup's list plays no tap sound";
    EXPECT_EQ(javaMethods(), (std::vector<std::string>{"showIconAd", "rectangleBannerHide", "interstitialAd",
                                                       "bannerAdTop"}));
    pressOn(popup->getYesButton());
    driver.touchUp(0, TestDriver::worldCentre(popup->getYesButton()));
    EXPECT_EQ(stackDepth(), 2u) << "Yes does nothing once a game was chosen";
    EXPECT_EQ(javaCalls("interstitialAd"), 1);
    driver.seconds(0.5);
    EXPECT_EQ(logLinesWith("game 2 "), 1) << "the opener asked the registry for game 2";
}

// The scripted run, as the runner plays one: Back opens the popup over a booth, the list stands by play
// count, and the game chosen in it is counted and opens alone on the stack (the booth released).
TEST_F(ExitPopupTest, BackOpensThePopupListingGamesByPlayCountAndTheChosenGameOpensAlone) {
    for (int n = 1; n <= 15; ++n) store().setIntegerForKey("LevelPlay" + std::to_string(n), n == 9 ? 0 : 3);
    store().setIntegerForKey("LevelPlay4", 1);
    const LevelSceneFactory before = setLevelFactory(9, &standInGame);
    runBooth();
    RZ_Setting_Panel* panel = eng::create<RZ_Setting_Panel>();
    booth->addChild(panel, 2020);
    const int destroyed = game_test::BoothStandIn::destroyed;

    auto play = [this](const std::string& script) {
        const ScriptParseResult parsed = parseScript(script);
        ASSERT_TRUE(parsed.ok());
        ASSERT_TRUE(runScript(parsed.commands, driver, dataFolder().path()).ok);
    };
    play("wait 2.0\nback\nwait 0.2\n");
    Exit_PopUp_Ad_View* popup = runningPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(firstGames(popup->getList(), 4), (std::vector<int>{9, 4, 1, 2}));

    play("tap-node KVRO_LVl_9.png\nwait 0.5\n");
    setLevelFactory(9, before);
    EXPECT_EQ(which_level, 9);
    EXPECT_EQ(store().getIntegerForKey("LevelPlay9"), 1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "StandInGame");
    EXPECT_EQ(game_test::BoothStandIn::destroyed, destroyed + 1) << "the covered booth is released";
}

// The chosen game opens with the covered booth released: a stack of depth 1.
TEST_F(ExitPopupTest, AGameChosenInThePopupOpensAloneOnTheStack) {
    const LevelSceneFactory before = setLevelFactory(9, &standInGame);
    for (int n = 1; n <= 15; ++n) store().setIntegerForKey("LevelPlay" + std::to_string(n), n == 9 ? 0 : 3);
    Exit_PopUp_Ad_View* popup = boothUnderPopup();  // game 9, the least played, stands first
    driver.tapNode(popup->getList().getButton(9));
    EXPECT_EQ(stackDepth(), 2u);
    driver.seconds(0.5);
    setLevelFactory(9, before);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "StandInGame");
    EXPECT_EQ(which_level, 9);
}

}  // namespace
