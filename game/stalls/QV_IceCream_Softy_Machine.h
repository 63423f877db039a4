#pragma once
// The soft-serve machine, pushed over the cone stall without a transition. The child drags the powder scoop,
// the milk jug and the blender onto the bowl one after another (each is used once and leaves to the left
// while the next slides in), taps the blender's switch, opens the machine's door, drags the bowl onto the
// tank's opening to pour the mix in, closes the door, turns the handle twice and presses the machine switch:
// the swirl comes out onto the cone chosen at the stall, and the done button, translucent until then, lights
// up and pulses. Its tap pops the scene; nothing is handed back.
//
// The cone and the flavour scoop shown are elements 1 and 2 of QV_IceCream_Cone_MainTain, read once when the
// scene is built and never written. Input is never switched off: the steps are guarded by tags, opacities and
// running actions. Positions are design units in the layer's space.
#include <array>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class NodeGrid;
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class Hand_Indication;
class RZ_Setting_Panel;

class QV_IceCream_Softy_Machine : public ScreenBase {
  public:
    // The tools, numbered as the current step while one is dragged.
    static constexpr int kPowderScoop = 1, kMilkJug = 2, kBlender = 3;
    // The current step beyond the tools: the blender runs, the bowl is dragged.
    static constexpr int kStepBlenderRun = 4, kStepPour = 5;
    // Tags of the tools and the blender switch once used; of the bowl while it may be dragged and once
    // poured.
    static constexpr int kTagUsed = 10;
    static constexpr int kTagBowlReady = 20;
    // Door tags: shut, may be opened, open, may be closed, closed for good.
    static constexpr int kDoorShut = 0, kDoorMayOpen = 10, kDoorOpen = 50, kDoorMayClose = 100,
                         kDoorClosed = 5000;
    // Handle tags: may be turned, turning or done. Machine-switch tags: may be pressed, pressed.
    static constexpr int kHandleReady = 10, kHandleBusy = 500;
    static constexpr int kSwitchReady = 10, kSwitchPressed = 50;
    // The handle turns that make the mix ready for the machine switch.
    static constexpr int kTurns = 2;
    // From the machine switch's press to the swirl on the cone, and from there to the done button (seconds).
    static constexpr float kSwirlDelay = 1.9f, kDoneDelay = 0.4f;
    // The z order a dragged tool or bowl takes.
    static constexpr int kDragZ = 1000;

    static eng::Scene* createScene() { return sceneWith<QV_IceCream_Softy_Machine>(); }
    // Forgets Setting_Panel_Softy and Hand_Softy_Machine when they are this scene's.
    ~QV_IceCream_Softy_Machine() override;
    bool init() override;

    // The touch handlers (the touch in layer space); the begin always claims, never swallows. A cancelled
    // touch ends like a touch end: a dragged tool or bowl goes home.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    virtual void onTouchCancelled(eng::Touch* touch);

    // After `delay` s the tool slides to `target` in 0.5 s with "entry_Sound.mp3"; the hand then glides from
    // just above the target to the bowl, without end.
    void tool_entry(eng::Sprite* tool, const eng::Vec2& target, float delay);
    // The same slide and sound, without a hint (the tool leaves).
    void tool_exit(eng::Sprite* tool, const eng::Vec2& target, float delay);
    // One step of the mix: 1 powder, 2 milk, 3 the blender put on the bowl, 4 the blender run, 5 the bowl
    // poured into the tank. Ends the drag; ends with a small burst at the bowl.
    void use_tool_action(int step);
    // The blink hint at the handle; the handle may be turned.
    void show_handle_indication();
    void show_handle_indication(float dt);

