#pragma once
// Small helpers every screen shares: one-shot effects, the tap sound, the praise and try-again voices, the
// global input switch, printf-style text for labels and store keys, and writing a store key (every write of
// the game is flushed at once). They keep no state of their own.
#include <array>
#include <string>

namespace eng {
class Node;
}

// The praise voices, in draw order: a uniform draw of 1 to 7 plays entry draw - 1.
extern const std::array<const char*, 7> kPraiseVoices;
// The try-again voices, in draw order: a uniform draw of 1 to 4 plays entry draw - 1.
extern const std::array<const char*, 4> kTryAgainVoices;
// The tap sound of every button and touchable item.
extern const char* const kTapSound;

// Plays a sound effect once, at pitch 1, pan 0 and gain 1; returns its id (0 when nothing played).
unsigned playEffectOnce(const std::string& file);
// Plays "tap button.mp3" once.
void playTapSound();
// One of the seven praise voices, drawn uniformly from the shared generator.
void playPraiseVoice();
// A praise voice unless `guard` still runs an action; then `guard` runs a delay of `cooldown` seconds, so
// voices come at most once per cooldown. False (and no voice) while the guard is busy or missing.
bool playPraiseVoiceGuarded(eng::Node* guard, float cooldown);
// One of the four try-again voices, drawn uniformly from the shared generator.
void playTryAgainVoice();
// Switches the engine's single global input switch on or off.
void setInputEnabled(bool enabled);
// Switches input on for a screen that comes over a game, returning what the switch was: the screen hands
// that back as it closes, so a lock the game beneath had taken is ended by the game's own timer.
bool takeInputOver();
// Formats like printf into a string (at most 255 characters).
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes an integer, a boolean or a string into the store and flushes it at once.
void storeInteger(const std::string& key, int value);
void storeBool(const std::string& key, bool value);
void storeString(const std::string& key, const std::string& value);
