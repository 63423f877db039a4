// The state dump: exactly the documented keys, node entries in world space, and every log it gathers.
#include "engine/app/dump.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/application.h"
#include "engine/app/glview.h"
#include "engine/core/actions.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "tests/engine/app/app_fixture.h"

namespace {

class GlobalsApp : public eng::Application {
  public:
    void fillDumpGlobals(nlohmann::json& globals) override { globals["coins"] = 37; }
};

using DumpTest = AppTest;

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
    layer->setScaleX(0.8f);
    scene->addChild(layer);
    eng::Sprite* coin = eng::Sprite::create("coin.png");  // placeholder: 100 x 100
    coin->setName("coin");
    coin->setTag(4);
    coin->setPosition(1094, 400);
    coin->setRotation(0);
    coin->setOpacity(128);
    coin->runAction(eng::DelayTime::create(5.0f));
    layer->addChild(coin, 3);
    eng::ProgressTimer* bar = eng::ProgressTimer::create("bar.png");
    bar->setPercentage(50);
    layer->addChild(bar);

    const nlohmann::json d = driver.dump();
    const nlohmann::json& l = d.at("nodes").at("children").at(0);
    EXPECT_EQ(d["nodes"]["class"], "Scene");
    EXPECT_EQ(l["class"], "Layer");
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
    EXPECT_NEAR(box[0].get<double>(), 977.6 - 40, 1e-3);
    EXPECT_NEAR(box[1].get<double>(), 350, 1e-3);
    EXPECT_NEAR(box[2].get<double>(), 80, 1e-3);
    EXPECT_NEAR(box[3].get<double>(), 100, 1e-3);
}

TEST_F(DumpTest, GathersStoreAudioJavaMessagesLogAndGlobals) {
    GlobalsApp app;
    runScene();
    eng::KeyValueStore::get().setIntegerForKey("TotalCoin", 12);
    eng::Audio::get().playEffect("ding.wav");
    eng::JavaBridge::get().callStaticVoid("org/x/Ads", "hideBanner",
                                          "()V");  // nothing answers: logged, not found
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
    EXPECT_EQ(d["audio"][0]["id"], 1);
    ASSERT_EQ(d["java"].size(), 1u);
    EXPECT_EQ(d["java"][0]["method"], "hideBanner");
    EXPECT_EQ(d["java"][0]["found"], false);
    ASSERT_EQ(d["messages"].size(), 1u);
    EXPECT_EQ(d["messages"][0]["text"], "Well done \xF0\x9F\x8E\x89");
    EXPECT_EQ(d["messages"][0]["title"], "Prize");
    bool logged = false;
    for (const auto& line : d["log"]) logged = logged || line == "test: a line for the dump";
    EXPECT_TRUE(logged);
    EXPECT_EQ(d["globals"]["coins"], 37);
}

TEST_F(DumpTest, WithoutARunningSceneNodesIsNull) {
    EXPECT_TRUE(driver.dump()["nodes"].is_null());
    EXPECT_TRUE(driver.dump()["scenes"].empty());
}

TEST(Application, DefaultsAndTheNewestDelegateIsTheInstance) {
    EXPECT_EQ(eng::Application::getInstance(), nullptr);
    {
        eng::Application first;
        auto second = std::make_unique<eng::Application>();
        EXPECT_EQ(eng::Application::getInstance(), second.get());
        // The game stores a new delegate before deleting the old one: the new one stays the instance.
        auto third = std::make_unique<eng::Application>();
        second.reset();
        EXPECT_EQ(eng::Application::getInstance(), third.get());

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
    eng::Director::get().reset();
    eng::GLView* view = eng::GLView::create("render view");
    eng::GLView::setCurrent(view);
    EXPECT_EQ(eng::GLView::getCurrent()->getName(), "render view");
    view->setFrameSize(2048, 1536);
    view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::StretchToFill);
    EXPECT_EQ(eng::Director::get().getFrameSize(), eng::Size(2048, 1536));
    EXPECT_EQ(view->getDesignResolutionSize(), eng::Size(1024, 768));
    EXPECT_EQ(eng::Director::get().designToPixels(eng::Vec2(512, 384)), eng::Vec2(1024, 768));
    eng::GLView::setCurrent(nullptr);
    eng::Director::get().reset();
}

}  // namespace
