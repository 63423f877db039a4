/*
 * Turns script text into a list of commands and a list of errors. parseScript cuts the text into
 * lines, splitWords cuts a line into words, findCommand looks the first word up in kCommands, and
 * LineParser checks the remaining words and fills in a ScriptCommand. Problems travel as plain
 * strings, where an empty string means success, and a bad line does not stop the lines after it.
 * Script text shown in messages goes through printable, so stray bytes cannot disturb the
 * terminal.
 */
#include "engine/app/script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace eng {
namespace {

// Largest coordinate a script may use (design units): far beyond the window, well inside float.
constexpr double kMaxCoordinate = 1e9;
// Highest finger id.
constexpr int64_t kMaxTouchId = 1000;

struct Words {
    std::vector<std::string> list;
    std::string error;  // set when the line cannot be split (an open quote)
};

// Walks the line once, with i at the next unread character. A '#' or a quote has its special
// meaning only at the start of a word: tap#1 is a single word, and a"b keeps its quote. A pair of
// quotes with nothing between them gives an empty word, which the parser sees as an argument.
Words splitWords(const std::string& line) {
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f') {
            ++i;
            continue;
        }
        if (c == '#') break;  // a comment runs to the end of the line
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                    continue;
                }
                word += q;
            }
            if (!closed) {
                w.error = "a quoted word is not closed (add the closing \")";
                return w;
            }
            // Without this check "a"b would silently fall apart into two words and shift the
            // arguments after it.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                w.error = "a quoted word must be followed by a blank";
                return w;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\v' && line[i] != '\f')
                word += line[i++];
        }
        w.list.push_back(std::move(word));
    }
    return w;
}

