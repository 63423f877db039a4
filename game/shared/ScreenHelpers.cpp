/*
 * Wraps the engine's singletons for audio, random numbers, input and stored values in free
 * functions. The sound helpers all end in playEffectOnce, so its loop, pitch, pan and gain
 * settings reach each effect started here. Whatever must last between calls stays with the caller:
 * the guard node that carries a cooldown, or the switch value that takeInputOver returns.
 */
#include "game/shared/ScreenHelpers.h"

#include <cstdarg>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/store/store.h"

const std::array<const char*, 7> kPraiseVoices = {"amzing.mp3",   "Excellent.mp3", "GOOD_JOB.mp3",
                                                  "owsome.mp3",   "perfect.mp3",   "Vary_Good.mp3",
                                                  "Well_Done.mp3"};
const std::array<const char*, 4> kTryAgainVoices = {"No.mp3", "ohono.mp3", "wrong_ans123.mp3",
                                                    "girl-oops-try-again.mp3"};
const char* const kTapSound = "tap button.mp3";

unsigned playEffectOnce(const std::string& file) {
    return eng::Audio::get().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void playTapSound() {
    playEffectOnce(kTapSound);
}

void playPraiseVoice() {
    playEffectOnce(kPraiseVoices[size_t(eng::Random::get().uniformInt(1, int(kPraiseVoices.size())) - 1)]);
}

bool playPraiseVoiceGuarded(eng::Node* guard, float cooldown) {
    // Any running action counts as busy, not just the delay started below, so a guard that moves
    // or fades for another reason silences the voice too.
    if (!guard || guard->getNumberOfRunningActions() > 0) return false;
    guard->runAction(eng::DelayTime::create(cooldown));
    playPraiseVoice();
    return true;
}

void playTryAgainVoice() {
    playEffectOnce(
        kTryAgainVoices[size_t(eng::Random::get().uniformInt(1, int(kTryAgainVoices.size())) - 1)]);
}

void setInputEnabled(bool enabled) {
    eng::Director::get().getInput().setEnabled(enabled);
}

bool takeInputOver() {
    eng::InputDispatcher& input = eng::Director::get().getInput();
    // Read before the switch is forced on; afterwards the answer would be true whatever it had
    // been.
    const bool wasOn = input.isEnabled();
    input.setEnabled(true);
    return wasOn;
}

std::string formatText(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text needs, so an n of 300 still leaves a terminated
    // buffer with the first 255 characters. A negative n is a formatting error and gives an empty
    // string.
    return n < 0 ? std::string() : std::string(buffer);
}

void storeInteger(const std::string& key, int value) {
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.setIntegerForKey(key, value);
    store.flush();
}

void storeBool(const std::string& key, bool value) {
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.setBoolForKey(key, value);
    store.flush();
}

void storeString(const std::string& key, const std::string& value) {
    eng::KeyValueStore& store = eng::KeyValueStore::get();
    store.setStringForKey(key, value);
    store.flush();
}
