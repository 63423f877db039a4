/*
 * Carries one booth's round from payment through countdown and clock to the result, steered by the
 * numbers and pictures in a BoothRoundRow. The booth calls setUp first, since nearly everything
 * else uses the stored booth and row, then begin and the build methods it needs. payStep starts
 * the booth's CowndowStart, a countdown ends in the countdownEnded hook, and startClock arms the
 * per-frame update in which clockFrame drains the bar. Bonuses and penalties only change
 * _clockStep, which the next clockFrame applies once. An empty bar ends the round and hands the
 * coins to the wallet layer.
 */
#include "game/booths/BoothRound.h"

#include <iterator>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/platform/message_box.h"
#include "engine/ui/image_button.h"
#include "game/app/Globals.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenBase.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const char* const BoothRound::kShortMessage = "Coin Not Available 😥😥😥😥";
const char* const BoothRound::kShortTitle = "Popup";

namespace {

// The timer panel and what it holds (panel units).
const char* const kPanelPicture = "MainPanel.png";
const Vec2 kPanelBackAt{84, 237};
const Vec2 kBarAt{84, 238};
const Vec2 kPanelCoverAt{84, 237};
const Vec2 kPanelLightAt{83, 564};
const Vec2 kPanelClockAt{85, 423};
const char* const kScoreFont = "Arial_Rounded_MT_Bold.ttf";

const char* const kCountdownFont = "start_font.fnt";
constexpr float kCountdownFontSize = 200.0f;

// The four celebration sprays: place and rotation.
const char* const kCelebrationFile = "QV_DV_Full_Screen_water.plist";
constexpr int kCelebrationZ = 1000;
struct Spray {
    Vec2 at;
    float rotation;
};
// Top left, top right, bottom left, bottom right, in 1024 x 768 design units. Left and right
// partners have opposite rotations, so the sprays mirror each other. buildCelebration indexes this
// table by the size of _celebration, so the two must keep matching lengths.
const Spray kSprays[4] = {{{25, 767}, 150}, {{999, 767}, -150}, {{5, 0}, 50}, {{1019, 0}, -50}};

// Scenery of the clock flight.
constexpr int kFlightZ = 100;

// The overlay round: the clock icon's wobble, the panel light's frames, the fly-in's font size, and the
// keys of the two input timers.
constexpr float kClockJellyDelay = 0.1f;
constexpr float kLightFrameSeconds = 0.33f;
constexpr float kFlyInFontSize = 60.0f;
// Two separate keys, so that the timer armed after the build and the one armed in the countdown
// can both be pending.
const char* const kInputOnAfterBuildKey = "round input on after the build";
const char* const kInputOnInCountdownKey = "round input on in the countdown";

}  // namespace

// Stretch that makes a 1024 x 768 picture cover the window, each axis on its own: a 1280 x 768
// window gives {1.25, 1}.
Vec2 fullScreenScale() {
    const Size win = Director::get().getWinSize();
    return {win.width / 1024.0f, win.height / 768.0f};
}

// The edge box has the window's size and is centred on its node, so the node sits at the window's
// middle to bring the edges onto the screen borders. An edge box is hollow, so bodies can move
// about inside it.
PhysicsBody* addWindowFrame(Node* booth) {
    const Size win = Director::get().getWinSize();
    Node* frame = Node::create();
    frame->setPosition(win.width / 2, win.height / 2);
    PhysicsBody* body = PhysicsBody::createEdgeBox(win, PhysicsMaterial(0.1f, 0.5f, 0.5f), 1.0f);
    setPhysicsBody(frame, body);
    booth->addChild(frame);
    return body;
}

BoothRound::~BoothRound() {
    // Left in the red phase (the next game, the quit popup's Yes), the booth takes its ticking clock with
    // it; an id already stopped or ended is ignored.
    Audio::get().stopEffect(_clockSoundId);
    // The slot goes in together with this round's own layer, because on a replay the slot may
    // already name the new booth's layer.
    if (_row.settingsSlot) clearLayerPointer(*_row.settingsSlot, _settings);
    if (_row.walletSlot) clearLayerPointer(*_row.walletSlot, _wallet);
    if (_row.hintSlot) clearLayerPointer(*_row.hintSlot, _hint);
}

