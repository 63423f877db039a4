/*
 * Runs a timed progress bar between two games, counts a play when it is full and then has the
 * shared list open the game. init builds everything hidden or at zero and arms
 * progressbar_fill_start, which starts the repeating progress_done. That tick steps the bar until
 * it is full, stops itself, records the play of which_level and arms Open_Level. A button touch
 * accepted by the list arms the same Open_Level, so both ways end in _list.openLevel. The bar's
 * own percentage is the only progress counter.
 */
#include "game/navigation/LoadingScreen_Complete.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/platform/AdSponsor.h"
#include "game/platform/Zorbix.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"

namespace {

eng::Action* pulseForever(float to, float from) {
    // One beat lasts 1 s: half a second to the first scale and half a second back to the second.
    // Passing the sprite's resting scale as the second value makes each round end where it began,
    // as with 0.9 and 1.0 for More.
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.5f, to), eng::ScaleTo::create(0.5f, from)}));
}

}  // namespace

eng::Scene* LoadingScreen_Complete::createScene() {
    return sceneWith<LoadingScreen_Complete>();
}

LoadingScreen_Complete* LoadingScreen_Complete::create() {
    return eng::create<LoadingScreen_Complete>();
}

bool LoadingScreen_Complete::init() {
    if (!Layer::init()) return false;

    Zorbix::showRectangleBanner(Zorbix::Center);
    Zorbix::hideBannerAds();
    Zorbix::showInterstitialAds();
    Zorbix::removeZorbixRewardListener();
    Zorbix::hideIconAd();
    _rateAsked = false;

    _background = eng::Sprite::create("LD_bg.png");
    _background->setPosition(512, 384);
    _background->setFlippedX(true);
    addChild(_background, 0);

    _more = eng::Sprite::create("MS_More.png");
    _more->setPosition(582, 75);
    _more->runAction(pulseForever(0.9f, 1.0f));
    addChild(_more, 0);

    _iconAd = eng::Sprite::create("AD-iconVashku.png");
    // Placed far outside the 1024 by 768 layout, so the sprite exists and pulses without being
    // seen.
    _iconAd->setPosition(1e8f, 1e8f);
    _iconAd->runAction(pulseForever(1.1f, 1.0f));
    addChild(_iconAd, 50);

    _track = eng::Sprite::create("Loading_Progressbar_1.png");
    _track->setPosition(582, 295);
    _track->setScaleX(0.4f);
    _track->setScaleY(1.0f);
    addChild(_track, 0);
    _bar = eng::ProgressTimer::create("Loading_Progressbar_2.png");
    _bar->setType(eng::ProgressTimer::Type::Bar);
    _bar->setMidpoint({0.0f, 1.0f});
    // Only the width follows the percentage; the zero in y keeps the full height at every value.
    _bar->setBarChangeRate({1.0f, 0.0f});
    _bar->setPercentage(0.0f);
    const eng::Size trackSize = _track->getContentSize();
    // The bar is a child of the track, so its position is in the track's own unscaled units, and
    // half the content size centres it. It also takes on the track's 0.4 horizontal scale, which
    // keeps the two the same shape.
    _bar->setPosition(trackSize.width / 2.0f, trackSize.height / 2.0f);
    _track->addChild(_bar, 0);

    _label = eng::Label::createWithTTF("0", "arial.ttf", 37, eng::Size::ZERO, eng::TextHAlignment::LEFT,
                                       eng::TextVAlignment::TOP);
    _label->setPosition(690, 198);
    _label->setTextColor(eng::Color4B(255, 255, 255, 255));
    _label->enableBold();
    _label->enableShadow(eng::Color4B(0, 0, 0, 255), eng::Size(2.0f, -2.0f), 0);
    _label->enableItalics();
    _label->setVisible(false);
    addChild(_label, 0);

    _loadingAnim = eng::Sprite::create("load_loading_ani_1.png");
    _loadingAnim->setPosition(550, 197);
    _loadingAnim->setScale(0.8f);
    _loadingAnim->setVisible(false);
    // Two actions run side by side on this sprite: this one reveals it after 0.5 s, while the next
    // loops its three frames at 0.3 s each from the start. Ticks also set it visible.
    _loadingAnim->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::Show::create()}));
    _loadingAnim->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("load_loading_ani_%d.png", 1, 3), 0.3f)));
    addChild(_loadingAnim, 0);

    // Parked far above the screen: its touch action is never reached.
    _hotspot = eng::Sprite::create();
    _hotspot->setPosition(665, 1e8f + 85);
    _hotspot->setScale(0.4f);
    _hotspot->runAction(pulseForever(0.5f, 0.4f));
    addChild(_hotspot, 12);

    _list.build(
        this, LevelListStyle::nextGameList(),
        [this](eng::Ref* sender, eng::TouchEventType type) { OnButtonClick(sender, type); },
        [this](eng::Ref* sender, eng::ScrollEventType type) { color_testScroll(sender, type); });

    eng::listenTouches(this, &LoadingScreen_Complete::onTouchBegan, &LoadingScreen_Complete::onTouchMoved,
                       &LoadingScreen_Complete::onTouchEnded, true);

    scheduleOnce(&LoadingScreen_Complete::progressbar_fill_start, kFillDelay);
    return true;
}

