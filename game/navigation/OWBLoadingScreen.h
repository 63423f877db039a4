#pragma once
// The first scene of every start: the splash picture with a progress bar and a percentage that count from
// 1 % to 100 % while the advertising SDK prepares an interstitial, then the main menu. No buttons.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class ProgressTimer;
class Ref;
class Sprite;
struct Touch;
}  // namespace eng

class OWBLoadingScreen : public ScreenBase {
  public:
    // Seconds between ticks before and after the SDK reports a loaded interstitial.
    static constexpr float kSlowTick = 0.6f;
    static constexpr float kFastTick = 0.05f;
    // Seconds between two questions to the SDK.
    static constexpr float kAdPoll = 1.0f;

    // A new scene holding one loading screen (automatic release, not yet running).
    static eng::Scene* createScene();
    // The pictures this screen shows from its first frame: the launch starts decoding them before its other
    // work, so the first frame finds them (nearly) ready.
    static const std::vector<std::string>& ownPictures();
    // The pictures the main menu shows when it opens (with its daily reward and wallet): the first tick
    // starts decoding them, so the frame that opens the menu finds them ready.
    static const std::vector<std::string>& nextScreenPictures();
    ~OWBLoadingScreen() override = default;
    bool init() override;

    // One step of the bar (timer callback; the elapsed time is ignored). At 100 it opens the main menu.
    void progress_done(float dt);
    // Asks the SDK whether an interstitial is loaded; the first yes switches the bar to the fast pace.
    void AdLoad(float dt);
    // Arms the tick and the poll as the build does.
    void progressbar_fill_start();

    // Touches are claimed and swallowed; nothing follows them.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The progress count, 0 at the build, one more each tick (the bar's percentage).
    int getProgressCount() const { return _count; }
    // The bar, the percentage label and the loading animation.
    eng::ProgressTimer* getBar() const { return _bar; }
    eng::Label* getLabel() const { return _label; }
    eng::Sprite* getLoadingAnimation() const { return _loadingAnim; }

  private:
    eng::Sprite* _splash = nullptr;
    eng::Sprite* _barFrame = nullptr;
    eng::ProgressTimer* _bar = nullptr;
    eng::Label* _label = nullptr;
    eng::Sprite* _loadingAnim = nullptr;
    eng::Vec2 _lastTouch;
    int _count = 0;
};
