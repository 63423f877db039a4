// The stall customers on a plain layer: kinds by slot, costumes, the entry's order of steps, the idle loop,
// the reactions and what missing skeletons leave.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/stalls/StallCustomers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// Every costume slot of either skeleton.
std::vector<std::string> costumeSlotNames() {
    std::vector<std::string> names;
    for (int i = 0; i <= 5; ++i) {
        for (const char* stem : {"Googles", "ShoesL", "ShoesR", "CD", "CU", "Cap"})
            names.push_back(stem + std::to_string(i));
        for (int part = 1; part <= 5; ++part)
            names.push_back("D" + std::to_string(i) + "_" + std::to_string(part));
    }
    return names;
}

// The costume slots a node shows (alpha 1).
std::set<std::string> shownCostume(SkeletonAnimation* node) {
    std::set<std::string> shown;
    for (const std::string& slot : costumeSlotNames())
        if (node->getSlotAlpha(slot).value_or(-1.0f) == 1.0f) shown.insert(slot);
    return shown;
}

// What a costume must show, written out from the costume table.
std::set<std::string> expectedCostume(int kind, const Costume& c) {
    const std::string s = std::to_string(c.shoes), d = std::to_string(c.dress);
    std::set<std::string> slots = {"Googles" + std::to_string(c.goggles), "ShoesL" + s, "ShoesR" + s};
    if (kind == StallCustomers::kGirl) {
        slots.insert("CD" + std::to_string(c.outfit));
        slots.insert("CU" + std::to_string(c.outfit));
    } else {
        slots.insert("Cap" + std::to_string(c.cap));
    }
    const int parts = kind == StallCustomers::kGirl && c.dress >= 2 && c.dress <= 4 ? 4 : 5;
    for (int part = 1; part <= parts; ++part) slots.insert("D" + d + "_" + std::to_string(part));
    return slots;
}

class StallCustomersTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        fillCharacterSkeleCache();
    }

    // A plain layer running with the customers on it; the hooks log their calls with the frame.
    void build(std::vector<Vec2> points, std::vector<int> counters) {
        Scene* scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        run(scene);
        customers.build({layer, 0, std::move(points), std::move(counters)},
                        {[this](int slot) {
                             calls.push_back({"draw", slot, frameNow()});
                         },
                         [this](int slot) {
                             calls.push_back({"lines", slot, frameNow()});
                         },
                         [this](int slot) {
                             calls.push_back({"present", slot, frameNow()});
                         }});
        frames(1);
    }
    void buildCone() { build({{357, 351}, {760, 351}}, {0, 3}); }

    static std::string animation(SkeletonAnimation* node) { return node->getCurrentAnimationName(0); }

    struct Call {
        std::string what;
        int slot;
        uint64_t frame;
    };
    Layer* layer = nullptr;
    StallCustomers customers;
    std::vector<Call> calls;
};

TEST_F(StallCustomersTest, KindsComeFromTheSlotCountersAndOnlyThatNodeFadesIn) {
    struct Case {
        const char* stall;
        std::vector<int> counters, slots, kinds;
    } cases[] = {
        // The cone stall: slot 1 a girl then boys, slot 2 a boy then girls, in any interleaving.
        {"cone", {0, 3}, {1, 2, 1, 2, 1, 1, 2}, {1, 2, 2, 1, 2, 2, 1}},
        // A one-slot stall (the juice stall): a girl, then boys.
        {"one slot", {0}, {1, 1, 1, 1}, {1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall);
        freshProcess();
        fillCharacterSkeleCache();
        std::vector<Vec2> points(c.counters.size(), Vec2(400, 350));
        build(points, c.counters);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            SCOPED_TRACE(i);
            const int slot = c.slots[i];
            customers.Customer_enter(slot);
            EXPECT_EQ(customers.customerKind[size_t(slot)], c.kinds[i]);
            seconds(StallCustomers::kFadeSeconds);
            EXPECT_EQ(customers.currentCustomer(slot)->getOpacity(), 255);
            EXPECT_EQ(customers.customerNode(slot, 3 - c.kinds[i])->getOpacity(), 0);
        }
    }
}

