// The game list in a screen of its own: slots and order by play count, badges, the knob, the tap that counts
// a play, and the opener's release of the games beneath.
#include <climits>

#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/shared/LevelListScroll.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

// A screen that shows the list the way the four real screens do.
class ListScreen : public Layer {
  public:
    // The list is built into this layer with two callbacks: a button event goes to OnButtonClick,
    // and each scroll event moves the knob. Both capture this, which holds because the list is a
    // member of the same object.
    bool init(LevelListStyle style) {
        if (!Layer::init()) return false;
        list.build(
            this, style, [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); },
            [this](Ref*, ScrollEventType) { list.moveKnob(); });
        return true;
    }
    // The list decides whether an event counts as a choice. The opener is scheduled only when it
    // returns true, so presses that are ignored never start it.
    void OnButtonClick(Ref* sender, TouchEventType type) {
        if (list.OnButtonClick(sender, type))
            scheduleOnce(&ListScreen::OpenLevel, LevelListScroll::kOpenDelay);
    }
    // Runs kOpenDelay after an accepted tap. The count lets a test tell an opener that ran without
    // opening a game from one that did not run.
    void OpenLevel(float) {
        ++opens;
        list.openLevel();
    }
    LevelListScroll list;
    int opens = 0;
};

class LevelListScrollTest : public game_test::SharedLayersTest {
  protected:
    // Stores the play counts of games 1, 2, 3, ... (the rest 0).
    void storeCounts(std::initializer_list<int> counts) {
        // Games are numbered from 1, so the first count goes to "LevelPlay1". This has to be
        // called before the list is built, which is when the counts are read.
        int n = 1;
        for (int c : counts) store().setIntegerForKey("LevelPlay" + std::to_string(n++), c);
    }
    // The screen as a scene of its own over the booth, pushed like the quit popup.
    ListScreen* pushList(const LevelListStyle& style) {
        // The frame at the end lets the pushed scene become the running one. The screen member
        // always means the list pushed last; after popScene it must not be used until the next
        // push.
        Scene* scene = Scene::create();
        screen = eng::create<ListScreen>(style);
        scene->addChild(screen, 0);
        Director::get().pushScene(scene);
        driver.frames(1);
        return screen;
    }
    // Games by slot, read from where the buttons stand.
    std::vector<int> gamesBySlot() const {
        // Slots are the outer loop, so the result reads from slot 0 on. Positions are compared
        // exactly, and a button standing in no slot makes the result shorter than MaxLevel, which
        // fails the comparison with the expected order.
        std::vector<int> out;
        for (int k = 0; k < MaxLevel; ++k)
            for (int n = 1; n <= MaxLevel; ++n)
                if (screen->list.getButton(n)->getPosition() ==
                    LevelListScroll::slotPosition(screen->list.getStyle(), k))
                    out.push_back(n);
        return out;
    }

    ListScreen* screen = nullptr;
};

