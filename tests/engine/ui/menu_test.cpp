// Menus of picture items: which touches the menu claims, when the item's callback fires, item pictures.
#include "engine/ui/menu.h"

#include <functional>

#include "tests/engine/ui/ui_fixture.h"

using namespace eng;

// Fixture for a menu with two items whose callbacks write "first" or "second" to `events`, so a
// test sees both whether something fired and which item it was. The items' positions are in the
// menu's space and serve as window points too, as long as the menu stays at (0, 0).
class MenuTest : public UiTest {
  protected:
    // Two items "item.png" (60 x 60) at (300, 300) and (500, 300) in a menu at the default place.
    void SetUp() override {
        UiTest::SetUp();
        // The lambda reads `first` when the item fires, by which time create() has returned and
        // the member is set.
        first = MenuItemImage::create("item.png", "item on.png", [this](Ref* sender) {
            EXPECT_EQ(sender, first);
            events.push_back("first");
        });
        first->setPosition(300, 300);
        // No selected picture is named for this item, which the test of the pressed look relies
        // on.
        second = MenuItemImage::create("item.png", "", [this](Ref*) { events.push_back("second"); });
        second->setPosition(500, 300);
        menu = Menu::create({first, second});
        scene->addChild(menu);
    }
    Menu* menu = nullptr;
    MenuItemImage* first = nullptr;
    MenuItemImage* second = nullptr;
};

TEST_F(MenuTest, ClaimsOnlyATouchOnAVisibleEnabledItemOfAVisibleEnabledMenu) {
    // The points in the table count on this: with the menu at the origin, an item's position is
    // also its place in the window.
    EXPECT_EQ(menu->getPosition(), Vec2(0, 0));
    struct Case {
        const char* name;
        std::function<void(Menu*, MenuItemImage*)> setup;
        Vec2 at;
        const char* fired;  // "" when nothing fires and the touch goes on behind
    };
    // An item reaches 30 units from its centre, so the first one covers 270 to 330 both ways and
    // (330, 270) is a corner. At scale 2 it reaches x 360, so 355 hits. With the menu moved by 100
    // the first item covers x 370 to 430, so (400, 300), a gap in an earlier row, now hits it.
    const Case cases[] = {
        {"on the first item", [](Menu*, MenuItemImage*) {}, {300, 300}, "first"},
        {"on its edge", [](Menu*, MenuItemImage*) {}, {330, 270}, "first"},
        {"between the items", [](Menu*, MenuItemImage*) {}, {400, 300}, ""},
        {"item disabled", [](Menu*, MenuItemImage* i) { i->setEnabled(false); }, {300, 300}, ""},
        {"item hidden", [](Menu*, MenuItemImage* i) { i->setVisible(false); }, {300, 300}, ""},
        {"item at scale 0", [](Menu*, MenuItemImage* i) { i->setScale(0.0f); }, {300, 300}, ""},
        {"item scaled up", [](Menu*, MenuItemImage* i) { i->setScale(2.0f); }, {355, 300}, "first"},
        {"menu disabled", [](Menu* m, MenuItemImage*) { m->setEnabled(false); }, {300, 300}, ""},
        {"menu hidden", [](Menu* m, MenuItemImage*) { m->setVisible(false); }, {300, 300}, ""},
        {"menu moved", [](Menu* m, MenuItemImage*) { m->setPosition(100, 0); }, {400, 300}, "first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setups change only the menu and the first item, so these six resets make the rows
        // independent of their order.
        menu->setEnabled(true);
        menu->setVisible(true);
        menu->setPosition(0, 0);
        first->setEnabled(true);
        first->setVisible(true);
        first->setScale(1.0f);
        c.setup(menu, first);
        events.clear();
        reachedBehind = 0;
        tap(c.at);
        // The name of the expected item doubles as the flag: an empty one means that nothing fires
        // and the tap has to reach the listener behind.
        const bool fires = std::string(c.fired).size() > 0;
        EXPECT_EQ(events, (fires ? std::vector<std::string>{c.fired} : std::vector<std::string>{}));
        EXPECT_EQ(reachedBehind, fires ? 0 : 1) << "the menu swallows only what it takes";
    }
}

TEST_F(MenuTest, FiresAtAReleaseOfATouchThatStaysOnTheItem) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., up
        bool fires;
    };
    // (400, 300) is the gap between the items and (500, 300) the second item. Sliding there fires
    // neither item: the first has lost the finger and the second didn't get the press. Coming back
    // to the first item before the release makes it fire again.
    const Case cases[] = {
        {"tap", {{300, 300}, {300, 300}}, true},
        {"wobble on the item", {{300, 300}, {310, 290}, {305, 305}}, true},
        {"slide off and release", {{300, 300}, {400, 300}, {400, 300}}, false},
        {"slide onto the other item", {{300, 300}, {500, 300}, {500, 300}}, false},
        {"off and back on", {{300, 300}, {400, 300}, {300, 300}, {300, 300}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        down(c.path.front());
        EXPECT_TRUE(events.empty()) << "nothing fires at the press";
        // Visits the points between the first and the last; a path of two points, as in "tap",
        // makes no move at all.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) move(c.path[i]);
        up(c.path.back());
        EXPECT_EQ(events, (c.fires ? std::vector<std::string>{"first"} : std::vector<std::string>{}));
    }
}

TEST_F(MenuTest, ShowsTheSelectedPictureWhilePressedAndTakesNewNormalPictures) {
    down({300, 300});
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(first->getCurrentPicture(), "item on.png");
    // The finger is still down but off the item, so the normal picture has to return before the
    // release.
    move({400, 300});
    EXPECT_EQ(first->getCurrentPicture(), "item.png");
    up({400, 300});
    EXPECT_FALSE(first->isSelected());

    down({500, 300});
    EXPECT_EQ(second->getCurrentPicture(), "item.png") << "no selected picture: the normal one shows";
    up({500, 300});

    // The item grows from 60 x 60 to 200 x 120 around (300, 300), so it now covers x 200 to 400
    // and y 240 to 360. The tap at (390, 350) lies inside that and outside the old box, which
    // ended at 330.
    first->setNormalImage("bigger.png");
    EXPECT_EQ(first->getContentSize(), Size(200, 120));
    NodeInfo info;
    first->inspect(info);
    EXPECT_EQ(info.picture, "bigger.png");
    // The release on the second item above has fired its callback, so the list must be emptied
    // before the tap below.
    events.clear();
    tap({390, 350});  // inside the bigger picture's box only
    EXPECT_EQ(events, std::vector<std::string>{"first"});
}

TEST_F(MenuTest, DisablingTheMenuWhileHeldCallsNothing) {
    down({300, 300});
    // The press was taken while the menu was enabled; the release has to look at the menu's state
    // again and not trust what held at the press.
    menu->setEnabled(false);
    up({300, 300});
    EXPECT_TRUE(events.empty());
}
