/*
 * Keeps a process-wide record of the message boxes shown and passes each new one to a replaceable
 * presenter callback. One mutex guards both. Showing a box adds it to the record, then logs it,
 * then calls the presenter if one is set.
 */
#include "engine/platform/message_box.h"

#include <mutex>

#include "engine/base/log.h"

namespace eng {
namespace {
struct MessageBoxState {
    std::mutex mutex;
    std::vector<MessageBoxRecord> shown;
    std::function<void(const std::string&, const std::string&)> presenter;
};
MessageBoxState& state() {
    static MessageBoxState s;
    return s;
}
}  // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    MessageBoxState& s = state();
    std::function<void(const std::string&, const std::string&)> presenter;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.shown.push_back({text, title});
        // Copied while locked, so the call below still has a valid function when another thread
        // replaces the presenter meanwhile.
        presenter = s.presenter;
    }
    ENG_LOGI("messagebox", "\"%s\": %s", title.c_str(), text.c_str());
    // Outside the lock: a presenter may show another box or read the record.
    if (presenter) presenter(text, title);
}

std::vector<MessageBoxRecord> messageBoxes() {
    MessageBoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The caller gets a copy made under the lock; boxes shown later do not change it.
    return s.shown;
}

void clearMessageBoxes() {
    MessageBoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.shown.clear();
}

void setMessageBoxPresenter(
    std::function<void(const std::string& text, const std::string& title)> presenter) {
    MessageBoxState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.presenter = std::move(presenter);
}

}  // namespace eng
