// The test driver: frames, taps at world centres through scaled layers, finding nodes, drags, background.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/script.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "tests/engine/app/app_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// One delivered touch event. The frame is the director's count at delivery, which lets a test
// check when an event arrived as well as where.
struct TouchRecord {
    std::string phase;
    uint64_t frame;
    eng::Vec2 location;  // design units
    eng::Vec2 local;     // in the listening node's space
};

// Records every touch the node receives (it claims all of them).
void record(eng::Node* node, std::vector<TouchRecord>& out) {
    eng::TouchListener* l = eng::TouchListener::create();
    // The vector is captured by reference and must outlive the listener. The node is captured as a
    // pointer, to convert each touch into its space at the moment of delivery.
    auto add = [node, &out](const char* phase, eng::Touch* t) {
        out.push_back({phase, eng::Director::get().getFrameCount(), t->getLocation(),
                       node->convertTouchToNodeSpace(t)});
    };
    l->onBegan = [add](eng::Touch* t) {
        add("began", t);
        // Returning true claims the touch, which is what brings its later moved and ended events
        // to this listener. There is no bounds test, so a test must check the recorded positions
        // to know where a tap landed.
        return true;
    };
    l->onMoved = [add](eng::Touch* t) { add("moved", t); };
    l->onEnded = [add](eng::Touch* t) { add("ended", t); };
    node->addTouchListener(l);
}

eng::Node* box(eng::Node* parent, const std::string& name, eng::Vec2 at, int z = 0) {
    eng::Node* n = eng::Node::create();
    n->setName(name);
    n->setContentSize(eng::Size(100, 100));
    // With the anchor in the middle, the position is the box's centre, and a tap on that centre
    // reads (50, 50) in local space.
    n->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    n->setPosition(at);
    parent->addChild(n, z);
    return n;
}

using DriverTest = AppTest;

TEST_F(DriverTest, TapNodeHitsTheWorldCentreOfANodeInsideASqueezedLayer) {
    eng::Scene* scene = runScene();
    eng::Layer* layer = eng::Layer::create();
    layer->setScaleX(0.8f);  // the wide-screen squeeze about the layer's centre (512, 384)
    scene->addChild(layer);
    // Unscaled, x = 1094 would lie beyond the 1024 wide window. The squeeze brings it to 512 + 582
    // * 0.8 = 977.6, so the tap succeeds only if the driver applies the parent's scale. The y
    // stays 400 because just the x axis is scaled.
    eng::Node* target = box(layer, "target", eng::Vec2(1094, 400));
    std::vector<TouchRecord> touches;
    record(target, touches);

    ASSERT_TRUE(driver.tapNode("target"));

    // A tap is a down and an up with no move between them, one frame each.
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].phase, "began");
    EXPECT_EQ(touches[0].frame, 1u);  // the down reaches the listener in the first frame...
    EXPECT_EQ(touches[1].phase, "ended");
    EXPECT_EQ(touches[1].frame, 2u);                                      // ...and the up in the second
    EXPECT_NEAR(touches[0].location.x, 512 + (1094 - 512) * 0.8f, 1e-3);  // about 978, not 1094
    EXPECT_NEAR(touches[0].location.y, 400, 1e-3);
    EXPECT_NEAR(touches[0].local.x, 50, 1e-3);
    EXPECT_NEAR(touches[0].local.y, 50, 1e-3);
    EXPECT_EQ(driver.framesRun(), 2u);
}

