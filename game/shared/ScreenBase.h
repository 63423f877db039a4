#pragma once
// The base of every screen layer of the game: the small members that every scene class carries under the
// same names, whether or not anything calls them, with one implementation here. A screen derives from
// ScreenBase instead of eng::Layer and overrides a member only where it behaves differently.
//
// Each member has a plain form and a timer form taking the elapsed seconds, so that
//     scheduleOnce(&ScreenBase::Touch_Enable, 2.0f);      // or &MyScreen::Touch_Enable
// arms it as a one-shot timer and `Touch_Enable();` calls it at once. The timer forms call the plain ones.
// A screen that overrides a plain form hides the base's timer form: bring it back with
//     using ScreenBase::ReplaceScene;
//
// The scene factory of a screen is one line:
//     static eng::Scene* createScene() { return sceneWith<MyScreen>(); }
#include "engine/core/scene.h"

namespace eng {
class Ref;
}

class ScreenBase : public eng::Layer {
  public:
    ~ScreenBase() override = default;

    // Switch the engine's single global input switch on / off.
    virtual void Touch_Enable();
    void Touch_Enable(float dt);
    virtual void Touch_Disable();
    void Touch_Disable(float dt);
    // Plays "tap button.mp3" once.
    virtual void Tap_Sound();
    // A praise voice drawn from the seven (kPraiseVoices); a try-again voice drawn from the four.
    virtual void appriciation();
    virtual void wrong_appriciation();
    // Starts delivery of the Back key to onKeyReleased (most screens arm it 2.0 s after their build).
    virtual void KeyBackOn();
    void KeyBackOn(float dt);
    // What a screen does when its work is done. By default it pops the running scene, as the pushed steps
    // do (cooking steps, machines); screens that move on elsewhere override it.
    virtual void ReplaceScene();
    void ReplaceScene(float dt);
    // A round's countdown; nothing by default. Screens with a countdown override it.
    virtual void CowndowStart();
    void CowndowStart(float dt);
    // Nothing; some screens schedule it every frame.
    virtual void viewScale();
    void viewScale(float dt);
    // Ends the director (no button of the game reaches it).
    virtual void menuCloseCallback(eng::Ref* sender);
};

// `scene` (a new plain scene when none is given) holding one new T at z order 0, built by T's init() and
// handed to automatic release; a failed build leaves the scene empty. Not yet running: the caller runs,
// replaces or pushes it. A physics game passes its own: sceneWith<T>(eng::PhysicsWorld::createScene(g)).
template <class T>
eng::Scene* sceneWith(eng::Scene* scene = nullptr) {
    if (!scene) scene = eng::Scene::create();
    if (T* layer = eng::create<T>()) scene->addChild(layer, 0);
    return scene;
}
