// The state dump: exactly the documented keys, node entries in world space, and every log it gathers.
#include "engine/app/dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/application.h"
#include "engine/app/glview.h"
#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/files/files.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/ui/image_button.h"
#include "engine/ui/menu.h"
#include "tests/engine/app/app_fixture.h"

namespace {

// Each dump test builds a small scene through the AppTest fixture, optionally steps frames, then
// calls driver.dump() and compares the JSON with what was set up. The nodes part is a tree that
// follows the scene graph, while store, audio, java, messages and log are gathered from
// engine-wide singletons that the test fills by calling them directly. GlobalsApp stands in for a
// game that adds its own values to the dump. The last two tests leave the fixture aside and check
// which Application counts as the instance and how GLView passes sizes on to the Director.
class GlobalsApp : public eng::Application {
  public:
    // The dump passes in its "globals" object to be filled, so this value is read back as
    // d["globals"]["coins"].
    void fillDumpGlobals(nlohmann::json& globals) override { globals["coins"] = 37; }
};

using DumpTest = AppTest;

// The keys are compared as a whole set, so an added key fails the test just as a missing one does.
// No GlobalsApp exists here, so "globals" must be an empty object and not null.
TEST_F(DumpTest, HasExactlyTheDocumentedTopLevelKeys) {
    runScene();
    const nlohmann::json d = driver.dump();
    std::set<std::string> keys;
    for (auto it = d.begin(); it != d.end(); ++it) keys.insert(it.key());
    EXPECT_EQ(keys, (std::set<std::string>{"frame", "scenes", "transition", "input", "nodes", "store",
                                           "audio", "java", "messages", "log", "globals"}));
    EXPECT_TRUE(d["globals"].is_object());
    EXPECT_TRUE(d["globals"].empty());
}

TEST_F(DumpTest, DescribesNodesInWorldSpaceWithPercentOnlyOnBars) {
    eng::Scene* scene = runScene();
    eng::Layer* layer = eng::Layer::create();
    // Only x is scaled, so a dump that mixed up the axes or reported one uniform scale would fail
    // the checks on "scale" and "box" below.
    layer->setScaleX(0.8f);
    scene->addChild(layer);
    eng::Sprite* coin = eng::Sprite::create("coin.png");  // placeholder: 100 x 100
    coin->setName("coin");
    coin->setTag(4);
    coin->setPosition(1094, 400);
    coin->setRotation(0);
    coin->setOpacity(128);
    // The delay is longer than the test's run, and no frame is stepped, so exactly one action is
    // still attached when the dump is taken.
    coin->runAction(eng::DelayTime::create(5.0f));
    // The coin is added before the bar but with the higher z. The children checked below therefore
    // show drawing order, not the order of adding.
    layer->addChild(coin, 3);
    eng::ProgressTimer* bar = eng::ProgressTimer::create("bar.png");
    bar->setPercentage(50);
    layer->addChild(bar);

    const nlohmann::json d = driver.dump();
    // The document is const, and on a const json operator[] with a missing key is undefined
    // behaviour, while at() throws. That makes a missing level here a clear test failure.
    const nlohmann::json& l = d.at("nodes").at("children").at(0);
    EXPECT_EQ(d["nodes"]["class"], "Scene");
    EXPECT_EQ(l["class"], "Layer");
    // The scale was set as the float 0.8f, which widens to about 0.80000001. Comparing equal to
    // the double 0.8 requires the dump to write the short decimal value and not the widened float.
    EXPECT_EQ(l["scale"], nlohmann::json({0.8, 1.0}));
    ASSERT_EQ(l["children"].size(), 2u);
    const nlohmann::json& b = l["children"][0];  // z 0 before z 3
    const nlohmann::json& c = l["children"][1];
    EXPECT_EQ(b["class"], "ProgressTimer");
    EXPECT_DOUBLE_EQ(b.at("percent").get<double>(), 50.0);
    EXPECT_EQ(c["class"], "Sprite");
    EXPECT_FALSE(c.contains("percent"));
    EXPECT_EQ(c["name"], "coin");
    EXPECT_EQ(c["tag"], 4);
    EXPECT_EQ(c["picture"], "coin.png");
    EXPECT_EQ(c["text"], "");
    EXPECT_DOUBLE_EQ(c["x"].get<double>(), 1094.0);  // position in the parent
    EXPECT_EQ(c["opacity"], 128);
    EXPECT_EQ(c["visible"], true);
    EXPECT_EQ(c["z"], 3);
    EXPECT_EQ(c["actions"], 1);
    EXPECT_TRUE(c["children"].empty());
    // The box is in world space: 100 x 100 squeezed to 80 x 100 around x = 512 + 582 * 0.8.
    const nlohmann::json& box = c["box"];
    // The box is left, bottom, width, height. The left edge is 977.6 - 40 = 937.6, and since y is
    // not scaled the bottom is 400 - 50 = 350. The tolerance absorbs float rounding in the
    // transforms.
    EXPECT_NEAR(box[0].get<double>(), 977.6 - 40, 1e-3);
    EXPECT_NEAR(box[1].get<double>(), 350, 1e-3);
    EXPECT_NEAR(box[2].get<double>(), 80, 1e-3);
    EXPECT_NEAR(box[3].get<double>(), 100, 1e-3);
}

// A stall's moment: a customer skeleton with a queued reaction and a hidden slot, a success burst under way,
// a tinted flipped item and a serve button that stays disabled.
TEST_F(DumpTest, ShowsColourFlipEnabledParticlesAndSkeletonState) {
    eng::Files::get().setSearchPaths({FG_SKELETON_FIXTURES, FG_EFFECTS_FIXTURES});
    eng::Scene* scene = runScene();
    auto* customer =
        eng::SkeletonAnimation::createWithFile("fairground_monkey.json", "fairground_monkey.atlas");
    customer->setName("customer");
    customer->setTimeScale(1.5f);
    // The first animation has to be set before the next one is queued behind it. Track 1 is
    // skipped on purpose: the dump must still list it, as an empty entry, so that the position in
    // "tracks" equals the track number.
    customer->setAnimation(0, "walk", true);
    customer->addAnimation(0, "jump", false, 0.0f);
    customer->setAnimation(2, "jump", false);
    customer->setSlotAlpha("hat", 0.0f);
    scene->addChild(customer);
    auto* burst = eng::ParticleSystem::create("hint_burst.plist");
    burst->setName("burst");
    scene->addChild(burst);
    eng::Sprite* cup = eng::Sprite::create("cup.png");
    cup->setName("cup");
    cup->setColor(eng::Color3B(255, 0, 128));
    cup->setFlippedX(true);
    scene->addChild(cup);
    eng::ImageButton* serve = eng::ImageButton::create("serve.png");
    serve->setName("serve");
    serve->setEnabled(false);
    scene->addChild(serve);
    eng::MenuItemImage* item = eng::MenuItemImage::create("ok.png", "");
    item->setName("ok");
    eng::Menu* menu = eng::Menu::create({item});
    menu->setName("menu");
    scene->addChild(menu);
    // These frames let the burst emit particles, yet are few enough that "walk" is still current
    // with "jump" waiting in its queue.
    driver.frames(10);

    const nlohmann::json d = driver.dump();
    // Looks only at the scene's direct children and returns a copy, or null when the name is
    // absent. The menu's item is one level deeper and is therefore reached through the menu's own
    // children.
    auto node = [&d](const std::string& name) {
        for (const nlohmann::json& n : d["nodes"]["children"])
            if (n["name"] == name) return n;
        return nlohmann::json();
    };
    const nlohmann::json c = node("customer");
    EXPECT_EQ(c["skeleton"]["timeScale"], 1.5);
    ASSERT_EQ(c["skeleton"]["tracks"].size(), 3u);
    // Comparing with a parsed object checks the whole entry, so an unexpected extra key in a track
    // would fail too.
    EXPECT_EQ(c["skeleton"]["tracks"][0], nlohmann::json::parse(R"({"animation": "walk", "loop": true,
        "queued": [{"animation": "jump", "loop": false}]})"));
    EXPECT_EQ(c["skeleton"]["tracks"][1],
              nlohmann::json::parse(R"({"animation": "", "loop": false, "queued": []})"));
    EXPECT_EQ(c["skeleton"]["tracks"][2]["animation"], "jump");
    EXPECT_EQ(c["skeleton"]["slots"]["hat"], 0.0);
    // This test never sets the head's alpha, so the value comes from the loaded skeleton. 0xc0 /
    // 255 is about 0.753, which shows that slot alphas are given from 0 to 1, unlike a node's
    // opacity of 0 to 255.
    EXPECT_NEAR(c["skeleton"]["slots"]["head"].get<double>(), 0xc0 / 255.0, 1e-6);
    EXPECT_EQ(c["skeleton"]["slots"].size(), 3u);
    EXPECT_EQ(c["color"], nlohmann::json({255, 255, 255}));
    EXPECT_FALSE(c.contains("particles"));

    const nlohmann::json b = node("burst");
    EXPECT_EQ(b["particles"]["active"], true);
    // The live count can be compared with the system itself because no frame runs between the dump
    // and this line.
    EXPECT_EQ(b["particles"]["live"], burst->getParticleCount());
    EXPECT_GT(b["particles"]["live"].get<int>(), 0);
    EXPECT_FALSE(b.contains("skeleton"));

    const nlohmann::json s = node("cup");
    EXPECT_EQ(s["color"], nlohmann::json({255, 0, 128}));
    EXPECT_EQ(s["flip"], nlohmann::json({true, false}));
    // A plain sprite has no "enabled" key at all. Only the button, the menu and the menu item
    // report one here.
    EXPECT_FALSE(s.contains("enabled"));
    EXPECT_EQ(node("serve")["enabled"], false);
    EXPECT_EQ(node("serve")["flip"], nlohmann::json({false, false}));
    EXPECT_EQ(node("menu")["enabled"], true);
    EXPECT_EQ(node("menu")["children"][0]["enabled"], true);

    // The driver describes one node the same way.
    EXPECT_EQ(driver.describe(customer), c);
    EXPECT_TRUE(driver.describe(nullptr).is_null());

    // The burst runs out: inactive, then no particle left.
    driver.seconds(2.0);
    EXPECT_EQ(driver.describe(burst)["particles"], nlohmann::json::parse(R"({"active": false, "live": 0})"));
}

TEST_F(DumpTest, GathersStoreAudioJavaMessagesLogAndGlobals) {
    // Constructing the app makes it the current instance, and nothing else links it to the dump,
    // so it has to stay alive until dump() has run.
    GlobalsApp app;
    runScene();
    eng::KeyValueStore::get().setIntegerForKey("TotalCoin", 12);
    eng::Audio::get().playEffect("ding.wav");
    eng::JavaBridge::get().callStaticVoid("org/x/Ads", "hideBanner",
                                          "()V");  // nothing answers: logged, not found
    // The text ends in a four-byte UTF-8 character, which must come through to the JSON unchanged.
    eng::showMessageBox("Well done \xF0\x9F\x8E\x89", "Prize");
    ENG_LOGI("test", "a line for the dump");
    driver.frames(2);

    const nlohmann::json d = driver.dump();
    EXPECT_EQ(d["frame"], 2);
    EXPECT_EQ(d["scenes"], nlohmann::json({"Scene"}));
    EXPECT_EQ(d["transition"], false);
    EXPECT_EQ(d["input"], true);
    EXPECT_EQ(d["store"]["TotalCoin"], 12);
    ASSERT_EQ(d["audio"].size(), 1u);
    EXPECT_EQ(d["audio"][0]["operation"], "playEffect");
    EXPECT_EQ(d["audio"][0]["file"], "ding.wav");
    // The first effect after a reset gets id 1.
    EXPECT_EQ(d["audio"][0]["id"], 1);
    ASSERT_EQ(d["java"].size(), 1u);
    EXPECT_EQ(d["java"][0]["method"], "hideBanner");
    EXPECT_EQ(d["java"][0]["found"], false);
    ASSERT_EQ(d["messages"].size(), 1u);
    EXPECT_EQ(d["messages"][0]["text"], "Well done \xF0\x9F\x8E\x89");
    EXPECT_EQ(d["messages"][0]["title"], "Prize");
    bool logged = false;
    // Other code may log as well, so the line is searched for and the count is not checked. An
    // entry has the form "tag: message".
    for (const auto& line : d["log"]) logged = logged || line == "test: a line for the dump";
    EXPECT_TRUE(logged);
    EXPECT_EQ(d["globals"]["coins"], 37);
}

TEST_F(DumpTest, WithoutARunningSceneNodesIsNull) {
    // Dumping before any scene runs must work: the tree is null, while the scene list stays an
    // empty array.
    EXPECT_TRUE(driver.dump()["nodes"].is_null());
    EXPECT_TRUE(driver.dump()["scenes"].empty());
}

TEST(Application, DefaultsAndTheNewestDelegateIsTheInstance) {
    // Needs every earlier test to have destroyed its Application, because the instance is global
    // to the process.
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    {
        eng::Application first;
        auto second = std::make_unique<eng::Application>();
        EXPECT_EQ(eng::Application::getInstance(), second.get());
        // The game stores a new delegate before deleting the old one: the new one stays the instance.
        auto third = std::make_unique<eng::Application>();
        // Destroying an app that is no longer the instance must not clear the pointer. At the end
        // of the block third goes first and then first, after which none may be left.
        second.reset();
        EXPECT_EQ(eng::Application::getInstance(), third.get());

        // Every field starts at 1, a value that none of the defaults has, so each check below
        // proves that the call wrote that field.
        eng::GLView::setGLContextAttrs(eng::GLContextAttrs{1, 1, 1, 1, 1, 1, 1});
        third->initGLContextAttrs();
        const eng::GLContextAttrs a = eng::GLView::getGLContextAttrs();
        EXPECT_EQ(a.redBits, 8);
        EXPECT_EQ(a.greenBits, 8);
        EXPECT_EQ(a.blueBits, 8);
        EXPECT_EQ(a.alphaBits, 8);
        EXPECT_EQ(a.depthBits, 24);
        EXPECT_EQ(a.stencilBits, 8);
        EXPECT_EQ(a.multisamplingCount, 0);
        EXPECT_TRUE(third->applicationDidFinishLaunching());
    }
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
}

TEST(GLView, ForwardsFrameAndDesignSizesToTheDirector) {
    // The Director is shared by all tests, so it is reset before and after to keep these sizes
    // from leaking into others.
    eng::Director::get().reset();
    eng::GLView* view = eng::GLView::create("render view");
    eng::GLView::setCurrent(view);
    EXPECT_EQ(eng::GLView::getCurrent()->getName(), "render view");
    view->setFrameSize(2048, 1536);
    view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::StretchToFill);
    EXPECT_EQ(eng::Director::get().getFrameSize(), eng::Size(2048, 1536));
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(1024, 768));
    // The frame is twice the design size on both axes, 2048 / 1024 = 1536 / 768 = 2, so (512, 384)
    // maps to (1024, 768).
    EXPECT_EQ(eng::Director::get().designToPixels(eng::Vec2(512, 384)), eng::Vec2(1024, 768));
    eng::GLView::setCurrent(nullptr);
    eng::Director::get().reset();
}

}  // namespace
