// The settings panel in a booth: fan slots and volumes at build, the side sprites with their tap guard, the
// Back key and isExitPopupVisible.
#include "engine/core/actions.h"
#include "engine/files/files.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/navigation/GamePlayScreenScroll.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

class SettingPanelTest : public game_test::SharedLayersTest {
  protected:
    // A booth with its panel at z order 2020, the side sprites moved into view as the booths do.
    RZ_Setting_Panel* boothWithPanel() {
        runBooth();
        panel = eng::create<RZ_Setting_Panel>();
        booth->addChild(panel, 2020);
        panel->menuSprite->setPosition(100, 700);
        panel->moreGamesSprite->setPosition(200, 700);
        panel->gameListSprite->setPosition(300, 700);
        panel->nextSprite->setPosition(400, 700);
        driver.frames(1);
        clearRecords();
        return panel;
    }
    // Touches the No button of the quit popup on top.
    void touchNo() {
        auto* popup =
            dynamic_cast<Exit_PopUp_Ad_View*>(Director::get().getRunningScene()->getChildren().front());
        ASSERT_NE(popup, nullptr);
        const Vec2 no = TestDriver::worldCentre(popup->getNoButton());
        driver.touchDown(0, no);  // No acts as the finger goes down: the popup is gone after this frame
        driver.touchUp(0, no);
    }

    // The booth locks input for `seconds` with a timer of its own, as the booths do around their steps.
    void lockInputInTheBooth(float seconds) {
        setInputEnabled(false);
        booth->scheduleOnce([](float) { setInputEnabled(true); }, seconds, "boothLock");
    }
    // Back in the booth, its lock is back with it, and its own timer ends it `seconds` later.
    void expectTheBoothsLockBackUntil(double seconds) {
        EXPECT_FALSE(Director::get().getInput().isEnabled()) << "the booth's lock is back with it";
        driver.seconds(seconds);
        EXPECT_TRUE(Director::get().getInput().isEnabled()) << "and its own timer ends it";
    }

    RZ_Setting_Panel* panel = nullptr;
};

TEST_F(SettingPanelTest, FanSlotsFollowTheLayoutAndTheLoweredColumnWinsWithAdUpside) {
    struct Case {
        int howOpen;
        bool adUpside;
        Vec2 first, last;
    } cases[] = {
        {0, false, {-73, 712}, {427, 712}},  {1, false, {-55, 712}, {-55, 172}},
        {2, false, {1097, 712}, {597, 712}}, {3, false, {1079, 712}, {1079, 172}},
        {7, false, {0, 0}, {0, 0}},          {7, true, {-55, 562}, {-55, 22}},
        {2, true, {-55, 562}, {-55, 22}},
    };
    I5Width = 130;
    runBooth();
    for (const Case& c : cases) {
        how_open = c.howOpen;
        ad_upside = c.adUpside;
        RZ_Setting_Panel* p = eng::create<RZ_Setting_Panel>();
        EXPECT_EQ(p->getSlots()[0], c.first) << c.howOpen << " " << c.adUpside;
        EXPECT_EQ(p->getSlots()[5], c.last) << c.howOpen << " " << c.adUpside;
        EXPECT_EQ(p->getGearMenu()->getPosition(), Vec2(RZ_Setting_Panel::kParked, RZ_Setting_Panel::kParked))
            << "the fan stays parked";
    }
}

TEST_F(SettingPanelTest, EveryBuildSetsTheVolumesFromTheToggles) {
    struct Case {
        int music, vocal;
        float musicVolume, effectsVolume;
    } cases[] = {{1, 1, 0.2f, 1.0f}, {0, 1, 0.0f, 1.0f}, {1, 0, 0.2f, 0.0f}, {0, 0, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        isMusic = c.music;
        isVocal = c.vocal;
        Audio::get().setEffectsVolume(0.5f);
        Audio::get().setBackgroundMusicVolume(0.5f);
        eng::create<RZ_Setting_Panel>();
        EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), c.musicVolume);
        EXPECT_FLOAT_EQ(Audio::get().getEffectsVolume(), c.effectsVolume);
    }
}

