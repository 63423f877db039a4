#pragma once
// The game list a child opens in the middle of a game: pushed over the game, a centred frame with the game
// list (least played first, down the left column and up the right), a close button, More and, when the SDK
// has one, an icon advertisement. Close pops back to the game; a game button opens that game 0.5 s later.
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

class GamePlayScreenScroll : public ScreenBase {
  public:
    // Seconds More waits before it answers again.
    static constexpr float kMoreCooldown = 1.0f;

    // A new scene holding one in-game list (automatic release, not yet running); the settings panel pushes
    // it.
    static eng::Scene* createScene();
    ~GamePlayScreenScroll() override = default;
    bool init() override;
    // Switches input on again as the list comes in; close hands back what it found.
    void onEnter() override;

    // The game list's callbacks: a game button's touch, every scroll event (moves the knob), the opener.
    void OnButtonClick(eng::Ref* sender, eng::TouchEventType type);
    void color_testScroll(eng::Ref* sender, eng::ScrollEventType type);
    void OpenLevel(float dt);
    // The close button: at touch end resumes the effects, shows the top banner and pops back to the game.
    void CloseButton_OnButtonClick(eng::Ref* sender, eng::TouchEventType type);

    // Touch begin handles More (once a second) and claims the touch; the touch is swallowed.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The game list, the close button, More and the icon-advertisement sprite.
    const LevelListScroll& getList() const { return _list; }
    eng::ImageButton* getCloseButton() const { return _close; }
    eng::Sprite* getMore() const { return _more; }
    eng::Sprite* getIconAd() const { return _iconAd; }

  private:
    eng::Sprite* _background = nullptr;
    eng::Sprite* _panel = nullptr;
    eng::ImageButton* _close = nullptr;
    eng::Sprite* _more = nullptr;
    eng::Sprite* _iconAd = nullptr;
    LevelListScroll _list;
    eng::Vec2 _lastTouch;
    // The input switch as the list found it coming in: the game beneath may have locked input on the very
    // tap that opened the list, with the timer that ends the lock standing still beneath it.
    bool _inputWasOn = true;
};