TEST_F(StallCustomersTest, CostumesAreDrawnInOrderAndShowOneOfEachPartWithNothingLeftOver) {
    buildCone();
    // The draws in order: shoes, then the girl's outfit, dress, goggles (raw values give lo + v mod span).
    Random::get().scriptNext({3, 2, 4, 1});
    customers.Customer_enter(1);
    const Costume girl = customers.lastCostume(1);
    EXPECT_EQ(girl.shoes, 3);
    EXPECT_EQ(girl.outfit, 3);
    EXPECT_EQ(girl.dress, 4);
    EXPECT_EQ(girl.goggles, 2);
    // The boy's: shoes, dress, goggles, cap.
    Random::get().scriptNext({5, 1, 0, 4});
    customers.Customer_enter(2);
    const Costume boy = customers.lastCostume(2);
    EXPECT_EQ(boy.shoes, 5);
    EXPECT_EQ(boy.dress, 1);
    EXPECT_EQ(boy.goggles, 1);
    EXPECT_EQ(boy.cap, 5);

    // Customer after customer on the same nodes (slot 1's boy, slot 2's girl): exactly the drawn costume
    // shows, until every dress of both kinds was seen.
    std::set<int> girlDresses, boyDresses;
    for (int n = 0; n < 60 && (girlDresses.size() < 6 || boyDresses.size() < 6); ++n) {
        for (int slot : {1, 2}) {
            customers.Customer_enter(slot);
            const int kind = customers.customerKind[size_t(slot)];
            const Costume& c = customers.lastCostume(slot);
            EXPECT_EQ(shownCostume(customers.currentCustomer(slot)), expectedCostume(kind, c))
                << "entry " << n;
            (kind == StallCustomers::kGirl ? girlDresses : boyDresses).insert(c.dress);
        }
    }
    EXPECT_EQ(girlDresses.size(), 6u);
    EXPECT_EQ(boyDresses.size(), 6u);
}

TEST_F(StallCustomersTest, AnEntryDrawsTheOrderAtOnceAndPresentsItOnTheNextFrame) {
    buildCone();
    const uint64_t entered = frameNow();
    customers.Customer_enter(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "draw");
    EXPECT_EQ(calls[1].what, "lines");
    EXPECT_EQ(calls[0].frame, entered);
    SkeletonAnimation* boy = customers.currentCustomer(2);
    EXPECT_EQ(boy->getOpacity(), 0);
    frames(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].what, "present");
    EXPECT_EQ(calls[2].slot, 2);
    EXPECT_EQ(calls[2].frame, entered + 1);
    EXPECT_GT(boy->getOpacity(), 0);
    EXPECT_LT(boy->getOpacity(), 255) << "still fading in";
}

TEST_F(StallCustomersTest, IdleLoopPlaysEachLookOnceAndDrawsTheNextWhenItEnds) {
    buildCone();
    customers.Customer_enter(1);
    SkeletonAnimation* girl = customers.currentCustomer(1);
    // arc4random() mod 9: 0 "Looking_Around" (2.0 s on the girl), then 11 mod 9 = 2 "Looking_Left".
    Random::get().scriptNext({0, 11});
    customers.Customer_Ideal_Animation(girl, 1);
    EXPECT_EQ(animation(girl), "Looking_Around");
    EXPECT_FALSE(girl->isLooping(0));
    frames(119);
    EXPECT_EQ(animation(girl), "Looking_Around");
    frames(1);
    EXPECT_EQ(animation(girl), "Looking_Left");
}

TEST_F(StallCustomersTest, AnAngryCustomerCutsTheIdleLoopSpeaksAndIdlesAgainAfterItsAnimation) {
    buildCone();
    customers.Customer_enter(1);
    SkeletonAnimation* girl = customers.currentCustomer(1);
    Random::get().scriptNext({0});  // "Looking_Around", 2.0 s
    customers.Customer_Ideal_Animation(girl, 1);
    frames(30);
    clearRecords();
    // The voice first (1 "No.mp3"), then the animation (2 "Tap_9Cray", 2.0 s).
    Random::get().scriptNext({0, 1, 5});
    customers.Customer_Angry_Animation(girl, 1);
    EXPECT_EQ(effectPlays("No.mp3"), 1);
    EXPECT_EQ(animation(girl), "Tap_9Cray");
    // Where the idle loop would have gone on (90 frames later) the angry animation still plays.
    frames(119);
    EXPECT_EQ(animation(girl), "Tap_9Cray");
    frames(1);
    EXPECT_EQ(animation(girl), "Looking_Right") << "idling again: 5 mod 9";
}

