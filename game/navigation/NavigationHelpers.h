#pragma once
// Small helpers the navigation screens share: the one-shot effects they play, the praise and try-again
// voices, the global input switch, and printf-style text for labels and store keys.
#include <string>

// Plays a sound effect once, at pitch 1, pan 0 and gain 1.
void playEffectOnce(const std::string& file);
// Plays "tap button.mp3" once.
void playTapSound();
// One of the seven praise voices, drawn uniformly from the shared generator.
void playPraiseVoice();
// One of the four try-again voices, drawn uniformly from the shared generator.
void playTryAgainVoice();
// Switches the engine's single global input switch on or off.
void setInputEnabled(bool enabled);
// Formats like printf into a string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes an integer into the store and flushes it at once.
void storeInteger(const std::string& key, int value);
// Writes a boolean into the store and flushes it at once.
void storeBool(const std::string& key, bool value);
