// The popcorn stall driven like a child: the opacity gates of lid, kettle, cups, button, scoop and bucket,
// the machine's start and stop, serving, refusing and binning, the refill popup, cancelled touches and the
// loop.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/stalls/PopcornView.h"
#include "tests/game/stalls/SweetStallTest.h"

using namespace eng;

namespace {

using sweet_test::kSecond;

class PopcornTest : public sweet_test::SweetStallTest {
  protected:
    // A stall whose first customer is scripted: the ordered kind, the kind the kettle hint follows, the
    // customer (1 the girl, 2 the boy).
    PopcornView* open(int kind, int second = 1, int customer = 1) {
        nextDraws({0, 0, uint32_t(kind - 1), uint32_t(second - 1), uint32_t(customer - 1)});
        stall = openStall<PopcornView>();
        return stall;
    }
    void openLid() { driver.tapNode(stall->getLid()); }
    void openKettle() { driver.tapNode(stall->getKettle()); }
    // Drags cup n onto the kettle (the cup rides 70 above the finger).
    void pourCup(int cup) {
        const Vec2 home = stall->getCupHome(cup);
        touchPath(home, {home + Vec2(0, 5), Vec2(174, 334)});
    }
    // Lid, kettle, a cup poured, the button once ready; the popcorn is done and the lid ready 5.4 s later.
    void makePopcorn(int cup) {
        openLid();
        openKettle();
        pourCup(cup);
        frames(4 * kSecond);
        driver.tapNode(stall->getButton());
        frames(static_cast<int>(5.4 * kSecond));
    }
    // Where the finger must be for the scoop (held 50 left of it) to stand at a layer point.
    static Vec2 scoopFinger(const Vec2& scoopAt) { return Vec2(scoopAt.x + 50, scoopAt.y); }
    static Vec2 overTipArea() { return scoopFinger(Vec2(528, 322)); }
    // The lid opened on the popcorn, the scoop filled and, after its lock, tipped into the bucket in the same
    // touch; the bucket is ready 3.2 s later.
    void fillBucket() {
        openLid();
        touchPath(PopcornView::kScoopHome,
                  {PopcornView::kScoopHome + Vec2(0, 3), scoopFinger(Vec2(238, 324))}, false);
        frames(static_cast<int>(0.7 * kSecond) + 1);
        driver.touchMove(0, at(overTipArea()));
        driver.touchUp(0, at(overTipArea()));
        frames(static_cast<int>(3.2 * kSecond) + 1);
    }
    // The finger that holds the bucket (70 above it) with its hit rectangle starting at a layer point.
    static Vec2 bucketFinger(const Vec2& rectAt) { return Vec2(rectAt.x, rectAt.y - 70); }
    void dragBucketTo(const Vec2& rectAt, bool lift = true) {
        touchPath(PopcornView::kBucketHome, {PopcornView::kBucketHome + Vec2(0, 3), bucketFinger(rectAt)},
                  lift);
    }
    Vec2 onBubble() const { return Vec2(560, 600); }
    static Vec2 inDustbin() { return Vec2(900, 400); }
    bool loopPlaying() const { return Audio::get().isEffectPlaying(stall->getMakingSoundId()); }

