#pragma once
// The oven that several cooking steps of the food truck bake in. The child taps the closed door to open it,
// puts the food in, taps the door to close it, taps the start button, watches an 8 s bar fill while the food
// fades and turns into its cooked picture, opens the door again and takes the cooked food out; a big burst
// follows and the scene pops 2 s after the take-out.
//
// OvenFrame holds what every oven shares: its items (background, the oven's puff, the food inside, the door,
// the progress bar, the start button), the door's and the button's states, the bake timeline and the end. A
// scene adds its carrier (the tray, plate or peel that brings the food in) and its touch rules through the
// hooks below:
//
//   build       initOven(hint, panel, food inside), the carrier, finishOven();
//   door tap    openDoor() swings the door open and then calls onDoorOpening(), where the scene brings its
//               carrier in (isBaked() tells the second opening from the first); once its food is in, the
//               scene calls letDoorClose();
//   bake        the cooked swap of each piece of food calls onCooked(n) for the scene's hint;
//   touches     touch begin tests the door and the button first and hands the rest to pickFood(); moves go
//               to dragFood(), the touch end and a cancelled touch alike to releaseFood().
//
// States are kept in opacities, 0..255:
//   door    255 closed and tappable (opens); 254 busy (swinging, open and waiting for the food, closed while
//           baking, open for the take-out, for good at the end); 253 open with the food inside (closes);
//   button  254 not pressable; 255 pressable (from 0.7 s after a close); 254 again once pressed, for good.
//
// Positions are design units in the layer's space; times are seconds. Hit tests use the items' boxes and
// their opacities or tags; whether an item is visible is never tested. The frame never locks input itself
// (lockInputFor is there for the ovens that do).
#include <cstdint>
#include <vector>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class ParticleSystem;
class ProgressTimer;
}  // namespace eng

class OvenFrame : public CookingStepFrame {
  public:
    // Opacity states of the door and the start button (see the top of the file).
    static constexpr uint8_t kReady = 255, kBusy = 254, kFoodIn = 253;
    // Seconds: the door's swing (the half-open picture shows that long); from a close to the pressable
    // button; the bar's fill and the cooked swap; when the food starts to fade and how long each fade takes;
    // how long "oven_ready.mp3" plays after the bake (the door answers again at 8 + 2.41 = 10.41 s).
    static constexpr float kDoorSwing = 0.1f, kButtonArmDelay = 0.7f, kBakeTime = 8.0f, kFadeDelay = 4.0f,
                           kFadeTime = 4.0f, kReadySoundTime = 2.41f;
    // The food's opacity halfway through the bake.
    static constexpr uint8_t kHalfBaked = 150;
    // Seconds from a door tap until a carrier slides in, and the slide's length.
    static constexpr float kCarrierDelay = 1.0f, kCarrierSlide = 0.7f;
    // From the take-out to the pop (seconds).
    static constexpr float kOvenEndDelay = 2.0f;

    // The door's places (closed and open), the oven's puff, the progress bar and the start button.
    static constexpr eng::Vec2 kDoorClosedAt{483, 393}, kDoorOpenAt{497, 412};
    static constexpr eng::Vec2 kBurstAt{495, 433};
    static constexpr eng::Vec2 kProgressAt{494, 722};
    static constexpr eng::Vec2 kButtonAt{174, 721};
    // Where every oven moves the settings panel's game-list sprite.
    static constexpr eng::Vec2 kGameListAt{-70, 600};
    // The first hint, on the closed door.
    static constexpr eng::Vec2 kFirstHintAt{487, 608};

    // Pictures: the door closed, half open and open; the button off and on; the bar; the background.
    static const char* const kDoorClosed;
    static const char* const kDoorHalfOpen;
    static const char* const kDoorOpen;
    static const char* const kButtonOff;
    static const char* const kButtonOn;
    static const char* const kBackgroundPicture;
    static const char* const kBurstFile;

    // One piece of food baked inside the oven (hidden until it goes in).
    struct OvenItemSpec {
        const char* picture = nullptr;
        const char* cookedPicture = nullptr;
        eng::Vec2 position;
        float scale = 1.0f;
        uint8_t opacity = 255;
    };

    // ---- The routine ----

