// The cotton-candy stall driven like a child: the machine's lock, the shape popup, the jars' pours, the
// stick, the button and the 251 rubs, serving at both places, wrong offers and the dustbin, the stick
// restores, the refill popup with the insert-coin scene, cancelled touches and the machine's loop.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/media/sprite.h"
#include "game/shared/CoinManage.h"
#include "game/stalls/CottonCandy_View.h"
#include "tests/game/stalls/SweetStallTest.h"

using namespace eng;

namespace {

using sweet_test::kSecond;

struct Order {
    int shape, colour;
};

class CottonCandyTest : public sweet_test::SweetStallTest {
  protected:
    // A stall whose first orders are scripted: the girl's first, then the next entries' in draw order.
    CottonCandy_View* open(const std::vector<Order>& orders = {{1, 1}}) {
        std::vector<uint32_t> draws = {0, 0};
        for (const Order& o : orders) {
            draws.push_back(uint32_t(o.shape - 1));
            draws.push_back(uint32_t(o.colour - 1));
        }
        nextDraws(draws);
        stall = openStall<CottonCandy_View>();
        return stall;
    }

    void waitForMachine() {
        for (int i = 0; i < 10 * kSecond && stall->getMachine()->getOpacity() != 255; ++i) frames(1);
        ASSERT_EQ(stall->getMachine()->getOpacity(), 255) << "the machine never got ready";
    }
    // Taps the ready machine and picks a shape in the popup, which then slides away.
    void chooseShape(int shape) {
        waitForMachine();
        driver.tapNode(stall->getMachine());
        frames(40);
        driver.tapNode(stall->getShapeButton(shape));
        frames(kSecond);
    }
    // Where a carried item's centre must be to overlap the machine head, and the finger under it.
    static Vec2 overHead() { return Vec2(700, 250); }
    // Drags jar k onto the machine head and waits out the 3 s input lock.
    void pour(int jar) {
        const Vec2 home = stall->getJarHome(jar);
        touchPath(home, {home + Vec2(0, 5), overHead()});
        frames(3 * kSecond + 2);
    }
    void layStick(int stick) {
        const Vec2 home = stall->getStandStick(stick)->getPosition();
        touchPath(home, {home + Vec2(0, 5), overHead()});
    }
    void pressButton() { driver.tapNode(stall->getButton()); }
    // `n` rubs over the machine head, starting on the stick at its rest.
    void rub(int n, bool lift = true) {
        driver.touchDown(0, at(CottonCandy_View::kStickRest));
        for (int i = 0; i < n; ++i) driver.touchMove(0, at(i % 2 ? Vec2(790, 430) : Vec2(775, 420)));
        if (lift) driver.touchUp(0, at(Vec2(775, 420)));
    }
    // One whole candy: shape, jar, stick, button, 251 rubs; the candy shows in its slot.
    void makeCandy(int shape, int jar, int stick) {
        chooseShape(shape);
        pour(jar);
        layStick(stick);
        pressButton();
        rub(CottonCandy_View::kRubsPerCandy);
        frames(40);
    }
    // The finger that holds the stick of a carried candy (70 above it) on a place's hit square.
    Vec2 onBubble(int place) const {
        const Vec2 b = stall->customers().bubble(place)->getPosition();
        return Vec2(b.x + 10, b.y + 10 - CottonCandy_View::kCarryLift);
    }
    // Drags the candy of a slot onto a place's bubble in one move and lifts.
    void offer(int slot, int place, bool lift = true) {
        const Vec2 from = stall->getSlot(slot);
        touchPath(from, {from + Vec2(0, 2), onBubble(place)}, lift);
    }
    void binCandy(int slot) {
        const Vec2 from = stall->getSlot(slot);
        const Vec2 bin = stall->getDustbinFront()->getPosition();
        touchPath(from, {from + Vec2(0, 2), Vec2(bin.x, bin.y - CottonCandy_View::kCarryLift)});
    }
    bool loopPlaying() const { return Audio::get().isEffectPlaying(stall->getMachineSoundId()); }

