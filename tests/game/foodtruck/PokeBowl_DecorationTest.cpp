// The poke bowl's decoration: the bowl and the plate coming in (the plate stopping 130 left of 93), the meat
// before the tomato, the two peeling taps with their input locks, the one cut of at least 50 down, the halves
// picked again where they lie after a miss, the bowl's exit and the pop, and cancelled drags.
#include "engine/effects/motion_streak.h"
#include "game/foodtruck/PokeBowl_Decoration.h"
#include "game/shared/Hand_Indication.h"
#include "tests/game/foodtruck/CookingStepTest.h"

using namespace eng;

namespace {

using Decoration = PokeBowl_Decoration;

class PokeDecorationTest : public cooking_test::CookingStepTest<Decoration> {
  protected:
    // Bowl and plate in (1.7 s).
    void arrive() { seconds(1.7); }
    // A plate item carried so that its loose copy (70 above the finger) is centred on `at`; the finger stays.
    void carry(const Sprite* item, const Vec2& at) {
        downOn(item);
        move(at - Decoration::kCopyLift);
    }
    // A plate item dropped into the bowl; the frame of the drop.
    uint64_t intoBowl(const Sprite* item) {
        carry(item, Decoration::kBowlAt);
        const uint64_t dropped = frameNow();
        up();
        return dropped;
    }
    // From the build to the egg in place (the meat in, the tomato back on the plate and in, the egg's slide).
    void toTheEgg() {
        arrive();
        until(intoBowl(step->getPlateMeat()), 1.9);
        until(intoBowl(step->getPlateTomato()), 1.2);
    }
    // The two peeling taps, each waiting out its lock.
    void peel() {
        until(tapOn(step->getEgg()), Decoration::kTapLock);
        until(tapOn(step->getEgg()), Decoration::kTapLock);
    }
    // A downward stroke of `length` through the guide's middle.
    void swipe(float length) {
        const Vec2 c = Decoration::kGuideAt;
        down(c + Vec2(0, length / 2));
        move(c - Vec2(0, length / 2));
        up();
    }
    Vec2 bowlMiddle() const { return step->getBowl()->getPosition(); }
};

TEST_F(PokeDecorationTest, TheBowlComesFromTheRightAndThePlateStops130LeftOf93) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(PokeBowl_Decorate_hint, step->getHint());
    EXPECT_EQ(PokeBowl_Decorate_Setting, step->getPanel());
    EXPECT_EQ(step->getBowl()->getPosition(), Vec2(1500, 287));
    struct Child {
        const Sprite* sprite;
        const char* picture;
        Vec2 at;
        int z;
        bool shown;
    };
    const Child children[] = {
        {step->getBowlRice(), "PokeBowl_BowlRice.png", {122, 104}, 0, true},
        {step->getBowlTomato(), "PokeBowl_Tometo.png", {126, 75}, 0, false},
        {step->getBowlEgg(), "PokeBowl_BowlEgg.png", {125, 117}, 1, false},
        {step->getBowlMeat(1), "PokeBowl_MeatFry1.png", {84, 84}, 0, false},
        {step->getBowlMeat(2), "PokeBowl_MeatFry2.png", {83, 153}, 1, false},
        {step->getBowlRim(), "PokeBowl_BowlUp.png", {122, 104}, 0, true},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.picture);
        EXPECT_EQ(c.sprite->getParent(), step->getBowl());
        EXPECT_EQ(c.sprite->getTextureName(), c.picture);
        EXPECT_EQ(c.sprite->getPosition(), c.at);
        EXPECT_EQ(c.sprite->getLocalZOrder(), c.z);
        EXPECT_EQ(c.sprite->isVisible(), c.shown);
    }
    EXPECT_TRUE(step->getPlate()->isFlippedX());
    EXPECT_TRUE(step->getPlateMeat()->isVisible());
    EXPECT_FALSE(step->getPlateTomato()->isVisible());
    EXPECT_EQ(step->getLooseMeat()->getLocalZOrder(), 5);
    EXPECT_FALSE(step->getGuide()->isVisible());
    EXPECT_FLOAT_EQ(step->getGuide()->getScale(), 1.0f);
    EXPECT_EQ(step->getKnife().getTrail()->getLocalZOrder(), 3);
    seconds(1.7 - 1.0 / 60);
    EXPECT_NE(step->getPlate()->getPosition(), Decoration::plateStop());
    frames(1);
    EXPECT_EQ(step->getBowl()->getPosition(), Vec2(719, 287));
    EXPECT_EQ(step->getPlate()->getPosition(), Vec2(93 - 130, 444)) << "the edge offset is subtracted";
    // On this wide frame the meat stands where the first hint starts, right of the window's left edge.
    EXPECT_GT(layer->convertToWorldSpace(placeOf(step->getPlateMeat())).x, 50.0f);
}

