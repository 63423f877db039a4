#include "engine/app/driver.h"
#include "engine/app/script.h"
#include "engine/base/log.h"

namespace eng {
namespace {

std::string resolvePath(const std::string& file, const std::string& dataFolder) {
    if (file.empty() || file[0] == '/' || dataFolder.empty()) return file;
    return dataFolder.back() == '/' ? dataFolder + file : dataFolder + "/" + file;
}

}  // namespace

ScriptRunResult runScript(const std::vector<ScriptCommand>& commands, TestDriver& driver,
                          const std::string& dataFolder) {
    ScriptRunResult result;
    for (const ScriptCommand& c : commands) {
        if (driver.isStopped()) break;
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
                const size_t found = driver.findBySelector(c.target).size();
                if (static_cast<size_t>(c.nth) > found) {
                    problem = found == 0 ? "no visible node is named or shows '" + c.target + "'"
                                         : "only " + std::to_string(found) +
                                               " visible nodes are named or show '" + c.target + "'";
                } else if (c.op == ScriptOp::TapNode) {
                    driver.tapNode(c.target, c.nth);
                } else {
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
        if (!problem.empty()) {
            result.ok = false;
            result.line = c.line;
            result.error =
                ScriptError{c.line, c.source, std::string(scriptOpName(c.op)) + ": " + problem}.describe();
            ENG_LOGE("script", "%s", result.error.c_str());
            return result;
        }
        ++result.executed;
    }
    return result;
}

}  // namespace eng