TEST_F(SettingPanelTest, BackOpensTheQuitPopupFromTwoSecondsOnAndPopupShownStateNeedsOneMorePress) {
    boothWithPanel();
    ad_upside = true;
    driver.back();
    driver.seconds(1.0);
    EXPECT_EQ(stackDepth(), 1u) << "the Back key is not handled in the first 2 s";

    driver.seconds(1.0);
    driver.back();
    const uint64_t pressed = frameNow();
    EXPECT_FALSE(ad_upside);
    EXPECT_EQ(audioCalls("stopAllEffects"), 1);
    EXPECT_FALSE(panel->getQuitMenu()->isEnabled());
    driver.frames(11);
    EXPECT_EQ(stackDepth(), 1u);
    driver.frames(1);
    EXPECT_EQ(frameNow(), pressed + 12);
    EXPECT_EQ(stackDepth(), 2u) << "the popup comes 0.2 s after the key";
    EXPECT_EQ(topSceneName(), "Exit_PopUp_Ad_View");
    EXPECT_TRUE(isExitPopupVisible);

    driver.back();  // the covered panel stands still: nothing happens
    driver.seconds(0.5);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_TRUE(isExitPopupVisible);

    touchNo();
    driver.frames(1);
    ASSERT_EQ(stackDepth(), 1u);
    driver.back();
    driver.seconds(0.5);
    EXPECT_EQ(stackDepth(), 1u) << "the first press after No only clears the shown state";
    EXPECT_FALSE(isExitPopupVisible);
    EXPECT_TRUE(panel->getQuitMenu()->isEnabled());
    driver.back();
    driver.seconds(0.5);
    EXPECT_EQ(stackDepth(), 2u) << "the second opens the popup again";
}

TEST_F(SettingPanelTest, TwoQuickTapsOnTheQuitMenuSpritePushOnePopup) {
    boothWithPanel();
    driver.tapNode(panel->menuSprite);
    driver.tapNode(panel->menuSprite);
    driver.seconds(1.0);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(audioCalls("pauseAllEffects"), 1);
    EXPECT_TRUE(isExitPopupVisible);
}

// The quit sprite pushes the popup 0.4 s after the tap. A booth that locks input in between (as the fishing
// hook does on a catch) has its unlocking timer stand still beneath the popup: the popup must still hear its
// buttons, and No hands the booth back its lock, which the booth's own timer then ends.
TEST_F(SettingPanelTest, TheQuitPopupHearsItsButtonsWhenTheBoothLockedInputJustBeforeItCame) {
    boothWithPanel();
    driver.tapNode(panel->menuSprite);
    lockInputInTheBooth(0.6f);
    driver.seconds(0.5);
    ASSERT_EQ(stackDepth(), 2u) << "pushed 0.4 s after the tap";
    touchNo();
    driver.frames(1);
    ASSERT_EQ(stackDepth(), 1u) << "No was heard";
    expectTheBoothsLockBackUntil(0.6);
}

// The same lock taken in the very frame the popup comes, by a step of the booth that ends after the pulse's
// (as the fishing hook landing on a clock 0.3 s after a cast made just after the quit tap): the popup still
// hears its buttons, and No hands the booth back its lock.
TEST_F(SettingPanelTest, TheQuitPopupHearsItsButtonsWhenTheBoothLocksInputInTheFrameItComes) {
    boothWithPanel();
    TouchListener* cast = TouchListener::create();
    cast->onBegan = [this](Touch*) {
        booth->runAction(Sequence::create(
            {DelayTime::create(0.4f), CallFunc::create([this] { lockInputInTheBooth(0.6f); })}));
        return true;
    };
    booth->addTouchListener(cast);
    driver.tapNode(panel->menuSprite);
    driver.seconds(0.5);
    ASSERT_EQ(stackDepth(), 2u) << "pushed 0.4 s after the tap";
    ASSERT_EQ(booth->getNumberOfRunningActions(), 0) << "the booth's lock came before its scene was covered";
    touchNo();
    driver.frames(1);
    ASSERT_EQ(stackDepth(), 1u) << "No was heard";
    expectTheBoothsLockBackUntil(0.6);
}

