#pragma once
// The loading screen between one game and the next: a bar that fills 2 % every 0.1 s with a percentage, a
// small loading animation, More, and on the right the game list (one column, least played first). When the
// bar is full the game which_level gets one more play and opens 0.5 s later; the child may pick another game
// from the list meanwhile. From the second start of the app on it asks once per visit for a rating when the
// bar passes half way.
#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "engine/ui/scroll_view.h"
#include "game/shared/LevelListScroll.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class ProgressTimer;
class Ref;
class Sprite;
struct Touch;
}  // namespace eng

class LoadingScreen_Complete : public ScreenBase {
  public:
    // Seconds from the build to the first tick's arming, between ticks, and from the full bar to the opener.
    static constexpr float kFillDelay = 0.7f;
    static constexpr float kTickSeconds = 0.1f;
    static constexpr float kOpenDelay = 0.5f;
    // Percent added by one tick.
    static constexpr float kStepPercent = 2.0f;

    // A new scene holding one next-game screen (automatic release, not yet running).
    static eng::Scene* createScene();
    // A new layer (automatic release), or nullptr when its build fails.
    static LoadingScreen_Complete* create();
    ~LoadingScreen_Complete() override = default;
    bool init() override;

    // Shows the label and starts the tick (one-shot timer callback).
    void progressbar_fill_start(float dt);
    // One tick of the bar: the rating prompt past half way, 2 % more, or at 100 the counted play and the
    // opener.
    void progress_done(float dt);
    // The game list's callbacks: a game button's touch, every scroll event (moves the knob), the opener.
    void OnButtonClick(eng::Ref* sender, eng::TouchEventType type);
    void color_testScroll(eng::Ref* sender, eng::ScrollEventType type);
    void Open_Level(float dt);

    // Touch begin handles the sponsor hotspot and More and claims the touch; the touch is swallowed.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The bar (0 to 100 %), its label, the loading animation and More.
    eng::ProgressTimer* getBar() const { return _bar; }
    eng::Label* getLabel() const { return _label; }
    eng::Sprite* getLoadingAnimation() const { return _loadingAnim; }
    eng::Sprite* getMore() const { return _more; }
    // The rating dialog was requested on this visit.
    bool isRateAsked() const { return _rateAsked; }
    // The game list.
    const LevelListScroll& getList() const { return _list; }

  private:
    eng::Sprite* _background = nullptr;
    eng::Sprite* _more = nullptr;
    eng::Sprite* _iconAd = nullptr;
    eng::Sprite* _track = nullptr;
    eng::ProgressTimer* _bar = nullptr;
    eng::Label* _label = nullptr;
    eng::Sprite* _loadingAnim = nullptr;
    eng::Sprite* _hotspot = nullptr;
    bool _rateAsked = false;
    LevelListScroll _list;
    eng::Vec2 _lastTouch;
};
