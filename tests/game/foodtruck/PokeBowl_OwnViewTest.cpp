// The poke-bowl oven: what it adds to the oven base. Two pieces and two slots held in tags, either piece into
// either free slot (a piece over a filled slot carried on to the free one), the door closable at the second
// drop, the input locks at the openings, take-outs only over a piece's own home on the plate, a praise voice
// on every drop, the end burst and the pop, and cancelled drags.
#include "game/foodtruck/PokeBowl_OwnView.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Oven = PokeBowl_OwnView;

class PokeOvenTest : public cooking_test::CookingStepTest<Oven> {
  protected:
    static Vec2 slot(int n) { return Oven::kSlotAt[n - 1]; }
    // Where a dragged piece (70 above the finger) is centred on `at`.
    static Vec2 fingerFor(const Vec2& at) { return at - Oven::kDragOffset; }
    // Piece n's home on the plate, in the layer's space.
    Vec2 home(int n) const { return placeOf(step->getPlateMeat(n)); }

    // The first opening, the plate in front of the oven (1.7 s); the frame of the tap.
    uint64_t openFirst() {
        const uint64_t tap = tapOn(door());
        until(tap, 1.7);
        return tap;
    }
    // Plate piece n carried over slot `s` and released; the frame of that move.
    uint64_t putIn(int n, int s) {
        downOn(step->getPlateMeat(n));
        move(fingerFor(slot(s)));
        const uint64_t at = frameNow();
        up();
        return at;
    }
    // Both pieces in, the door closed, the bake to its end (10.41 s after the button).
    void bake() {
        openFirst();
        putIn(1, 1);
        const uint64_t full = putIn(2, 2);
        until(full, 0.1);
        const uint64_t closed = tapOn(door());
        until(closed, 0.7);
        const uint64_t pressed = tapOn(step->getStartButton());
        until(pressed, 10.41);
    }
    // The second opening with input back and the plate in front of the oven.
    void reopen() { until(tapOn(door()), 1.7); }
    Sprite* door() const { return step->getDoor(); }
    Sprite* ovenMeat(int n) const { return step->getOvenMeat(n); }
};

TEST_F(PokeOvenTest, BuildsTwoFreeSlotsAndThePlateWithTwoPiecesOffScreen) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(PokeBowl_OwnView_Hint, step->getHint());
    EXPECT_EQ(PokeBowl_OwnView_Setting, step->getPanel());
    EXPECT_EQ(step->getPanel()->gameListSprite->getPosition(), Vec2(-70, 600));
    ASSERT_EQ(step->getOvenItemCount(), 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ovenMeat(n)->getPosition(), slot(n));
        EXPECT_EQ(ovenMeat(n)->getTextureName(), "PokeBowl_Meat.png");
        EXPECT_EQ(ovenMeat(n)->getTag(), Oven::kSlotFree);
        EXPECT_FALSE(ovenMeat(n)->isVisible());
        EXPECT_EQ(step->getPlateMeat(n)->getParent(), step->getPlate());
        EXPECT_EQ(step->getPlateMeat(n)->getPosition(), Oven::kHomeOnPlate[n - 1]);
    }
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 234));
}

TEST_F(PokeOvenTest, EitherPieceGoesIntoEitherFreeSlotAndTheDoorClosesFromTheSecondDrop) {
    open();
    const uint64_t tap = tapOn(door());
    EXPECT_FALSE(inputOn());
    until(tap, 0.3 - 1.0 / 60);
    EXPECT_FALSE(inputOn());
    until(tap, 0.3);
    EXPECT_TRUE(inputOn()) << "0.3 s after the first opening";
    until(tap, 1.7);
    EXPECT_EQ(step->getPlate()->getPosition(), Oven::plateHome());

    clearRecords();
    putIn(2, 1);
    EXPECT_EQ(ovenMeat(1)->getTag(), Oven::kRawIn);
    EXPECT_TRUE(ovenMeat(1)->isVisible());
    EXPECT_FALSE(step->getPlateMeat(2)->isVisible());
    EXPECT_EQ(step->getPlateMeat(2)->getOpacity(), 254);
    EXPECT_EQ(step->getPlateMeat(2)->getPosition(), Oven::kHomeOnPlate[1]);
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(door()->getOpacity(), 254);

    // Piece 1 over the filled slot 1 stays on the finger; carried on, the free slot 2 takes it.
    downOn(step->getPlateMeat(1));
    move(fingerFor(slot(1)));
    EXPECT_TRUE(step->isDraggingMeat());
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    move(fingerFor(slot(2)));
    const uint64_t full = frameNow();
    EXPECT_FALSE(step->isDraggingMeat());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(ovenMeat(2)->getTag(), Oven::kRawIn);
    EXPECT_EQ(step->getPutIn(), 2);
    EXPECT_EQ(praiseVoices(), 2);
    EXPECT_EQ(door()->getOpacity(), 253) << "closable at once";
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(493, 231));
    up();
    until(full, 1.2);
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 234));
}