// Keeps its own copy of the row. The hooks are optional: each is tested before it is called, so a
// booth fills in only those it needs.
void BoothRound::setUp(ScreenBase* booth, const BoothRoundRow& row, BoothRoundHooks hooks) {
    _booth = booth;
    _row = row;
    _hooks = std::move(hooks);
}

// The round's own layers, not whatever the per-scene pointers hold: a replay builds the new booth while the
// old one still runs beneath the fade, and the pointers then already name the new booth's layers.
CoinManage* BoothRound::wallet() const {
    return _wallet;
}

Hand_Indication* BoothRound::hint() const {
    return _hint;
}

RZ_Setting_Panel* BoothRound::settings() const {
    return _settings;
}

// True as soon as one shared slot names a layer other than the one this round created. Layers the
// round never built are null and don't count, so a round without shared layers never reads as
// replaced.
bool BoothRound::isReplaced() const {
    return (_settings && *_row.settingsSlot != _settings) || (_wallet && *_row.walletSlot != _wallet) ||
           (_hint && *_row.hintSlot != _hint);
}

// The pay machine's opacity doubles as the paid flag: 255 is unpaid, and payStep sets 254, which
// looks the same on screen. A fade or tint that touches this sprite's opacity would therefore
// change the payment state. Before buildPayMachine the answer is false.
bool BoothRound::isPaid() const {
    return _payMachine && _payMachine->getOpacity() != 255;
}

// TargetValue is a global, so the last round's score has to be cleared here. A negative howOpen
// leaves how_open alone, and ad_upside is only ever raised, not lowered.
void BoothRound::begin() {
    TargetValue = 0;
    _clockStep = kUnbuiltStep;
    if (_row.howOpen >= 0) how_open = _row.howOpen;
    if (_row.setsAdUpside) ad_upside = true;
}

// Creates the layers in the row's order, which decides what lies on top when two share a z. Each
// new layer goes into both the global slot and the round's own member. A null slot means that the
// booth does without that layer, and its accessor then returns null, which is why callers test it.
void BoothRound::buildSharedLayers() {
    for (BoothLayer layer : _row.layerOrder) {
        switch (layer) {
            case BoothLayer::Settings:
                if (!_row.settingsSlot) break;
                *_row.settingsSlot = _settings = eng::create<RZ_Setting_Panel>();
                if (_settings) _booth->addChild(_settings, _row.settingsZ);
                break;
            case BoothLayer::Wallet:
                if (!_row.walletSlot) break;
                *_row.walletSlot = _wallet = eng::create<CoinManage>();
                if (_wallet) _booth->addChild(_wallet, _row.walletZ);
                break;
            case BoothLayer::Hint:
                if (!_row.hintSlot) break;
                *_row.hintSlot = _hint = eng::create<Hand_Indication>();
                if (_hint) _booth->addChild(_hint, _row.hintZ);
                break;
        }
    }
    if (_wallet && _wallet->coinPanel)
        _wallet->coinPanel->setPosition(_wallet->coinPanel->getPosition() +
                                        Vec2(_row.walletPanelShiftX, _row.walletPanelShiftY));
    if (_wallet) _wallet->setPosition(_wallet->getPosition() + _row.walletLayerShift);
    if (!_settings) return;
    // Without side places of its own, the booth moves just the next sprite and leaves the other
    // three where the settings layer put them.
    if (!_row.placesSideSprites) {
        if (_settings->nextSprite) _settings->nextSprite->setPosition(_row.nextSpritePlace);
        return;
    }
    eng::Sprite* const sides[4] = {_settings->menuSprite, _settings->moreGamesSprite,
                                   _settings->gameListSprite, _settings->nextSprite};
    for (size_t k = 0; k < 4; ++k)
        if (sides[k]) sides[k]->setPosition(_row.sideSpritePlaces[k]);
}

Sprite* BoothRound::buildPayMachine() {
    _payMachine =
        createSprite(_booth, _row.payMachinePicture, _row.payMachinePosition, 1.0f, 1.0f, _row.payMachineZ);
    return _payMachine;
}