// The game-list sprite pushes the list as the finger goes down, and the booth beneath hears the same touch. A
// booth that locks input on it (its unlocking timer then stands still beneath the list) must not leave the
// list deaf: close is heard, and hands the booth back its lock, which the booth's own timer then ends.
TEST_F(SettingPanelTest, TheGameListHearsItsButtonsWhenTheBoothLocksInputOnTheSameTap) {
    boothWithPanel();
    TouchListener* lock = TouchListener::create();
    lock->onBegan = [this](Touch*) {
        lockInputInTheBooth(0.5f);
        return true;
    };
    booth->addTouchListener(lock);
    driver.tapNode(panel->gameListSprite);
    driver.frames(1);
    auto* list = top<GamePlayScreenScroll>();
    ASSERT_NE(list, nullptr);
    driver.tapNode(list->getCloseButton());
    driver.frames(1);
    ASSERT_EQ(stackDepth(), 1u) << "close was heard";
    expectTheBoothsLockBackUntil(0.5);
}

TEST_F(SettingPanelTest, MoreAppsGuardsTheOtherSpritesForOneSecond) {
    boothWithPanel();
    driver.tapNode(panel->moreGamesSprite);
    EXPECT_EQ(javaCalls("moreApps"), 1);
    EXPECT_EQ(booth->touches, 1) << "the panel claims without swallowing: the booth hears the tap too";
    driver.tapNode(panel->gameListSprite);
    driver.frames(2);
    EXPECT_EQ(stackDepth(), 1u);
    driver.seconds(1.0);
    driver.tapNode(panel->gameListSprite);
    driver.frames(1);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(topSceneName(), "GamePlayScreenScroll");
}

TEST_F(SettingPanelTest, NextSpriteMovesOnToTheFollowingGameThroughTheNextGameScreen) {
    struct Case {
        int from, to;
    } cases[] = {{15, 1}, {3, 4}, {1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        freshProcess();
        boothWithPanel();
        which_level = c.from;
        driver.tapNode(panel->nextSprite);
        driver.tapNode(panel->nextSprite);  // guarded for 2 s: still one step
        driver.seconds(0.5);
        EXPECT_EQ(which_level, c.to);
        EXPECT_EQ(stackDepth(), 1u);
        EXPECT_EQ(topSceneName(), "LoadingScreen_Complete");
    }
}

TEST_F(SettingPanelTest, HidingTheFanLeavesTheSideSpritesVisibleAndTappable) {
    boothWithPanel();
    panel->hide_setting_panal();
    for (Menu* m : {panel->getGearMenu(), panel->getQuitMenu(), panel->getMusicMenu(), panel->getVoiceMenu(),
                    panel->getShareMenu()})
        EXPECT_FALSE(m->isVisible());
    EXPECT_TRUE(panel->menuSprite->isVisible());
    driver.tapNode(panel->moreGamesSprite);
    EXPECT_EQ(javaCalls("moreApps"), 1);
    panel->show_setting_panal();
    EXPECT_TRUE(panel->getGearMenu()->isVisible());
    EXPECT_FALSE(panel->getDoneMenu()->isVisible()) << "the done button is not touched";
}

TEST_F(SettingPanelTest, TheParkedFanStillWorksWhenCalled) {
    how_open = 1;
    I5Width = 130;
    boothWithPanel();
    panel->SettingON();
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(panel->getQuitMenu()->isEnabled());
    driver.seconds(0.3);
    EXPECT_EQ(panel->getQuitMenu()->getPosition(), panel->getSlots()[1]);
    EXPECT_EQ(panel->getDoneMenu()->getPosition(), panel->getSlots()[5]);
    EXPECT_TRUE(panel->getQuitMenu()->isEnabled());
    panel->SettingOFF();
    driver.seconds(0.3);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(panel->getShareMenu()->getPosition(), panel->getSlots()[0]);
    EXPECT_TRUE(panel->getGearMenu()->isEnabled());

    isMusic = 1;
    panel->soundAction();
    EXPECT_EQ(isMusic, 0);
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 0.0f);
    panel->soundAction();
    EXPECT_EQ(isMusic, 1);
    EXPECT_FLOAT_EQ(Audio::get().getBackgroundMusicVolume(), 0.2f);
    panel->VocalAction();
    EXPECT_EQ(isVocal, 0);
    EXPECT_FLOAT_EQ(Audio::get().getEffectsVolume(), 0.0f);

    clearRecords();
    panel->shareAction();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(javaCalls("ShareImageAndroidJNI"), 0);
    driver.seconds(0.1);
    EXPECT_EQ(javaCalls("ShareImageAndroidJNI"), 1);
    std::string png;
    EXPECT_TRUE(Files::readFileAt(Files::get().getWritablePath() + "ScreenShot.png", png));
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
