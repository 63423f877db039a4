/*
 * Runs one SDL window around the game, with all state in one Impl. Each runFrame turns waiting SDL
 * events into touches, keys and app callbacks, steps the director by a fixed time, draws the game
 * and its overlays into a software canvas, copies that through a streaming texture and then sleeps
 * until the next slot. Message boxes join a mutex-guarded queue through a presenter that open
 * installs and shutdown removes. open has to succeed before runFrame does anything.
 */
#include "engine/window/window.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/app/java_side.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/platform/message_box.h"
#include "engine/render/renderer.h"
#include "engine/render/software_canvas.h"

namespace eng {
namespace {
constexpr const char* kTag = "window";
constexpr double kFrameSeconds = 1.0 / 60.0;

// A variable set to the empty string counts as unset, so DISPLAY="" is no display.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// One queued message box; secondsLeft counts down in game steps, not wall-clock time.
struct Overlay {
    std::string title;
    std::string text;
    double secondsLeft = 0.0;
};
}  // namespace

// Holds the SDL handles, the picture and the input state. The message box presenter keeps a raw
// pointer to this object, so it has to stay at one address until shutdown removes the presenter.
struct GameWindow::Impl {
    WindowSettings settings;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::unique_ptr<SoftwareCanvas> canvas;
    // The design size the canvas was made for; a change of it alone also forces a new canvas.
    Size canvasDesign;
    int textureW = 0, textureH = 0;
    bool closeRequested = false;
    // True while touch 0 is down in the game; it pairs each down with one up or cancel.
    bool mouseDown = false;
    bool backDown = false;
    bool backgrounded = false;
    std::chrono::steady_clock::time_point nextFrame;
    bool paced = false;

    // Message boxes arrive from any thread.
    double lastWorkMicros = 0.0;  // the last frame's work, for the statistics overlay
    std::mutex overlayMutex;
    std::deque<Overlay> overlays;

    // With a 2560x1440 window and a 1280x720 frame, a click at (640, 360) becomes frame pixel
    // (320, 180), and the flip makes its y 720 - 180 = 540 before the director converts it to
    // design units.
    Vec2 toDesign(int windowX, int windowY) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const Size frame = Director::get().getFrameSize();
        const float px = float(windowX) * frame.width / float(ww > 0 ? ww : 1);
        const float py = float(windowY) * frame.height / float(wh > 0 ? wh : 1);
        // Window rows grow downwards, design y grows upwards.
        return Director::get().pixelsToDesign(Vec2(px, frame.height - py));
    }

