/*
 * Runs a drag-and-drop step on timers and touch callbacks. Building the scene queues the payment
 * at 1.0 s, then the plate coins' appearance and touch input at 2.0 s. A touch picks one coin and
 * records its number; moves carry it until its box meets the slot's box, which ends the drag and
 * starts the drop animations, while an earlier release sends it home. One number from 1 to 5 links
 * a plate coin, its home, a machine coin and its resting place, stored at index k - 1.
 */
#include "game/shared/CoinPut_View.h"

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

namespace {

// The two values look alike on screen but tell a waiting coin from a used one, so fading a plate
// coin would make it impossible to pick up.
constexpr uint8_t kReady = 255;
constexpr uint8_t kInserted = 254;

// Sets the scale to 1, so a caller that wants another scale, like the 0.8 of the machine coins,
// sets it after the call.
Sprite* machinePart(Node* parent, const char* picture, const Vec2& position, int z) {
    Sprite* sprite = Sprite::create(picture);
    sprite->setPosition(position);
    sprite->setScale(1.0f);
    parent->addChild(sprite, z);
    return sprite;
}

}  // namespace

Scene* CoinPut_View::createScene() {
    return sceneWith<CoinPut_View>();
}

CoinPut_View::~CoinPut_View() {
    // A newer insert-coin scene may already have written its own layers there.
    clearLayerPointer(CoinPut_hint, _hint);
    clearLayerPointer(CoinObj_CoinPut, _wallet);
}

bool CoinPut_View::init() {
    if (!Layer::init()) return false;
    _toInsert = kCoinsToInsert;

    _hint = eng::create<Hand_Indication>();
    CoinPut_hint = _hint;
    addChild(_hint, 50);
    _wallet = eng::create<CoinManage>();
    CoinObj_CoinPut = _wallet;
    addChild(_wallet, 50);

    const Size win = Director::get().getWinSize();
    const Vec2 middle(512, 384);
    _background = machinePart(this, "CoinPutBG1.png", middle, 0);
    _background->setScaleX(win.width / 1024.0f);
    _background->setScaleY(win.height / 768.0f);
    _cover = machinePart(this, "Black_BG.png", middle, 0);
    _cover->setScaleX(win.width / 1024.0f);
    _cover->setScaleY(win.height / 768.0f);

    const Vec2 machineAt(512, 532);
    _machine = machinePart(this, "CoinMachin_Machine.png", machineAt, 0);
    _back = machinePart(this, "CoinMachin_Back.png", machineAt, 0);

    // Machine coin k lands on rest k whatever the order of insertion, so no two coins share a
    // place.
    _machineRests = {Vec2(202, 479), Vec2(272, 481), Vec2(336, 479), Vec2(381, 478), Vec2(459, 477)};
    for (Sprite*& coin : _machineCoins) {
        coin = machinePart(this, "CoinMachin_Coin.png", Vec2(594, 539), 0);
        coin->setScale(0.8f);
    }

    _door = machinePart(this, "CoinMachin_Dor.png", machineAt, 0);
    _doorFront = machinePart(this, "CoinMachin_DorFront.png", machineAt, 0);
    _entry = machinePart(this, "CoinMachin_EntryCoin.png", machineAt, 0);
    _frontEntry = machinePart(this, "CoinMachin_FrontEntryCoin.png", machineAt, 2);
    _plate = machinePart(this, "CoinMachin_CoinPlate.png", Vec2(519, 193), 0);

    _coinHomes = {Vec2(296, 203), Vec2(405, 204), Vec2(525, 203), Vec2(631, 204), Vec2(739, 205)};
    // The coin's number is also its z order, 1 to 5, which keeps the plate coins below the plate
    // front at 10.
    for (int k = 1; k <= kCoinsToInsert; ++k) {
        Sprite* coin = machinePart(this, "CoinMachin_Coin.png", _coinHomes[size_t(k - 1)], k);
        coin->setVisible(false);
        _plateCoins[size_t(k - 1)] = coin;
    }
    _plateFront = machinePart(this, "CoinMachin_CoinFront.png", Vec2(519, 193), 10);
    // Behind the background, so never seen: only its box matters.
    _slotTarget = machinePart(this, "CoinMachin_Dumy.png", Vec2(738, 551), -10);

    // The pay step: the pushing scene decides whether the round is free; here only a full 5 is taken.
    runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] {
                                    // With a balance of 4 nothing is taken, yet the plate coins
                                    // still appear and the scene can be finished.
                                    if (TotalCoin >= 5)
                                        _wallet->reduceCoin(5, Vec2(739, 737), Vec2(523, 216));
                                })}));
    for (Sprite* coin : _plateCoins)
        coin->runAction(Sequence::create({DelayTime::create(2.0f), Show::create()}));

    if (isIphon5) {
        // The layer narrows to 0.8 and the background widens to 1.25; 0.8 x 1.25 = 1, so the two
        // factors cancel for the background alone.
        setScaleX(0.8f);
        _background->setScaleX(1.25f);
    }

    Touch_Disable();
    scheduleOnce(&CoinPut_View::Touch_Enable, 2.0f);
    scheduleOnce(&CoinPut_View::KeyBackOn, 2.0f);

    setAnchorPoint(Vec2(0.5f, 1.0f));
    viewGetScale(this);
    // From here on a rewarded-video callback no longer reaches a listener set by the scene
    // beneath.
    Zorbix::removeZorbixRewardListener();

    // A cancelled drag ends like a release: the coin goes home.
    eng::listenTouches(this, &CoinPut_View::onTouchesBegan, &CoinPut_View::onTouchesMoved,
                       &CoinPut_View::onTouchesEnded, &CoinPut_View::onTouchesEnded);
    return true;
}

