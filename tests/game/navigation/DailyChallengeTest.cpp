#include <climits>

#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/navigation/DailyChallenge.h"
#include "game/navigation/main_screen.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

using eng::Date;

TEST(DailyChallengeStreak, StepFromTheStoredDateToToday) {
    struct Case {
        Date previous, today;
        int step;
    };
    const Case cases[] = {
        {{2027, 3, 10}, {2027, 3, 10}, 0},  // the same day
        {{2027, 3, 10}, {2027, 3, 11}, 1},  // the next day
        {{2027, 3, 10}, {2027, 3, 14}, 4},  // a gap within one month
        {{2027, 3, 10}, {2027, 3, 9}, -1},  // the clock was set back
        {{2027, 1, 31}, {2027, 2, 1}, 1},   // a month end
        {{2027, 4, 28}, {2027, 5, 1}, 1},   // generous: the 28th to the 1st counts as the next day
        {{2027, 4, 29}, {2027, 5, 1}, 1},  {{2027, 4, 30}, {2027, 5, 1}, 1},
        {{2027, 1, 15}, {2027, 2, 1}, 2},                                      // a gap across a month
        {{2027, 1, 31}, {2027, 2, 2}, 2},  {{2026, 12, 31}, {2027, 1, 1}, 1},  // the new year
        {{2026, 12, 30}, {2027, 1, 1}, 2},  // a gap across the new year: day 1, not nothing
        {{2026, 12, 31}, {2027, 1, 2}, 2}, {{2026, 12, 15}, {2027, 1, 16}, 32},
        {{2025, 6, 1}, {2027, 6, 1}, 2},  // years later
        {{2027, 6, 1}, {2026, 6, 5}, 4},  // a year back: the day of the month decides, as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.previous.day << "." << c.previous.month << "." << c.previous.year << " -> "
                     << c.today.day << "." << c.today.month << "." << c.today.year);
        EXPECT_EQ(DailyChallenge::streakStep(c.previous, c.today), c.step);
    }
}

class DailyChallengeTest : public game_test::NavigationTest {
  protected:
    DailyChallenge* start() {
        run(DailyChallenge::createScene());
        return top<DailyChallenge>();
    }
    // The store as the last shown reward left it.
    void lastRewardOn(const Date& date, int day) {
        store().setStringForKey("firstDate", "01/01/2026");
        store().setIntegerForKey("PreviousDay", date.day);
        store().setIntegerForKey("PreviousMonth", date.month);
        store().setIntegerForKey("PreviousYear", date.year);
        store().setIntegerForKey("RewardDayNumber", day);
    }
    static Date storedPrevious() {
        return {storedInt("PreviousYear"), storedInt("PreviousMonth"), storedInt("PreviousDay")};
    }
};

TEST_F(DailyChallengeTest, FreshInstallShowsDayOneAndStoresTodayEverywhere) {
    eng::Calendar::get().setToday({2024, 3, 5});
    DailyChallenge* daily = start();
    EXPECT_EQ(daily->getDayShown(), 1);
    EXPECT_EQ(isDaily_Popup, 1);
    EXPECT_EQ(store().getStringForKey("firstDate"), "05/03/2024");
    EXPECT_EQ(storedInt("FirstDay"), 5);
    EXPECT_EQ(storedInt("FirstMonth"), 3);
    EXPECT_EQ(storedInt("FirstYear"), 2024);
    EXPECT_EQ(storedPrevious(), (Date{2024, 3, 5}));
    EXPECT_EQ(storedInt("RewardDayNumber"), 1);
    EXPECT_EQ(DailyChallange_CoinObj, daily->getWallet());
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
}

TEST_F(DailyChallengeTest, StreakDayAndDateStoredWhenThePopupShows) {
    struct Case {
        Date previous;
        int storedDay;
        Date today;
        int shown;  // 0: no popup, nothing stored
    };
    const Case cases[] = {
        {{2027, 3, 10}, 1, {2027, 3, 10}, 0}, {{2027, 3, 10}, 1, {2027, 3, 11}, 2},
        {{2027, 3, 10}, 6, {2027, 3, 11}, 7}, {{2027, 3, 10}, 7, {2027, 3, 11}, 1},
        {{2027, 3, 10}, 4, {2027, 3, 13}, 1}, {{2027, 1, 31}, 3, {2027, 2, 1}, 4},
        {{2027, 1, 15}, 3, {2027, 2, 1}, 1},  {{2026, 12, 31}, 5, {2027, 1, 1}, 6},
        {{2026, 12, 30}, 5, {2027, 1, 1}, 1}, {{2027, 3, 10}, 2, {2027, 3, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous.day << "." << c.previous.month << " day " << c.storedDay
                                        << " -> " << c.today.day << "." << c.today.month);
        eng::Director::get().reset();
        isDaily_Popup = 0;
        lastRewardOn(c.previous, c.storedDay);
        eng::Calendar::get().setToday(c.today);
        DailyChallenge* daily = start();
        EXPECT_EQ(daily->getDayShown(), c.shown);
        EXPECT_EQ(isDaily_Popup, c.shown ? 1 : 0);
        EXPECT_EQ(daily->getPopupLayer() != nullptr, c.shown != 0);
        EXPECT_EQ(storedInt("RewardDayNumber"), c.shown ? c.shown : c.storedDay);
        EXPECT_EQ(storedPrevious(), c.shown ? c.today : c.previous);
    }
}

TEST_F(DailyChallengeTest, NextMenuOfTheSameDayShowsNothing) {
    start();
    eng::Director::get().replaceScene(DailyChallenge::createScene());
    frames(1);
    isDaily_Popup = 0;
    eng::Director::get().replaceScene(DailyChallenge::createScene());
    frames(1);
    EXPECT_EQ(top<DailyChallenge>()->getDayShown(), 0);
    EXPECT_EQ(isDaily_Popup, 0);
}

TEST_F(DailyChallengeTest, ClaimPaysTheDayOnceAndClosesTwoSecondsLater) {
    const int table[] = {25, 50, 75, 100, 150, 200, 300};
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        eng::Director::get().reset();
        store().setIntegerForKey("TotalCoin", 10);
        TotalCoin = 10;
        lastRewardOn({2026, 12, 31}, day - 1);
        DailyChallenge* daily = start();
        ASSERT_EQ(daily->getDayShown(), day);
        frames(31);  // the popup has slid in
        // Two quick releases: the second lands inside the press pulse and pays nothing.
        driver.tapNode(daily->getClaimButton());
        driver.tapNode(daily->getClaimButton());
        EXPECT_EQ(daily->getClaimedAmount(), table[day - 1]);
        EXPECT_EQ(storedInt("TotalCoin"), 10 + table[day - 1]);
        EXPECT_EQ(TotalCoin, 10 + table[day - 1]);
        EXPECT_FALSE(daily->getClaimButton()->isEnabled());
        EXPECT_EQ(effectPlays("Particle_1.mp3"), 1);

        frames(117);  // 2.0 s after the first touch end (two taps took four frames), less one frame
        EXPECT_EQ(isDaily_Popup, 1);
        frames(1);
        EXPECT_EQ(isDaily_Popup, 0);
        EXPECT_FALSE(daily->getBackdrop()->isVisible());
        seconds(1.0);
        EXPECT_EQ(storedInt("TotalCoin"), 10 + table[day - 1]);
        eng::Audio::get().reset();
    }
}