    CottonCandy_View* stall = nullptr;
};

TEST_F(CottonCandyTest, TheMachineIsLockedForFiveSecondsAndThenOpensTheShapePopup) {
    open();
    EXPECT_EQ(CottonCandy_hint, stall->getHint());
    EXPECT_EQ(CoinObj_Cottoncandy, stall->getWallet());
    EXPECT_EQ(CandyView_setting, stall->getPanel());
    frames(5 * kSecond - 1);
    // The tap's down reaches the stall in frame 300, before that frame's actions ready the machine.
    driver.tapNode(stall->getMachine());
    EXPECT_EQ(stall->getShapePopup()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(stall->getMachine()->getOpacity(), 255) << "ready from 5.0 s";
    EXPECT_EQ(stall->getJar(1)->getOpacity(), 254);

    driver.tapNode(stall->getMachine());
    EXPECT_EQ(stall->getMachine()->getOpacity(), 254);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    frames(30);
    EXPECT_EQ(stall->getShapePopup()->getPosition(), Vec2(0, 0));
    for (int k = 1; k <= CottonCandy_View::kJars; ++k) EXPECT_EQ(stall->getJar(k)->getOpacity(), 255);
    driver.tapNode(stall->getMachine());  // behind the popup's backdrop: nothing
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);

    driver.tapNode(stall->getShapeButton(3));
    EXPECT_EQ(stall->getChosenShape(), 3);
    EXPECT_EQ(effectPlays("select.mp3"), 1);
    frames(54);
    EXPECT_EQ(stall->getShapePopup()->getPosition(), CottonCandy_View::kPopupParked);
    EXPECT_EQ(stall->getMachine()->getOpacity(), 255) << "the popup can be opened again";
    driver.tapNode(stall->getMachine());
    frames(30);
    driver.tapNode(stall->getShapeButton(2));
    EXPECT_EQ(stall->getChosenShape(), 2) << "a new choice replaces the shape";
}

TEST_F(CottonCandyTest, TheTwoHundredAndFiftyFirstRubFinishesTheCandyAndTheServePaysTen) {
    open({{1, 2}, {3, 4}});
    setBalance(20);
    chooseShape(1);
    pour(2);
    EXPECT_EQ(stall->getPours(2), 1);
    EXPECT_FLOAT_EQ(stall->getJarFill(2)->getScaleX(), 0.83f);
    EXPECT_FLOAT_EQ(stall->getJarFill(2)->getScaleY(), 0.8f);
    EXPECT_EQ(stall->getJar(2)->getPosition(), stall->getJarHome(2)) << "back home after the pour";
    layStick(1);
    EXPECT_EQ(stall->getWorkingStick(1)->getPosition(), CottonCandy_View::kStickRest);
    EXPECT_EQ(stall->getButton()->getOpacity(), 255);
    pressButton();
    EXPECT_TRUE(loopPlaying());
    EXPECT_TRUE(stall->getButtonPressed()->isVisible());

    rub(CottonCandy_View::kRubsPerCandy - 1, false);
    Sprite* growing = stall->getWorkingCandy(1);
    EXPECT_EQ(growing->getOpacity(), 249);
    EXPECT_EQ(stall->getSpins(1), 250);
    EXPECT_TRUE(stall->isSpinning());
    // Away from the head the candy does not grow.
    driver.touchMove(0, at(Vec2(300, 650)));
    EXPECT_EQ(stall->getSpins(1), 250);
    driver.touchMove(0, at(Vec2(790, 430)));
    EXPECT_EQ(growing->getOpacity(), 255) << "the 251st rub over the head finishes it";
    EXPECT_FALSE(stall->isSpinning());
    EXPECT_FALSE(loopPlaying());
    EXPECT_FALSE(stall->getButtonPressed()->isVisible());
    driver.touchUp(0, at(Vec2(790, 430)));
    frames(31);
    Sprite* served = stall->getServedStick(1);
    EXPECT_TRUE(served->isVisible());
    EXPECT_EQ(stall->getServedCandy(1)->getName(), "Shape_1.png");
    EXPECT_EQ(stall->getServedCandy(1)->getColor(), Color3B(255, 155, 17));
    EXPECT_FALSE(stall->getServedStick(2)->isVisible());

    clearRecords();
    offer(1, 1, false);
    const uint64_t paid = frameNow();
    EXPECT_EQ(TotalCoin, 30);
    EXPECT_EQ(storedBalance(), 30);
    EXPECT_FALSE(served->isVisible());
    EXPECT_EQ(served->getPosition(), stall->getSlot(1));
    EXPECT_EQ(stall->getPanel()->nextSprite->getPosition(), Vec2(1094, 710));
    SkeletonAnimation* girl = stall->customers().girl();
    EXPECT_EQ(girl->getQueuedAnimationNames(0), std::vector<std::string>{"Full_Happy"});
    driver.touchUp(0, at(onBubble(1)));
    frames(kSecond - 1);
    EXPECT_EQ(lastEffectFrame("Coin Collect.mp3"), paid + kSecond) << "the coin lands 1 s after the serve";
    frames(kSecond);
    EXPECT_EQ(frameNow(), paid + 2 * kSecond);
    EXPECT_EQ(girl->getPosition(), Vec2(-270, 220)) << "out of view 2.0 s after the serve";
    EXPECT_EQ(girl->getNumberOfRunningActions(), 1u) << "and walking in again";
    EXPECT_EQ(stall->customers().item(1)->getName(), "Shape_3.png");
    EXPECT_EQ(stall->customers().item(1)->getColor(), Color3B(74, 231, 43));
    frames(2 * kSecond);
    EXPECT_EQ(girl->getPosition(), Vec2(280, 220));
    frames(kSecond - 1);
    EXPECT_EQ(stall->getMachine()->getOpacity(), 254);
    frames(1);
    EXPECT_EQ(stall->getMachine()->getOpacity(), 255) << "5 s after the serve";
}

TEST_F(CottonCandyTest, TheFourthServeBringsTheBoyAndBothPlacesAreServedFromThenOn) {
    // The girl's orders 1 to 4, then the boy's first (drawn at the fourth serve) before the girl's fifth.
    open({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {2, 1}, {1, 1}, {3, 2}});
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        const int stick = (n - 1) % 3 + 1;
        makeCandy(n, n, stick);
        EXPECT_EQ(stall->getCustomerCount(), 1);
        offer(1, 1);
        EXPECT_EQ(stall->getServedCount(), n);
        if (n == 3) {
            EXPECT_EQ(stall->getStickRestoreCount(), 0);
            for (int j = 1; j <= 3; ++j) EXPECT_TRUE(stall->getStandStick(j)->isVisible()) << "restored at 3";
        }
    }
    EXPECT_EQ(stall->getCustomerCount(), 2);
    EXPECT_EQ(stall->customers().item(2)->getName(), "Shape_2.png");
    SkeletonAnimation* boy = stall->customers().boy();
    frames(2 * kSecond);
    EXPECT_EQ(boy->getPosition(), Vec2(720, 220)) << "the boy stands 2.0 s after the fourth serve";
    EXPECT_EQ(stall->customers().item(1)->getName(), "Shape_1.png") << "the girl is back with order 5";

