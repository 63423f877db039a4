/*
 * Builds the side sprites and the gear fan, then turns touches, the Back key and button presses
 * into scene changes, volume switches and animations. Touches reach the side sprites through
 * onTouchBegan, where a running delay on an unseen sprite locks out repeated taps. The fan moves
 * between places that computeSlots works out once in init; its menus are disabled while it moves
 * and a one-shot timer enables them again. The sound, layout and popup settings are globals, so
 * they outlast a panel and the next one built starts from them.
 */
#include "game/shared/RZ_Setting_Panel.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/files/files.h"
#include "engine/media/sprite.h"
#include "engine/render/renderer.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/navigation/GamePlayScreenScroll.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/navigation/LoadingScreen_Complete.h"
#include "game/platform/BridgeClass.h"
#include "game/platform/Zorbix.h"
#include "game/shared/Exit_PopUp_Ad_View.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

namespace {

const Vec2 kParkedAt(RZ_Setting_Panel::kParked, RZ_Setting_Panel::kParked);

void tap() {
    playTapSound();
}

// Scale to `low` and back to 1, `seconds` each way.
Action* squeeze(float low, float seconds) {
    return Sequence::create({ScaleTo::create(seconds, low), ScaleTo::create(seconds, 1.0f)});
}

}  // namespace

Scene* RZ_Setting_Panel::createScene() {
    return sceneWith<RZ_Setting_Panel>();
}

// Design measures are for 1024 x 768 and are scaled per axis. how_open picks a row from the left
// (0), a left column (1), a row from the right (2) or a right column (3). With a 1024 x 768 window
// and I5Width 0, how_open 0 puts slot 0 at (57, 712) and slot 5 at (557, 712), while how_open 1
// puts slot 1 at (75, 604).
void RZ_Setting_Panel::computeSlots() {
    const Size win = Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;
    const float i5 = float(I5Width);
    // A how_open outside 0 to 3 keeps these zeros unless ad_upside is set.
    _slots.fill(Vec2(0, 0));
    for (int k = 0; k < 6; ++k) {
        const float rowY = win.height - 56.0f * sy;
        const float columnY = win.height - (56.0f + 108.0f * float(k)) * sy;
        switch (how_open) {
            case 0:
                _slots[size_t(k)] = Vec2((57.0f + 100.0f * float(k)) * sx - i5, rowY);
                break;
            case 1:
                _slots[size_t(k)] = Vec2(75.0f * sx - i5, columnY);
                break;
            case 2:
                _slots[size_t(k)] = Vec2(win.width - (57.0f + 100.0f * float(k)) * sx + i5, rowY);
                break;
            case 3:
                _slots[size_t(k)] = Vec2(win.width - 75.0f * sx + i5, columnY);
                break;
            default:
                break;
        }
        // Comes after the switch because ad_upside overrides every layout: a left column 150
        // design units lower, so at 1024 x 768 slot 0 has y 562 and slot 5 has y 22.
        if (ad_upside) _slots[size_t(k)] = Vec2(75.0f * sx - i5, columnY - 150.0f * sy);
    }
}

