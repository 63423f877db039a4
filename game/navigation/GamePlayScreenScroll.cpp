/*
 * Shows the game list over a paused game and hands control back when it is closed. init silences
 * the effects, hides the advertisements and builds the list, whose callbacks return to this layer:
 * a tap the list accepts schedules OpenLevel, and scrolling moves the knob. Closing reverses the
 * setup, restoring the effects, the banner and the input switch that onEnter saved, before it pops
 * the scene.
 */
#include "game/navigation/GamePlayScreenScroll.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

namespace {

// Swings the scale between the given value and 1 with a period of one second, without end.
eng::Action* pulseForever(float to) {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 1.0f)}));
}

}  // namespace

eng::Scene* GamePlayScreenScroll::createScene() {
    return sceneWith<GamePlayScreenScroll>();
}

bool GamePlayScreenScroll::init() {
    if (!Layer::init()) return false;

    eng::Audio::get().pauseAllEffects();
    Zorbix::hideBannerAds();
    Zorbix::hideIconAd();
    Zorbix::removeZorbixRewardListener();

    _background = eng::Sprite::create("LD_bg.png");
    _background->setPosition(512, 384);
    addChild(_background, 0);

    _panel = eng::Sprite::create("KVRO_popup.png");
    _panel->setPosition(512, 384);
    addChild(_panel, 0);

    // The list reads the play counts and orders the buttons by them.
    _list.build(
        this, LevelListStyle::inGameList(),
        [this](eng::Ref* sender, eng::TouchEventType type) { OnButtonClick(sender, type); },
        [this](eng::Ref* sender, eng::ScrollEventType type) { color_testScroll(sender, type); });

    _close = eng::ImageButton::create("KVRO_clouse.png", "KVRO_clouse.png", "");
    _close->setPosition(839, 715);
    _close->addTouchEventListener(
        [this](eng::Ref* sender, eng::TouchEventType type) { CloseButton_OnButtonClick(sender, type); });
    addChild(_close, 0);

    _more = eng::Sprite::create("MS_More.png");
    _more->setPosition(65, 67);
    _more->runAction(pulseForever(0.9f));
    addChild(_more, 0);

    _iconAd = eng::Sprite::create("AD-iconVashku.png");
    // Parked far off the screen until an advertisement is known to be loaded; the pulse runs there
    // too. The check is made once, so one that loads later does not appear in this list.
    _iconAd->setPosition(44000, -350);
    _iconAd->runAction(pulseForever(1.1f));
    addChild(_iconAd, 10);
    if (Zorbix::isIconADLoaded()) {
        _iconAd->setPosition(80, 657);
        StoreiconadX = 80;
        StoreiconadY = 667;
        Zorbix::showIconAd(StoreiconadX, StoreiconadY, 100, 100);
    } else {
        Zorbix::hideIconAd();
    }

    eng::listenTouches(this, &GamePlayScreenScroll::onTouchBegan, &GamePlayScreenScroll::onTouchMoved,
                       &GamePlayScreenScroll::onTouchEnded, true);
    setInputEnabled(true);
    return true;
}

void GamePlayScreenScroll::onEnter() {
    ScreenBase::onEnter();
    // The settings panel pushes the list as the finger goes down, and the game beneath hears the same touch
    // after it: a lock the game takes there would leave the list deaf to every touch.
    _inputWasOn = takeInputOver();
}

void GamePlayScreenScroll::OnButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    // The list decides whether the touch counts as a choice and remembers which game it was;
    // OpenLevel then needs no argument and just asks the list to open it.
    if (_list.OnButtonClick(sender, type))
        scheduleOnce(&GamePlayScreenScroll::OpenLevel, LevelListScroll::kOpenDelay);
}

void GamePlayScreenScroll::color_testScroll(eng::Ref*, eng::ScrollEventType) {
    _list.moveKnob();
}

void GamePlayScreenScroll::OpenLevel(float) {
    _list.openLevel();
}

void GamePlayScreenScroll::CloseButton_OnButtonClick(eng::Ref*, eng::TouchEventType type) {
    if (type != eng::TouchEventType::Ended) return;
    // Undoes the pause made in init, ahead of the tap sound, so that effects are running again
    // when it plays.
    eng::Audio::get().resumeAllEffects();
    playTapSound();
    Zorbix::hideIconAd();
    Zorbix::showBannerAdsTop();
    // Back to the game with its own lock, which its own timer ends.
    setInputEnabled(_inputWasOn);
    eng::Director::get().popScene();
}

bool GamePlayScreenScroll::onTouchBegan(eng::Touch* touch) {
    // More is a child of this layer, so its bounding box and the converted touch are in the same
    // space. The box follows the pulse, shrinking to 0.9 of its size.
    _lastTouch = convertTouchToNodeSpace(touch);
    // The background's wait is More's one-second cooldown.
    if (_more->getBoundingBox().containsPoint(_lastTouch) && _background->getNumberOfRunningActions() == 0) {
        // Any other action on _background would also block More until it ended, so an endless
        // animation there would silence the button for good.
        _background->runAction(eng::DelayTime::create(kMoreCooldown));
        playTapSound();
        Zorbix::showMoreApps();
    }
    return true;
}

void GamePlayScreenScroll::onTouchMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void GamePlayScreenScroll::onTouchEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