    void handle(const SDL_Event& e) {
        InputDispatcher& input = Director::get().getInput();
        switch (e.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A playing video blocks only new touches; one already down still gets its moves
                // and its release.
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown && !videoShowing()) {
                    mouseDown = true;
                    input.touchDown(0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown) input.touchMove(0, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    input.touchUp(0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // Both keys share backDown, so key repeat, or pressing the second key while the
                // first is held, sends no further press.
                if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE) &&
                    !e.key.repeat && !backDown) {
                    backDown = true;
                    input.keyPress(KeyCode::Back);
                }
                break;
            case SDL_KEYUP:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE) {
                    // A release is sent only if its press was, and whichever of the two keys comes
                    // up first ends the press.
                    if (backDown) input.keyRelease(KeyCode::Back);
                    backDown = false;
                } else if (e.key.keysym.sym == SDLK_F12) {
                    screenshot();
                }
                break;
            case SDL_WINDOWEVENT:
                // The backgrounded flag makes the two callbacks strictly alternate, even if SDL
                // reports the same focus change twice.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !backgrounded) {
                    backgrounded = true;
                    // A finger cannot stay on a screen the app has left.
                    if (mouseDown) {
                        // With the flag cleared, the button release that may follow is ignored, so
                        // the touch does not end twice.
                        mouseDown = false;
                        input.touchCancel(0);
                    }
                    if (settings.onBackground) settings.onBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && backgrounded) {
                    backgrounded = false;
                    if (settings.onForeground) settings.onForeground();
                }
                break;
            default:
                break;
        }
    }

    bool videoShowing() const { return settings.javaSide && settings.javaSide->isVideoPlaying(); }

    void screenshot() {
        std::string folder = settings.screenshotFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        const std::string path =
            folder + "screenshot-" + std::to_string(Director::get().getFrameCount()) + ".png";
        if (saveScreenshot(path)) ENG_LOGI(kTag, "screenshot written to %s", path.c_str());
    }

    // Later drawing covers earlier: the video panel, then the statistics line, then message boxes
    // on top. All are placed in design units.
    void drawOverlays(SoftwareCanvas& canvas) {
        const Size win = Director::get().getWinSize();
        const Affine id = Affine::identity();
        if (videoShowing()) {
            canvas.fillRect(id, Rect(0, 0, win.width, win.height), Color4B(10, 10, 30, 235));
            TextStyle style;
            style.fontSize = 40.0f;
            style.hAlign = 1;
            style.vAlign = 1;
            char line[128];
            std::snprintf(line, sizeof line, "Rewarded video (simulated)\n%.1f s",
                          settings.javaSide->videoSecondsLeft());
            canvas.drawText(id, line, Rect(0, 0, win.width, win.height), style, 255);
        }
        if (Director::get().isDisplayStats()) {
            TextStyle style;
            style.fontSize = 18.0f;
            char line[96];
            std::snprintf(line, sizeof line, "frame %llu  %.0f us",
                          static_cast<unsigned long long>(Director::get().getFrameCount()), lastWorkMicros);
            canvas.drawText(id, line, Rect(8, 8, 300, 24), style, 255);
        }
        // Held for the whole drawing loop, so a thread posting a message waits until the boxes are
        // drawn.
        std::lock_guard<std::mutex> lock(overlayMutex);
        // Boxes stack downwards from 40 units below the top, oldest first. At a design height of
        // 768 the tops are 728, 566, 404 and 242; the next would be 80, less than a box's height,
        // so the loop stops after four. The rest stay queued.
        float top = win.height - 40.0f;
        for (const Overlay& o : overlays) {
            const float h = 150.0f;
            const Rect box(win.width * 0.1f, top - h, win.width * 0.8f, h);
            canvas.fillRect(id, box, Color4B(30, 30, 40, 230));
            canvas.strokeRect(id, box, Color4B(255, 220, 90, 255), 3.0f);
            TextStyle titleStyle;
            titleStyle.fontSize = 30.0f;
            titleStyle.bold = true;
            titleStyle.hAlign = 1;
            titleStyle.vAlign = 0;
            canvas.drawText(id, o.title,
                            Rect(box.origin.x + 10, box.origin.y + h - 50, box.size.width - 20, 44),
                            titleStyle, 255);
            TextStyle textStyle;
            textStyle.fontSize = 24.0f;
            textStyle.hAlign = 1;
            textStyle.vAlign = 0;
            canvas.drawText(id, o.text,
                            Rect(box.origin.x + 10, box.origin.y + 8, box.size.width - 20, h - 60), textStyle,
                            255);
            top -= h + 12.0f;
            if (top < h) break;
        }
    }

    // Boxes not drawn for lack of room age too. Checking only the front is enough because every
    // box starts with the same messageSeconds, so the oldest runs out first.
    void ageOverlays(double dt) {
        std::lock_guard<std::mutex> lock(overlayMutex);
        for (Overlay& o : overlays) o.secondsLeft -= dt;
        while (!overlays.empty() && overlays.front().secondsLeft <= 0.0) overlays.pop_front();
    }

    // After a failed creation the texture is null, so the size check cannot pass and the next
    // frame tries again.
    bool ensureTexture(int w, int h) {
        if (texture && textureW == w && textureH == h) return true;
        if (texture) SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        textureW = w;
        textureH = h;
        if (!texture) ENG_LOGE(kTag, "cannot make a %dx%d picture for the window: %s", w, h, SDL_GetError());
        return texture != nullptr;
    }

    void present() {
        const Size frame = Director::get().getFrameSize();
        const int w = static_cast<int>(frame.width), h = static_cast<int>(frame.height);
        // A frame without area has no picture to make, so nothing is presented.
        if (w <= 0 || h <= 0) return;
        // One picture for the whole run; made anew only when the frame or design size changes.
        const Size design = Director::get().getWinSize();
        if (!canvas || canvas->width() != w || canvas->height() != h || canvasDesign != design) {
            canvas = std::make_unique<SoftwareCanvas>(w, h);
            canvasDesign = design;
        }
        SoftwareCanvas& canvas = *this->canvas;
        drawFrame(canvas);
        drawOverlays(canvas);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Without a texture the cleared black window is still presented.
        if (ensureTexture(w, h)) {
            // The last argument is the row length in bytes, four per pixel: 5120 for a width of
            // 1280.
            SDL_UpdateTexture(texture, nullptr, canvas.pixels(), w * 4);
            // nullptr destination: stretched over the whole window, aspect not kept.
            SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        }
        SDL_RenderPresent(renderer);
    }

    // Sleeps until a scheduled moment rather than for a fixed time, so small delays do not add up.
    // A frame 10 ms late skips the sleep and still moves the schedule by one period, letting the
    // next frames catch up.
    void pace() {
        using clock = std::chrono::steady_clock;
        const auto period =
            std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        const auto now = clock::now();
        if (!paced || now - nextFrame > std::chrono::milliseconds(250)) {
            // First frame, or far behind (a stall, a debugger): start the schedule afresh instead of racing.
            nextFrame = now + period;
            paced = true;
            return;
        }
        if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
        nextFrame += period;
    }

    // Also cleans up a half-finished open, hence the null checks, and resetting the handles lets
    // it run again. The presenter goes first because it points at this object. The texture goes
    // before its renderer, which would otherwise free it and leave the handle dangling.
    void shutdown() {
        setMessageBoxPresenter(nullptr);
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        texture = nullptr;
        renderer = nullptr;
        window = nullptr;
        // SDL's video stays up until the process ends: quitting it unloads the X11 modules SDL opened, and
        // their caches would then show up as leaks under LeakSanitizer.
    }
};

