/*
 * Plays a parsed list of script commands against a TestDriver, in order, and reports how far it
 * got. Commands map to driver calls, with relative output paths first joined to the data folder.
 * Commands that aim at a node are checked before the driver acts, so a miss can be explained in
 * words. The first problem ends the run with its line and message in the result; a driver that has
 * stopped ends it without an error.
 */
#include <cstdio>

#include "engine/app/driver.h"
#include "engine/app/script.h"
#include "engine/base/log.h"
#include "engine/core/director.h"

namespace eng {
namespace {

// A design coordinate as a message shows it: the shortest form ("978.4", "1e+08").
std::string coordinate(float v) {
    // "%g" keeps at most six significant digits, so even "-1.17549e-38" (12 characters) fits the
    // buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// "shots/a.png" with the folder "/tmp/run" or "/tmp/run/" gives "/tmp/run/shots/a.png". The test
// for an empty folder also guards back(), which must not be called on an empty string.
std::string resolvePath(const std::string& file, const std::string& dataFolder) {
    if (file.empty() || file[0] == '/' || dataFolder.empty()) return file;
    return dataFolder.back() == '/' ? dataFolder + file : dataFolder + "/" + file;
}

}  // namespace

ScriptRunResult runScript(const std::vector<ScriptCommand>& commands, TestDriver& driver,
                          const std::string& dataFolder) {
    ScriptRunResult result;
    for (const ScriptCommand& c : commands) {
        // Asked before every command, so a command during which the driver stops still counts as
        // executed, and the ones after it do not.
        if (driver.isStopped()) break;
        // Stays empty when the command succeeds; any text set in the switch becomes the error
        // built below it.
        std::string problem;
        switch (c.op) {
            case ScriptOp::Wait:
                driver.seconds(c.seconds);
                break;
            case ScriptOp::Frames:
                driver.frames(c.frames);
                break;
            case ScriptOp::Tap:
                driver.tap(c.from);
                break;
            case ScriptOp::Drag:
                driver.drag(c.from, c.to, c.seconds);
                break;
            case ScriptOp::Down:
                driver.touchDown(c.id, c.from);
                break;
            case ScriptOp::Move:
                driver.touchMove(c.id, c.from);
                break;
            case ScriptOp::Up:
                driver.touchUp(c.id, c.from);
                break;
            case ScriptOp::Cancel:
                driver.touchCancel(c.id);
                break;
            case ScriptOp::TapNode:
            case ScriptOp::DragNode: {
                const std::vector<Node*> nodes = driver.findBySelector(c.target);
                const size_t found = nodes.size();
                // nth counts from 1: with two nodes found, 2 picks index 1 and 3 is reported as a
                // problem. This test must come before the indexing in the next branch.
                if (static_cast<size_t>(c.nth) > found) {
                    problem = found == 0 ? "no visible node is named or shows '" + c.target + "'"
                                         : "only " + std::to_string(found) +
                                               " visible nodes are named or show '" + c.target + "'";
                } else if (const Vec2 at = TestDriver::worldCentre(nodes[size_t(c.nth - 1)]);
                           !TestDriver::isInWindow(at)) {
                    // A finger cannot touch a node parked out of view; a plain `tap X Y` still can go there.
                    const Size win = Director::get().getWinSize();
                    problem = "the centre of '" + c.target + "' lies outside the window, at (" +
                              coordinate(at.x) + ", " + coordinate(at.y) + ") (the window is 0.." +
                              coordinate(win.width) + " x 0.." + coordinate(win.height) +
                              "); a finger cannot touch it there";
                } else if (c.op == ScriptOp::TapNode) {
                    // The driver receives the selector and number, not the node found above, which
                    // served only for the checks.
                    driver.tapNode(c.target, c.nth);
                } else {
                    // Only the starting node was checked against the window; the end point c.to is
                    // passed on as written.
                    driver.dragNode(c.target, c.to, c.seconds, c.nth);
                }
                break;
            }
            case ScriptOp::Back:
                driver.back();
                break;
            case ScriptOp::Background:
                driver.background();
                break;
            case ScriptOp::Foreground:
                driver.foreground();
                break;
            case ScriptOp::Reward:
                if (!driver.reward(c.reward))
                    problem = std::string("no rewarded-video native of the game answers '") +
                              rewardEventName(c.reward) + "'";
                break;
            case ScriptOp::Screenshot:
                if (!driver.screenshot(resolvePath(c.target, dataFolder)))
                    problem = "cannot write the screenshot " + resolvePath(c.target, dataFolder);
                break;
            case ScriptOp::Dump:
                if (!driver.writeDump(resolvePath(c.target, dataFolder)))
                    problem = "cannot write the dump " + resolvePath(c.target, dataFolder);
                break;
        }
        // A failed command is not counted: if the third one fails, executed stays at 2.
        if (!problem.empty()) {
            result.ok = false;
            result.line = c.line;
            result.error =
                ScriptError{c.line, c.source, std::string(scriptOpName(c.op)) + ": " + problem}.describe();
            // The message can contain text from the script, so it goes through "%s"; a '%' in a
            // node name is then not read as a format.
            ENG_LOGE("script", "%s", result.error.c_str());
            return result;
        }
        ++result.executed;
    }
    return result;
}

}  // namespace eng
