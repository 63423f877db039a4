/*
 * Builds a panel that sells the game in the global which_level and handles its two buttons. The
 * panel hangs on a window-filling blocker, which also serves as the clock for the button cooldown.
 * Both buttons report to one handler that tells them apart by tag. An unlock checks the game's
 * number, then the balance, and either stores the unlock and has the wallet take the coins, or
 * opens the shop as a child after a short pause. which_level is read at the build for the labels
 * and again at the press, so it must not change while the popup is up.
 */
#include "game/navigation/level_purchase_popup.h"

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/navigation/ShopScreen.h"
#include "game/shared/CoinManage.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

const eng::Color4B kTextColour(141, 233, 255, 255);
const eng::Color4B kOutline(0, 113, 203, 255);

// Where the paid coins fly: from the wallet's corner (moved right by I5Width) to the popup's coin bag.
const eng::Vec2 kCoinsFrom(743, 757);
const eng::Vec2 kCoinsTo(297, 377);

}  // namespace

// The range is tested before the cast, since a negative number would become a huge index.
// priceOf(6) is 200 and priceOf(16) is 0. Games 1 and 2 also give 0, so a price of 0 does not tell
// an unknown game from a free one.
int level_purchase_popup::priceOf(int number) {
    if (number < 0 || number >= int(kPrices.size())) return 0;
    return kPrices[size_t(number)];
}

eng::Scene* level_purchase_popup::createScene() {
    return sceneWith<level_purchase_popup>();
}

level_purchase_popup::~level_purchase_popup() {
    clearLayerPointer(Coin_purchase, _wallet);
}

bool level_purchase_popup::init() {
    if (!Layer::init()) return false;

    if ((_wallet = eng::create<CoinManage>())) {
        // Publishes the wallet through the global, which the destructor has to clear again.
        Coin_purchase = _wallet;
        addChild(_wallet, 100);
        if (_wallet->coinPanel)
            _wallet->coinPanel->setPositionX(_wallet->coinPanel->getPositionX() + float(I5Width));
    }

    const eng::Size window = eng::Director::get().getWinSize();
    _blocker = eng::ImageButton::create("Black_BG.png");
    // Stretches a picture laid out for 1024 x 768 over the actual window: a width of 1280 gives
    // 1.25. The panel is its child and takes on the same factors.
    _blocker->setScaleX(window.width / 1024.0f);
    _blocker->setScaleY(window.height / 768.0f);
    _blocker->setPosition(512, 384);
    addChild(_blocker);
    _blocker->setZoomScale(0.0f);

    const eng::Size blockerSize = _blocker->getContentSize();
    _panel = createSprite(_blocker, "Comman_SelectionPopup.png",
                          {blockerSize.width / 2, blockerSize.height / 2}, 1.0f, 1.0f, 0);
    _light = createSprite(_panel, "PopupLightAnim1.png", {366, 579}, 1.0f, 1.0f, 0);
    _light->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.3f)));
    _coinBack = createSprite(_panel, "Popup_coin_back.png", {150, 272}, 1.0f, 1.0f, 0);
    const eng::Size backSize = _coinBack->getContentSize();
    _coinBag = createSprite(_coinBack, "popup_coin_bag_1.png", {backSize.width / 2, backSize.height / 2},
                            1.0f, 1.0f, 0);

    // The tag is what onButtonClick goes by, so a button added here needs its own tag and a branch
    // there.
    auto addButton = [this](const char* picture, const eng::Vec2& at, int tag) {
        eng::ImageButton* button = eng::ImageButton::create(picture);
        button->setPosition(at);
        button->setTag(tag);
        button->addTouchEventListener(
            [this](eng::Ref* sender, eng::TouchEventType type) { onButtonClick(sender, type); });
        _panel->addChild(button, 0);
        return button;
    };
    _close = addButton("popup_close_button.png", {684, 530}, kCloseTag);
    _unlock = addButton("popup_unlock_button.png", {440, 146}, kUnlockTag);

    // The labels take the price from kPrices through priceOf, but unlock charges from this copy;
    // the two must agree or the child pays another price than the one shown.
    _prices = kPrices;
    const int price = priceOf(which_level);
    _priceLabel =
        eng::Label::createWithBMFont("blue_font.fnt", formatText("%d", price), eng::TextHAlignment::LEFT);
    _priceLabel->setBMFontSize(36);
    _priceLabel->setPosition(166, 363);
    _panel->addChild(_priceLabel, 0);

    _messageLabel = eng::Label::createWithTTF(formatText("UNLOCK LEVEL REQUIRES %d COINS", price),
                                              "RifficFree-Bold.ttf", 50, eng::Size(500, 0),
                                              eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    _messageLabel->setPosition(470, 310);
    _messageLabel->setTextColor(kTextColour);
    _messageLabel->enableOutline(kOutline, 3);
    _panel->addChild(_messageLabel, 0);

    scheduleOnce(&ScreenBase::KeyBackOn, 2.0f);
    eng::listenTouches(this, &level_purchase_popup::onTouchesBegan, &level_purchase_popup::onTouchesMoved,
                       &level_purchase_popup::onTouchesEnded);
    return true;
}

