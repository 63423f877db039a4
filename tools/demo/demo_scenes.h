#pragma once
// The demo's screens (see demo_app.h for what each one proves).
#include <string>

#include "engine/core/scene.h"

namespace demo {

// The main demo screen: placeholders, a label, a half-full bar, the delay/timer/push triggers.
class DemoLayer : public eng::Layer {
  public:
    static eng::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode key) override;

    void oneShot(float dt);
    void longTimer(float dt);

  private:
    int64_t _lastUpdateFrame = -1;
};

// A layer over the demo screen, squeezed to 0.8 in x like the wide-screen profile, that never enables key
// delivery: Back must never reach it.
class QuietLayer : public eng::Layer {
  public:
    bool init() override;
    void onKeyReleased(eng::KeyCode key) override;
};

// The scene pushed over the demo screen.
class CoverLayer : public eng::Layer {
  public:
    static eng::Scene* createScene();
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(eng::KeyCode key) override;
};

// What --game N opens.
class DemoGameLayer : public eng::Layer {
  public:
    static eng::Scene* createScene(int number);
    using eng::Layer::init;
    bool init(int number);
};

}  // namespace demo