TEST_F(DriverTest, FindsNodesFrontMostFirstByNameTagClassAndPicture) {
    eng::Scene* scene = runScene();
    eng::Sprite* back = eng::Sprite::create("coin.png");
    back->setName("back");
    back->setTag(7);
    back->setPosition(100, 100);
    scene->addChild(back, 0);
    eng::Sprite* front = eng::Sprite::create("coin.png");
    front->setName("front");
    front->setTag(7);
    front->setPosition(300, 100);
    scene->addChild(front, 5);
    eng::Sprite* hidden = eng::Sprite::create("coin.png");
    hidden->setName("hidden");
    hidden->setVisible(false);
    // The hidden sprite has the highest z, so it leads the plain picture search. A selector that
    // failed to skip invisible nodes would therefore be noticed at once.
    scene->addChild(hidden, 9);

    const std::vector<eng::Node*> byPicture = driver.findByPicture("coin.png");
    ASSERT_EQ(byPicture.size(), 3u);
    EXPECT_EQ(byPicture[0], hidden);
    EXPECT_EQ(byPicture[1], front);
    EXPECT_EQ(byPicture[2], back);
    EXPECT_EQ(driver.findByTag(7), (std::vector<eng::Node*>{front, back}));
    EXPECT_EQ(driver.findByClass("Sprite").size(), 3u);
    EXPECT_EQ(driver.findByClass("Scene"), (std::vector<eng::Node*>{scene}));
    EXPECT_EQ(driver.findByName("hidden"), (std::vector<eng::Node*>{hidden}));
    // Selectors (tap-node) see only what is drawn.
    EXPECT_EQ(driver.findBySelector("coin.png"), (std::vector<eng::Node*>{front, back}));
    EXPECT_EQ(driver.findBySelector("back"), (std::vector<eng::Node*>{back}));
    EXPECT_TRUE(driver.findBySelector("hidden").empty());

    std::vector<TouchRecord> touches;
    record(back, touches);
    // The index counts from 1 over the drawn matches, front-most first: 1 is front and 2 is back.
    // Index 3 fails below because the hidden sprite is not counted.
    EXPECT_TRUE(driver.tapNode("coin.png", 2));
    ASSERT_FALSE(touches.empty());
    // The listener records a tap anywhere, so it is the location that proves the tap went to back
    // at (100, 100) and not to front at (300, 100).
    EXPECT_EQ(touches[0].location, eng::Vec2(100, 100));
    EXPECT_FALSE(driver.tapNode("coin.png", 3));
    EXPECT_FALSE(driver.tapNode("hidden"));
}

TEST_F(DriverTest, DragMovesEveryFrameAndEndsOnTheTarget) {
    eng::Scene* scene = runScene();
    std::vector<TouchRecord> touches;
    record(box(scene, "pad", eng::Vec2(512, 384)), touches);
    // A full-window pad so every point hits.
    scene->getChildByName("pad")->setContentSize(eng::Size(4000, 4000));

    driver.drag(eng::Vec2(100, 100), eng::Vec2(160, 40), 0.1);  // 6 frames of moves

    // One down, six moves and one up make eight events, each in a frame of its own.
    ASSERT_EQ(touches.size(), 8u);
    EXPECT_EQ(touches.front().phase, "began");
    EXPECT_EQ(touches.front().location, eng::Vec2(100, 100));
    for (size_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(touches[i].phase, "moved");
        // The down takes frame 1, so move i arrives in frame i + 1 and the up follows in frame 8.
        EXPECT_EQ(touches[i].frame, i + 1);
    }
    // Each move covers a sixth of the way, (60, -60) / 6 = (10, -10), so the first one lands on
    // (110, 90) and the sixth exactly on the target.
    EXPECT_NEAR(touches[1].location.x, 110, 1e-3);
    EXPECT_NEAR(touches[1].location.y, 90, 1e-3);
    EXPECT_EQ(touches[6].location, eng::Vec2(160, 40));
    EXPECT_EQ(touches.back().phase, "ended");
    EXPECT_EQ(touches.back().frame, 8u);
}

TEST_F(DriverTest, SecondsRoundToWholeFramesAndTheLimitStopsTheDriver) {
    runScene();
    driver.seconds(1.0);
    EXPECT_EQ(eng::Director::get().getFrameCount(), 60u);
    // At 60 frames a second, 0.05 s is 3 frames, and zero seconds runs none.
    EXPECT_EQ(eng::TestDriver::framesFor(0.05), 3);
    EXPECT_EQ(eng::TestDriver::framesFor(0.0), 0);

    // The limit applies to the driver's total, not to the next call: 60 frames have already run,
    // so only 5 of the 100 requested still fit.
    driver.setFrameLimit(65);
    driver.frames(100);
    EXPECT_EQ(driver.framesRun(), 65u);
    EXPECT_TRUE(driver.isStopped());
    // Once stopped, the driver runs no frames for a tap either, so the director's count stays at
    // 65.
    driver.tap(eng::Vec2(1, 1));
    EXPECT_EQ(eng::Director::get().getFrameCount(), 65u);
}

// Logs the two lifecycle calls in order, so the test can check that each came exactly once and
// that background came first.
class StepsApp : public eng::Application {
  public:
    void applicationDidEnterBackground() override { steps.push_back("background"); }
    void applicationWillEnterForeground() override { steps.push_back("foreground"); }
    std::vector<std::string> steps;
};

