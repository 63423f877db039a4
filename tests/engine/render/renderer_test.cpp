/*
 * Checks how a scene becomes canvas calls and then finished frames. The order test sends a tree of
 * small boxes through drawScene into a recording canvas, where the red value of a fill tells which
 * box drew it. The other tests drive the shared Director, step it before drawing, and read real
 * pixels back from a software canvas or a saved PNG.
 */
#include "engine/render/renderer.h"

#include "engine/core/scene.h"
#include "engine/render/software_canvas.h"
#include "tests/engine/render/recording_canvas.h"
#include "tests/engine/render/render_fixture.h"

namespace {

using eng::Color4B;
using eng::Director;
using eng::LayerColor;
using eng::Node;
using eng::Rect;

// A node that draws one fill named by its colour's red channel, and can clip its children.
class Box : public Node {
  public:
    // The content size has to match the rectangle filled in draw: the order test expects the clip
    // box to be 100 x 50 too.
    static Box* make(uint8_t id, bool clips = false) {
        auto* b = eng::create<Box>();
        b->id = id;
        b->clips = clips;
        b->setContentSize(eng::Size(100, 50));
        return b;
    }
    void draw(eng::Canvas& canvas, const eng::Affine& toWorld) override {
        canvas.fillRect(toWorld, Rect(0, 0, 100, 50), Color4B(id, 0, 0, 255));
    }
    bool clipsChildren() const override { return clips; }
    uint8_t id = 0;
    bool clips = false;
};

class RendererTest : public RenderTest {
  protected:
    // The ids of the fills, with "[" and "]" for clips, in drawing order.
    static std::string order(const RecordingCanvas& c) {
        // A fill adds its number and a space, the clip marks add no space, so a pop followed by
        // box 9 reads "]9 ".
        std::string out;
        for (const DrawCall& d : c.calls) {
            if (d.kind == "push") out += "[";
            if (d.kind == "pop") out += "]";
            if (d.kind == "fill") out += std::to_string(d.color.r) + " ";
        }
        return out;
    }
};

TEST_F(RendererTest, DrawOrderHidesSubtreesAndClipsChildren) {
    eng::Scene* scene = eng::Scene::create();
    Box* a = Box::make(1);
    Box* b = Box::make(2);
    Box* back = Box::make(3);
    Box* hidden = Box::make(4);
    Box* underHidden = Box::make(5);
    Box* clipper = Box::make(6, true);
    Box* clipped = Box::make(7);
    Box* clippedBack = Box::make(8);
    Box* onTop = Box::make(9);
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    // A negative order puts a child before its own parent, so 3 comes out ahead of 1.
    a->addChild(back, -1);
    scene->addChild(hidden, 2);
    hidden->addChild(underHidden);
    // Box 5 is not hidden itself, yet it must be missing from the result along with 4.
    hidden->setVisible(false);
    scene->addChild(clipper, 3);
    clipper->setPosition(10, 20);
    clipper->addChild(clipped);
    // Behind its sibling 7, but still after box 6 and inside the clip, unlike 3, which goes before
    // its parent.
    clipper->addChild(clippedBack, -1);
    scene->addChild(onTop, 0);
    // Its local order 0 would place 9 near the start; the global order moves it behind everything,
    // after the clip is closed.
    onTop->setGlobalZOrder(5.0f);

    RecordingCanvas canvas;
    eng::drawScene(scene, canvas);
    EXPECT_EQ(order(canvas), "2 3 1 6 [8 7 ]9 ");
    const auto pushes = canvas.of("push");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].local, Rect(10, 20, 100, 50));  // the clipping node's box in the window
    // Each node draws under its own world transform.
    const auto fills = canvas.of("fill");
    // The fills run 2 3 1 6 8 7 9, so index 4 is box 8. It has no position of its own: the 10, 20
    // comes from its parent.
    EXPECT_EQ(fills[4].toWorld.tx, 10.0);
    EXPECT_EQ(fills[4].toWorld.ty, 20.0);
}

TEST_F(RendererTest, FramesFadeThroughBlackDuringTransitions) {
    Director& d = Director::get();
    eng::Scene* first = eng::Scene::create();
    first->addChild(LayerColor::create(Color4B(255, 255, 255, 255)));
    d.runWithScene(first);
    d.step(1.0 / 60.0);
    eng::SoftwareCanvas canvas(32, 24);
    eng::drawFrame(canvas);
    EXPECT_EQ(canvas.pixelAt(5, 5), Color4B(255, 255, 255, 255));

    eng::Scene* second = eng::Scene::create();
    d.replaceScene(second, 1.0f);
    // 16 steps are about 0.27 s of the one-second transition, so the fade is only partly done.
    for (int i = 0; i < 16; ++i) d.step(1.0 / 60.0);
    const float fade = d.getTransitionFade();
    ASSERT_GT(fade, 0.2f);
    ASSERT_LT(fade, 0.8f);
    eng::drawFrame(canvas);
    // A fade of 0.5 would give about 127.5. The second scene is empty, so the white shows that the
    // first is still the one drawn.
    EXPECT_NEAR(canvas.pixelAt(5, 5).r, 255.0f * (1.0f - fade), 1.5f);
    EXPECT_EQ(canvas.pixelAt(5, 5).a, 255);
}

TEST_F(RendererTest, ScreenshotsAreWrittenAtTheFrameSize) {
    Director& d = Director::get();
    d.setFrameSize(160, 90);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 512, 768));  // the left half
    d.runWithScene(scene);
    d.step(1.0 / 60.0);
    const std::string path = dir.file("ScreenShot.png");
    ASSERT_TRUE(eng::saveScreenshot(path));
    eng::Image img;
    ASSERT_TRUE(eng::decodePngFile(path, img));
    EXPECT_EQ(img.width, 160);
    EXPECT_EQ(img.height, 90);
    EXPECT_EQ(img.rgba[2], 255);            // top left: blue
    // Four bytes a pixel: the last pixel of the top row starts at 159 * 4 = 636, with blue at 638
    // and alpha at 639.
    EXPECT_EQ(img.rgba[(159 * 4) + 2], 0);  // top right: black
    EXPECT_EQ(img.rgba[(159 * 4) + 3], 255);

    // Forget earlier lines, so that the count below belongs to the failed save alone.
    eng::clearRecentLogLines();
    EXPECT_FALSE(eng::saveScreenshot(dir.file("no such folder/ScreenShot.png")));
    EXPECT_EQ(logLineCount(), 1u);
}

}  // namespace
