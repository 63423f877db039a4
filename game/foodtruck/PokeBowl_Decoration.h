#pragma once
// The poke bowl's last step: the bowl is filled. A bowl of rice slides in from the right and a plate from
// the left; the child drags the grilled meat and then the tomato (which the plate brings back once the meat
// is in) into the bowl; a boiled egg comes in, two taps peel it (each locks input for 0.5 s), one downward
// knife swipe of at least 50 across the guide cuts it in two, and the child carries the halves into the
// bowl; the full bowl slides away and the scene pops 2.0 s after that last drop.
//
// Plate items are dragged as loose copies 70 above the finger, the halves as one carried egg right under it;
// each drops at the first move whose box meets the bowl's. The knife is the cutting scenes' (KnifeSwipe):
// while the egg waits to be cut every touch restarts its trail and shows the guide. States in opacity:
// plate items 255 on the plate, 254 in the bowl; the egg 255 untouched, 254 peeled (ready to cut), 253 cut;
// the carried egg 255 until it is in the bowl. Positions are design units in the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"
#include "game/foodtruck/KnifeSwipe.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class PokeBowl_Decoration : public CookingStepFrame {
  public:
    // What a finger drags from the plate.
    static constexpr int kNothing = 0, kMeat = 1, kTomato = 2;
    // The bowl's start off the right edge and its place; the plate's start off the left edge, where it stops
    // at (93 - leftEdgeOffset(), 444).
    static constexpr eng::Vec2 kBowlAway{1500, 287}, kBowlAt{719, 287}, kPlateAway{-800, 444};
    static constexpr float kPlateStopX = 93.0f, kPlateY = 444.0f;
    // The two plate items (plate space) and the egg's place once it has come in.
    static constexpr eng::Vec2 kMeatOnPlate{293, 157}, kTomatoOnPlate{289, 160}, kEggAt{256, 217};
    // The plate items' loose copies ride this far above the finger, at this z order.
    static constexpr eng::Vec2 kCopyLift{0, 70};
    static constexpr int kCopyZ = 5;
    // The guide's place and scale; the downward stroke that cuts.
    static constexpr eng::Vec2 kGuideAt{260, 219};
    static constexpr float kGuideScale = 1.0f, kCutStroke = 50.0f;
    // Taps that peel the egg, and the input lock after each (seconds).
    static constexpr int kPeelTaps = 2;
    static constexpr float kTapLock = 0.5f;
    // Seconds from the halves' drop to the pop.
    static constexpr float kPopDelay = 2.0f;

    static eng::Scene* createScene();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // The plate's place at the left edge.
    static eng::Vec2 plateStop();

    // ---- What tests read ----

    int getDragged() const { return _dragged; }
    int getEggTaps() const { return _eggTaps; }
    bool isDraggingHalves() const { return _halvesDrag; }
    eng::Sprite* getBackground() const { return _background; }
    eng::Sprite* getBowl() const { return _bowl; }
    eng::Sprite* getBowlRice() const { return _bowlRice; }
    eng::Sprite* getBowlTomato() const { return _bowlTomato; }
    eng::Sprite* getBowlEgg() const { return _bowlEgg; }
    // The meat in the bowl, n = 1 or 2.
    eng::Sprite* getBowlMeat(int n) const { return _bowlMeat[size_t(n - 1)]; }
    eng::Sprite* getBowlRim() const { return _bowlRim; }
    eng::Sprite* getPlate() const { return getToolPlate(); }
    eng::Sprite* getPlateMeat() const { return _plateMeat; }
    eng::Sprite* getPlateTomato() const { return _plateTomato; }
    eng::Sprite* getLooseMeat() const { return _looseMeat; }
    eng::Sprite* getLooseTomato() const { return _looseTomato; }
    eng::Sprite* getEgg() const { return _egg; }
    // The shell pieces, n = 1 or 2.
    eng::Sprite* getShell(int n) const { return _shell[size_t(n - 1)]; }
    eng::Sprite* getLeftHalf() const { return _halfLeft; }
    eng::Sprite* getRightHalf() const { return _halfRight; }
    eng::Sprite* getCarriedEgg() const { return _carriedEgg; }
    eng::Sprite* getGuide() const { return _guide; }
    const KnifeSwipe& getKnife() const { return _knife; }

  private:
    eng::Sprite* plateItem(int which) const { return which == kMeat ? _plateMeat : _plateTomato; }
    eng::Sprite* looseCopy(int which) const { return which == kMeat ? _looseMeat : _looseTomato; }
    void dragPlateItem(const eng::Vec2& at);
    void meatIn();
    void tomatoIn();
    void tapEgg();
    void cutEgg();
    void dragHalves(const eng::Vec2& at);
    void halvesIn();

    KnifeSwipe _knife;
    eng::Sprite* _background = nullptr;
    eng::Sprite* _bowl = nullptr;
    eng::Sprite* _bowlRice = nullptr;
    eng::Sprite* _bowlTomato = nullptr;
    eng::Sprite* _bowlEgg = nullptr;
    std::array<eng::Sprite*, 2> _bowlMeat{};
    eng::Sprite* _bowlRim = nullptr;
    eng::Sprite* _plateMeat = nullptr;
    eng::Sprite* _plateTomato = nullptr;
    eng::Sprite* _looseMeat = nullptr;
    eng::Sprite* _looseTomato = nullptr;
    eng::Sprite* _egg = nullptr;
    std::array<eng::Sprite*, 2> _shell{};
    eng::Sprite* _halfLeft = nullptr;
    eng::Sprite* _halfRight = nullptr;
    eng::Sprite* _carriedEgg = nullptr;
    eng::Sprite* _guide = nullptr;

    int _dragged = kNothing;
    int _eggTaps = 0;
    bool _halvesDrag = false;
};
