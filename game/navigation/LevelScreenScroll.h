#pragma once
// The level-select screen: a background and, on the right, the game list with all fifteen games in number
// order, two to a row, each with its new-game badge until first played. The list shows its last rows first
// and glides to the top. A game button opens its game 0.5 s later; there is no other way on.
#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "engine/ui/scroll_view.h"
#include "game/shared/LevelListScroll.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Ref;
class Sprite;
struct Touch;
}  // namespace eng

class LevelScreenScroll : public ScreenBase {
  public:
    // Seconds before the glide to the top starts, and its length.
    static constexpr float kGlideDelay = 0.3f;
    static constexpr float kGlideSeconds = 1.0f;

    // A new scene holding one level-select screen (automatic release, not yet running).
    static eng::Scene* createScene();
    ~LevelScreenScroll() override = default;
    bool init() override;

    // The game list's callbacks: a game button's touch, every scroll event (moves the knob), the opener.
    void OnButtonClick(eng::Ref* sender, eng::TouchEventType type);
    void color_testScroll(eng::Ref* sender, eng::ScrollEventType type);
    void OpenLevel(float dt);

    // Touches are claimed and swallowed; only the position is kept.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The game list with its scroll view, track, knob, buttons and badges.
    const LevelListScroll& getList() const { return _list; }

  private:
    eng::Sprite* _background = nullptr;
    eng::Sprite* _panel = nullptr;
    LevelListScroll _list;
    eng::Vec2 _lastTouch;
};
