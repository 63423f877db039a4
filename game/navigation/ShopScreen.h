#pragma once
// The shop popup the coin wallet's shop button opens: one offer, watch a rewarded video for 20 coins. It
// springs open, and when the advertising SDK reports the reward (on its own thread) a per-frame poll on the
// game loop shows a spinning "20" burst and adds the coins to the stored balance. Close removes the popup.
#include "engine/core/scene.h"
#include "game/platform/ZorbixRewardListener.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Menu;
class MenuItemImage;
class Ref;
class Sprite;
struct Touch;
}  // namespace eng

class ShopScreen : public ScreenBase, public ZorbixRewardListener {
  public:
    // Coins one watched video pays.
    static constexpr int kVideoCoins = 20;

    // A scene holding one popup (nothing opens it: the wallet adds the popup to itself).
    static eng::Scene* createScene();
    // Clears the reward listener slot, so no callback reaches a popup that is gone.
    ~ShopScreen() override;
    bool init() override;
    // The popup ignores the Back key.
    void onKeyReleased(eng::KeyCode key) override;

    // The SDK's callbacks, on its thread. Only the earned reward does anything: it raises isVideoComplete and
    // clears the listener slot, so one popup is paid at most once.
    void onRewardAdLoaded() override;
    void onRewardAdFailedToLoad() override;
    void onUserEarnedReward() override;

    // The layer claims touches without swallowing them; only the position is kept.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // The 1.1 s squash-and-stretch opening.
    void openShop();
    // The watch-video button: starts a rewarded video and arms the one per-frame poll.
    void ShopCoin20();
    // The per-frame poll: once a reward has arrived, shows the burst and adds the coins, then stops.
    void CheckPurchased20(float dt);
    // The close button: removes the popup.
    void CloseButtonAction();
    void closeShop();
    // The backdrop's action: nothing.
    void ShopAction();

    // The popup layer (scaled to open and close), the two buttons, the burst wheel and its amount label.
    eng::Layer* getPopupLayer() const { return _popup; }
    eng::MenuItemImage* getVideoButton() const { return _videoItem; }
    eng::MenuItemImage* getCloseButton() const { return _closeItem; }
    eng::Sprite* getWheel() const { return _wheel; }
    eng::Label* getAmountLabel() const { return _amountLabel; }

  private:
    eng::Layer* _popup = nullptr;
    eng::Menu* _backdropMenu = nullptr;
    eng::MenuItemImage* _backdropItem = nullptr;
    eng::Sprite* _popupPicture = nullptr;
    eng::Sprite* _light = nullptr;
    eng::Label* _title = nullptr;
    eng::Sprite* _offerCard = nullptr;
    eng::Menu* _videoMenu = nullptr;
    eng::MenuItemImage* _videoItem = nullptr;
    eng::Menu* _closeMenu = nullptr;
    eng::MenuItemImage* _closeItem = nullptr;
    eng::Sprite* _wheel = nullptr;
    eng::Sprite* _wheelText = nullptr;
    eng::Label* _amountLabel = nullptr;
    eng::Label* _messageLabel = nullptr;
    eng::Vec2 _lastTouch;
};