// Back, bar, cover and light all have z 1, so the order of the addChild calls is the drawing
// order: the cover must come after the bar to lie over it. Row positions for the score are in
// panel units, as the label is a child of the panel.
void BoothRound::buildTimerPanel() {
    _timerPanel = createSprite(_booth, kPanelPicture, _row.timerPanelPosition, _row.timerPanelScale,
                               _row.timerPanelScale, _row.timerPanelZ);
    createSprite(_timerPanel, "MainPanel_ProgressBack.png", kPanelBackAt, 1.0f, 1.0f, 1);

    _timerBar = ProgressTimer::create("MainPanel_ProgressYellow.png");
    // Midpoint at the bottom and change along y only: the bar keeps its full width and sinks from
    // the top as the percentage falls.
    _timerBar->setMidpoint({0.0f, 0.0f});
    _timerBar->setBarChangeRate({0.0f, 1.0f});
    _timerBar->setPercentage(100.0f);
    _timerBar->setPosition(kBarAt);
    _timerBar->setScale(1.0f);
    _timerPanel->addChild(_timerBar, 1);

    createSprite(_timerPanel, "MainPanel_ProgressUp.png", kPanelCoverAt, 1.0f, 1.0f, 1);
    _panelLight = createSprite(_timerPanel, "MainPanel_Light1.png", kPanelLightAt, 1.0f, 1.0f, 1);

    _scoreLabel = Label::createWithTTF(formatText("%d", TargetValue), kScoreFont, _row.scoreFontSize);
    _scoreLabel->setPosition(_row.scoreLabelPosition);
    _timerPanel->addChild(_scoreLabel, 1);

    _timerClock = createSprite(_timerPanel, "MainPanel_Clock.png", kPanelClockAt, 1.0f, 1.0f, 1);
    // Replaces the placeholder step from begin, so the clock has its real speed only once the
    // panel exists.
    _clockStep = _row.baseStep;
    if (_row.clockJellyAtBuild) Jelly_effect(_timerClock, kClockJellyDelay, -2);
}

void BoothRound::buildCountdown() {
    const Size win = Director::get().getWinSize();
    _startOverlay = ImageButton::create("Black_BG.png", "", "");
    _startOverlay->setScaleX(win.width / 1024.0f);
    _startOverlay->setScaleY(win.height / 768.0f);
    _startOverlay->setPosition(win.width / 2, win.height / 2);
    // No zoom, so a press on the full-screen cover doesn't change its size.
    _startOverlay->setZoomScale(0.0f);
    _startOverlay->setVisible(false);
    _booth->addChild(_startOverlay, _row.countdownZ);

    _countdownLabel = Label::createWithBMFont(kCountdownFont, "3");
    _countdownLabel->setScale(1.0f);
    _countdownLabel->setBMFontSize(kCountdownFontSize);
    _countdownLabel->setPosition(512, 384);
    _countdownLabel->setVisible(false);
    _booth->addChild(_countdownLabel, _row.countdownZ);
}

void BoothRound::buildCelebration() {
    for (size_t k = 0; k < _celebration.size(); ++k) {
        ParticleSystem* spray = ParticleSystem::create(kCelebrationFile);
        spray->setPosition(kSprays[k].at);
        spray->setRotation(kSprays[k].rotation);
        _booth->addChild(spray, kCelebrationZ);
        // A new particle system emits at once, so each spray is stopped right after it is added
        // and waits for showCelebration to restart it.
        spray->stopSystem();
        _celebration[k] = spray;
    }
}

void BoothRound::startPayHint() {
    if (Hand_Indication* h = hint())
        h->Blink(_row.payHintPosition, _row.payHintAngle, _row.payHintDelay, _row.payHintScale, -1);
}

void BoothRound::armBackKey() {
    _booth->scheduleOnce(&ScreenBase::KeyBackOn, kBackKeyDelay);
}

void BoothRound::finishBuild() {
    viewGetScale(_booth);
    Zorbix::removeZorbixRewardListener();
    // Has to follow viewGetScale, or the narrower x scale could be overwritten by it.
    if (isIphon5) _booth->setScaleX(0.8f);
}

// Returns true when the touch was used up, even if the wallet was too short, so the caller should
// stop handling it either way. Setting 254 before the wallet check makes a second tap fall through
// to false, so one payment can't start twice.
bool BoothRound::payStep(const Vec2& point) {
    if (!_payMachine || _payMachine->getOpacity() != 255 ||
        !_payMachine->getBoundingBox().containsPoint(point))
        return false;
    playTapSound();
    _payMachine->setOpacity(254);
    if (Hand_Indication* h = hint()) h->HideHand();

    if (refuseWhenShort()) return true;
    ScreenBase* booth = _booth;
    const float fade = _row.payFade;
    // The countdown step calls CowndowStart through ScreenBase, a virtual method, so a booth such
    // as BallThrowToy_View gets its own override run.
    _payMachine->runAction(Sequence::create(
        {CallFunc::create([fade] { Director::get().pushScene(CoinPut_View::createScene(), fade); }),
         DelayTime::create(_row.payDelay), CallFunc::create([booth] { booth->CowndowStart(); })}));
    if (_row.inputOffAtPay) _booth->Touch_Disable();
    return true;
}

