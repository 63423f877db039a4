// The input script parser: every command form, comments and quoting, and each malformed form.
#include "engine/app/script.h"

#include <gtest/gtest.h>

namespace {

using eng::ScriptOp;

// Script text goes into parseScript, which returns a list of commands and a list of errors, each
// tied to its source line. The tests first check that well-formed text fills the right fields of
// each command, then that a bad line yields one error and leaves its neighbours intact. The last
// ones check how an error describes itself: raw control bytes from the script must not reach the
// output, in the quoted word or in the repeated line, while ordinary UTF-8 text stays readable.
TEST(ScriptParser, ReadsEveryCommandWithItsArguments) {
    // Comment and blank lines produce no command but still count as lines. One line ends in CR LF,
    // and its CR must not become part of the word.
    const std::string text =
        "# a whole-line comment\n"
        "\n"
        "wait 1.5\n"
        "frames 12   # a trailing comment\n"
        "tap 100 200.5\n"
        "drag 1 2 3 4 0.25\n"
        "down 1 10 20\n"
        "move 1 11 21\n"
        "up 1 12 22\n"
        "cancel 2\n"
        "tap-node coin.png\n"
        "tap-node \"coin box.png\" 3\n"
        "drag-node slot -5 6 1\n"
        "back\n"
        "background\r\n"
        "foreground\n"
        "reward loaded\n"
        "reward failed\n"
        "reward earned\n"
        "screenshot shots/a.png\n"
        "dump \"my dump.json\"\n";
    const eng::ScriptParseResult r = eng::parseScript(text);
    // The message after << is evaluated only when the check fails, so errors[0] is not touched for
    // a good script.
    ASSERT_TRUE(r.ok()) << r.errors[0].describe();
    ASSERT_EQ(r.commands.size(), 19u);
    const auto& c = r.commands;

    EXPECT_EQ(c[0].op, ScriptOp::Wait);
    // Lines are counted from 1, and the comment and the blank line come first.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_DOUBLE_EQ(c[0].seconds, 1.5);
    EXPECT_EQ(c[1].op, ScriptOp::Frames);
    EXPECT_EQ(c[1].frames, 12);
    EXPECT_EQ(c[2].op, ScriptOp::Tap);
    EXPECT_EQ(c[2].from, eng::Vec2(100, 200.5f));
    EXPECT_EQ(c[3].op, ScriptOp::Drag);
    EXPECT_EQ(c[3].from, eng::Vec2(1, 2));
    EXPECT_EQ(c[3].to, eng::Vec2(3, 4));
    EXPECT_DOUBLE_EQ(c[3].seconds, 0.25);
    EXPECT_EQ(c[4].op, ScriptOp::Down);
    EXPECT_EQ(c[4].id, 1);
    EXPECT_EQ(c[4].from, eng::Vec2(10, 20));
    EXPECT_EQ(c[5].op, ScriptOp::Move);
    EXPECT_EQ(c[6].op, ScriptOp::Up);
    EXPECT_EQ(c[6].from, eng::Vec2(12, 22));
    EXPECT_EQ(c[7].op, ScriptOp::Cancel);
    EXPECT_EQ(c[7].id, 2);
    EXPECT_EQ(c[8].op, ScriptOp::TapNode);
    EXPECT_EQ(c[8].target, "coin.png");
    // Without a number the first match is meant, so nth counts from 1.
    EXPECT_EQ(c[8].nth, 1);
    EXPECT_EQ(c[9].target, "coin box.png");
    EXPECT_EQ(c[9].nth, 3);
    EXPECT_EQ(c[10].op, ScriptOp::DragNode);
    EXPECT_EQ(c[10].target, "slot");
    // For drag-node the coordinates go into the destination, since the start comes from the node.
    // They may be negative.
    EXPECT_EQ(c[10].to, eng::Vec2(-5, 6));
    EXPECT_DOUBLE_EQ(c[10].seconds, 1.0);
    EXPECT_EQ(c[11].op, ScriptOp::Back);
    EXPECT_EQ(c[12].op, ScriptOp::Background);
    EXPECT_EQ(c[12].line, 15);
    EXPECT_EQ(c[13].op, ScriptOp::Foreground);
    EXPECT_EQ(c[14].reward, eng::RewardEvent::Loaded);
    EXPECT_EQ(c[15].reward, eng::RewardEvent::Failed);
    EXPECT_EQ(c[16].reward, eng::RewardEvent::Earned);
    EXPECT_EQ(c[17].op, ScriptOp::Screenshot);
    EXPECT_EQ(c[17].target, "shots/a.png");
    EXPECT_EQ(c[18].op, ScriptOp::Dump);
    EXPECT_EQ(c[18].target, "my dump.json");
    // The source keeps the line as written, with its quotes, while target holds the word without
    // them.
    EXPECT_EQ(c[18].source, "dump \"my dump.json\"");
}

TEST(ScriptParser, AnEmptyScriptHasNoCommands) {
    EXPECT_TRUE(eng::parseScript("").ok());
    // Covers an indented comment and a line holding only a tab, which count as empty too.
    EXPECT_TRUE(eng::parseScript("\n\n  # nothing\n\t\n").commands.empty());
}

TEST(ScriptParser, AByteOrderMarkBeforeTheFirstCommandIsSkipped) {
    // The first three bytes are the UTF-8 byte order mark. If it were kept, the first word would
    // not be "wait" and the command would be unknown.
    const eng::ScriptParseResult r = eng::parseScript("\xEF\xBB\xBFwait 1\r\ntap 1 2\r\n");
    ASSERT_TRUE(r.ok()) << r.errors.front().describe();
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].op, eng::ScriptOp::Wait);
    EXPECT_EQ(r.commands[0].line, 1);
}

