#pragma once
// The engine's log: a priority, a tag and a line. Debug lines only; nothing depends on them.
// Lines go to stderr (or a file), and the last ones are kept in memory for the state dump and tests.
#include <cstdarg>
#include <string>
#include <vector>

namespace eng {

enum class LogPriority { Debug, Info, Warn, Error };

// Writes one line; printf-style formatting.
void logLine(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Shorthands for the engine's own modules and the game.
#define ENG_LOGD(tag, ...) ::eng::logLine(::eng::LogPriority::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::logLine(::eng::LogPriority::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::logLine(::eng::LogPriority::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::logLine(::eng::LogPriority::Error, tag, __VA_ARGS__)

// Where lines go besides memory: stderr (default), a file, or nowhere (quiet test runs).
void setLogFile(const std::string& path);
void setLogToStderr(bool on);
// The last lines written ("tag: text"), oldest first; at most `max` of them.
std::vector<std::string> recentLogLines(size_t max = 200);
void clearRecentLogLines();

}  // namespace eng