bool RZ_Setting_Panel::init() {
    if (!Layer::init()) return false;
    computeSlots();

    const Size win = Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;
    // Each button gets a menu of its own, so that it can be moved, hidden and disabled separately.
    // The item is scaled and the menu is positioned. The click lambda copies `action`, because the
    // parameter is gone once this helper returns.
    auto fanButton = [&](const char* picture, std::function<void()> action, int z, MenuItemImage** item) {
        *item = MenuItemImage::create(picture, picture, [action](Ref*) { action(); });
        (*item)->setScaleX(sx);
        (*item)->setScaleY(sy);
        Menu* menu = Menu::create({*item});
        menu->setPosition(kParkedAt);
        addChild(menu, z);
        return menu;
    };
    // z 5 draws the gear above the other fan buttons, which stand at z 4.
    _gearMenu = fanButton(
        "RZ_stn_setting.png", [this] { settingAction(); }, 5, &_gearItem);
    _doneMenu = fanButton(
        "QV_IC_cone_done.png", [this] { DoneAction(); }, 4, &_doneItem);
    _doneMenu->setVisible(false);
    _quitMenu = fanButton(
        "RZ_stn_Menu.png", [this] { levelAction(); }, 4, &_quitItem);
    Audio& audio = Audio::get();
    // Only the value 1 counts as on; any other value gives the "off" picture and volume 0. The
    // picture and the volume are chosen from the same flag here and in soundAction, so change both
    // places together. Voice works the same way with isVocal.
    _musicMenu = fanButton(
        isMusic == 1 ? "RZ_stn_SaundON.png" : "RZ_stn_SaundOFF.png", [this] { soundAction(); }, 4,
        &_musicItem);
    audio.setBackgroundMusicVolume(isMusic == 1 ? 0.2f : 0.0f);
    _voiceMenu = fanButton(
        isVocal == 1 ? "RZ_stn_vocal_on.png" : "RZ_stn_vocal_off.png", [this] { VocalAction(); }, 4,
        &_voiceItem);
    audio.setEffectsVolume(isVocal == 1 ? 1.0f : 0.0f);
    _shareMenu = fanButton(
        "RZ_stn_share.png", [this] { shareAction(); }, 4, &_shareItem);

    auto side = [&](const char* picture, const Vec2& position) {
        Sprite* sprite = Sprite::create(picture);
        sprite->setPosition(position);
        sprite->setScaleX(sx);
        sprite->setScaleY(sy);
        addChild(sprite, 0);
        return sprite;
    };
    menuSprite = side("RZ_stn_Menu.png", Vec2(-70, 710));
    moreGamesSprite = side("moreNewww.png", Vec2(40, 710));
    gameListSprite = side("KVRO_game_burron.png", Vec2(150, 710));
    // Stands kParked above its row, so a touch cannot hit it until a scene changes its position.
    nextSprite = side("New_QV_JV_Prev_Button.png", Vec2(1094, 710 + kParked));
    // Never meant to be seen: it exists to carry the delay actions of guardFor, and the picture is
    // just a reused one.
    _tapGuard = side("New_QV_JV_Prev_Button.png", Vec2(1094, 710 + 1e10f));

    setFiveMenusEnabled(true);

    eng::listenTouches(this, &RZ_Setting_Panel::onTouchBegan, &RZ_Setting_Panel::onTouchesMoved,
                       &RZ_Setting_Panel::onTouchesEnded);

    // Until this timer fires, the panel has not asked for the Back key, so a press during the
    // first two seconds of a new scene does not open the popup.
    scheduleOnce(&RZ_Setting_Panel::KeyBackOn, 2.0f);
    return true;
}

// Covers the gear, quit, music, voice and share menus. The done menu is left out and keeps its own
// state.
void RZ_Setting_Panel::setFiveMenusEnabled(bool enabled) {
    for (Menu* menu : {_gearMenu, _quitMenu, _musicMenu, _voiceMenu, _shareMenu}) menu->setEnabled(enabled);
}

// The guard is busy as long as a delay is still running on the sprite; no flag has to be reset.
bool RZ_Setting_Panel::tapGuardBusy() const {
    return _tapGuard->getNumberOfRunningActions() > 0;
}

// A second call during a delay adds another one, so the guard stays busy until the longer of them
// ends.
void RZ_Setting_Panel::guardFor(float seconds) {
    _tapGuard->runAction(DelayTime::create(seconds));
}

void RZ_Setting_Panel::pressPulse(Node* node, std::function<void()> then) {
    node->runAction(Sequence::create({EaseBackOut::create(ScaleTo::create(0.2f, 1.1f, 1.1f)),
                                      EaseBackOut::create(ScaleTo::create(0.2f, 1.0f, 1.0f)),
                                      CallFunc::create(std::move(then))}));
}