TEST_F(StallCustomersTest, EatingPlaysOnceThenIdlesWithTheEatSoundTwice) {
    buildCone();
    customers.Customer_enter(2);
    SkeletonAnimation* boy = customers.currentCustomer(2);
    customers.Customer_Ideal_Animation(boy, 2);
    clearRecords();
    customers.Customer_Eat_Animation(boy, 2);
    EXPECT_EQ(animation(boy), "Eating");
    EXPECT_EQ(boy->getQueuedAnimationNames(0), std::vector<std::string>{"Idle"});
    frames(1);
    EXPECT_EQ(effectPlays("eat.mp3"), 1);
    frames(60);
    EXPECT_EQ(effectPlays("eat.mp3"), 1);
    frames(10);
    EXPECT_EQ(effectPlays("eat.mp3"), 2) << "again 1.13 s after the first";
    seconds(3.0);
    EXPECT_EQ(effectPlays("eat.mp3"), 2);
    EXPECT_EQ(animation(boy), "Idle") << "the idle loop ended with the eating";
}

TEST_F(StallCustomersTest, DrinkingPlaysOnceThenIdlesWithTheDrinkSoundTwice) {
    build({{629, 257}}, {0});
    customers.Customer_enter(1);
    SkeletonAnimation* girl = customers.currentCustomer(1);
    customers.Customer_Ideal_Animation(girl, 1);
    clearRecords();
    customers.Customer_Drink_Animation(girl, 1);
    EXPECT_EQ(animation(girl), "Drinking");
    EXPECT_EQ(girl->getQueuedAnimationNames(0), std::vector<std::string>{"Idle"});
    frames(1);
    EXPECT_EQ(effectPlays("Girl_Drink.mp3"), 1);
    frames(129);
    EXPECT_EQ(effectPlays("Girl_Drink.mp3"), 1);
    frames(1);
    EXPECT_EQ(effectPlays("Girl_Drink.mp3"), 2) << "again 2.18 s after the first";
    seconds(5.0);
    EXPECT_EQ(effectPlays("Girl_Drink.mp3"), 2);
    EXPECT_EQ(animation(girl), "Idle") << "the idle loop ended with the drinking";
}

TEST_F(StallCustomersTest, TalkingPlaysOneOfThreeSpeechesThenIdlesAndLeavesTheNodesActionsRunning) {
    build({{629, 257}}, {0});
    customers.Customer_enter(1);
    SkeletonAnimation* girl = customers.currentCustomer(1);
    frames(1);
    for (uint32_t raw : {0u, 1u, 2u}) {
        girl->runAction(DelayTime::create(5.0f));
        const size_t running = girl->getNumberOfRunningActions();
        Random::get().scriptNext({raw});
        customers.Customer_Speech_Animation(girl, 1);
        EXPECT_EQ(animation(girl), "Speech" + std::to_string(raw + 1));
        EXPECT_FALSE(girl->isLooping(0));
        EXPECT_EQ(girl->getQueuedAnimationNames(0), std::vector<std::string>{"Idle"});
        EXPECT_EQ(girl->getNumberOfRunningActions(), running);
    }
}

TEST_F(StallCustomersTest, WithoutTheCachedSkeletonsTheCustomersAreInertButStillCome) {
    freshProcess();  // nothing in the skeleton cache
    buildCone();
    EXPECT_FALSE(customers.customerNode(1, StallCustomers::kGirl)->isLoaded());
    customers.Customer_enter(1);
    frames(1);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].what, "present");
    // An idle step on a missing animation waits a second before drawing the next.
    Random::get().scriptNext({0, 0, 0});
    customers.Customer_Ideal_Animation(customers.currentCustomer(1), 1);
    EXPECT_EQ(Random::get().scriptedLeft(), 2u);
    frames(59);
    EXPECT_EQ(Random::get().scriptedLeft(), 2u);
    frames(1);
    EXPECT_EQ(Random::get().scriptedLeft(), 1u);
}

}  // namespace
