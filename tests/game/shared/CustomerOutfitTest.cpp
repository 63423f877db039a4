/*
 * Checks which skeleton slots are visible after a customer is dressed, undressed or put into the
 * plain outfit. Each test loads a girl or boy skeleton, calls the outfit functions with the
 * matching kind and reads the slots' alpha back. The expected names spell out how costume numbers
 * become slot names. The last two tests cover the data and the limits: the shipped skeletons must
 * have the slots asked for, and a skeleton that failed to load, or is null, must do no harm.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/shared/CustomerOutfit.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

using game_test::GameTest;

// The costume slots of a skeleton that are shown (alpha 1), in draw order.
std::vector<std::string> shownCostumeSlots(const eng::SkeletonAnimation* skeleton) {
    std::vector<std::string> shown;
    // Body and head belong to the customer rather than the costume, so they are left out.
    for (const eng::SkeletonSlot& slot : skeleton->getSlots())
        if (slot.name != "body" && slot.name != "head" && slot.color.a > 0.5f) shown.push_back(slot.name);
    return shown;
}

// The kind must fit the files, because the same costume numbers select different slots for a girl
// and a boy.
struct Customer {
    CustomerKind kind;
    const char* json;
    const char* atlas;
};
const Customer kGirl{CustomerKind::Girl, "GirlDance.json", "GirlDance.atlas"};
const Customer kBoy{CustomerKind::Boy, "Boy.json", "Boy.atlas"};

class CustomerOutfitTest : public GameTest {
  protected:
    // The returned pointer stays usable for the whole test, since _keep holds a reference.
    eng::SkeletonAnimation* load(const Customer& who) {
        eng::SkeletonAnimation* skeleton = eng::SkeletonAnimation::createWithFile(who.json, who.atlas);
        _keep.push_back(skeleton);
        return skeleton;
    }
    // Keeps the skeletons alive past the frame's release.
    std::vector<eng::RefPtr<eng::SkeletonAnimation>> _keep;
};

TEST_F(CustomerOutfitTest, ACostumeShowsOneOfEachKindAndNothingOfTheLastOne) {
    struct Row {
        Customer who;
        Costume first, second;
        std::vector<std::string> expected;  // shown slots after the second costume, in draw order
    };
    // The costume numbers are, in order, shoes, dress, Googles, the girl's CD and CU pair, and the
    // boy's Cap. Thus {3, 2, 5, 4, 1} on the girl gives Shoes 3, D2, Googles5, CD4 and CU4, and
    // the final 1 has no effect. Her dress 2 has four pieces, the other dresses here five.
    const std::vector<Row> rows = {
        {kGirl,
         {0, 0, 1, 1, 1},
         {3, 2, 5, 4, 1},
         {"ShoesL3", "ShoesR3", "Googles5", "CD4", "CU4", "D2_1", "D2_2", "D2_3", "D2_4"}},
        {kGirl,
         {5, 3, 2, 2, 1},
         {0, 5, 1, 1, 1},
         {"Googles1", "CD1", "CU1", "ShoesL0", "ShoesR0", "D5_1", "D5_2", "D5_3", "D5_4", "D5_5"}},
        {kBoy,
         {1, 4, 2, 1, 3},
         {0, 0, 4, 1, 5},
         {"Googles4", "Cap5", "ShoesL0", "ShoesR0", "D0_1", "D0_2", "D0_3", "D0_4", "D0_5"}},
        {kBoy,
         {0, 0, 1, 1, 1},
         {5, 3, 1, 1, 2},
         {"Googles1", "ShoesL5", "ShoesR5", "Cap2", "D3_1", "D3_2", "D3_3", "D3_4", "D3_5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.who.json) + " dress " + std::to_string(row.second.dress));
        eng::SkeletonAnimation* skeleton = load(row.who);
        ASSERT_TRUE(skeleton->isLoaded());
        hideCostume(skeleton, row.who.kind);
        showCostume(skeleton, row.who.kind, row.first);
        // A slot that this call missed would stay in the list: in the first row, ShoesL0 and
        // ShoesR0 beside the new pair.
        hideCostume(skeleton, row.who.kind);
        showCostume(skeleton, row.who.kind, row.second);
        std::vector<std::string> expected = row.expected;
        std::vector<std::string> shown = shownCostumeSlots(skeleton);
        // Sorting both sides leaves draw order out of the comparison, while missing and extra
        // slots still fail it.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(CustomerOutfitTest, ThePlainOutfitIsShoesZeroAndDressZero) {
    for (const Customer& who : {kGirl, kBoy}) {
        SCOPED_TRACE(who.json);
        eng::SkeletonAnimation* skeleton = load(who);
        // A costume from an earlier customer must not show through.
        showCostume(skeleton, who.kind, {4, 1, 3, 2, 2});
        // No hideCostume comes before this, so dressPlain has to clear the old costume itself.
        dressPlain(skeleton, who.kind);
        std::vector<std::string> shown = shownCostumeSlots(skeleton);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"D0_1", "D0_2", "D0_3", "D0_4", "D0_5", "ShoesL0", "ShoesR0"}));
    }
}

TEST_F(CustomerOutfitTest, OurSkeletonsHaveEverySlotTheOutfitsName) {
    eng::clearRecentLogLines();
    for (const Customer& who : {kGirl, kBoy}) {
        eng::SkeletonAnimation* skeleton = load(who);
        ASSERT_TRUE(skeleton->isLoaded()) << who.json;
        hideCostume(skeleton, who.kind);
        dressPlain(skeleton, who.kind);
        // One index drives both shoes and dress, so numbers 0 to 5 of each are asked for.
        for (int dress = 0; dress <= 5; ++dress) showCostume(skeleton, who.kind, {dress, dress, 5, 5, 5});
    }
    // This relies on a missing slot being logged with the lower-case word "slot", as the search is
    // case-sensitive.
    for (const std::string& line : eng::recentLogLines())
        EXPECT_EQ(line.find("slot"), std::string::npos) << line;
}

TEST_F(CustomerOutfitTest, AnInertOrMissingSkeletonIsLeftAlone) {
    // A failed load still yields an object, one without slots, so the calls below get a real
    // pointer.
    eng::SkeletonAnimation* inert = eng::SkeletonAnimation::createWithFile("NoSuchCustomer.json", "x.atlas");
    hideCostume(inert, CustomerKind::Girl);
    showCostume(inert, CustomerKind::Boy, {});
    dressPlain(inert, CustomerKind::Boy);
    dressPlain(nullptr, CustomerKind::Girl);
    EXPECT_TRUE(inert->getSlots().empty());
}

}  // namespace
