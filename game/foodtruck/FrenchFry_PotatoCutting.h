#pragma once
// The potato of the burger meal's first step, which follows the tomato in the same pushed slot (the
// vegetable cutting replaces itself by this scene). The child taps the potato, which shows its four peel
// strips; drags the peeler onto the right-hand strip; peels the four strips with downward strokes of the
// peeler (60 units each, one strip a second at most, right to left); cuts the peeled potato with three
// downward knife swipes (50 units) across the guide; and drags the chips pile onto the plate that slides in.
// The scene pops 2.0 s after the chips reach the plate.
//
// The potato's tag is -1 until it is tapped; the peeler is draggable at opacity 255 and peels at 254; the
// chips pile is pickable at 255 (once its fade-in is complete). Positions are design units in the layer's
// space; the peeler, the guide and the pile are children of the layer, the plate picture of the plate.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"
#include "game/foodtruck/KnifeSwipe.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class FrenchFry_PotatoCutting : public CookingStepFrame {
  public:
    // The potato's vertical segments, numbered 1 to 4 from the left.
    static constexpr int kSegments = 4;
    // Stroke lengths of a peel and of a cut; the knife guide's scale (design units).
    static constexpr float kPeelStroke = 60.0f, kCutStroke = 50.0f, kGuideScale = 1.0f;
    // How far above the finger the peeler and the chips pile ride (design units).
    static constexpr float kPeelerLift = 100.0f, kPileLift = 70.0f;
    // The peeler's waiting place.
    static constexpr float kPeelerWaitX = 869.0f, kPeelerWaitY = 331.0f;
    // The chips pile's place.
    static constexpr float kPileX = 527.0f, kPileY = 282.0f;

    static eng::Scene* createScene();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    // The peel index P (4 down to 0) and the cut index K (4 down to 1).
    int getPeelIndex() const { return _peel; }
    int getCutIndex() const { return _cutIndex; }
    bool isKnifeOn() const { return _knifeOn; }
    bool isDraggingPeeler() const { return _peelerDrag; }
    bool isDraggingChips() const { return _chipsDrag; }
    eng::Sprite* getPotato() const { return _potato; }
    eng::Sprite* getPeeler() const { return _peeler; }
    // Segment i (1..4): its peel strip, its peeled picture and its chip piece.
    eng::Sprite* getStrip(int i) const { return _strips[size_t(i - 1)]; }
    eng::Sprite* getPeeled(int i) const { return _peeled[size_t(i - 1)]; }
    eng::Sprite* getChip(int i) const { return _chips[size_t(i - 1)]; }
    eng::Sprite* getGuide() const { return _guide; }
    eng::Sprite* getPile() const { return _pile; }
    eng::Sprite* getPlatePicture() const { return _platePicture; }
    eng::Sprite* getBackground() const { return _background; }
    const KnifeSwipe& getKnife() const { return _knife; }
    // Where the peeler stands before peeling strip i (i = 4..1) and after the last (i = 0).
    static eng::Vec2 peelStop(int i);
    // Guide stop i (4..1).
    static eng::Vec2 guideStop(int i);

  private:
    void tapPotato();
    void peel();
    void cut();
    void chipsOnPlate();

    KnifeSwipe _knife;
    eng::Sprite* _background = nullptr;
    eng::Sprite* _potato = nullptr;
    std::array<eng::Sprite*, kSegments> _strips{};
    std::array<eng::Sprite*, kSegments> _peeled{};
    std::array<eng::Sprite*, kSegments> _chips{};
    eng::Sprite* _peeler = nullptr;
    eng::Sprite* _guide = nullptr;
    eng::Sprite* _pile = nullptr;
    eng::Sprite* _platePicture = nullptr;

    int _peel = kSegments;
    int _cutIndex = kSegments;
    bool _knifeOn = false;
    bool _peelerDrag = false;
    bool _chipsDrag = false;
};