// The message is matched by a part of it, so its remaining wording can change without touching the
// table.
struct BadLine {
    const char* line;
    const char* messagePart;
};

TEST(ScriptParser, EachMalformedFormNamesItsLineAndText) {
    // Several inputs are ones a lenient number parser accepts: "nan", "inf" and "0x10" are valid
    // for strtod, and 1e30 is a number but no usable coordinate. Command names are case-sensitive,
    // hence "Tap". Limits are checked as well as syntax: 4000 seconds is well formed but above
    // 3600.
    const BadLine cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"Tap 1 2", "unknown command 'Tap'"},
        {"wait", "wait expects SECONDS, got 0 arguments"},
        {"wait 1 2", "wait expects SECONDS, got 2 arguments"},
        {"wait -1", "is not a time in seconds"},
        {"wait soon", "is not a time in seconds"},
        {"wait nan", "is not a time in seconds"},
        {"wait inf", "is not a time in seconds"},
        {"wait 0x10", "is not a time in seconds"},
        {"wait 4000", "at most 3600 seconds"},
        {"frames 1.5", "whole number of frames"},
        {"frames -3", "whole number of frames"},
        {"frames 9999999", "frames is at most"},
        {"tap 10", "tap expects X Y (design units)"},
        {"tap 10 20 30", "tap expects X Y"},
        {"tap ten 20", "'ten' is not a coordinate"},
        {"tap 10 1e30", "'1e30' is not a coordinate"},
        {"drag 1 2 3 4", "drag expects X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 -1", "is not a time in seconds"},
        {"down 1 2", "down expects ID X Y"},
        {"down -1 2 3", "the finger ID is a whole number"},
        {"move 1.5 2 3", "the finger ID is a whole number"},
        {"up x 2 3", "the finger ID is a whole number"},
        {"cancel", "cancel expects ID"},
        {"tap-node", "tap-node expects SELECTOR [N]"},
        {"tap-node coin 0", "starting at 1"},
        {"tap-node coin two", "starting at 1"},
        {"tap-node \"\"", "needs a node name or picture file"},
        {"tap-node \"coin box.png", "quoted word is not closed"},
        {"tap-node \"coin\"box", "must be followed by a blank"},
        {"drag-node coin 1 2", "drag-node expects SELECTOR X Y SECONDS"},
        {"back now", "back takes no arguments"},
        {"background 1", "background takes no arguments"},
        {"reward", "reward expects loaded|failed|earned"},
        {"reward paid", "reward expects loaded, failed or earned"},
        {"screenshot", "screenshot expects FILE"},
        {"dump a.json b.json", "dump expects FILE"},
    };
    for (const BadLine& c : cases) {
        // The bad line is the third; the good lines around it must not hide it.
        const std::string text = "wait 1\n# comment\n" + std::string(c.line) + "\nframes 1\n";
        const eng::ScriptParseResult r = eng::parseScript(text);
        // Exactly one error, so a bad line must not cause a second complaint about itself or about
        // the lines after it.
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        const eng::ScriptError& e = r.errors[0];
        EXPECT_EQ(e.line, 3) << c.line;
        EXPECT_EQ(e.source, c.line);
        EXPECT_NE(e.message.find(c.messagePart), std::string::npos) << c.line << " -> " << e.message;
        const std::string shown = e.describe();
        // rfind with start position 0 can match only at the beginning, so this is a "starts with"
        // test.
        EXPECT_EQ(shown.rfind("line 3: ", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.line), std::string::npos) << shown;
    }
}

