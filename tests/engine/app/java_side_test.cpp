// The runner's Java side: default and scripted answers, the natives registry and rewards from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/app/frame_stats.h"
#include "engine/app/script.h"
#include "tests/engine/app/app_fixture.h"

namespace {

// Calls go out through JavaBridge as game code would make them, and DefaultJavaSide answers them
// while it is installed. Callbacks come back the other way: the side, or a script's reward
// command, picks a native from the JavaNatives registry and runs it on a second thread. The
// fixture registers three natives that record their name and thread in Calls, so tests can check
// both the order and the thread. Time moves only through tick(), which also starts and joins the
// callback threads. The last test covers the frame time statistics alone.
constexpr const char* kAds = "com/example/ads/Bridge";
// JNI signature of a method that takes no arguments and returns a String.
constexpr const char* kQuery = "()Ljava/lang/String;";

// Natives named the way the SDK's exported callbacks are named.
constexpr const char* kLoaded = "Java_com_example_ads_Rewarded_OnRewardADLoaded";
constexpr const char* kFailed = "Java_com_example_ads_Rewarded_OnRewardAdFailedToLoad";
constexpr const char* kEarned = "Java_com_example_ads_Rewarded_OnUserEarnedReward";

// Natives run on other threads, so every write goes through the mutex. A test may read seen
// without it only once those threads have been joined.
struct Calls {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> seen;
    void add(const std::string& what) {
        std::lock_guard<std::mutex> lock(mutex);
        // The id is taken inside add(), on the thread that runs the native, which is what lets a
        // test tell it from the main thread.
        seen.emplace_back(what, std::this_thread::get_id());
    }
};
// loadedNative is a plain function and cannot capture the fixture, so it finds the current test's
// record here. Valid only between SetUp and TearDown.
Calls* g_calls = nullptr;
// Has the shape of a JNI export. The registry has no Java machine behind it and passes null for
// both arguments, so a native registered this way must not use them.
void loadedNative(eng::JavaEnv* env, eng::JavaObject* object) {
    EXPECT_EQ(env, nullptr);
    EXPECT_EQ(object, nullptr);
    g_calls->add("loaded");
}

class JavaSideTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        g_calls = &calls;
        eng::JavaNatives& n = eng::JavaNatives::get();
        // Both kinds of registration are covered: a function pointer with the JNI parameters here,
        // and callables without parameters below.
        n.registerNative(kLoaded, &loadedNative);
        n.registerNative(kFailed, [this] { calls.add("failed"); });
        n.registerNative(kEarned, [this] { calls.add("earned"); });
    }
    void TearDown() override {
        // Also runs for tests that never installed the side or have already uninstalled it, so
        // uninstall() has to accept that.
        side.uninstall();
        g_calls = nullptr;
        AppTest::TearDown();
    }
    // An unanswered call comes back as an empty string, so this helper cannot tell it from an
    // empty answer. The uninstall test uses the optional form for that reason.
    std::string query(const std::string& method) {
        return eng::JavaBridge::get().callStaticStringOrEmpty(kAds, method, kQuery);
    }
    Calls calls;
    eng::DefaultJavaSide side;
};

TEST_F(JavaSideTest, AnswersNoToQueriesZeroToTheBannerHeightAndScriptedAnswersByName) {
    eng::JavaSideSettings settings;
    settings.answers["isIconLoaded"] = "YES";
    side.install(settings);

    EXPECT_EQ(query("isIconLoaded"), "YES");
    EXPECT_EQ(query("isLoadinterstitialAd"), "NO");
    EXPECT_EQ(query("bannerHeight"), "0");
    EXPECT_EQ(query("getBannerHeight"), "0");
    EXPECT_TRUE(eng::JavaBridge::get().callStaticVoid(kAds, "bannerAdTop", "()V"));
    EXPECT_TRUE(eng::JavaBridge::get().callStaticVoid(kAds, "showIconAd", "(IIII)V", {1, 2, 3, 4}));

    // Everything is recorded, with its arguments.
    const std::vector<eng::JavaCall> log = eng::JavaBridge::get().calls();
    // Four queries and two void calls make six entries, in call order, so index 5 is showIconAd.
    // Its integers are recorded as strings.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].method, "isIconLoaded");
    EXPECT_EQ(log[0].classPath, kAds);
    EXPECT_TRUE(log[0].found);
    EXPECT_EQ(log[5].args, (std::vector<std::string>{"1", "2", "3", "4"}));
    // A headless side never fires a callback on its own.
    EXPECT_TRUE(eng::JavaBridge::get().callStaticVoid(kAds, "RewardVideoAD", "()V"));
    // The request is counted even though no video will play.
    EXPECT_EQ(side.videoRequests(), 1);
    // 200 ticks are about 3.3 seconds, time enough for a delayed callback to show itself.
    for (int i = 0; i < 200; ++i) side.tick(1.0 / 60.0);
    EXPECT_TRUE(calls.seen.empty());
}

