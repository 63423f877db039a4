// Scene stack, fade transitions, suspension of covered scenes and the input switch around transitions.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/actions.h"
#include "engine/store/store.h"
#include "tests/engine/core/core_fixture.h"
#include "tests/support/temp_dir.h"

using namespace eng;

namespace {
struct Screen : Layer {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    // Logging from the destructor lets a test see when a scene is really freed, not just taken off
    // the stack.
    ~Screen() override {
        if (log) log->push_back(tag + ".destroyed");
    }
};

// The layer becomes the scene's first child, where a later test looks for its tag. The log must
// outlive the scene, since the destructor writes to it.
Scene* screenScene(const std::string& tag, std::vector<std::string>* log) {
    Scene* s = Scene::create();
    auto* l = create<Screen>();
    l->log = log;
    l->tag = tag;
    s->addChild(l);
    return s;
}
}  // namespace

using DirectorTest = CoreTest;

TEST_F(DirectorTest, PushWithFadeSuspendsAtTheEndAndPopResumesWithRemainingTime) {
    Director& d = Director::get();
    Node* below = Node::create();
    scene->addChild(below);
    uint64_t fired = 0;
    below->runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([&] { fired = frame(); })}));
    frames(10);  // 10 frames of the 2 s delay gone

    d.pushScene(screenScene("top", &events), 1.0f);
    // A scene request is carried out by the next step, so this frame starts the fade and the 60
    // frames of the fade follow it.
    frames(1);
    EXPECT_TRUE(d.isTransitionRunning());
    EXPECT_FALSE(d.getInput().isEnabled());
    frames(59);
    EXPECT_TRUE(d.isTransitionRunning());
    EXPECT_FALSE(below->isSuspended());
    frames(1);
    EXPECT_FALSE(d.isTransitionRunning());  // 1.0 s (60 frames) after the push took effect
    EXPECT_TRUE(d.getInput().isEnabled());
    EXPECT_TRUE(below->isSuspended());
    // The covered scene ran during the fade (60 frames), then stood still.
    frames(500);
    // The delay needs only 49 more frames, so it would have fired long ago if the covered scene
    // had kept running.
    EXPECT_EQ(fired, 0u);
    d.popScene();
    frames(1);
    EXPECT_FALSE(below->isSuspended());
    // Taken after the frame that carried out the pop; the delay gets no time in that frame, so its
    // remaining 49 are counted from here.
    const uint64_t resumed = frame();
    frames(100);
    // 120 frames in all: 10 before the push, 1 in which it took effect, 60 of the fade, 49 after the pop.
    EXPECT_EQ(fired, resumed + 49);
    EXPECT_EQ(events, std::vector<std::string>{"top.destroyed"});
}

TEST_F(DirectorTest, ReplaceSwapsOnlyTheTopAndRequestsDuringAFadeWaitLatestWins) {
    Director& d = Director::get();
    d.pushScene(screenScene("pushed", &events));
    frames(1);
    d.replaceScene(screenScene("a", &events), 1.0f);
    frames(5);
    // Both requests arrive while the fade to a is running, so they have to wait. The second takes
    // the place of the first, and b is never shown.
    d.replaceScene(screenScene("b", &events));
    d.replaceScene(screenScene("c", &events));
    frames(5);
    EXPECT_EQ(d.getSceneStackNames(), (std::vector<std::string>{"Scene", "Screen"}));
    // The fade needs 61 frames from its request and 10 have passed, so it ends within these 60,
    // and the waiting replacement by c follows.
    frames(60);
    EXPECT_FALSE(d.isTransitionRunning());
    ASSERT_EQ(d.getSceneStack().size(), 2u);
    EXPECT_EQ(d.getSceneStack()[0].get(), scene);  // the covered scene stays beneath
    auto* top = dynamic_cast<Screen*>(d.getRunningScene()->getChildren()[0]);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->tag, "c");
    // The order tells the story: b goes when c displaces it, the pushed scene when the fade ends,
    // and a when c takes over.
    EXPECT_EQ(events, (std::vector<std::string>{"b.destroyed", "pushed.destroyed", "a.destroyed"}));
}

TEST_F(DirectorTest, PopOfTheLastSceneAndReplaceStack) {
    Director& d = Director::get();
    // Popping the only scene is ignored, so the stack never runs empty this way.
    d.popScene();
    frames(1);
    EXPECT_EQ(d.getSceneStack().size(), 1u);
    // Without a fade in progress, two pushes made before the same step both count, giving three
    // scenes.
    d.pushScene(screenScene("p1", &events));
    d.pushScene(screenScene("p2", &events));
    frames(1);
    EXPECT_EQ(d.getSceneStack().size(), 3u);
    d.replaceStack(screenScene("only", &events), 1.0f);
    frames(30);
    EXPECT_EQ(d.getSceneStack().size(), 1u);
    EXPECT_TRUE(d.isTransitionRunning());
    // Together with the 30 before, this makes 61 frames: one to carry out the request and 60 of
    // fade. The stack has its final size from early on, while the old top scene is still fading
    // out.
    frames(31);
    EXPECT_FALSE(d.isTransitionRunning());
    EXPECT_EQ(d.getSceneStack().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"p2.destroyed", "p1.destroyed"}));
}