void CoinPut_View::onKeyReleased(KeyCode key) {
    (void)key;
}

bool CoinPut_View::onTouchesBegan(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    // The first match sets the dragging flag, which makes the later coins fail the test: where two
    // boxes overlap the lower number wins, and a second finger cannot pick up another coin.
    for (int k = 1; k <= kCoinsToInsert; ++k) {
        Sprite* coin = _plateCoins[size_t(k - 1)];
        // Only a coin the child can see may be taken: the end of the push's fade switches input on at 1.0 s,
        // while the coins appear at 2.0 s.
        if (coin->getBoundingBox().containsPoint(_lastTouch) && coin->isVisible() &&
            coin->getOpacity() == kReady && !_dragging) {
            playTapSound();
            _dragging = true;
            _dragged = k;
            // Above the plate front at 10, so the held coin is drawn over the whole machine.
            coin->setLocalZOrder(12);
        }
    }
    return true;
}

void CoinPut_View::onTouchesMoved(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    if (!_dragging) return;
    Sprite* coin = _plateCoins[size_t(_dragged - 1)];
    // A finger at (700, 470) holds the coin at (700, 550), close to the slot target at (738, 551),
    // so the coin stays visible above the finger.
    coin->setPosition(_lastTouch.x, _lastTouch.y + kDragLift);
    if (coin->getBoundingBox().intersectsRect(_slotTarget->getBoundingBox())) insertCoin(_dragged);
}

void CoinPut_View::insertCoin(int k) {
    Sprite* coin = _plateCoins[size_t(k - 1)];
    // Below the front entry at z order 2, so the coin passes behind it while it jumps left into
    // the machine.
    coin->setLocalZOrder(1);
    coin->setPosition(767, 530);
    // Marks the coin as used at once, because it stays visible for the 0.5 s of its jump and could
    // otherwise be picked up and counted again.
    coin->setOpacity(kInserted);
    coin->runAction(Sequence::create({JumpBy::create(0.5f, Vec2(-100, 0), 10.0f, 1), Hide::create()}));
    playEffectOnce("Metal Hit.mp3");
    runAction(Sequence::create({DelayTime::create(0.5f), SoundAction::create("Coin Collect.mp3", 0.63f),
                                SoundAction::create("Coin Collect.mp3", 0.63f),
                                SoundAction::create("Coin Collect.mp3", 0.63f)}));

    // Scales a 32-bit random number to the range 0 to 1, giving a turn between 90 and 180 degrees;
    // 0.5 gives 135.
    const float u = float(double(Random::get().arc4random()) / 4294967296.0);
    _machineCoins[size_t(k - 1)]->runAction(
        Sequence::create({DelayTime::create(0.5f),
                          Spawn::create({RotateBy::create(0.3f, 90.0f + 90.0f * u),
                                         JumpTo::create(1.0f, _machineRests[size_t(k - 1)], 20.0f, 3)})}));

    // Ends the drag while the finger is still down, so its further moves and its release leave the
    // inserted coin alone.
    _dragging = false;
    ++_inserted;
    // Each coin counts once, so this matches only on the fifth. That machine coin settles after
    // 0.5 + 1.0 = 1.5 s, before the scene closes at 2.0 s.
    if (_inserted == _toInsert) {
        _hint->Particle(Vec2(512, 384), 1.0f, true);
        scheduleOnce(&CoinPut_View::CompleteView, 2.0f);
    }
}

void CoinPut_View::onTouchesEnded(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    if (!_dragging) return;
    Sprite* coin = _plateCoins[size_t(_dragged - 1)];
    coin->setPosition(_coinHomes[size_t(_dragged - 1)]);
    // Gives back the z order the coin had on the plate, undoing the 12 set when it was picked up.
    coin->setLocalZOrder(_dragged);
    playEffectOnce("Coin Collect.mp3");
    _dragging = false;
}

void CoinPut_View::CompleteView(float dt) {
    (void)dt;
    playEffectOnce("Panel Entry.mp3");
    // Uncovers the scene that pushed this one, which is why callers must push this scene and not
    // replace their own with it.
    Director::get().popScene();
}
