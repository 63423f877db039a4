/*
 * Thin wrappers over the engine's audio, random generator, input switch and key-value store, plus
 * a bounded text formatter. Both voice functions pick a file and go through playEffectOnce, and
 * both store functions write and then flush, so a saved value does not wait for a later flush.
 */
#include "game/navigation/NavigationHelpers.h"

#include <cstdarg>
#include <cstdio>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/director.h"
#include "engine/store/store.h"

void playEffectOnce(const std::string& file) {
    eng::Audio::get().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void playTapSound() {
    playEffectOnce("tap button.mp3");
}

void playPraiseVoice() {
    static const char* const kVoices[] = {"amzing.mp3",  "Excellent.mp3", "GOOD_JOB.mp3", "owsome.mp3",
                                          "perfect.mp3", "Vary_Good.mp3", "Well_Done.mp3"};
    // The draw runs from 1 to 7 and the array from 0 to 6, so a draw of 1 plays the first entry
    // and 7 the last. Changing the list means changing the upper bound too.
    playEffectOnce(kVoices[eng::Random::get().uniformInt(1, 7) - 1]);
}

void playTryAgainVoice() {
    static const char* const kVoices[] = {"No.mp3", "ohono.mp3", "wrong_ans123.mp3",
                                          "girl-oops-try-again.mp3"};
    playEffectOnce(kVoices[eng::Random::get().uniformInt(1, 4) - 1]);
}

void setInputEnabled(bool enabled) {
    eng::Director::get().getInput().setEnabled(enabled);
}

std::string formatText(const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Text longer than 255 characters is cut to fit the buffer and stays terminated. A negative
    // result means formatting failed and gives an empty string.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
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
