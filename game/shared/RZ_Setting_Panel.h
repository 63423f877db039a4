#pragma once
// The settings panel every play scene builds above its content: four side sprites (quit menu, more apps, game
// list, and the next sprite kept out of view until the scene moves it in), the Back key that opens the quit
// popup, and the sound volumes set from isMusic / isVocal at every build. It also carries a gear fan (quit
// menu, music, voice, share, done) whose buttons are built parked far out of view, so the child never sees
// it; its operations are kept as what the panel offers.
#include <array>
#include <functional>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
class Menu;
class MenuItemImage;
struct Touch;
}  // namespace eng

class RZ_Setting_Panel : public ScreenBase {
  public:
    // Where parked buttons stand (design units).
    static constexpr float kParked = 1e8f;
    // Tags understood by onButtonClick.
    static constexpr int kTagLevelList = 501, kTagHideExitPopup = 502, kTagMoreApps = 503;

    // A plain scene holding one panel.
    static eng::Scene* createScene();
    ~RZ_Setting_Panel() override = default;
    // Slots from how_open / ad_upside, the parked fan, the volumes, the side sprites, the touch listener and
    // the Back key 2.0 s later. False only when the base fails.
    bool init() override;
    // The side sprites, at touch begin; claims every touch without swallowing it.
    virtual bool onTouchBegan(eng::Touch* touch);
    // The Back key: closes the "quit popup shown" state, or opens the quit popup.
    void onKeyReleased(eng::KeyCode key) override;
    void onTouchesMoved(eng::Touch* touch);
    void onTouchesEnded(eng::Touch* touch);

    // Shows / hides the gear, quit-menu, music, voice and share buttons at once (side sprites untouched).
    void show_setting_panal();
    void hide_setting_panal();
    // Sets isExitPopupVisible and pushes the quit popup over the running scene with no transition.
    static void ShowExitPopup();
    // The quit-menu button's and the Back key's action: stop effects, clear ad_upside, disable the fan, the
    // button's pulse, then ShowExitPopup 0.2 s later.
    void levelAction();

    // ---- The gear fan (parked: no live path reaches it) ----
    void settingAction();
    void SettingON();
    void SettingOFF();
    void OpenSetting_Pannal();
    void soundAction();
    void VocalAction();
    // Draws the running scene into "ScreenShot.png" in the writable folder and shares it 0.1 s later.
    void shareAction();
    void ShareDelay(float dt);
    void DoneAction();
    void Done_Button_Show();
    void Phase_Done();
    void levelComplete();
    void enableAllButton(float dt = 0.0f);
    void disbleAllButton();
    void enable_setting(float dt = 0.0f);
    void disble_setting();

    // ---- Offered, nothing calls them ----
    void Replace_Next();
    void onButtonClick(eng::Ref* sender, eng::TouchEventType phase);
    void replace_level();
    void HideExitPopup();
    // The engine's global input switch on / off (the panel's own names for Touch_Enable / Touch_Disable).
    void touch_on();
    void touch_off();
    void MoreGames() {}
    void ShowStartAD() {}
    void Open_Level_Complate() {}

    // The side sprites; scenes move them to their own places.
    eng::Sprite* menuSprite = nullptr;
    eng::Sprite* moreGamesSprite = nullptr;
    eng::Sprite* gameListSprite = nullptr;
    eng::Sprite* nextSprite = nullptr;

    // The fan's places: slot 0 the gear's, slots 1 to 5 quit menu, music, voice, share, done.
    const std::array<eng::Vec2, 6>& getSlots() const { return _slots; }
    eng::Menu* getGearMenu() const { return _gearMenu; }
    eng::Menu* getQuitMenu() const { return _quitMenu; }
    eng::Menu* getMusicMenu() const { return _musicMenu; }
    eng::Menu* getVoiceMenu() const { return _voiceMenu; }
    eng::Menu* getShareMenu() const { return _shareMenu; }
    eng::Menu* getDoneMenu() const { return _doneMenu; }
    eng::Sprite* getTapGuard() const { return _tapGuard; }
    bool isOpen() const { return _open; }

  private:
    void computeSlots();
    void setFiveMenusEnabled(bool enabled);
    bool tapGuardBusy() const;
    void guardFor(float seconds);
    // 0.2 s to 1.1 and 0.2 s back to 1 (back-out easing), then `then`.
    void pressPulse(eng::Node* node, std::function<void()> then);
    void replaceWithNextGame();

    std::array<eng::Vec2, 6> _slots{};
    eng::MenuItemImage* _gearItem = nullptr;
    eng::Menu* _gearMenu = nullptr;
    eng::MenuItemImage* _quitItem = nullptr;
    eng::Menu* _quitMenu = nullptr;
    eng::MenuItemImage* _musicItem = nullptr;
    eng::Menu* _musicMenu = nullptr;
    eng::MenuItemImage* _voiceItem = nullptr;
    eng::Menu* _voiceMenu = nullptr;
    eng::MenuItemImage* _doneItem = nullptr;
    eng::Menu* _doneMenu = nullptr;
    eng::MenuItemImage* _shareItem = nullptr;
    eng::Menu* _shareMenu = nullptr;
    int _lastButtonTag = 0;
    bool _open = false;
    eng::Sprite* _tapGuard = nullptr;
};
