// The vertical scroll view: scrolled percentage, events for every move, scroll to top, drags that cancel
// the touched button, clipping of touches, inertia and bounce.
#include "engine/ui/scroll_view.h"

#include <cmath>

#include "engine/core/actions.h"
#include "engine/ui/image_button.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace eng;

namespace {
// Turns a scroll event into the word that the tests look for in `scrollEvents`; a value without a
// case gives "?".
const char* eventName(ScrollEventType t) {
    switch (t) {
        case ScrollEventType::Scrolling:
            return "scrolling";
        case ScrollEventType::ScrollToTop:
            return "top";
        case ScrollEventType::ScrollToBottom:
            return "bottom";
        case ScrollEventType::BounceTop:
            return "bounce top";
        case ScrollEventType::BounceBottom:
            return "bounce bottom";
        case ScrollEventType::AutoscrollEnded:
            return "autoscroll ended";
    }
    return "?";
}
}  // namespace

// Fixture for a view with one button in its content. Button phases go to `events`, scroll events
// to `scrollEvents`, and each Scrolling event also adds an entry to `moves`, so a test can tell a
// press from a scroll and see in which frame the content moved.
class ScrollViewTest : public UiTest {
  protected:
    // A view of 200 x 400 at (100, 300) (window y 300..700) over content 200 x 1000, showing the top
    // (content y = -600). A button "slot.png" (100 x 80) near the content's top shows at window (200, 650).
    void SetUp() override {
        UiTest::SetUp();
        view = ScrollView::create();
        view->setDirection(ScrollDirection::Vertical);
        view->setPosition(100, 300);
        view->setContentSize(Size(200, 400));
        // Set after the view's own size, which is what leaves the content showing its top: its
        // bottom edge is then at 400 - 1000 = -600.
        view->setInnerContainerSize(Size(200, 1000));
        view->setScrollBarEnabled(false);
        // Attached after the sizes are set, so the events of a test don't include this layout.
        view->addEventListener([this](Ref* sender, ScrollEventType t) {
            EXPECT_EQ(sender, view);
            scrollEvents.push_back(eventName(t));
            // The percentage is read inside the callback, so it is the value that a listener sees
            // at the time of the event, not the one at the end of the frame.
            if (t == ScrollEventType::Scrolling)
                moves.push_back({Director::get().getFrameCount(), view->getScrolledPercentVertical()});
        });
        // button() adds to `view`, so the view has to exist by now. Content y 950 shows at window
        // y 300 - 600 + 950 = 650.
        top = button("top", {100, 950});
        scene->addChild(view);
    }
    ImageButton* button(const std::string& name, Vec2 contentPosition) {
        auto* b = ImageButton::create("slot.png");
        b->setPosition(contentPosition);
        // `name` is captured by value because the listener outlives this call.
        b->addTouchEventListener([this, name](Ref*, TouchEventType t) {
            // Indexed by the phase's number, so the words must stay in the order of the
            // TouchEventType values.
            static const char* names[] = {"began", "moved", "ended", "cancelled"};
            events.push_back(name + "." + names[int(t)]);
        });
        view->addChild(b);
        return b;
    }
    // The y of the content's bottom edge within the view: -600 shows the top, 0 the bottom, and it
    // grows as the content is pushed up.
    float contentY() const { return view->getInnerContainerPosition().y; }

    struct Move {
        uint64_t frame;
        float percent;
    };
    ScrollView* view = nullptr;
    ImageButton* top = nullptr;
    std::vector<std::string> scrollEvents;
    std::vector<Move> moves;
};

TEST_F(ScrollViewTest, InnerSizeAfterViewSizeShowsTheTopAndChildrenLiveInTheContent) {
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    EXPECT_TRUE(view->clipsChildren());
    EXPECT_EQ(top->getParent(), view->getInnerContainer());
    EXPECT_EQ(centreOf(top), Vec2(200, 650));
    // Asks for a content shorter than the view. This resize happens with the listener attached, so
    // the empty list below shows that layout raises no event.
    view->setInnerContainerSize(Size(200, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 400)) << "never smaller than the view";
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    EXPECT_TRUE(scrollEvents.empty()) << "laying out is not a move";
}

TEST_F(ScrollViewTest, PercentFollowsTheContentBottomAndEveryJumpIsReported) {
    const struct {
        // The way to scroll is 1000 - 400 = 600, so the percentage is 100 x (y + 600) / 600: -300
        // gives 50, -700 gives -16.67 and 60 gives 110. The last row repeats the one before, to
        // check that a jump to the same place is reported too.
        float y, percent;
    } cases[] = {{0, 100}, {-300, 50}, {-600, 0}, {-700, -100.0f / 6.0f}, {60, 110}, {60, 110}};
    for (const auto& c : cases) {
        scrollEvents.clear();
        view->setInnerContainerPosition(Vec2(0, c.y));
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.percent, 1e-4) << "y " << c.y;
        ASSERT_FALSE(scrollEvents.empty()) << "a jump is reported, even to where the content already is";
        EXPECT_EQ(scrollEvents.front(), "scrolling");
    }
    // Half a second in which a spring back would show itself.
    frames(30);
    EXPECT_FLOAT_EQ(contentY(), 60.0f) << "a jump beyond the end stays put";
}

