/*
 * Gives screen layers their default small actions by passing them to the engine's input, keyboard
 * and director calls or to the shared sound helpers. The timer forms ignore the elapsed seconds
 * and call the virtual plain form, so a subclass's override also runs when a timer fires.
 */
#include "game/shared/ScreenBase.h"

#include "engine/core/director.h"
#include "game/shared/ScreenHelpers.h"

void ScreenBase::Touch_Enable() {
    setInputEnabled(true);
}

void ScreenBase::Touch_Enable(float) {
    Touch_Enable();
}

void ScreenBase::Touch_Disable() {
    setInputEnabled(false);
}

void ScreenBase::Touch_Disable(float) {
    Touch_Disable();
}

void ScreenBase::Tap_Sound() {
    playTapSound();
}

void ScreenBase::appriciation() {
    playPraiseVoice();
}

void ScreenBase::wrong_appriciation() {
    playTryAgainVoice();
}

void ScreenBase::KeyBackOn() {
    setKeyboardEnabled(true);
}

void ScreenBase::KeyBackOn(float) {
    KeyBackOn();
}

void ScreenBase::ReplaceScene() {
    eng::Director::get().popScene();
}

void ScreenBase::ReplaceScene(float) {
    ReplaceScene();
}

// Empty rather than pure virtual, so screens without a countdown need not define it.
void ScreenBase::CowndowStart() {}

void ScreenBase::CowndowStart(float) {
    CowndowStart();
}

void ScreenBase::viewScale() {}

void ScreenBase::viewScale(float) {
    viewScale();
}

void ScreenBase::menuCloseCallback(eng::Ref*) {
    eng::Director::get().end();
}