    // The boy is served on his own; the girl keeps her order and place.
    setBalance(0);
    makeCandy(2, 1, 2);
    offer(1, 2);
    EXPECT_EQ(storedBalance(), 10);
    EXPECT_EQ(stall->customers().girl()->getPosition(), Vec2(280, 220));
    frames(2 * kSecond);
    EXPECT_EQ(stall->customers().item(2)->getName(), "Shape_3.png");
    makeCandy(1, 1, 3);
    offer(1, 1);
    EXPECT_EQ(storedBalance(), 20);
    EXPECT_EQ(stall->getCustomerCount(), 2) << "never a third place";
    EXPECT_EQ(stall->getServedCount(), 6);
}

TEST_F(CottonCandyTest, APlaceTurningOverTakesNothingAndTheEmptySecondPlaceRefuses) {
    open({{1, 1}, {2, 2}});
    setBalance(0);
    makeCandy(1, 1, 1);
    // Place 2 is empty (its item has no name): a wrong offer. The candy goes back, the machine is ready.
    offer(1, 2);
    EXPECT_EQ(storedBalance(), 0);
    EXPECT_EQ(stall->getServedStick(1)->getPosition(), stall->getSlot(1));
    EXPECT_EQ(stall->getMachine()->getOpacity(), 255);
    makeCandy(1, 1, 2);
    offer(2, 1);
    EXPECT_EQ(storedBalance(), 10);
    EXPECT_TRUE(stall->customers().isTurningOver(1));

    // The same order still shows in the shrinking bubble: the candy in slot 1 matches it but is not taken.
    offer(1, 1, false);
    EXPECT_EQ(storedBalance(), 10);
    EXPECT_TRUE(stall->isCarryingCandy()) << "neither served nor refused";
    EXPECT_EQ(stall->getMachine()->getOpacity(), 254);
    driver.touchUp(0, at(onBubble(1)));
    EXPECT_EQ(stall->getServedStick(1)->getPosition(), stall->getSlot(1));
    frames(2 * kSecond);
    EXPECT_FALSE(stall->customers().isTurningOver(1));
    EXPECT_EQ(stall->customers().item(1)->getName(), "Shape_2.png");
}

