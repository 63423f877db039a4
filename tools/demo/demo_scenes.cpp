/*
 * Builds the demo's scenes and notes in DemoRecord the frame at which each thing happens. The
 * first scene stacks a QuietLayer over the DemoLayer, whose pictures start delays, re-arm a timer,
 * ask for a video or push the CoverLayer's scene. Tap handlers store the request frame first and
 * then act, and the delayed calls and timers store the frame they fire in. The update methods feed
 * DemoRecord::observeFrame, and the demo layer also works out from gaps between its updates how
 * long it was covered.
 */
#include "tools/demo/demo_scenes.h"

#include <functional>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/message_box.h"
#include "tools/demo/demo_app.h"

namespace demo {
namespace {

// Signed, unlike the director's counter, so it fits the record's fields where -1 means not
// happened yet.
int64_t frameNow() {
    return static_cast<int64_t>(eng::Director::get().getFrameCount());
}

// Tests the touch in the node's own space, where the picture spans (0, 0) to its content size.
// Position and scale, including a parent's such as QuietLayer's 0.8, are therefore accounted for
// by the conversion.
bool hits(const eng::Node* node, const eng::Touch* touch) {
    const eng::Size s = node->getContentSize();
    return eng::Rect(0, 0, s.width, s.height).containsPoint(node->convertTouchToNodeSpace(touch));
}

// Calls action when a touch that began on the node ends on it.
void onTap(eng::Node* node, std::function<void()> action) {
    eng::TouchListener* l = eng::TouchListener::create();
    // A touch claimed by onBegan is swallowed, so it does not go on to the listeners behind this
    // one.
    l->setSwallowTouches(true);
    l->onBegan = [node](eng::Touch* t) {
        // Counted before the hit test, so during a transition a touch counts even when it misses
        // the picture, and once for each of these listeners it reaches.
        if (eng::Director::get().isTransitionRunning()) ++DemoRecord::get().touchesDuringTransitions;
        return node->isVisible() && hits(node, t);
    };
    l->onEnded = [node, action = std::move(action)](eng::Touch* t) {
        // Lifting the finger off the picture cancels the tap: neither sound nor action follows.
        if (hits(node, t)) {
            eng::Audio::get().playEffect("demo_tap.wav");
            action();
        }
    };
    node->addTouchListener(l);
}

eng::Sprite* addPicture(eng::Node* parent, const std::string& picture, const std::string& name, eng::Vec2 at,
                        const std::string& caption) {
    eng::Sprite* s = eng::Sprite::create(picture);
    s->setName(name);
    s->setPosition(at);
    parent->addChild(s);
    if (!caption.empty()) {
        eng::Label* l = eng::Label::createWithSystemFont(caption, 22.0f);
        l->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        // With its anchor at the top centre, the caption hangs 8 units below the picture: for one
        // 100 high at y 460 its top is at 460 - 50 - 8 = 402. It is the parent's child, not the
        // picture's, so it adds nothing to the tap area.
        l->setPosition(at.x, at.y - s->getContentSize().height * 0.5f - 8.0f);
        parent->addChild(l);
    }
    return s;
}

}  // namespace

// ---- DemoLayer ----

eng::Scene* DemoLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::create<DemoLayer>(), 0);
    scene->addChild(eng::create<QuietLayer>(), 1);
    return scene;
}

bool DemoLayer::init() {
    if (!Layer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B(38, 70, 120, 255)), -1);

    eng::Label* title = eng::Label::createWithSystemFont("Fairground demo", 56.0f);
    title->setName("title");
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(512.0f, 680.0f);
    title->setTextColor(eng::Color4B(255, 230, 120, 255));
    addChild(title);

    // The names given here are the keys for the getChildByName calls below; change both together.
    addPicture(this, "demo_balloon.png", "balloon", eng::Vec2(220, 460), "re-arm timer");
    addPicture(this, "demo_coin.png", "coin", eng::Vec2(420, 460), "1 s delay");
    addPicture(this, "demo_push.png", "push", eng::Vec2(620, 460), "push scene");
    addPicture(this, "demo_video.png", "video", eng::Vec2(820, 460), "watch video");

    // The bar's track: the full length, so the half-full bar reads as half.
    eng::LayerColor* track = eng::LayerColor::create(eng::Color4B(20, 24, 40, 255), 408.0f, 48.0f);
    // Centres the track on the bar: 308 + 408 / 2 = 512 and 226 + 48 / 2 = 250, the bar's own
    // position.
    track->setPosition(308.0f, 226.0f);
    addChild(track);
    eng::ProgressTimer* bar = eng::ProgressTimer::create("demo_bar.png");
    bar->setName("bar");
    // Midpoint x 0 with a change rate of (1, 0) makes the bar grow from its left edge along x
    // only, at full height.
    bar->setMidpoint(eng::Vec2(0.0f, 0.5f));
    bar->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
    bar->setPercentage(50.0f);
    bar->setColor(eng::Color3B(255, 210, 90));
    // setScale sets both axes, so setScaleY has to follow it; the other way round the height would
    // be scaled by 4 too.
    bar->setScale(4.0f);
    bar->setScaleY(0.4f);
    bar->setPosition(512.0f, 250.0f);
    addChild(bar);
    eng::Label* barCaption = eng::Label::createWithSystemFont("50 %", 26.0f);
    barCaption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    barCaption->setPosition(512.0f, 190.0f);
    addChild(barCaption);

    // The recorded pair describes a single tap. After taps in frames 100 and 130 the run frame is
    // 130, so the first firing in 160 reads as 30 until the second one in 190 makes it 60.
    onTap(getChildByName("coin"), [this] {
        DemoRecord::get().delayRunFrame = frameNow();
        runAction(eng::Sequence::create({eng::DelayTime::create(1.0f), eng::CallFunc::create([] {
                                             DemoRecord::get().delayFiredFrame = frameNow();
                                             ENG_LOGI("demo", "1.0 s delay fired in frame %lld",
                                                      static_cast<long long>(frameNow()));
                                         })}));
    });
    onTap(getChildByName("balloon"), [this] {
        // Within the first second this moves the pending launch firing. Once that has fired, it
        // adds a second entry to oneShotFiredFrames instead.
        DemoRecord::get().oneShotRearmedFrame = frameNow();
        scheduleOnce(&DemoLayer::oneShot, 1.0f);
    });
    onTap(getChildByName("push"), [] {
        DemoRecord::get().pushRequestFrame = frameNow();
        eng::Director::get().pushScene(CoverLayer::createScene(), 1.0f);
    });

    onTap(getChildByName("video"), [] {
        // The call returns nothing; the outcome arrives later through the natives registered in
        // DemoApp::applicationDidFinishLaunching.
        eng::JavaBridge::get().callStaticVoid("org/fairground/demo/Ads", "showRewardedVideo", "()V");
    });

    setKeyboardEnabled(true);
    // Without per-frame updates neither transitions nor the covered time would be recorded.
    scheduleUpdate();
    DemoRecord::get().oneShotArmedFrame = frameNow();
    scheduleOnce(&DemoLayer::oneShot, 1.0f);
    // The timer and the DelayTime below run for the same 5 seconds, one through the scheduler and
    // one through actions. If the layer was covered for 140 frames and both fire in frame 440,
    // toJson reports 440 - 140 = 300 live frames for each.
    scheduleOnce(&DemoLayer::longTimer, 5.0f);
    runAction(eng::Sequence::create({eng::DelayTime::create(5.0f), eng::CallFunc::create([] {
                                         DemoRecord::get().longDelayFiredFrame = frameNow();
                                     })}));
    return true;
}

