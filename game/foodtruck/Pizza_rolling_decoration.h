#pragma once
// The rolling and topping layer in which the pizza dough step goes on: the dough scene adds it above its own
// content once the blender has mixed the dough, and it pops the dough scene at its end. Nine tools come in
// turn on a tool plate that slides in from the right or (flipped) from the left: flour, salt and oil into the
// kneading bowl, then the blended dough poured in and kneaded by a hand, flour on the board, the kneaded
// dough carried onto the board and rolled out into a pizza base by a pin that only moves up and down, then
// the sauce, two toppings, a third pourer and the cheese machine on the base. 6 s after the cheese the layer
// pops the scene back to the hub.
//
// Each tool is a use-sprite drag: the tool hides on the plate and its use sprite rides 70 above the finger,
// dropping at the first move whose box meets the tool's target. The dough bowl and the kneaded dough are
// dragged themselves (70 above the finger); the pin keeps x 652 and follows only the finger's vertical
// movement. The layer has its own hint layer and settings panel, never locks input, and takes the squeeze
// and the banner shrink of the scene it lies in. Positions are design units in the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class Pizza_rolling_decoration : public CookingStepFrame {
  public:
    static constexpr int kTools = 9;
    // The sides a tool comes from: 1 the right edge, 2 the left edge (the plate flipped).
    static constexpr int kRight = 1, kLeft = 2;
    // The pin's fixed x and its y range; the growth of one rolling step and its length (seconds); the
    // scale above which an axis is rolled out.
    static constexpr float kPinX = 652.0f, kPinLowY = 151.0f, kPinHighY = 327.0f;
    static constexpr double kRollStep = 0.1;
    static constexpr float kRollTime = 0.2f, kRolledOut = 0.9f;
    // The dough probe's side and tool 4's board square (lower-left corner and side).
    static constexpr float kProbeSide = 50.0f;
    static constexpr float kBoardSquareX = 640.0f, kBoardSquareY = 218.0f, kBoardSquareSide = 50.0f;
    // Where a released dough bowl and kneaded dough go back to.
    static constexpr float kDoughBowlX = 255.0f, kDoughBowlY = 229.0f;
    static constexpr float kKneadedHomeX = 276.0f, kKneadedHomeY = 247.0f;
    // The cheese machine's animation, its speed; seconds from the cheese drop to the pop.
    static const char* const kCheeseAnimation;
    static constexpr float kCheeseTimeScale = 0.7f, kPopDelay = 6.0f;

    bool init() override;

    // Brings tool `index` (1..9) in on the plate from `side` (kRight or kLeft).
    void ToolEnter(int index, int side);
    // The kneading hand's loop (3 s after the dough drop), the pin's roll, the oil's pour.
    void HandAnimation();
    void HandAnimation(float dt);
    void BelanAnimation();
    void OilAnimation();

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    // The picked tool (0: none), the drag flags and the roll phase (0, 1 x grew last, 2 y grew last).
    int getCurrentTool() const { return _tool; }
    bool isDraggingDoughBowl() const { return _bowlDrag; }
    bool isDraggingKneaded() const { return _kneadedDrag; }
    bool isDraggingPin() const { return _pinDrag; }
    int getRollPhase() const { return _rollPhase; }
    // Rolling steps started so far.
    int getRollSteps() const { return _rollSteps; }
    // Tool k (1..9) on the plate and its use sprite.
    eng::Sprite* getTool(int k) const { return _tools[size_t(k - 1)]; }
    eng::Sprite* getUse(int k) const { return _uses[size_t(k - 1)]; }
    eng::Sprite* getDoughBowl() const { return _doughBowl; }
    eng::Sprite* getBowlDough() const { return _bowlDough; }
    eng::Sprite* getKneadingBowl() const { return _kneadingBowl; }
    eng::Sprite* getKneadingRim() const { return _kneadingRim; }
    eng::Sprite* getFlourLayer() const { return _flour; }
    eng::Sprite* getSaltLayer() const { return _salt; }
    eng::Sprite* getOilLayer() const { return _oil; }
    eng::Sprite* getKneaded() const { return _kneaded; }
    eng::Sprite* getHand() const { return _hand; }
    eng::Sprite* getBoardFlour() const { return _boardFlour; }
    eng::Sprite* getLump() const { return _lump; }
    eng::Sprite* getBase() const { return _base; }
    // Topping layer n (1 sauce, 2 and 3 the toppings, 4 the pourer's, 5 the cheese).
    eng::Sprite* getTopping(int n) const { return _toppings[size_t(n - 1)]; }
    eng::SkeletonAnimation* getCheeseMachine() const { return _cheese; }
    eng::Sprite* getPin() const { return _pin; }
    eng::Sprite* getBowlTarget() const { return _bowlTarget; }
    eng::Sprite* getSauceInBowl() const { return _sauceInBowl; }
    eng::Sprite* getPourerContents() const { return _pourerContents; }
    eng::ParticleSystem* getFlourDust() const { return _flourDust; }
    eng::ParticleSystem* getSaltGrains() const { return _saltGrains; }
    eng::ParticleSystem* getDoughDrip() const { return _doughDrip; }
    eng::ParticleSystem* getSauceDrip() const { return _sauceDrip; }
    eng::ParticleSystem* getPourerDrip() const { return _pourerDrip; }
    // The kneaded dough's probe: a square at the left edge and vertical middle of its box.
    eng::Rect doughProbe() const;
    // Tool k's target box (1..3 the bowl target, 4 the board square, 5..9 the base at its scale).
    eng::Rect targetOf(int k) const;

  private:
    void dropTool();
    void flourIn();
    void saltIn();
    void oilIn();
    void doughBowlIn();
    void boardFloured();
    void kneadedOnBoard();
    void rollPin(const eng::Touch* touch);
    void sauceOn();
    void toppingOn(int k);
    void pourerOn();
    void cheeseOn();
    // The plate after a drop: `delay`, out of view to `out`, optionally jumping to `jumpTo`, 0.5 s, then
    // `callback`.
    void plateOut(float delay, const eng::Vec2& out, const eng::Vec2* jumpTo, std::function<void()> callback);

    std::array<eng::Sprite*, kTools> _tools{};
    std::array<eng::Sprite*, kTools> _uses{};
    eng::Sprite* _doughBowl = nullptr;
    eng::Sprite* _bowlDough = nullptr;
    eng::Sprite* _kneadingBowl = nullptr;
    eng::Sprite* _kneadingRim = nullptr;
    eng::Sprite* _flour = nullptr;
    eng::Sprite* _salt = nullptr;
    eng::Sprite* _oil = nullptr;
    eng::Sprite* _kneaded = nullptr;
    eng::Sprite* _hand = nullptr;
    eng::Sprite* _boardFlour = nullptr;
    eng::Sprite* _lump = nullptr;
    eng::Sprite* _base = nullptr;
    std::array<eng::Sprite*, 5> _toppings{};
    eng::SkeletonAnimation* _cheese = nullptr;
    eng::Sprite* _pin = nullptr;
    eng::Sprite* _bowlTarget = nullptr;
    eng::Sprite* _sauceInBowl = nullptr;
    eng::Sprite* _pourerContents = nullptr;
    eng::ParticleSystem* _flourDust = nullptr;
    eng::ParticleSystem* _saltGrains = nullptr;
    eng::ParticleSystem* _doughDrip = nullptr;
    eng::ParticleSystem* _sauceDrip = nullptr;
    eng::ParticleSystem* _pourerDrip = nullptr;

    int _tool = 0;
    bool _bowlDrag = false;
    bool _kneadedDrag = false;
    bool _pinDrag = false;
    int _rollPhase = 0;
    int _rollSteps = 0;
};