TEST_F(CottonCandyTest, WrongOffersFillTheSlotsThenTheDustbinTakesACandyForFree) {
    open({{4, 4}});
    setBalance(20);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        makeCandy(1, 1, n);
        EXPECT_TRUE(stall->getServedStick(n)->isVisible()) << "the first free slot";
        EXPECT_EQ(stall->getMachine()->getOpacity(), 254) << "locked while a candy waits";
        offer(n, n == 1 ? 2 : 1);
        EXPECT_EQ(stall->isDustbinOut(), n == 3);
    }
    EXPECT_EQ(stall->getPours(1), 3);
    EXPECT_FLOAT_EQ(stall->getJarFill(1)->getScaleX(), 0.0f) << "three pours empty a jar";
    EXPECT_EQ(stall->getMachine()->getOpacity(), 254);
    frames(kSecond + 20);
    EXPECT_EQ(stall->getDustbinFront()->getPosition(), CottonCandy_View::kDustbinShown);
    for (int j = 1; j <= 3; ++j)
        EXPECT_TRUE(stall->getStandStick(j)->isVisible())
            << "an offer with no stand stick left restores them";
    EXPECT_EQ(stall->getStickRestoreCount(), 0) << "only serves count toward a restore";

    binCandy(2);
    EXPECT_EQ(storedBalance(), 20) << "binning is free";
    EXPECT_EQ(stall->getMachine()->getOpacity(), 255);
    frames(static_cast<int>(1.2 * kSecond));
    EXPECT_FALSE(stall->isDustbinOut());
    EXPECT_FALSE(stall->getServedStick(2)->isVisible()) << "slot 2 is free again";
    EXPECT_FLOAT_EQ(stall->getServedStick(2)->getScale(), 1.0f);
    frames(static_cast<int>(1.3 * kSecond) + 1);
    EXPECT_EQ(stall->getDustbinFront()->getPosition(), CottonCandy_View::kDustbinParked);

    makeCandy(2, 2, 1);
    EXPECT_TRUE(stall->getServedStick(2)->isVisible()) << "the next candy takes the freed slot";
}

