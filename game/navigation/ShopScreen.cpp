/*
 * Builds the popup's node tree hidden, springs it open from a timer, and turns a finished reward
 * video into coins. Pressing the video button starts the ad and a per-frame poll. The SDK's
 * callback does no more than raise a shared flag and free the listener slot, so all work on nodes
 * and on the stored balance stays on the game loop, in the poll. The wheel, its text and both
 * labels are built once at scale 0 and reused for the burst. Closing takes the whole layer off its
 * parent.
 */
#include "game/navigation/ShopScreen.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/platform/BridgeClass.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinCount.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

const eng::Color4B kTextColour(141, 233, 255, 255);
const eng::Color4B kOutline(0, 113, 203, 255);

eng::Label* shopLabel(const std::string& text, int outline, const eng::Size& box = eng::Size::ZERO) {
    eng::Label* label = eng::Label::createWithTTF(text, "RifficFree-Bold.ttf", 40, box,
                                                  eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setTextColor(kTextColour);
    label->enableOutline(kOutline, outline);
    return label;
}

}  // namespace

eng::Scene* ShopScreen::createScene() {
    return sceneWith<ShopScreen>();
}

ShopScreen::~ShopScreen() {
    Zorbix::removeZorbixRewardListener();
}

bool ShopScreen::init() {
    // A failed base build returns before the listener slot is taken and before any node exists.
    if (!Layer::init()) return false;

    Zorbix::setZorbixRewardListener(this);
    // The flag starts lowered because the first poll would pay a raised one at once.
    isVideoComplete = false;

    // The popup waits at scale 0 until openShop runs; everything added to it below inherits that
    // scale and stays unseen.
    _popup = eng::Layer::create();
    _popup->setScale(0.0f);
    addChild(_popup, 500);

    // The backdrop's menu hangs on the screen, not on the popup layer, so the opening spring does
    // not scale it.
    _backdropMenu =
        oneItemMenu("Black_BG.png", {512, 384}, _backdropItem, [this](eng::Ref*) { ShopAction(); });
    addChild(_backdropMenu, 100);

    _popupPicture = createSprite(_popup, "Comman_SelectionPopup.png", {512, 384}, 1.0f, 1.0f, 0);
    _light = createSprite(_popupPicture, "PopupLightAnim1.png", {366, 579}, 1.0f, 1.0f, 0);
    _light->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.3f)));

    _title = shopLabel("Shop", 5, eng::Size(500, 0));
    _title->setPosition(512, 662);
    _popup->addChild(_title, 0);

    _offerCard = createSprite(_popup, formatText("Shop_back_%d.png", 4), {380, 245}, 1.0f, 1.0f, 0);

    _videoMenu =
        oneItemMenu("Shop_video_ad_button.png", {470, 236}, _videoItem, [this](eng::Ref*) { ShopCoin20(); });
    _popup->addChild(_videoMenu, 100);
    _closeMenu = oneItemMenu("popup_close_button.png", {855, 652}, _closeItem,
                             [this](eng::Ref*) { CloseButtonAction(); });
    _popup->addChild(_closeMenu, 100);

    // The burst starts hidden (scale 0); the text turns against the wheel so it stays upright.
    _wheel = createSprite(_popup, "ShopSpiningWheel.png", {512, 384}, 0.0f, 0.0f, 150);
    _wheel->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, 360.0f)));
    const eng::Size wheelSize = _wheel->getContentSize();
    _wheelText = createSprite(_wheel, "Shop_text_popup.png", {wheelSize.width / 2, wheelSize.height / 2},
                              1.0f, 1.0f, 150);
    _wheelText->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, -360.0f)));
    const eng::Vec2 textCentre(_wheelText->getContentSize().width / 2,
                               _wheelText->getContentSize().height / 2);
    // Empty until a reward is paid; CheckPurchased20 writes the amount just before the wheel
    // grows.
    _amountLabel = shopLabel("", 3);
    _amountLabel->setPosition(textCentre + eng::Vec2(3, -10));
    _wheelText->addChild(_amountLabel, 0);
    _messageLabel = shopLabel("Successfully \nBought Coins", 3, eng::Size(380, 0));
    _messageLabel->setPosition(textCentre + eng::Vec2(0, 70));
    _wheelText->addChild(_messageLabel, 0);

    // The spring starts 0.1 s after the build, from a timer, rather than inside init.
    scheduleOnce([this](float) { openShop(); }, 0.1f, "openShop");
    scheduleOnce([this](float) { KeyBackOn(); }, 2.0f, "KeyBackOn");

    setAnchorPoint({0.5f, 1.0f});
    viewGetScale(this);

    eng::listenTouches(this, &ShopScreen::onTouchesBegan, &ShopScreen::onTouchesMoved,
                       &ShopScreen::onTouchesEnded);
    return true;
}

