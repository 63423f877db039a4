/*
 * Turns the command line into a RunnerOptions and holds the --help text. parseRunnerOptions walks
 * the arguments once from left to right, hands each value to a small strict parser, and stops at
 * the first bad one with a message. The helpers take plain text and report failure by returning
 * false, so the wording of the error stays with the option that needs it. Nothing is opened or
 * applied here: whether a file, scene or global exists is found out later by the caller.
 */
#include "tools/runner_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace fairground {
namespace {

// Accepts digits only, so signs, blanks and an empty text are refused. The limit of 19 characters
// keeps the sum from overflowing: nineteen nines is still below the 64-bit maximum of
// 18446744073709551615. Leading zeros count towards the 19. out is written only on success.
bool toUnsigned(const std::string& s, uint64_t max, uint64_t& out) {
    if (s.empty() || s.size() > 19) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + uint64_t(c - '0');
    }
    if (v > max) return false;
    out = v;
    return true;
}

bool parseFrameSize(const std::string& s, int& w, int& h) {
    // Splits at the first lowercase x: "1280x720" gives "1280" and "720". In "1280x720x2" the
    // second part is "720x2", which the digit check refuses.
    const size_t x = s.find('x');
    if (x == std::string::npos) return false;
    uint64_t pw = 0, ph = 0;
    if (!toUnsigned(s.substr(0, x), 16384, pw) || !toUnsigned(s.substr(x + 1), 16384, ph)) return false;
    if (pw == 0 || ph == 0) return false;
    // Written only once both numbers are valid, so a refused size leaves the caller's defaults
    // alone.
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

bool parseDate(const std::string& s, eng::Date& out) {
    // The fixed length and dash positions make the substr calls below valid and require leading
    // zeros, so "2024-3-9" is refused.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    uint64_t y = 0, m = 0, d = 0;
    if (!toUnsigned(s.substr(0, 4), 9999, y) || !toUnsigned(s.substr(5, 2), 12, m) ||
        !toUnsigned(s.substr(8, 2), 31, d))
        return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table lookup: month 0 would index kDays at -1.
    if (y < 1 || m < 1 || d < 1) return false;
    // For 2023-02-29 last is 28 and the date is refused; for 2024-02-29 it is 29 and the date
    // passes.
    const int last = kDays[m - 1] + ((m == 2 && isLeap(int(y))) ? 1 : 0);
    if (int(d) > last) return false;
    out = {int(y), int(m), int(d)};
    return true;
}

// Splits at the first equals sign, so the value may hold more of them: "a=b=c" gives key "a" and
// value "b=c". An empty value is accepted, an empty key is not.
bool splitPair(const std::string& s, std::string& key, std::string& value) {
    const size_t eq = s.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    key = s.substr(0, eq);
    value = s.substr(eq + 1);
    return true;
}

// NAME=VALUE or NAME[I]=VALUE, I a whole number.
bool parseGlobal(const std::string& s, GlobalSetting& out) {
    std::string key;
    // Fills out.value before the name is checked, so after a failure out may be partly set and
    // must be dropped, as the caller does.
    if (!splitPair(s, key, out.value)) return false;
    const size_t open = key.find('[');
    if (open == std::string::npos) {
        out.name = key;
        // -1 marks a plain global, as opposed to an entry of an array.
        out.index = -1;
        // Without an opening bracket, a stray closing one makes the name malformed.
        return key.find(']') == std::string::npos;
    }
    if (open == 0 || key.back() != ']') return false;
    uint64_t index = 0;
    // For "lives[3]" open is 5 and the length 8, so one character from position 6 is taken: "3".
    // The key ends in a closing bracket that is not the opening one, so the length cannot go below
    // zero. "lives[]" yields an empty text, which toUnsigned refuses.
    if (!toUnsigned(key.substr(open + 1, key.size() - open - 2), 1000000, index)) return false;
    out.name = key.substr(0, open);
    out.index = static_cast<int>(index);
    return true;
}

}  // namespace

// Printed exactly as written, line breaks included. The defaults and exit statuses quoted in it
// are plain text, so a change to RunnerOptions, to the default headless frame count or to the exit
// codes needs a matching edit here.
std::string runnerUsage() {
    return R"(Usage: fairground [options]

Runs the fairground game. Without --headless it opens a window and runs in real time (60 frames a second);
with --headless it steps exactly 1/60 s per frame as fast as it can, until the script ends or --frames is
reached (without either: 600 frames).

Options:
  --headless             no window; fixed 1/60 s frames as fast as possible
  --script FILE          an input script (one command a line; see below); parsed whole before any frame runs
  --dump FILE            write the state dump (JSON) at exit; a relative FILE is taken from the working folder
  --frames N             stop after N frames
  --data-dir DIR         the writable folder holding the store (default: $XDG_DATA_HOME/fairground,
                         else ~/.local/share/fairground)
  --assets DIR           an asset folder (repeatable, searched in the order given); default: the project's
                         assets folder, then ./assets
  --frame-size WxH       the frame in pixels (default 1280x720, the wide-screen profile; 1024x768 is 4:3)
  --seed N               seeds both random sources (default: a fixed seed headless, the clock in a window)
  --date YYYY-MM-DD      today's date for the game
  --java NAME=ANSWER     what the Java String method NAME answers (repeatable; default "NO", banner height "0")
  --set KEY=VALUE        written to the store before the launch (repeatable): a whole number as an integer,
                         true/false as a boolean, anything else as a string. On a fresh store the game's
                         first-run defaults still overwrite their own keys at launch unless "isFirst" is
                         set true as well (--set isFirst=true).
  --global NAME=VALUE    after the launch, set the integer or boolean game global NAME (repeatable; before
  --global NAME[I]=VALUE --game and --scene); NAME[I] sets entry I of an array global
  --game N               after the launch, open game N through the game registry
  --scene NAME           after the launch, open the scene class NAME on its own in place of the first
                         scene (a scene the game only pushes is pushed over a plain scene)
  --stats                at exit print the frames run and the mean, p99 and max frame time (microseconds)
  --help                 this text

Script commands (coordinates in design units, 1024 x 768, origin bottom left; '#' starts a comment):
  wait SECONDS | frames N | tap X Y | drag X1 Y1 X2 Y2 SECONDS | down ID X Y | move ID X Y | up ID X Y |
  cancel ID | tap-node SELECTOR [N] | drag-node SELECTOR X Y SECONDS | back | background | foreground |
  reward loaded|failed|earned | screenshot FILE | dump FILE
  SELECTOR is a node name or picture file ("quoted" when it holds blanks); N counts matches from the front.
  Relative FILE paths of screenshot and dump are taken from the data folder.

Exit status: 0 done, 1 a script command failed, 2 bad options or script, 3 no display for the window.
)";
}