// The tests run in a fixed order, so where sprites overlap the earlier one wins. A tap that finds
// the guard busy does nothing but is still claimed.
bool RZ_Setting_Panel::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    Audio& audio = Audio::get();
    if (menuSprite->getBoundingBox().containsPoint(point) && !tapGuardBusy()) {
        // The guard outlasts the 0.4 s pulse, after which the popup is pushed, so a quick second
        // tap cannot queue a second popup.
        guardFor(1.0f);
        // Pausing comes before the tap sound; in the other order the tap would be paused with the
        // rest.
        audio.pauseAllEffects();
        tap();
        pressPulse(menuSprite, [] { ShowExitPopup(); });
        return true;
    }
    if (gameListSprite->getBoundingBox().containsPoint(point) && !tapGuardBusy()) {
        guardFor(1.0f);
        audio.pauseAllEffects();
        tap();
        // Pushed at once without a pulse; the play scene stays underneath on the director's stack.
        Director::get().pushScene(GamePlayScreenScroll::createScene());
        return true;
    }
    if (moreGamesSprite->getBoundingBox().containsPoint(point) && !tapGuardBusy()) {
        guardFor(1.0f);
        tap();
        Zorbix::showMoreApps();
        // Goes on to the next sprite's test, which now finds the guard busy.
    }
    if (nextSprite->getBoundingBox().containsPoint(point) && !tapGuardBusy()) {
        // Two seconds cover the 0.4 s pulse and the scene change after it, so one visit cannot
        // advance the level twice through quick taps.
        guardFor(2.0f);
        tap();
        pressPulse(nextSprite, [this] { replaceWithNextGame(); });
    }
    return true;
}

void RZ_Setting_Panel::onTouchesMoved(Touch* touch) {
    (void)convertTouchToNodeSpace(touch);
}

void RZ_Setting_Panel::onTouchesEnded(Touch* touch) {
    (void)convertTouchToNodeSpace(touch);
}

// Levels go round: 14 gives 15, and 15 gives 1. The number is changed before the loading scene is
// created, and the current scene is replaced, so it cannot be popped back to.
void RZ_Setting_Panel::replaceWithNextGame() {
    which_level = which_level == 15 ? 1 : which_level + 1;
    Director::get().replaceScene(LoadingScreen_Complete::createScene());
}

void RZ_Setting_Panel::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    // With the popup flag set, Back only clears it and enables the five menus; no scene is popped
    // here. The next Back press then goes to levelAction.
    if (isExitPopupVisible) {
        isExitPopupVisible = false;
        setFiveMenusEnabled(true);
        return;
    }
    levelAction();
}

void RZ_Setting_Panel::levelAction() {
    Audio::get().stopAllEffects();
    // The slots of this panel are already computed, so clearing the flag affects only panels built
    // later.
    ad_upside = false;
    // The five menus stay disabled after the popup is pushed, until HideExitPopup, the Back key
    // branch or one of the fan's timers enables them.
    setFiveMenusEnabled(false);
    tap();
    // The button carries the 0.2 s wait as its own action, which works even while it is parked out
    // of view.
    _quitItem->runAction(
        Sequence::create({ScaleTo::create(0.1f, 0.9f, 0.9f), ScaleTo::create(0.1f, 1.0f, 1.0f),
                          CallFunc::create([] { ShowExitPopup(); })}));
}

void RZ_Setting_Panel::ShowExitPopup() {
    isExitPopupVisible = true;
    Director::get().pushScene(Exit_PopUp_Ad_View::scene());
}

void RZ_Setting_Panel::show_setting_panal() {
    for (Menu* menu : {_gearMenu, _quitMenu, _musicMenu, _voiceMenu, _shareMenu}) menu->setVisible(true);
}

void RZ_Setting_Panel::hide_setting_panal() {
    for (Menu* menu : {_gearMenu, _quitMenu, _musicMenu, _voiceMenu, _shareMenu}) menu->setVisible(false);
}

// ---- The gear fan ----

void RZ_Setting_Panel::settingAction() {
    // Ignores a press while the gear is still turning or pulsing, so opening and closing cannot
    // overlap.
    if (_gearItem->getNumberOfRunningActions() > 0) return;
    tap();
    _gearMenu->setEnabled(false);
    if (_open)
        SettingOFF();
    else
        SettingON();
}

// Opens without checking _open; settingAction makes that choice. The moves last 0.2 s and the
// menus come back at 0.3 s, so no button can be pressed on its way.
void RZ_Setting_Panel::SettingON() {
    _open = true;
    setFiveMenusEnabled(false);
    _gearItem->stopAllActions();
    // A full turn ends at the starting angle, and it runs alongside the pulse started next.
    _gearItem->runAction(RotateBy::create(0.2f, -360.0f));
    _gearItem->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.1f, 1.1f), ScaleTo::create(0.1f, 1.0f, 1.0f)}));
    Menu* fan[] = {_quitMenu, _musicMenu, _voiceMenu, _shareMenu};
    for (size_t k = 0; k < 4; ++k)
        fan[k]->runAction(EaseBackOut::create(MoveTo::create(0.2f, _slots[k + 1])));
    _doneMenu->runAction(EaseBackIn::create(MoveTo::create(0.2f, _slots[5])));
    scheduleOnce(&RZ_Setting_Panel::enableAllButton, 0.3f);
}

