/*
 * Drops coins onto a table of physics bodies and pays for those that pass its lower edge. A tap on
 * a drop button makes a coin that falls by an action and gets its body on landing. update then
 * looks each frame for coins and toys below their lines, marks them, and queues scoring and
 * removal for later. Those delayed steps find their sprite by slot number, so slots are emptied
 * but never shifted. _coinsDue counts coins that have crossed and are not yet scored, and onExit
 * settles them.
 */
#include "game/booths/QV_Coin_Earn.h"

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const std::array<Vec2, 3> QV_Coin_Earn::kDropPoints = {{{381, 607}, {516, 607}, {650, 607}}};

// These coins are part of _coinCount, so their number decides which drops bring a toy. With 15
// here, coin 20 is the fifth drop; with 12 it would be the eighth.
const std::array<Vec2, 15> QV_Coin_Earn::kStartCoins = {{{433, 403},
                                                         {367, 366},
                                                         {450, 329},
                                                         {412, 278},
                                                         {460, 230},
                                                         {532, 388},
                                                         {620, 398},
                                                         {290, 291},
                                                         {545, 294},
                                                         {647, 299},
                                                         {580, 235},
                                                         {678, 355},
                                                         {693, 258},
                                                         {336, 248},
                                                         {588, 347}}};

// Toy n is entry n - 1. Each string serves as texture, sprite name and shape key, so it has to
// match the name used in kToyFile.
const std::array<const char*, 11> QV_Coin_Earn::kToyPictures = {
    "RZ_TV_BallThrow_Toy2.png",  "RZ_TV_BallThrow_Toy3.png",  "RZ_TV_BallThrow_Toy4.png",
    "RZ_TV_BallThrow_Toy6.png",  "RZ_TV_BallThrow_Toy7.png",  "RZ_TV_BallThrow_Toy9.png",
    "RZ_TV_BallThrow_Toy10.png", "RZ_TV_BallThrow_Toy11.png", "RZ_TV_BallThrow_Toy12.png",
    "RZ_TV_BallThrow_Toy13.png", "RZ_TV_BallThrow_Toy14.png"};

namespace {

const char* const kCoinFile = "QV_CV_Coin.plist";
const char* const kToyFile = "RZ_All_Toy.plist";
const char* const kCoinBody = "QV_CV_coin_2";
const char* const kCoinFlat = "QV_CV_coin_2.png";  // lying on the table
const char* const kCoinEdge = "QV_CV_coin_1.png";  // falling or leaving
const char* const kButtonOff = "QV_CV_button_off.png";

// Layers and z orders.
constexpr int kHintZ = 2000, kWalletZ = 2010, kSettingsZ = 2020;
// Coins on the table lie between the table at z 2 and its glass at z 4. A coin that has crossed
// the edge goes to 1000, in front of both.
constexpr int kCoinZ = 3, kScoredCoinZ = 1000;

// The drop buttons, the lights and their frames.
const Vec2 kButtonPlaces[3] = {{381, 623}, {515, 623}, {645, 623}};
const Vec2 kLightPlaces[2] = {{277, 605}, {761, 607}};

BoothRoundRow coinPusherRound() {
    BoothRoundRow r;
    r.settingsSlot = &Setting_Coin_Earn;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &Coin_Earn_View;
    r.walletZ = kWalletZ;
    r.hintSlot = &Hand_Coin_Earn;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Settings, BoothLayer::Wallet, BoothLayer::Hint};
    r.walletPanelShiftX = float(I5Width) - 15.0f;
    r.nextSpritePlace = {1094, 710};
    r.howOpen = 0;
    r.payMachinePicture = "QV_CV_CoinMachin.png";
    r.payMachinePosition = {638, 706};
    r.payMachineZ = 10;
    r.payHintPosition = {642, 707};
    r.payHintAngle = 0;
    r.payHintScale = 0.4f;
    r.timerPanelPosition = {71.0f - float(I5Width), 380.0f};
    r.baseStep = 0.03f;
    r.clockBonus = 10.0f;
    r.countdownZ = 20;
    // The target moves right with I5Width just as the wallet panel's shift does, so the two keep
    // their distance.
    r.walletTarget = {741.0f + float(I5Width), 730.0f};
    return r;
}

}  // namespace

