#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/LevelRegistry.h"
#include "game/navigation/PanZoomLayer.h"
#include "game/navigation/level_purchase_popup.h"
#include "game/navigation/level_screen.h"
#include "game/navigation/loading_screen.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

// A game opened through the registry while the real one is not the point of the test.
eng::Scene* standInGame() {
    eng::Scene* s = eng::Scene::create();
    s->setName("StandInGame");
    return s;
}

class level_screenTest : public game_test::NavigationTest {
  protected:
    void SetUp() override {
        NavigationTest::SetUp();
        // The wide-screen profile and offset that the launch leaves on the tests' frame.
        isIphon5 = true;
        I5Width = 130;
        // What the first run stores: games 1 and 2 open.
        for (int n = 1; n <= 15; ++n) store().setIntegerForKey("islevel" + std::to_string(n), n <= 2 ? 1 : 0);
        // A main menu was built in this run, so the loading screen shows its loading face.
        isFirstLoding = true;
        // A place where every thumbnail is in the window.
        MapMaintain = eng::Vec2(600, 500);
    }
    void TearDown() override {
        setLevelFactory(3, nullptr);
        NavigationTest::TearDown();
    }
    // Builds the map alone on the stack and steps 1 s, when input comes on.
    level_screen* open() {
        if (eng::Director::get().getRunningScene()) {
            eng::Director::get().replaceStack(level_screen::createScene());
            frames(1);
        } else {
            run(level_screen::createScene());
        }
        map = top<level_screen>();
        frames(61);
        return map;
    }
    // Taps a point of the map (its own coordinates).
    void tapMap(const eng::Vec2& onMap) { driver.tap(map->getMap()->convertToWorldSpace(onMap)); }
    eng::Vec2 thumbnailCentre(int game) const {
        const eng::Rect box = map->getThumbnail(game)->getBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    level_purchase_popup* popup() const {
        for (eng::Node* child : map->getChildren())
            if (auto* p = dynamic_cast<level_purchase_popup*>(child)) return p;
        return nullptr;
    }
    static float lockAlpha(const eng::SkeletonAnimation* thumb) {
        return thumb->getSlotAlpha("LS_Lock").value_or(-1.0f);
    }
    level_screen* map = nullptr;
};

TEST_F(level_screenTest, FirstRunShowsGamesOneAndTwoOpenAndTheRestGreyAndLocked) {
    run(level_screen::createScene());
    map = top<level_screen>();
    // Built grey; the first frame opens what the store holds as bought.
    EXPECT_FALSE(map->isThumbnailOpen(1));
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    frames(1);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        const eng::SkeletonAnimation* thumb = map->getThumbnail(n);
        ASSERT_TRUE(thumb->isLoaded());
        EXPECT_EQ(thumb->getCurrentAnimationName(0), "Animation");
        EXPECT_EQ(thumb->getColor(), n <= 2 ? eng::Color3B::WHITE : level_screen::kLockedTint);
        EXPECT_FLOAT_EQ(lockAlpha(thumb), n <= 2 ? 0.0f : 1.0f);
        EXPECT_EQ(islevelOpen[n], n <= 2 ? 1 : 0);
    }
    EXPECT_EQ(Coin_level, map->getWallet());
    frames(60);
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
}

TEST_F(level_screenTest, TapOnAnOpenGameOpensItThroughTheLoadingScreen) {
    setLevelFactory(1, &standInGame);
    open();
    const eng::Vec2 at = thumbnailCentre(1);
    tapMap(at);
    EXPECT_EQ(which_level, 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(effectPlays("Sparkle 4.mp3"), 1);
    EXPECT_NEAR(map->getTapParticle()->getPositionX(), at.x, 1e-3f);
    EXPECT_NEAR(map->getTapParticle()->getPositionY(), at.y, 1e-3f);
    EXPECT_EQ(MapMaintain, map->getMap()->getPosition());
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    frames(59);
    EXPECT_EQ(topSceneName(), "level_screen");
    frames(1);  // 1.0 s after the tap: the loading screen, without a fade
    EXPECT_EQ(topSceneName(), "loading_screen");
    EXPECT_FALSE(eng::Director::get().isTransitionRunning());
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    seconds(2.0);  // 2 s later the game opens behind a 1 s fade
    EXPECT_EQ(topSceneName(), "StandInGame");
    setLevelFactory(1, nullptr);
}

TEST_F(level_screenTest, TapOnALockedGameLaysTheUnlockPopupOverTheMap) {
    open();
    tapMap(thumbnailCentre(3));
    EXPECT_EQ(which_level, 3);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(effectPlays("Sparkle 4.mp3"), 0);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->getLocalZOrder(), level_screen::kPopupZ);
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    frames(29);
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    frames(1);
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    seconds(2.0);
    EXPECT_EQ(topSceneName(), "level_screen");
}

