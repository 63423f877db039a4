#pragma once
// The frame every cooking step of the food truck shares. The hub pushes a step's scene over itself; the scene
// lets the child pick tools, drag them onto targets and watch each one do its work, then pops itself once,
// which uncovers the hub. A cooking scene derives from CookingStepFrame and adds only its own layout, tools,
// targets and sequences; what every step does the same way lives here:
//
//   build      initFrame() (hint layer and settings panel, published in the scene's globals), the scene's
//              own layout and first hint, then finishFrame() (wide-screen squeeze, Back key after 2.0 s,
//              anchor, banner rule, reward listener cleared, touch listener);
//   picking    a touch on an item at opacity 255 whose box (in the item's parent's space, so a tool on the
//              tool plate is tested in the plate's space) holds the point; "tap button.mp3";
//   dragging   a use-sprite drag (the item hides, its use sprite follows the finger plus an offset) or an
//              item drag (the item itself follows the finger, tested with its unscaled picture rectangle);
//              the settings panel hides for the drag;
//   dropping   at the first move whose hit test succeeds: panel shown, hand hidden, the drop sound, the
//              item at opacity 254 for good, selection cleared, then the tool's own effect;
//   release    at touch end and at a cancelled touch alike: the panel shows again and an undropped item
//              goes back;
//   tool plate "Jucie_FruitPlate.png" with its home at the right edge, slides out and back between tools;
//   the end    the big burst at the window's centre and the pop after the step's end delay, at most once.
//
// The frame never locks input. Scenes with touch rules of their own override the touch handlers and use the
// helpers below (hit tests, drag rectangle, drop, release); the tool table is for the plain cases.
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Action;
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class Hand_Indication;
class RZ_Setting_Panel;

class CookingStepFrame : public ScreenBase {
  public:
    // z order of the hint layer and the settings panel (the cupcake batter passes its own).
    static constexpr int kSharedLayerZ = 50;
    // Seconds from the build to the Back key, from the last drop to the pop (most steps), of one slide of
    // the tool plate, and of the pause while it is out of view between two tools.
    static constexpr float kBackKeyDelay = 2.0f;
    static constexpr float kEndDelay = 2.0f;
    static constexpr float kPlateSlide = 0.7f;
    static constexpr float kPlatePause = 0.5f;
    // The tool plate's picture, its default home (x before the edge offset; design units) and where it
    // waits out of view.
    static const char* const kToolPlatePicture;
    static constexpr float kPlateHomeX = 907.0f, kPlateHomeY = 605.0f;
    static constexpr float kPlateParkedX = 1500.0f, kPlateParkedY = 605.0f;
    // Where the big burst of a finished step plays (design units).
    static constexpr float kEndBurstX = 512.0f, kEndBurstY = 384.0f;
    // Sounds of a pick and of a drop.
    static const char* const kDropSound;

    // The two ways a picked item follows the finger.
    enum class DragStyle {
        UseSprite,  // the item hides on its plate; its use sprite follows the finger plus an offset
        Item,       // the item itself follows the finger in its parent's space, with no offset
    };

    // One draggable tool of the plain kind. The item's position when it is added is its home.
    struct Tool {
        eng::Sprite* item = nullptr;  // what the child picks, on the tool plate or on the layer
        eng::Node* target = nullptr;  // where it drops (any node; its box is taken into the layer)
        DragStyle style = DragStyle::Item;
        eng::Sprite* use = nullptr;          // the use sprite of a use-sprite drag, a child of the layer
        eng::Vec2 offset{0.0f, 70.0f};       // the use sprite's place above the finger (design units)
        bool mustBeVisible = false;          // pick only while the item is shown
        bool plateMustBeIdle = false;        // pick only while the tool plate runs no action
        const char* dropSound = kDropSound;  // nullptr: a silent drop
        std::function<void()> onDrop;        // the tool's own effect, after the frame's part of the drop
    };

    ~CookingStepFrame() override;

    // ---- Build ----

    // Build step 1: the layer's own init, then a hint layer and a settings panel, each written into its
    // global slot at once and added at its z order (hint first). False when the layer's init fails.
    bool initFrame(Hand_Indication*& hintSlot, RZ_Setting_Panel*& panelSlot, int hintZ = kSharedLayerZ,
                   int panelZ = kSharedLayerZ);
    // The build's last steps: x scale 0.8 on the wide-screen profile, KeyBackOn once after 2.0 s, anchor
    // (0.5, 1), the banner rule, the reward listener cleared, and the touch listener (its cancel is a
    // release).
    void finishFrame();
    // The full-window background picture at (512, 384), scaled to the window, at z 0.
    eng::Sprite* addBackground(const std::string& picture);
    // The tool plate at `start`, at z order `z`; its home is the default (907 + edgeOffset(), 605).
    eng::Sprite* addToolPlate(const eng::Vec2& start, int z);