TEST_F(ScrollViewTest, ScrollToTopMovesAtConstantSpeedWithAnEventEveryFrame) {
    view->jumpToBottom();
    // The jump to the bottom is itself reported, so both lists are emptied before the scroll is
    // measured.
    moves.clear();
    scrollEvents.clear();
    const uint64_t start = Director::get().getFrameCount();
    view->scrollToTop(1.0f, false);
    // Ten frames more than the scroll of one second needs, so that the count of 60 also shows that
    // no event follows after the end.
    frames(70);
    ASSERT_EQ(moves.size(), 60u);
    for (size_t k = 0; k < moves.size(); ++k) {
        // The first move comes in the very next frame and none is skipped. Each frame takes off
        // 100 / 60, so the first shows 98.33 percent and the sixtieth 0.
        EXPECT_EQ(moves[k].frame, start + 1 + k);
        EXPECT_NEAR(moves[k].percent, 100.0 - 100.0 * double(k + 1) / 60.0, 1e-3) << "frame " << k + 1;
    }
    EXPECT_FLOAT_EQ(contentY(), -600.0f);
    // Keeps the index size() - 2 below from wrapping round on a list that is too short.
    ASSERT_GE(scrollEvents.size(), 2u);
    EXPECT_EQ(scrollEvents[scrollEvents.size() - 2], "top");
    EXPECT_EQ(scrollEvents.back(), "autoscroll ended");
    EXPECT_FALSE(view->isAutoScrolling());
}

TEST_F(ScrollViewTest, ScrollToTopStartedByADelayedActionCountsFromTheFrameAfter) {
    view->jumpToBottom();
    moves.clear();
    const uint64_t start = Director::get().getFrameCount();
    view->runAction(Sequence::create(
        {DelayTime::create(0.3f), CallFunc::create([this] { view->scrollToTop(1.0f, false); })}));
    frames(100);
    ASSERT_EQ(moves.size(), 60u);
    // The delay of 0.3 seconds is 18 frames, and the callback runs in the eighteenth. The scroll
    // first moves in the frame after, 19, and its sixtieth move falls in 19 + 59 = 78.
    EXPECT_EQ(moves.front().frame, start + 19);
    EXPECT_EQ(moves.back().frame, start + 78);
    EXPECT_FLOAT_EQ(moves.back().percent, 0.0f);
}

TEST_F(ScrollViewTest, ASmallWobbleStillTapsButADragThatScrollsCancelsTheButton) {
    const Vec2 at = centreOf(top);
    down(at);
    // A move of (3, -4) is 5 units long, under the threshold of 7, so the button keeps the touch
    // and the content stays still.
    move(at + Vec2(3, -4));
    up(at + Vec2(3, -4));
    EXPECT_EQ(events, (std::vector<std::string>{"top.began", "top.moved", "top.ended"}));
    EXPECT_TRUE(moves.empty());

    events.clear();
    down(at);
    move(at + Vec2(0, 5));  // under the 7-unit threshold: still a press
    EXPECT_TRUE(moves.empty());
    // Now past the threshold: the view takes the touch over and the button hears "cancelled" in
    // place of another "moved".
    move(at + Vec2(0, 20));
    move(at + Vec2(0, 30));
    // The finger has gone 30 units, but the 5 made while it was still a press don't count, which
    // leaves 25.
    EXPECT_FLOAT_EQ(contentY(), -600.0f + 25.0f) << "the content follows the finger from the threshold on";
    up(at + Vec2(0, 30));
    // The button's part ended when the drag began, so neither the last move nor the release adds a
    // phase.
    EXPECT_EQ(events, (std::vector<std::string>{"top.began", "top.moved", "top.cancelled"}));
    EXPECT_FALSE(moves.empty());
    EXPECT_FALSE(top->isHighlighted());
}