    PopcornView* stall = nullptr;
};

TEST_F(PopcornTest, OneRoundThroughEveryGate) {
    open(1, 2);
    setBalance(20);
    EXPECT_EQ(Popcorn_hint, stall->getHint());
    EXPECT_EQ(CoinObj_Popcorn, stall->getWallet());
    EXPECT_EQ(Popcorn_setting, stall->getPanel());
    EXPECT_EQ(stall->getPanel()->gameListSprite->getPosition(), Vec2(1094, 710));
    // The lid first (it covers the kettle), then the kettle, then the cups.
    openLid();
    EXPECT_EQ(stall->getLid()->getOpacity(), 254);
    EXPECT_EQ(stall->getKettle()->getOpacity(), 255);
    EXPECT_EQ(stall->getCup(1)->getOpacity(), 254);
    openKettle();
    EXPECT_EQ(stall->getKettle()->getTextureName(), "PopcornView_MachineBowlOpen.png");
    EXPECT_EQ(stall->getCup(1)->getOpacity(), 255);
    EXPECT_EQ(stall->getHint()->getHand()->getPosition(), stall->getCupHome(2))
        << "the hint follows the second draw";

    pourCup(1);
    const uint64_t poured = frameNow() - 1;  // the pour is the last move, before the lift
    EXPECT_EQ(stall->getCurrentKind(), 1);
    EXPECT_EQ(stall->getCup(2)->getOpacity(), 254);
    EXPECT_TRUE(stall->getKindLabel()->isVisible());
    EXPECT_EQ(stall->getKindLabel()->getTextureName(), "PopcornView_MAchineFlaver1.png");
    EXPECT_EQ(stall->getTrayPop(7)->getTextureName(), "PopcornView_Pop1_1.png");
    EXPECT_TRUE(stall->getDropParticle()->isActive());
    frames(int(poured + 4 * kSecond - 1 - frameNow()));
    EXPECT_EQ(stall->getButton()->getOpacity(), 254);
    driver.tapNode(stall->getButton());  // its down comes in the frame that readies the button, first
    EXPECT_FALSE(loopPlaying()) << "the button is ready only 4.0 s after the pour";
    EXPECT_EQ(stall->getButton()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(stall->getCupFilling(1)->getScaleY(), 0.5f);

    driver.tapNode(stall->getButton());
    const uint64_t pressed = frameNow() - 1;  // the press is the tap's down
    EXPECT_TRUE(loopPlaying());
    EXPECT_TRUE(stall->getButtonPressed()->isVisible());
    frames(int(pressed + 24 - frameNow()));
    EXPECT_TRUE(stall->getPoppingParticle()->isActive()) << "popping from 0.4 s";
    frames(int(pressed + 324 - 1 - frameNow()));
    openLid();
    EXPECT_EQ(stall->getScoop()->getOpacity(), 254) << "the lid stays shut until 5.4 s after the press";
    EXPECT_FALSE(loopPlaying());
    EXPECT_FALSE(stall->getPoppingParticle()->isActive());
    EXPECT_FALSE(stall->getKettlePop(1)->isVisible());
    EXPECT_EQ(stall->getLid()->getOpacity(), 255);

    openLid();
    EXPECT_EQ(stall->getScoop()->getOpacity(), 255) << "popcorn in the tray: the scoop is ready";
    // An empty scoop over the bucket does nothing.
    touchPath(PopcornView::kScoopHome, {PopcornView::kScoopHome + Vec2(0, 3), overTipArea()});
    EXPECT_FALSE(stall->getBucketPop(1)->isVisible());
    EXPECT_EQ(stall->getScoop()->getPosition(), PopcornView::kScoopHome);

    // Filled from the tray; the input lock keeps the drag, and the tray gives one scoop only.
    touchPath(PopcornView::kScoopHome, {PopcornView::kScoopHome + Vec2(0, 3), scoopFinger(Vec2(238, 324))},
              false);
    EXPECT_EQ(effectPlays("Spill corn kernal.mp3"), 1);
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    frames(static_cast<int>(0.7 * kSecond) + 1);
    EXPECT_TRUE(Director::get().getInput().isEnabled());
    EXPECT_TRUE(stall->isDraggingScoop());
    EXPECT_TRUE(stall->getScoopPop(2)->isVisible());
    driver.touchMove(0, at(scoopFinger(Vec2(240, 330))));
    EXPECT_EQ(effectPlays("Spill corn kernal.mp3"), 1);
    driver.touchMove(0, at(overTipArea()));
    const uint64_t tipped = frameNow();
    EXPECT_FALSE(stall->isDraggingScoop());
    driver.touchUp(0, at(overTipArea()));
    frames(int(tipped + 192 - 1 - frameNow()));
    EXPECT_EQ(stall->getBucket()->getOpacity(), 254);
    EXPECT_EQ(stall->getBucketName(), "");
    frames(1);
    EXPECT_EQ(stall->getBucket()->getOpacity(), 255) << "ready 3.2 s after the tip";
    EXPECT_EQ(stall->getBucketName(), "Popcorn_PopupItem1.png");
    EXPECT_TRUE(stall->getBucketPop(20)->isVisible());
    EXPECT_FALSE(stall->getScoopPop(15)->isVisible());
    EXPECT_EQ(stall->getScoop()->getOpacity(), 254);

    SkeletonAnimation* girl = stall->customers().girl();
    dragBucketTo(onBubble(), false);
    EXPECT_EQ(storedBalance(), 30);
    EXPECT_EQ(TotalCoin, 30);
    EXPECT_FALSE(stall->isDraggingBucket());
    EXPECT_EQ(stall->getPanel()->nextSprite->getPosition(), Vec2(984, 710));
    EXPECT_EQ(girl->getQueuedAnimationNames(0), std::vector<std::string>{"Full_Happy"});
    EXPECT_EQ(stall->getLid()->getOpacity(), 255) << "the machine is reset for the next round";
    EXPECT_EQ(stall->getTrayPop(1)->getOpacity(), 0);
    EXPECT_FALSE(stall->getBucketPop(1)->isVisible());
    driver.touchUp(0, at(bucketFinger(onBubble())));
    frames(2 * kSecond);
    EXPECT_EQ(girl->getPosition(), Vec2(1500, 220));
    EXPECT_EQ(stall->getBucket()->getPosition(), PopcornView::kBucketHome)
        << "an empty bucket rose from below";
}

TEST_F(PopcornTest, AWrongBucketIsRefusedAndBinningTakesTenWhateverTheBalance) {
    open(2);
    setBalance(5);
    makePopcorn(1);
    fillBucket();
    // Refused at the bubble: home again, the hand shows the dustbin, the drag goes on.
    dragBucketTo(onBubble(), false);
    EXPECT_EQ(stall->getBucket()->getPosition(), PopcornView::kBucketHome);
    EXPECT_TRUE(stall->isDraggingBucket());
    EXPECT_EQ(storedBalance(), 5);
    driver.touchMove(0, at(bucketFinger(inDustbin())));
    EXPECT_FALSE(stall->isDraggingBucket());
    EXPECT_EQ(storedBalance(), -5);
    EXPECT_EQ(TotalCoin, -5);
    EXPECT_EQ(effectPlays("DustbinMove.mp3"), 1);
    driver.touchUp(0, at(bucketFinger(inDustbin())));
    frames(2 * kSecond);
    EXPECT_EQ(stall->getBucket()->getPosition(), PopcornView::kBucketHome);
    EXPECT_FLOAT_EQ(stall->getBucket()->getScale(), 1.0f);
    EXPECT_EQ(stall->getLid()->getOpacity(), 255);
    EXPECT_EQ(stall->getPopsTarget()->getOpacity(), 255);
    EXPECT_EQ(stall->getWallet()->getBalanceLabel()->getString(), "-5");
}

TEST_F(PopcornTest, TheNeverShownSecondBubbleRefusesEveryBucket) {
    open(1);
    makePopcorn(1);
    fillBucket();
    setBalance(20);
    // The rectangle reaches (414, 639), where the second bubble stands at scale 0.
    dragBucketTo(Vec2(400, 630), false);
    EXPECT_EQ(stall->getBucket()->getPosition(), PopcornView::kBucketHome);
    EXPECT_TRUE(stall->isDraggingBucket());
    EXPECT_EQ(storedBalance(), 20);
    driver.touchUp(0, at(bucketFinger(Vec2(400, 630))));
    dragBucketTo(onBubble());
    EXPECT_EQ(storedBalance(), 30) << "the same bucket matches the real bubble";
}

TEST_F(PopcornTest, TheNextCustomerIsDrawnAndMayBeTheOtherSkeleton) {
    open(1, 1, 1);
    makePopcorn(1);
    fillBucket();
    // The serve's praise voice, then the next customer: kind 2, second kind 1, the boy.
    nextDraws({0, 1, 0, 1});
    dragBucketTo(onBubble());
    frames(2 * kSecond);
    EXPECT_EQ(stall->customers().customer(), 2);
    EXPECT_EQ(stall->customers().item(1)->getName(), "Popcorn_PopupItem2.png");
    frames(2 * kSecond);
    EXPECT_EQ(stall->customers().boy()->getPosition(), Vec2(720, 220));
    EXPECT_EQ(stall->customers().girl()->getPosition(), Vec2(1500, 220));
}

TEST_F(PopcornTest, CancelledTouchesPutBackCupScoopAndBucket) {
    open(1);
    openLid();
    openKettle();
    touchPath(stall->getCupHome(2), {stall->getCupHome(2) + Vec2(0, 5), Vec2(500, 500)}, false);
    EXPECT_FALSE(stall->getCupShadow(2)->isVisible());
    EXPECT_FALSE(panelShown(stall->getPanel()));
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isDraggingCup());
    EXPECT_EQ(stall->getCup(2)->getPosition(), stall->getCupHome(2));
    EXPECT_EQ(stall->getCup(2)->getLocalZOrder(), 2);
    EXPECT_TRUE(stall->getCupShadow(2)->isVisible());
    EXPECT_TRUE(panelShown(stall->getPanel()));

    pourCup(2);
    frames(4 * kSecond);
    driver.tapNode(stall->getButton());
    frames(static_cast<int>(5.4 * kSecond));
    openLid();
    // A scoop filled and then taken away during its lock (after its 0.6 s wobble) goes home full; the bucket
    // can still be filled from there.
    touchPath(PopcornView::kScoopHome, {PopcornView::kScoopHome + Vec2(0, 3), scoopFinger(Vec2(238, 324))},
              false);
    frames(static_cast<int>(0.6 * kSecond));
    EXPECT_FALSE(Director::get().getInput().isEnabled());
    driver.touchCancel(0);
    frames(10);
    EXPECT_FALSE(stall->isDraggingScoop());
    EXPECT_EQ(stall->getScoop()->getPosition(), PopcornView::kScoopHome);
    EXPECT_TRUE(panelShown(stall->getPanel()));
    touchPath(PopcornView::kScoopHome, {PopcornView::kScoopHome + Vec2(0, 3), overTipArea()});
    frames(static_cast<int>(3.2 * kSecond) + 1);
    ASSERT_EQ(stall->getBucket()->getOpacity(), 255);

    dragBucketTo(Vec2(300, 450), false);
    EXPECT_TRUE(stall->isDraggingBucket());
    driver.touchCancel(0);
    EXPECT_FALSE(stall->isDraggingBucket());
    EXPECT_EQ(stall->getBucket()->getPosition(), PopcornView::kBucketHome);
    EXPECT_EQ(stall->getBucket()->getLocalZOrder(), 0);
    EXPECT_TRUE(panelShown(stall->getPanel()));
}

TEST_F(PopcornTest, TheMakingLoopStopsWhenTheStallIsLeftMidLoop) {
    open(1);
    makePopcorn(1);
    fillBucket();
    dragBucketTo(onBubble());
    ASSERT_EQ(stall->getPanel()->nextSprite->getPosition(), Vec2(984, 710));
    frames(kSecond);
    openLid();
    openKettle();
    pourCup(1);
    frames(4 * kSecond);
    driver.tapNode(stall->getButton());
    const unsigned loop = stall->getMakingSoundId();
    ASSERT_TRUE(Audio::get().isEffectPlaying(loop));
    // The settings panel's next sprite replaces the stall by the next-game screen before the stop.
    driver.tapNode(stall->getPanel()->nextSprite);
    frames(kSecond);
    EXPECT_EQ(driver.sceneStack(), std::vector<std::string>{"LoadingScreen_Complete"});
    EXPECT_FALSE(Audio::get().isEffectPlaying(loop));
}

// ---- Refills ----

class PopcornRefillTest : public PopcornTest {
  protected:
    // Cup 1 poured twice (each batch binned), then touched once the kettle is open: the popup opens.
    void openRefillPopupForCupOne() {
        open(2);
        for (int round = 0; round < 2; ++round) {
            makePopcorn(1);
            fillBucket();
            dragBucketTo(inDustbin());
            frames(2 * kSecond);
        }
        openLid();
        openKettle();
        driver.tapNode(stall->getCup(1));
        frames(40);
        ASSERT_EQ(stall->getRefillPopup()->getPosition(), Vec2(0, 0));
    }
};

TEST_F(PopcornRefillTest, OnlyTheEmptyCupIsOfferedAndAPaidCupIsRefilledAtTheClose) {
    openRefillPopupForCupOne();
    EXPECT_FLOAT_EQ(stall->getCupFilling(1)->getScaleY(), 0.0f);
    EXPECT_TRUE(stall->getRefillCupButton(1)->isVisible());
    EXPECT_TRUE(stall->getRefillCupCoin(1)->isVisible());
    EXPECT_FALSE(stall->getRefillCupButton(2)->isVisible());
    setBalance(20);
    driver.tapNode(stall->getRefillCupButton(1));
    ASSERT_TRUE(insertFiveCoins());
    EXPECT_EQ(storedBalance(), 15);
    // A second tap before the fill shows pushes nothing.
    driver.tapNode(stall->getRefillCupButton(1));
    frames(kSecond + 1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(storedBalance(), 15);
    EXPECT_TRUE(stall->getRefillCupFill(1)->isVisible());
    driver.tapNode(stall->getRefillClose());
    frames(kSecond);
    EXPECT_FLOAT_EQ(stall->getCupFilling(1)->getScaleY(), 1.0f);
    EXPECT_EQ(stall->getRefillPopup()->getPosition(), PopcornView::kPopupParked);
    EXPECT_FALSE(stall->getRefillCupButton(1)->isVisible());
}

TEST_F(PopcornRefillTest, ClosingUnpaidRefillsNothingAndBelowFiveCoinsTheRefillIsFree) {
    openRefillPopupForCupOne();
    setBalance(3);
    driver.tapNode(stall->getRefillClose());
    frames(kSecond);
    EXPECT_FLOAT_EQ(stall->getCupFilling(1)->getScaleY(), 0.0f);
    driver.tapNode(stall->getCup(1));
    frames(40);
    driver.tapNode(stall->getRefillCupButton(1));
    ASSERT_TRUE(insertFiveCoins());
    driver.tapNode(stall->getRefillClose());
    frames(kSecond);
    EXPECT_FLOAT_EQ(stall->getCupFilling(1)->getScaleY(), 1.0f);
    EXPECT_EQ(storedBalance(), 3);
}

}  // namespace
