#pragma once
// The knife-swipe vegetable cutting, the first cooking step of the burger meal, the pizza and the poke bowl.
// The vegetable (WhichVagitable: 3, the onion 5, 6 or the tomato 7) lies on the board as side-by-side pieces;
// the child cuts it with downward knife swipes across a dashed guide that steps from the right-hand piece to
// the left, then (vegetable 3, the onion) with rightward swipes across the turned guide. The cut pieces are
// then dragged together onto a plate that slides in. The onion and the tomato start with an end cut and are
// cut in two rounds.
//
// After the last round the scene chains itself: the burger meal goes on to the potato scene in the same
// pushed slot, the pizza cuts its next vegetable (3, 5, 6) by replacing itself, and the last scene of a chain
// pops back to the hub. VagitableCutCount counts the finished cutting scenes of the dish.
//
// The scene never hides its settings panel and never locks input. Opacity carries the pieces' drag state:
// 254 not yet pickable, 255 pickable, 0 on the plate. Positions are design units in the layer's space.
#include <array>
#include <vector>

#include "game/foodtruck/CookingStepFrame.h"
#include "game/foodtruck/KnifeSwipe.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class VagitableCutting_view : public CookingStepFrame {
  public:
    // The vegetables this scene cuts.
    static constexpr int kOnion = 5, kTomato = 7;
    // The guide's scale; the dragged pieces ride this far above the finger at this z; the drop square at
    // the finger (design units).
    static constexpr float kGuideScale = 1.2f, kDragLift = 50.0f, kDropSquare = 70.0f;
    static constexpr int kDragZ = 5;
    // Seconds from a drop to the second round or to the chaining step, and of the fade of a chaining
    // replace.
    static constexpr float kAfterDrop = 1.0f, kChainFade = 1.0f;

    // A plain scene holding one new cutting scene of WhichVagitable.
    static eng::Scene* createScene();
    bool init() override;

    // One downward cut at the slice guide (the touch-move handler calls it).
    void CuttingAction();
    // The second round of the onion / the tomato (scheduled 1 s after the first round's drop).
    void ResetOnion();
    void ResetOnion(float dt);
    void ResetTomato();
    void ResetTomato(float dt);
    // The chaining step after the last round: counts the finished cutting scene and replaces this scene by
    // the next one of the dish, or pops back to the hub. At most once.
    using CookingStepFrame::ReplaceScene;
    void ReplaceScene() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    // The vegetable, its number of pieces, the guide index K (1..N) and the cuts of this round.
    int getVegetable() const { return _veg; }
    int getPieceCount() const { return _pieceCount; }
    int getGuideIndex() const { return _guideIndex; }
    int getCutCount() const { return _cutCount; }
    bool isSideways() const { return _sideways; }
    bool isKnifeOff() const { return _knifeOff; }
    bool isDragging() const { return _dragging; }
    bool isSecondRoundTaken() const { return _secondRound; }
    // Piece i (1..N): its whole picture and its cut picture (nullptr for the onion, which has none).
    eng::Sprite* getWhole(int i) const { return _whole[size_t(i - 1)]; }
    eng::Sprite* getCut(int i) const { return _cut[size_t(i - 1)]; }
    // The onion's cross pieces 1..3.
    eng::Sprite* getCross(int i) const { return _cross[size_t(i - 1)]; }
    // The end-cut art of the onion and the tomato (nullptr for the others).
    eng::Sprite* getFull() const { return _full; }
    eng::Sprite* getEndLeft() const { return _endLeft; }
    eng::Sprite* getEndRight() const { return _endRight; }
    eng::Sprite* getEndGuide() const { return _endGuide; }
    eng::Sprite* getSliceGuide() const { return _sliceGuide; }
    eng::Sprite* getBackground() const { return _background; }
    eng::Sprite* getPlate() const { return getToolPlate(); }
    eng::Sprite* getPlatePicture() const { return _platePicture; }
    const KnifeSwipe& getKnife() const { return _knife; }
    // The pieces that are dragged to the plate (the cut pictures; the onion's cross pieces).
    std::vector<eng::Sprite*> dragPieces() const;
    // Piece i's place when built, and guide stop i (parked for an unused stop).
    eng::Vec2 piecePlace(int i) const;
    eng::Vec2 guideStop(int i) const;

    // One vegetable's layout and rules (its table lies with the scene).
    struct Vegetable;

  private:
    const Vegetable& vegetable() const;

    void buildEndCut();
    void buildPieces();
    void endCut();
    void sidewaysCut();
    void endOfCutting();
    void dropOnPlate();
    void putPiecesBack();
    void secondRound(float endPieceWait);

    int _veg = kTomato;
    int _pieceCount = 0;
    KnifeSwipe _knife;
    eng::Sprite* _background = nullptr;
    std::array<eng::Sprite*, 12> _whole{};
    std::array<eng::Sprite*, 12> _cut{};
    std::array<eng::Sprite*, 3> _cross{};
    eng::Sprite* _full = nullptr;
    eng::Sprite* _endLeft = nullptr;
    eng::Sprite* _endRight = nullptr;
    eng::Sprite* _endGuide = nullptr;
    eng::Sprite* _sliceGuide = nullptr;
    eng::Sprite* _platePicture = nullptr;

    int _guideIndex = 0;
    int _cutCount = 0;
    bool _sideways = false;
    bool _knifeOff = false;
    bool _dragging = false;
    bool _secondRound = false;
    bool _chained = false;
    // Vegetable 3: where the cut pieces lay when a drag began.
    std::array<eng::Vec2, 12> _dragStart{};
};
