/*
 * Runs the application's start-up against the fixture's store, bridge and audio log, then checks
 * what it left behind in the store, the globals, the view, the scene stack and the skeleton cache.
 * The game's globals and the engine's singletons are the shared state, so a case that needs a
 * second run goes through restartProcess() and one that needs prepared state sets it before
 * launch(). The banner cases skip the start-up: they register a made-up Java answer, set the
 * screen height by hand and call the rule directly on a node.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/driver.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/AppDelegate.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/platform/Zorbix.h"
#include "tests/game/support/GameTestEnv.h"

namespace {

using eng::StoreValue;

// The store after the first start: every default key with its value and kind.
std::map<std::string, StoreValue> firstRunStore() {
    // The loops and single keys add up to 37 entries: 1 + 15 + 4 + 1 + 1 + 15. The first-start
    // case also uses that size as the expected number of file writes.
    std::map<std::string, StoreValue> s;
    s["First_Time_Use"] = false;
    // The int64_t casts choose the integer kind of StoreValue. A level flag is stored as the
    // number 1 or 0, while the food and rating flags are real booleans, and the comparison of
    // entries tells the two apart.
    for (int n = 1; n <= 15; ++n) s["islevel" + std::to_string(n)] = int64_t(n <= 2 ? 1 : 0);
    for (int n = 1; n <= 4; ++n) s["FoodItemUnlock" + std::to_string(n)] = false;
    s["TotalCoin"] = int64_t(0);
    s["isFirst"] = true;
    for (int n = 1; n <= 15; ++n) s["isOpenRate" + std::to_string(n)] = false;
    return s;
}

// Turns each log entry into one string, so a whole sequence compares in a single check. An entry
// without a file gets no trailing space: "setMusicVolume", but "playMusic BG_Sound.mp3".
std::vector<std::string> operations(const std::vector<eng::AudioLogEntry>& log) {
    std::vector<std::string> ops;
    for (const eng::AudioLogEntry& e : log) ops.push_back(e.operation + (e.file.empty() ? "" : " " + e.file));
    return ops;
}

// Matches the whole line, prefix included, so "main: " has to be part of the text passed in.
bool logHas(const std::string& line) {
    const std::vector<std::string> lines = eng::recentLogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class AppDelegateTest : public game_test::GameTest {};

TEST_F(AppDelegateTest, FirstStartStoresExactlyTheFirstRunKeysEachFlushedAtOnce) {
    launch();

    // Comparing the whole map catches extra keys as well as missing or wrong ones.
    EXPECT_EQ(store().entries(), firstRunStore());
    // One file write per default: every write is flushed before the next one.
    EXPECT_EQ(store().writeCount(), int(firstRunStore().size()));
    EXPECT_EQ(TotalCoin, 0);
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(islevelOpen[n], n <= 2 ? 1 : 0) << "game " << n;
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(FoodItemUnlock[n]);
}

TEST_F(AppDelegateTest, SecondStartWritesNothingAndLoadsTheStoredProgress) {
    launch();
    // What the wallet, the park map and the food truck would have stored during the first run.
    store().setIntegerForKey("TotalCoin", 37);
    // Level 5, coin balance 37 and food item 2 all differ from the first-run defaults. Finding
    // them after the restart proves they were read from the store and not filled in again.
    store().setIntegerForKey("islevel5", 1);
    store().setBoolForKey("FoodItemUnlock2", true);
    store().flush();

    restartProcess();

    // The count starts over with the restart, so 0 means the second start itself wrote nothing:
    // the stored isFirst key keeps the defaults from being written again.
    EXPECT_EQ(store().writeCount(), 0);
    EXPECT_EQ(TotalCoin, 37);
    EXPECT_EQ(islevelOpen[5], 1);
    EXPECT_TRUE(FoodItemUnlock[2]);
    EXPECT_FALSE(FoodItemUnlock[1]);
}

// With isFirst present the defaults are skipped, and a missing TotalCoin key leaves the variable
// as it was. The 12 is assigned after freshProcess() and before launch(), so it is what memory
// holds when the start-up code looks for a balance.
TEST_F(AppDelegateTest, StoredFirstFlagWithoutBalanceKeepsTheBalanceInMemory) {
    store().setBoolForKey("isFirst", true);
    store().flush();
    freshProcess();
    TotalCoin = 12;

    launch();

    EXPECT_EQ(TotalCoin, 12);
    EXPECT_EQ(store().writeCount(), 0);
    EXPECT_EQ(store().entries().size(), 1u);
    // A first start would have opened game 1. Here it stays 0, because neither the defaults nor a
    // stored level key exist.
    EXPECT_EQ(islevelOpen[1], 0);
}

TEST_F(AppDelegateTest, LaunchConfiguresViewMusicProfileAndFirstScene) {
    launch();

    const eng::GLContextAttrs gl = eng::GLView::getGLContextAttrs();
    EXPECT_EQ((std::vector<int>{gl.redBits, gl.greenBits, gl.blueBits, gl.alphaBits, gl.depthBits,
                                gl.stencilBits, gl.multisamplingCount}),
              (std::vector<int>{8, 8, 8, 8, 24, 8, 0}));
    ASSERT_NE(eng::GLView::getCurrent(), nullptr);
    EXPECT_EQ(eng::GLView::getCurrent()->getName(), "quillomar");
    EXPECT_EQ(eng::Director::get().getWinSize(), eng::Size(1024, 768));
    EXPECT_DOUBLE_EQ(eng::Director::get().getAnimationInterval(), 1.0 / 60.0);
    // The pixel height of the 1280 x 720 frame, not the design height.
    EXPECT_EQ(Device_Resosultion_Height, 720.0f);
    EXPECT_EQ(I5Width, 130);
    // 1280 x 720 is not one of the tablet frames, so the wide profile is on.
    EXPECT_TRUE(isIphon5);

    const std::vector<eng::AudioLogEntry>& audio = eng::Audio::get().log();
    // Order matters here, and so does completeness: one more call, or an effect loaded before the
    // music starts, fails the comparison.
    EXPECT_EQ(operations(audio), (std::vector<std::string>{
                                     "playMusic BG_Sound.mp3", "setMusicVolume", "preloadEffect sound_1.mp3",
                                     "preloadEffect sound_2.mp3", "preloadEffect sound_3.mp3",
                                     "preloadEffect sound_4.mp3", "preloadEffect CandyMachine.mp3"}));
    EXPECT_TRUE(audio[0].loop);
    // Entry 1 is the setMusicVolume call. The fallback of -1 turns a missing volume into a failed
    // comparison.
    EXPECT_FLOAT_EQ(audio[1].volume.value_or(-1.0f), 0.2f);

    EXPECT_EQ(eng::Director::get().getSceneStackNames(), std::vector<std::string>{"OWBLoadingScreen"});
    EXPECT_TRUE(logHas("main: appInit: starting the fairground"));
    EXPECT_TRUE(logHas("main: first scene: OWBLoadingScreen"));
}

TEST_F(AppDelegateTest, WideScreenProfileIsOffOnlyForTheSixTabletFrames) {
    struct Case {
        float w, h;
        bool wide;
    };
    // Three tablet sizes, each in both orientations, turn the profile off. The rows one pixel
    // short, 2048 x 1535 and 1536 x 2047, and 1152 x 864, which is also 4:3, stay wide. The rule
    // therefore goes by exact size, not by aspect ratio.
    const Case cases[] = {{1024, 768, false},  {768, 1024, false},  {2224, 1668, false}, {1668, 2224, false},
                          {2048, 1536, false}, {1536, 2048, false}, {1920, 1080, true},  {2048, 1535, true},
                          {1536, 2047, true},  {1280, 720, true},   {1152, 864, true}};
    for (const Case& c : cases) {
        restartProcess(c.w, c.h);
        EXPECT_EQ(isIphon5, c.wide) << c.w << " x " << c.h;
        EXPECT_EQ(I5Width, 130);
        EXPECT_EQ(Device_Resosultion_Height, c.h);
    }
}

TEST_F(AppDelegateTest, SkeletonCacheHoldsAllNamesAndOnlyLoadedOnesAreHandedOut) {
    // One real skeleton among 21 whose files are absent.
    testing_support::TempDir art;
    art.write("Boy.json",
              R"({ "skeleton": { "width": 100, "height": 200 }, "bones": [ { "name": "root" } ] })");
    art.write("Boy.atlas", "Boy.png\n");
    // Replaces the search paths instead of adding to them, so that only Boy can be found during
    // the launch.
    eng::Files::get().setSearchPaths({art.path()});

    launch();

    std::set<std::string> expected = {"Girl", "Boy"};
    for (int n = 1; n <= 5; ++n) expected.insert("LS_Level_Ch_" + std::to_string(n));
    for (int n = 1; n <= 15; ++n) expected.insert("LS_Level_Thumb_" + std::to_string(n));
    std::set<std::string> cached;
    for (const auto& [name, renderer] : CharacterSkeleRendererCache) {
        cached.insert(name);
        // A failed load still leaves a non-null renderer in the cache. Code that wants to draw one
        // must ask loadedCharacterSkeleton(), which returns null for such entries and for unknown
        // names.
        EXPECT_TRUE(renderer) << name;
    }
    EXPECT_EQ(cached, expected);

    ASSERT_NE(loadedCharacterSkeleton("Boy"), nullptr);
    EXPECT_EQ(loadedCharacterSkeleton("Boy")->getJsonFile(), "Boy.json");
    EXPECT_EQ(loadedCharacterSkeleton("Girl"), nullptr);
    EXPECT_EQ(loadedCharacterSkeleton("LS_Level_Thumb_15"), nullptr);
    EXPECT_EQ(loadedCharacterSkeleton("Nobody"), nullptr);

    // A second fill loads nothing, not even the entries that failed.
    const eng::SkeletonAnimation* girl = CharacterSkeleRendererCache["Girl"].get();
    // The return value counts what was loaded in this call. The unchanged Girl pointer shows that
    // a failed entry is kept and not built again.
    EXPECT_EQ(fillCharacterSkeleCache(), 0);
    EXPECT_EQ(CharacterSkeleRendererCache["Girl"].get(), girl);
    // 22 is Girl, Boy, 5 characters and 15 thumbnails. The size also shows that asking for
    // "Nobody" added no entry.
    EXPECT_EQ(CharacterSkeleRendererCache.size(), 22u);
}

TEST_F(AppDelegateTest, EveryStartUpSkeletonLoadsFromTheAssetPack) {
    launch();
    for (const CharacterSkeleEntry& e : characterSkeleEntries())
        EXPECT_NE(loadedCharacterSkeleton(e.name), nullptr) << e.name << " (" << e.jsonFile << ")";
}

TEST_F(AppDelegateTest, BackgroundAndForegroundPauseAndResumeWithoutWriting) {
    launch();
    // Taken after the launch, since a first start writes its defaults. Only writes caused by the
    // two switches would change the count.
    const int writes = store().writeCount();
    eng::Application* app = eng::Application::getInstance();
    // Drops the start-up calls, so the list below holds just the pause and resume calls.
    eng::Audio::get().clearLog();

    app->applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::get().isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::get().isAnimating());

    EXPECT_EQ(operations(eng::Audio::get().log()),
              (std::vector<std::string>{"pauseMusic", "pauseAllEffects", "resumeMusic", "resumeAllEffects"}));
    EXPECT_TRUE(eng::Audio::get().isBackgroundMusicPlaying());
    EXPECT_EQ(store().writeCount(), writes);
}

TEST_F(AppDelegateTest, StateDumpShowsTheGlobals) {
    launch();
    eng::TestDriver driver;
    driver.frames(2);

    const nlohmann::json g = driver.dump()["globals"];
    EXPECT_EQ(g["which_level"], 1);
    EXPECT_EQ(g["MaxLevel"], 15);
    EXPECT_EQ(g["how_open"], 1);
    EXPECT_EQ(g["isMusic"], 1);
    EXPECT_EQ(g["isVocal"], 1);
    EXPECT_EQ(g["ad_upside"], false);
    EXPECT_EQ(g["I5Width"], 130);
    EXPECT_EQ(g["isIphon5"], true);
    EXPECT_EQ(g["TotalCoin"], 0);
    // The dump leaves out the unused entry 0 of the array: the first number is islevelOpen[1] and
    // the fifteenth islevelOpen[15]. FoodItemUnlock is listed the same way, from entry 1 to 4.
    EXPECT_EQ(g["islevelOpen"], nlohmann::json({1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g["FoodItemUnlock"], nlohmann::json({false, false, false, false}));
    EXPECT_EQ(g["CharacterSkeleRendererCache"].size(), 22u);
    EXPECT_TRUE(g["CharacterSkeleRendererCache"]["Girl"].is_boolean());
    EXPECT_EQ(g["firstScene"], "OWBLoadingScreen");
    EXPECT_TRUE(g["layerPointers"].empty());
    // Every shared global shows up, not only the ones checked by value above.
    const char* const others[] = {"isExitPopupVisible",
                                  "Device_Resosultion_Height",
                                  "TargetValue",
                                  "LevelValue",
                                  "BallThrowLevelNo",
                                  "IsEndlessBallThrow",
                                  "isDaily_Popup",
                                  "isVideoComplete",
                                  "RateUsManage",
                                  "StoreiconadX",
                                  "StoreiconadY",
                                  "is_from_main",
                                  "isFirstLoding",
                                  "MapMaintain",
                                  "FoodId",
                                  "FoodTaskCount",
                                  "VagitableCutCount",
                                  "WhichVagitable",
                                  "PlateId",
                                  "QV_IceCream_Cone_MainTain",
                                  "level_for_IG_Counter",
                                  "which_fruit_fridge"};
    for (const char* name : others) EXPECT_TRUE(g.contains(name)) << name;
}

TEST_F(AppDelegateTest, AppInitReplacesTheDelegateAndRegistersTheRewardNatives) {
    appInit();
    eng::Application* first = eng::Application::getInstance();
    appInit();
    eng::Application* second = eng::Application::getInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(dynamic_cast<AppDelegate*>(second), nullptr);
    // After two appInit() calls each native is still listed once.
    EXPECT_EQ(
        eng::JavaNatives::get().names(),
        (std::vector<std::string>{"Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardADLoaded",
                                  "Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnRewardAdFailedToLoad",
                                  "Java_com_sdk_zorbix_ZorbixRewardedAdmob_ZorbixOnUserEarnedReward"}));
}

// ---- The banner rule ----

class BannerRuleTest : public game_test::GameTest {
  protected:
    // Stands in for the Java side, which reports the height as text: the signature means no
    // arguments and a String result. The lambda keeps its own copy of the answer, and a later call
    // puts a new answer in place.
    void answerBannerHeight(const std::string& answer) {
        eng::JavaBridge::get().registerMethod(ZorbixBridgeClassName, "bannerHeight", "()Ljava/lang/String;",
                                              [answer](const std::vector<eng::JavaArg>&) { return answer; });
    }
};

TEST_F(BannerRuleTest, ShrinksOnlyForABannerBetweenZeroAndTheScreenHeight) {
    struct Case {
        const char* answer;
        float deviceHeight;
        float expectedScaleY;
    };
    // The factor is 1 - banner / screen height, so 100 on 1080 gives about 0.907. Trailing text
    // after the digits is ignored, as in "100px". Text without a number, a number too large for an
    // int, and a banner as high as the screen or higher all leave the scale at 1.
    const Case cases[] = {
        {"100", 1080, 1.0f - 100.0f / 1080.0f},
        {"100px", 1080, 1.0f - 100.0f / 1080.0f},
        {"1079", 1080, 1.0f - 1079.0f / 1080.0f},
        {"0", 1080, 1.0f},
        {"-5", 1080, 1.0f},
        {"1080", 1080, 1.0f},
        {"5000", 1080, 1.0f},
        {"tall", 1080, 1.0f},
        {"99999999999", 1080, 1.0f},
        {"100", 0, 1.0f},  // the screen height was never read
        {"100", std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const Case& c : cases) {
        answerBannerHeight(c.answer);
        Device_Resosultion_Height = c.deviceHeight;
        eng::RefPtr<eng::Node> node(eng::Node::create());
        // Starts from an anchor the rule never sets, so the check below proves it moves to the
        // bottom centre even in rows where nothing shrinks.
        node->setAnchorPoint(eng::Vec2(0.25f, 0.25f));

        AppDelegate::GetBannerHeight(node.get());

        EXPECT_FLOAT_EQ(node->getScaleY(), c.expectedScaleY) << c.answer << " on " << c.deviceHeight;
        EXPECT_EQ(node->getScaleX(), 1.0f);
        EXPECT_EQ(node->getAnchorPoint(), eng::Vec2(0.5f, 0.0f)) << c.answer;
    }
}

TEST_F(BannerRuleTest, ShrinksOnceAndLeavesOtherScalesAlone) {
    answerBannerHeight("100");
    Device_Resosultion_Height = 1080;
    eng::RefPtr<eng::Node> layer(eng::Node::create());
    AppDelegate::GetBannerHeight(layer.get());
    AppDelegate::GetBannerHeight(layer.get());
    // A second shrink would give about 0.823 instead of 0.907. The rule acts only on a node whose
    // vertical scale is still 1, so calling it again does no harm.
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.0f - 100.0f / 1080.0f);

    eng::RefPtr<eng::Node> scaled(eng::Node::create());
    scaled->setScaleY(0.8f);
    AppDelegate::GetBannerHeight(scaled.get());
    EXPECT_EQ(scaled->getScaleY(), 0.8f);
    // A node with a scale of its own keeps its anchor too, unlike an unscaled node whose banner
    // answer is refused.
    EXPECT_EQ(scaled->getAnchorPoint(), eng::Vec2(0.0f, 0.0f));
}

}  // namespace
