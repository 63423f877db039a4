#pragma once
// The test driver: plays the game the way a child would, one fixed frame of 1/60 s at a time, for C++ tests
// and for the runner's input scripts.
//
// Frames and input:
//   - Every frame is one call of the frame function (default: Director::get().step(1/60)); the runner's
//     window replaces it with a real-time frame that also draws.
//   - Input is queued into the director's dispatcher and reaches the listeners in the next frame stepped.
//     touchDown/touchMove/touchUp/touchCancel and back() each queue one event and step one frame.
//     tap() takes two frames: the down reaches the listeners in the first, the up in the second.
//     drag() takes n + 2 frames for n = max(1, round(seconds * 60)): the down, n frames each with a move
//     along the straight line (the last one at the end point), then the up.
//   - background()/foreground() run the application's steps and stop/restart the frame loop; no frame is
//     stepped. While the loop is stopped, frames still count here but the director does not advance.
//
// Nodes are found in the running scene (the incoming one during a transition), in draw order from the
// front: the first match is the node drawn on top. "World centre" is the centre of the node's content
// rectangle mapped through its whole parent chain, i.e. the centre of its box in world space.
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/app/java_side.h"
#include "engine/base/geometry.h"

namespace eng {

class Node;

class TestDriver {
  public:
    // One frame of game time (seconds).
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    TestDriver();

    // ---- Frames ----

    // Replaces what one frame does (nullptr: back to Director::get().step(kFrameSeconds)).
    void setFrameFunction(std::function<void()> frame);
    // After this many frames (0: no limit) the driver stops: further frames do nothing.
    void setFrameLimit(uint64_t frames);
    // Stops the driver (the window was closed, a limit was reached); further frames do nothing.
    void requestStop() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // Frames stepped through this driver.
    uint64_t framesRun() const { return _framesRun; }

    // Steps n frames.
    void frames(int64_t n);
    // Steps round(seconds * 60) frames.
    void seconds(double seconds);
    // The frames a time takes: round(seconds * 60).
    static int64_t framesFor(double seconds);

    // ---- Input (design units) ----

    void tap(const Vec2& point, int id = 0);
    void drag(const Vec2& from, const Vec2& to, double seconds, int id = 0);
    void touchDown(int id, const Vec2& point);
    void touchMove(int id, const Vec2& point);
    void touchUp(int id, const Vec2& point);
    void touchCancel(int id);
    // Taps a node at its world centre.
    void tapNode(const Node* node);
    // Taps the nth (1 = front-most) visible node whose name or picture is selector; false when there is none.
    bool tapNode(const std::string& selector, int nth = 1);
    // Drags from the nth matching node's world centre to a point; false when there is none.
    bool dragNode(const std::string& selector, const Vec2& to, double seconds, int nth = 1);
    // The Back key is released (one frame).
    void back();
    // The app leaves the screen: the application's background step, then the frame loop stops.
    void background();
    // The app is back: the frame loop restarts, then the application's foreground step.
    void foreground();
    // The SDK's rewarded-video callback, called from a second thread that has ended when this returns.
    // False when the game registered no native for it.
    bool reward(RewardEvent event);

    // ---- Finding nodes ----

    // Every node of the running scene matching the predicate, front-most first. visibleOnly leaves out
    // hidden nodes and everything below them.
    std::vector<Node*> find(const std::function<bool(const Node*)>& match, bool visibleOnly = false) const;
    std::vector<Node*> findByName(const std::string& name) const;
    std::vector<Node*> findByTag(int tag) const;
    // By class name without namespace ("Sprite", "DemoLayer").
    std::vector<Node*> findByClass(const std::string& className) const;
    // By the picture file the node shows (Node::inspect).
    std::vector<Node*> findByPicture(const std::string& picture) const;
    // Visible nodes whose name or picture is selector (what tap-node uses).
    std::vector<Node*> findBySelector(const std::string& selector) const;
    // The centre of a node's box in world space (design units).
    static Vec2 worldCentre(const Node* node);
    // Whether a world point lies in the window (0..width x 0..height of the design size, edges included),
    // where a finger can touch. tap-node and drag-node refuse a node whose centre lies outside.
    static bool isInWindow(const Vec2& point);

    // ---- State ----

    // Scene stack names, bottom to top.
    std::vector<std::string> sceneStack() const;
    // The state dump (see dump.h).
    nlohmann::json dump() const;
    // One node and its subtree as the state dump shows it (colour, flip, enabled, particles, skeleton
    // tracks and slots where they apply; see dump.h); null for nullptr.
    nlohmann::json describe(const Node* node) const;
    // Writes the dump as pretty JSON; false (one log line) when the file cannot be written.
    bool writeDump(const std::string& path) const;
    // Draws the current frame off-screen at the frame size and saves it as PNG; false (one log line) on
    // failure.
    bool screenshot(const std::string& path) const;

  private:
    void frame();

    std::function<void()> _frame;
    uint64_t _limit = 0;
    uint64_t _framesRun = 0;
    bool _stopped = false;
};

}  // namespace eng