void RZ_Setting_Panel::SettingOFF() {
    _open = false;
    _gearItem->stopAllActions();
    // The turn ends at 0.2 s and disables all five menus; the timer at 0.3 s then enables the gear
    // alone. That order matters: reversed, the gear would stay disabled and the fan could not be
    // opened again.
    _gearItem->runAction(
        Sequence::create({RotateBy::create(0.2f, 360.0f), CallFunc::create([this] { disbleAllButton(); })}));
    setFiveMenusEnabled(false);
    _gearItem->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.1f, 1.1f), ScaleTo::create(0.1f, 1.0f, 1.0f)}));
    // The four buttons gather at the gear's slot, while done goes to slot 1.
    for (Menu* menu : {_quitMenu, _musicMenu, _voiceMenu, _shareMenu})
        menu->runAction(EaseBackIn::create(MoveTo::create(0.2f, _slots[0])));
    _doneMenu->runAction(EaseBackIn::create(MoveTo::create(0.2f, _slots[1])));
    scheduleOnce(&RZ_Setting_Panel::enable_setting, 0.3f);
}

// Differs from SettingON in doing nothing when the fan is already open, and in moving all five
// buttons with back-in easing.
void RZ_Setting_Panel::OpenSetting_Pannal() {
    if (_open) return;
    _open = true;
    setFiveMenusEnabled(false);
    _gearItem->stopAllActions();
    _gearItem->runAction(RotateBy::create(0.2f, -360.0f));
    _gearItem->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.1f, 1.1f), ScaleTo::create(0.1f, 1.0f, 1.0f)}));
    Menu* fan[] = {_quitMenu, _musicMenu, _voiceMenu, _shareMenu, _doneMenu};
    for (size_t k = 0; k < 5; ++k) fan[k]->runAction(EaseBackIn::create(MoveTo::create(0.2f, _slots[k + 1])));
    scheduleOnce(&RZ_Setting_Panel::enableAllButton, 0.3f);
}

// Picture, volume and flag change together; init reads the flag again for the next panel.
void RZ_Setting_Panel::soundAction() {
    tap();
    _musicItem->runAction(squeeze(0.9f, 0.1f));
    if (isMusic == 1) {
        _musicItem->setNormalImage("RZ_stn_SaundOFF.png");
        Audio::get().setBackgroundMusicVolume(0.0f);
        isMusic = 0;
    } else {
        _musicItem->setNormalImage("RZ_stn_SaundON.png");
        Audio::get().setBackgroundMusicVolume(0.2f);
        isMusic = 1;
    }
}

void RZ_Setting_Panel::VocalAction() {
    tap();
    _voiceItem->runAction(squeeze(0.9f, 0.1f));
    if (isVocal == 1) {
        _voiceItem->setNormalImage("RZ_stn_vocal_off.png");
        Audio::get().setEffectsVolume(0.0f);
        isVocal = 0;
    } else {
        _voiceItem->setNormalImage("RZ_stn_vocal_on.png");
        Audio::get().setEffectsVolume(1.0f);
        isVocal = 1;
    }
}

void RZ_Setting_Panel::shareAction() {
    tap();
    _shareItem->runAction(squeeze(0.9f, 0.1f));
    const std::string path = Files::get().getWritablePath() + "ScreenShot.png";
    // The panel is left out of its own picture.
    setVisible(false);
    saveScreenshot(path);
    setVisible(true);
    ENG_LOGD("settings", "File path ::  %s", path.c_str());
    // The panel is visible again before this timer is set, so the share step runs with the scene
    // back to normal.
    scheduleOnce(&RZ_Setting_Panel::ShareDelay, 0.1f);
}

void RZ_Setting_Panel::ShareDelay(float dt) {
    (void)dt;
    BridgeClass::ShareMyImage();
}