// Stopping the old actions first keeps two springs from fighting over the scale. Width and height
// swing in opposite directions, by 0.1 and then by 0.05, before both settle at 1.0; the six steps
// last 0.1 + 5 x 0.2 = 1.1 s.
void ShopScreen::openShop() {
    _popup->stopAllActions();
    _popup->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.1f, 1.0f, 1.0f), eng::ScaleTo::create(0.2f, 1.1f, 0.9f),
         eng::ScaleTo::create(0.2f, 0.9f, 1.1f), eng::ScaleTo::create(0.2f, 1.05f, 0.95f),
         eng::ScaleTo::create(0.2f, 0.95f, 1.05f), eng::ScaleTo::create(0.2f, 1.0f, 1.0f)}));
}

// The ad's result does not come back from the call: it arrives later through onUserEarnedReward,
// which is why a poll is armed here. The button's bounce uses absolute scales, so a press that
// interrupts an earlier bounce still ends at 1.0.
void ShopScreen::ShopCoin20() {
    playTapSound();
    _videoItem->stopAllActions();
    BridgeClass::rewardAd();
    _videoItem->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 0.9f), eng::ScaleTo::create(0.2f, 1.0f)}));
    // Only ever one poll, however often the button is pressed.
    unschedule(&ShopScreen::CheckPurchased20);
    // An interval of 0 runs the poll on each frame.
    schedule(&ShopScreen::CheckPurchased20, 0.0f);
}

void ShopScreen::CheckPurchased20(float) {
    // The flag is raised on the SDK's thread; taking it down in the same step pays each reward once.
    if (!isVideoComplete.exchange(false)) return;

    _amountLabel->setString(formatText("%d", kVideoCoins));
    eng::Sprite* wheel = _wheel;
    // Runs beside the wheel's endless rotation and takes 0.2 + 0.5 + 2.0 + 0.5 = 3.2 s. Calling
    // stopAllActions on the wheel here would end its spin too.
    _wheel->runAction(eng::Sequence::create({eng::DelayTime::create(0.2f), eng::ScaleTo::create(0.5f, 1.0f),
                                             eng::DelayTime::create(2.0f), eng::ScaleTo::create(0.5f, 0.0f),
                                             eng::CallFunc::create([wheel] { wheel->setScale(0.0f); })}));

    // The stored balance counts; the global is the fallback when nothing is stored yet. With 100
    // stored, the new balance is 120.
    const int stored = eng::KeyValueStore::get().getIntegerForKey("TotalCoin", TotalCoin);
    const int balance = addSaturated(stored, kVideoCoins);
    storeInteger("TotalCoin", balance);
    // Counts the difference between the two balances, not kVideoCoins, so the figure matches what
    // was really stored when the sum is capped.
    countCoins(subtractSaturated(balance, stored), "shop video reward");
    // The global follows at once, so a wallet paying or charging later in this frame starts from the new
    // balance instead of overwriting it.
    TotalCoin = balance;
    unschedule(&ShopScreen::CheckPurchased20);
}

void ShopScreen::CloseButtonAction() {
    playTapSound();
    // A spring still running would scale the popup up again after the 0 set below, so it is
    // stopped first.
    _popup->stopAllActions();
    _backdropMenu->stopAllActions();
    _popup->setScale(0.0f);
    // The close item's menu is still handling its touch: keep the popup alive until the frame ends.
    retain();
    autorelease();
    removeFromParent();
}

void ShopScreen::closeShop() {
    CloseButtonAction();
}

void ShopScreen::ShopAction() {}

void ShopScreen::onKeyReleased(eng::KeyCode) {}

void ShopScreen::onRewardAdLoaded() {}

void ShopScreen::onRewardAdFailedToLoad() {}

// Touches neither nodes nor coins, because it is not on the game loop; the atomic flag is the
// whole handover to CheckPurchased20.
void ShopScreen::onUserEarnedReward() {
    isVideoComplete = true;
    Zorbix::removeZorbixRewardListener();
}

// Returning true claims the touch, which is what lets its moves and its end be delivered here.
bool ShopScreen::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void ShopScreen::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void ShopScreen::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
