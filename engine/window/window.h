#pragma once
// The desktop window (SDL2): shows the game at the frame size, stretched to fill the window however it is
// resized, and turns the desk's input into the game's.
//   - left mouse button: touch 0 (window pixels -> frame pixels -> design units, y up)
//   - Escape or Backspace: the Back key (pressed and released with the key)
//   - focus lost / regained: the background and foreground steps
//   - F12: a screenshot "screenshot-<frame>.png" into the screenshot folder
//   - message boxes and the simulated rewarded video: overlays drawn over the frame
// Frames run in real time at 60 a second, each stepping exactly 1/60 s of game time.
#include <functional>
#include <memory>
#include <string>

namespace eng {

class DefaultJavaSide;

struct WindowSettings {
    std::string title = "fairground";
    // The window's first size, and the picture's size, in pixels (the director's frame size is set to it).
    int widthPixels = 1280;
    int heightPixels = 720;
    // Where F12 writes screenshots ("" = the working folder).
    std::string screenshotFolder;
    // How long a message box stays on screen (seconds).
    double messageSeconds = 4.0;
    // The runner's Java side: ticked every frame and its simulated video drawn (may be nullptr).
    DefaultJavaSide* javaSide = nullptr;
    // The background and foreground steps, run on focus loss and regain.
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    // Switches on real sound output (off for tests of the window itself).
    bool deviceAudio = true;
};

class GameWindow {
  public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Whether a display can be used; false with the reason ("no DISPLAY or WAYLAND_DISPLAY is set").
    static bool displayAvailable(std::string& reason);

    // Opens the window and starts taking message boxes; false with the reason in error.
    bool open(const WindowSettings& settings, std::string& error);
    // Sets the window title (the render view's name once the game made one).
    void setTitle(const std::string& title);
    // One frame: input events, one director step of 1/60 s, drawing, then waiting for the frame's turn.
    // Returns the microseconds of work (events, step and drawing; the wait is not counted).
    double runFrame();
    // The window was closed (or the app asked to quit).
    bool closeRequested() const;
    // Closes the window (also done by the destructor).
    void close();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