TEST_F(DriverTest, BackgroundStopsTheFrameLoopUntilForeground) {
    // The app is not passed to the driver, but it has to exist before background() for its hooks
    // to be the ones called.
    StepsApp app;
    runScene();
    driver.frames(10);
    driver.background();
    // These 30 frames are asked for in the background and must not be counted or made up later:
    // the count stays at 10, then 5 more give 15.
    driver.frames(30);
    EXPECT_EQ(eng::Director::get().getFrameCount(), 10u);
    driver.foreground();
    driver.frames(5);
    EXPECT_EQ(eng::Director::get().getFrameCount(), 15u);
    EXPECT_EQ(app.steps, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DriverTest, BackReachesAListeningLayerInOneFrame) {
    eng::Scene* scene = runScene();
    struct Listening : eng::Layer {
        int backs = 0;
        // The comparison adds 1 for Back and 0 for another key, so a wrong key code would leave
        // the count at 0.
        void onKeyReleased(eng::KeyCode k) override { backs += k == eng::KeyCode::Back; }
    };
    auto* layer = eng::create<Listening>();
    // A layer gets key events only after this is switched on; without it the count would stay 0.
    layer->setKeyboardEnabled(true);
    scene->addChild(layer);
    driver.back();
    EXPECT_EQ(layer->backs, 1);
    EXPECT_EQ(driver.framesRun(), 1u);
}

TEST_F(DriverTest, ScriptRunWritesRelativeFilesIntoTheDataFolderAndStopsAtAFailingCommand) {
    eng::Scene* scene = runScene();
    box(scene, "here", eng::Vec2(200, 200));
    testing_support::TempDir dir;
    // The fourth command names a node that does not exist, and the long run after it would show up
    // in the frame count if the script carried on.
    const eng::ScriptParseResult parsed =
        eng::parseScript("frames 3\ntap-node here\ndump state.json\ntap-node gone\nframes 100\n");
    ASSERT_TRUE(parsed.ok());

    // The folder passed here is the base for the script's relative file name, which is why the
    // dump is looked for under dir below.
    const eng::ScriptRunResult r = eng::runScript(parsed.commands, driver, dir.path());

    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(r.executed, 3u);
    EXPECT_NE(r.error.find("line 4: tap-node: no visible node is named or shows 'gone': tap-node gone"),
              std::string::npos)
        << r.error;
    // Three frames from the first command and two from the tap make 5; the dump adds none.
    EXPECT_EQ(eng::Director::get().getFrameCount(), 5u);  // nothing after the failing line ran
    std::ifstream dump(dir.file("state.json"));
    EXPECT_TRUE(dump.good());
}

TEST_F(DriverTest, ScriptTapAndDragOfANodeParkedOutOfViewFailTheirLine) {
    eng::Scene* scene = runScene();
    std::vector<TouchRecord> touches;
    record(box(scene, "parked", eng::Vec2(1e8f, 1e8f)), touches);
    // The point (1024, 0) lies on the limits of both axes, so this case checks that the window's
    // edges count as inside.
    record(box(scene, "edge", eng::Vec2(1024, 0)), touches);  // centre on the window's corner: inside
    struct Case {
        const char* script;
        bool ok;
        const char* error;  // part of the message when not ok
    } cases[] = {
        {"tap-node parked", false,
         "line 1: tap-node: the centre of 'parked' lies outside the window, at (1e+08, 1e+08) (the window is "
         "0..1024 x 0..768); a finger cannot touch it there: tap-node parked"},
        {"drag-node parked 10 10 0.1", false,
         "line 1: drag-node: the centre of 'parked' lies outside the window"},
        {"tap-node edge", true, ""},
        {"drag-node edge 500 500 0.1", true, ""},
        {"tap 100000000 100000000", true, ""},  // a plain tap may go anywhere
    };
    // The cases share one scene, one driver and one touch list, so frames are compared with the
    // count taken before each script, and touches add up until the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const eng::ScriptParseResult parsed = eng::parseScript(c.script);
        ASSERT_TRUE(parsed.ok());
        const uint64_t framesBefore = driver.framesRun();
        const eng::ScriptRunResult r = eng::runScript(parsed.commands, driver, "");
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(r.line, 1);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
            // The centre is checked before any input is sent, so a refused line costs no frame.
            EXPECT_EQ(driver.framesRun(), framesBefore) << "nothing was touched";
        }
    }
    // Three touches went down (tap-node edge, drag-node edge, the plain tap), each reaching both recording
    // listeners, which claim every touch; the refused lines touched nothing.
    size_t began = 0;
    // Only the downs are counted, because the drag adds a number of moves that depends on its
    // duration.
    for (const TouchRecord& t : touches) began += t.phase == "began" ? 1 : 0;
    EXPECT_EQ(began, 2u * 3u);
}

}  // namespace