GameWindow::GameWindow() : _impl(std::make_unique<Impl>()) {}

// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
GameWindow::~GameWindow() {
    close();
}

bool GameWindow::displayAvailable(std::string& reason) {
    // An explicit SDL video driver (a test's "offscreen") is trusted; otherwise a desktop needs X11 or
    // Wayland.
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    return true;
}

bool GameWindow::open(const WindowSettings& settings, std::string& error) {
    Impl& m = *_impl;
    m.settings = settings;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: SDL cannot start its video (") + SDL_GetError() + ")";
        return false;
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first
    // ensureTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                settings.widthPixels, settings.heightPixels,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!m.window) {
        // The SDL error is read before shutdown, whose own SDL calls could replace it.
        error = std::string("no display: SDL cannot open a window (") + SDL_GetError() + ")";
        m.shutdown();
        return false;
    }
    // Prefers a hardware renderer and falls back to SDL's software one, so a machine without
    // acceleration still gets a window.
    m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_ACCELERATED);
    if (!m.renderer) m.renderer = SDL_CreateRenderer(m.window, -1, SDL_RENDERER_SOFTWARE);
    if (!m.renderer) {
        error = std::string("SDL cannot draw into the window (") + SDL_GetError() + ")";
        m.shutdown();
        return false;
    }
    // Taken from the settings, not from the window, so resizing later changes only the stretch and
    // not the picture's size.
    Director::get().setFrameSize(float(settings.widthPixels), float(settings.heightPixels));
    // May run on another thread, so it only queues the box under the lock; drawing is left to
    // runFrame. The presenter receives the text first, while Overlay stores the title first.
    setMessageBoxPresenter([impl = _impl.get()](const std::string& text, const std::string& title) {
        std::lock_guard<std::mutex> lock(impl->overlayMutex);
        impl->overlays.push_back({title, text, impl->settings.messageSeconds});
    });
    if (settings.deviceAudio) Audio::get().enableDeviceOutput();
    return true;
}

void GameWindow::setTitle(const std::string& title) {
    if (_impl->window) SDL_SetWindowTitle(_impl->window, title.c_str());
}

// Events come before the step, so input acts in the same frame, and boxes age before drawing, so
// an expired one is not shown. Without a window it returns 0 at once, without pacing.
double GameWindow::runFrame() {
    Impl& m = *_impl;
    if (!m.window) return 0.0;
    const auto start = std::chrono::steady_clock::now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.handle(e);
    if (m.settings.javaSide) m.settings.javaSide->tick(kFrameSeconds);
    Director::get().step(kFrameSeconds);
    m.ageOverlays(kFrameSeconds);
    m.present();
    const double work =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    // Stored after drawing, so the statistics line shows the previous frame's work.
    m.lastWorkMicros = work;
    m.pace();
    return work;
}

// Once set by SDL_QUIT the flag stays set; closing is left to the caller.
bool GameWindow::closeRequested() const {
    return _impl->closeRequested;
}

void GameWindow::close() {
    if (_impl) _impl->shutdown();
}

}  // namespace eng