Scene* QV_Coin_Earn::createScene() {
    // Gravity is zero and nothing here applies a force, so nothing pulls coins down the table;
    // landed coins move through contact with other bodies.
    return physicsSceneWith<QV_Coin_Earn>({0, 0});
}

bool QV_Coin_Earn::init() {
    if (!Layer::init()) return false;
    _round.setUp(this, coinPusherRound(),
                 {[this] {
                      _round.startClock();
                      if (Hand_Indication* hint = _round.hint()) hint->Blink({383, 616}, 0, 0.0f, 0.4f, -1);
                  },
                  [this] {
                      // onTouchBegan skips a button tagged kGone, so this ends the dropping of
                      // coins. The null test covers a call before init has made the buttons.
                      for (Sprite* button : _dropButtons)
                          if (button) button->setTag(kGone);
                  }});
    _round.begin();
    _round.buildSharedLayers();

    PhysicsShapeCache* shapes = PhysicsShapeCache::getInstance();
    // The cache is one shared instance, so it is emptied before this booth's shapes go in. Both
    // files have to be loaded before the first setBodyOnSprite below, which looks shapes up by
    // name.
    shapes->removeAllShapes();
    shapes->addShapesWithFile(kCoinFile);
    shapes->addShapesWithFile(kToyFile);

    const Vec2 full = fullScreenScale();
    _sky = createSprite(this, "Comman_sky.png", {512, 384}, full.x, full.y, 1);
    _bgUp = createSprite(this, "QV_CV_bg_up.png", {512, 384}, full.x, full.y, 1);
    _machineDown = createSprite(this, "QV_CV_machine_down.png", {517, 393}, full.x, full.y, 1);
    createSprite(this, "QV_CV_main_table_down_part.png", {517, 538}, full.x, full.y, 2);
    _mainTable = createSprite(this, "QV_CV_main_table.png", {515, 620}, full.x, full.y, 2);
    createSprite(this, "QV_CV_main_table_glass.png", {517, 538}, full.x, full.y, 4);
    _mainTableUp = createSprite(this, "QV_CV_main_table_up.png", {517, 538}, full.x, full.y, 4);
    _round.setPraiseGuard(_machineDown);

    // The table's walls; the booth never moves them.
    Sprite* tableDown = createSprite(this, "QV_CV_Table_Down.png", {517, 377}, full.x, full.y, -10);
    // At z -10 these two sprites stand behind the scenery, which starts at z 1; what matters is
    // the outline their bodies give the table.
    shapes->setBodyOnSprite("QV_CV_Table_Down", tableDown);
    Sprite* table = createSprite(this, "QV_CV_Table.png", {513, 221}, full.x, full.y, -10);
    shapes->setBodyOnSprite("QV_CV_Table", table);

    for (const Vec2& at : kLightPlaces) {
        Sprite* light = createSprite(this, "QV_CV_light_1.png", at, full.x, full.y, 10);
        light->runAction(
            RepeatForever::create(Animate::create({"QV_CV_light_1.png", "QV_CV_light_2.png"}, 0.2f)));
    }
    for (size_t k = 0; k < _dropButtons.size(); ++k)
        _dropButtons[k] = createSprite(this, kButtonOff, kButtonPlaces[k], full.x, full.y, 4);

    _round.buildPayMachine();
    _round.buildTimerPanel();

    // The opening coins already lie flat, so they get their bodies at once and not after a fall.
    for (const Vec2& at : kStartCoins) {
        Sprite* coin = makeCoin(at);
        shapes->setBodyOnSprite(kCoinBody, coin);
        addChild(coin, kCoinZ);
    }

    _round.buildCelebration();
    _round.buildCountdown();
    _round.startPayHint();

    _round.armBackKey();
    setAnchorPoint({0.5f, 1.0f});
    eng::listenTouches(this, &QV_Coin_Earn::onTouchBegan, &QV_Coin_Earn::onTouchMoved,
                       &QV_Coin_Earn::onTouchEnded);
    _round.finishBuild();
    return true;
}

