#pragma once
// The poke bowl's second step: rice and eggs cooked in a pot on the induction stove. It cooks twice.
//
//   first cooking   the child switches the stove on, the pot slides onto it and the tool plate brings a bag
//                   of rice and then a jug of water, which the child drags into the pot; the lid closes 4.7 s
//                   after the water and the rice cooks in three stages until the stove button lights up 13 s
//                   after the water; its tap lifts the lid and brings a bowl in from the left on a second
//                   plate; the child carries the pot over the bowl (100 above the finger), the rice pours in
//                   and the bowl slides away, and 6.2 s after the pour the button can be tapped again;
//   second cooking  the stove on again, the tool plate brings a second jug of water and then a plate of
//                   eggs, which go into the water; the big burst 3 s after the eggs and the pop at 4 s.
//
// Tools are dragged as use sprites 70 above the finger and drop at the first move whose boxes meet; a tool
// is picked only while it shows, is ready (opacity 255) and the tool plate runs no action. The scene never
// locks input and plays no praise voice. States in opacity: the stove button 255 off and tappable (switch
// on), 254 busy, 253 the rice ready (tap it); the pot 254 fixed, 255 draggable (from the rice-ready tap to
// the pour); the bowl 255 empty, 254 filled. Positions are design units in the layer's space.
#include <array>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class PokeBowl_Stove : public CookingStepFrame {
  public:
    // The tools by number: the rice bag, the first jug, the second jug, the plate of eggs.
    static constexpr int kRiceBag = 1, kFirstJug = 2, kSecondJug = 3, kEggs = 4, kTools = 4;
    // The stove button's place, the pot's place on the stove (where the pot front goes too) and the lid's.
    static constexpr eng::Vec2 kButtonAt{767, 256}, kPotOnStove{523, 411}, kLidOn{523, 511};
    // Where the pot, its front and the lid wait off the left edge, and the bowl plate.
    static constexpr eng::Vec2 kPotAway{-800, 411}, kLidAway{-800, 511}, kBowlPlateAway{-800, 234};
    // The tool plate waits off the right edge; in front of the stove it stands at (929 + edgeOffset(), 534).
    static constexpr eng::Vec2 kToolPlateAway{1500, 534};
    static constexpr float kToolPlateHomeX = 929.0f, kToolPlateHomeY = 534.0f;
    // The bowl plate stops at (91 - leftEdgeOffset(), 234); the bowl lies on it (plate space).
    static constexpr float kBowlPlateStopX = 91.0f, kBowlPlateY = 234.0f;
    static constexpr eng::Vec2 kBowlOnPlate{292, 208};
    // The eggs and the water in the pot.
    static constexpr eng::Vec2 kPotContents{523, 467};
    // The pot rides this far above the finger; the use sprites this far.
    static constexpr eng::Vec2 kPotLift{0, 100}, kToolLift{0, 70};
    static constexpr int kPotDragZ = 5;
    // Seconds from the first water drop to the lid's close, to the rice's readiness; from the pour to the
    // second switch-on; from the eggs' drop to the end burst and to the pop.
    static constexpr float kLidClosed = 4.7f, kRiceReady = 13.0f, kSecondCookingAt = 6.2f, kEndBurst = 3.0f,
                           kEndPop = 4.0f;

    static eng::Scene* createScene();
    bool init() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // The tool plate's place in front of the stove; the bowl plate's place at the left edge.
    static eng::Vec2 toolPlateHome();
    static eng::Vec2 bowlPlateStop();
    // Where the pot pours into the bowl, and the rice stream into the bowl.
    static eng::Vec2 pourPlace();
    static eng::Vec2 bowlStreamPlace();

    // ---- What tests read ----

    int getSelected() const { return _selected; }
    bool isDraggingPot() const { return _potDrag; }
    bool isSecondCooking() const { return _secondCooking; }
    eng::Sprite* getBackground() const { return _background; }
    eng::ParticleSystem* getSwitchBurst() const { return _switchBurst; }
    eng::Sprite* getButton() const { return _button; }
    eng::Sprite* getPan() const { return _pan; }
    eng::Sprite* getPanFront() const { return _panFront; }
    // The rice in the pot: 1 raw, 2 half cooked, 3 cooked.
    eng::Sprite* getRice(int stage) const { return _rice[size_t(stage - 1)]; }
    eng::Sprite* getPotEggs() const { return _potEggs; }
    eng::Sprite* getPotWater() const { return _potWater; }
    eng::Sprite* getLid() const { return _lid; }
    // Tool k (1..4): its item on the tool plate and its use sprite on the layer.
    eng::Sprite* getPlateItem(int k) const { return _items[size_t(k - 1)]; }
    eng::Sprite* getUseSprite(int k) const { return _uses[size_t(k - 1)]; }
    eng::Sprite* getBowlPlate() const { return _bowlPlate; }
    eng::Sprite* getBowl() const { return _bowl; }
    eng::Sprite* getBowlRice() const { return _bowlRice; }
    eng::Sprite* getBowlFront() const { return _bowlFront; }
    eng::ParticleSystem* getPotStream() const { return _riceIntoPot; }
    eng::ParticleSystem* getBowlStream() const { return _riceIntoBowl; }
    eng::ParticleSystem* getWaterStream() const { return _waterStream; }
    eng::ParticleSystem* getSmoke() const { return _smoke; }

  private:
    void buildTools();
    void switchOn();
    void riceReady();
    // The drop target of tool k (the pot, or the water for the eggs).
    eng::Node* targetOf(int k) const;
    void dragTool(const eng::Touch* touch);
    void dragPot(const eng::Touch* touch);
    void dropTool(int k);
    void riceIn();
    // Tool k (a jug) pours into the pot; the first and the second water drop share it.
    void waterIn(int k);
    void firstWaterIn();
    void secondWaterIn();
    void eggsIn();
    void pourIntoBowl();
    // The pot and its front at one place (layer space), turn and z order.
    void placePot(const eng::Vec2& at, float rotation, int z);

    eng::Sprite* _background = nullptr;
    eng::ParticleSystem* _switchBurst = nullptr;
    eng::Sprite* _button = nullptr;
    eng::Sprite* _pan = nullptr;
    std::array<eng::Sprite*, 3> _rice{};
    eng::Sprite* _potEggs = nullptr;
    eng::Sprite* _potWater = nullptr;
    eng::Sprite* _panFront = nullptr;
    eng::Sprite* _lid = nullptr;
    std::array<eng::Sprite*, kTools> _items{};
    std::array<eng::Sprite*, kTools> _uses{};
    eng::Sprite* _bowlPlate = nullptr;
    eng::Sprite* _bowl = nullptr;
    eng::Sprite* _bowlRice = nullptr;
    eng::Sprite* _bowlFront = nullptr;
    eng::ParticleSystem* _riceIntoPot = nullptr;
    eng::ParticleSystem* _riceIntoBowl = nullptr;
    eng::ParticleSystem* _waterStream = nullptr;
    eng::ParticleSystem* _smoke = nullptr;

    int _selected = 0;
    bool _potDrag = false;
    bool _secondCooking = false;
};