TEST_F(JavaSideTest, RewardNativesAreChosenByName) {
    eng::JavaNatives& n = eng::JavaNatives::get();
    EXPECT_EQ(n.nativeFor(eng::RewardEvent::Loaded), kLoaded);
    EXPECT_EQ(n.nativeFor(eng::RewardEvent::Failed), kFailed);  // "...FailedToLoad" is not "loaded"
    EXPECT_EQ(n.nativeFor(eng::RewardEvent::Earned), kEarned);
    n.reset();
    EXPECT_EQ(n.nativeFor(eng::RewardEvent::Earned), "");
    // With no native registered both ways of calling report false instead of failing.
    EXPECT_FALSE(n.fireFromThread(eng::RewardEvent::Earned));
    EXPECT_FALSE(n.call(kEarned));
}

TEST_F(JavaSideTest, TheRewardCommandFiresFromASecondThreadThatHasEndedBeforeTheNextFrame) {
    runScene();
    const eng::ScriptParseResult script =
        eng::parseScript("frames 1\nreward loaded\nreward earned\nreward failed\n");
    ASSERT_TRUE(script.ok());

    const eng::ScriptRunResult r = eng::runScript(script.commands, driver, "");

    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(calls.seen.size(), 3u);  // all three already returned: the threads were joined
    EXPECT_EQ(calls.seen[0].first, "loaded");
    EXPECT_EQ(calls.seen[1].first, "earned");
    EXPECT_EQ(calls.seen[2].first, "failed");
    for (const auto& [what, thread] : calls.seen) EXPECT_NE(thread, std::this_thread::get_id()) << what;
}

TEST_F(JavaSideTest, AWindowRunPlaysTheSimulatedVideoThenEarnsTheReward) {
    eng::JavaSideSettings settings;
    settings.interactive = true;
    settings.videoSeconds = 2.0;
    side.install(settings);
    EXPECT_TRUE(eng::JavaBridge::get().callStaticVoid(kAds, "RewardVideoAD", "()V"));
    EXPECT_FALSE(side.isVideoPlaying());  // it starts with the next frame

    side.tick(1.0 / 60.0);  // starts the video and the "loaded" callback's thread
    EXPECT_TRUE(side.isVideoPlaying());
    side.tick(1.0 / 60.0);  // joins that thread
    {
        std::lock_guard<std::mutex> lock(calls.mutex);
        ASSERT_EQ(calls.seen.size(), 1u);
        EXPECT_EQ(calls.seen[0].first, "loaded");
    }
    // A second request while the video shows starts nothing new.
    EXPECT_TRUE(eng::JavaBridge::get().callStaticVoid(kAds, "RewardVideoAD", "()V"));
    // The tick that started the video counts no time. The joining tick and these 118 make 119 / 60
    // = 1.98 s, just short of the 2 seconds.
    for (int i = 0; i < 118; ++i) side.tick(1.0 / 60.0);
    EXPECT_TRUE(side.isVideoPlaying());
    side.tick(1.0 / 60.0);  // 2.0 s after the start: the reward
    EXPECT_FALSE(side.isVideoPlaying());
    // The reward's thread is joined here, so the record can then be read without the lock.
    side.tick(1.0 / 60.0);
    ASSERT_EQ(calls.seen.size(), 2u);
    EXPECT_EQ(calls.seen[1].first, "earned");
    EXPECT_NE(calls.seen[1].second, std::this_thread::get_id());
    // The request made during playback is counted too, although it started nothing.
    EXPECT_EQ(side.videoRequests(), 2);
}

TEST_F(JavaSideTest, AFailingSimulatedVideoReportsOnlyTheFailure) {
    eng::JavaSideSettings settings;
    settings.interactive = true;
    settings.videoFails = true;
    side.install(settings);
    // A second method name that is also taken as a video request.
    eng::JavaBridge::get().callStaticVoid(kAds, "showRewardedVideo", "()V");
    for (int i = 0; i < 200; ++i) side.tick(1.0 / 60.0);
    // Neither "loaded" nor "earned" may come along with the failure.
    ASSERT_EQ(calls.seen.size(), 1u);
    EXPECT_EQ(calls.seen[0].first, "failed");
}

TEST_F(JavaSideTest, UninstallLeavesCallsUnanswered) {
    side.install({});
    side.uninstall();
    // No value at all, as opposed to the "NO" that an installed side gives.
    EXPECT_FALSE(eng::JavaBridge::get().callStaticString(kAds, "isIconLoaded", kQuery).has_value());
}

TEST(FrameStats, MeanNearestRankP99AndMax) {
    eng::FrameStats s;
    // Without samples the result is 0, not a read from an empty list.
    EXPECT_EQ(s.p99(), 0.0);
    for (int i = 1; i <= 200; ++i) s.add(i);
    EXPECT_DOUBLE_EQ(s.mean(), 100.5);
    // Nearest rank takes the sample at position ceil(0.99 * 200) = 198 of the sorted list.
    // Interpolating between neighbours would give 198.01 instead.
    EXPECT_DOUBLE_EQ(s.p99(), 198.0);
    EXPECT_DOUBLE_EQ(s.max(), 200.0);
    EXPECT_EQ(s.summary(), "frames 200, mean 100.5 us, p99 198.0 us, max 200.0 us");
}

}  // namespace
