// The insert-coin scene pushed over a booth: the pay step, the coins' drag into the slot, the pop.
#include "engine/app/script.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

constexpr int kSecond = 60;  // frames

class CoinPutViewTest : public game_test::SharedLayersTest {
  protected:
    // Pushes a new insert-coin scene over the booth, as the booths do (1.0 s fade), and returns its layer.
    CoinPut_View* pushInsertCoin(float fade = 1.0f) {
        Scene* scene = CoinPut_View::createScene();
        auto* view = dynamic_cast<CoinPut_View*>(scene->getChildren().front());
        Director::get().pushScene(scene, fade);
        return view;
    }

    // Where a finger must be for the dragged coin (held 80 above it) to sit on the slot.
    Vec2 slotFinger() const {
        const Vec2 slot = TestDriver::worldCentre(view->getSlotTarget());
        return Vec2(slot.x, slot.y - CoinPut_View::kDragLift);
    }

    // Picks plate coin k and drags it onto the slot; returns the frame in which it went in.
    uint64_t dragIntoSlot(int k) {
        const Vec2 start = TestDriver::worldCentre(view->getPlateCoin(k));
        driver.touchDown(0, start);
        driver.touchMove(0, Vec2(start.x, start.y + 2));
        driver.touchMove(0, slotFinger());
        const uint64_t in = frameNow();
        driver.touchUp(0, slotFinger());
        return in;
    }

    CoinPut_View* view = nullptr;
};

TEST_F(CoinPutViewTest, PaysFiveOneSecondInOnlyWhenTheWalletHoldsThem) {
    struct Case {
        int balance, after;
    } cases[] = {{12, 7}, {5, 0}, {4, 4}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        freshProcess();
        runBooth();
        setBalance(c.balance);
        view = pushInsertCoin();
        driver.frames(kSecond);
        EXPECT_EQ(TotalCoin, c.balance) << "not yet: the pay step waits a full second";
        driver.frames(1);
        EXPECT_EQ(TotalCoin, c.after);
        EXPECT_EQ(storedBalance(), c.after);
        Director::get().reset();
    }
}

TEST_F(CoinPutViewTest, InsertsFiveCoinsAndPopsTwoSecondsAfterTheFifth) {
    runBooth();
    setBalance(12);
    view = pushInsertCoin();
    driver.frames(kSecond + 1);  // the push is applied in the first frame, its fade ends 60 frames later
    const int boothFramesCovered = booth->liveFrames;
    driver.seconds(1.0);
    EXPECT_EQ(storedBalance(), 7);
    EXPECT_EQ(booth->liveFrames, boothFramesCovered) << "the booth stands still beneath";
    clearRecords();

    uint64_t fifth = 0;
    for (int k = 1; k <= 5; ++k) {
        fifth = dragIntoSlot(k);
        EXPECT_EQ(view->getInsertedCount(), k);
        EXPECT_EQ(view->getPlateCoin(k)->getOpacity(), 254);
    }
    EXPECT_EQ(effectPlays("Metal Hit.mp3"), 5);

    driver.frames(int64_t(fifth + 60 - frameNow()));
    EXPECT_EQ(lastEffectFrame("ending particle.mp3"), fifth + 60) << "the burst comes 1.0 s after the fifth";
    driver.frames(int64_t(fifth + 119 - frameNow()));
    EXPECT_EQ(stackDepth(), 2u);
    driver.frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the fifth coin";
    EXPECT_EQ(lastEffectFrame("Panel Entry.mp3"), fifth + 120);
    EXPECT_EQ(storedBalance(), 7);
    const int resumed = booth->liveFrames;
    driver.frames(3);
    EXPECT_EQ(booth->liveFrames, resumed + 3) << "the booth runs on";
    EXPECT_EQ(CoinPut_hint, nullptr) << "the scene cleared its own pointers";
    EXPECT_EQ(CoinObj_CoinPut, nullptr);
}

// The wallet's shop button switches input off for a second; when the scene pops inside that second, the
// scene beneath must not come back deaf to every touch and to the Back key.
TEST_F(CoinPutViewTest, TheShopButtonPressedJustBeforeThePopLeavesTheSceneBeneathListening) {
    runBooth();
    setBalance(12);
    view = pushInsertCoin();
    driver.seconds(2.1);
    uint64_t fifth = 0;
    for (int k = 1; k <= 5; ++k) fifth = dragIntoSlot(k);
    driver.frames(int64_t(fifth + 90 - frameNow()));
    driver.tapNode(view->getWallet()->getShopButton());
    ASSERT_FALSE(Director::get().getInput().isEnabled()) << "the shop's opening second";
    driver.frames(int64_t(fifth + 121 - frameNow()));
    ASSERT_EQ(stackDepth(), 1u) << "popped 2.0 s after the fifth coin";
    driver.seconds(2.0);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
    const int before = booth->touches;
    driver.tap(Vec2(100, 100));
    EXPECT_EQ(booth->touches, before + 1) << "the booth hears touches again";
}

TEST_F(CoinPutViewTest, HiddenCoinsCannotBeTakenAfterTheFadeSwitchesInputOn) {
    runBooth();
    view = pushInsertCoin();
    driver.seconds(1.5);  // the fade is over: input is on, the coins are still hidden
    ASSERT_TRUE(Director::get().getInput().isEnabled());
    ASSERT_FALSE(view->getPlateCoin(5)->isVisible());
    const Vec2 start = TestDriver::worldCentre(view->getPlateCoin(5));
    driver.touchDown(0, start);
    driver.touchMove(0, slotFinger());
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(view->getInsertedCount(), 0);
    EXPECT_EQ(view->getPlateCoin(5)->getPosition(), view->getCoinHome(5));
}