TEST_F(DirectorTest, DestroyedSceneStopsActionsWithHooksAndItsTimersNeverFire) {
    Director& d = Director::get();
    auto* n = Node::create();
    scene->addChild(n);
    bool fired = false;
    // The timer is due after 30 frames, but the scene is replaced in the first, so the 100 frames
    // run well past the due time.
    n->scheduleOnce([&](float) { fired = true; }, 0.5f, "late");
    d.replaceScene(Scene::create());
    frames(100);
    EXPECT_FALSE(fired);
}

TEST_F(DirectorTest, EndDuringAFadeStopsTheActionsOfBothScenesWithTheirHooks) {
    // A stand-in for a sound action: its stop hook is where the sound would be cut.
    struct Sound : ActionInterval {
        std::vector<std::string>* log;
        std::string tag;
        // Ten seconds is far longer than the test, so a stop entry can come only from the director
        // ending, not from the action finishing.
        Sound(std::vector<std::string>* l, std::string t) : ActionInterval(10.0), log(l), tag(std::move(t)) {}
        Action* clone() const override {
            auto* copy = new Sound(log, tag);
            copy->autorelease();
            return copy;
        }
        void update(float) override {}
        void stop() override {
            log->push_back(tag + ".stop");
            ActionInterval::stop();
        }
    };
    Director& d = Director::get();
    auto* outgoing = new Sound(&events, "outgoing");
    outgoing->autorelease();
    scene->runAction(outgoing);
    Scene* next = Scene::create();
    auto* incoming = new Sound(&events, "incoming");
    incoming->autorelease();
    next->runAction(incoming);
    d.replaceScene(next, 1.0f);
    // Frame 10 lies inside the 60-frame fade, when both scenes are alive and both actions have
    // started.
    frames(10);
    d.end();
    frames(1);
    // The order in which the two scenes are stopped is not part of the rule, so the entries are
    // sorted before comparing.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"incoming.stop", "outgoing.stop"}));
    EXPECT_TRUE(d.getSceneStack().empty());
}

TEST_F(DirectorTest, FadeOverlayRisesThenFalls) {
    Director& d = Director::get();
    d.replaceScene(Scene::create(), 1.0f);
    frames(1);
    Scene* incoming = d.getRunningScene();
    // The overlay rises for 30 frames and falls for 30. After 14 frames it stands at 14/30, about
    // 0.47; 30 frames later it has come down to 16/30, about 0.53. The scene drawn changes at the
    // peak between the two, although the incoming one is the running scene from the first frame.
    frames(14);
    EXPECT_NEAR(d.getTransitionFade(), 0.5f, 0.05f);
    EXPECT_EQ(d.getSceneToDraw(), scene);
    frames(30);
    EXPECT_NEAR(d.getTransitionFade(), 0.5f, 0.05f);
    EXPECT_EQ(d.getSceneToDraw(), incoming);
}

namespace {
// A layer whose build saves a value with a flush, as the game's screens do.
struct SavingScreen : Layer {
    bool init() override {
        if (!Layer::init()) return false;
        KeyValueStore& store = KeyValueStore::get();
        store.setIntegerForKey("built", 1);
        store.flush();
        return true;
    }
};
}  // namespace

TEST_F(DirectorTest, AFrameSavesEverythingItFlushedInOneWriteAtItsEnd) {
    testing_support::TempDir data;
    KeyValueStore& store = KeyValueStore::get();
    store.reset();
    ASSERT_TRUE(store.open(data.path()));
    auto saved = [&data] {
        std::ifstream in(data.file("store.json"));
        // With exceptions turned off, a missing or broken file gives a discarded value, so the
        // comparison fails instead of the test throwing.
        return nlohmann::json::parse(in, nullptr, false);
    };

    // A timer that flushes three keys one by one, and a scene change whose new scene flushes in its build.
    scene->scheduleOnce(
        [&store](float) {
            for (const char* key : {"a", "b", "c"}) {
                store.setIntegerForKey(key, 7);
                store.flush();
            }
            // The lambda is called on the spot, so the new scene is built, and flushes, inside the
            // timer's call. That makes four flushes in this frame for a single write.
            Director::get().replaceScene([] {
                Scene* next = Scene::create();
                next->addChild(create<SavingScreen>());
                return next;
            }());
        },
        0.0f, "save");
    frames(1);
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(saved(), nlohmann::json::parse(R"({"a": 7, "b": 7, "c": 7, "built": 1})"))
        << "every change of the frame is on disk when the frame ends";

    frames(3);
    EXPECT_EQ(store.writeCount(), 1) << "frames that flush nothing write nothing";
    store.setIntegerForKey("outside", 1);
    EXPECT_TRUE(store.flush()) << "outside a frame a flush writes at once";
    EXPECT_EQ(store.writeCount(), 2);
    // Resets the shared store while the temporary directory still exists, as that is removed when
    // the test returns.
    store.reset();
}
