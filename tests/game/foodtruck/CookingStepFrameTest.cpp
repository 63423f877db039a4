// The cooking-step frame on a stand-in step: the build, picking and both drags, the drop at the first move
// that hits, release and cancel, the tool plate's change, the end with its one pop, and the praise voice.
#include "engine/media/sprite.h"
#include "engine/ui/menu.h"
#include "game/foodtruck/CookingStepFrame.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"
#include "tests/game/support/GameTestEnv.h"

using namespace eng;

namespace {

Hand_Indication* StandIn_hint = nullptr;
RZ_Setting_Panel* StandIn_setting = nullptr;

// A cooking step with two plain tools: a knife on the tool plate, shown at half size and dragged itself onto
// a bowl (a 10 x 10 dot), and a jug on the layer whose use sprite is dragged onto a cup.
class StandInStep : public CookingStepFrame {
  public:
    static Scene* createScene() { return sceneWith<StandInStep>(); }
    static constexpr float kBowlX = 300, kBowlY = 300;

    bool init() override {
        if (!initFrame(StandIn_hint, StandIn_setting)) return false;
        addBackground("Black_BG.png");
        addToolPlate(getToolPlateHome(), 5);
        knife = createSprite(getToolPlate(), "CloseNormal.png", {140, 160}, 0.5f, 0.5f, 1);
        bowl = createSprite(this, "dummy_dot.png", {kBowlX, kBowlY}, 1, 1, 1);
        Tool cut;
        cut.item = knife;
        cut.target = bowl;
        cut.onDrop = [this] { ++knifeDrops; };
        addTool(cut);

        jug = createSprite(this, "CloseNormal.png", {200, 600}, 1, 1, 1);
        jugUse = createSprite(this, "CloseNormal.png", {0, 0}, 1, 1, 2);
        jugUse->setVisible(false);
        cup = createSprite(this, "CloseNormal.png", {600, 200}, 1, 1, 1);
        Tool pour;
        pour.item = jug;
        pour.target = cup;
        pour.style = DragStyle::UseSprite;
        pour.use = jugUse;
        pour.onDrop = [this] { ++jugDrops; };
        addTool(pour);
        finishFrame();
        return true;
    }

    Sprite* knife = nullptr;
    Sprite* bowl = nullptr;
    Sprite* jug = nullptr;
    Sprite* jugUse = nullptr;
    Sprite* cup = nullptr;
    int knifeDrops = 0;
    int jugDrops = 0;
};

class CookingStepFrameTest : public game_test::GameTest {
  protected:
    // The launch (wide-screen frame unless given), then the stand-in pushed over a plain scene as the hub
    // pushes its steps.
    StandInStep* open(float frameWidth = 1280, float frameHeight = 720) {
        restartProcess(frameWidth, frameHeight);
        Director::get().replaceStack(Scene::create());
        Director::get().pushScene(StandInStep::createScene());
        frames(1);
        step = top<StandInStep>();
        clearRecords();
        return step;
    }
    // A point of the step's layer, where a finger touches it.
    Vec2 at(const Vec2& layerPoint) const { return step->convertToWorldSpace(layerPoint); }
    bool panelShown() const { return step->getPanel()->getGearMenu()->isVisible(); }

