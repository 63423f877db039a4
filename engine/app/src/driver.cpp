/*
 * Steps the game frame by frame and feeds it touches, keys, lifecycle changes and reward
 * callbacks, so that a run can be driven from code. A touch or key call hands its event to the
 * Director's input and then runs one frame; taps, drags and the node variants are built from
 * these. Once _stopped is set, frame() returns without doing anything, which ends the loops above
 * it. Node lookups go through find, which returns the front-most match first.
 */
#include "engine/app/driver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/dump.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/render/renderer.h"

namespace eng {
namespace {
constexpr const char* kTag = "driver";

std::string pictureOf(const Node* node) {
    NodeInfo info;
    node->inspect(info);
    return info.picture;
}
}  // namespace

TestDriver::TestDriver() = default;

void TestDriver::setFrameFunction(std::function<void()> frame) {
    _frame = std::move(frame);
}

void TestDriver::setFrameLimit(uint64_t frames) {
    _limit = frames;
}

void TestDriver::frame() {
    if (_stopped) return;
    // Covers a limit set at or below the number of frames already run: the driver stops without
    // running another. A limit of 0 means no limit.
    if (_limit != 0 && _framesRun >= _limit) {
        _stopped = true;
        return;
    }
    ++_framesRun;
    if (_frame)
        _frame();
    else
        Director::get().step(kFrameSeconds);
    // Stops right after the last allowed frame rather than on the next call. With a limit of 3 the
    // third call runs its frame and sets _stopped, so the loop in frames() ends there.
    if (_limit != 0 && _framesRun >= _limit) _stopped = true;
}

void TestDriver::frames(int64_t n) {
    for (int64_t i = 0; i < n && !_stopped; ++i) frame();
}

int64_t TestDriver::framesFor(double seconds) {
    // Written as a negated comparison so that NaN gives 0 frames too, just like zero and negative
    // times.
    if (!(seconds > 0.0)) return 0;
    // Rounding absorbs the small error of the division: 0.1 seconds is 6 frames even if the
    // quotient comes out a little under 6.
    return static_cast<int64_t>(std::llround(seconds / kFrameSeconds));
}

void TestDriver::seconds(double seconds) {
    frames(framesFor(seconds));
}

// ---- Input ----

void TestDriver::touchDown(int id, const Vec2& point) {
    // The event goes in before the frame, so this frame is the first to run with it; the other
    // input calls keep the same order.
    Director::get().getInput().touchDown(id, point);
    frame();
}

void TestDriver::touchMove(int id, const Vec2& point) {
    Director::get().getInput().touchMove(id, point);
    frame();
}

void TestDriver::touchUp(int id, const Vec2& point) {
    Director::get().getInput().touchUp(id, point);
    frame();
}

void TestDriver::touchCancel(int id) {
    Director::get().getInput().touchCancel(id);
    frame();
}

void TestDriver::tap(const Vec2& point, int id) {
    touchDown(id, point);
    touchUp(id, point);
}

void TestDriver::drag(const Vec2& from, const Vec2& to, double seconds, int id) {
    // A drag has at least one move, even for 0 seconds. One of 0.05 seconds makes 3 moves, which
    // with the down and the up is 5 frames.
    const int64_t n = std::max<int64_t>(1, framesFor(seconds));
    touchDown(id, from);
    for (int64_t k = 1; k <= n; ++k) {
        const float t = static_cast<float>(double(k) / double(n));
        // The last move uses the target itself, since the interpolated point could miss it by a
        // float rounding error.
        const Vec2 p = k == n ? to : from + (to - from) * t;
        touchMove(id, p);
    }
    touchUp(id, to);
}

void TestDriver::tapNode(const Node* node) {
    if (!node) return;
    // The centre is taken once, before the down frame, so the up lands on the same point even if
    // the node moves meanwhile.
    tap(worldCentre(node));
}

bool TestDriver::tapNode(const std::string& selector, int nth) {
    const std::vector<Node*> found = findBySelector(selector);
    // nth counts from 1. Testing it for less than 1 first matters, because a negative number cast
    // to size_t would become huge.
    if (nth < 1 || static_cast<size_t>(nth) > found.size()) return false;
    tapNode(found[static_cast<size_t>(nth - 1)]);
    return true;
}

bool TestDriver::dragNode(const std::string& selector, const Vec2& to, double seconds, int nth) {
    const std::vector<Node*> found = findBySelector(selector);
    if (nth < 1 || static_cast<size_t>(nth) > found.size()) return false;
    drag(worldCentre(found[static_cast<size_t>(nth - 1)]), to, seconds);
    return true;
}

void TestDriver::back() {
    Director::get().getInput().keyRelease(KeyCode::Back);
    frame();
}

void TestDriver::background() {
    // The application hears of the change while the animation still runs; foreground() mirrors
    // this by restarting the animation first and telling the application afterwards.
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
    Director::get().stopAnimation();
}

void TestDriver::foreground() {
    Director::get().startAnimation();
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

bool TestDriver::reward(RewardEvent event) {
    return JavaNatives::get().fireFromThread(event);
}

// ---- Finding nodes ----

std::vector<Node*> TestDriver::find(const std::function<bool(const Node*)>& match, bool visibleOnly) const {
    // The nodes arrive in draw order, back to front, so walking the list in reverse puts the
    // front-most match at index 0. The result holds plain pointers that keep no node alive, so
    // look nodes up again after running frames.
    std::vector<Node*> order;
    collectDrawOrder(Director::get().getRunningScene(), order, visibleOnly);
    std::vector<Node*> out;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (match(*it)) out.push_back(*it);
    return out;
}

std::vector<Node*> TestDriver::findByName(const std::string& name) const {
    return find([&name](const Node* n) { return n->getName() == name; });
}

std::vector<Node*> TestDriver::findByTag(int tag) const {
    return find([tag](const Node* n) { return n->getTag() == tag; });
}

std::vector<Node*> TestDriver::findByClass(const std::string& className) const {
    return find([&className](const Node* n) { return n->getClassName() == className; });
}

std::vector<Node*> TestDriver::findByPicture(const std::string& picture) const {
    return find([&picture](const Node* n) { return pictureOf(n) == picture; });
}

std::vector<Node*> TestDriver::findBySelector(const std::string& selector) const {
    // Hidden nodes are left out, so they do not use up a number when a caller asks for the N-th
    // match.
    return find([&selector](const Node* n) { return n->getName() == selector || pictureOf(n) == selector; },
                true);
}

Vec2 TestDriver::worldCentre(const Node* node) {
    if (!node) return Vec2();
    const Size s = node->getContentSize();
    // The middle is computed in the node's own space and then converted: a 40 x 20 node gives the
    // local point (10 + 10, 10), that is (20, 10), before the transform to world space.
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

bool TestDriver::isInWindow(const Vec2& point) {
    const Size win = Director::get().getWinSize();
    // Points on the edges count as inside. A NaN coordinate fails the comparisons and counts as
    // outside.
    return point.x >= 0.0f && point.y >= 0.0f && point.x <= win.width && point.y <= win.height;
}

// ---- State ----

std::vector<std::string> TestDriver::sceneStack() const {
    return Director::get().getSceneStackNames();
}

nlohmann::json TestDriver::dump() const {
    return makeStateDump();
}

nlohmann::json TestDriver::describe(const Node* node) const {
    return dumpNode(node);
}

bool TestDriver::writeDump(const std::string& path) const {
    // With the replace handler a string that is not valid UTF-8 gets replacement characters; the
    // default handler would throw and lose the whole dump.
    const std::string text =
        makeStateDump().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        ENG_LOGW(kTag, "cannot write the state dump to %s (does the folder exist?)", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered bytes may reach the disk only at fclose, so its result counts too. It is called
    // even after a short write, so the file does not stay open.
    const bool closed = std::fclose(f) == 0;
    if (!ok || !closed) {
        ENG_LOGW(kTag, "writing the state dump to %s failed", path.c_str());
        return false;
    }
    return true;
}

bool TestDriver::screenshot(const std::string& path) const {
    return saveScreenshot(path);
}

}  // namespace eng
