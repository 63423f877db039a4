#pragma once
// The popup the park map lays over itself when the child taps a locked game: the game's price, a close
// button and an unlock button. Unlock pays the price from the popup's own wallet and stores the game as
// unlocked ("islevel%d"), or, when the coins are too few, opens the shop popup above itself. It is a layer
// added to the scene that opens it, not a scene of its own. Both buttons share a 0.5 s cooldown; once a game
// is paid the unlock button does nothing more while the popup closes.
#include <array>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Ref;
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;

class level_purchase_popup : public ScreenBase {
  public:
    // The button tags.
    static constexpr int kCloseTag = 1;
    static constexpr int kUnlockTag = 2;
    // The price of each game by number (entry 0 stays 0); games 1 and 2 are open from the first run.
    static constexpr std::array<int, 16> kPrices = {0,   0,   0,   100, 100, 150, 200, 300,
                                                    300, 350, 350, 400, 400, 450, 450, 500};
    // Seconds between two button releases that count; from a paid unlock to the bag's second picture and on
    // to the popup closing; from too few coins to the shop (and to input coming back).
    static constexpr float kCooldown = 0.5f;
    static constexpr float kPaidBagDelay = 1.0f;
    static constexpr float kPaidCloseDelay = 0.2f;
    static constexpr float kShopDelay = 1.0f;
    // The shop popup's z order in the popup.
    static constexpr int kShopZ = 10000;

    // The price of game `number`; 0 for a number outside 0 to 15.
    static int priceOf(int number);

    // A scene holding one popup (nothing opens it).
    static eng::Scene* createScene();
    // Forgets the wallet in Coin_purchase when it is this popup's.
    ~level_purchase_popup() override;
    bool init() override;
    // The Back key does nothing (it is enabled 2 s after the build all the same).
    void onKeyReleased(eng::KeyCode key) override;
    // The layer claims touches without swallowing them; only the position is kept.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // Both buttons' callback; acts at the end of a touch.
    void onButtonClick(eng::Ref* sender, eng::TouchEventType type);
    // Adds a new shop popup above this one.
    void go_to_shop_screen();
    void go_to_shop_screen(float dt);

    // The wallet, the blocker behind the popup, the panel, the coin bag, both buttons, both labels.
    CoinManage* getWallet() const { return _wallet; }
    eng::ImageButton* getBlocker() const { return _blocker; }
    eng::Sprite* getPanel() const { return _panel; }
    eng::Sprite* getCoinBag() const { return _coinBag; }
    eng::ImageButton* getCloseButton() const { return _close; }
    eng::ImageButton* getUnlockButton() const { return _unlock; }
    eng::Label* getPriceLabel() const { return _priceLabel; }
    eng::Label* getMessageLabel() const { return _messageLabel; }
    // The tag of the last button released (0 before any).
    int getLastTag() const { return _lastTag; }
    // Whether this popup has taken the coins for its game.
    bool isPaid() const { return _paid; }

  private:
    void unlock();
    void close();

    CoinManage* _wallet = nullptr;
    eng::ImageButton* _blocker = nullptr;
    eng::Sprite* _panel = nullptr;
    eng::Sprite* _light = nullptr;
    eng::Sprite* _coinBack = nullptr;
    eng::Sprite* _coinBag = nullptr;
    eng::ImageButton* _close = nullptr;
    eng::ImageButton* _unlock = nullptr;
    eng::Label* _priceLabel = nullptr;
    eng::Label* _messageLabel = nullptr;
    std::array<int, 16> _prices{};
    int _lastTag = 0;
    bool _paid = false;
    eng::Vec2 _lastTouch;
};
