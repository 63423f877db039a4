#include <algorithm>
#include <map>

#include "engine/base/random.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/menu.h"
#include "game/navigation/DailyChallenge.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/navigation/main_screen.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

class main_screenTest : public game_test::NavigationTest {
  protected:
    main_screen* start() {
        run(main_screen::createScene());
        return top<main_screen>();
    }
    // Today's reward was already given, so the menu comes up without the daily popup.
    void rewardAlreadyGivenToday() {
        store().setStringForKey("firstDate", "01/01/2027");
        store().setIntegerForKey("PreviousDay", game_test::kToday.day);
        store().setIntegerForKey("PreviousMonth", game_test::kToday.month);
        store().setIntegerForKey("PreviousYear", game_test::kToday.year);
        store().setIntegerForKey("RewardDayNumber", 3);
    }
    // The costume slots the girl shows (alpha 1).
    static std::vector<std::string> shownCostume(eng::SkeletonAnimation* girl) {
        std::vector<std::string> shown;
        for (const std::string& slot : main_screen::costumeSlotNames())
            if (girl->getSlotAlpha(slot).value_or(-1.0f) == 1.0f) shown.push_back(slot);
        std::sort(shown.begin(), shown.end());
        return shown;
    }
};

TEST_F(main_screenTest, EveryDrawnCostumeShowsExactlyItsMatchingSlots) {
    std::map<int, int> dresses;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        eng::Director::get().reset();
        eng::Random::get().seed(seed);
        main_screen* menu = start();
        ASSERT_TRUE(menu->getGirl()->isLoaded());
        const main_screen::Costume c = menu->getCostume();
        std::vector<std::string> expected = {
            "Googles" + std::to_string(c.goggles), "ShoesL" + std::to_string(c.shoes),
            "ShoesR" + std::to_string(c.shoes), "CD" + std::to_string(c.top), "CU" + std::to_string(c.top)};
        const int parts = (c.dress == 0 || c.dress == 1 || c.dress == 5) ? 5 : 4;
        for (int part = 1; part <= parts; ++part)
            expected.push_back("D" + std::to_string(c.dress) + "_" + std::to_string(part));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shownCostume(menu->getGirl()), expected);
        ++dresses[c.dress];
    }
    // The seeds reach every dress, so both part counts were checked.
    EXPECT_EQ(dresses.size(), 6u);
}

TEST_F(main_screenTest, BuildDrawsFromTheSharedGeneratorInTableOrder) {
    rewardAlreadyGivenToday();
    // Balloon waits, then per bird: size (arc4random), wait, flight time, distance; Play's and More's waits;
    // the costume (shoes, top, dress, goggles); the girl's first animation.
    eng::Random::get().scriptNext({0,
                                   0,  // balloons
                                   0xFFFFFFFFu,
                                   1,
                                   2,
                                   50,  // bird 1: size 0.2, 2 s, 10 s, -1450
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,
                                   0,  // birds 2 and 3
                                   0,
                                   0,  // Play, More
                                   3,
                                   1,
                                   4,
                                   0,    // shoes 3, top 2, dress 4, goggles 1
                                   9});  // k = 10
    main_screen* menu = start();
    EXPECT_EQ(eng::Random::get().scriptedLeft(), 0u);
    const main_screen::Costume c = menu->getCostume();
    EXPECT_EQ((std::vector<int>{c.shoes, c.top, c.dress, c.goggles}), (std::vector<int>{3, 2, 4, 1}));
    EXPECT_EQ(menu->getGirl()->getCurrentAnimationName(0), "Dance_1");

    eng::SkeletonAnimation* bird1 = nullptr;
    for (eng::Node* child : menu->getChildren()) {
        auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(child);
        if (skeleton && skeleton->getJsonFile() == "LS_Birds.json") {
            bird1 = skeleton;
            break;
        }
    }
    ASSERT_NE(bird1, nullptr);
    EXPECT_FLOAT_EQ(bird1->getScaleX(), 0.2f);
    frames(120 + 300);  // the 2 s wait, then half of the 10 s flight
    EXPECT_NEAR(bird1->getPositionX(), 1300.0f - 725.0f, 0.5f);
}

TEST_F(main_screenTest, TwoBuildsDrawTheirOwnCostumeAndTheGirlKeepsDancing) {
    main_screen* first = start();
    const main_screen::Costume a = first->getCostume();
    eng::Director::get().replaceScene(main_screen::createScene());
    frames(1);
    main_screen* second = top<main_screen>();
    ASSERT_NE(second, first);
    const main_screen::Costume b = second->getCostume();
    EXPECT_FALSE(a.shoes == b.shoes && a.top == b.top && a.dress == b.dress && a.goggles == b.goggles);

    // The girl plays one table animation at a time and a new one follows when it ends.
    const std::vector<std::string>& names = main_screen::girlAnimationNames();
    eng::RefPtr<eng::TrackEntry> last;  // held, so a new entry never reuses its address
    int entries = 0;
    for (int f = 0; f < 60 * 20; ++f) {
        frames(1);
        eng::TrackEntry* now = second->getGirl()->getCurrent(0);
        ASSERT_NE(now, nullptr);
        ASSERT_NE(std::find(names.begin() + 1, names.end(), now->getAnimationName()), names.end());
        EXPECT_FALSE(now->isLoop());
        if (now != last.get()) {
            last = now;
            ++entries;
        }
    }
    // Every animation lasts 1.5 to 4 s: 20 s hold at least five of them.
    EXPECT_GE(entries, 5);
}