void LoadingScreen_Complete::progressbar_fill_start(float) {
    _label->setVisible(true);
    schedule(&LoadingScreen_Complete::progress_done, kTickSeconds);
}

void LoadingScreen_Complete::progress_done(float) {
    // The percentage is read before this tick's step. Tick 1 sees 0, tick 27 sees 52 and is the
    // first one past half way, tick 50 brings the bar to 100, and tick 51 goes on to the finishing
    // work below.
    const float p = _bar->getPercentage();
    // RateUsManage is set by OWBLoadingScreen once an earlier start has been recorded. _rateAsked
    // is needed because the bar stays above 50 for all later ticks.
    if (p > 50.0f && RateUsManage && !_rateAsked) {
        _rateAsked = true;
        AdSponsor::RateGame();
    }
    if (p < 100.0f) {
        _bar->setPercentage(p + kStepPercent);
        _loadingAnim->setVisible(true);
        // Read back after the step and padded to three characters, so 8 gives two spaces before
        // "8%" and 100 gives "100%".
        _label->setString(formatText("%3.0f%%", double(_bar->getPercentage())));
        return;
    }

    _label->setVisible(false);
    _loadingAnim->setVisible(false);
    // Without this the next tick would find the bar still at 100 and count the play again.
    unschedule(&LoadingScreen_Complete::progress_done);
    // With which_level at 0 no play is stored and the banners stay as they are, but the opener
    // below is armed all the same.
    if (which_level != 0) {
        const std::string key = formatText("LevelPlay%d", which_level);
        eng::KeyValueStore& store = eng::KeyValueStore::get();
        storeInteger(key, addSaturated(store.getIntegerForKey(key, 0), 1));
        // LevelValue holds games 1 to 15; a number outside leaves it alone.
        if (which_level >= 1 && which_level <= MaxLevel)
            LevelValue[which_level] = store.getIntegerForKey(key, 0);
        Zorbix::hideRectangleBanner();
        Zorbix::hideIconAd();
        Zorbix::showBannerAdsTop();
    }
    // Arming it again after a game tap starts its delay anew.
    scheduleOnce(&LoadingScreen_Complete::Open_Level, kOpenDelay);
}

void LoadingScreen_Complete::OnButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    if (_list.OnButtonClick(sender, type)) scheduleOnce(&LoadingScreen_Complete::Open_Level, kOpenDelay);
}

void LoadingScreen_Complete::color_testScroll(eng::Ref*, eng::ScrollEventType) {
    _list.moveKnob();
}

void LoadingScreen_Complete::Open_Level(float) {
    _list.openLevel();
}

bool LoadingScreen_Complete::onTouchBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    if (_hotspot->getBoundingBox().containsPoint(_lastTouch)) {
        playTapSound();
        AdSponsor::showVideoSponsorAds();
    } else if (_more->getBoundingBox().containsPoint(_lastTouch)) {
        Zorbix::showMoreApps();
        // The effects are stopped before the tap sound starts; the other way round the tap itself
        // would be cut off.
        eng::Audio::get().stopAllEffects();
        playTapSound();
        _more->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.1f, 1.0f)}));
    }
    return true;
}

void LoadingScreen_Complete::onTouchMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void LoadingScreen_Complete::onTouchEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