TEST_F(DailyChallengeTest, TodaysCardIsHighlightedAndNoCardTakesTouches) {
    lastRewardOn({2026, 12, 31}, 2);
    DailyChallenge* daily = start();
    ASSERT_EQ(daily->getDayShown(), 3);
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        const char* expected = d == 3   ? "Daily_Back_1_1.png"
                               : d == 7 ? "Daily_Back_2_2.png"
                                        : "Daily_Back_2_1.png";
        EXPECT_EQ(daily->getCard(d)->getNormalImage(), expected);
        EXPECT_FALSE(daily->getCard(d)->isEnabled());
    }
}

TEST_F(DailyChallengeTest, WhileThePopupIsUpTheMenuBeneathDoesNotReact) {
    run(main_screen::createScene());
    main_screen* menu = top<main_screen>();
    ASSERT_EQ(isDaily_Popup, 1);
    seconds(2.0);
    driver.tapNode(menu->getPlay());
    EXPECT_TRUE(eng::Director::get().getInput().isEnabled());
    EXPECT_EQ(effectPlays("tool_particle.mp3"), 0);
}

TEST(DailyChallengeStreak, ExtremeStoredDatesGiveAStepWithoutOverflowing) {
    // A hand-edited store can hold any numbers as the date of the last reward.
    struct Case {
        Date previous;
        int step;
    };
    const Case cases[] = {
        {{2027, 1, INT_MIN}, INT_MAX},      // 1 - INT_MIN days later: a gap
        {{2027, 1, INT_MAX}, 1 - INT_MAX},  // far in the future: nothing
        {{INT_MIN, 1, 1}, 2},               // years ago
        {{INT_MAX, 1, 1}, 0},               // years ahead, the same day of the month
        {{2027, INT_MIN, 1}, 2},            // months ago
        {{INT_MIN, INT_MIN, INT_MIN}, 2},   //
        {{INT_MAX, INT_MAX, INT_MAX}, 1 - INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.previous.day << "." << c.previous.month << "." << c.previous.year);
        EXPECT_EQ(DailyChallenge::streakStep(c.previous, game_test::kToday), c.step);
    }
}

TEST_F(DailyChallengeTest, BalancesAndStreakDaysAtTheIntLimitStayThere) {
    // The balance as a hand-edited store may hold it: at the limit, past it as digits, as a real.
    const char* balances[] = {"2147483647", "\"1234567890123456789012345678901234567890\"", "1e20"};
    for (const char* balance : balances) {
        SCOPED_TRACE(balance);
        eng::Director::get().reset();
        ASSERT_TRUE(store().loadFromText(std::string(R"({"TotalCoin": )") + balance + "}"));
        TotalCoin = 0;
        lastRewardOn({2026, 12, 31}, 0);
        DailyChallenge* daily = start();
        frames(31);
        driver.tapNode(daily->getClaimButton());
        EXPECT_EQ(daily->getClaimedAmount(), 25);
        EXPECT_EQ(TotalCoin, INT_MAX);
        EXPECT_EQ(storedInt("TotalCoin"), INT_MAX);
        seconds(1.5);
        EXPECT_EQ(daily->getWallet()->getBalanceLabel()->getString(), "2147483647");
    }

    // A streak day at the limit: the next day starts the streak again; a first run keeps the stored count.
    eng::Director::get().reset();
    lastRewardOn({2026, 12, 31}, INT_MAX);
    EXPECT_EQ(start()->getDayShown(), 1);
    EXPECT_EQ(storedInt("RewardDayNumber"), 1);

    eng::Director::get().reset();
    store().setStringForKey("firstDate", "");
    store().setIntegerForKey("RewardDayNumber", INT_MAX);
    EXPECT_EQ(start()->getDayShown(), 1) << "the popup shows day 1 for a day outside the table";
    EXPECT_EQ(storedInt("RewardDayNumber"), INT_MAX);
}

}  // namespace