// Whole-word number parsing: "12", "-3.5", "1e2"; no trailing characters, finite.
bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    // strtod sets errno on overflow but never clears it, so a value left by an earlier call would
    // make a good number look out of range.
    errno = 0;
    const double v = std::strtod(begin, &end);
    // Comparing end with the full length refuses trailing characters, and also a NUL byte inside
    // the word, where strtod stops early. 1e999 is refused through ERANGE.
    if (end != begin + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    // strtod also takes "nan", "inf" and hex floats; scripts are plain decimal.
    for (char c : s)
        if (!(c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9')))
            return false;
    out = v;
    return true;
}

// Accepts an optional sign and decimal digits, nothing else; out is left untouched on failure.
bool toInteger(const std::string& s, int64_t& out) {
    // At most 18 characters, sign and leading zeros included, stay below 10^18, so the
    // multiplication further down cannot overflow int64_t.
    if (s.empty() || s.size() > 18) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
        // A sign alone has no digits and would otherwise be read as 0.
        if (s.size() == 1) return false;
    }
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

// One row of the command table, which serves the lookup by name, the usage messages and
// scriptOpName.
struct CommandForm {
    ScriptOp op;
    const char* name;
    const char* usage;  // the arguments, as the error message shows them
};

// A new op needs a row here and a case in LineParser::parse. Without the row scripts cannot use it
// and scriptOpName returns "?".
const CommandForm kCommands[] = {
    {ScriptOp::Wait, "wait", "SECONDS"},
    {ScriptOp::Frames, "frames", "N"},
    {ScriptOp::Tap, "tap", "X Y (design units)"},
    {ScriptOp::Drag, "drag", "X1 Y1 X2 Y2 SECONDS"},
    {ScriptOp::Down, "down", "ID X Y (design units)"},
    {ScriptOp::Move, "move", "ID X Y (design units)"},
    {ScriptOp::Up, "up", "ID X Y (design units)"},
    {ScriptOp::Cancel, "cancel", "ID"},
    {ScriptOp::TapNode, "tap-node", "SELECTOR [N]"},
    {ScriptOp::DragNode, "drag-node", "SELECTOR X Y SECONDS"},
    {ScriptOp::Back, "back", ""},
    {ScriptOp::Background, "background", ""},
    {ScriptOp::Foreground, "foreground", ""},
    {ScriptOp::Reward, "reward", "loaded|failed|earned"},
    {ScriptOp::Screenshot, "screenshot", "FILE"},
    {ScriptOp::Dump, "dump", "FILE"},
};

// Compares the whole name with case, so "Tap" is unknown. The pointer leads into the static table
// and stays valid for the whole run.
const CommandForm* findCommand(const std::string& name) {
    for (const CommandForm& s : kCommands)
        if (name == s.name) return &s;
    return nullptr;
}

// Reads the arguments of one command; returns "" or what is wrong.
class LineParser {
  public:
    // Keeps references only, so form, words and cmd must outlive the parser; parseScript uses it
    // as a temporary within one statement.
    LineParser(const CommandForm& form, const std::vector<std::string>& words, ScriptCommand& cmd)
        : _form(form), _words(words), _cmd(cmd) {}

    // Word 0 is the command name, so arguments start at index 1. Each case checks the number of
    // words before it reads them, because the helpers index without a check of their own. On an
    // error cmd may be half filled, and parseScript then drops it.
    std::string parse() {
        switch (_form.op) {
            case ScriptOp::Wait:
                if (!count(1, 1)) return usage();
                return seconds(1, _cmd.seconds);
            case ScriptOp::Frames: {
                if (!count(1, 1)) return usage();
                int64_t n = 0;
                // Zero is allowed and steps no frame. toInteger refuses fractions, so "1.5" ends
                // up in this message.
                if (!toInteger(_words[1], n) || n < 0)
                    return "frames expects a whole number of frames (0 or more), got '" + _words[1] + "'";
                if (n > kScriptMaxFrames)
                    return "frames is at most " + std::to_string(kScriptMaxFrames) + " (one hour)";
                _cmd.frames = n;
                return "";
            }
            case ScriptOp::Tap:
                if (!count(2, 2)) return usage();
                return point(1, _cmd.from);
            case ScriptOp::Drag: {
                if (!count(5, 5)) return usage();
                // Each later check runs only while e is empty, so the message names the leftmost
                // bad argument.
                std::string e = point(1, _cmd.from);
                if (e.empty()) e = point(3, _cmd.to);
                if (e.empty()) e = seconds(5, _cmd.seconds);
                return e;
            }
            case ScriptOp::Down:
            case ScriptOp::Move:
            case ScriptOp::Up: {
                if (!count(3, 3)) return usage();
                std::string e = touchId(1);
                if (e.empty()) e = point(2, _cmd.from);
                return e;
            }
            case ScriptOp::Cancel:
                if (!count(1, 1)) return usage();
                return touchId(1);
            case ScriptOp::TapNode: {
                if (!count(1, 2)) return usage();
                if (_words[1].empty()) return "tap-node needs a node name or picture file";
                _cmd.target = _words[1];
                // Three words mean the name, the selector and N. Without N the field keeps its
                // default of 1, the front-most match.
                if (_words.size() == 3) {
                    int64_t n = 0;
                    // The upper bound is checked on the 64-bit value, before the cast to int could
                    // cut it.
                    if (!toInteger(_words[2], n) || n < 1 || n > 100000)
                        return "tap-node's N counts matches from the front, starting at 1; got '" +
                               _words[2] + "'";
                    _cmd.nth = static_cast<int>(n);
                }
                return "";
            }
            case ScriptOp::DragNode: {
                if (!count(4, 4)) return usage();
                if (_words[1].empty()) return "drag-node needs a node name or picture file";
                _cmd.target = _words[1];
                std::string e = point(2, _cmd.to);
                if (e.empty()) e = seconds(4, _cmd.seconds);
                return e;
            }
            case ScriptOp::Back:
            case ScriptOp::Background:
            case ScriptOp::Foreground:
                if (!count(0, 0)) return std::string(_form.name) + " takes no arguments";
                return "";
            case ScriptOp::Reward: {
                if (!count(1, 1)) return usage();
                const std::string& w = _words[1];
                if (w == "loaded")
                    _cmd.reward = RewardEvent::Loaded;
                else if (w == "failed")
                    _cmd.reward = RewardEvent::Failed;
                else if (w == "earned")
                    _cmd.reward = RewardEvent::Earned;
                else
                    return "reward expects loaded, failed or earned, got '" + w + "'";
                return "";
            }
            case ScriptOp::Screenshot:
            case ScriptOp::Dump:
                if (!count(1, 1)) return usage();
                if (_words[1].empty()) return std::string(_form.name) + " needs a file name";
                _cmd.target = _words[1];
                return "";
        }
        // Reached only for an op without a case. The switch has no default branch, so a compiler
        // that warns about unhandled enumerators can point at a new op.
        return "unknown command";
    }

  private:
    // The subtraction cannot wrap below zero, because parseScript skips lines without words and so
    // there is at least the command name.
    bool count(size_t min, size_t max) const { return _words.size() - 1 >= min && _words.size() - 1 <= max; }

    std::string usage() const {
        const size_t got = _words.size() - 1;
        return std::string(_form.name) + " expects " + _form.usage + ", got " + std::to_string(got) +
               (got == 1 ? " argument" : " arguments");
    }

    // Reads two words, at and at + 1, so the caller must have checked that both exist. out is
    // written only when both are good.
    std::string point(size_t at, Vec2& out) const {
        double x = 0, y = 0;
        if (!toDouble(_words[at], x) || std::fabs(x) > kMaxCoordinate)
            return std::string(_form.name) + ": '" + _words[at] + "' is not a coordinate (design units)";
        if (!toDouble(_words[at + 1], y) || std::fabs(y) > kMaxCoordinate)
            return std::string(_form.name) + ": '" + _words[at + 1] + "' is not a coordinate (design units)";
        // The limit was checked on the doubles, so the narrowing to float loses precision at most
        // and does not overflow.
        out = Vec2(static_cast<float>(x), static_cast<float>(y));
        return "";
    }

    // Zero is a valid time. The upper limit also keeps the later conversion to a frame count
    // small.
    std::string seconds(size_t at, double& out) const {
        double s = 0;
        if (!toDouble(_words[at], s) || s < 0)
            return std::string(_form.name) + ": '" + _words[at] + "' is not a time in seconds (0 or more)";
        if (s > kScriptMaxSeconds)
            return std::string(_form.name) + ": at most " +
                   std::to_string(static_cast<int>(kScriptMaxSeconds)) + " seconds, got '" + _words[at] + "'";
        out = s;
        return "";
    }

    std::string touchId(size_t at) const {
        int64_t id = 0;
        if (!toInteger(_words[at], id) || id < 0 || id > kMaxTouchId)
            return std::string(_form.name) + ": the finger ID is a whole number 0.." +
                   std::to_string(kMaxTouchId) + ", got '" + _words[at] + "'";
        // Allowed in a const method because _cmd is a reference: const protects the reference, not
        // the command behind it.
        _cmd.id = static_cast<int>(id);
        return "";
    }

    const CommandForm& _form;
    const std::vector<std::string>& _words;
    ScriptCommand& _cmd;
};

// Length of the UTF-8 sequence starting at s[i] (0 when it is not well formed), and its code point.
size_t utf8Sequence(const std::string& s, size_t i, char32_t& cp) {
    const auto byte = [&s](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    size_t n = 0;
    // Lead bytes C0 and C1 could only start overlong forms, and F5 and above would exceed
    // U+10FFFF, so both fall through to 0, as do stray continuation bytes.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // The text ends inside the sequence, so the reads below would run past its end.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233,
        // which is U+00E9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses values that a shorter sequence could hold, the surrogate range and anything above
    // U+10FFFF. Two-byte forms need no overlong test, since their lead starts at C2. cp may hold a
    // partial value when 0 is returned, so callers look at the length first.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Keeps messages on one terminal line whatever bytes the script holds: control bytes (NUL included), the C1
// controls and bytes that are not UTF-8 are shown as \xNN; well-formed UTF-8 text is kept as it is.
std::string printable(const std::string& text, size_t limit) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t n = c >= 0x80 ? utf8Sequence(text, i, cp) : 0;
        // C2 85 is well formed but decodes to U+0085, below A0, so both bytes are escaped as
        // \xc2\x85. A lone FF has length 0, is escaped as one byte, and reading resumes at the
        // next.
        if (n > 0 && cp >= 0xA0) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        const size_t bad = n > 0 ? n : 1;  // a C1 control: every byte of it escaped
        for (size_t k = 0; k < bad; ++k) {
            const unsigned char b = static_cast<unsigned char>(text[i + k]);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        i += bad;
    }
    // The limit counts bytes after escaping, where one bad byte takes four. The three dots come on
    // top, so the result can be limit + 3 bytes long.
    if (out.size() > limit) {
        size_t cut = limit;
        // out[cut] is the first byte to go. If it is a continuation byte, the cut moves back to
        // the letter's lead: with limit 200 and a two-byte letter at 199 and 200, cut becomes 199.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;  // not inside a letter
        out = out.substr(0, cut) + "...";
    }
    return out;
}

std::string printable(const std::string& line) {
    return printable(line, 200);
}

}  // namespace

// Escaping a word twice does no harm, since the output of printable is plain text that a second
// pass copies unchanged, apart from its length limit. The message gets a larger limit than the
// source line because it may hold a quoted word and the list of known commands.
std::string ScriptError::describe() const {
    // The message quotes words of the line, and the runner's messages quote selectors and paths: escaped
    // like the line itself.
    return "line " + std::to_string(line) + ": " + printable(message, 1000) + ": " + printable(source);
}

const char* scriptOpName(ScriptOp op) {
    for (const CommandForm& s : kCommands)
        if (s.op == op) return s.name;
    return "?";
}

// Collects the errors of the whole text in one pass. Commands from good lines are returned even
// when other lines failed, so a caller has to check ok() before running them.
ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    // Editors that save UTF-8 with a byte-order mark put it before the first command; it is not part of it.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNo = 0;
    // After the last line start is size + 1, which ends the loop. A text ending in a newline
    // yields one more, empty line, which is skipped below.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Drops the carriage return of a CRLF line end, which would otherwise stick to the last
        // word and spoil numbers and names.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Counted before any of the continue statements, so blank, comment and bad lines keep the
        // numbering in step with the text.
        ++lineNo;
        start = end + 1;

        Words words = splitWords(line);
        if (!words.error.empty()) {
            result.errors.push_back({lineNo, line, words.error});
            continue;
        }
        // No words and no error means a blank line or one holding just a comment.
        if (words.list.empty()) continue;
        const CommandForm* form = findCommand(words.list[0]);
        if (!form) {
            std::string known;
            // Builds the list from the table, so the message follows when commands are added. The
            // first name gets no comma because known is still empty.
            for (const CommandForm& s : kCommands) known += std::string(known.empty() ? "" : ", ") + s.name;
            result.errors.push_back(
                {lineNo, line, "unknown command '" + printable(words.list[0]) + "' (known: " + known + ")"});
            continue;
        }
        ScriptCommand cmd;
        cmd.op = form->op;
        cmd.line = lineNo;
        // The line is stored as written, with its comment and quotes, so a message about this
        // command can show it later.
        cmd.source = line;
        const std::string problem = LineParser(*form, words.list, cmd).parse();
        if (!problem.empty()) {
            result.errors.push_back({lineNo, line, problem});
            continue;
        }
        result.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace eng