TEST_F(CottonCandyTest, ServingEveryWaitingCandyWhileTheDustbinIsOutReadiesTheMachineAgain) {
    // The girl asks for the same candy four times; three of them wait in the slots after wrong offers to the
    // empty second place, the third of which brings the dustbin.
    open({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
    setBalance(0);
    for (int n = 1; n <= 3; ++n) {
        makeCandy(1, 1, n);
        offer(n, 2);
    }
    ASSERT_TRUE(stall->isDustbinOut());
    frames(kSecond + 20);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        offer(n, 1);
        EXPECT_EQ(storedBalance(), 10 * n);
        frames(2 * kSecond + 1);
    }
    // Nothing is left to bin: the dustbin goes and the machine opens the shape popup again.
    frames(5 * kSecond);
    EXPECT_FALSE(stall->isDustbinOut());
    EXPECT_EQ(stall->getDustbinFront()->getPosition(), CottonCandy_View::kDustbinParked);
    ASSERT_EQ(stall->getMachine()->getOpacity(), 255);
    driver.tapNode(stall->getMachine());
    frames(40);
    EXPECT_EQ(stall->getShapePopup()->getPosition(), Vec2(0, 0)) << "a new candy can be made";
}

TEST_F(CottonCandyTest, TwoCandiesBinnedInQuickSuccessionBothFreeTheirSlots) {
    open({{4, 4}});
    for (int n = 1; n <= 3; ++n) {
        makeCandy(1, 1, n);
        offer(n, 2);
    }
    frames(kSecond + 20);
    binCandy(1);
    frames(20);
    binCandy(3);
    frames(static_cast<int>(1.2 * kSecond) + 1);
    EXPECT_FALSE(stall->getServedStick(1)->isVisible());
    EXPECT_FALSE(stall->getServedStick(3)->isVisible());
    EXPECT_EQ(stall->getServedStick(1)->getPosition(), stall->getSlot(1));
    EXPECT_TRUE(stall->getServedStick(2)->isVisible());
}

TEST_F(CottonCandyTest, CancelledTouchesPutBackEveryCarriedThing) {
    open();
    chooseShape(1);
    // A carried jar: home, z by its number, lid home, panel back.
    const Vec2 jarHome = stall->getJarHome(3);
    touchPath(jarHome, {jarHome + Vec2(0, 5), Vec2(400, 400)}, false);
    EXPECT_TRUE(stall->isCarryingJar());
    EXPECT_FALSE(panelShown(stall->getPanel()));
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isCarryingJar());
    EXPECT_EQ(stall->getJar(3)->getPosition(), jarHome);
    EXPECT_EQ(stall->getJar(3)->getLocalZOrder(), 3);
    EXPECT_EQ(stall->getJarLid(3)->getPosition(), Vec2(297, 162));
    EXPECT_TRUE(panelShown(stall->getPanel()));

    pour(3);
    // A carried stick: the stand stick shows again, the working stick hides.
    const Vec2 stickHome = stall->getStandStick(2)->getPosition();
    touchPath(stickHome, {stickHome + Vec2(0, 5), Vec2(400, 400)}, false);
    EXPECT_FALSE(stall->getStandStick(2)->isVisible());
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isCarryingStick());
    EXPECT_TRUE(stall->getStandStick(2)->isVisible());
    EXPECT_FALSE(stall->getWorkingStick(2)->isVisible());
    EXPECT_TRUE(panelShown(stall->getPanel()));

    // The spinning stick goes back to its rest; rubbing later goes on where it stopped.
    layStick(2);
    pressButton();
    rub(100, false);
    driver.touchMove(0, at(Vec2(500, 600)));
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isSpinning());
    EXPECT_EQ(stall->getWorkingStick(2)->getPosition(), CottonCandy_View::kStickRest);
    rub(CottonCandy_View::kRubsPerCandy - 100);
    frames(40);
    ASSERT_TRUE(stall->getServedStick(1)->isVisible());

    // A carried candy goes back to its slot.
    const Vec2 slot = stall->getSlot(1);
    touchPath(slot, {slot + Vec2(0, 5), Vec2(700, 500)}, false);
    EXPECT_TRUE(stall->isCarryingCandy());
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isCarryingCandy());
    EXPECT_EQ(stall->getServedStick(1)->getPosition(), slot);
    EXPECT_EQ(stall->getServedStick(1)->getLocalZOrder(), 1);
    EXPECT_TRUE(panelShown(stall->getPanel()));
}

TEST_F(CottonCandyTest, TheMachineLoopStopsWhenTheStallIsLeftMidLoop) {
    // On the wide-screen profile the squeezed layer brings the next sprite (1094, 710) into the window.
    isIphon5 = true;
    open({{1, 1}, {1, 1}});
    makeCandy(1, 1, 1);
    offer(1, 1);
    ASSERT_EQ(stall->getPanel()->nextSprite->getPosition(), Vec2(1094, 710));
    chooseShape(1);
    pour(1);
    layStick(2);
    pressButton();
    rub(40);
    const unsigned loop = stall->getMachineSoundId();
    ASSERT_TRUE(Audio::get().isEffectPlaying(loop));
    // The settings panel's next sprite replaces the stall by the next-game screen mid-loop.
    driver.tapNode(stall->getPanel()->nextSprite);
    frames(kSecond);
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"LoadingScreen_Complete"});
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

TEST_F(CottonCandyTest, ASecondPressWhileALoopStillPlaysStopsTheOldLoop) {
    open({{4, 4}});
    makeCandy(1, 1, 1);
    offer(1, 2);
    // A new candy is started and left unfinished; the waiting candy is refused again, which readies the
    // machine while the first loop still plays.
    chooseShape(1);
    pour(2);
    layStick(2);
    pressButton();
    rub(10);
    const unsigned first = stall->getMachineSoundId();
    ASSERT_TRUE(Audio::get().isEffectPlaying(first));
    offer(1, 2);
    chooseShape(2);
    pour(3);
    layStick(3);
    pressButton();
    EXPECT_FALSE(Audio::get().isEffectPlaying(first)) << "no loop is left without its id";
    EXPECT_TRUE(loopPlaying());
}

