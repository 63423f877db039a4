#pragma once
// The pizza stove, the pizza's second step. The child switches the induction stove on and a pan slides onto
// it; the tool plate then brings an oil bottle, the plate of cut vegetables, a salt shaker and a soy-sauce
// bottle, one at a time, and each goes into the pan: the oil pours and starts to fry, the vegetable lands as
// five pieces that keep jiggling in the hot oil and turn fried, the salt is shaken in, the soy sauce poured.
// A lid closes, the dish cooks, and 12 s after the soy sauce the stove button lights up for a last tap that
// stops the frying, lifts the lid, plays the big burst and pops the scene 2 s later.
//
// The bottles are use-sprite drags (the bottle hides on the plate and its use sprite rides 70 above the
// finger); the vegetable plate itself is dragged in the tool plate's space. Each drops at the first move
// whose box meets the pan's. A bottle is picked only while the tool plate stands still; input is never
// locked. The stove button carries its state in its opacity: 255 off and tappable, 254 busy, 253 ready for
// the last tap. The two looping sounds stop with the scene, whenever it goes. Positions are design units in
// the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class Action;
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class Pizza_Stove_View : public CookingStepFrame {
  public:
    // The bottles: 1 oil, 2 salt, 3 soy sauce.
    static constexpr int kOil = 1, kSalt = 2, kSoy = 3, kBottles = 3;
    // The jiggling pieces of the vegetable in the pan.
    static constexpr int kPieces = 5;
    // Stove button states (opacity).
    static constexpr int kButtonOff = 255, kButtonBusy = 254, kButtonReady = 253;
    // Seconds from the soy-sauce drop to the button's last state (the pop comes kEndDelay after the last
    // tap).
    static constexpr float kCookTime = 12.0f;
    // The stove button's and the pan's places; the vegetable plate's home on the tool plate.
    static constexpr float kButtonX = 767.0f, kButtonY = 256.0f;
    static constexpr float kPanX = 523.0f, kPanY = 411.0f;
    static constexpr float kVegetablePlateX = 145.0f, kVegetablePlateY = 160.0f;
    // The tool plate's home (x before the edge offset).
    static constexpr float kToolPlateHomeX = 929.0f, kToolPlateHomeY = 534.0f;
    // The looping sounds of the frying and of the vegetable in the pan.
    static const char* const kFryingSound;
    static const char* const kVegetableSound;

    static eng::Scene* createScene();
    bool init() override;
    // The looping sounds stop with the scene, whenever it goes.
    void onExit() override;

    // The seven-frame pour of the oil bottle (0.4 s a frame), here and in the dough's kneading bowl.
    void OilAnimation();
    static eng::Action* oilPour();

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    // The picked bottle (0: none) and whether a finger drags the vegetable plate.
    int getSelectedBottle() const { return _bottle; }
    bool isDraggingPlate() const { return _plateDrag; }
    // The ids of the looping sounds (0 before they start and once stopped).
    unsigned getFryingSoundId() const { return _fryingId; }
    unsigned getVegetableSoundId() const { return _vegetableId; }
    eng::Sprite* getButton() const { return _button; }
    eng::Sprite* getPan() const { return _pan; }
    eng::Sprite* getPanFront() const { return _panFront; }
    eng::Sprite* getLid() const { return _lid; }
    eng::Sprite* getOilInPan() const { return _oilInPan; }
    eng::Sprite* getSaltInPan() const { return _saltInPan; }
    eng::Sprite* getSoyInPan() const { return _soyInPan; }
    eng::Sprite* getDish() const { return _dish; }
    // Bottle k (1..3) on the tool plate and its use sprite.
    eng::Sprite* getBottle(int k) const { return _bottles[size_t(k - 1)]; }
    eng::Sprite* getUseSprite(int k) const { return _uses[size_t(k - 1)]; }
    eng::Sprite* getVegetablePlate() const { return _vegetablePlate; }
    // Piece i (1..5) in the pan and its place.
    eng::Sprite* getPiece(int i) const { return _pieces[size_t(i - 1)]; }
    static eng::Vec2 piecePlace(int i);
    eng::ParticleSystem* getSwitchOnBurst() const { return _switchOn; }
    eng::ParticleSystem* getFryingOil() const { return _fryingOil; }
    eng::ParticleSystem* getSmoke() const { return _smoke; }
    eng::ParticleSystem* getSaltBurst() const { return _saltBurst; }
    eng::ParticleSystem* getSoyStream() const { return _soyStream; }
    // The vegetable plate's hit box: its place taken into the layer, with its picture's size.
    eng::Rect vegetablePlateBox() const;

  private:
    void switchOn();
    void lastTap();
    void dropBottle();
    void oilIn();
    void saltIn();
    void soyIn();
    void vegetableIn();
    // The callbacks while the tool plate is out of view.
    void afterOil();
    void afterVegetable();
    void afterSalt();
    void afterSoy();
    // The hint from the tool plate to the pan.
    void plateHint();
    // The tool plate: after `delay` out of view, `wait` s later `callback`, then (`back`) home again.
    void plateCycle(float delay, float wait, std::function<void()> callback, bool back);
    void stopLoops();

    eng::Sprite* _button = nullptr;
    eng::Sprite* _pan = nullptr;
    eng::Sprite* _panFront = nullptr;
    eng::Sprite* _lid = nullptr;
    eng::Sprite* _oilInPan = nullptr;
    eng::Sprite* _saltInPan = nullptr;
    eng::Sprite* _soyInPan = nullptr;
    eng::Sprite* _dish = nullptr;
    std::array<eng::Sprite*, kBottles> _bottles{};
    std::array<eng::Sprite*, kBottles> _uses{};
    eng::Sprite* _vegetablePlate = nullptr;
    std::array<eng::Sprite*, kPieces> _pieces{};
    eng::ParticleSystem* _switchOn = nullptr;
    eng::ParticleSystem* _fryingOil = nullptr;
    eng::ParticleSystem* _smoke = nullptr;
    eng::ParticleSystem* _saltBurst = nullptr;
    eng::ParticleSystem* _soyStream = nullptr;

    int _bottle = 0;
    bool _plateDrag = false;
    unsigned _fryingId = 0;
    unsigned _vegetableId = 0;
};
