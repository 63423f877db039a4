#include "game/shared/CoinManage.h"

#include <string>

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "engine/ui/image_button.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/navigation/ShopScreen.h"
#include "game/navigation/main_screen.h"
#include "game/shared/CoinCount.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

namespace {

const char* const kCoinSound = "Coin Collect.mp3";
constexpr float kCoinSoundSeconds = 0.62f;

void storeBalance() {
    storeInteger("TotalCoin", TotalCoin);
}

}  // namespace

void payIntoStore(int amount, const char* source) {
    const int before = TotalCoin;
    TotalCoin = addSaturated(TotalCoin, amount);
    storeBalance();
    countCoins(subtractSaturated(TotalCoin, before), source);
}

Scene* CoinManage::createScene() {
    return sceneWith<CoinManage>();
}

bool CoinManage::init() {
    if (!Layer::init()) return false;

    coinPanel = Sprite::create("CoinPanel.png");
    coinPanel->setPosition(797, 726);
    coinPanel->setScale(1.0f);
    addChild(coinPanel, 1);

    _coinIcon = Sprite::create("PanelCoinIcon.png");
    _coinIcon->setPosition(42, 29);
    _coinIcon->setScale(1.0f);
    coinPanel->addChild(_coinIcon, 1);

    _balanceLabel =
        Label::createWithBMFont("font.fnt", std::to_string(TotalCoin), TextHAlignment::LEFT, 0.0f);
    _balanceLabel->setScale(1.0f);
    _balanceLabel->setBMFontSize(35.0f);
    _balanceLabel->setPosition(107, 28);
    coinPanel->addChild(_balanceLabel, 3);

    _shopButton = Sprite::create("coin_panel_button.png");
    _shopButton->setPosition(197, 29);
    _shopButton->setScale(1.0f);
    coinPanel->addChild(_shopButton, 1);

    _coinParticle = ParticleSystem::create("CoinMove.plist");
    addChild(_coinParticle, 50);
    _coinParticle->stopSystem();
    _coinParticle->setPosition(738, 734);

    scheduleUpdate();
    scheduleOnce(&CoinManage::KeyBackOn, 2.0f);
    setAnchorPoint(Vec2(0.5f, 1.0f));

    eng::listenTouches(this, &CoinManage::onTouchesBegan, &CoinManage::onTouchesMoved,
                       &CoinManage::onTouchesEnded);
    return true;
}

void CoinManage::showBalance() {
    _balanceLabel->setString(std::to_string(TotalCoin));
}

void CoinManage::update(float dt) {
    (void)dt;
    TotalCoin = KeyValueStore::get().getIntegerForKey("TotalCoin", TotalCoin);
    // Every frame queues its own refresh, so from one second on the label follows the store frame by frame.
    coinPanel->runAction(
        Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { showBalance(); })}));
}

void CoinManage::onKeyReleased(KeyCode key) {
    (void)key;
}

void CoinManage::onExit() {
    // The scene or popup it lives in may go before the second is over (an insert-coin scene popping, a paid
    // unlock popup closing): what comes back beneath was listening and would stay deaf to every touch.
    if (isScheduled(&CoinManage::Touch_Enable)) Touch_Enable();
    ScreenBase::onExit();
}

void CoinManage::flyCoin(const Vec2& from, const Vec2& to) {
    _coinParticle->resetSystem();
    _coinParticle->setPosition(from);
    _coinParticle->runAction(
        Sequence::create({MoveTo::create(1.0f, to), SoundAction::create(kCoinSound, kCoinSoundSeconds)}));
}

void CoinManage::getCoin(int amount, const Vec2& from, const Vec2& to) {
    const int before = TotalCoin;
    TotalCoin = addSaturated(TotalCoin, amount);
    countCoins(subtractSaturated(TotalCoin, before), "getCoin");
    flyCoin(from, to);
    coinPanel->runAction(
        Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] { showBalance(); })}));
    storeBalance();
}

void CoinManage::reduceCoin(int amount, const Vec2& from, const Vec2& to) {
    const int before = TotalCoin;
    TotalCoin = subtractSaturated(TotalCoin, amount);
    countCoins(subtractSaturated(TotalCoin, before), "reduceCoin");
    flyCoin(from, to);
    showBalance();
    storeBalance();
}

bool CoinManage::onTouchesBegan(Touch* touch) {
    _touchInPanel = coinPanel->convertToNodeSpace(touch->getLocation());
    // One shop at a time: a second one would take the reward listener from the first and, once closed,
    // leave a video watched in the first paying nothing. Where the open shop's backdrop does not reach
    // (it is scaled below the banner) the button is still there to be touched.
    if (_shopButton->getBoundingBox().containsPoint(_touchInPanel) && !isShopOpen()) {
        playTapSound();
        go_to_shop_screen();
        Touch_Disable();
        scheduleOnce(&CoinManage::Touch_Enable, 1.0f);
    }
    return true;
}