TEST(ScriptParser, ReportsEveryBadLineNotOnlyTheFirst) {
    const eng::ScriptParseResult r = eng::parseScript("tap 1\nwait 1\nfly\n");
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].line, 1);
    EXPECT_EQ(r.errors[1].line, 3);
    // Good lines are still parsed when others fail. A caller therefore has to look at ok() and not
    // at whether there are commands.
    EXPECT_EQ(r.commands.size(), 1u);
}

TEST(ScriptParser, ControlBytesInABadLineAreShownEscaped) {
    // Both control bytes form one word where a coordinate is expected. The description must hold
    // the visible characters \x01\x1b in place of the bytes.
    const eng::ScriptParseResult r = eng::parseScript(std::string("tap \x01\x1b 2\n"));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].describe().find("\\x01\\x1b"), std::string::npos) << r.errors[0].describe();
}

// True when text holds no control byte (C0, DEL or C1) and is well-formed UTF-8 (what a terminal shows
// safely).
bool safeForATerminal(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Tab and line feed are refused too, so a description that passes is a single line.
        if (c < 0x20 || c == 0x7f) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence length, for example 2 for 0xC3. Bytes from 0x80 to 0xC1
        // get 0: they are continuation bytes or could only start an overlong form.
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        // The second condition catches a sequence cut off by the end of the text and keeps the
        // loop below within bounds.
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        // U+0080 to U+009F are encoded as C2 80 to C2 9F, so C2 9B is refused while C2 A0 and
        // above pass.
        if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return false;  // C1 control
        i += n;
    }
    return true;
}

TEST(ScriptParser, WordsQuotedInMessagesAreEscapedLikeTheLine) {
    using namespace std::string_literals;
    const struct {
        // The s suffix keeps the length, without which the text would end at the NUL. Some
        // literals are split because a hex escape takes every hex digit that follows: "\x9b2"
        // would be read as one escape.
        std::string line;
        std::string shown;  // must appear in the description, in the message and in the line
    } cases[] = {
        {"tap \x00\x1b[2J 2"s, "'\\x00\\x1b[2J'"},  // NUL would cut the text, ESC reaches the terminal
        {"frames 1\x9b"
         "2"s,
         "'1\\x9b2'"},  // a lone byte that is not UTF-8
        {"wait \xc2\x9b"
         "5"s,
         "'\\xc2\\x9b5'"},                          // a C1 control written in UTF-8
        {"tap-node caf\xc3\xa9 \x07"s, "'\\x07'"},  // the bell; the letter before it stays
        {"reward \x7f"s, "'\\x7f'"},
    };
    for (const auto& c : cases) {
        const eng::ScriptParseResult r = eng::parseScript(c.line + "\n");
        // Prints the escaped form on failure, since the line itself holds raw control bytes.
        ASSERT_EQ(r.errors.size(), 1u) << c.shown;
        const std::string text = r.errors[0].describe();
        SCOPED_TRACE(text);
        EXPECT_TRUE(safeForATerminal(text));
        const size_t first = text.find(c.shown);
        ASSERT_NE(first, std::string::npos);
        // The message puts the word in single quotes but the repeated line does not, so they are
        // removed: '\x07' becomes \x07. The search then starts behind the first hit, otherwise it
        // would find the quoted word again.
        const std::string word = c.shown.substr(1, c.shown.size() - 2);
        EXPECT_NE(text.find(word, first + c.shown.size()), std::string::npos)
            << "the line is shown whole too";
    }
    const eng::ScriptParseResult letters = eng::parseScript("tap-node caf\xc3\xa9 \x07\n");
    // Escaping applies byte by byte only where needed: the two-byte letter stays although the same
    // line also holds a control byte.
    EXPECT_NE(letters.errors[0].describe().find("caf\xc3\xa9"), std::string::npos) << "UTF-8 text is kept";
}

}  // namespace