    StandInStep* step = nullptr;
};

TEST_F(CookingStepFrameTest, BuildsItsSharedLayersAndFinishesTheBuildAsEveryStepDoes) {
    open();
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(StandIn_hint, step->getHint());
    EXPECT_EQ(StandIn_setting, step->getPanel());
    EXPECT_EQ(step->getHint()->getLocalZOrder(), 50);
    EXPECT_EQ(step->getPanel()->getLocalZOrder(), 50);
    EXPECT_LT(step->getHint()->getOrderOfArrival(), step->getPanel()->getOrderOfArrival())
        << "the hint layer first, the panel drawn over it";
    EXPECT_FLOAT_EQ(step->getScaleX(), 0.8f);
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
    EXPECT_EQ(step->getToolPlateHome(), Vec2(907 + 130, 605));

    // 2.0 s from the first frame the step is live (the push is applied in the frame open() stepped).
    frames(119);
    EXPECT_FALSE(step->isKeyboardEnabled());
    frames(1);
    EXPECT_TRUE(step->isKeyboardEnabled()) << "the Back key 2.0 s after the build";

    step->ReplaceScene();
    frames(1);
    EXPECT_EQ(StandIn_hint, nullptr);
    EXPECT_EQ(StandIn_setting, nullptr);
}

TEST_F(CookingStepFrameTest, OnFourByThreeScreensTheToolPlateStaysInsideTheWindow) {
    open(1024, 768);
    EXPECT_FLOAT_EQ(step->getScaleX(), 1.0f);
    EXPECT_EQ(CookingStepFrame::edgeOffset(), 0.0f);
    EXPECT_EQ(step->getToolPlateHome(), Vec2(907, 605));
    // The tools at the plate's centre lie within the 1024-unit width.
    EXPECT_LE(step->boxInLayer(step->knife).getMaxX(), 1024.0f);
}

TEST_F(CookingStepFrameTest, AnItemDragDropsAtTheFirstMoveItsUnscaledPictureTouchesTheTarget) {
    open();
    const Vec2 home = step->knife->getPosition();
    driver.touchDown(0, TestDriver::worldCentre(step->knife));
    EXPECT_EQ(step->getSelectedTool(), 1);
    EXPECT_EQ(effectPlays("tap button.mp3"), 1);

    // The knife follows the finger exactly. 50 units right of the bowl its 80 x 80 picture misses the dot;
    // 35 right, the picture touches it although the knife shows at half size (its box would not).
    const Vec2 bowl(StandInStep::kBowlX, StandInStep::kBowlY);
    driver.touchMove(0, at(bowl + Vec2(50, 0)));
    EXPECT_EQ(step->knifeDrops, 0);
    EXPECT_FALSE(panelShown()) << "the panel hides for the drag";
    EXPECT_NEAR(step->knife->getParent()->convertToWorldSpace(step->knife->getPosition()).x,
                at(bowl + Vec2(50, 0)).x, 0.01);
    EXPECT_FLOAT_EQ(step->knife->getBoundingBox().size.width, 40.0f) << "its box is half the picture";
    driver.touchMove(0, at(bowl + Vec2(35, 0)));
    EXPECT_EQ(step->knifeDrops, 1);
    EXPECT_EQ(step->knife->getOpacity(), 254);
    EXPECT_EQ(step->getSelectedTool(), 0);
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(effectPlays("Puzzle Put.mp3"), 1);

    // Moving on and letting go change nothing: it was dropped where it touched.
    driver.touchMove(0, at(bowl));
    const Vec2 dropped = step->knife->getPosition();
    driver.touchUp(0, at(bowl));
    EXPECT_EQ(step->knifeDrops, 1);
    EXPECT_EQ(step->knife->getPosition(), dropped);
    EXPECT_NE(dropped, home);

    // Used for good: a touch on it picks nothing.
    clearRecords();
    driver.tap(TestDriver::worldCentre(step->knife));
    EXPECT_EQ(effectPlays("tap button.mp3"), 0);
    EXPECT_EQ(step->getSelectedTool(), 0);
}

TEST_F(CookingStepFrameTest, AUseSpriteRidesAboveTheFingerAndGoesAwayAtARelease) {
    open();
    driver.touchDown(0, TestDriver::worldCentre(step->jug));
    driver.touchMove(0, at({400, 500}));
    EXPECT_FALSE(step->jug->isVisible());
    EXPECT_TRUE(step->jugUse->isVisible());
    EXPECT_EQ(step->jugUse->getPosition(), Vec2(400, 570));
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(step->getHint()->getHand()->getOpacity(), 0);
    driver.touchUp(0, at({400, 500}));
    EXPECT_TRUE(step->jug->isVisible());
    EXPECT_FALSE(step->jugUse->isVisible());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(step->jugDrops, 0);
    EXPECT_EQ(step->jug->getOpacity(), 255);

    // Dropped: the use sprite's box (70 above the finger) meets the cup's.
    driver.touchDown(0, TestDriver::worldCentre(step->jug));
    driver.touchMove(0, at(Vec2(600, 200 - 70)));
    EXPECT_EQ(step->jugDrops, 1);
    EXPECT_EQ(step->jug->getOpacity(), 254);
}

TEST_F(CookingStepFrameTest, ACancelledTouchReleasesAsATouchEndDoes) {
    open();
    const Vec2 home = step->knife->getPosition();
    driver.touchDown(0, TestDriver::worldCentre(step->knife));
    driver.touchMove(0, at({700, 400}));
    driver.touchCancel(0);
    EXPECT_EQ(step->knife->getPosition(), home);
    EXPECT_EQ(step->getSelectedTool(), 0);
    EXPECT_TRUE(panelShown());

    driver.touchDown(0, TestDriver::worldCentre(step->jug));
    driver.touchMove(0, at({400, 500}));
    driver.touchCancel(0);
    EXPECT_FALSE(step->jugUse->isVisible());
    EXPECT_TRUE(step->jug->isVisible());
    EXPECT_EQ(step->getSelectedTool(), 0);
}

TEST_F(CookingStepFrameTest, TheToolPlateLeavesShowsTheNextToolAndComesBack) {
    open();
    const Vec2 home = step->getToolPlateHome();
    uint64_t shownAt = 0;
    step->changeTool(0.6f, [&] { shownAt = frameNow(); });
    const uint64_t start = frameNow();
    frames(78);  // 0.6 s + 0.7 s
    EXPECT_EQ(step->getToolPlate()->getPosition(), Vec2(1500, 605));
    EXPECT_EQ(shownAt, start + 78);
    EXPECT_TRUE(step->isToolPlateMoving());
    frames(72);  // 0.5 s + 0.7 s
    EXPECT_EQ(step->getToolPlate()->getPosition(), home);
    EXPECT_FALSE(step->isToolPlateMoving());
}

TEST_F(CookingStepFrameTest, TheEndBurstsAndPopsOnceAfterTheEndDelay) {
    open();
    ASSERT_EQ(stackDepth(), 2u);
    step->finishStep();
    ASSERT_NE(step->getHint()->getBigBurst(), nullptr);
    EXPECT_EQ(step->getHint()->getBigBurst()->getPosition(), Vec2(512, 384));
    frames(119);
    EXPECT_EQ(stackDepth(), 2u);
    frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "popped 2.0 s after the end";
}

TEST_F(CookingStepFrameTest, ASceneAskedTwiceToEndPopsOnce) {
    open();
    step->ReplaceScene();
    step->ReplaceScene();
    frames(1);
    EXPECT_EQ(stackDepth(), 1u) << "back to the scene beneath, not beyond it";
}

TEST_F(CookingStepFrameTest, ThePraiseVoiceFollowsTheDrawInTableOrder) {
    open();
    Random::get().scriptNext({6, 0, 3, 1, 5, 2, 4});
    for (int i = 0; i < 7; ++i) step->appriciation();
    std::vector<std::string> played;
    for (const AudioLogEntry& e : Audio::get().log())
        if (e.operation == "playEffect") played.push_back(e.file);
    EXPECT_EQ(played, (std::vector<std::string>{"Well_Done.mp3", "amzing.mp3", "owsome.mp3", "Excellent.mp3",
                                                "Vary_Good.mp3", "GOOD_JOB.mp3", "perfect.mp3"}));
}

}  // namespace
