/*
 * Formats each line once and sends it to stderr, an optional file and a bounded in-memory queue.
 * All functions share one state behind a mutex; a line is formatted before the lock is taken, so
 * the lock covers only output and storage.
 */
#include "engine/base/log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace eng {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> recent;
    bool toStderr = true;
    FILE* file = nullptr;
};
// Created on first use, so logging also works while other files' static objects are being
// initialised.
LogState& state() {
    static LogState s;
    return s;
}
const char* priorityName(LogPriority p) {
    switch (p) {
        case LogPriority::Debug:
            return "D";
        case LogPriority::Info:
            return "I";
        case LogPriority::Warn:
            return "W";
        case LogPriority::Error:
            return "E";
    }
    return "?";
}
constexpr size_t kKeep = 500;
}  // namespace

void logLine(LogPriority priority, const char* tag, const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    // Text beyond 2047 characters is cut off, and the buffer stays terminated.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line = std::string(tag ? tag : "") + ": " + buffer;
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.toStderr) std::fprintf(stderr, "%s/%s\n", priorityName(priority), line.c_str());
    if (s.file) {
        std::fprintf(s.file, "%s/%s\n", priorityName(priority), line.c_str());
        // Flushing per line keeps the file current even if the process crashes right after.
        std::fflush(s.file);
    }
    // The stored text has no priority letter, unlike the stderr and file output.
    s.recent.push_back(std::move(line));
    if (s.recent.size() > kKeep) s.recent.pop_front();
}

void setLogFile(const std::string& path) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // An empty path turns file output off, and so does a failed open, which leaves the pointer
    // null. Appending keeps earlier contents.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void setLogToStderr(bool on) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStderr = on;
}

std::vector<std::string> recentLogLines(size_t max) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Limited to what is stored so the start iterator cannot pass the beginning: 3 lines with max
    // 200 give 3.
    size_t n = s.recent.size() < max ? s.recent.size() : max;
    return std::vector<std::string>(s.recent.end() - static_cast<std::ptrdiff_t>(n), s.recent.end());
}

void clearRecentLogLines() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.recent.clear();
}

}  // namespace eng
