/*
 * Plays the Java half of the app: it answers bridge calls with configured text and imitates a
 * rewarded-video SDK. JavaNatives keeps the game's callbacks by name and picks one for a reward
 * event by words in that name. In an interactive run a request marks a video as pending, and tick
 * takes it through loading and playing to its reward, firing callbacks from a thread; in a
 * headless run fireFromThread supplies the events. Each of the two classes has its own mutex,
 * which is not held while a native runs.
 */
#include "engine/app/java_side.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "engine/platform/java_bridge.h"

namespace eng {
namespace {
constexpr const char* kTag = "java";

std::string lower(std::string s) {
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Ignores case. Empty parts are skipped because an empty string is found in every name and would
// match everything.
bool nameHoldsAny(const std::string& name, const std::vector<std::string>& parts) {
    const std::string n = lower(name);
    for (const std::string& p : parts)
        if (!p.empty() && n.find(lower(p)) != std::string::npos) return true;
    return false;
}

// A JNI signature ends with its return type, so the tail decides: "(I)Ljava/lang/String;" returns
// a string, while "(Ljava/lang/String;)V" merely takes one.
bool returnsString(const std::string& signature) {
    const std::string tail = "Ljava/lang/String;";
    return signature.size() >= tail.size() &&
           signature.compare(signature.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

const char* rewardEventName(RewardEvent event) {
    switch (event) {
        case RewardEvent::Loaded:
            return "loaded";
        case RewardEvent::Failed:
            return "failed";
        case RewardEvent::Earned:
            return "earned";
    }
    return "?";
}

// ---- JavaNatives ----

JavaNatives& JavaNatives::get() {
    static JavaNatives instance;
    return instance;
}

void JavaNatives::registerNative(const std::string& name, std::function<void()> function) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Registering a name again replaces the earlier function.
    _natives[name] = std::move(function);
}

void JavaNatives::registerNative(const std::string& name, NativeFunction function) {
    // Wraps the native so that it fits the same table. It receives null for both arguments, so it
    // must not use them; a null function pointer becomes a wrapper that does nothing.
    registerNative(name, std::function<void()>([function] {
                       if (function) function(nullptr, nullptr);
                   }));
}

std::vector<std::string> JavaNatives::names() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> out;
    for (const auto& [name, fn] : _natives) out.push_back(name);
    return out;
}

bool JavaNatives::call(const std::string& name) {
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _natives.find(name);
        // Takes a copy, so the function stays valid after the lock is released even if another
        // thread replaces or clears the entry.
        if (it != _natives.end()) fn = it->second;
    }
    if (!fn) {
        ENG_LOGW(kTag,
                 "no native function %s is registered (the game registers its exported callbacks "
                 "with JavaNatives::registerNative)",
                 name.c_str());
        return false;
    }
    // Called outside the lock: the native may register or call others.
    fn();
    return true;
}

// Each name falls into one class at most, with "fail" tested before "earn" and "earn" before
// "loaded": a name holding both "Failed" and "loaded" counts as failed. The first match in the
// table's order wins, and an empty result tells callers that no native fits.
std::string JavaNatives::nativeFor(RewardEvent event) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& [name, fn] : _natives) {
        const std::string n = lower(name);
        const bool failed = n.find("fail") != std::string::npos;
        const bool earned = !failed && n.find("earn") != std::string::npos;
        const bool loaded = !failed && !earned && n.find("loaded") != std::string::npos;
        if ((event == RewardEvent::Failed && failed) || (event == RewardEvent::Earned && earned) ||
            (event == RewardEvent::Loaded && loaded))
            return name;
    }
    return "";
}

bool JavaNatives::fireFromThread(RewardEvent event) {
    const std::string name = nativeFor(event);
    if (name.empty()) {
        ENG_LOGW(kTag, "reward %s: no rewarded-video native is registered for it", rewardEventName(event));
        return false;
    }
    bool called = false;
    // The SDK calls back on a thread of its own; joining here keeps the run's frame order fixed.
    std::thread t([this, &name, &called] { called = call(name); });
    t.join();
    return called;
}

void JavaNatives::reset() {
    std::lock_guard<std::mutex> lock(_mutex);
    _natives.clear();
}

