#pragma once
// The cupcake's last step: decorating. Four stages of three drags each, always onto the same three cup
// places on a serving dish: the three baked cakes from the tray into the cups, cream from three coloured
// bottles, the first topping from a bowl, the second topping from another bowl. In every stage any item may
// go to any free place, and what lands is the dragged item's own (cake 2 in place 1 shows cup picture 2).
// After the twelfth drop the dish slides to the middle, the big burst plays and the scene pops itself.
//
// A dragged item's use sprite rides 70 above the finger and drops at the first move in which it touches a
// free place; a place's box is its picture's full size centred on it, whatever its scale, so the cream and
// topping places (scale 0 until filled) are hit at full size. A release (and a cancelled touch) shows the
// item in its place again at once. The scene never locks input and never hides the settings panel; the
// bottles' drip sprites stay hidden. Positions are design units in the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

class CupCake_Decorate : public CookingStepFrame {
  public:
    static constexpr int kPlaces = 3;
    // The stages, in the order they come and in the order a touch move serves their drags.
    static constexpr int kCakes = 0, kCreams = 1, kFirstTopping = 2, kSecondTopping = 3, kStages = 4;
    // A use sprite's place above the finger, and its z order while a cake or bottle is carried.
    static constexpr eng::Vec2 kUseOffset{0, 70};
    static constexpr int kCarriedZ = 3;
    // From the twelfth drop to the big burst and to the pop (seconds).
    static constexpr float kBurstDelay = 1.0f, kPopDelay = 2.0f;

    // One place: the cup place on the dish (dish space), the cake's place on the tray (tray space), the
    // bottle's home, the bottle's pouring point over the cup, and the drip's place.
    struct PlaceRow {
        eng::Vec2 cupOnDish;
        eng::Vec2 cakeOnTray;
        eng::Vec2 bottleHome;
        eng::Vec2 pouringPoint;
        eng::Vec2 dripAt;
    };
    static const std::array<PlaceRow, kPlaces> kPlaceRows;
    // Where the cream and the toppings sit on a cup place (cup space).
    static constexpr eng::Vec2 kCreamOnCup{58, 67}, kToppingOnCup{58, 96};
    // The dish's, the tray's and the topping bowls' places once they have come in; where they start.
    static constexpr eng::Vec2 kDishPlace{327, 247}, kTrayPlace{687, 242}, kBowlPlace{689, 255};
    static constexpr eng::Vec2 kDishStart{-800, 247}, kTrayStart{1500, 242}, kBowlStart{1500, 255};

    static eng::Scene* createScene() { return sceneWith<CupCake_Decorate>(); }
    bool init() override;

    // The touch handlers: picks on begin, drags and drops on moves, puts back at the end; a cancelled touch
    // ends like a touch end (the frame's onTouchCancelled).
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // A place's target box: the picture's content size centred on its position, in the layer's space.
    eng::Rect targetBox(const eng::Node* place) const;

    // ---- What tests read (n and k from 1) ----

    eng::Sprite* getDish() const { return _dish; }
    eng::Sprite* getTray() const { return _tray; }
    eng::Sprite* getCupPlace(int n) const { return _places[size_t(n - 1)].cup; }
    eng::Sprite* getCake(int n) const { return _places[size_t(n - 1)].cake; }
    eng::Sprite* getCakeUse(int n) const { return _places[size_t(n - 1)].cakeUse; }
    eng::Sprite* getCream(int n) const { return _places[size_t(n - 1)].cream; }
    // Topping `kind` (1 or 2) on cup place n.
    eng::Sprite* getTopping(int kind, int n) const {
        return _places[size_t(n - 1)].topping[size_t(kind - 1)];
    }
    eng::Sprite* getBottle(int n) const { return _places[size_t(n - 1)].bottle; }
    eng::Sprite* getBottleUse(int n) const { return _places[size_t(n - 1)].bottleUse; }
    eng::Sprite* getDrip(int n) const { return _places[size_t(n - 1)].drip; }
    eng::Sprite* getToppingBowl(int kind) const { return _bowls[size_t(kind - 1)]; }
    eng::Sprite* getToppingUse(int kind) const { return _toppingUses[size_t(kind - 1)]; }
    // Whether a stage's drag is under way; the dragged cake and bottle (0: none yet); a stage's drops.
    bool isDragging(int stage) const { return _dragging[size_t(stage)]; }
    int getDraggedCake() const { return _draggedCake; }
    int getDraggedBottle() const { return _draggedBottle; }
    int getDrops(int stage) const { return _drops[size_t(stage)]; }

  private:
    struct Place {
        eng::Sprite* cup = nullptr;
        eng::Sprite* cake = nullptr;
        eng::Sprite* cakeUse = nullptr;
        eng::Sprite* cream = nullptr;
        std::array<eng::Sprite*, 2> topping{};
        eng::Sprite* bottle = nullptr;
        eng::Sprite* bottleUse = nullptr;
        eng::Sprite* drip = nullptr;
    };

    // The item hides in its place and its use sprite rides above the finger at `at`.
    void lift(eng::Sprite* item, eng::Sprite* use, const eng::Vec2& at);
    // The item shows in its place again and its use sprite hides.
    void putBack(eng::Sprite* item, eng::Sprite* use);
    // The bottles slide one after another (0.4 s apart, 0.6 s each) to their homes plus `fromHome`.
    void slideBottles(const eng::Vec2& fromHome);
    void dragCake(const eng::Vec2& at);
    void dragBottle(const eng::Vec2& at);
    // Kind 1 or 2.
    void dragTopping(int kind, const eng::Vec2& at);
    // The small burst at `node`'s place in the layer's space, a praise voice.
    void praiseAt(const eng::Node* node);
    // The hand glides from `from` to `to` after `delay` seconds (angle 0, scale 0.6, practically without
    // end).
    void glideHint(const eng::Vec2& from, const eng::Vec2& to, float delay);

    eng::Sprite* _dish = nullptr;
    eng::Sprite* _tray = nullptr;
    std::array<Place, kPlaces> _places{};
    std::array<eng::Sprite*, 2> _bowls{};
    std::array<eng::Sprite*, 2> _toppingUses{};

    std::array<bool, kStages> _dragging{};
    std::array<int, kStages> _drops{};
    int _draggedCake = 0;
    int _draggedBottle = 0;
};