// Fields are set as the options are read, so after a failure out holds whatever came before the
// bad option. An option that sets a single field can be repeated, and the last one wins.
bool parseRunnerOptions(int argc, char** argv, RunnerOptions& out, std::string& error) {
    // Returns false so that a branch can set the message and leave in one statement.
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        // Takes the next argument as the value and moves the loop's i past it, so it is not read
        // again as an option. It is taken whatever it looks like: "--script --headless" names a
        // script file called "--headless".
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = opt + " needs a value (see --help)";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (opt == "--help" || opt == "-h") {
            // Does not stop the parsing, so a bad option later on the line is reported instead of
            // the help.
            out.help = true;
        } else if (opt == "--headless") {
            out.headless = true;
        } else if (opt == "--stats") {
            out.stats = true;
        } else if (opt == "--script") {
            if (!value(v)) return false;
            if (v.empty()) return fail("--script needs a file name");
            out.scriptFile = v;
        } else if (opt == "--dump") {
            if (!value(v)) return false;
            if (v.empty()) return fail("--dump needs a file name");
            out.dumpFile = v;
        } else if (opt == "--frames") {
            if (!value(v)) return false;
            uint64_t n = 0;
            // 0 is refused because a frames value of 0 stands for no limit.
            if (!toUnsigned(v, std::numeric_limits<uint32_t>::max(), n) || n == 0)
                return fail("--frames expects a whole number of frames above 0, got '" + v + "'");
            out.frames = n;
            out.framesGiven = true;
        } else if (opt == "--data-dir") {
            if (!value(v)) return false;
            if (v.empty()) return fail("--data-dir needs a folder");
            out.dataDir = v;
        } else if (opt == "--assets") {
            if (!value(v)) return false;
            if (v.empty()) return fail("--assets needs a folder");
            // Appended, since the order given is the search order. The first one also replaces the
            // default folders, which are used only while this list is empty.
            out.assetDirs.push_back(v);
        } else if (opt == "--frame-size") {
            if (!value(v)) return false;
            if (!parseFrameSize(v, out.frameWidth, out.frameHeight))
                return fail("--frame-size expects WIDTHxHEIGHT in pixels (1..16384), like 1280x720; got '" +
                            v + "'");
        } else if (opt == "--seed") {
            if (!value(v)) return false;
            uint64_t n = 0;
            if (!toUnsigned(v, std::numeric_limits<uint32_t>::max(), n))
                return fail("--seed expects a whole number 0..4294967295, got '" + v + "'");
            out.seed = static_cast<uint32_t>(n);
            // 0 is a valid seed, so the seed's value alone cannot tell whether one was given.
            out.seedGiven = true;
        } else if (opt == "--date") {
            if (!value(v)) return false;
            if (!parseDate(v, out.date))
                return fail("--date expects a real date as YYYY-MM-DD, like 2024-03-09; got '" + v + "'");
            out.dateGiven = true;
        } else if (opt == "--java") {
            if (!value(v)) return false;
            std::string name, answer;
            if (!splitPair(v, name, answer))
                return fail("--java expects NAME=ANSWER (the Java method name and its String answer), got '" +
                            v + "'");
            // A repeated NAME replaces its earlier answer.
            out.javaAnswers[name] = answer;
        } else if (opt == "--set") {
            if (!value(v)) return false;
            std::string key, val;
            if (!splitPair(v, key, val)) return fail("--set expects KEY=VALUE, got '" + v + "'");
            // A list rather than a map: repeated keys are kept and written to the store one after
            // another in this order.
            out.storeSets.emplace_back(key, val);
        } else if (opt == "--global") {
            if (!value(v)) return false;
            // A fresh object for each option, so nothing from an earlier --global carries over.
            GlobalSetting g;
            if (!parseGlobal(v, g))
                return fail("--global expects NAME=VALUE or NAME[INDEX]=VALUE, got '" + v + "'");
            out.globals.push_back(g);
        } else if (opt == "--scene") {
            if (!value(v)) return false;
            if (v.empty()) return fail("--scene needs a scene class name");
            out.scene = v;
        } else if (opt == "--game") {
            if (!value(v)) return false;
            uint64_t n = 0;
            // 0 is refused because it means that no game is to be opened.
            if (!toUnsigned(v, 1000000, n) || n == 0)
                return fail("--game expects a game number from 1, got '" + v + "'");
            out.game = static_cast<int>(n);
        } else {
            // Plain arguments without dashes end up here too, as the program takes none.
            error = "unknown option '" + opt + "' (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace fairground