// A balance of exactly kRoundPrice is enough. Nothing is deducted here; on refusal the scene is
// already being replaced when this returns true, so the caller must not go on with the payment.
bool BoothRound::refuseWhenShort() {
    if (TotalCoin >= kRoundPrice) return false;
    showMessageBox(kShortMessage, kShortTitle);
    Director::get().replaceScene(LevelScreenScroll::createScene(), kShortFade);
    return true;
}

void BoothRound::countdownWord(const char* word, const char* sound) {
    _countdownLabel->setString(word);
    playEffectOnce(sound);
}

// Needs buildCountdown first and does nothing without it. Each word is swapped while the label is
// at opacity 0, so the change isn't seen. The whole run lasts four holds, four fade-outs and three
// fade-ins, as "3" is shown without fading in. The callbacks hold this, so the round must live as
// long as the label.
void BoothRound::startCountdown() {
    if (!_countdownLabel || !_startOverlay) return;
    setInputEnabled(false);
    _startOverlay->setVisible(true);
    _countdownLabel->setVisible(true);
    countdownWord("3", "3.mp3");

    auto word = [this](const char* text, const char* sound) {
        return CallFunc::create([this, text, sound] { countdownWord(text, sound); });
    };
    auto fadeOut = [] { return FadeTo::create(kWordFadeOut, 0); };
    auto fadeIn = [] { return FadeTo::create(kWordFadeIn, 255); };
    auto hold = [] { return DelayTime::create(kWordHold); };
    _countdownLabel->runAction(
        Sequence::create({hold(), fadeOut(), word("2", "2.mp3"), fadeIn(), hold(), fadeOut(),
                          word("1", "1.mp3"), fadeIn(), hold(), fadeOut(), word("GO", "go.mp3"), fadeIn(),
                          hold(), fadeOut(), CallFunc::create([this] { countdownEnd(); })}));
}

void BoothRound::countdownEnd() {
    _startOverlay->setVisible(false);
    _startOverlay->setPosition(kParked, kParked);
    // Input comes back before the hook runs, so a hook that wants it off can switch it off again
    // and have that last.
    setInputEnabled(true);
    if (_hooks.countdownEnded) _hooks.countdownEnded();
}

// Calling it again while running, or after the bar has run out, has no effect: _over is never
// cleared here, so a round can't be restarted by its clock.
void BoothRound::startClock() {
    if (_clockRunning || _over) return;
    _clockRunning = true;
    _booth->scheduleUpdate();
}

void BoothRound::clockFrame() {
    if (!_clockRunning || !_timerBar) return;
    // The value is read back after setting because the timer keeps it within 0 to 100, so the real
    // change can be smaller than the step.
    const float before = _timerBar->getPercentage();
    _timerBar->setPercentage(before - _clockStep);
    const float now = _timerBar->getPercentage();
    // The icon rides the top of the bar: it moves by the share the bar really changed (a bonus stops at
    // the top), or in the overlay round by the share the step asked for.
    const float moved = _row.clockRidesStep ? -_clockStep : now - before;
    // Percent turned into panel units: with a bar 300 high, a change of -0.5 lowers the icon by
    // 1.5.
    _timerClock->setPositionY(_timerClock->getPositionY() +
                              _timerBar->getContentSize().height * moved / 100.0f);
    // A bonus or penalty lasts for this one frame; from the next one the bar drains at the
    // ordinary rate again.
    _clockStep = _row.baseStep;

    // Happens once per round: a bonus that lifts the bar back over kWarnPercent leaves the red bar
    // and the looping sound in place. The sound id is kept so that the end of the round or the
    // destructor can stop it.
    if (now <= kWarnPercent && !_clockWarned) {
        _clockWarned = true;
        _clockSoundId = Audio::get().playEffect("clock time.mp3", true);
        _timerBar->setTexture("MainPanel_ProgressRed.png");
        _timerBar->runAction(
            RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 220), FadeTo::create(0.5f, 255)})));
    }
    // The exact comparison works because the bar is held at zero: from 0.03 with a step of 0.05 it
    // reads 0, not -0.02.
    if (now == 0.0f) {
        _booth->unscheduleUpdate();
        _clockRunning = false;
        _over = true;
        Audio::get().stopEffect(_clockSoundId);
        // Runs before the coins are read, so the hook can still change what the result pays.
        // Without a resultCoins hook the score itself is paid.
        if (_hooks.beforeResult) _hooks.beforeResult();
        const int coins = _hooks.resultCoins ? _hooks.resultCoins() : TargetValue;
        if (CoinManage* w = wallet()) w->Level_Complate(coins, 1.0f, 0);
    }
}