TEST_F(PokeDecorationTest, TheMeatGoesInBeforeTheTomatoWhichThePlateBringsBackAndAMissGoesBackToThePlate) {
    open();
    arrive();
    // The tomato is hidden on the plate: a touch where it lies picks the meat above it, never the tomato.
    downOn(step->getPlateTomato());
    EXPECT_NE(step->getDragged(), Decoration::kTomato);
    up();

    // A drag that misses the bowl puts the meat back on the plate.
    carry(step->getPlateMeat(), {400, 600});
    EXPECT_EQ(step->getDragged(), Decoration::kMeat);
    EXPECT_FALSE(step->getPlateMeat()->isVisible());
    EXPECT_TRUE(step->getLooseMeat()->isVisible());
    EXPECT_EQ(step->getLooseMeat()->getPosition(), Vec2(400, 600));
    EXPECT_FALSE(panelShown());
    up();
    EXPECT_EQ(step->getDragged(), Decoration::kNothing);
    EXPECT_TRUE(step->getPlateMeat()->isVisible());
    EXPECT_FALSE(step->getLooseMeat()->isVisible());
    EXPECT_TRUE(panelShown());

    clearRecords();
    const uint64_t meat = intoBowl(step->getPlateMeat());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_EQ(step->getPlateMeat()->getOpacity(), 254);
    EXPECT_FALSE(step->getPlateMeat()->isVisible());
    EXPECT_TRUE(step->getBowlMeat(1)->isVisible());
    EXPECT_TRUE(step->getBowlMeat(2)->isVisible());
    EXPECT_TRUE(panelShown());
    until(meat, 1.2 - 1.0 / 60);
    EXPECT_FALSE(step->getPlateTomato()->isVisible());
    until(meat, 1.2);
    EXPECT_EQ(step->getPlate()->getPosition(), Decoration::kPlateAway);
    EXPECT_TRUE(step->getPlateTomato()->isVisible()) << "shown while the plate is away";
    until(meat, 1.9);
    EXPECT_EQ(step->getPlate()->getPosition(), Decoration::plateStop());

    clearRecords();
    const uint64_t tomato = intoBowl(step->getPlateTomato());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 1);
    EXPECT_TRUE(step->getBowlTomato()->isVisible());
    EXPECT_EQ(step->getPlateTomato()->getOpacity(), 254);
    until(tomato, 1.2);
    EXPECT_EQ(step->getPlate()->getPosition(), Decoration::kPlateAway) << "away for good";
    EXPECT_EQ(step->getEgg()->getPosition(), Decoration::kEggAt);
    EXPECT_EQ(step->getHint()->getHand()->getPosition(), Vec2(259, 201)) << "the hand taps the egg";
}

TEST_F(PokeDecorationTest, TwoTapsPeelTheEggEachLockingInputHalfASecondAndTheSecondShowsTheGuide) {
    open();
    toTheEgg();
    clearRecords();
    const uint64_t first = tapOn(step->getEgg());
    EXPECT_EQ(step->getEggTaps(), 1);
    EXPECT_TRUE(step->getShell(1)->isVisible());
    EXPECT_EQ(step->getEgg()->getTextureName(), "PokeBowl_EggBoil2.png");
    EXPECT_FALSE(inputOn());
    // A tap inside the lock is not delivered.
    until(first, 0.3);
    tapOn(step->getEgg());
    EXPECT_EQ(step->getEggTaps(), 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    until(first, 0.5 - 1.0 / 60);
    EXPECT_FALSE(inputOn());
    until(first, 0.5);
    EXPECT_TRUE(inputOn());

    const uint64_t second = downOn(step->getEgg());
    EXPECT_EQ(step->getEggTaps(), 0);
    EXPECT_TRUE(step->getShell(2)->isVisible());
    EXPECT_EQ(step->getEgg()->getTextureName(), "PokeBowl_EggBoil3.png");
    EXPECT_EQ(step->getEgg()->getOpacity(), 254);
    EXPECT_TRUE(step->getGuide()->isVisible()) << "shown by the second tap's own touch";
    EXPECT_NEAR(step->getKnife().getStart().y, placeOf(step->getEgg()).y, 0.01) << "the stroke starts here";
    up();
    until(second, 0.5);

    // A third tap peels nothing; the touch only starts a new knife stroke.
    clearRecords();
    down(placeOf(step->getEgg()) + Vec2(5, 0));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(step->getEggTaps(), 0);
    EXPECT_NEAR(step->getKnife().getStart().x, placeOf(step->getEgg()).x + 5, 0.01) << "a new stroke";
    up();
}

TEST_F(PokeDecorationTest, OneSwipeOf50DownCutsTheEggAndNothingCutsAgain) {
    open();
    toTheEgg();
    peel();
    clearRecords();
    swipe(49);
    EXPECT_EQ(step->getEgg()->getOpacity(), 254) << "49 is too short";
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 0);

    swipe(50);
    const uint64_t cut = frameNow();
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
    EXPECT_EQ(step->getEgg()->getOpacity(), 253);
    EXPECT_FALSE(step->getEgg()->isVisible());
    EXPECT_FALSE(step->getGuide()->isVisible());
    EXPECT_TRUE(step->getLeftHalf()->isVisible());
    EXPECT_TRUE(step->getRightHalf()->isVisible());
    EXPECT_TRUE(panelShown());
    until(cut, 0.9);
    EXPECT_EQ(step->getLeftHalf()->getPosition(), Vec2(216, 219));
    EXPECT_FLOAT_EQ(step->getLeftHalf()->getRotation(), -80.0f);
    EXPECT_EQ(step->getRightHalf()->getPosition(), Vec2(290, 218));
    EXPECT_FLOAT_EQ(step->getRightHalf()->getRotation(), 80.0f);

    // Past the cooldown, a long swipe across the guide's old place cuts nothing more.
    until(cut, 1.2);
    swipe(150);
    EXPECT_EQ(effectPlays("KnifeCut.mp3"), 1);
    EXPECT_FALSE(step->getGuide()->isVisible());
}

