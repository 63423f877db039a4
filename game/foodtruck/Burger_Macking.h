#pragma once
// The burger assembly, the burger meal's third step. The child first drags the fries from the tool plate into
// the fries bowl that slides in from the left, then stacks the burger: the tool plate brings one part at a
// time and the child drags it onto the burger in the middle. After the fifth part the burger is carried off
// to the right, the big burst plays and the scene pops 2.0 s after the fifth drop.
//
// The fries and the parts are item drags of the cooking-step frame (the item itself under the finger, tested
// with its unscaled picture). The hint hand hides only at a drop; input is never locked. Positions are design
// units in the layer's space; the fries and the plate parts lie on the tool plate.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class Sprite;
}

class Burger_Macking : public CookingStepFrame {
  public:
    // The parts of a burger.
    static constexpr int kParts = 5;
    // Where the burger is stacked.
    static constexpr float kBurgerX = 542.0f, kBurgerY = 343.0f;
    // The fries bowl's place once it is in.
    static constexpr float kBowlX = 166.0f, kBowlY = 399.0f;

    static eng::Scene* createScene();
    bool init() override;

    // The hint from the tool plate to the burger.
    void Burger_hint();

    // ---- What tests read ----

    // Parts stacked so far (0 to 5).
    int getStackedParts() const { return _stacked; }
    eng::Sprite* getFries() const { return _fries; }
    eng::Sprite* getBowl() const { return _bowl; }
    eng::Sprite* getBowlFries() const { return _bowlFries; }
    eng::Layer* getBurgerLayer() const { return _burgerLayer; }
    // Burger part k (1..5) on the burger, and plate part k on the tool plate.
    eng::Sprite* getBurgerPart(int k) const { return _burgerParts[size_t(k - 1)]; }
    eng::Sprite* getPlatePart(int k) const { return _plateParts[size_t(k - 1)]; }
    eng::Sprite* getStackTarget() const { return _stackTarget; }

  private:
    void friesInBowl();
    void partOnBurger();

    eng::Sprite* _fries = nullptr;
    eng::Sprite* _bowl = nullptr;
    eng::Sprite* _bowlFries = nullptr;
    eng::Layer* _burgerLayer = nullptr;
    std::array<eng::Sprite*, kParts> _burgerParts{};
    std::array<eng::Sprite*, kParts> _plateParts{};
    eng::Sprite* _stackTarget = nullptr;
    int _stacked = 0;
};