void DemoLayer::update(float) {
    DemoRecord& r = DemoRecord::get();
    r.observeFrame();
    const int64_t now = frameNow();
    // Updates in consecutive frames differ by 1. With the last one in frame 120 and this one in
    // 200, frames 121 to 199 were missed: 200 - 120 - 1 = 79. A later gap overwrites the two frame
    // fields but adds to suspendedFrames.
    if (_lastUpdateFrame >= 0 && now > _lastUpdateFrame + 1) {
        // The layer stood still in between: it was covered.
        r.coveredLastLiveFrame = _lastUpdateFrame;
        r.resumedFrame = now;
        r.suspendedFrames += now - _lastUpdateFrame - 1;
    }
    _lastUpdateFrame = now;
}

void DemoLayer::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) ++DemoRecord::get().demoBacks;
}

void DemoLayer::oneShot(float) {
    // Keeps a list rather than the latest frame, so an unwanted extra firing shows in the dump.
    DemoRecord::get().oneShotFiredFrames.push_back(eng::Director::get().getFrameCount());
}

void DemoLayer::longTimer(float) {
    DemoRecord::get().longTimerFiredFrame = frameNow();
}

// ---- QuietLayer ----

bool QuietLayer::init() {
    if (!Layer::init()) return false;
    // Squeezes the layer so that a star tap lands only if touch conversion honours a parent's
    // scale.
    setScaleX(0.8f);
    eng::Sprite* star = addPicture(this, "demo_star.png", "star", eng::Vec2(900, 300), "tap me (x 0.8)");
    onTap(star, [] { ++DemoRecord::get().starTaps; });
    return true;
}

void QuietLayer::onKeyReleased(eng::KeyCode key) {
    // init does not enable the keyboard, so a count above 0 would mean keys reach layers that did
    // not ask for them.
    if (key == eng::KeyCode::Back) ++DemoRecord::get().quietBacks;
}

// ---- CoverLayer ----

eng::Scene* CoverLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::create<CoverLayer>(), 0);
    return scene;
}

bool CoverLayer::init() {
    if (!Layer::init()) return false;
    addChild(eng::LayerColor::create(eng::Color4B(110, 40, 60, 255)), -1);
    eng::Label* title = eng::Label::createWithSystemFont("Cover scene", 56.0f);
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(512.0f, 680.0f);
    addChild(title);
    eng::Sprite* pop = addPicture(this, "demo_pop.png", "pop", eng::Vec2(512, 400), "pop back");
    onTap(pop, [] {
        DemoRecord::get().popRequestFrame = frameNow();
        eng::Director::get().popScene();
    });
    setKeyboardEnabled(true);
    // Keeps observeFrame called while the demo layer is covered; otherwise the frame stamped on
    // rewards would stand still.
    scheduleUpdate();
    return true;
}

void CoverLayer::update(float) {
    // During a fade the demo layer may update in the same frame; observeFrame ignores the second
    // call.
    DemoRecord::get().observeFrame();
}

void CoverLayer::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    ++DemoRecord::get().coverBacks;
    eng::showMessageBox("Back reached the cover scene \xF0\x9F\x8E\xA1", "Demo");
}

// ---- DemoGameLayer ----

eng::Scene* DemoGameLayer::createScene(int number) {
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::create<DemoGameLayer>(number), 0);
    return scene;
}

// Schedules no update, so observeFrame is not called from this layer and the transition records do
// not advance while its scene runs alone.
bool DemoGameLayer::init(int number) {
    if (!Layer::init()) return false;
    eng::Label* l = eng::Label::createWithSystemFont("Demo game " + std::to_string(number), 56.0f);
    l->setName("game");
    l->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    l->setPosition(512.0f, 384.0f);
    addChild(l);
    return true;
}

}  // namespace demo
