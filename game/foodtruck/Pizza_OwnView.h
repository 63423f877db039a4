#pragma once
// The pizza's last step: the topped pizza is baked in the oven on a pizza peel. Each door opening raises the
// peel from below the screen; the child pushes it up (it follows only the finger's height) until the pizza
// meets the oven and slides in, and the door can be closed once the peel has gone back down. After the bake
// the empty peel is ready again; the second opening raises it, and pushing it up against the cooked pizza
// lifts the pizza onto it: the big burst follows 0.5 s later and the scene pops 2 s after the take-out.
// Input is never locked and the settings panel never hides.
#include "game/foodtruck/OvenFrame.h"

class Pizza_OwnView : public OvenFrame {
  public:
    // The pizza inside the oven; the peel's x, where it waits below the screen, where it rests in front of
    // the oven and where it stops with the cooked pizza; the pizza's place on the peel (peel space).
    static constexpr eng::Vec2 kOvenItemAt{493, 455};
    static constexpr float kPeelX = 507.0f;
    static constexpr eng::Vec2 kPeelBelow{507, -600}, kPeelRest{507, 74}, kPeelDone{507, 93};
    static constexpr eng::Vec2 kPizzaOnPeel{127, 347};
    // After a drop the peel waits 0.2 s and moves in 0.7 s; the end burst comes 0.5 s after the take-out.
    static constexpr float kPeelDelay = 0.2f, kPeelMove = 0.7f, kEndBurstDelay = 0.5f;
    static const char* const kRawPicture;
    static const char* const kCookedPicture;

    static eng::Scene* createScene() { return sceneWith<Pizza_OwnView>(); }
    bool init() override;

    // The peel (the carrier), the pizza on it, and whether a finger drags the peel.
    eng::Sprite* getPeel() const { return _peel; }
    eng::Sprite* getPizzaOnPeel() const { return _pizza; }
    bool isDraggingPeel() const { return _dragging; }

  protected:
    void onDoorOpening() override;
    void onCooked(int n) override;
    void pickFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void dragFood(const eng::Touch* touch, const eng::Vec2& at) override;
    void releaseFood(const eng::Touch* touch, const eng::Vec2& at) override;

  private:
    void putIn();
    void takeOut();

    eng::Sprite* _peel = nullptr;
    eng::Sprite* _pizza = nullptr;
    bool _dragging = false;
};
