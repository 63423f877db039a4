#pragma once
// The poke bowl's third step: two pieces of meat grilled in the oven. Every door opening switches all input
// off for a moment and slides a plate in from the right. The child drags each raw piece from the plate into
// either free slot of the oven (the door can be closed once both are in, while the plate leaves), bakes
// them, opens the door again and drags each grilled piece back onto its own place on the plate; after the
// second the plate leaves, the big burst follows 1.0 s later and the scene pops 2.0 s after that piece.
// Every drop, in and out, plays the drop sound and a praise voice; the settings panel hides while a finger
// drags and shows again at a drop and at every touch end.
//
// A touch begin runs the door and button tests first and then, in the same touch, the meat tests. A slot's
// state is its oven meat's tag: -1 free, 1 a raw piece in it, 10 grilled with the door open for the
// take-out, 20 taken out. Plate meats: 255 on the plate, 254 put in.
#include <array>

#include "game/foodtruck/OvenFrame.h"

class PokeBowl_OwnView : public OvenFrame {
  public:
    // The slots' states (oven meat tags).
    static constexpr int kSlotFree = -1, kRawIn = 1, kReadyToTakeOut = 10, kTakenOut = 20;
    // The two slots; the meats' homes on the plate (plate space).
    static constexpr eng::Vec2 kSlotAt[2] = {{423, 451}, {547, 451}};
    static constexpr eng::Vec2 kHomeOnPlate[2] = {{96, 158}, {205, 165}};
    // The plate waits off the right edge; in front of the oven it stands at (929 + edgeOffset(), 234).
    static constexpr eng::Vec2 kPlateAway{1500, 234};
    static constexpr float kPlateHomeX = 929.0f, kPlateHomeY = 234.0f;
    // A dragged piece rides this far above the finger; a piece taken out is drawn at this z order.
    static constexpr eng::Vec2 kDragOffset{0, 70};
    static constexpr int kTakeOutZ = 3;
    // Input stays off this long after the first and the second door opening (seconds).
    static constexpr float kFirstOpeningLock = 0.3f, kSecondOpeningLock = 1.3f;
    // After the second drop (in or out) the plate waits 0.5 s and leaves in 0.7 s; the end burst follows the
    // last take-out by 1.0 s.
    static constexpr float kPlateLeaveDelay = 0.5f, kPlateLeave = 0.7f, kEndBurstDelay = 1.0f;
    static const char* const kRawPicture;
    static const char* const kCookedPicture;

    static eng::Scene* createScene() { return sceneWith<PokeBowl_OwnView>(); }
    bool init() override;

    // The door and button tests, then the meat tests, in every touch; always claims the touch.
    bool onTouchBegan(eng::Touch* touch) override;

    // The plate's place in front of the oven.
    static eng::Vec2 plateHome();

    eng::Sprite* getPlate() const { return _plate; }
    // Meat n (1 or 2) on the plate and in the oven (slot n).
    eng::Sprite* getPlateMeat(int n) const { return _plateMeats[size_t(n - 1)]; }
    eng::Sprite* getOvenMeat(int n) const { return getOvenItem(n); }
    // The piece under the finger (0: none) and what it is doing.
    int getSelected() const { return _selected; }
    bool isDraggingMeat() const { return _meatDrag; }
    bool isTakingOut() const { return _takingOut; }
    int getPutIn() const { return _putIn; }
    int getTakenOut() const { return _takenOut; }

  protected:
    void onDoorOpening() override;
    void onCooked(int n) override;
    void pickFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void dragFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void releaseFood(const eng::Touch* touch, const eng::Vec2& at) override;

  private:
    void putIn(int slot);
    void takeOut(int matched);

    eng::Sprite* _plate = nullptr;
    std::array<eng::Sprite*, 2> _plateMeats{};
    int _selected = 0;
    bool _meatDrag = false;
    bool _takingOut = false;
    int _putIn = 0;
    int _takenOut = 0;
};
