// Image buttons: which touches they take and swallow, the phases their callback hears, pictures and zoom.
#include "engine/ui/image_button.h"

#include <functional>

#include "engine/core/canvas.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace eng;

namespace {
// Turns a touch phase into the short word that the tests compare in `events`. The switch has no
// default, so a value outside the four cases falls through to "?" and shows up as a mismatch in
// the compared list.
const char* phaseName(TouchEventType t) {
    switch (t) {
        case TouchEventType::Began:
            return "began";
        case TouchEventType::Moved:
            return "moved";
        case TouchEventType::Ended:
            return "ended";
        case TouchEventType::Cancelled:
            return "cancelled";
    }
    return "?";
}

// Records the pictures drawn and their boxes.
struct PictureCanvas : Canvas {
    std::string picture;
    // The box in the node's own space as handed to drawPicture(), before any transform, so zoom
    // shows up here while the parent's place and scale don't.
    Rect box;
    bool flipped = false;
    void fillRect(const Affine&, const Rect&, Color4B) override {}
    void strokeRect(const Affine&, const Rect&, Color4B, float) override {}
    void drawPicture(const Affine&, const std::string& p, const Rect& local, const Rect&, Color3B, uint8_t,
                     bool flipX) override {
        picture = p;
        box = local;
        flipped = flipX;
    }
    void drawText(const Affine&, const std::string&, const Rect&, const TextStyle&, uint8_t) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};
}  // namespace

// Gives each test a fresh button under its own parent node, so that a test can hide, scale or
// rotate the ancestor without touching the button. The phases heard gather in `events`, which a
// test clears before it starts a new gesture.
class ImageButtonTest : public UiTest {
  protected:
    // A button "button.png" (100 x 50) in a parent node at (512, 384), recording its phases.
    void SetUp() override {
        // The base set-up comes first because the lines below already add nodes to `scene`.
        UiTest::SetUp();
        parent = Node::create();
        parent->setPosition(512, 384);
        scene->addChild(parent);
        // The three names are the normal, pressed and disabled pictures, in that order; the button
        // gets no position of its own, so it sits at the parent's origin.
        button = ImageButton::create("button.png", "button pressed.png", "button off.png");
        parent->addChild(button);
        // The lambda holds `this` and reads `button` when a touch arrives, so the sender is
        // compared with whatever the member points to at that moment.
        button->addTouchEventListener([this](Ref* sender, TouchEventType t) {
            EXPECT_EQ(sender, button);
            events.push_back(phaseName(t));
        });
    }
    Node* parent = nullptr;
    ImageButton* button = nullptr;
};

