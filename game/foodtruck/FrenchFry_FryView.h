#pragma once
// The chip fryer, the burger meal's second step. The raw chips come in on the tool plate; the child drags
// them into the fryer's basket, where they sink into the bubbling oil and fry for 5.4 s with the frying sound
// looping; three taps on the fryer's handle (each refused while the fryer still shakes from the last) shake
// the fryer and stop the bubbling; then the child carries the fried chips back onto the tool plate, which
// leaves with them, and the scene pops 2.0 s later.
//
// The dragged items follow the finger exactly (no offset) and drop at the first move whose boxes meet. Input
// is never locked. Step state in opacity: the chips plate 255 until its chips are in the basket; the handle
// 255 until its third tap; the chips in the basket 254 until the third tap, 255 while they may be carried
// (and are shown), 254 after. Positions are design units in the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class NodeGrid;
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class FrenchFry_FryView : public CookingStepFrame {
  public:
    // Handle taps that finish the frying.
    static constexpr int kHandleTaps = 3;
    // Seconds of one shake (there and back), and from the chips' drop to the fried picture and the end of
    // the frying sound.
    static constexpr float kShakeTime = 0.8f, kFryTime = 5.4f;
    // The chips plate's place on the tool plate; the chips' place in the basket.
    static constexpr float kChipsPlateX = 140.0f, kChipsPlateY = 158.0f;
    static constexpr float kBasketX = 575.0f, kBasketY = 380.0f;
    // The sizzle of the frying.
    static const char* const kFryingSound;

    static eng::Scene* createScene();
    bool init() override;
    // The frying sound stops with the scene, whenever it goes.
    void onExit() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    int getHandleTaps() const { return _taps; }
    bool isDraggingChips() const { return _chipsDrag; }
    bool isDraggingBasket() const { return _basketDrag; }
    // The id of the looping frying sound (0 before the chips went in).
    unsigned getFryingSoundId() const { return _fryingId; }
    eng::Sprite* getFryerPart(int n) const { return _parts[size_t(n - 1)]; }
    eng::NodeGrid* getOilHolder() const { return _oilHolder; }
    eng::Sprite* getOil() const { return _oil; }
    eng::ParticleSystem* getLowBubbles() const { return _bubblesLow; }
    eng::ParticleSystem* getHighBubbles() const { return _bubblesHigh; }
    eng::Sprite* getBasketChips() const { return _basketChips; }
    eng::Sprite* getChipsPlate() const { return _chipsPlate; }
    eng::Sprite* getHandle() const { return _handle; }

  private:
    void tapHandle();
    void chipsIntoFryer();
    void chipsOntoPlate();

    std::array<eng::Sprite*, 4> _parts{};
    eng::NodeGrid* _oilHolder = nullptr;
    eng::Sprite* _oil = nullptr;
    eng::ParticleSystem* _bubblesLow = nullptr;
    eng::ParticleSystem* _bubblesHigh = nullptr;
    eng::Sprite* _basketChips = nullptr;
    eng::Sprite* _chipsPlate = nullptr;
    eng::Sprite* _handle = nullptr;

    bool _chipsDrag = false;
    bool _basketDrag = false;
    int _taps = 0;
    unsigned _fryingId = 0;
};
