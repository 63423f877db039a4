#include "game/shared/Exit_PopUp_Ad_View.h"

#include "engine/audio/audio.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

using namespace eng;

Scene* Exit_PopUp_Ad_View::scene() {
    return sceneWith<Exit_PopUp_Ad_View>();
}

Exit_PopUp_Ad_View* Exit_PopUp_Ad_View::create() {
    return eng::create<Exit_PopUp_Ad_View>();
}

bool Exit_PopUp_Ad_View::init() {
    if (!Layer::init()) return false;
    _winSize = Director::get().getWinSize();
    _scale = Vec2(_winSize.width / 1024.0f, _winSize.height / 768.0f);

    Zorbix::hideIconAd();
    Zorbix::hideBannerAds();
    Zorbix::showRectangleBanner(Zorbix::Center);
    Zorbix::removeZorbixRewardListener();

    // A button, so it takes every touch that no button above it takes.
    _background = ImageButton::create("LD_bg.png", "LD_bg.png", "");
    _background->setPosition(_winSize.width / 2.0f, _winSize.height / 2.0f);
    _background->setFlippedX(true);
    addChild(_background, 0);

    _panel = Sprite::create("New_Exit_Pop_Up.png");
    _panel->setPosition(462, 100);
    _panel->setScaleX(_scale.x);
    _panel->setScaleY(_scale.y);
    addChild(_panel, 0);

    auto button = [this](const char* picture, float x) {
        ImageButton* b = ImageButton::create(picture, picture, "");
        b->setPosition(x, 250);
        b->setScale(1.0f);
        addChild(b, 0);
        return b;
    };
    _yes = button("RZ_EP_ExitYes.png", 512 - 110 + 60);
    _no = button("RZ_EP_ExitNo.png", 512 + 60);
    _more = button("RZ_EP_MoreGamesButon.png", 512 + 110 + 60);

    _background->addTouchEventListener([this](Ref* s, TouchEventType t) { touchEvent(s, t); });
    _yes->addTouchEventListener([this](Ref* s, TouchEventType t) { Yes_touchEvent(s, t); });
    _no->addTouchEventListener([this](Ref* s, TouchEventType t) { No_touchEvent(s, t); });
    _more->addTouchEventListener([this](Ref* s, TouchEventType t) { More_touchEvent(s, t); });

    _list.build(
        this, LevelListStyle::quitPopupList(), [this](Ref* s, TouchEventType t) { OnButtonClick(s, t); },
        [this](Ref* s, ScrollEventType t) { color_testScroll(s, t); });

    eng::listenTouches(this, &Exit_PopUp_Ad_View::onTouchBegan, &Exit_PopUp_Ad_View::onTouchMoved,
                       &Exit_PopUp_Ad_View::onTouchEnded);
    return true;
}

void Exit_PopUp_Ad_View::onEnter() {
    ScreenBase::onEnter();
    // The popup always hears its buttons, whatever lock the game beneath had taken: looked at as it comes
    // in, after every step of the frame that pushed it (the game's own timers and actions may lock input
    // after the step that asked for the popup).
    _inputWasOn = takeInputOver();
}

bool Exit_PopUp_Ad_View::onTouchBegan(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void Exit_PopUp_Ad_View::onTouchMoved(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void Exit_PopUp_Ad_View::onTouchEnded(Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void Exit_PopUp_Ad_View::touchEvent(Ref* sender, TouchEventType type) {
    (void)sender;
    (void)type;
}

void Exit_PopUp_Ad_View::Yes_touchEvent(Ref* sender, TouchEventType type) {
    (void)sender;
    if (type != TouchEventType::Began || !_list.choose()) return;
    Zorbix::showInterstitialAds();
    Zorbix::showBannerAdsTop();
    Zorbix::hideRectangleBanner();
    Audio::get().resumeAllEffects();
    Audio::get().resumeBackgroundMusic();
    // The game beneath is left for good: release it with the popup, so the stack holds the list only.
    Director::get().replaceStack(LevelScreenScroll::createScene());
}

void Exit_PopUp_Ad_View::No_touchEvent(Ref* sender, TouchEventType type) {
    (void)sender;
    if (type != TouchEventType::Began || !_list.choose()) return;
    Audio::get().resumeAllEffects();
    Audio::get().resumeBackgroundMusic();
    Zorbix::showBannerAdsTop();
    Zorbix::hideRectangleBanner();
    // Back to the game with its own lock, which its own timer ends.
    setInputEnabled(_inputWasOn);
    Director::get().popScene();
}

void Exit_PopUp_Ad_View::More_touchEvent(Ref* sender, TouchEventType type) {
    (void)sender;
    if (type != TouchEventType::Began) return;
    Zorbix::showMoreApps();
}

void Exit_PopUp_Ad_View::OnButtonClick(Ref* sender, TouchEventType type) {
    if (_list.OnButtonClick(sender, type))
        scheduleOnce(&Exit_PopUp_Ad_View::OpenLevel, LevelListScroll::kOpenDelay);
}

void Exit_PopUp_Ad_View::color_testScroll(Ref* sender, ScrollEventType type) {
    (void)sender;
    (void)type;
    _list.moveKnob();
}

void Exit_PopUp_Ad_View::OpenLevel(float dt) {
    (void)dt;
    _list.openLevel();
}
