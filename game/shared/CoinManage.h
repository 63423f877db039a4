#pragma once
// The coin wallet: the balance panel at the top right (with the shop button), paying coins in and out with a
// flying coin and the stored balance, and the result popup at the end of a booth round (title by result,
// coins won, Replay and the game list). A scene builds it (eng::create<CoinManage>()), keeps it in its
// per-scene pointer and adds it at a z order of its own. The balance has one source of truth, the store key
// "TotalCoin": the wallet re-reads it every frame.
#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
class Label;
class ParticleSystem;
class ImageButton;
class Menu;
class MenuItemImage;
struct Touch;
}  // namespace eng

// Pays `amount` coins straight into "TotalCoin" and the store, stopping at the int limits and counted
// under `source`, with no coin flight and no label change: for a game that pays outside the wallet's
// getCoin (the ball throw's hits, a booth paying what it still owes as it goes).
void payIntoStore(int amount, const char* source);

class CoinManage : public ScreenBase {
  public:
    // A plain scene holding one wallet (nothing opens it).
    static eng::Scene* createScene();
    ~CoinManage() override = default;

    // Re-reads "TotalCoin" and queues the label refresh 1.0 s later (every frame).
    void update(float dt) override;
    // Builds the panel, the label, the shop button and the coin particle; false only when the base fails.
    bool init() override;
    // The wallet ignores the Back key.
    void onKeyReleased(eng::KeyCode key) override;
    // A wallet leaving inside the second its shop button switched input off switches it on again.
    void onExit() override;
    // The shop button (at touch begin); the wallet claims every touch without swallowing it.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // Adds `amount` coins and stores them; a coin flies from `from` to `to` (design units) in 1.0 s and the
    // label shows the new balance 1.0 s later.
    void getCoin(int amount, const eng::Vec2& from, const eng::Vec2& to);
    // Takes `amount` coins (the balance may go negative) and stores them; the label changes at once and a
    // coin flies from `from` (the wallet) to `to`.
    void reduceCoin(int amount, const eng::Vec2& from, const eng::Vec2& to);
    // The result popup: `coins` shown, sliding in after `delay` seconds; result 0 game over, 1 win, 2 draw.
    // Pays nothing.
    void Level_Complate(int coins, float delay, int result);

    // The popup's buttons: home (parked out of view), Replay (opens game which_level 1.0 s after the last
    // tap, through a 1.0 s fade) and the game list (pushes the quit popup).
    void HomeClick();
    void ReplayClick();
    void LevelClick();
    // Replaces the scene with game which_level through a 1.0 s fade; nothing for a number outside 1 to 15.
    void open_level(float dt = 0.0f);
    // Adds a new shop popup to the wallet layer at z order 10000.
    void go_to_shop_screen();
    // Whether a shop popup this wallet opened, or one its parent holds beside it (the unlock popup opens its
    // own), is still open; the shop button opens no second one.
    bool isShopOpen() const;

    // The panel sprite; scenes may move it.
    eng::Sprite* coinPanel = nullptr;

    eng::Label* getBalanceLabel() const { return _balanceLabel; }
    eng::Sprite* getShopButton() const { return _shopButton; }
    eng::Sprite* getCoinIcon() const { return _coinIcon; }
    eng::ParticleSystem* getCoinParticle() const { return _coinParticle; }
    // The result popup's nodes (nullptr until Level_Complate).
    eng::ImageButton* getPopupBlocker() const { return _blocker; }
    eng::Layer* getPopupLayer() const { return _popupLayer; }
    eng::Sprite* getPopupTitle() const { return _title; }
    eng::Label* getPopupCoinsLabel() const { return _coinsLabel; }
    eng::MenuItemImage* getReplayItem() const { return _replayItem; }
    eng::MenuItemImage* getLevelItem() const { return _levelItem; }
    eng::MenuItemImage* getHomeItem() const { return _homeItem; }

    // The shop popup's z order in the wallet layer.
    static constexpr int kShopZ = 10000;

  private:
    void flyCoin(const eng::Vec2& from, const eng::Vec2& to);
    void pressPulse(eng::Node* item);
    void showBalance();

    eng::Sprite* _coinIcon = nullptr;
    eng::Label* _balanceLabel = nullptr;
    eng::ParticleSystem* _coinParticle = nullptr;
    eng::Sprite* _shopButton = nullptr;
    eng::ImageButton* _blocker = nullptr;
    eng::Sprite* _popupBackground = nullptr;
    eng::Layer* _popupLayer = nullptr;
    eng::Sprite* _title = nullptr;
    eng::Sprite* _coinBox = nullptr;
    eng::Label* _coinsLabel = nullptr;
    eng::Menu* _homeMenu = nullptr;
    eng::MenuItemImage* _homeItem = nullptr;
    eng::Menu* _replayMenu = nullptr;
    eng::MenuItemImage* _replayItem = nullptr;
    eng::Menu* _levelMenu = nullptr;
    eng::MenuItemImage* _levelItem = nullptr;
    eng::Vec2 _touchInPanel;
};
