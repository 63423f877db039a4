#pragma once
// The Java side of the app as the desktop runner plays it.
//
// JavaNatives holds the native functions the game exports to Java (the advertising SDK's rewarded-video
// callbacks); the stand-in calls them by name, from a thread of its own as the SDK would.
// DefaultJavaSide answers the game's calls into Java through JavaBridge's fallback: every String query
// "NO", the banner-height query "0", scripted answers by method name, and the rewarded-video call either
// plays a simulated video (window runs) or waits for the script's reward command (headless runs).
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

// Opaque stand-ins for the Java environment and the calling Java object handed to an exported native
// function; the stand-in always passes nullptr for both.
struct JavaEnv;
struct JavaObject;
// An exported native function as Java calls it.
using NativeFunction = void (*)(JavaEnv* env, JavaObject* object);

// The three rewarded-video outcomes the SDK reports.
enum class RewardEvent { Loaded, Failed, Earned };
// "loaded", "failed", "earned".
const char* rewardEventName(RewardEvent event);

class JavaNatives {
  public:
    // The process-wide registry.
    static JavaNatives& get();

    // Registers (or replaces) an exported native function by its full exported name.
    void registerNative(const std::string& name, std::function<void()> function);
    void registerNative(const std::string& name, NativeFunction function);
    // Registered names, sorted.
    std::vector<std::string> names() const;

    // Calls a registered native on the calling thread; false (one log line) when none has that name.
    bool call(const std::string& name);
    // The native of a rewarded-video outcome, chosen by name (case-insensitive): "fail" for Failed, "earn"
    // for Earned, "loaded" for Loaded (checked in that order). "" when none is registered.
    std::string nativeFor(RewardEvent event) const;
    // Calls the outcome's native from a new thread and waits for it to return (so runs stay deterministic).
    // False (one log line) when no native matches.
    bool fireFromThread(RewardEvent event);

    // Forgets every native (tests).
    void reset();

  private:
    JavaNatives() = default;
    mutable std::mutex _mutex;
    std::map<std::string, std::function<void()>> _natives;
};

// Settings of the runner's Java side.
struct JavaSideSettings {
    // Scripted answers of String methods, by method name (exact).
    std::map<std::string, std::string> answers;
    // What every other String method answers.
    std::string defaultAnswer = "NO";
    // Method names holding one of these (case-insensitive) are the banner-height query, answering "0".
    std::vector<std::string> bannerHeightMethods = {"bannerheight"};
    std::string bannerHeightAnswer = "0";
    // Void methods whose name holds one of these (case-insensitive) start a rewarded video.
    std::vector<std::string> rewardedVideoMethods = {"rewardvideo", "rewardedvideo", "showrewarded"};
    // Window runs: a requested video plays this long (seconds) before the reward is earned.
    double videoSeconds = 2.0;
    // Window runs: the simulated video fails to load instead (callbacks: failed only).
    bool videoFails = false;
    // True in the window runner: a rewarded-video call plays the simulated video. False (headless): the
    // callbacks come only from the script's reward command.
    bool interactive = false;
};

class DefaultJavaSide {
  public:
    DefaultJavaSide() = default;
    ~DefaultJavaSide();
    DefaultJavaSide(const DefaultJavaSide&) = delete;
    DefaultJavaSide& operator=(const DefaultJavaSide&) = delete;

    // Becomes JavaBridge's fallback with these settings.
    void install(const JavaSideSettings& settings);
    // Removes the fallback and waits for any callback thread.
    void uninstall();

    // The answer a String method of that name gets.
    std::string answerFor(const std::string& method) const;

    // Window runs, once a frame (seconds): advances the simulated video. At its start the "loaded"
    // callback fires, at its end "earned" (or only "failed" when set so), each from a second thread.
    void tick(double dt);
    // A simulated video is showing, and how long it still runs (seconds).
    bool isVideoPlaying() const;
    double videoSecondsLeft() const;
    // Rewarded-video calls seen so far.
    int videoRequests() const;

  private:
    std::string answer(const std::string& method, const std::string& signature);
    void joinCallbackThread();

    mutable std::mutex _mutex;
    JavaSideSettings _settings;
    bool _installed = false;
    int _requests = 0;
    bool _videoPending = false;  // requested, not started yet (starts at the next tick)
    bool _videoPlaying = false;
    double _videoLeft = 0.0;
    std::thread _callbackThread;
};

}  // namespace eng