// ---- Refills ----

class CottonCandyRefillTest : public CottonCandyTest {
  protected:
    // Jar 1 poured three times (three wrong candies, the third brings the dustbin, one is binned so the
    // machine is ready), the jars readied by a shape choice, then the empty jar tapped: the popup opens.
    void openRefillPopupForJarOne() {
        open({{4, 4}});
        for (int n = 1; n <= 3; ++n) {
            makeCandy(1, 1, n);
            offer(n, 2);
        }
        frames(kSecond + 20);
        binCandy(3);
        frames(3 * kSecond);
        chooseShape(1);
        driver.tapNode(stall->getJar(1));
        frames(40);
        ASSERT_EQ(stall->getRefillPopup()->getPosition(), Vec2(0, 0));
    }
    void payJarOne() {
        driver.tapNode(stall->getRefillJarButton(1));
        ASSERT_TRUE(insertFiveCoins());
    }
    void closePopup() {
        driver.tapNode(stall->getRefillClose());
        frames(kSecond);
    }
};

TEST_F(CottonCandyRefillTest, ThePopupShowsOnlyTheEmptyJars) {
    openRefillPopupForJarOne();
    EXPECT_TRUE(stall->getRefillJarButton(1)->isVisible());
    EXPECT_TRUE(stall->getRefillJarCoin(1)->isVisible());
    EXPECT_FALSE(stall->getRefillJarFill(1)->isVisible());
    for (int k = 2; k <= CottonCandy_View::kJars; ++k)
        EXPECT_FALSE(stall->getRefillJarButton(k)->isVisible());
    EXPECT_FALSE(stall->isCarryingJar());
    // A jar with fill left is still carried as usual.
    closePopup();
    const Vec2 home = stall->getJarHome(2);
    touchPath(home, {home + Vec2(0, 5)}, false);
    EXPECT_TRUE(stall->isCarryingJar());
    driver.touchUp(0, at(home));
}

TEST_F(CottonCandyRefillTest, PayingAndClosingRefillsTheJar) {
    struct Case {
        const char* what;
        int balance;
        bool pay;
        int closeAfterReturn;  // frames from the return to the close
        int balanceAfter;
        bool refilled;
    } cases[] = {
        {"pay and close", 20, true, 30, 15, true},
        {"close unpaid", 20, false, 0, 20, false},
        {"below 5 coins the refill is free", 3, true, 30, 3, true},
        {"closed before the fill shows", 20, true, 1, 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshProcess();
        openRefillPopupForJarOne();
        setBalance(c.balance);
        if (c.pay) {
            payJarOne();
            frames(c.closeAfterReturn);
        }
        closePopup();
        EXPECT_EQ(storedBalance(), c.balanceAfter);
        EXPECT_FLOAT_EQ(stall->getJarFill(1)->getScaleX(), c.refilled ? 1.0f : 0.0f);
        EXPECT_EQ(stall->getPours(1), c.refilled ? 0 : 3);
        EXPECT_EQ(stall->getRefillPopup()->getPosition(), CottonCandy_View::kPopupParked);
        EXPECT_FALSE(stall->getRefillJarButton(1)->isVisible());
    }
}

TEST_F(CottonCandyRefillTest, ASecondTapRightAfterTheReturnPushesNothing) {
    openRefillPopupForJarOne();
    setBalance(20);
    payJarOne();
    EXPECT_EQ(storedBalance(), 15);
    EXPECT_FALSE(stall->getRefillJarFill(1)->isVisible()) << "the fill is not shown yet";
    driver.tapNode(stall->getRefillJarButton(1));
    EXPECT_EQ(stackDepth(), 1u);
    frames(15);
    EXPECT_FALSE(stall->getRefillJarFill(1)->isVisible());
    frames(1);
    EXPECT_TRUE(stall->getRefillJarFill(1)->isVisible()) << "the fill shows 0.3 s after the return";
    frames(kSecond + 1);
    EXPECT_EQ(stackDepth(), 1u) << "the jar is paid: no second insert-coin scene";
    EXPECT_EQ(storedBalance(), 15);
    closePopup();
    EXPECT_FLOAT_EQ(stall->getJarFill(1)->getScaleX(), 1.0f);
}

}  // namespace