void level_purchase_popup::onButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    if (type != eng::TouchEventType::Ended) return;
    const eng::Node* button = dynamic_cast<const eng::Node*>(sender);
    // Noted before the cooldown test, so a release that is then ignored still changes it. A sender
    // that is not a node gives 0, which matches neither button.
    _lastTag = button ? button->getTag() : 0;

    // A running delay on the blocker is the cooldown between two releases.
    if (_blocker->getNumberOfRunningActions() > 0) return;
    // No other action may be run on the blocker, as it would block both buttons for as long as it
    // lasts. An ignored release does not extend the wait: after one at 0 s, a release at 0.3 s is
    // dropped and one at 0.6 s acts.
    _blocker->runAction(eng::DelayTime::create(kCooldown));

    if (_lastTag == kCloseTag) {
        playTapSound();
        close();
    } else if (_lastTag == kUnlockTag) {
        unlock();
    }
}

void level_purchase_popup::unlock() {
    // The game is open once paid; the popup only waits to close, and a further press pays nothing.
    if (_paid) return;
    // One copy of the global, so the price and the stored key belong to the same game.
    const int game = which_level;
    // Entry 0 of the table is no game, so the valid numbers are 1 to 15.
    if (game < 1 || game >= int(_prices.size())) {
        ENG_LOGW("navigation",
                 "unlock popup: game %d does not exist (games are numbered 1 to 15); nothing is sold", game);
        return;
    }
    const int price = _prices[size_t(game)];
    const int balance = eng::KeyValueStore::get().getIntegerForKey("TotalCoin", TotalCoin);
    // An exact balance is enough: 100 coins buy a game priced 100, while 99 lead to the shop.
    // _paid stays false on this path, so unlock can be pressed again once coins have been earned.
    if (balance < price) {
        Touch_Disable();
        scheduleOnce(&level_purchase_popup::go_to_shop_screen, kShopDelay);
        scheduleOnce(&ScreenBase::Touch_Enable, kShopDelay);
        return;
    }

    // Set before anything is stored or charged; the popup stays up for another 1.2 s and its
    // button can still be pressed.
    _paid = true;
    // The unlock is stored before the coins are taken.
    storeInteger(formatText("islevel%d", game), 1);
    // The start point gets the same I5Width shift that init gave the coin panel, so the coins
    // leave from where the panel is drawn.
    if (_wallet) _wallet->reduceCoin(price, kCoinsFrom + eng::Vec2(float(I5Width), 0), kCoinsTo);
    eng::Sprite* bag = _coinBag;
    // Runs on the popup itself, so RemoveSelf takes the whole popup away, 1.0 + 0.2 = 1.2 s after
    // the payment.
    runAction(eng::Sequence::create({eng::DelayTime::create(kPaidBagDelay), eng::CallFunc::create([bag] {
                                         bag->setTexture("popup_coin_bag_2.png");
                                     }),
                                     eng::DelayTime::create(kPaidCloseDelay), eng::RemoveSelf::create()}));
}

void level_purchase_popup::close() {
    // The close button is still handling its touch: keep the popup alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}

void level_purchase_popup::go_to_shop_screen() {
    // The shop is a child of this popup, so it goes away with it. A shop that fails to build is
    // skipped and the popup stays usable.
    if (ShopScreen* shop = eng::create<ShopScreen>()) addChild(shop, kShopZ);
}

void level_purchase_popup::go_to_shop_screen(float) {
    go_to_shop_screen();
}

void level_purchase_popup::onKeyReleased(eng::KeyCode) {}

bool level_purchase_popup::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void level_purchase_popup::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void level_purchase_popup::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