TEST_F(CoinPutViewTest, ACoinLetGoAwayFromTheSlotGoesHome) {
    struct Case {
        const char* how;
        bool cancel;
    } cases[] = {{"released", false}, {"cancelled", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        freshProcess();
        runBooth();
        view = pushInsertCoin();
        driver.seconds(2.1);
        clearRecords();
        const Vec2 start = TestDriver::worldCentre(view->getPlateCoin(3));
        driver.touchDown(0, start);
        EXPECT_EQ(view->getPlateCoin(3)->getLocalZOrder(), 12);
        driver.touchMove(0, Vec2(300, 420));
        EXPECT_EQ(view->getPlateCoin(3)->getPosition(), Vec2(300, 500));
        if (c.cancel)
            driver.touchCancel(0);
        else
            driver.touchUp(0, Vec2(300, 420));
        EXPECT_EQ(view->getPlateCoin(3)->getPosition(), Vec2(525, 203));
        EXPECT_EQ(view->getPlateCoin(3)->getLocalZOrder(), 3);
        EXPECT_FALSE(view->isDragging());
        EXPECT_EQ(effectPlays("Coin Collect.mp3"), 1);
        EXPECT_EQ(view->getInsertedCount(), 0);
        Director::get().reset();
    }
}

TEST_F(CoinPutViewTest, TakesTheLowerNumberedOfTwoReadyCoinsAndOnlyOneAtATime) {
    runBooth();
    view = pushInsertCoin();
    driver.seconds(2.1);
    view->getPlateCoin(4)->setPosition(view->getCoinHome(2));
    driver.touchDown(0, view->getCoinHome(2));
    EXPECT_EQ(view->getDraggedCoin(), 2);
    // A second finger on another ready coin takes nothing while coin 2 is held.
    driver.touchDown(1, view->getCoinHome(5));
    driver.touchMove(1, Vec2(600, 420));
    EXPECT_EQ(view->getDraggedCoin(), 2);
    EXPECT_EQ(view->getPlateCoin(5)->getPosition(), view->getCoinHome(5));
    EXPECT_EQ(view->getPlateCoin(2)->getPosition(), Vec2(600, 500)) << "every move drags the one coin held";
}

TEST_F(CoinPutViewTest, AnInsertedCoinIsNeverTakenAgain) {
    runBooth();
    view = pushInsertCoin();
    driver.seconds(2.1);
    dragIntoSlot(1);
    // Coin 1 jumps from the slot into the machine; put a finger where it is while it is still shown.
    driver.frames(10);
    const Vec2 where = TestDriver::worldCentre(view->getPlateCoin(1));
    driver.touchDown(0, where);
    EXPECT_FALSE(view->isDragging());
    driver.touchUp(0, where);
    driver.seconds(0.5);
    EXPECT_FALSE(view->getPlateCoin(1)->isVisible());
    EXPECT_EQ(view->getMachineCoin(1)->getNumberOfRunningActions(), 1u);
    driver.seconds(1.1);
    EXPECT_EQ(view->getMachineCoin(1)->getPosition(), view->getMachineRest(1));
}

TEST_F(CoinPutViewTest, TheBackKeyDoesNothing) {
    runBooth();
    view = pushInsertCoin();
    driver.seconds(2.5);
    driver.back();
    driver.frames(30);
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(topSceneName(), "CoinPut_View");
}

TEST_F(CoinPutViewTest, OnTheWideScreenProfileTheSqueezedLayerStillTakesCoinsWhereTheyAreSeen) {
    isIphon5 = true;
    runBooth();
    view = pushInsertCoin();
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.8f);
    driver.seconds(2.1);
    const Vec2 seen = TestDriver::worldCentre(view->getPlateCoin(5));
    EXPECT_NE(seen.x, view->getCoinHome(5).x) << "the coin is drawn away from its layer position";
    dragIntoSlot(5);
    EXPECT_EQ(view->getInsertedCount(), 1);
}

// The same run as a plain input script, the way the runner plays one: push over a booth with a balance of
// 12, drag the five plate coins onto the slot, and the scene is gone 2.0 s after the fifth.
TEST_F(CoinPutViewTest, ScriptedRunInsertsFiveCoinsForSevenLeft) {
    runBooth();
    setBalance(12);
    view = pushInsertCoin();
    std::string script = "wait 2.1\n";
    for (int k = 1; k <= 5; ++k) {
        const Vec2 home = view->getCoinHome(k);
        script += "down 0 " + std::to_string(home.x) + " " + std::to_string(home.y) + "\n";
        script += "move 0 " + std::to_string(home.x) + " " + std::to_string(home.y + 2) + "\n";
        script += "move 0 738 471\nup 0 738 471\n";
    }
    script += "frames 118\n";  // the fifth went in with the last move, 119 frames before the end
    const ScriptParseResult parsed = parseScript(script);
    ASSERT_TRUE(parsed.ok());
    ASSERT_TRUE(runScript(parsed.commands, driver, dataFolder().path()).ok);
    EXPECT_EQ(storedBalance(), 7);
    EXPECT_EQ(view->getInsertedCount(), 5);
    EXPECT_EQ(stackDepth(), 2u);
    driver.frames(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(topSceneName(), "BoothStandIn");
}

}  // namespace
