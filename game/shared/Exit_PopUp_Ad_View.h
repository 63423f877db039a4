#pragma once
// The quit popup, a scene of its own pushed over the running game (no transition) by the settings panel and
// the result popup's game-list button: Yes leaves for the level-select list, No returns to the game, More
// opens the more-apps page, and the game list on the right (least played first) opens a game. Yes, No and
// the game buttons share one chosen flag: the first to act wins. Leaving the popup for another screen
// releases the game it covered, so the stack then holds the new screen only.
#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "engine/ui/scroll_view.h"
#include "game/shared/LevelListScroll.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class Exit_PopUp_Ad_View : public ScreenBase {
  public:
    // A new scene holding one popup at z order 0 (what the settings panel pushes).
    static eng::Scene* scene();
    // A new popup (automatic release), nullptr when its build fails.
    static Exit_PopUp_Ad_View* create();
    ~Exit_PopUp_Ad_View() override = default;
    // Banner calls, backdrop, panel, Yes / No / More, the game list and the touch listener.
    bool init() override;
    // Switches input on as the popup comes in; No hands back what it found.
    void onEnter() override;

    // The layer's own touch handlers only record the touch (design units); the begin claims it.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The backdrop's callback: nothing.
    void touchEvent(eng::Ref* sender, eng::TouchEventType type);
    // The three buttons act when the finger goes down (Began); other phases are ignored.
    void Yes_touchEvent(eng::Ref* sender, eng::TouchEventType type);
    void No_touchEvent(eng::Ref* sender, eng::TouchEventType type);
    void More_touchEvent(eng::Ref* sender, eng::TouchEventType type);

    // The game list's callbacks.
    void OnButtonClick(eng::Ref* sender, eng::TouchEventType type);
    void color_testScroll(eng::Ref* sender, eng::ScrollEventType type);
    void OpenLevel(float dt);

    void bg_METHOD() {}

    const LevelListScroll& getList() const { return _list; }
    eng::ImageButton* getYesButton() const { return _yes; }
    eng::ImageButton* getNoButton() const { return _no; }
    eng::ImageButton* getMoreButton() const { return _more; }
    const eng::Vec2& getLastTouch() const { return _lastTouch; }

  private:
    eng::Size _winSize;
    eng::Vec2 _scale{1, 1};
    eng::ImageButton* _background = nullptr;
    eng::Sprite* _panel = nullptr;
    eng::ImageButton* _yes = nullptr;
    eng::ImageButton* _no = nullptr;
    eng::ImageButton* _more = nullptr;
    LevelListScroll _list;
    eng::Vec2 _lastTouch;
    // The input switch as the popup found it coming in: a game may have locked input for a moment just
    // before (or in the very frame) the popup came, with the timer that ends the lock standing still beneath
    // it. No hands the state back.
    bool _inputWasOn = true;
};