TEST_F(ScrollViewTest, ButtonsReactOnlyWhereTheViewShowsThem) {
    ImageButton* below = button("below", {100, 500});  // window y 200: under the view
    ImageButton* half = button("half", {100, 600});    // window y 260..340: the top half shows
    struct Case {
        const char* name;
        float contentY;
        Vec2 at;
        const char* taker;  // "" when no button takes it
        int behind;         // touches that reached the listener behind the view
    };
    // Both taps on "half" fall inside its box of 260 to 340, and the view's lower edge at 300
    // decides between them. With the content at -300, "below" moves up to window y 300 - 300 + 500
    // = 500. The point (130, 450) is content y 750, where no button lies.
    const Case cases[] = {
        {"button below the view", -600, {200, 200}, "", 1},
        {"visible half of a button", -600, {200, 320}, "half", 0},
        {"clipped half of a button", -600, {200, 280}, "", 1},
        {"scrolled into view", -300, {200, 500}, "below", 0},
        {"in the view, on no button: the view swallows it", -600, {130, 450}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, since one row scrolls the content and the others expect it at the
        // top.
        view->setInnerContainerPosition(Vec2(0, c.contentY));
        events.clear();
        reachedBehind = 0;
        tap(c.at);
        const std::string taker = c.taker;
        EXPECT_EQ(events, (taker.empty() ? std::vector<std::string>{}
                                         : std::vector<std::string>{taker + ".began", taker + ".ended"}));
        EXPECT_EQ(reachedBehind, c.behind);
    }
    // The buttons outside the view are still part of the running scene, so it is the clipping that
    // kept touches from them.
    EXPECT_TRUE(below->isRunning() && half->isRunning());
}

TEST_F(ScrollViewTest, AReleasedFlingGlidesOnSlowsDownAndStopsTheSameWayEveryTime) {
    // Returns the content's position for each of 180 frames after the release. Because it returns
    // a value, it can use EXPECT checks but not ASSERT ones, which return without a value.
    auto fling = [this] {
        view->jumpToTop();
        frames(1);
        // Inside the view but below the top button, whose box starts at window y 610, so no button
        // is involved in the press.
        Vec2 p(150, 400);
        down(p);
        for (int i = 0; i < 10; ++i) move(p += Vec2(0, 12));
        up(p);
        const float atRelease = contentY();
        std::vector<float> glide;
        for (int i = 0; i < 180; ++i) {
            frames(1);
            glide.push_back(contentY());
        }
        EXPECT_GT(glide.front(), atRelease) << "the content glides on after the finger lifts";
        // Compares the first two steps of the glide: the second has to be shorter than the first.
        EXPECT_LT(glide[1] - glide[0], glide[0] - atRelease) << "and slows down";
        // Two exactly equal positions at the end mean that the content has come to rest, so the
        // next fling doesn't start in the middle of a glide.
        EXPECT_EQ(glide[178], glide[179]) << "and stops";
        EXPECT_LE(glide.back(), 0.0f);
        return glide;
    };
    // Compares all 180 positions without tolerance, so the glide may depend on nothing but the
    // touches and the frames.
    EXPECT_EQ(fling(), fling());
}

TEST_F(ScrollViewTest, WithBouncePullingPastTheTopGoesBelowZeroAndSpringsBack) {
    view->setBounceEnabled(true);
    Vec2 p(150, 400);
    down(p);
    // Pulls down by 100 in all while the top is already showing. Content that followed the finger
    // fully would end at -700.
    for (int i = 0; i < 10; ++i) move(p -= Vec2(0, 10));
    EXPECT_LT(view->getScrolledPercentVertical(), 0.0f);
    EXPECT_GT(contentY(), -700.0f) << "beyond the end the content moves slower than the finger";
    frames(5);  // the finger rests: no glide at release
    // The pull has reported its own events; without this, the first entry wouldn't be the one
    // raised by the release.
    scrollEvents.clear();
    up(p);
    ASSERT_FALSE(scrollEvents.empty());
    EXPECT_EQ(scrollEvents.front(), "bounce top");
    // A third of a second must be enough for the content to return exactly to its top.
    frames(20);
    EXPECT_FLOAT_EQ(contentY(), -600.0f);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ScrollViewTest, WithoutBounceTheContentStopsAtItsEnds) {
    Vec2 p(150, 400);
    down(p);
    // The same pull as in the bounce test, but with bounce left as the fixture has it: the content
    // doesn't move and no Scrolling event is sent.
    for (int i = 0; i < 10; ++i) move(p -= Vec2(0, 10));
    EXPECT_FLOAT_EQ(contentY(), -600.0f);
    EXPECT_TRUE(moves.empty());
    up(p);
}

TEST_F(ScrollViewTest, AHiddenViewDoesNotScroll) {
    view->setVisible(false);
    Vec2 p(150, 400);
    down(p);
    // Drags upwards by 100, a direction in which a visible view showing its top would scroll, so a
    // content that stays at -600 is due to the hiding.
    for (int i = 0; i < 5; ++i) move(p += Vec2(0, 20));
    up(p);
    EXPECT_FLOAT_EQ(contentY(), -600.0f);
}