    // ---- For tests ----
    // Tool 1 to 3 and its shadow.
    eng::Sprite* getTool(int n) const { return _tools[size_t(n - 1)].sprite; }
    eng::Sprite* getToolShadow(int n) const { return _tools[size_t(n - 1)].shadow; }
    const eng::Vec2& getToolHome(int n) const;
    eng::Sprite* getBowl() const { return _bowl; }
    eng::Sprite* getBowlShadow() const { return _bowlShadow; }
    eng::Sprite* getPowderLayer() const { return _powder; }
    eng::Sprite* getMixLayer() const { return _milk; }
    eng::Sprite* getPowderStream() const { return _powderStream; }
    eng::Sprite* getBowlTarget() const { return _bowlTarget; }
    eng::ParticleSystem* getMilkStream() const { return _milkStream; }
    eng::Sprite* getBlenderSwitch() const { return _blenderSwitch; }
    eng::Sprite* getBlenderLight() const { return _blenderLight; }
    eng::Sprite* getBowlRim() const { return _bowlRim; }
    eng::Sprite* getFallingSwirl() const { return _fallingSwirl; }
    eng::NodeGrid* getTankGrid() const { return _tankGrid; }
    eng::Sprite* getTankLiquid() const { return _tankLiquid; }
    eng::ParticleSystem* getTankStream() const { return _tankStream; }
    eng::Sprite* getDoor() const { return _door; }
    eng::Sprite* getMachineSwitch() const { return _machineSwitch; }
    eng::Sprite* getMachineLight() const { return _machineLight; }
    eng::Sprite* getNozzle() const { return _nozzle; }
    eng::Sprite* getHandle() const { return _handle; }
    eng::Sprite* getCone() const { return _cone; }
    eng::Sprite* getScoop() const { return _scoop; }
    eng::Sprite* getFilledSwirl() const { return _filledSwirl; }
    eng::Sprite* getDoneButton() const { return _done; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    Hand_Indication* getHint() const { return _hint; }
    // The current step (0 none, 1 to 3 a tool dragged, 4 the blender runs, 5 the bowl dragged), whether a
    // drag is in progress, the dragged item's z before the drag, and the handle turns made.
    int getCurrentStep() const { return _step; }
    bool isDragging() const { return _dragging; }
    int getSavedZ() const { return _savedZ; }
    int getTurnCount() const { return _turns; }

  private:
    struct Tool {
        eng::Sprite* sprite = nullptr;
        eng::Sprite* shadow = nullptr;
    };
    eng::Sprite* dragged() const;
    void turnHandle();
    void pressMachineSwitch();
    void tapDoor();
    // Sends a dragged tool or the bowl home with its shadow and z; the drag ends.
    void endDrag();

    std::array<Tool, 3> _tools{};
    eng::Sprite* _bowl = nullptr;
    eng::Sprite* _powder = nullptr;
    eng::Sprite* _milk = nullptr;
    eng::Sprite* _bowlShadow = nullptr;
    eng::Sprite* _bowlFront = nullptr;
    eng::Sprite* _powderStream = nullptr;
    eng::Sprite* _bowlTarget = nullptr;
    eng::ParticleSystem* _milkStream = nullptr;
    eng::Sprite* _blenderSwitch = nullptr;
    eng::Sprite* _blenderLight = nullptr;
    eng::Sprite* _bowlRim = nullptr;
    eng::Sprite* _fallingSwirl = nullptr;
    eng::Sprite* _machineBody = nullptr;
    eng::NodeGrid* _tankGrid = nullptr;
    eng::Sprite* _tankLiquid = nullptr;
    eng::Sprite* _machineTop = nullptr;
    eng::ParticleSystem* _tankStream = nullptr;
    eng::Sprite* _door = nullptr;
    eng::Sprite* _window = nullptr;
    eng::Sprite* _machineSwitch = nullptr;
    eng::Sprite* _machineLight = nullptr;
    eng::Sprite* _nozzle = nullptr;
    eng::Sprite* _nozzleRing = nullptr;
    eng::Sprite* _handle = nullptr;
    eng::Sprite* _cone = nullptr;
    eng::Sprite* _scoop = nullptr;
    eng::Sprite* _filledSwirl = nullptr;
    eng::Sprite* _done = nullptr;
    RZ_Setting_Panel* _panel = nullptr;
    Hand_Indication* _hint = nullptr;

    int _step = 0;
    bool _dragging = false;
    int _savedZ = 0;
    int _turns = 0;
};