void QV_Coin_Earn::onExit() {
    // The delayed scorings end with the booth: a coin the child saw go over the edge would never be paid.
    if (_coinsDue > 0 && _round.wallet()) payIntoStore(_coinsDue, "coin pusher");
    // Cleared once paid, so a second exit cannot pay the same coins. With three coins over the
    // edge and one scored, the amount paid above is 2.
    _coinsDue = 0;
    ScreenBase::onExit();
}

Sprite* QV_Coin_Earn::makeCoin(const Vec2& at) {
    // The new coin's slot is the raised count. fallLines reads _coins at slots 1 to _coinCount, so
    // count and vector have to grow together, the vector staying one entry longer. The caller adds
    // the coin to the layer and sees to its body.
    ++_coinCount;
    const Vec2 full = fullScreenScale();
    Sprite* coin = Sprite::create(kCoinFlat);
    coin->setPosition(at);
    coin->setScaleX(full.x);
    coin->setScaleY(full.y);
    _coins.push_back(coin);
    return coin;
}

Sprite* QV_Coin_Earn::getCoin(int slot) const {
    // Slot 0 is never a coin. A number out of range and an emptied slot both give null, so one
    // test covers both for callers.
    return slot >= 1 && slot < int(_coins.size()) ? _coins[size_t(slot)] : nullptr;
}

Sprite* QV_Coin_Earn::getToy(int slot) const {
    return slot >= 1 && slot < int(_toys.size()) ? _toys[size_t(slot)] : nullptr;
}

void QV_Coin_Earn::CowndowStart() {
    _round.startCountdown();
}

void QV_Coin_Earn::update(float) {
    _round.clockFrame();
    fallLines();
}

void QV_Coin_Earn::PowerUpClock() {
    _round.grantBonus();
}

void QV_Coin_Earn::PowerUpClock(float) {
    PowerUpClock();
}

void QV_Coin_Earn::appriciation() {
    _round.praise();
}

void QV_Coin_Earn::show_full_screen_particle() {
    _round.showCelebration();
}

bool QV_Coin_Earn::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    _round.payStep(point);

    // Opacity 254, one step below full, marks the pay machine as paid; until then taps on the drop
    // buttons do nothing.
    const bool paid = _round.payMachine() && _round.payMachine()->getOpacity() == 254;
    // The first button that passes all the tests takes the touch and ends the search, so one touch
    // drops one coin at most.
    for (size_t k = 0; k < _dropButtons.size(); ++k) {
        Sprite* button = _dropButtons[k];
        if (!button->getBoundingBox().containsPoint(point) || button->getTag() == kGone ||
            _sky->getNumberOfRunningActions() > 0 || !paid)
            continue;
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        playTapSound();
        _chosenSlot = int(k) + 1;
        // The sky serves as the cooldown clock: the delay changes nothing on screen but counts as
        // a running action, which the test above looks for. Any other action on _sky would block
        // the buttons too.
        _sky->runAction(DelayTime::create(kDropCooldown));
        button->runAction(Animate::create({"QV_CV_button_on.png", kButtonOff}, 0.3f));
        for (Sprite* bump : {_mainTable, _mainTableUp})
            bump->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.2f, 1.02f)),
                                              EaseBackOut::create(ScaleTo::create(0.2f, 1.0f))}));
        generate_coin();
        break;
    }
    return true;
}