TEST_F(main_screenTest, VendorWalksInWorksTheMachineAndWalksBack) {
    rewardAlreadyGivenToday();
    main_screen* menu = start();
    eng::SkeletonAnimation* vendor = menu->getVendor();
    frames(1);
    EXPECT_EQ(vendor->getCurrentAnimationName(0), "B_Walk2");
    seconds(3.0);
    EXPECT_EQ(vendor->getPosition(), eng::Vec2(917, 218));
    EXPECT_EQ(vendor->getCurrentAnimationName(0), "B_Machine");
    EXPECT_EQ(vendor->getQueuedAnimationNames(0), std::vector<std::string>{"F_Idle"});
    seconds(5.0);
    EXPECT_EQ(vendor->getCurrentAnimationName(0), "F_Walk2");
    // One frame before the walk back ends, the loop's next round starts with it at (1122, 105) again.
    frames(178);
    EXPECT_NEAR(vendor->getPositionX(), 1123.0f, 2.0f);
    EXPECT_NEAR(vendor->getPositionY(), 158.0f, 1.0f);
    EXPECT_FLOAT_EQ(vendor->getScaleX(), 1.5f);
    frames(1);
    EXPECT_EQ(vendor->getPosition(), eng::Vec2(1122, 105));
    EXPECT_EQ(vendor->getCurrentAnimationName(0), "B_Walk2");
}

TEST_F(main_screenTest, PlayPressesFadesToTheLevelListWithInputOffUntilItArrives) {
    rewardAlreadyGivenToday();
    main_screen* menu = start();
    seconds(0.6);  // Play is still growing in: the press starts at once
    driver.tapNode(menu->getPlay());
    EXPECT_FALSE(eng::Director::get().getInput().isEnabled());
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 1);
    driver.tapNode(menu->getPlay());  // dropped: input is off
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 1);
    frames(32);
    EXPECT_NE(top<main_screen>(), nullptr);
    frames(1);
    EXPECT_NE(top<LevelScreenScroll>(), nullptr);
    frames(60);
    EXPECT_FALSE(eng::Director::get().isTransitionRunning());
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
}

TEST_F(main_screenTest, BackKeyClosesTheDailyPopupOnlyAfterTwoSecondsAndOncePerSecond) {
    main_screen* menu = start();
    ASSERT_EQ(isDaily_Popup, 1);
    seconds(1.5);
    driver.back();
    EXPECT_EQ(isDaily_Popup, 1);  // Back is not delivered before 2.0 s
    seconds(1.0);
    driver.back();
    EXPECT_EQ(isDaily_Popup, 0);
    EXPECT_FALSE(DC->getBackdrop()->isVisible());
    // The guard: a second press within the second does not start a new one.
    seconds(0.5);
    driver.back();
    EXPECT_EQ(menu->getBackground()->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(menu->getBackground()->getNumberOfRunningActions(), 0u);
}

TEST_F(main_screenTest, TitleWobblesOnceForTwoTapsWithinItsWobble) {
    rewardAlreadyGivenToday();
    main_screen* menu = start();
    seconds(3.0);  // the titles have grown in; the title sound of 1.0 s has played
    const int before = effectPlays("MS_title_sound.mp3");
    driver.tapNode(menu->getTitle(1));
    seconds(0.5);
    driver.tapNode(menu->getTitle(1));
    EXPECT_EQ(effectPlays("MS_title_sound.mp3"), before + 1);
    seconds(1.5);
    EXPECT_EQ(menu->getTitle(1)->getOpacity(), 255);
    driver.tapNode(menu->getTitle(1));
    EXPECT_EQ(effectPlays("MS_title_sound.mp3"), before + 2);
}

TEST_F(main_screenTest, MoreAnswersOnlyOnceItHasFlownIn) {
    rewardAlreadyGivenToday();
    start();
    seconds(0.5);
    driver.tap({641, 163});  // More is still parked far away
    seconds(1.0);
    EXPECT_EQ(javaCalls("moreApps"), 0);
    driver.tap({641, 163});
    frames(22);  // the 0.4 s press from the touch's frame has not ended yet
    EXPECT_EQ(javaCalls("moreApps"), 0);
    frames(1);
    EXPECT_EQ(javaCalls("moreApps"), 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
}

TEST_F(main_screenTest, IconAdvertisementComesInOnlyWhenTheSdkHasOne) {
    struct Case {
        const char* answer;
        eng::Vec2 position;
        std::vector<std::string> iconArgs;  // the last showIconAd call (hide sends the 0 x 0 rectangle)
    };
    // Frame 1280 x 720: sx 1.25, sy 0.9375.
    for (const Case& c : {Case{"YES", {-40, 111}, {"38", "561", "100", "93"}},
                          Case{"NO", {44000, -350}, {"0", "720", "0", "0"}}}) {
        SCOPED_TRACE(c.answer);
        eng::Director::get().reset();
        eng::JavaBridge::get().reset();
        answer("isIconLoaded", c.answer);
        main_screen* menu = start();
        EXPECT_EQ(menu->getIconAd()->getPosition(), c.position);
        EXPECT_EQ(lastJavaArgs("showIconAd"), c.iconArgs);
    }
}

}  // namespace
