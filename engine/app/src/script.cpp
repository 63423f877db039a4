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
    errno = 0;
    const double v = std::strtod(begin, &end);
    if (end != begin + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    // strtod also takes "nan", "inf" and hex floats; scripts are plain decimal.
    for (char c : s)
        if (!(c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9')))
            return false;
    out = v;
    return true;
}

bool toInteger(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > 18) return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '-' || s[0] == '+') {
        negative = s[0] == '-';
        i = 1;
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

struct CommandForm {
    ScriptOp op;
    const char* name;
    const char* usage;  // the arguments, as the error message shows them
};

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

const CommandForm* findCommand(const std::string& name) {
    for (const CommandForm& s : kCommands)
        if (name == s.name) return &s;
    return nullptr;
}

// Reads the arguments of one command; returns "" or what is wrong.
class LineParser {
  public:
    LineParser(const CommandForm& form, const std::vector<std::string>& words, ScriptCommand& cmd)
        : _form(form), _words(words), _cmd(cmd) {}

    std::string parse() {
        switch (_form.op) {
            case ScriptOp::Wait:
                if (!count(1, 1)) return usage();
                return seconds(1, _cmd.seconds);
            case ScriptOp::Frames: {
                if (!count(1, 1)) return usage();
                int64_t n = 0;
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
                if (_words.size() == 3) {
                    int64_t n = 0;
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
        return "unknown command";
    }

  private:
    bool count(size_t min, size_t max) const { return _words.size() - 1 >= min && _words.size() - 1 <= max; }

    std::string usage() const {
        const size_t got = _words.size() - 1;
        return std::string(_form.name) + " expects " + _form.usage + ", got " + std::to_string(got) +
               (got == 1 ? " argument" : " arguments");
    }

    std::string point(size_t at, Vec2& out) const {
        double x = 0, y = 0;
        if (!toDouble(_words[at], x) || std::fabs(x) > kMaxCoordinate)
            return std::string(_form.name) + ": '" + _words[at] + "' is not a coordinate (design units)";
        if (!toDouble(_words[at + 1], y) || std::fabs(y) > kMaxCoordinate)
            return std::string(_form.name) + ": '" + _words[at + 1] + "' is not a coordinate (design units)";
        out = Vec2(static_cast<float>(x), static_cast<float>(y));
        return "";
    }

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
        _cmd.id = static_cast<int>(id);
        return "";
    }

    const CommandForm& _form;
    const std::vector<std::string>& _words;
    ScriptCommand& _cmd;
};

std::string printable(const std::string& line) {
    // Keeps messages on one terminal line whatever bytes the script holds.
    std::string out;
    for (unsigned char c : line) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() > 200) out = out.substr(0, 200) + "...";
    return out;
}

}  // namespace

std::string ScriptError::describe() const {
    return "line " + std::to_string(line) + ": " + message + ": " + printable(source);
}

const char* scriptOpName(ScriptOp op) {
    for (const CommandForm& s : kCommands)
        if (s.op == op) return s.name;
    return "?";
}

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    // Editors that save UTF-8 with a byte-order mark put it before the first command; it is not part of it.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNo = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++lineNo;
        start = end + 1;

        Words words = splitWords(line);
        if (!words.error.empty()) {
            result.errors.push_back({lineNo, line, words.error});
            continue;
        }
        if (words.list.empty()) continue;
        const CommandForm* form = findCommand(words.list[0]);
        if (!form) {
            std::string known;
            for (const CommandForm& s : kCommands) known += std::string(known.empty() ? "" : ", ") + s.name;
            result.errors.push_back(
                {lineNo, line, "unknown command '" + printable(words.list[0]) + "' (known: " + known + ")"});
            continue;
        }
        ScriptCommand cmd;
        cmd.op = form->op;
        cmd.line = lineNo;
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