TEST_F(ImageButtonTest, TakesATouchOnlyWhereAndWhileItCanBeSeenAndUsed) {
    struct Case {
        const char* name;
        // Changes one thing about the parent or the button, after the loop has put both back to
        // their plain state.
        std::function<void(Node* parent, ImageButton* b)> setup;
        Vec2 offset;  // from the button's world centre
        bool taken;
    };
    // Offsets are in world units against half sizes of 50 x 25. (50, 25) is the corner and still
    // counts, while x 51 is outside. A parent scale of 2 makes the half width 100, so 90 hits. A
    // quarter turn swaps the half sizes to 25 x 50, so (0, 45) hits and (45, 0) misses.
    const Case cases[] = {
        {"plain", [](Node*, ImageButton*) {}, {0, 0}, true},
        {"on the box edge", [](Node*, ImageButton*) {}, {50, 25}, true},
        {"just outside", [](Node*, ImageButton*) {}, {51, 0}, false},
        {"hidden itself", [](Node*, ImageButton* b) { b->setVisible(false); }, {0, 0}, false},
        {"hidden ancestor", [](Node* p, ImageButton*) { p->setVisible(false); }, {0, 0}, false},
        {"ancestor at scale 0", [](Node* p, ImageButton*) { p->setScale(0.0f); }, {0, 0}, false},
        {"ancestor at y scale 0", [](Node* p, ImageButton*) { p->setScaleY(0.0f); }, {0, 0}, false},
        {"disabled", [](Node*, ImageButton* b) { b->setEnabled(false); }, {0, 0}, false},
        {"touch disabled", [](Node*, ImageButton* b) { b->setTouchEnabled(false); }, {0, 0}, false},
        {"no callback: still swallows",
         [](Node*, ImageButton* b) { b->addTouchEventListener(nullptr); },
         {0, 0},
         true},
        {"scaled parent widens the box", [](Node* p, ImageButton*) { p->setScale(2.0f); }, {90, 0}, true},
        {"rotated parent turns the box", [](Node* p, ImageButton*) { p->setRotation(90.0f); }, {0, 45}, true},
        {"rotated parent: old box is gone",
         [](Node* p, ImageButton*) { p->setRotation(90.0f); },
         {45, 0},
         false},
        {"flipped picture keeps the box",
         [](Node*, ImageButton* b) { b->setFlippedX(true); },
         {-45, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one parent and one button, so whatever a setup can change is put back
        // here. A new setup that alters something else needs its own reset, or it leaks into the
        // rows after it.
        parent->setVisible(true);
        parent->setScale(1.0f);
        parent->setRotation(0.0f);
        button->setVisible(true);
        button->setEnabled(true);
        button->setTouchEnabled(true);
        button->setFlippedX(false);
        // Set again for each row, because the "no callback" row replaces the listener with
        // nullptr.
        button->addTouchEventListener([this](Ref*, TouchEventType t) { events.push_back(phaseName(t)); });
        c.setup(parent, button);
        events.clear();
        reachedBehind = 0;
        // Worked out after the setup, so the point follows the changed parent. The button's
        // position is in the parent's space, hence the conversion through the parent and not
        // through the button.
        const Vec2 centre = parent->convertToWorldSpace(button->getPosition());
        tap(centre + c.offset);
        // The count rises when a tap gets past the button, so 1 means that it was left alone and 0
        // that it was swallowed.
        EXPECT_EQ(reachedBehind, c.taken ? 0 : 1) << "a taken touch is swallowed";
        // rfind() with position 0 can match only at the start of the name, which makes it a prefix
        // test. The "no callback" row is the one that is taken yet hears nothing, so renaming that
        // row breaks this expectation.
        const bool heard = c.taken && std::string(c.name).rfind("no callback", 0) != 0;
        EXPECT_EQ(events, (heard ? std::vector<std::string>{"began", "ended"} : std::vector<std::string>{}));
    }
}

TEST_F(ImageButtonTest, EndedOnlyForAReleaseOnTheButtonOtherwiseCancelled) {
    // Both points are taken once, before any row runs. `off` lies 300 to the right, far beyond the
    // half width of 50.
    const Vec2 on = centreOf(button);
    const Vec2 off = on + Vec2(300, 0);
    struct Case {
        const char* name;
        // Runs with the finger already down, so "began" is the first phase in each row and the
        // script decides how the touch finishes.
        std::function<void()> script;  // after the touch went down on the button
        std::vector<std::string> phases;
    };
    // Where the finger is at the release decides the outcome, not where it has been: off and back
    // on still ends with "ended". In the rows that disable, hide or cancel, one "cancelled" is
    // expected even though a release on the button follows, so the release must add no second
    // phase.
    const Case cases[] = {
        {"release on it", [&] { up(on); }, {"began", "ended"}},
        {"release off it",
         [&] {
             move(off);
             up(off);
         },
         {"began", "moved", "cancelled"}},
        {"off and back on",
         [&] {
             move(off);
             move(on);
             up(on);
         },
         {"began", "moved", "moved", "ended"}},
        {"disabled while held",
         [&] {
             button->setEnabled(false);
             up(on);
         },
         {"began", "cancelled"}},
        {"hidden while held",
         [&] {
             parent->setVisible(false);
             up(on);
         },
         {"began", "cancelled"}},
        {"touch cancelled",
         [&] {
             input().touchCancel(0);
             frames(1);
         },
         {"began", "cancelled"}},
        {"cancelTouch() then release",
         [&] {
             button->cancelTouch();
             up(on);
         },
         {"began", "cancelled"}},
        {"released while input is off",
         [&] {
             input().setEnabled(false);
             up(on);
             input().setEnabled(true);
         },
         {"began", "cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "disabled" and "hidden" rows leave the button or its parent switched off, and the
        // next press would then not be taken. The row that turns input off turns it on again
        // itself.
        button->setEnabled(true);
        parent->setVisible(true);
        events.clear();
        down(on);
        c.script();
        EXPECT_EQ(events, c.phases);
        // However the touch finished, the pressed look must not stay behind.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ImageButtonTest, PressedBeforeAFadeAndReleasedDuringItDoesNotFire) {
    const Vec2 on = centreOf(button);
    down(on);
    // The new scene fades in over a second, so the ten frames below leave the fade well under way
    // when the finger lifts.
    Director::get().pushScene(Scene::create(), 1.0f);
    frames(10);
    // Guards the premise: if the fade had already finished, the release would test something else.
    ASSERT_TRUE(Director::get().isTransitionRunning());
    up(on);
    // The missing "ended" is the point here, since that is the phase a screen would act on. The
    // touch is still closed with "cancelled", so the button goes back to its normal look.
    EXPECT_EQ(events, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(button->getCurrentPicture(), "button.png");
}

TEST_F(ImageButtonTest, ShowsPressedPictureAndZoomsWhileHeld) {
    PictureCanvas canvas;
    // The size comes from the normal picture, as no size is set by hand; the checks of the drawn
    // box below build on it.
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.1f);
    button->draw(canvas, Affine());
    EXPECT_EQ(canvas.picture, "button.png");
    EXPECT_EQ(canvas.box, Rect(0, 0, 100, 50));

    down(centreOf(button));
    NodeInfo info;
    // inspect() has to report the picture that is showing now, the same one that draw() puts on
    // the canvas.
    button->inspect(info);
    EXPECT_EQ(info.picture, "button pressed.png");
    button->draw(canvas, Affine());
    EXPECT_EQ(canvas.picture, "button pressed.png");
    // A zoom scale of 0.1 makes the held picture 100 x 1.1 = 110 wide. The middle stays at 50, so
    // it grows about its centre, from x -5 to 105.
    EXPECT_FLOAT_EQ(canvas.box.size.width, 110.0f);
    EXPECT_FLOAT_EQ(canvas.box.getMidX(), 50.0f);
    move(centreOf(button) + Vec2(0, 200));  // off the button: the normal look returns
    EXPECT_EQ(button->getCurrentPicture(), "button.png");
    up(centreOf(button) + Vec2(0, 200));

    // With no zoom the held picture is drawn in the same box as the idle one.
    button->setZoomScale(0.0f);
    down(centreOf(button));
    button->draw(canvas, Affine());
    EXPECT_EQ(canvas.box, Rect(0, 0, 100, 50));
    up(centreOf(button));

    // A disabled button shows its third picture without any touch.
    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentPicture(), "button off.png");
    button->loadTextureDisabled("");
    EXPECT_EQ(button->getCurrentPicture(), "button.png") << "no disabled picture: the normal one shows";
    // A new normal picture resizes the button from 100 x 50 to 200 x 120, here even while it is
    // disabled.
    button->loadTextureNormal("bigger.png");
    EXPECT_EQ(button->getContentSize(), Size(200, 120));
}

TEST_F(ImageButtonTest, WithoutPressedPictureTheNormalOneShowsWhilePressed) {
    auto* plain = ImageButton::create("slot.png");
    // Far from the fixture's button around (512, 384), so the press can only concern this one.
    plain->setPosition(200, 200);
    scene->addChild(plain);
    down(centreOf(plain));
    // The pressed state is kept apart from the picture: the button counts as highlighted although
    // its look doesn't change.
    EXPECT_TRUE(plain->isHighlighted());
    EXPECT_EQ(plain->getCurrentPicture(), "slot.png");
    up(centreOf(plain));
}

TEST_F(ImageButtonTest, AFullScreenButtonInFrontBlocksTheButtonBehind) {
    auto* blocker = ImageButton::create("blocker.png");
    blocker->setPosition(512, 384);
    blocker->setZoomScale(0.0f);
    // The z-order of 10 puts the blocker in front of the fixture's parent node. It has no listener
    // and still has to swallow the tap.
    scene->addChild(blocker, 10);
    tap(centreOf(button));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(reachedBehind, 0);
    // The same tap is repeated with the blocker gone, which shows that it was the blocker, and not
    // the place or the state of the button, that kept the touch away.
    blocker->removeFromParent();
    tap(centreOf(button));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(ImageButtonTest, ACallbackMayRemoveItsOwnButton) {
    button->addTouchEventListener([this](Ref*, TouchEventType t) {
        events.push_back(phaseName(t));
        // The button leaves the tree while its own callback is still running, so the code that
        // called it must cope with that. The release that follows in the same tap must not reach
        // the listener.
        if (t == TouchEventType::Began) button->removeFromParent();
    });
    tap(centreOf(button));
    EXPECT_EQ(events, std::vector<std::string>{"began"});
}
