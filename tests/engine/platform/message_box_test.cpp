/*
 * Checks that each message box is recorded, logged and passed to an optional presenter with its
 * bytes unchanged. Records and presenter are global, so the test clears them at both ends.
 */
#include "engine/platform/message_box.h"

#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {

TEST(MessageBoxTest, RecordsTextAndTitleByteForByte) {
    eng::clearMessageBoxes();
    eng::clearRecentLogLines();
    std::vector<std::string> presented;
    eng::setMessageBoxPresenter([&presented](const std::string& text, const std::string& title) {
        presented.push_back(title + "|" + text);
    });
    // A carousel horse, a family (joined with zero-width joiners) and a flag: multi-byte sequences kept
    // whole.
    const std::string text =
        "You won! \xF0\x9F\x8E\xA0 \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA7 "
        "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7\nSee you tomorrow.";
    // Split in two because a hex escape takes every hex digit after it, and the "a" would join
    // \x9F.
    const std::string title =
        "Gro\xC3\x9F"
        "artig \xE2\x9C\xA8";
    eng::showMessageBox(text, title);
    eng::showMessageBox("second", "");

    const std::vector<eng::MessageBoxRecord> boxes = eng::messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, text);
    EXPECT_EQ(boxes[0].title, title);
    EXPECT_EQ(boxes[1].text, "second");
    EXPECT_EQ(presented, (std::vector<std::string>{title + "|" + text, "|second"}));
    EXPECT_EQ(eng::recentLogLines().size(), 2u);

    // The presenter holds a reference to the local vector, so it must be removed before the test
    // ends. Boxes shown without one are still recorded.
    eng::setMessageBoxPresenter(nullptr);
    eng::clearMessageBoxes();
    eng::showMessageBox("third", "t");
    EXPECT_EQ(eng::messageBoxes().size(), 1u);
    EXPECT_EQ(presented.size(), 2u);
    eng::clearMessageBoxes();
}

}  // namespace