// ---- DefaultJavaSide ----

DefaultJavaSide::~DefaultJavaSide() {
    uninstall();
}

void DefaultJavaSide::install(const JavaSideSettings& settings) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _settings = settings;
        _installed = true;
    }
    // The handler captures this, so it must be removed before the object dies; the destructor does
    // so through uninstall.
    JavaBridge::get().setFallback([this](const JavaMethod& method, const std::vector<JavaArg>&) {
        return answer(method.name, method.signature);
    });
}

void DefaultJavaSide::uninstall() {
    bool wasInstalled = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Reading and clearing the flag in one locked step lets the fallback be removed once per
        // install. A later call, such as the one from the destructor, then leaves a fallback set
        // by somebody else alone.
        wasInstalled = _installed;
        _installed = false;
    }
    if (wasInstalled) JavaBridge::get().setFallback(nullptr);
    joinCallbackThread();
}

// An exact entry for the method wins, then the banner-height name parts, then the default answer.
std::string DefaultJavaSide::answerFor(const std::string& method) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _settings.answers.find(method);
    if (it != _settings.answers.end()) return it->second;
    if (nameHoldsAny(method, _settings.bannerHeightMethods)) return _settings.bannerHeightAnswer;
    return _settings.defaultAnswer;
}

std::string DefaultJavaSide::answer(const std::string& method, const std::string& signature) {
    if (returnsString(signature)) return answerFor(method);
    std::lock_guard<std::mutex> lock(_mutex);
    if (nameHoldsAny(method, _settings.rewardedVideoMethods)) {
        // Counts each matching request, including those that start no video because one is pending
        // or playing or the run is headless.
        ++_requests;
        if (!_settings.interactive) {
            ENG_LOGI(kTag, "%s: headless runs play no video; the script's reward command fires the callbacks",
                     method.c_str());
        } else if (!_videoPlaying && !_videoPending) {
            // Merely marks the video; tick starts it, so the callback does not come from inside
            // the game's own request. Further requests are ignored until this video has failed or
            // ended.
            _videoPending = true;
        }
    }
    return "";
}

void DefaultJavaSide::joinCallbackThread() {
    // Assigning to or destroying a joinable std::thread terminates the process, so tick and
    // uninstall both join first. The thread object is not covered by _mutex, so these two belong
    // on the same thread.
    if (_callbackThread.joinable()) _callbackThread.join();
}

void DefaultJavaSide::tick(double dt) {
    // The previous callback thread has had a whole frame; joining here keeps at most one alive.
    joinCallbackThread();
    std::vector<RewardEvent> fire;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // One step a tick: a pending video either fails or loads, and a playing one counts down.
        // With videoSeconds 1 and dt 0.25, Loaded fires on the first tick and Earned four ticks
        // later.
        if (_videoPending) {
            _videoPending = false;
            if (_settings.videoFails) {
                fire.push_back(RewardEvent::Failed);
            } else {
                _videoPlaying = true;
                _videoLeft = _settings.videoSeconds;
                fire.push_back(RewardEvent::Loaded);
            }
        } else if (_videoPlaying) {
            _videoLeft -= dt;
            // Repeated subtraction of dt can leave a tiny positive rest, which would cost an extra
            // frame without this tolerance.
            if (_videoLeft <= 1e-9) {
                _videoPlaying = false;
                _videoLeft = 0.0;
                fire.push_back(RewardEvent::Earned);
            }
        }
    }
    if (fire.empty()) return;
    // Not joined until the next tick: the game loop goes on while the SDK's thread calls the listener.
    _callbackThread = std::thread([fire] {
        // fire is this thread's own copy, since tick returns and its local vector is gone while
        // the thread may still run.
        for (RewardEvent e : fire) {
            const std::string name = JavaNatives::get().nativeFor(e);
            if (name.empty())
                ENG_LOGW(kTag, "rewarded video %s: the game registered no native for it", rewardEventName(e));
            else
                JavaNatives::get().call(name);
        }
    });
}

bool DefaultJavaSide::isVideoPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _videoPlaying;
}

double DefaultJavaSide::videoSecondsLeft() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _videoLeft;
}

int DefaultJavaSide::videoRequests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

}  // namespace eng
