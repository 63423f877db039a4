#pragma once
// Native message boxes. They never block: the call records the box, writes one log line and hands it to
// the presenter (the window runner draws it as an overlay). Text and title are UTF-8, kept byte for byte.
// Thread-safe.
#include <functional>
#include <string>
#include <vector>

namespace eng {

// One message box that was shown.
struct MessageBoxRecord {
    std::string text;
    std::string title;
};

// Shows a message box and returns at once.
void showMessageBox(const std::string& text, const std::string& title);

// Every box shown since the start or the last clearMessageBoxes(), oldest first.
std::vector<MessageBoxRecord> messageBoxes();
void clearMessageBoxes();

// Called with (text, title) for each box; it must not block. nullptr: boxes are only recorded and logged.
void setMessageBoxPresenter(std::function<void(const std::string& text, const std::string& title)> presenter);

}  // namespace eng
