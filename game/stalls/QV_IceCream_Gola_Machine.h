#pragma once
// The ice-gola crusher, pushed over the cone stall without a transition while it prepares a gola. The child
// drags the bowl of ice cubes onto the crusher (the drop happens while moving, at the first touch of the
// invisible target): the bowl tips, six cubes tumble in 0.4 s apart and the bowl goes home. Then the child
// turns the handle three times, 2 s a turn; each turn crushes two cubes and fills the cup below a little
// more. After the third turn the finished gola plays its animation, the cup shows the full ice and the done
// button, translucent until then, lights up and pulses; its tap pops the scene at once. Nothing is handed
// back.
//
// Input is never switched off: tags, opacities and running actions guard the items. Positions are design
// units in the layer's space.
#include <array>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class Hand_Indication;
class RZ_Setting_Panel;

class QV_IceCream_Gola_Machine : public ScreenBase {
  public:
    // The cubes that fall into the crusher, and the handle turns that crush them, two a turn.
    static constexpr int kCubes = 6;
    static constexpr int kTurns = 3;
    // The ice bowl's tag once delivered; the handle's tags: ready to turn, turning or used.
    static constexpr int kTagDelivered = 10;
    static constexpr int kHandleReady = 10, kHandleBusy = 500;
    // Seconds between falling cubes, of one cube's fall, and of one handle turn.
    static constexpr float kCubeInterval = 0.4f, kCubeFall = 0.4f, kTurnTime = 2.0f;
    // From the third turn to the finished gola, and from its start to the done button (seconds).
    static constexpr float kGolaDelay = 2.1f, kDoneDelay = 1.5f;
    // The ice bowl's home; it enters from 500 below it.
    static constexpr float kBowlHomeX = 834.0f, kBowlHomeY = 126.0f, kBowlEntryDrop = 500.0f;

    static eng::Scene* createScene() { return sceneWith<QV_IceCream_Gola_Machine>(); }
    // Forgets Setting_Panel_Gola and Hand_Gola_Machine when they are this scene's.
    ~QV_IceCream_Gola_Machine() override;
    bool init() override;

    // The touch handlers (the touch in layer space); the begin always claims, never swallows. A cancelled
    // touch ends like a touch end: a dragged bowl goes home.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    virtual void onTouchCancelled(eng::Touch* touch);

    // The bowl delivered: it tips over the crusher and the cubes start to fall.
    void ice_fall_animation();
    // One call of the cube fall: the next cube falls, or, once six have, the bowl goes home and the handle
    // gets ready.
    void bowl_ice_fall(float dt);
    // The cube falling now passes behind the crusher top.
    void ice_order(float dt);
    // The blink hint at the handle; the handle may be turned.
    void show_handle_indication();
    void show_handle_indication(float dt);
    // The finished gola's animation, the full cup and the done button made ready.
    void gola_json_display(float dt);

    // ---- For tests ----
    eng::Sprite* getIceBowl() const { return _bowl; }
    eng::Sprite* getDropTarget() const { return _dropTarget; }
    eng::Sprite* getHandle() const { return _handle; }
    eng::Sprite* getHeap() const { return _heap; }
    eng::Sprite* getMachineLight() const { return _light; }
    eng::Sprite* getCup() const { return _cup; }
    // Cup ice A fades each turn's picture in; B follows once it is in.
    eng::Sprite* getCupIceA() const { return _cupIceA; }
    eng::Sprite* getCupIceB() const { return _cupIceB; }
    // Cube 1 to 6 resting in the crusher, and falling.
    eng::Sprite* getCrusherCube(int n) const { return _restCubes[size_t(n - 1)]; }
    eng::Sprite* getFallingCube(int n) const { return _fallingCubes[size_t(n - 1)]; }
    eng::ParticleSystem* getIceSpray() const { return _spray; }
    eng::SkeletonAnimation* getGola() const { return _gola; }
    eng::Sprite* getDoneButton() const { return _done; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    Hand_Indication* getHint() const { return _hint; }
    // Whether a finger drags the bowl; the turn counter (1 while the bowl is dragged, then the turns made);
    // the cubes dropped so far.
    bool isDraggingBowl() const { return _bowlDrag; }
    int getTurnCount() const { return _turns; }
    int getCubeCount() const { return _cubes; }

  private:
    void turnHandle();

    eng::Sprite* _heap = nullptr;
    eng::Sprite* _machine = nullptr;
    std::array<eng::Sprite*, kCubes> _restCubes{};
    eng::Sprite* _crusherTop = nullptr;
    eng::Sprite* _light = nullptr;
    eng::Sprite* _handle = nullptr;
    eng::Sprite* _cup = nullptr;
    eng::Sprite* _cupIceB = nullptr;
    eng::Sprite* _cupIceA = nullptr;
    eng::Sprite* _bowl = nullptr;
    std::array<eng::Sprite*, kCubes> _fallingCubes{};
    eng::ParticleSystem* _spray = nullptr;
    eng::SkeletonAnimation* _gola = nullptr;
    eng::Sprite* _dropTarget = nullptr;
    eng::Sprite* _done = nullptr;
    RZ_Setting_Panel* _panel = nullptr;
    Hand_Indication* _hint = nullptr;

    bool _bowlDrag = false;
    int _turns = 0;
    int _cubes = 0;
};