// The icon's position is in panel units and the panel is scaled, so it goes by way of world space
// to the booth's. Without a panel the result is the origin.
Vec2 BoothRound::clockInBooth() const {
    if (!_timerPanel || !_timerClock) return Vec2::ZERO;
    return _booth->convertToNodeSpace(_timerPanel->convertToWorldSpace(_timerClock->getPosition()));
}

void BoothRound::grantBonus() {
    if (!_timerClock) return;
    Jelly_effect(_timerClock, 0.0f, 2);
    playEffectOnce("Time clock.mp3");
    if (Hand_Indication* h = hint()) h->Particle(clockInBooth(), 0.0f, false);
    // A negative step makes clockFrame add instead of take: an ordinary step of 0.05 and a bonus
    // of 10 give -10.05, so the next frame raises the bar by 10.05, up to the top.
    _clockStep = -(_clockStep + _row.clockBonus);
}

Sprite* BoothRound::runClockFlight() {
    const Size win = Director::get().getWinSize();
    return runClockFlight({win.width / 2, win.height / 2}, kFlightZ);
}

Sprite* BoothRound::runClockFlight(const Vec2& from, int z) {
    Sprite* clock = createSprite(_booth, "MainPanel_Clock.png", from, 1.0f, 1.0f, z);
    // The target is worked out now, not on landing, so a panel moved during the flight would be
    // missed.
    std::vector<Action*> landing = {MoveTo::create(0.3f, clockInBooth()), ScaleTo::create(0.4f, 0.0f)};
    if (_row.clockFlightSound)
        if (Action* sound = SoundAction::create(_row.clockFlightSound, _row.clockFlightSoundSeconds))
            landing.push_back(sound);
    // The landing starts after 1.4 s (0.3 in, four pulses of 0.2, 0.3 of rest) and takes 0.4 s, or
    // longer if the sound action does. The sprite then removes itself, so the returned pointer
    // must not be kept beyond the flight.
    clock->runAction(
        Sequence::create({Spawn::create({ScaleTo::create(0.3f, 1.2f), MoveTo::create(0.3f, {512, 384})}),
                          ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.1f),
                          ScaleTo::create(0.2f, 1.5f), ScaleTo::create(0.2f, 1.1f), DelayTime::create(0.3f),
                          Spawn::create(landing), RemoveSelf::create()}));
    return clock;
}

int BoothRound::addScore(int amount) {
    // The score belongs to the round on screen: a late success of a replaced booth (a coin due, a spray
    // still held, a catch landing in the fade) pays but is no point of the new round.
    if (isReplaced()) return TargetValue;
    TargetValue += amount;
    if (_scoreLabel) _scoreLabel->setString(formatText("%d", TargetValue));
    return TargetValue;
}

bool BoothRound::praise() {
    return playPraiseVoiceGuarded(_praiseGuard, kPraiseCooldown);
}

void BoothRound::showCelebration() {
    for (ParticleSystem* spray : _celebration)
        if (spray) spray->resetSystem();
    playEffectOnce("full_particle.mp3");
}

// ---- The overlay round of the second booth group ----

Sprite* BoothRound::buildCountdownOverlay() {
    const Size win = Director::get().getWinSize();
    const Vec2 full = fullScreenScale();
    _countdownOverlay = createSprite(_booth, "Black_BG.png", {win.width / 2, win.height / 2}, full.x, full.y,
                                     _row.countdownZ);
    _countdownOverlay->setVisible(false);
    return _countdownOverlay;
}

