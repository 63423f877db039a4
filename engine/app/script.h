#pragma once
// Input scripts: plain text, one command a line, that drive a run of the game through the test driver.
//
//   wait SECONDS                  step frames for that long (SECONDS * 60, rounded to whole frames)
//   frames N                      step N frames
//   tap X Y                       a touch down and up at a design point (two frames: down, then up)
//   drag X1 Y1 X2 Y2 SECONDS      down at the start, a move every frame for SECONDS, up at the end
//   down ID X Y | move ID X Y | up ID X Y     one raw touch event of finger ID, then one frame
//   cancel ID                     the touch of finger ID is cancelled, then one frame
//   tap-node SELECTOR [N]         tap the N-th node (1 = front-most, the default) whose name or picture
//                                 file is SELECTOR, at its world centre; the line fails when that centre
//                                 lies outside the window (a node parked out of view)
//   drag-node SELECTOR X Y SECONDS  drag from that node's world centre to a design point (the same rule)
//   back                          the Back key is released (one frame)
//   background | foreground       the app leaves or regains the screen (no frame)
//   reward loaded|failed|earned   the advertising SDK's rewarded-video callback, fired from a second thread
//   screenshot FILE               the current picture as PNG
//   dump FILE                     the state dump as JSON
//
// Coordinates are design units. Words are separated by blanks; a word in double quotes may hold blanks
// ("coin box.png"; \" and \\ inside quotes). A word starting with '#' begins a comment that runs to the end
// of the line; blank lines are ignored. Relative FILE paths are taken relative to the data folder.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/java_side.h"
#include "engine/base/geometry.h"

namespace eng {

enum class ScriptOp {
    Wait,
    Frames,
    Tap,
    Drag,
    Down,
    Move,
    Up,
    Cancel,
    TapNode,
    DragNode,
    Back,
    Background,
    Foreground,
    Reward,
    Screenshot,
    Dump,
};

// One parsed command; only the fields its op uses are set.
struct ScriptCommand {
    ScriptOp op = ScriptOp::Frames;
    int line = 0;          // 1-based line number in the script
    std::string source;    // the line as written (for messages)
    Vec2 from;             // tap, drag start, down/move/up point
    Vec2 to;               // drag end, drag-node target
    double seconds = 0.0;  // wait, drag, drag-node
    int64_t frames = 0;    // frames
    int id = 0;            // finger of down/move/up/cancel
    std::string target;    // selector of tap-node/drag-node, FILE of screenshot/dump
    int nth = 1;           // tap-node: 1 = the front-most match
    RewardEvent reward = RewardEvent::Loaded;
};

// One malformed line.
struct ScriptError {
    int line = 0;
    std::string source;   // the line as written
    std::string message;  // what is wrong and what is expected
    // "line 3: tap expects X Y (design units), got 1 word: tap 10"
    std::string describe() const;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors;  // every malformed line, in order
    bool ok() const { return errors.empty(); }
};

// Longest wait a script may ask for, and the most frames of one command (one hour of game time).
constexpr double kScriptMaxSeconds = 3600.0;
constexpr int64_t kScriptMaxFrames = 216000;

// Parses a whole script. Never throws; bad lines end up in errors with their line number and text.
ScriptParseResult parseScript(const std::string& text);

// The name of an op as scripts write it ("tap-node").
const char* scriptOpName(ScriptOp op);

}  // namespace eng

namespace eng {

class TestDriver;

// How a script run ended.
struct ScriptRunResult {
    bool ok = true;
    int line = 0;       // the failing command's line (0 when ok)
    std::string error;  // "line 7: tap-node: no visible node is named or shows 'coin.png': tap-node coin.png"
    size_t executed = 0;  // commands run to their end
};

// Runs parsed commands through the driver until their end or until the driver stops. A command that cannot
// be carried out (no node for tap-node, no native for reward, a file that cannot be written) ends the run
// with its line in the error. Relative FILE paths are taken relative to dataFolder ("" = working folder).
ScriptRunResult runScript(const std::vector<ScriptCommand>& commands, TestDriver& driver,
                          const std::string& dataFolder);

}  // namespace eng
