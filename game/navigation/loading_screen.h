#pragma once
// The short loading screen between the park map and a game: a turning wheel over a stand and a bar that
// fills in 3 s; 2 s in it replaces itself with the scene of game which_level, opened by number through the
// game registry (the coin pusher and the claw crane at once, every other game behind a 1.0 s fade; any other
// number opens nothing and the screen stays). Before any main menu has been built in this run it shows a
// splash picture instead and leads to the main menu after 5 s.
#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ProgressTimer;
class Sprite;
struct Touch;
}  // namespace eng

class loading_screen : public ScreenBase {
  public:
    // Seconds from the build to the game (loading face) or to the main menu (splash face); the bar's fill;
    // the wheel's step; the fade into a game and into the main menu.
    static constexpr float kGameDelay = 2.0f;
    static constexpr float kMainDelay = 5.0f;
    static constexpr float kFillSeconds = 3.0f;
    static constexpr float kWheelStepSeconds = 0.5f;
    static constexpr float kWheelStepDegrees = 40.0f;
    static constexpr float kFadeSeconds = 1.0f;

    // Whether game `number` opens without a fade (the coin pusher and the claw crane).
    static bool opensWithoutFade(int number);

    // A new scene holding one loading screen (automatic release, not yet running).
    static eng::Scene* createScene();
    ~loading_screen() override = default;
    bool init() override;
    // The Back key does nothing (nothing enables it).
    void onKeyReleased(eng::KeyCode key) override;
    // The layer claims touches without swallowing them; only the position is kept.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // Opens game which_level through the registry; nothing (the screen stays) when it opens nothing.
    using ScreenBase::ReplaceScene;
    void ReplaceScene() override;
    // Replaces the running scene with a new main menu behind a 1.0 s fade.
    void ReplaceMain();
    void ReplaceMain(float dt);

    // True on the loading face, false on the splash face.
    bool isLoadingFace() const { return _loadingFace; }
    // The bar (nullptr on the splash face), the turning wheel (nullptr on the splash face), the splash.
    eng::ProgressTimer* getBar() const { return _bar; }
    eng::Sprite* getWheel() const { return _wheel; }
    eng::Sprite* getSplash() const { return _splash; }

  private:
    eng::Sprite* addPicture(const char* picture, const eng::Vec2& position);

    bool _loadingFace = false;
    eng::Sprite* _background = nullptr;
    eng::Sprite* _stand = nullptr;
    eng::Sprite* _wheel = nullptr;
    eng::Sprite* _barBack = nullptr;
    eng::ProgressTimer* _bar = nullptr;
    eng::Sprite* _barTop = nullptr;
    eng::Sprite* _splash = nullptr;
    eng::Vec2 _lastTouch;
};