TEST_F(PokeOvenTest, EachPieceComesOutOnlyOverItsOwnHomeAndTheSecondEndsTheStep) {
    open();
    bake();
    for (int n = 1; n <= 2; ++n) {
        EXPECT_EQ(ovenMeat(n)->getTextureName(), "PokeBowl_MeatFry1.png") << n;
        EXPECT_EQ(ovenMeat(n)->getTag(), Oven::kRawIn) << n;
    }
    // The opening touch lies on slot 1: the meat tests run, but the swinging door refuses a take-out.
    clearRecords();
    const uint64_t second = down(slot(1));
    EXPECT_EQ(effectPlays("oven_open.mp3"), 1);
    EXPECT_FALSE(step->isTakingOut());
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_EQ(ovenMeat(1)->getTag(), Oven::kReadyToTakeOut);
    EXPECT_EQ(ovenMeat(2)->getTag(), Oven::kReadyToTakeOut);
    EXPECT_FALSE(inputOn());
    up();
    until(second, 1.3 - 1.0 / 60);
    EXPECT_FALSE(inputOn());
    until(second, 1.3);
    EXPECT_TRUE(inputOn()) << "1.3 s after the second opening";
    until(second, 1.7);

    // Piece 1 over piece 2's home is refused and goes back into its slot at release.
    downOn(ovenMeat(1));
    ASSERT_TRUE(step->isTakingOut());
    move(fingerFor(home(2)));
    EXPECT_TRUE(step->isTakingOut());
    EXPECT_EQ(ovenMeat(1)->getLocalZOrder(), 3);
    EXPECT_FALSE(panelShown());
    up();
    EXPECT_EQ(ovenMeat(1)->getPosition(), slot(1));
    EXPECT_EQ(ovenMeat(1)->getLocalZOrder(), 0);
    EXPECT_TRUE(panelShown());

    downOn(ovenMeat(1));
    move(fingerFor(home(1)));
    const uint64_t first = frameNow();
    EXPECT_FALSE(step->isTakingOut());
    EXPECT_FALSE(ovenMeat(1)->isVisible());
    EXPECT_EQ(ovenMeat(1)->getTag(), Oven::kTakenOut);
    EXPECT_TRUE(step->getPlateMeat(1)->isVisible());
    EXPECT_EQ(step->getPlateMeat(1)->getTextureName(), "PokeBowl_MeatFry1.png");
    EXPECT_EQ(step->getPlateMeat(1)->getOpacity(), 254);
    up();
    until(first, 1.3);
    EXPECT_EQ(step->getPlate()->getPosition(), Oven::plateHome()) << "the plate waits for the second";

    downOn(ovenMeat(2));
    move(fingerFor(home(2)));
    const uint64_t last = frameNow();
    EXPECT_EQ(ovenMeat(2)->getTag(), Oven::kTakenOut);
    up();
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 2);
    EXPECT_EQ(praiseVoices(), 2);
    until(last, 1.0 - 1.0 / 60);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    until(last, 1.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
    until(last, 1.2);
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(1500, 234));
    until(last, 2.0 - 1.0 / 60);
    EXPECT_EQ(stackDepth(), 2u);
    until(last, 2.0);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the second take-out";
}

TEST_F(PokeOvenTest, EveryDropInAndOutPlaysTheDropSoundWithAPraiseVoice) {
    open();
    bake();
    reopen();
    for (int n = 1; n <= 2; ++n) {
        downOn(ovenMeat(n));
        move(fingerFor(home(n)));
        up();
    }
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 4);
    EXPECT_EQ(praiseVoices(), 4);
}

TEST_F(PokeOvenTest, CancelledDragsPutThePieceBackAsATouchEndDoes) {
    open();
    openFirst();
    downOn(step->getPlateMeat(1));
    move({700, 650});
    ASSERT_TRUE(step->isDraggingMeat());
    cancel();
    EXPECT_FALSE(step->isDraggingMeat());
    EXPECT_EQ(step->getPlateMeat(1)->getPosition(), Oven::kHomeOnPlate[0]);
    EXPECT_EQ(step->getPlateMeat(1)->getOpacity(), 255);
    EXPECT_TRUE(panelShown());

    open();
    bake();
    reopen();
    downOn(ovenMeat(2));
    move({300, 650});
    ASSERT_TRUE(step->isTakingOut());
    cancel();
    EXPECT_FALSE(step->isTakingOut());
    EXPECT_EQ(ovenMeat(2)->getPosition(), slot(2));
    EXPECT_EQ(ovenMeat(2)->getLocalZOrder(), 0);
    EXPECT_EQ(ovenMeat(2)->getTag(), Oven::kReadyToTakeOut) << "to be tried again";
    EXPECT_TRUE(panelShown());
}

}  // namespace