TEST_F(level_screenTest, OnlyATouchEndingNearItsStartSidewaysIsATap) {
    open();
    const eng::Vec2 start = map->getMap()->convertToWorldSpace(thumbnailCentre(1));
    // Sideways beyond 25 units: the map pans, nothing opens.
    driver.drag(start, start + eng::Vec2(40, 0), 0.2);
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_GT(map->getMap()->getPositionX(), 600.0f);
    frames(120);  // the glide has run out
    // 200 units up and 20 aside: a tap where it ends. The map followed the finger, so that is game 3 again.
    const eng::Vec2 from = map->getMap()->convertToWorldSpace(thumbnailCentre(3));
    const eng::Vec2 to = from + eng::Vec2(20, 200);
    driver.touchDown(0, from);
    driver.touchMove(0, to);
    driver.touchUp(0, to);
    EXPECT_EQ(which_level, 3);
    EXPECT_NE(popup(), nullptr);
}

TEST_F(level_screenTest, OverlappingThumbnailsGoToTheLowerGameNumber) {
    open();
    const eng::Vec2 both(-420, 180);  // inside the boxes of games 2 and 3
    ASSERT_TRUE(map->getThumbnail(2)->getBoundingBox().containsPoint(both));
    ASSERT_TRUE(map->getThumbnail(3)->getBoundingBox().containsPoint(both));
    tapMap(both);
    EXPECT_EQ(which_level, 2);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(level_screenTest, AGameBoughtInThePopupOpensOnTheMapAtTheNextFrame) {
    setBalance(150);
    open();
    tapMap(thumbnailCentre(3));
    frames(30);
    level_purchase_popup* p = popup();
    ASSERT_NE(p, nullptr);
    driver.tapNode(p->getUnlockButton());
    // The popup stays for 1.2 s; the map has already opened the game.
    EXPECT_EQ(popup(), p);
    EXPECT_EQ(storedInt("islevel3"), 1);
    EXPECT_EQ(storedBalance(), 50);
    EXPECT_TRUE(map->isThumbnailOpen(3));
    EXPECT_FLOAT_EQ(lockAlpha(map->getThumbnail(3)), 0.0f);
    EXPECT_EQ(islevelOpen[3], 1);
    seconds(1.3);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(level_screenTest, TheMapComesBackWhereAGameWasOpenedFromItWithinItsBounds) {
    setLevelFactory(3, &standInGame);
    store().setIntegerForKey("islevel3", 1);
    MapMaintain = eng::Vec2(5000, -5000);  // clamped at the build
    open();
    EXPECT_EQ(map->getMap()->getPosition(), eng::Vec2(894, 0));
    driver.drag({600, 300}, {450, 350}, 0.2);
    frames(120);
    const eng::Vec2 left = map->getMap()->getPosition();
    tapMap(thumbnailCentre(3));
    EXPECT_EQ(MapMaintain, left);
    seconds(4.5);  // the loading screen, the game behind its fade
    EXPECT_EQ(topSceneName(), "StandInGame");
    open();
    EXPECT_EQ(map->getMap()->getPosition(), left);
}

TEST_F(level_screenTest, ComingFromTheMainMenuPlaysTheOpeningPanWithTheMapHeld) {
    is_from_main = true;
    run(level_screen::createScene());
    map = top<level_screen>();
    EXPECT_FALSE(is_from_main);
    PanZoomLayer* m = map->getMap();
    EXPECT_TRUE(m->isHolding());
    // Rests where the build placed it (x = 1154 - w/2, y = h/2), then goes 600 down and back, unclamped.
    EXPECT_EQ(m->getPosition(), eng::Vec2(130, 768));
    seconds(3.0);
    EXPECT_EQ(m->getPosition(), eng::Vec2(130, 168));
    frames(359 - 180);
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    EXPECT_TRUE(m->isHolding());
    frames(1);
    EXPECT_EQ(m->getPosition(), eng::Vec2(130, 768));
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    EXPECT_FALSE(m->isHolding());
}

TEST_F(level_screenTest, HomeButtonAndBackKeyLeadToTheMainMenu) {
    open();
    driver.back();  // not yet: the Back key comes 2 s after the build
    EXPECT_EQ(topSceneName(), "level_screen");
    seconds(1.0);
    driver.back();
    EXPECT_TRUE(eng::Director::get().isTransitionRunning());
    seconds(1.1);
    EXPECT_EQ(topSceneName(), "main_screen");

    is_from_main = false;  // the menu's build asks for the opening pan
    open();
    driver.tapNode(map->getHomeButton());
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    seconds(1.0);
    EXPECT_TRUE(eng::Director::get().isTransitionRunning());
    seconds(1.1);
    EXPECT_EQ(topSceneName(), "main_screen");
}

TEST_F(level_screenTest, CarsDrawNewPicturesEachCycleAndSwitchToTheirSecondPictureOnly) {
    // Car numbers 2 and 4 for the first cycle (the eight trees draw first), 3 and 1 for the second.
    std::vector<uint32_t> raws(8, 0);
    for (uint32_t r : {1u, 3u}) raws.push_back(r);
    eng::Random::get().scriptNext(raws);
    open();
    EXPECT_EQ(map->getCarPicture(1), 2);
    EXPECT_EQ(map->getCarPicture(2), 4);
    EXPECT_EQ(map->getCar(1)->getTextureName(), "LS_car_use_2_1.png");
    seconds(14.0);  // both parked: car 2 has turned into its second picture
    EXPECT_EQ(map->getCar(1)->getTextureName(), "LS_car_use_2_1.png");
    EXPECT_EQ(map->getCar(2)->getTextureName(), "LS_car_use_4_2.png");
    EXPECT_EQ(map->getCar(2)->getPosition(), eng::Vec2(-511, -576));
    EXPECT_EQ(map->getGate()->getTextureName(), "LS_parking_gate_close.png");
    seconds(19.0);  // 34 s: both drove out through the gate
    EXPECT_EQ(map->getCar(1)->getTextureName(), "LS_car_use_2_2.png");
    EXPECT_EQ(map->getCar(1)->getPosition(), eng::Vec2(-709, -408));
    EXPECT_EQ(map->getCar(2)->getPosition(), eng::Vec2(-709, -408));
    eng::Random::get().scriptNext({2, 0});
    seconds(3.1);  // 37 s: the next cycle
    EXPECT_EQ(map->getCarPicture(1), 3);
    EXPECT_EQ(map->getCarPicture(2), 1);
    EXPECT_EQ(map->getCar(1)->getTextureName(), "LS_car_use_3_1.png");
    EXPECT_FALSE(map->getCar(1)->isFlippedX());
}

TEST_F(level_screenTest, TheShipBringsTwoCharactersAshoreAndComesAgainEmpty) {
    open();
    seconds(11.0);  // 12 s: both passengers are off the ship, the fourth game's character just set out
    EXPECT_FALSE(map->getPassenger(1)->isVisible());
    EXPECT_FALSE(map->getPassenger(2)->isVisible());
    EXPECT_TRUE(map->getCharacter(5)->isVisible());
    EXPECT_TRUE(map->getCharacter(4)->isVisible());
    EXPECT_EQ(map->getCharacter(4)->getCurrentAnimationName(0), "B_Walk2");
    EXPECT_FLOAT_EQ(map->getCharacter(4)->getScaleX(), -1.0f);
    seconds(3.0);  // 15 s: the ship has left the quay
    EXPECT_EQ(map->getShip()->getPosition(), eng::Vec2(-200, -807));
    // 50 s after the build the second run puts the ship back at its start at once and moves on from there.
    frames(3000 - int(frameNow()));
    EXPECT_FALSE(map->getCharacter(5)->isVisible());
    EXPECT_EQ(map->getCharacter(5)->getPosition(), eng::Vec2(11, -707));
    frames(1);
    EXPECT_NEAR(map->getShip()->getPositionX(), 729.0f - 719.0f / 300.0f, 1e-3f);
    seconds(7.0);  // 57 s: the fifth game's character steps ashore again; the passengers stay hidden
    EXPECT_TRUE(map->getCharacter(5)->isVisible());
    EXPECT_FALSE(map->getPassenger(2)->isVisible());
}

TEST_F(level_screenTest, TheStrollersSetOutAfterThirtySecondsAndKeepWalking) {
    open();
    EXPECT_EQ(map->getCharacter(6)->getPosition(), eng::Vec2(0, 0));
    EXPECT_EQ(map->getCharacter(7)->getPosition(), eng::Vec2(-670, -177));
    frames(1799 - int(frameNow()));
    EXPECT_EQ(map->getCharacter(6)->getNumberOfRunningActions(), 0u);
    frames(2);  // 30 s: the sixth game's character sets out, the seventh's three seconds later
    EXPECT_EQ(map->getCharacter(6)->getCurrentAnimationName(0), "F_Walk2");
    EXPECT_EQ(map->getCharacter(7)->getCurrentAnimationName(0), "");
    seconds(3.0);
    EXPECT_EQ(map->getCharacter(7)->getCurrentAnimationName(0), "F_Walk2");
    seconds(200.0);
    EXPECT_EQ(map->getCharacter(6)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(map->getCharacter(7)->getNumberOfRunningActions(), 1u);
}

}  // namespace
