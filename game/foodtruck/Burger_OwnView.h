#pragma once
// The burger meal's last step: the burger is baked in the oven. Every door opening switches all input off
// for a moment and slides a plate in from the right. The child drags the raw burger from the plate into the
// oven (the plate leaves, and only then can the door be closed), bakes it, opens the door again and drags
// the cooked burger back onto the plate: the plate leaves, the big burst plays and the scene pops 2 s later.
// A drag that misses puts the burger back where it rested, so it can be tried again. The settings panel
// hides while a finger drags and shows again at a drop and at every touch end.
#include "game/foodtruck/OvenFrame.h"

class Burger_OwnView : public OvenFrame {
  public:
    // The burger inside the oven: its place and scale, its opacity at the build, and the tag that allows
    // the take-out (set at the second opening).
    static constexpr eng::Vec2 kOvenItemAt{490, 497};
    static constexpr float kBurgerScale = 0.7f;
    static constexpr uint8_t kOvenItemOpacity = 254;
    static constexpr int kTakeOutTag = 10;
    // The plate's start and exit off the right edge; its place in front of the oven is
    // (907 + edgeOffset(), 205). The burger's place on the plate (plate space).
    static constexpr eng::Vec2 kPlateAway{1500, 205};
    static constexpr float kPlateHomeX = 907.0f, kPlateHomeY = 205.0f;
    static constexpr eng::Vec2 kBurgerOnPlate{148, 190};
    // A dragged burger rides this far above the finger.
    static constexpr eng::Vec2 kDragOffset{0, 70};
    // Input stays off this long after the first and the second door opening (seconds).
    static constexpr float kFirstOpeningLock = 0.3f, kSecondOpeningLock = 1.3f;
    // After a drop the plate waits 0.2 s and leaves in 0.7 s; the door turns closable once it has gone.
    static constexpr float kPlateLeaveDelay = 0.2f, kPlateLeave = 0.7f;
    // The dragged oven item's z order, and where it rests.
    static constexpr int kTakeOutZ = 10;
    static const char* const kRawPicture;
    static const char* const kCookedPicture;

    static eng::Scene* createScene() { return sceneWith<Burger_OwnView>(); }
    bool init() override;

    // The plate's place in front of the oven.
    static eng::Vec2 plateHome();

    eng::Sprite* getPlate() const { return _plate; }
    eng::Sprite* getBurger() const { return _burger; }
    // A finger drags the raw burger toward the oven / the cooked one toward the plate.
    bool isDraggingBurger() const { return _draggingBurger; }
    bool isTakingOut() const { return _takingOut; }

  protected:
    void onDoorOpening() override;
    void onCooked(int n) override;
    void pickFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void dragFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void releaseFood(const eng::Touch* touch, const eng::Vec2& at) override;

  private:
    // The burger's drop rectangle: its picture at scale 1 centred on its place, in the layer's space.
    eng::Rect burgerRect() const;
    void putIn();
    void takeOut();

    eng::Sprite* _plate = nullptr;
    eng::Sprite* _burger = nullptr;
    bool _draggingBurger = false;
    bool _takingOut = false;
};
