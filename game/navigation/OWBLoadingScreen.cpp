/*
 * Counts a splash screen's progress bar from 0 to 100 on a timer and then replaces the scene with
 * the main menu. Two timers work together: progress_done advances _count and draws it, while
 * AdLoad polls the ad SDK and, on its first yes, re-arms progress_done at a faster pace. The
 * shared _count is not reset by that switch, so the bar carries on from where it was. Reaching 100
 * stops both timers, settles whether the rating prompt may appear in this run and opens the menu.
 */
#include "game/navigation/OWBLoadingScreen.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/render/picture_cache.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/navigation/main_screen.h"
#include "game/platform/AdSponsor.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

namespace {

const eng::Color3B kOrange(255, 127, 0);

eng::Sprite* addSprite(eng::Node* parent, const char* picture, const eng::Vec2& position) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(position);
    parent->addChild(sprite, 0);
    return sprite;
}

}  // namespace

const std::vector<std::string>& OWBLoadingScreen::ownPictures() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The four animation frames named here are the ones init loops through; a frame added there
    // belongs in this list too.
    static const std::vector<std::string> kPictures = {
        "splash_landscap_Newwww.png",         "LandscapePelvor_progressbar1.png",
        "LandscapePelvor_progressbar2.png",   "LandscapePelvor_loading_anim_1.png",
        "LandscapePelvor_loading_anim_2.png", "LandscapePelvor_loading_anim_3.png",
        "LandscapePelvor_loading_anim_4.png"};
    return kPictures;
}

const std::vector<std::string>& OWBLoadingScreen::nextScreenPictures() {
    static const std::vector<std::string> kPictures = {
        // the menu
        "MS_sky.png", "MS_bg.png", "MS_bg_up.png", "MS_cloud.png", "MS_Ballon.png", "MS_Tital_1.png",
        "MS_Tital_2.png", "MS_Play.png", "MS_More.png", "MS_Rate.png", "MS_Sound_On.png", "AD-iconVashku.png",
        // its daily reward
        "Black_BG.png", "Comman_SelectionPopup.png", "Daily_popup_light_1.png", "Daily_Back_1_1.png",
        "Daily_Back_2_1.png", "Daily_Back_2_2.png", "Daily_coin_image_1.png", "Daily_coin_image_2.png",
        "DailyClamGreen.png",
        // its wallet
        "CoinPanel.png", "PanelCoinIcon.png", "coin_panel_button.png"};
    return kPictures;
}

eng::Scene* OWBLoadingScreen::createScene() {
    return sceneWith<OWBLoadingScreen>();
}

bool OWBLoadingScreen::init() {
    if (!Layer::init()) return false;

    // The splash goes in first because the sprites, bar and label share layer order 0, where later
    // children draw over earlier ones.
    _splash = addSprite(this, "splash_landscap_Newwww.png", {512, 384});
    _barFrame = addSprite(this, "LandscapePelvor_progressbar1.png", {512, 86});

    _bar = eng::ProgressTimer::create("LandscapePelvor_progressbar2.png");
    _bar->setType(eng::ProgressTimer::Type::Bar);
    _bar->setPosition(512, 86);
    _bar->setMidpoint({0.0f, 0.5f});
    // The bar grows in width alone; its height does not depend on the percentage.
    _bar->setBarChangeRate({1.0f, 0.0f});
    _bar->setPercentage(0.0f);
    addChild(_bar, 0);

    _label = eng::Label::createWithTTF("0", "LandscapePelvor_Qorvath accent Nornal.ttf", 26, eng::Size::ZERO,
                                       eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    _label->setPosition(587, 55);
    _label->setTextColor(eng::Color4B(kOrange.r, kOrange.g, kOrange.b, 255));
    // Nothing shows until the first tick.
    _label->setScale(0.0f);
    addChild(_label, 0);

    _loadingAnim = addSprite(this, "LandscapePelvor_loading_anim_1.png", {477, 55});
    _loadingAnim->setColor(kOrange);
    _loadingAnim->setVisible(false);
    // The loop of four frames, 1.2 s a round, already runs while the sprite is hidden, so the
    // first tick only has to make it visible.
    _loadingAnim->runAction(eng::RepeatForever::create(eng::Animate::create(
        eng::Animate::numberedFrames("LandscapePelvor_loading_anim_%d.png", 1, 4), 0.3f)));

    progressbar_fill_start();

    eng::listenTouches(this, &OWBLoadingScreen::onTouchBegan, &OWBLoadingScreen::onTouchMoved,
                       &OWBLoadingScreen::onTouchEnded, true);
    return true;
}

void OWBLoadingScreen::progressbar_fill_start() {
    // At the slow pace 100 ticks take about 60 s, at the fast pace about 5 s. If the poll succeeds
    // after 6 s, the count is near 10 and the other 90 ticks need about 4.5 s more.
    schedule(&OWBLoadingScreen::progress_done, kSlowTick);
    schedule(&OWBLoadingScreen::AdLoad, kAdPoll);
}

void OWBLoadingScreen::progress_done(float) {
    ++_count;
    // _count only rises, so the prefetch is asked for once. The remaining 99 ticks give the
    // decoding time to run before the menu opens.
    if (_count == 1) eng::PictureCache::get().prefetch(nextScreenPictures());
    _bar->setPercentage(float(_count));
    _label->setScale(1.0f);
    _loadingAnim->setVisible(true);
    _label->setString(formatText("%d %%", _count));
    // Count 99 still returns here, so the work below is done on the tick that shows 100.
    if (_count <= 99) return;

    // Both timers stop before the scene is replaced; a further tick would count to 101 and open a
    // second menu, and a late poll would arm the tick again.
    unschedule(&OWBLoadingScreen::progress_done);
    unschedule(&OWBLoadingScreen::AdLoad);
    _label->setVisible(false);
    _loadingAnim->setVisible(false);
    AdSponsor::AppOpenMethod();
    // The first start only records itself; every later start may offer the rating dialog.
    if (eng::KeyValueStore::get().getBoolForKey("FirstTimeRateUs", false))
        RateUsManage = true;
    else
        storeBool("FirstTimeRateUs", true);
    eng::Director::get().replaceScene(main_screen::createScene());
}

void OWBLoadingScreen::AdLoad(float) {
    if (!Zorbix::isInterstitalADLoaded()) return;
    // The poll removes itself, so the change of pace happens once.
    unschedule(&OWBLoadingScreen::AdLoad);
    // The slow timer is taken off before the same callback is scheduled again with the new
    // interval.
    unschedule(&OWBLoadingScreen::progress_done);
    schedule(&OWBLoadingScreen::progress_done, kFastTick);
}

bool OWBLoadingScreen::onTouchBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void OWBLoadingScreen::onTouchMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void OWBLoadingScreen::onTouchEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