    // The horizontal offset of items at the right edge: I5Width on the wide-screen profile, where the layer
    // is squeezed and the edge lies further out; 0 on 4:3 screens, where it would push tools off the window.
    static float edgeOffset();

    // ---- Tools ----

    // Adds a tool of the plain kind and returns its number (1, 2, ...); its item's position is its home.
    int addTool(const Tool& tool);
    const Tool& getTool(int number) const { return _tools[size_t(number - 1)].spec; }
    int getToolCount() const { return int(_tools.size()); }
    // The picked tool (0: none).
    int getSelectedTool() const { return _selected; }

    // ---- Touch handlers (override for a scene's own rules) ----

    // Records the touch points and picks among the tools; always claims the touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // Records the touch points and drags the picked tool; drops it at the first move that hits.
    virtual void onTouchMoved(eng::Touch* touch);
    // Records the touch points and releases.
    virtual void onTouchEnded(eng::Touch* touch);
    // A cancelled touch is a release, as at the touch end.
    virtual void onTouchCancelled(eng::Touch* touch);

    // ---- Helpers for the scenes' own handlers ----

    // The touch in the layer's space and in `space`'s (the tool plate's, for tools lying on it).
    eng::Vec2 layerPoint(const eng::Touch* touch) const;
    static eng::Vec2 pointIn(const eng::Node* space, const eng::Touch* touch);
    // Whether `item` can be picked at `pointInParent` (its parent's space): its box holds the point and its
    // opacity is 255 (ready); optionally also shown.
    static bool canPick(const eng::Node* item, const eng::Vec2& pointInParent, bool mustBeVisible = false);
    // A node's box in the layer's space, whatever its parent.
    eng::Rect boxInLayer(const eng::Node* node) const;
    // The item-drag hit rectangle: the item's position taken into the layer's space, with the item's content
    // size at scale 1 centred on it (its own scale is not applied).
    eng::Rect itemDragRect(const eng::Node* item) const;
    // Drops the picked tool now: the frame's part of a drop, then the tool's onDrop.
    void dropSelected();
    // Releases: the panel shows again; a picked, undropped tool goes back; the selection is cleared.
    void releaseSelected();
    // A particle system from `file`, stopped at once, at `position` on the layer at z order `z` (an inert
    // system when the file is missing).
    eng::ParticleSystem* addStoppedParticle(const std::string& file, const eng::Vec2& position, int z);
    // `action` after a delay of `delay` seconds (a sequence of the two).
    static eng::Action* afterDelay(float delay, eng::Action* action);

    // ---- Tool plate ----

    eng::Sprite* getToolPlate() const { return _plate; }
    const eng::Vec2& getToolPlateHome() const { return _plateHome; }
    void setToolPlateHome(const eng::Vec2& home) { _plateHome = home; }
    // The plate is sliding (it runs an action).
    bool isToolPlateMoving() const;
    // After `delay`, the plate slides home / out of view in 0.7 s.
    void slideToolPlateIn(float delay);
    void slideToolPlateOut(float delay);
    // Between two tools: after `delay` the plate slides out of view, `showNext` runs, 0.5 s later it slides
    // home again. Runs on the plate alone.
    void changeTool(float delay, std::function<void()> showNext);

    // ---- The end ----

    // The big burst at the window's centre after `burstDelay` seconds, and ReplaceScene once after
    // `endDelay` seconds (both counted from now).
    void finishStep(float endDelay = kEndDelay, float burstDelay = 0.0f);
    // Pops the scene, uncovering the hub; a second call does nothing.
    using ScreenBase::ReplaceScene;
    void ReplaceScene() override;
    bool hasPopped() const { return _popped; }

    // ---- What the scene's callbacks and tests read ----

    Hand_Indication* getHint() const { return _hint; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    // The last touch point in the layer's space and in the tool plate's space (the layer's without a plate).
    const eng::Vec2& getLastTouch() const { return _lastTouch; }
    const eng::Vec2& getLastPlateTouch() const { return _lastPlateTouch; }

  protected:
    CookingStepFrame() = default;
    // Records the touch points of the handlers.
    void recordTouch(const eng::Touch* touch);

  private:
    struct ToolState {
        Tool spec;
        eng::Vec2 home;
    };
    void dragSelected(const eng::Touch* touch);

    Hand_Indication* _hint = nullptr;
    RZ_Setting_Panel* _panel = nullptr;
    Hand_Indication** _hintSlot = nullptr;
    RZ_Setting_Panel** _panelSlot = nullptr;
    eng::Sprite* _plate = nullptr;
    eng::Vec2 _plateHome{kPlateHomeX, kPlateHomeY};
    std::vector<ToolState> _tools;
    int _selected = 0;
    eng::Vec2 _lastTouch;
    eng::Vec2 _lastPlateTouch;
    bool _popped = false;
};