void QV_Coin_Earn::onTouchMoved(Touch* touch) {
    convertTouchToNodeSpace(touch);
}

void QV_Coin_Earn::onTouchEnded(Touch* touch) {
    convertTouchToNodeSpace(touch);
}

bool QV_Coin_Earn::onContactBegin(PhysicsContact&) {
    return true;
}

bool QV_Coin_Earn::onContactPreSolve(PhysicsContact&) {
    return true;
}

void QV_Coin_Earn::onContactPostSolve(PhysicsContact&) {}

void QV_Coin_Earn::onContactSeparate(PhysicsContact&) {}

void QV_Coin_Earn::generate_coin() {
    Random& random = Random::get();
    // The coin starts at y 607 and lands 210 to 230 lower, at 377 to 397, up to 5 points to either
    // side. From the middle button, x ends between 511 and 521.
    const int dx = random.uniformInt(-5, 5);
    const int dy = random.uniformInt(210, 230);
    Sprite* coin = makeCoin(kDropPoints[size_t(_chosenSlot - 1)]);
    coin->setTexture(kCoinEdge);
    // While falling the coin has no body and passes over others without pushing them. The callback
    // lays it flat and gives it one, and from then on it can shove the coins around it.
    coin->runAction(
        Sequence::create({MoveBy::create(kFallSeconds, Vec2(float(dx), -float(dy))), CallFunc::create([coin] {
                              coin->setTexture(kCoinFlat);
                              playEffectOnce("coin_fall.mp3");
                              if (PhysicsShapeCache::getInstance()->setBodyOnSprite(kCoinBody, coin))
                                  getPhysicsBody(coin)->setPositionOffset(Vec2::ZERO);
                          })}));
    addChild(coin, kCoinZ);

    // With the fifteen coins of the start counted, the 5th, 15th, 25th ... dropped coin brings a toy.
    if (_coinCount % 10 == 0) makeToy();
}

void QV_Coin_Earn::makeToy() {
    Random& random = Random::get();
    // Half of the draws give kClockToy outright. The other half pick 1 to 10, entries 0 to 9, so
    // the eleventh picture is outside the random range.
    _chosenToy = random.arc4random() % 2 == 1 ? kClockToy : random.uniformInt(1, 10);
    ++_toyCount;
    const int x = random.uniformInt(250, 700);
    const int y = random.uniformInt(196, 266);
    const Vec2 full = fullScreenScale();
    const std::string picture = kToyPictures[size_t(_chosenToy - 1)];
    Sprite* toy = Sprite::create(picture);
    toy->setPosition(float(x), float(y));
    toy->setScaleX(1.5f * full.x);
    toy->setScaleY(1.5f * full.y);
    _toys.push_back(toy);
    addChild(toy, kCoinZ);
    toy->setOpacity(0);
    // fallLines later recognises the clock toy by this name.
    toy->setName(picture);
    toy->runAction(Spawn::create({FadeTo::create(1.0f, 255), SoundAction::create("Popup.mp3", 0.13f)}));
    // The body is there from the start, while the picture still fades in over 1.0 s. With rotation
    // off, contacts push the toy along without turning it.
    if (PhysicsShapeCache::getInstance()->setBodyOnSprite(picture, toy)) {
        getPhysicsBody(toy)->setGravityEnable(false);
        getPhysicsBody(toy)->setRotationEnable(false);
    }
}

