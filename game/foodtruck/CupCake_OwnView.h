#pragma once
// The cupcake's second step: the tray of batter is baked in the oven. The tray slides in when the door first
// opens; the child pushes it into the oven (it rides 50 above the finger), closes the door, starts the oven,
// and after the bake opens the door once more: the baked cupcakes slide out by themselves, the big burst
// plays and the scene pops 2 s later. Input is never locked and the settings panel never hides.
#include "game/foodtruck/OvenFrame.h"

class CupCake_OwnView : public OvenFrame {
  public:
    // The tray's start (off the right edge) and where it rests in front of the oven (design units).
    static constexpr eng::Vec2 kTrayStart{1500, 266}, kTrayRest{478, 226};
    // The tray above the finger while dragged.
    static constexpr eng::Vec2 kTrayOffset{0, 50};
    // The cupcakes inside the oven.
    static constexpr eng::Vec2 kOvenItemAt{493, 455};
    // How the baked cupcakes leave: 1 s after the door tap, down and then off to the right (0.7 s each).
    static constexpr float kTakeOutDelay = 1.0f, kTakeOutSlide = 0.7f;
    static constexpr eng::Vec2 kTakeOutDown{0, -200}, kTakeOutRight{800, 0};
    // The baked cupcakes' z order as they slide out over the door.
    static constexpr int kTakeOutZ = 3;
    static const char* const kRawPicture;
    static const char* const kBakedPicture;

    static eng::Scene* createScene() { return sceneWith<CupCake_OwnView>(); }
    bool init() override;

    // The tray (the carrier) and whether a finger drags it.
    eng::Sprite* getTray() const { return _tray; }
    bool isDraggingTray() const { return _dragging; }

  protected:
    void onDoorOpening() override;
    void onCooked(int n) override;
    void pickFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void dragFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void releaseFood(const eng::Touch* touch, const eng::Vec2& at) override;

  private:
    // The baked cupcakes slide out, the burst, the pop 2 s later.
    void takeOut();

    eng::Sprite* _tray = nullptr;
    bool _dragging = false;
};
