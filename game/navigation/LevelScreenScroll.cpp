/*
 * Builds the level-select scene and leaves the choosing and opening of a game to the shared list
 * in _list. init lays down the pictures, then has _list.build add its parts to this layer and
 * hands it two callbacks that lead back here. A button touch goes through OnButtonClick to the
 * list, and if the list accepts it, a one-shot timer calls OpenLevel, which passes control back to
 * the list. Scroll events take the same way round to move the knob.
 */
#include "game/navigation/LevelScreenScroll.h"

#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

eng::Scene* LevelScreenScroll::createScene() {
    return sceneWith<LevelScreenScroll>();
}

bool LevelScreenScroll::init() {
    // A failed base build ends here, before the ads are switched or anything is added.
    if (!Layer::init()) return false;

    Zorbix::showRectangleBanner(Zorbix::Center);
    Zorbix::hideIconAd();
    Zorbix::hideBannerAds();
    Zorbix::removeZorbixRewardListener();

    _background = eng::Sprite::create("LD_bg.png");
    _background->setPosition(512, 384);
    addChild(_background, 0);

    _panel = eng::Sprite::create("KVRO_popup.png");
    _panel->setPosition(790, 384);
    _panel->setScaleX(0.9f);
    _panel->setScaleY(1.0f);
    addChild(_panel, 0);

    // The list reads the play counts and adds track, knob, view and buttons in number order.
    _list.build(
        this, LevelListStyle::levelSelectList(),
        [this](eng::Ref* sender, eng::TouchEventType type) { OnButtonClick(sender, type); },
        [this](eng::Ref* sender, eng::ScrollEventType type) { color_testScroll(sender, type); });

    // The last rows show first, then the list glides to the top at constant speed.
    eng::ScrollView* view = _list.getScrollView();
    view->jumpToBottom();
    // The wait leaves the last rows in view for 0.3 s, then the glide takes 1 s, so the list rests
    // at the top about 1.3 s after this action starts.
    view->runAction(eng::Sequence::create({eng::DelayTime::create(kGlideDelay), eng::CallFunc::create([view] {
                                               view->scrollToTop(kGlideSeconds, false);
                                           })}));

    eng::listenTouches(this, &LevelScreenScroll::onTouchBegan, &LevelScreenScroll::onTouchMoved,
                       &LevelScreenScroll::onTouchEnded, true);
    // A booth short of coins may have switched input off before it led here.
    setInputEnabled(true);
    return true;
}

void LevelScreenScroll::OnButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    // When the list returns false, no timer is armed.
    if (_list.OnButtonClick(sender, type))
        scheduleOnce(&LevelScreenScroll::OpenLevel, LevelListScroll::kOpenDelay);
}

void LevelScreenScroll::color_testScroll(eng::Ref*, eng::ScrollEventType) {
    _list.moveKnob();
}

void LevelScreenScroll::OpenLevel(float) {
    _list.openLevel();
}

bool LevelScreenScroll::onTouchBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void LevelScreenScroll::onTouchMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void LevelScreenScroll::onTouchEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
