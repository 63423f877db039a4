#pragma once
// The game's application delegate: answers the platform's start-up, background and foreground steps. The
// launch step is the one place where the whole app is configured. The game's appInit() (game/registry) fills
// the scene table and then calls createDelegate.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/app/application.h"
#include "engine/base/geometry.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

class AppDelegate : public eng::Application {
  public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    // The shell's part of app-init: one debug line (tag "main"), the advertising SDK's natives, and a new
    // delegate in the one static owner of the run (deleting the one it held before).
    static void createDelegate();

    // Asks for RGBA 8-8-8-8, depth 24, stencil 8, no multisampling.
    void initGLContextAttrs() override;
    // Configures view, frame interval, music, device profile, skeleton cache, first-run defaults and stored
    // progress, preloads effects and runs the first scene. Always true.
    bool applicationDidFinishLaunching() override;
    // Pauses music and effects and stops the frame loop; writes nothing.
    void applicationDidEnterBackground() override;
    // Resumes music and effects and restarts the frame loop; writes nothing.
    void applicationWillEnterForeground() override;
    // The runner's --game N: sets which_level and replaces the running scene with game N when it exists.
    void openGame(int number) override;
    // The runner's --scene NAME: the class from the scene table, on its own (SceneTable.h).
    bool openScene(const std::string& name, std::string& error) override;
    // The runner's --global: the game's integer and boolean globals by name (Globals.h).
    bool setGlobal(const std::string& name, int index, const std::string& value, std::string& error) override;
    // The game's globals for the state dump.
    void fillDumpGlobals(nlohmann::json& globals) override;

    // The banner rule: while the node's y scale is exactly 1, anchors it at its bottom centre and lowers its
    // y scale by the top banner's share of the screen height. The banner height (pixels) counts only when
    // 0 < height < Device_Resosultion_Height; any other answer leaves the scale alone.
    static void GetBannerHeight(eng::Node* node);

    // The wide-screen rule: false only for the six 4:3 tablet frames (either orientation), compared exactly.
    static bool isWideScreenFrame(const eng::Size& framePixels);
    // The first scene of the run and the name it is logged with.
    static eng::Scene* createFirstScene();
    static const char* firstSceneName();

  private:
    static void writeFirstRunDefaults();
    static void loadStoredProgress();
};