// A negative time in the row means that no timer is set and input stays as it is.
void BoothRound::armInputOn() {
    if (_row.inputOnAfterBuild < 0.0f) return;
    ScreenBase* booth = _booth;
    _booth->scheduleOnce([booth](float) { booth->Touch_Enable(); }, _row.inputOnAfterBuild,
                         kInputOnAfterBuildKey);
}

bool BoothRound::isOverlayShowing() const {
    return _countdownOverlay && _countdownOverlay->isVisible();
}

// Unlike startCountdown, this creates its label here and leaves input alone, apart from the timer
// that turns touch on. That timer counts from the countdown's start, not its end, and a negative
// time skips it.
void BoothRound::startOverlayCountdown() {
    if (_countdownOverlay) _countdownOverlay->setVisible(true);
    _countdownLabel = Label::createWithBMFont(_row.countdownFont, "3", TextHAlignment::LEFT, 0.0f);
    _countdownLabel->setScale(1.0f);
    _booth->addChild(_countdownLabel, _row.countdownZ);
    _countdownLabel->setBMFontSize(_row.countdownFontSize);
    _countdownLabel->setPosition(512, 384);
    playEffectOnce("3.mp3");

    auto word = [this](const char* text, const char* sound) {
        return CallFunc::create([this, text, sound] { countdownWord(text, sound); });
    };
    auto fadeOut = [] { return FadeTo::create(kWordFadeOut, 0); };
    auto fadeIn = [] { return FadeTo::create(kWordFadeIn, 255); };
    auto hold = [] { return DelayTime::create(kWordHold); };
    _countdownLabel->runAction(Sequence::create(
        {hold(), fadeOut(), word("2", "2.mp3"), fadeIn(), hold(), fadeOut(), word("1", "1.mp3"), fadeIn(),
         hold(), fadeOut(), word(_row.lastWord, _row.lastWordSound), fadeIn(), hold(), fadeOut(),
         CallFunc::create([this] { overlayCountdownEnd(); })}));
    if (_row.inputOnAfterCountdown < 0.0f) return;
    ScreenBase* booth = _booth;
    _booth->scheduleOnce([booth](float) { booth->Touch_Enable(); }, _row.inputOnAfterCountdown,
                         kInputOnInCountdownKey);
}

void BoothRound::overlayCountdownEnd() {
    if (_row.hidesCountdownLabel) _countdownLabel->setVisible(false);
    if (_countdownOverlay) _countdownOverlay->setVisible(false);
    if (_hooks.countdownEnded) _hooks.countdownEnded();
}

void BoothRound::startPanelLight() {
    if (!_panelLight) return;
    // Starts with the second picture because the panel was built showing the first.
    _panelLight->runAction(RepeatForever::create(
        Animate::create({"MainPanel_Light2.png", "MainPanel_Light1.png"}, kLightFrameSeconds)));
}

// The same one-frame step as grantBonus, without the wobble and the sound.
void BoothRound::grantPanelBonus() {
    if (Hand_Indication* h = hint())
        if (_timerClock) h->Particle(_timerClock->getPosition(), 0.0f, false);
    _clockStep = -(_clockStep + _row.clockBonus);
}

Label* BoothRound::flyInScore(int amount, const Vec2& at) {
    Label* label = Label::createWithTTF(formatText("+%d", amount), kScoreFont, kFlyInFontSize);
    label->setPosition(at);
    _booth->addChild(label, kFlyInZ);
    label->runAction(
        Sequence::create({MoveBy::create(kFlyInSeconds, {0.0f, kFlyInRise}), RemoveSelf::create()}));
    addScore(amount);
    // Paid whatever addScore decided: after a replay the points are dropped, but the coins still
    // go to this round's own wallet layer.
    if (CoinManage* w = wallet()) w->getCoin(amount, at, _row.walletTarget);
    return label;
}

void BoothRound::switchInput(bool on) {
    setInputEnabled(on);
    _booth->setKeyboardEnabled(on);
}

// Leaves the bar, the pending step and the warning state untouched, so startClock carries on from
// the same level.
void BoothRound::pauseClock() {
    if (!_clockRunning) return;
    _clockRunning = false;
    _booth->unscheduleUpdate();
}

// Nothing moves until the next clockFrame, which uses this step in place of the ordinary one: with
// 0.05 pending, 5 points give a step of 4.95. While the clock is paused the change waits.
void BoothRound::takeFromBar(float points) {
    _clockStep = points - _clockStep;
}
