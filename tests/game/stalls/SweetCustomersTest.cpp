// The sweet-stall customer as both stalls build it: the first customer's walk and bubble, the order drawn
// into the bubble's nodes, the plain outfit on both skeletons, and the hit tests of the places nobody stands
// at.
#include <algorithm>
#include <set>
#include <string>

#include "engine/media/sprite.h"
#include "engine/render/picture_cache.h"
#include "game/stalls/CottonCandy_View.h"
#include "game/stalls/PopcornView.h"
#include "game/stalls/SweetCustomers.h"
#include "tests/game/stalls/SweetStallTest.h"

using namespace eng;

namespace {

using sweet_test::kSecond;

// The costume slots a skeleton shows (alpha above one half), whatever their order.
std::set<std::string> shownCostume(const SkeletonAnimation* skeleton) {
    std::set<std::string> shown;
    for (const SkeletonSlot& slot : skeleton->getSlots())
        if (slot.name != "body" && slot.name != "head" && slot.color.a > 0.5f) shown.insert(slot.name);
    return shown;
}

const std::set<std::string> kPlainOutfit = {"ShoesL0", "ShoesR0", "D0_1", "D0_2", "D0_3", "D0_4", "D0_5"};

// Both stalls with their first customer's numbers: from where to where it walks, its bubble.
struct Stall {
    const char* name;
    bool candy;
    Vec2 parked, stand, bubble;
};

class SweetCustomersTest : public sweet_test::SweetStallTest {
  protected:
    SweetCustomers& open(const Stall& s) {
        if (s.candy) {
            nextDraws({0, 0, 2, 3});  // bubble pictures, then shape 3 and colour 4
            return openStall<CottonCandy_View>()->customers();
        }
        nextDraws({0, 0, 1, 0, 1});  // bubble pictures, then kind 2, second kind 1, the boy
        return openStall<PopcornView>()->customers();
    }
};

const Stall kStalls[] = {
    {"cotton candy", true, {-270, 220}, {280, 220}, {414, 639}},
    {"popcorn", false, {1500, 220}, {720, 220}, {580, 639}},
};

TEST_F(SweetCustomersTest, TheFirstCustomerWaitsOneSecondWalksOneAndItsBubbleIsFullAtThreePointThree) {
    for (const Stall& s : kStalls) {
        SCOPED_TRACE(s.name);
        freshProcess();
        SweetCustomers& c = open(s);
        SkeletonAnimation* walker = c.skeleton(1);
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->getPosition(), s.parked);
        EXPECT_FLOAT_EQ(walker->getScale(), 0.43f);
        EXPECT_EQ(walker->getCurrentAnimationName(0), "Idle");
        EXPECT_TRUE(walker->isLooping(0));
        EXPECT_EQ(c.bubble(1)->getPosition(), s.bubble);
        EXPECT_FLOAT_EQ(c.bubble(1)->getScale(), 0.0f);

        frames(kSecond);
        EXPECT_EQ(walker->getPosition(), s.parked) << "waits 1.0 s";
        frames(kSecond - 1);
        EXPECT_NE(walker->getPosition(), s.stand);
        frames(1);
        EXPECT_EQ(walker->getPosition(), s.stand) << "stands after 2.0 s";
        frames(kSecond);
        EXPECT_FLOAT_EQ(c.bubble(1)->getScale(), 0.0f) << "the bubble waits 3.0 s";
        frames(17);
        EXPECT_LT(c.bubble(1)->getScale(), 1.0f);
        frames(1);
        EXPECT_FLOAT_EQ(c.bubble(1)->getScale(), 1.0f) << "full size at 3.3 s";

        // Nobody else came: the second place's bubble never grew and the other skeleton stayed parked.
        frames(10 * kSecond);
        EXPECT_FLOAT_EQ(c.bubble(2)->getScale(), 0.0f);
        SkeletonAnimation* other = walker == c.girl() ? c.boy() : c.girl();
        EXPECT_EQ(other->getPosition(), Vec2(1500, 220));
    }
}

TEST_F(SweetCustomersTest, TheOrderIsDrawnIntoTheBubbleNodes) {
    SweetCustomers& candy = open(kStalls[0]);
    EXPECT_EQ(candy.item(1)->getTextureName(), "CottonCandy_CandyShape3.png");
    EXPECT_EQ(candy.item(1)->getName(), "Shape_3.png");
    EXPECT_EQ(candy.item(1)->getColor(), Color3B(74, 231, 43));
    EXPECT_EQ(candy.bubble(1)->getTag(), 3);
    EXPECT_TRUE(candy.bubble(1)->isFlippedX());
    // The place nobody entered keeps its first picture, unnamed and untinted.
    EXPECT_EQ(candy.item(2)->getTextureName(), "CottonCandy_CandyShape1.png");
    EXPECT_EQ(candy.item(2)->getName(), "");
    EXPECT_EQ(candy.item(2)->getColor(), Color3B(255, 255, 255));
    EXPECT_FALSE(candy.bubble(2)->isFlippedX());

    freshProcess();
    SweetCustomers& popcorn = open(kStalls[1]);
    EXPECT_EQ(popcorn.item(1)->getTextureName(), "Popcorn_PopupItem2.png");
    EXPECT_EQ(popcorn.item(1)->getName(), "Popcorn_PopupItem2.png");
    EXPECT_EQ(popcorn.secondKind(), 1);
    EXPECT_EQ(popcorn.customer(), 2);
    EXPECT_EQ(popcorn.skeleton(1), popcorn.boy());
    EXPECT_EQ(popcorn.bubble(2)->getPosition(), Vec2(414, 639));
    EXPECT_TRUE(popcorn.bubble(2)->isFlippedX());
    EXPECT_EQ(popcorn.item(2)->getName(), "");
}

TEST_F(SweetCustomersTest, BothSkeletonsWearThePlainOutfitInBothStalls) {
    for (const Stall& s : kStalls) {
        SCOPED_TRACE(s.name);
        freshProcess();
        SweetCustomers& c = open(s);
        EXPECT_EQ(shownCostume(c.girl()), kPlainOutfit);
        EXPECT_EQ(shownCostume(c.boy()), kPlainOutfit);
        EXPECT_FLOAT_EQ(slotAlpha(c.girl(), "D2_4"), 0.0f) << "the girl's dress 2 has four parts";
        EXPECT_FLOAT_EQ(slotAlpha(c.boy(), "Cap5"), 0.0f);
        EXPECT_FLOAT_EQ(slotAlpha(c.girl(), "CU5"), 0.0f);
    }
}

TEST_F(SweetCustomersTest, AMissingSkeletonFileLeavesAnInertCustomerAndTheStallStanding) {
    // The assets without the customers' files: the stall builds, walks nobody and logs the missing files.
    Files::get().setSearchPaths({dataFolder().path()});
    PictureCache::get().reset();
    nextDraws({0, 0, 0, 0});
    CottonCandy_View* stall = openStall<CottonCandy_View>();
    ASSERT_NE(stall, nullptr);
    EXPECT_FALSE(stall->customers().girl()->isLoaded());
    frames(4 * kSecond);
    EXPECT_EQ(stall->customers().girl()->getPosition(), Vec2(280, 220)) << "the inert node still walks";
    EXPECT_GT(logLinesWith("GirlDance.json"), 0);
}

}  // namespace