void RZ_Setting_Panel::DoneAction() {
    tap();
    _doneItem->runAction(squeeze(0.9f, 0.1f));
}

void RZ_Setting_Panel::Done_Button_Show() {
    Particle_Use(this, "fallingstar.plist", 0.0f, Vec2(512, 384), 100, 2);
    _doneMenu->setVisible(true);
    // One cycle takes 0.6 s, and it repeats until the item's actions are stopped.
    _doneItem->runAction(RepeatForever::create(squeeze(0.9f, 0.3f)));
}

// The share button starts pulsing even when the fan is open; the rest is skipped in that case.
void RZ_Setting_Panel::Phase_Done() {
    _shareItem->runAction(RepeatForever::create(squeeze(0.9f, 0.1f)));
    if (_open) return;
    setFiveMenusEnabled(false);
    _gearItem->runAction(RotateBy::create(0.7f, -360.0f));
    _gearItem->runAction(
        Sequence::create({ScaleTo::create(0.1f, 1.1f, 1.1f), ScaleTo::create(0.1f, 1.0f, 1.0f)}));
    Menu* fan[] = {_quitMenu, _musicMenu, _voiceMenu, _shareMenu};
    // Each jump lasts 0.5 s, so quit lands at 0.7 s, music and voice at 1.2 s and share at 1.7 s.
    // The menus are enabled at 1.8 s, after the last landing; keep that timer longer if a delay
    // grows.
    const float delays[] = {0.2f, 0.7f, 0.7f, 1.2f};
    for (size_t k = 0; k < 4; ++k)
        fan[k]->runAction(
            Sequence::create({DelayTime::create(delays[k]), JumpTo::create(0.5f, _slots[k + 1], 15.0f, 3)}));
    scheduleOnce(
        [this](float) {
            _gearMenu->setEnabled(true);
            setFiveMenusEnabled(true);
        },
        1.8f, "phaseDoneEnable");
}

// Calls SettingON directly after 1.5 s, so neither the tap sound nor the running-action check of
// settingAction applies.
void RZ_Setting_Panel::levelComplete() {
    _quitItem->runAction(RepeatForever::create(squeeze(0.9f, 0.3f)));
    scheduleOnce([this](float) { SettingON(); }, 1.5f, "levelCompleteOpen");
}

void RZ_Setting_Panel::enableAllButton(float dt) {
    (void)dt;
    setFiveMenusEnabled(true);
}

void RZ_Setting_Panel::disbleAllButton() {
    setFiveMenusEnabled(false);
}

void RZ_Setting_Panel::enable_setting(float dt) {
    (void)dt;
    _gearMenu->setEnabled(true);
}

void RZ_Setting_Panel::disble_setting() {
    _gearMenu->setEnabled(false);
}

// ---- Offered ----

void RZ_Setting_Panel::Replace_Next() {
    // Unlike a tap on nextSprite, this changes scene at once, without the pulse, and does not ask
    // whether the guard is busy.
    guardFor(2.0f);
    tap();
    replaceWithNextGame();
}

void RZ_Setting_Panel::onButtonClick(Ref* sender, TouchEventType phase) {
    // Acts on release only, so one press gives one action. A tag other than the three known ones
    // just plays the tap sound.
    if (phase != TouchEventType::Ended) return;
    if (auto* node = dynamic_cast<Node*>(sender)) _lastButtonTag = node->getTag();
    tap();
    if (_lastButtonTag == kTagLevelList)
        replace_level();
    else if (_lastButtonTag == kTagHideExitPopup)
        HideExitPopup();
    else if (_lastButtonTag == kTagMoreApps)
        Zorbix::showMoreApps();
}

void RZ_Setting_Panel::replace_level() {
    Director::get().replaceScene(LevelScreenScroll::createScene());
}

// Undoes the flag and the disabled menus that levelAction leaves behind; it does not pop the
// popup's scene.
void RZ_Setting_Panel::HideExitPopup() {
    isExitPopupVisible = false;
    setFiveMenusEnabled(true);
}

// Goes through the virtual member, so a subclass's override of Touch_Enable takes effect here too.
void RZ_Setting_Panel::touch_on() {
    Touch_Enable();
}

void RZ_Setting_Panel::touch_off() {
    Touch_Disable();
}
