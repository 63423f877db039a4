#pragma once
// The application the platform runs: the game's delegate derives from Application and answers the
// platform's steps (GL attributes, launch, background, foreground).
//
// Start-up order, as the runner performs it:
//   appInit()                                    the game's start-up creates its delegate
//   Application::getInstance()->initGLContextAttrs()
//   applicationDidFinishLaunching()              once, when the window is ready
//   applicationDidEnterBackground() / applicationWillEnterForeground()   alternating, background first
#include <nlohmann/json_fwd.hpp>
#include <string>

// The app-init entry. The game's start-up defines it; the platform calls it once per process, before
// anything else of the game runs. It writes one debug line with the tag "main" and creates the game's
// Application delegate (which registers itself as Application::getInstance()).
void appInit();

namespace eng {

class Application {
  public:
    // The newest Application alive, or nullptr before appInit() created one.
    static Application* getInstance();

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Hands the GL context attributes to GLView::setGLContextAttrs. The default asks for RGBA 8-8-8-8,
    // depth 24, stencil 8, no multisampling.
    virtual void initGLContextAttrs();
    // The launch step, once the window is ready; false aborts the run. The default does nothing.
    virtual bool applicationDidFinishLaunching();
    // The app leaves the screen: the game pauses its sounds and stops the frame loop.
    virtual void applicationDidEnterBackground();
    // The app is back: the game resumes its sounds and restarts the frame loop.
    virtual void applicationWillEnterForeground();

    // The runner's --game N: open game N after the launch. The default has no game registry (one log line).
    virtual void openGame(int number);
    // The runner's --scene NAME: open the scene class NAME on its own after the launch. False, with one line
    // saying why and what is known in `error`, when there is no such class. The default has no scene table.
    virtual bool openScene(const std::string& name, std::string& error);
    // The runner's --global NAME=VALUE (index -1) and --global NAME[I]=VALUE: set a game global after the
    // launch, before --game and --scene. False, with one line saying why and what is known in `error`, for
    // an unknown name or a bad index or value. The default has no globals to set.
    virtual bool setGlobal(const std::string& name, int index, const std::string& value, std::string& error);
    // Fills the state dump's "globals" section (an object, empty by default).
    virtual void fillDumpGlobals(nlohmann::json& globals);
};

}  // namespace eng