void QV_Coin_Earn::fallLines() {
    // The scan runs every frame over every slot ever used. Emptied slots, sprites above the line
    // and sprites already tagged are passed over; a tag of -1 means not yet taken, so each coin is
    // handled once.
    for (int slot = _coinCount; slot >= 1; --slot) {
        Sprite* coin = _coins[size_t(slot)];
        if (!coin || coin->getPositionY() > kFallLine || coin->getTag() != -1) continue;
        reorderChild(coin, kScoredCoinZ);
        coin->setTexture(kCoinEdge);
        coin->setTag(kGone);
        // The coin dips 220 points and comes back up by the same amount, so it ends at the height
        // where it crossed before it is removed.
        coin->runAction(Sequence::create(
            {EaseBackOut::create(Spawn::create(
                 {MoveBy::create(0.5f, {0, -220}), SoundAction::create("put sound.mp3", 0.34f)})),
             MoveBy::create(0.5f, {0, 220}), DelayTime::create(0.2f),
             CallFunc::create([this, slot] { remove_coin_and_body(slot); })}));
        // Raised at the crossing and lowered in scoreCoin, so leaving in between still finds the
        // coin owed.
        ++_coinsDue;
        // The wait runs on _bgUp and carries only the slot number, so scoring looks the coin up
        // afresh instead of holding a pointer to it.
        _bgUp->runAction(Sequence::create(
            {DelayTime::create(kScoreDelay), CallFunc::create([this, slot] { scoreCoin(slot); })}));
    }
    for (int slot = _toyCount; slot >= 1; --slot) {
        Sprite* toy = _toys[size_t(slot)];
        if (!toy || toy->getPositionY() > kToyLine || toy->getTag() != -1) continue;
        // Only the clock toy earns time. From the crossing it takes 1.0 s to add_time and 1.5 s
        // more to the bonus, 2.5 s in all.
        if (toy->getName() == kToyPictures[kClockToy - 1]) scheduleOnce(&QV_Coin_Earn::add_time, 1.0f);
        toy->setTag(kGone);
        toy->runAction(Sequence::create(
            {EaseBackOut::create(Spawn::create(
                 {MoveBy::create(1.0f, {0, -400}), SoundAction::create("put sound.mp3", 0.34f)})),
             CallFunc::create([this, slot] { remove_toy_and_body(slot); })}));
    }
}

void QV_Coin_Earn::scoreCoin(int slot) {
    // Lowered before the slot is looked up, so the count also falls when the slot is already
    // empty.
    if (_coinsDue > 0) --_coinsDue;
    Sprite* coin = getCoin(slot);
    if (!coin) return;
    appriciation();
    // The disabled body stops pushing other coins, while the sprite stays for its remaining
    // actions.
    if (PhysicsBody* body = getPhysicsBody(coin)) body->setEnabled(false);
    _round.addScore(1);
    if (CoinManage* wallet = _round.wallet())
        wallet->getCoin(1, coin->getPosition(), _round.row().walletTarget);
    if (Hand_Indication* hint = _round.hint()) hint->Particle(coin->getPosition(), 0.0f, false);
}

void QV_Coin_Earn::remove_coin_and_body(int slot) {
    Sprite* coin = getCoin(slot);
    if (!coin) return;
    // The body leaves the world and the sprite is hidden but stays in the layer. Emptying the slot
    // makes getCoin return null and fallLines skip it from now on.
    if (PhysicsBody* body = getPhysicsBody(coin)) body->removeFromWorld();
    coin->setVisible(false);
    _coins[size_t(slot)] = nullptr;
}

void QV_Coin_Earn::remove_toy_and_body(int slot) {
    Sprite* toy = getToy(slot);
    if (!toy) return;
    // The toy has dropped 400 points by now. Its slot is emptied like a coin's, so the numbers of
    // the other toys still hold.
    if (PhysicsBody* body = getPhysicsBody(toy)) body->removeFromWorld();
    _toys[size_t(slot)] = nullptr;
}

void QV_Coin_Earn::add_time() {
    _round.runClockFlight();
    show_full_screen_particle();
    // The time is added by this timer and not by the end of the clock's flight, so a longer flight
    // needs a longer delay.
    scheduleOnce(&QV_Coin_Earn::PowerUpClock, 1.5f);
}

void QV_Coin_Earn::add_time(float) {
    add_time();
}
