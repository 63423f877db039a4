/*
 * Shows one of two waiting pictures, chosen once in init by isFirstLoding, and then replaces
 * itself after a fixed delay. When the flag is set, a turning wheel and a filling bar are shown
 * and the registry builds the game named by which_level; otherwise a splash picture leads to the
 * main screen. Timers alone move it on: touches are only recorded and keys do nothing.
 */
#include "game/navigation/loading_screen.h"

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/navigation/main_screen.h"
#include "game/platform/Zorbix.h"

// Games 2 and 7 get a fade time of 0 in ReplaceScene; other numbers get kFadeSeconds.
bool loading_screen::opensWithoutFade(int number) {
    return number == 2 || number == 7;
}

eng::Scene* loading_screen::createScene() {
    return sceneWith<loading_screen>();
}

// The art is sized for 1024 x 768, so a 1280-wide window stretches it by 1.25 in x. The position
// is used as given, without that factor.
eng::Sprite* loading_screen::addPicture(const char* picture, const eng::Vec2& position) {
    const eng::Size window = eng::Director::get().getWinSize();
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(position);
    sprite->setScaleX(window.width / 1024.0f);
    sprite->setScaleY(window.height / 768.0f);
    addChild(sprite);
    return sprite;
}

bool loading_screen::init() {
    if (!Layer::init()) return false;
    Zorbix::removeZorbixRewardListener();

    _loadingFace = isFirstLoding;
    if (_loadingFace) {
        _background = addPicture("LD_bg.png", {512, 384});
        _stand = addPicture("LD_stand.png", {526, 353});
        _wheel = addPicture("LD_Round.png", {534, 485});
        _wheel->runAction(
            eng::RepeatForever::create(eng::RotateBy::create(kWheelStepSeconds, kWheelStepDegrees)));
        _barBack = addPicture("LD_Progress_Back.png", {537, 190});

        _bar = eng::ProgressTimer::create("LD_Progress_In.png");
        _bar->setType(eng::ProgressTimer::Type::Bar);
        _bar->setAnchorPoint({0.0f, 0.5f});
        // Midpoint x 0 with a change rate of 1 in x and 0 in y makes the bar grow rightwards at
        // full height.
        _bar->setMidpoint({0.0f, 0.0f});
        _bar->setBarChangeRate({1.0f, 0.0f});
        _bar->setPercentage(0.0f);
        _bar->setPosition(0.0f, _barBack->getContentSize().height / 2);
        _bar->setScale(1.0f);
        // As a child of the back plate, the bar inherits its window stretch, so its own scale
        // stays 1.
        _barBack->addChild(_bar);
        _bar->runAction(eng::ProgressFromTo::create(kFillSeconds, 0.0f, 100.0f));

        // Added after the back plate, so it draws over the filling bar.
        _barTop = addPicture("LD_Progress_Up.png", {537, 190});
        scheduleOnce(&ScreenBase::ReplaceScene, kGameDelay);
        ENG_LOGI("navigation", "loading screen: game %d opens in %.1f s", which_level, double(kGameDelay));
    } else {
        _splash = addPicture("SplashBG.png", {512, 384});
        scheduleOnce(&loading_screen::ReplaceMain, kMainDelay);
    }

    if (isIphon5) setScaleX(0.8f);
    eng::listenTouches(this, &loading_screen::onTouchesBegan, &loading_screen::onTouchesMoved,
                       &loading_screen::onTouchesEnded);
    return true;
}

void loading_screen::ReplaceScene() {
    // Read when the delay ends, so a change to which_level after init still counts.
    const int game = which_level;
    ENG_LOGI("navigation", "loading screen: opening game %d through the registry", game);
    // The registry logs one line when the number names no game or the game is not built yet.
    eng::Scene* scene = createLevelScene(game);
    // Without a scene, the loading screen stays up.
    if (!scene) return;
    eng::Director::get().replaceScene(scene, opensWithoutFade(game) ? 0.0f : kFadeSeconds);
}

void loading_screen::ReplaceMain() {
    eng::Director::get().replaceScene(main_screen::createScene(), kFadeSeconds);
}

void loading_screen::ReplaceMain(float) {
    ReplaceMain();
}

void loading_screen::onKeyReleased(eng::KeyCode) {}

bool loading_screen::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void loading_screen::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void loading_screen::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