    // Touch begin's tests in order, the first that passes acting: the door at 255 opens, the door at 253
    // closes, the button at 255 starts the bake. False when none passed.
    bool tapDoorOrButton(const eng::Vec2& layerPoint);
    // Door at 255: hand hidden, "oven_open.mp3", door 254 with the half-open picture and 0.1 s later the
    // open picture at its open place; then onDoorOpening().
    void openDoor();
    // Door at 253: the hint taps at the button, "oven_close.mp3", door 254 half open and 0.1 s later closed
    // at its closed place; the button turns pressable 0.7 s later.
    void closeDoor();
    // Button at 255: button 254 (for good) with the "on" picture, "oven_turn_on.mp3", the bar fills in 8 s;
    // each piece of food fades to 150 from 4 s to 8 s, swaps to its cooked picture at 8 s and comes back to
    // 255 by 12 s; "oven_ready.mp3" plays from 8 s for 2.41 s, then the button shows "off" and the door is at
    // 255 again (10.41 s after the tap).
    void startBaking();

    // ---- Touch handlers ----

    // The door and button tests, then (when none acted) the scene's pickFood; always claims the touch.
    bool onTouchBegan(eng::Touch* touch) override;
    // The scene's dragFood.
    void onTouchMoved(eng::Touch* touch) override;
    // The scene's releaseFood; a cancelled touch comes here too (the frame's onTouchCancelled).
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What the scenes and tests read ----

    eng::Sprite* getBackground() const { return _background; }
    eng::ParticleSystem* getOvenBurst() const { return _burst; }
    // Food inside the oven, n from 1.
    eng::Sprite* getOvenItem(int n = 1) const { return _items[size_t(n - 1)].sprite; }
    int getOvenItemCount() const { return int(_items.size()); }
    eng::Sprite* getDoor() const { return _door; }
    eng::Sprite* getProgressBack() const { return _progressBack; }
    eng::ProgressTimer* getProgressFill() const { return _progressFill; }
    eng::Sprite* getProgressFront() const { return _progressFront; }
    eng::Sprite* getStartButton() const { return _button; }
    // Set by the first cooked swap; decides what the next opening does.
    bool isBaked() const { return _baked; }

  protected:
    OvenFrame() = default;

    // The head of the build: the frame's hint layer and settings panel (z 50), the game-list sprite moved to
    // (-70, 600), then the background, the oven's puff (stopped), the food inside (hidden), the door, the
    // bar and the start button, in that order. False when the layer's init fails.
    bool initOven(Hand_Indication*& hintSlot, RZ_Setting_Panel*& panelSlot,
                  const std::vector<OvenItemSpec>& items);
    // The tail of the build, after the scene's carrier: the first hint (the hand taps the closed door),
    // viewScale every frame, and the frame's finishFrame().
    void finishOven();

    // ---- Hooks of the scenes ----

    // After openDoor()'s own steps.
    virtual void onDoorOpening() = 0;
    // After the cooked swap of food n (its picture, the baked flag, the puff).
    virtual void onCooked(int n) { (void)n; }
    // Touch begin when neither the door nor the button acted; `at` is the touch in the layer's space.
    virtual void pickFood(const eng::Touch* touch, const eng::Vec2& at) {
        (void)touch;
        (void)at;
    }
    // Every touch move, and the touch end or cancel.
    virtual void dragFood(const eng::Touch* touch, const eng::Vec2& at) {
        (void)touch;
        (void)at;
    }
    virtual void releaseFood(const eng::Touch* touch, const eng::Vec2& at) {
        (void)touch;
        (void)at;
    }

    // ---- Helpers of the scenes ----

    // The food is in: the door goes to 253, so its next tap closes it.
    void letDoorClose();
    // The carrier runs: delay 1 s, a 0.7 s move to `to`.
    void bringCarrier(eng::Node* carrier, const eng::Vec2& to);
    // All input off now and on again `seconds` later (Touch_Enable as a one-shot timer).
    void lockInputFor(float seconds);
    // The hint hand taps at `at` (angle 0, scale 0.6, practically without end) after `delay` seconds.
    void tapHint(const eng::Vec2& at, float delay, int dx = 1, int dy = 1);
    // The hint hand glides from `from` to `to` (angle 0, delay 2 s, scale 0.6, practically without end).
    void glideHint(const eng::Vec2& from, const eng::Vec2& to);

  private:
    struct OvenItem {
        OvenItemSpec spec;
        eng::Sprite* sprite = nullptr;
    };
    // The door shows `picture` now and `settled` at `place` after the swing.
    void swingDoor(const char* picture, const char* settled, const eng::Vec2& place);
    void cookedSwap(int n);
    void bakeEnd();

    eng::Sprite* _background = nullptr;
    eng::ParticleSystem* _burst = nullptr;
    std::vector<OvenItem> _items;
    eng::Sprite* _door = nullptr;
    eng::Sprite* _progressBack = nullptr;
    eng::ProgressTimer* _progressFill = nullptr;
    eng::Sprite* _progressFront = nullptr;
    eng::Sprite* _button = nullptr;
    bool _baked = false;
};
