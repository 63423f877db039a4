#pragma once
// How long a sound file plays, read from its header without decoding it.
#include <optional>
#include <string>

namespace eng {

// Seconds of sound in a RIFF/WAVE file at `path`; empty for any other format, a missing or malformed file.
std::optional<double> soundFileSeconds(const std::string& path);

}  // namespace eng