// Equal counts keep number order, and a negative count sorts before 0. For {2, 0, 1} the unplayed
// games 2 and 4 to 15 come first, then game 3 with one play, then game 1 with two.
TEST_F(LevelListScrollTest, OrderByPlayCountPutsTheLeastPlayedFirst) {
    struct Case {
        std::vector<int> counts;  // games 1, 2, ...; the others 0
        std::vector<int> order;
    } cases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {{2, 0, 1}, {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3, 1}},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1}, {15, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {{-2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2},
         {1, 15, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        // Index 0 stays unused so that a game's number is its index, hence 16 entries for 15
        // games.
        int counts[16] = {};
        for (size_t i = 0; i < c.counts.size(); ++i) counts[i + 1] = c.counts[i];
        EXPECT_EQ(LevelListScroll::orderByPlayCount(counts, 15), c.order);
    }
}

// The quit popup is one column with a step of 255: 3720 - 14 * 255 = 150. The level-select list
// fills row by row, so slot 14 stands alone at the bottom left, 2034 - 7 * 268 = 158. The in-game
// list fills the left column downwards with slots 0 to 7, then the right one upwards from 158 +
// 268 = 426.
TEST_F(LevelListScrollTest, SlotTablesOfTheThreeLayouts) {
    struct Case {
        LevelListStyle style;
        int slot;
        Vec2 at;
    } cases[] = {
        {LevelListStyle::quitPopupList(), 0, {128.5f, 3720}},
        {LevelListStyle::quitPopupList(), 14, {128.5f, 150}},
        {LevelListStyle::levelSelectList(), 1, {400, 2034}},
        {LevelListStyle::levelSelectList(), 14, {175, 158}},
        {LevelListStyle::inGameList(), 7, {175, 158}},  // bottom left
        {LevelListStyle::inGameList(), 8, {435, 426}},  // bottom of the right column
        {LevelListStyle::inGameList(), 14, {435, 2034}},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelListScroll::slotPosition(c.style, c.slot), c.at) << c.slot;
}

TEST_F(LevelListScrollTest, TheBuiltListFollowsThePlayCountsWithBadgesForUnplayedGames) {
    storeCounts({2, 0, 1});
    runBooth();
    pushList(LevelListStyle::quitPopupList());
    EXPECT_EQ(gamesBySlot(), (std::vector<int>{2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 3, 1}));
    // Building the list also copies the stored counts into the global array, indexed by game
    // number.
    EXPECT_EQ(LevelValue[1], 2);
    for (int n = 1; n <= MaxLevel; ++n) {
        EXPECT_EQ(screen->list.getButton(n)->getTag(), n);
        EXPECT_EQ(screen->list.getButton(n)->getNormalPicture(), "KVRO_LVl_" + std::to_string(n) + ".png");
        // Games 1 and 3 are the two with plays, so theirs are the only hidden badges.
        EXPECT_EQ(screen->list.getBadge(n)->isVisible(), n == 2 || n > 3) << n;
        EXPECT_EQ(screen->list.getBadge(n)->getNumberOfRunningActions(), 1u) << "every badge animates";
    }
    driver.seconds(0.5);
    // Badge 1 is hidden and still moves through its pictures, because visibility does not stop the
    // animation.
    EXPECT_EQ(screen->list.getBadge(1)->getTextureName(), "KVRO_new_animation_4.png");

    // The level-select list keeps number order whatever the counts.
    Director::get().popScene();
    // The frame lets the pop take effect before the next list is pushed over the booth.
    driver.frames(1);
    pushList(LevelListStyle::levelSelectList());
    EXPECT_EQ(gamesBySlot(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

// The quit popup's knob stands at 560 - 3.5 * percent, so 50 gives 385; the next-game list uses
// 531 - 2.9 * percent. The lower clamp leaves a small overshoot alone: 100.5 gives 208.25 and
// stays, while 101 would give 206.5 and is set to 209. At -1 the result of 563.5 is held at 560.
TEST_F(LevelListScrollTest, KnobFollowsTheScrollWithinItsClamps) {
    struct Case {
        LevelListStyle style;
        float percent;
        float knobY;
    } cases[] = {
        {LevelListStyle::quitPopupList(), 0, 560},          {LevelListStyle::quitPopupList(), 50, 385},
        {LevelListStyle::quitPopupList(), -1, 560},         {LevelListStyle::quitPopupList(), 100, 210},
        {LevelListStyle::quitPopupList(), 100.5f, 208.25f}, {LevelListStyle::quitPopupList(), 101, 209},
        {LevelListStyle::nextGameList(), 0, 531},           {LevelListStyle::nextGameList(), 100, 241},
        {LevelListStyle::nextGameList(), 102, 235.2f},      {LevelListStyle::nextGameList(), 103, 235},
    };
    runBooth();
    for (const Case& c : cases) {
        pushList(c.style);
        ScrollView* view = screen->list.getScrollView();
        // Negative when the content is taller than the view. The inner container stands at this
        // value at 0 percent, at half of it at 50 and at 0 at 100 percent; a percentage above 100
        // moves it past the end.
        const float range = view->getContentSize().height - view->getInnerContainerSize().height;
        view->setInnerContainerPosition(Vec2(0, range * (1.0f - c.percent / 100.0f)));
        EXPECT_NEAR(screen->list.getKnob()->getPositionY(), c.knobY, 0.01f) << c.percent;
        // At the ends p is exact, and so is the knob: the rule is worked in double and stored once.
        if (c.percent == 0.0f || c.percent == 100.0f) {
            EXPECT_EQ(screen->list.getKnob()->getPositionY(), c.knobY) << c.percent;
        }
        Director::get().popScene();
        driver.frames(1);
    }
}

// Game 5 starts at 4 plays in the store, and the tap must make both the store and the global copy
// 5. The second tap, on game 1, must leave no trace: no play, no tap sound and no further opening.
TEST_F(LevelListScrollTest, ATapCountsOnePlayAndTheSecondTapIsIgnored) {
    storeCounts({0, 0, 0, 0, 4});
    LevelValue[5] = 40;  // whatever the copy held, the store grows by one
    runBooth();
    pushList(LevelListStyle::inGameList());
    clearRecords();
    driver.tapNode(screen->list.getButton(5));
    // Shows that the second button still accepts touches after the first choice, so it is the list
    // that ignores the tap and not a button that is out of reach.
    ASSERT_TRUE(
        screen->list.getButton(1)->wouldTakeTouchAt(TestDriver::worldCentre(screen->list.getButton(1))));
    driver.tapNode(screen->list.getButton(1));
    EXPECT_EQ(which_level, 5);
    EXPECT_EQ(store().getIntegerForKey("LevelPlay5"), 5);
    EXPECT_EQ(LevelValue[5], 5);
    EXPECT_EQ(store().getIntegerForKey("LevelPlay1", 0), 0);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);
    EXPECT_EQ(audioCalls("stopAllEffects"), 1);
    EXPECT_EQ(javaMethods(), (std::vector<std::string>{"bannerAdTop", "interstitialAd", "showIconAd",
                                                       "rectangleBannerHide"}));
    // Long enough for the delayed opener to run, and to run again had the second tap scheduled it.
    driver.seconds(0.6);
    EXPECT_EQ(screen->opens, 1);
}

// The finger starts on the first button and travels 150 units, which scrolls the list and cancels
// the press. The wait afterwards would give a wrongly scheduled opener time to show itself.
TEST_F(LevelListScrollTest, ADragThatScrollsTheListChoosesNothing) {
    runBooth();
    pushList(LevelListStyle::quitPopupList());
    const Vec2 on = TestDriver::worldCentre(screen->list.getButton(1));
    driver.drag(on, Vec2(on.x, on.y + 150), 0.3);
    driver.seconds(1.0);
    EXPECT_FALSE(screen->list.isChosen());
    EXPECT_EQ(store().getIntegerForKey("LevelPlay1", 0), 0);
    EXPECT_EQ(screen->opens, 0);
}

// The name is what the tests look for on top of the stack to know that the game has opened.
eng::Scene* standInGame() {
    Scene* s = Scene::create();
    s->setName("StandInGame");
    return s;
}

// A list in a pushed scene leaves the covered game for good: the opener releases it, so the stack holds the
// new game only. The next-game screen is replaced in like a game and swaps only the top scene.
TEST_F(LevelListScrollTest, AGameOpenedFromAPushedListReleasesTheGameBeneath) {
    // The booth and the pushed list make a depth of 2 before the tap. Releasing the booth leaves
    // 1, while swapping just the top scene keeps 2 and destroys nothing.
    struct Case {
        const char* list;
        LevelListStyle style;
        size_t depth;
        int released;
    } cases[] = {
        {"quit popup", LevelListStyle::quitPopupList(), 1, 1},
        {"in-game list", LevelListStyle::inGameList(), 1, 1},
        {"next-game screen", LevelListStyle::nextGameList(), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Each case starts from fresh state, since the case before has counted a play and chosen a
        // level.
        freshProcess();
        storeCounts({0});  // game 1 stands first, in view
        // The factory is replaced for this case only. The old one is kept and put back once the
        // opener has run, so the registry is unchanged for whatever runs next.
        const LevelSceneFactory before = setLevelFactory(1, &standInGame);
        runBooth();
        pushList(c.style);
        // The counter is static and keeps growing, so the difference is compared and not the value
        // itself.
        const int destroyed = game_test::BoothStandIn::destroyed;
        driver.tapNode(screen->list.getButton(1));
        driver.seconds(0.6);
        setLevelFactory(1, before);
        EXPECT_EQ(stackDepth(), c.depth);
        EXPECT_EQ(topSceneName(), "StandInGame");
        EXPECT_EQ(game_test::BoothStandIn::destroyed - destroyed, c.released);
        // Drops the scenes still on the stack, so the next case's booth starts on an empty one.
        Director::get().reset();
    }
}

// The opener does run, as the count of 1 shows, but the registry has no scene for game 2 and logs
// a line instead. The stack therefore keeps the booth and the list.
TEST_F(LevelListScrollTest, TheOpenerAsksTheRegistryAndOpensNothingForAnUnbuiltGame) {
    runBooth();
    pushList(LevelListStyle::quitPopupList());
    clearRecords();
    driver.tapNode(screen->list.getButton(2));
    driver.seconds(0.6);
    EXPECT_EQ(screen->opens, 1);
    EXPECT_EQ(logLinesWith("game 2 "), 1);
    EXPECT_EQ(stackDepth(), 2u) << "no game scene is built yet: the list stays in its chosen state";
}

// Adding 1 to INT_MAX would overflow a signed int, which is undefined in C++, so the count is held
// there in both the store and the global copy. The tap still chooses the game.
TEST_F(LevelListScrollTest, APlayCountAtTheIntLimitStaysThere) {
    storeCounts({0, INT_MAX});
    runBooth();
    pushList(LevelListStyle::inGameList());
    driver.tapNode(screen->list.getButton(2));
    EXPECT_EQ(which_level, 2);
    EXPECT_EQ(store().getIntegerForKey("LevelPlay2"), INT_MAX);
    EXPECT_EQ(LevelValue[2], INT_MAX);
}

}  // namespace
