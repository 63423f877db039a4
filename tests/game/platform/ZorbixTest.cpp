/*
 * Pins down how the ad and app wrappers turn game calls into Java calls, and how reward events
 * come back. Outgoing calls pass through eng::JavaBridge, which records them; the tests script its
 * answers and compare the record, as text lines, with the expected class, method, signature and
 * arguments. Incoming events run the other way, from the exported Java functions or the driver's
 * reward() to the one listener held in a shared slot. That slot outlives a test, so the fixture
 * empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "engine/app/driver.h"
#include "game/platform/AdSponsor.h"
#include "game/platform/BridgeClass.h"
#include "game/platform/Zorbix.h"
#include "game/platform/ZorbixRewardListener.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

const char* const kStringSig = "()Ljava/lang/String;";

class ZorbixTest : public game_test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Zorbix::removeZorbixRewardListener();
    }
    // Some tests end with the slot still pointing at a listener on their own stack. Clearing it
    // here keeps the next test from sending a reward to an object that is gone.
    void TearDown() override {
        Zorbix::removeZorbixRewardListener();
        GameTest::TearDown();
    }
    // Scripts a Java method of the SDK class that takes no arguments and returns a string.
    // Registering the same method again replaces its answer, which the loops over cases rely on.
    // The lambda holds its own copy of the text because it runs after this function has returned.
    static void answer(const std::string& method, const std::string& text) {
        eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, method, kStringSig,
                                              [text](const std::vector<eng::JavaArg>&) { return text; });
    }
    // Every call as "class method signature args...".
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        // The recorded arguments are text already, integers included, so a call with the int 4
        // ends in "(I)V 4". The order of the calls is kept, and the comparisons depend on it.
        for (const eng::JavaCall& c : eng::JavaBridge::get().calls()) {
            std::string line = c.classPath + " " + c.method + " " + c.signature;
            for (const std::string& a : c.args) line += " " + a;
            out.push_back(line);
        }
        return out;
    }
};

TEST_F(ZorbixTest, QueriesAreTrueOnlyForExactlyYes) {
    struct Query {
        const char* method;
        bool (*ask)();
    };
    const Query queries[] = {{"isIconLoaded", Zorbix::isIconADLoaded},
                             {"isLoadinterstitialAd", Zorbix::isInterstitalADLoaded},
                             {"isAlertLoaded", Zorbix::isOverlayADLoaded}};
    // Near misses in case, surrounding spaces, an extra letter and a trailing newline: the whole
    // answer has to match, not just its start.
    const std::pair<const char*, bool> answers[] = {{"YES", true},   {"NO", false},   {"", false},
                                                    {"yes", false},  {"Yes", false},  {"YES ", false},
                                                    {" YES", false}, {"YESS", false}, {"YES\n", false}};
    for (const Query& q : queries) {
        // Has to come before the first answer() for this method, since it checks the result when
        // no Java method is registered.
        EXPECT_FALSE(q.ask()) << q.method << " without a Java side";
        for (const auto& [text, yes] : answers) {
            answer(q.method, text);
            EXPECT_EQ(q.ask(), yes) << q.method << " answering '" << text << "'";
        }
    }
}

TEST_F(ZorbixTest, BannerHeightReadsOneLeadingNumber) {
    EXPECT_EQ(Zorbix::getBannerHeight(), 0) << "without a Java side";
    // Leading spaces and a plus sign are accepted, and reading stops at the first character that
    // is not a digit, so "12 34" gives 12 and "3.5" gives 3. No number, a negative one or one too
    // large for an int all give 0: 2147483647 still passes, while 2147483648 becomes 0 and is not
    // cut down to the maximum.
    const std::pair<const char*, int> cases[] = {
        {"150", 150},
        {"150px", 150},
        {"  42", 42},
        {"+7", 7},
        {"0", 0},
        {"abc", 0},
        {"", 0},
        {"-5", 0},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"12 34", 12},
        {"3.5", 3},
    };
    for (const auto& [text, height] : cases) {
        answer("bannerHeight", text);
        EXPECT_EQ(Zorbix::getBannerHeight(), height) << "'" << text << "'";
    }
}

TEST_F(ZorbixTest, IconRectangleIsSentInScreenPixelsFromTheTopLeft) {
    struct Case {
        float frameW, frameH;
        std::string shown, hidden;
    };
    const std::string prefix = std::string(ZorbixBridgeClassName) + " showIconAd (IIII)V ";
    // The position passed in is the icon's centre, measured from the bottom of a 768-high design.
    // At 1024 x 768 the left edge is 80 - 50 = 30 and the top is 768 - 667 - 50 = 51. At 1536 x
    // 1152 everything grows by 1.5, and the top of 76.5 is sent as 76. Hiding sends an empty
    // rectangle at the bottom edge of the frame.
    const Case cases[] = {{1024, 768, "30 51 100 100", "0 768 0 0"},
                          {1536, 1152, "45 76 150 150", "0 1152 0 0"}};
    for (const Case& c : cases) {
        eng::Director::get().setFrameSize(c.frameW, c.frameH);
        eng::JavaBridge::get().clearCalls();
        Zorbix::showIconAd(80, 667, 100, 100);
        Zorbix::hideIconAd();
        EXPECT_EQ(calls(), (std::vector<std::string>{prefix + c.shown, prefix + c.hidden})) << c.frameW;
    }
}

TEST_F(ZorbixTest, EveryCallNamesItsJavaMethodAndSignature) {
    // Answers every method that has no registration of its own, so the table below needs no setup
    // per row. The empty string also suits getBannerHeight, which reads it as 0.
    eng::JavaBridge::get().setFallback(
        [](const eng::JavaMethod&, const std::vector<eng::JavaArg>&) { return ""; });
    const std::string sdk = std::string(ZorbixBridgeClassName) + " ";
    const std::string app = std::string(AppActivityClassName) + " ";
    struct Case {
        const char* what;
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    // Each row lists the full sequence of Java calls, so an extra, missing or reordered call fails
    // it. Order matters in the combined helpers: showTopBannerAd and showAd hide both banner kinds
    // before showing one, while showBoxAd shows the rectangle first and then hides the banner. The
    // two RateGame functions are separate rows because they reach different Java methods.
    const Case cases[] = {
        {"showBannerAdsTop", Zorbix::showBannerAdsTop, {sdk + "bannerAdTop ()V"}},
        {"showBannerAdsBottom", Zorbix::showBannerAdsBottom, {sdk + "bannerAdBottom ()V"}},
        {"hideBannerAds", Zorbix::hideBannerAds, {sdk + "hideBanner ()V"}},
        {"showRectangleBanner",
         [] { Zorbix::showRectangleBanner(Zorbix::Center); },
         {sdk + "showRectangleBanner (I)V 4"}},
        {"hideRectangleBanner", Zorbix::hideRectangleBanner, {sdk + "rectangleBannerHide ()V"}},
        {"showInterstitialAds", Zorbix::showInterstitialAds, {sdk + "interstitialAd ()V"}},
        {"showAppOpenAD", Zorbix::showAppOpenAD, {sdk + "AppOpenAD ()V"}},
        {"ShowOverlayAD", Zorbix::ShowOverlayAD, {sdk + "ShowAlertAD ()V"}},
        {"showMoreApps", Zorbix::showMoreApps, {sdk + "moreApps ()V"}},
        {"showRewardAds", Zorbix::showRewardAds, {sdk + "RewardVideoAD ()V"}},
        {"getBannerHeight", [] { Zorbix::getBannerHeight(); }, {sdk + "bannerHeight ()Ljava/lang/String;"}},
        {"ShareMyImage",
         BridgeClass::ShareMyImage,
         {app + "ShareImageAndroidJNI (Ljava/lang/String;)V ScreenShot.png"}},
        {"CaptureScreen",
         BridgeClass::CaptureScreen,
         {app + "ShareImageAndroidJNI (Ljava/lang/String;)V ScreenShot.png"}},
        {"SaveMyImage",
         BridgeClass::SaveMyImage,
         {app + "SaveImageAndroidJNI (Ljava/lang/String;)V ScreenShot.png"}},
        {"BridgeClass::RateGame", BridgeClass::RateGame, {app + "launchMarket ()V"}},
        {"exitGame", BridgeClass::exitGame, {app + "popup1 ()V"}},
        {"rewardAd", BridgeClass::rewardAd, {sdk + "RewardVideoAD ()V"}},
        {"MoreGame", BridgeClass::MoreGame, {sdk + "moreApps ()V"}},
        {"showTopBannerAd",
         BridgeClass::showTopBannerAd,
         {sdk + "hideBanner ()V", sdk + "rectangleBannerHide ()V", sdk + "bannerAdTop ()V"}},
        {"showAd",
         BridgeClass::showAd,
         {sdk + "hideBanner ()V", sdk + "rectangleBannerHide ()V", sdk + "bannerAdBottom ()V"}},
        {"showBoxAd", BridgeClass::showBoxAd, {sdk + "showRectangleBanner (I)V 4", sdk + "hideBanner ()V"}},
        {"hideAd", BridgeClass::hideAd, {sdk + "hideBanner ()V", sdk + "rectangleBannerHide ()V"}},
        {"admobFullAd", BridgeClass::admobFullAd, {sdk + "interstitialAd ()V"}},
        {"AdSponsor::RateGame", AdSponsor::RateGame, {app + "Review_Popup ()V"}},
        {"AppOpenMethod", AdSponsor::AppOpenMethod, {app + "AppOpenMethod ()V"}},
        {"showVideoSponsorAds", AdSponsor::showVideoSponsorAds, {app + "showVideoSponsorAdsMethod ()V"}},
        {"showSponsorAds", AdSponsor::showSponsorAds, {app + "showSponsorAdsMethod ()V"}},
        {"setFirebaseEvent",
         [] { AdSponsor::setFirebaseEvent("level_start"); },
         {app + "firebaseEvent (Ljava/lang/String;)V level_start"}},
        {"Show_Level_No",
         [] { AdSponsor::Show_Level_No(9); },
         {app + "Show_Level_call (I)Ljava/lang/String; 9"}},
    };
    for (const Case& c : cases) {
        eng::JavaBridge::get().clearCalls();
        c.call();
        EXPECT_EQ(calls(), c.expected) << c.what;
        for (const eng::JavaCall& call : eng::JavaBridge::get().calls()) EXPECT_TRUE(call.found) << c.what;
    }
}

TEST_F(ZorbixTest, ScaleMyViewIsTheShareLeftBelowTheBanner) {
    answer("bannerHeight", "90");
    eng::Director::get().setFrameSize(1920, 1080);
    // With these numbers the banner takes 90 * 90 / 1080 = 7.5 units of the 768, so the scale
    // comes to about 0.9902.
    EXPECT_FLOAT_EQ(BridgeClass::scaleMyView(), 1.0f - (90.0f * 90.0f / 1080.0f) / 768.0f);
    EXPECT_EQ(BridgeClass::getInstance(), BridgeClass::getInstance());
}

// A listener that counts its callbacks and the threads they came on.
class CountingListener : public ZorbixRewardListener {
  public:
    virtual ~CountingListener() = default;
    void onRewardAdLoaded() override { note(loaded); }
    void onRewardAdFailedToLoad() override { note(failed); }
    void onUserEarnedReward() override {
        note(earned);
        // Empties the slot while the call that came through it is still running, the case that
        // ListenerMayClearTheSlotFromInsideItsCallback needs.
        if (clearOnReward) Zorbix::removeZorbixRewardListener();
    }
    // Atomic because the callbacks write them on the SDK's thread while the test reads them on its
    // own.
    std::atomic<int> loaded{0}, failed{0}, earned{0};
    std::atomic<bool> onOtherThread{false};
    bool clearOnReward = false;
    // Taken when the listener is constructed, so it has to be created on the test's thread for the
    // comparison in note() to mean anything.
    std::thread::id mainThread = std::this_thread::get_id();

  private:
    void note(std::atomic<int>& counter) {
        // The flag is only ever set, so one callback from another thread is enough to leave it
        // true.
        ++counter;
        if (std::this_thread::get_id() != mainThread) onOtherThread = true;
    }
};

TEST_F(ZorbixTest, CallbacksFromTheSdkThreadReachOnlyTheListenerInTheSlot) {
    appInit();
    eng::TestDriver driver;
    CountingListener first, second;
    Zorbix::setZorbixRewardListener(&first);
    // Replaces the first listener instead of joining it, which is why all of the first one's
    // counters stay at 0 below.
    Zorbix::setZorbixRewardListener(&second);

    // The counters are read right after these calls with no waiting, so reward() must not return
    // before the callback has run.
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Loaded));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Failed));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    EXPECT_EQ(first.loaded + first.failed + first.earned, 0);
    EXPECT_EQ((std::vector<int>{second.loaded, second.failed, second.earned}), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(second.onOtherThread);

    // A scene build clears the slot; a late reward then reaches nobody.
    Zorbix::removeZorbixRewardListener();
    // The result is true even with the slot empty: it tells that the event was sent, not that a
    // listener received it.
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    EXPECT_EQ(second.earned, 1);
    // Clearing a slot that is already empty is allowed and leaves it null.
    Zorbix::removeZorbixRewardListener();
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
}

TEST_F(ZorbixTest, ListenerMayClearTheSlotFromInsideItsCallback) {
    appInit();
    eng::TestDriver driver;
    CountingListener shop;
    shop.clearOnReward = true;
    Zorbix::setZorbixRewardListener(&shop);

    // The first reward reaches the listener, which then removes itself. The second finds the slot
    // empty, so the count ends at 1 and not 2.
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    ASSERT_TRUE(driver.reward(eng::RewardEvent::Earned));
    EXPECT_EQ(shop.earned, 1);
    EXPECT_EQ(Zorbix::getZorbixRewardListener(), nullptr);
}

TEST_F(ZorbixTest, ExportedFunctionsCanBeCalledDirectlyWithoutAListener) {
    // Called with null for both JNI parameters, without appInit() or a driver, so these functions
    // may depend on none of them. With the slot empty, each has to return without doing anything.
    Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded(nullptr, nullptr);
    Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad(nullptr, nullptr);
    Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward(nullptr, nullptr);
    CountingListener l;
    Zorbix::setZorbixRewardListener(&l);
    std::thread sdk(
        [] { Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward(nullptr, nullptr); });
    // Joining first makes sure the callback has finished before the count is read and before the
    // listener goes out of scope.
    sdk.join();
    EXPECT_EQ(l.earned, 1);
}

}  // namespace