TEST_F(PokeDecorationTest, MissedHalvesArePickedAgainWhereTheyLieAndTheFullBowlLeavesBeforeThePop) {
    open();
    toTheEgg();
    peel();
    swipe(60);
    seconds(1.0);
    const Vec2 left = step->getLeftHalf()->getPosition();

    downOn(step->getRightHalf());
    ASSERT_TRUE(step->isDraggingHalves());
    move({500, 600});
    EXPECT_FALSE(step->getLeftHalf()->isVisible());
    EXPECT_TRUE(step->getCarriedEgg()->isVisible());
    EXPECT_EQ(step->getCarriedEgg()->getPosition(), Vec2(500, 600)) << "right under the finger";
    EXPECT_FALSE(panelShown());
    up();
    EXPECT_FALSE(step->isDraggingHalves());
    EXPECT_TRUE(step->getLeftHalf()->isVisible());
    EXPECT_EQ(step->getLeftHalf()->getPosition(), left);
    EXPECT_FALSE(step->getCarriedEgg()->isVisible());

    clearRecords();
    downOn(step->getLeftHalf());
    ASSERT_TRUE(step->isDraggingHalves()) << "picked again where it lies";
    move(bowlMiddle());
    const uint64_t dropped = frameNow();
    EXPECT_FALSE(step->isDraggingHalves());
    EXPECT_EQ(step->getCarriedEgg()->getOpacity(), 254);
    EXPECT_FALSE(step->getCarriedEgg()->isVisible());
    EXPECT_TRUE(step->getBowlEgg()->isVisible());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);
    EXPECT_EQ(praiseVoices(), 1);
    up();
    EXPECT_FALSE(step->getLeftHalf()->isVisible()) << "the halves are in the bowl";
    until(dropped, 1.0 - 1.0 / 60);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 0);
    until(dropped, 1.0);
    EXPECT_EQ(effectPlays("ending particle.mp3"), 1);
    until(dropped, 1.4);
    EXPECT_EQ(step->getBowl()->getPosition(), Vec2(1500, 287));
    until(dropped, 2.0 - 1.0 / 60);
    EXPECT_EQ(stackDepth(), 2u);
    until(dropped, 2.0);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the halves went in";
}

TEST_F(PokeDecorationTest, CancelledDragsOfAPlateItemAndOfTheHalvesActAsTheirTouchEnds) {
    open();
    arrive();
    carry(step->getPlateMeat(), {400, 600});
    ASSERT_EQ(step->getDragged(), Decoration::kMeat);
    cancel();
    EXPECT_EQ(step->getDragged(), Decoration::kNothing);
    EXPECT_TRUE(step->getPlateMeat()->isVisible());
    EXPECT_FALSE(step->getLooseMeat()->isVisible());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(step->getPlateMeat()->getOpacity(), 255);

    until(intoBowl(step->getPlateMeat()), 1.9);
    until(intoBowl(step->getPlateTomato()), 1.2);
    peel();
    swipe(60);
    seconds(1.0);
    downOn(step->getLeftHalf());
    move({500, 600});
    ASSERT_TRUE(step->isDraggingHalves());
    cancel();
    EXPECT_FALSE(step->isDraggingHalves());
    EXPECT_TRUE(step->getLeftHalf()->isVisible());
    EXPECT_TRUE(step->getRightHalf()->isVisible());
    EXPECT_FALSE(step->getCarriedEgg()->isVisible());
    EXPECT_TRUE(panelShown());
}

}  // namespace
