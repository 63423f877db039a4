#pragma once
// The render fixture plus a running scene, frame stepping at 1/60 s and empty bitmap-font cache.
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/media/bmfont.h"
#include "tests/engine/render/recording_canvas.h"
#include "tests/engine/render/render_fixture.h"

class MediaTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
    }
    void resetAll() override {
        RenderTest::resetAll();
        eng::resetBMFonts();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::get().step(1.0 / 60.0);
    }
    // What a node alone draws.
    static RecordingCanvas drawn(eng::Node* node) {
        RecordingCanvas c;
        node->draw(c, node->getNodeToWorldTransform());
        return c;
    }

    eng::Scene* scene = nullptr;
};