void CoinManage::onTouchesMoved(Touch*) {}

void CoinManage::onTouchesEnded(Touch*) {}

bool CoinManage::isShopOpen() const {
    for (Node* child : getChildren())
        if (dynamic_cast<ShopScreen*>(child)) return true;
    if (const Node* parent = getParent())
        for (Node* sibling : parent->getChildren())
            if (dynamic_cast<ShopScreen*>(sibling)) return true;
    return false;
}

void CoinManage::go_to_shop_screen() {
    if (ShopScreen* shop = eng::create<ShopScreen>()) addChild(shop, kShopZ);
}

void CoinManage::Level_Complate(int coins, float delay, int result) {
    const Size win = Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;

    // The blocker is a button with no action: it swallows every touch that reaches it, so neither the booth
    // beneath nor the wallet's own shop button reacts while the popup is up.
    _blocker = ImageButton::create("Black_BG.png", "", "");
    _blocker->setScaleX(sx);
    _blocker->setScaleY(sy);
    _blocker->setPosition(512, 384);
    _blocker->setZoomScale(0.0f);
    addChild(_blocker, 0);

    _popupLayer = Layer::create();
    addChild(_popupLayer, 10);
    _popupLayer->setPosition(0, 1200);
    _popupLayer->runAction(
        Sequence::create({DelayTime::create(delay), EaseBackOut::create(MoveTo::create(0.5f, Vec2(0, 0)))}));

    _popupBackground = Sprite::create("CM_PopUp_BGWithBox.png");
    _popupBackground->setPosition(525, 384);
    _popupLayer->addChild(_popupBackground, 0);

    _coinBox = Sprite::create("CM_coin_popup.png");
    _coinBox->setPosition(437, 379);
    _coinBox->setScale(1.0f);
    _popupLayer->addChild(_coinBox, 0);

    _coinsLabel = Label::createWithBMFont("RZ_Blue_Border_font.fnt", " " + std::to_string(coins),
                                          TextHAlignment::LEFT, 0.0f);
    _coinsLabel->setScale((sx + sy) / 2.0f);
    _coinsLabel->setBMFontSize(70.0f);
    _coinsLabel->setPosition(588, 384);
    _popupLayer->addChild(_coinsLabel, 3);

    _title = Sprite::create("CM_GameOver.png");
    _title->setPosition(527, 519);
    _title->setScale(1.0f);
    _popupLayer->addChild(_title, 10);
    if (result == 2)
        _title->setTexture("CM_Draw.png");
    else if (result == 1)
        _title->setTexture("CM_win.png");
    else if (result == 0)
        _title->setTexture("CM_GameOver.png");

    // The home button is built but parked far above the window: it is never seen or touched.
    _homeMenu = oneItemMenu("CM_home_button.png", Vec2(324, 185 + 10000000), _homeItem,
                            [this](Ref*) { HomeClick(); });
    _popupLayer->addChild(_homeMenu, 10);
    _replayMenu =
        oneItemMenu("CM_replay_button.png", Vec2(425, 185), _replayItem, [this](Ref*) { ReplayClick(); });
    _popupLayer->addChild(_replayMenu, 10);
    _levelMenu =
        oneItemMenu("CM_level_button.png", Vec2(628, 185), _levelItem, [this](Ref*) { LevelClick(); });
    _popupLayer->addChild(_levelMenu, 10);
}

void CoinManage::pressPulse(Node* item) {
    item->runAction(Sequence::create({ScaleTo::create(0.1f, 0.9f), ScaleTo::create(0.1f, 1.0f)}));
}

void CoinManage::HomeClick() {
    playTapSound();
    pressPulse(_homeItem);
    Director::get().replaceScene(main_screen::createScene(), 1.0f);
}

void CoinManage::ReplayClick() {
    playTapSound();
    pressPulse(_replayItem);
    // Re-arming the one-shot timer restarts its delay: two quick taps open the game once.
    scheduleOnce(&CoinManage::open_level, 1.0f);
}

void CoinManage::LevelClick() {
    playTapSound();
    pressPulse(_levelItem);
    RZ_Setting_Panel::ShowExitPopup();
}

void CoinManage::open_level(float dt) {
    (void)dt;
    if (Scene* scene = createLevelScene(which_level)) Director::get().replaceScene(scene, 1.0f);
}
