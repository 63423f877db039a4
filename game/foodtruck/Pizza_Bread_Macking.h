#pragma once
// The pizza dough, the pizza's third step. The child pours water from a jug into the mixing bowl, carries a
// spoonful of yeast and then a spoonful of honey into it, sets the blender on the bowl and switches it on.
// 7 s after the switch the scene hands over to its rolling and topping layer (Pizza_rolling_decoration),
// added above its own content; that layer pops the scene at its end.
//
// The jug is a use-sprite drag (the pouring jug follows the finger 50 to its left); the spoon (70 to the
// left of the finger) and the blender (100 below it) are dragged themselves. Each drops at the first move
// whose box meets the invisible target over the bowl; the spoon is loaded by moving it over the yeast bowl
// or into the honey bottle, and each dip locks input for a moment while the drag goes on. The settings panel
// hides for a drag. Step state in opacity: 255 ready, 254 used or waiting; the yeast and honey layers at 255
// until they are in. Positions are design units in the layer's space.
#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class Pizza_rolling_decoration;

class Pizza_Bread_Macking : public CookingStepFrame {
  public:
    // The z order of the rolling and topping layer, above this scene's hint layer and panel.
    static constexpr int kRollingLayerZ = 51;
    // Seconds from the switch to the blender's frames, to its stop and to the hand-over; of the input locks
    // after the yeast and the honey dips.
    static constexpr float kBlenderFrames = 0.3f, kBlenderStop = 6.0f, kHandOver = 7.0f;
    static constexpr float kYeastDipLock = 0.5f, kHoneyDipLock = 1.0f;
    // Homes of the spoon and the blender; the drop target over the bowl.
    static constexpr float kSpoonX = 314.0f, kSpoonY = 413.0f;
    static constexpr float kBlenderHomeX = 922.0f, kBlenderHomeY = 519.0f;
    static constexpr float kTargetX = 528.0f, kTargetY = 306.0f;

    static eng::Scene* createScene();
    bool init() override;

    // The blender's, its light's and the dough's frame loops (0.3 s after the switch); the blender's stop
    // and exit (6 s after).
    void BlanderAnimation();
    void BlanderAnimation(float dt);
    void StopBlander();
    void StopBlander(float dt);
    // The hand-over 7 s after the switch: the panel's side sprites parked, the rolling and topping layer
    // added at z 51, and this scene's panel no longer taking the Back key. It replaces no scene.
    using CookingStepFrame::ReplaceScene;
    void ReplaceScene() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    bool isDraggingJug() const { return _jugDrag; }
    bool isDraggingSpoon() const { return _spoonDrag; }
    bool isDraggingBlender() const { return _blenderDrag; }
    // The rolling and topping layer once it has taken over (nullptr before).
    Pizza_rolling_decoration* getRollingLayer() const { return _rolling; }
    eng::Sprite* getYeast() const { return _yeast; }
    eng::Sprite* getYeastBowl() const { return _yeastBowl; }
    eng::Sprite* getMixingBowl() const { return _mixingBowl; }
    eng::Sprite* getWaterLayer() const { return _water; }
    eng::Sprite* getYeastLayer() const { return _yeastLayer; }
    eng::Sprite* getHoneyLayer() const { return _honeyLayer; }
    eng::Sprite* getDough() const { return _dough; }
    eng::Sprite* getHoneyBottle() const { return _bottle; }
    eng::Sprite* getHoneyInBottle() const { return _honeyInBottle; }
    eng::Sprite* getBottleLid() const { return _lid; }
    eng::Sprite* getSpoon() const { return _spoon; }
    eng::Sprite* getSpoonShadow() const { return _spoonShadow; }
    eng::Sprite* getSpoonYeast() const { return _spoonYeast; }
    eng::Sprite* getSpoonHoney() const { return _spoonHoney; }
    eng::Sprite* getJug() const { return _jug; }
    eng::Sprite* getPouringJug() const { return _pouringJug; }
    eng::Sprite* getTarget() const { return _target; }
    eng::Sprite* getBlender() const { return _blender; }
    eng::Sprite* getBlenderButton() const { return _button; }
    eng::Sprite* getBlenderLight() const { return _light; }
    eng::Sprite* getBlenderShadow() const { return _blenderShadow; }
    eng::ParticleSystem* getWaterStream() const { return _stream; }
    eng::ParticleSystem* getSpoonDrip() const { return _drip; }

  private:
    void switchOn();
    void waterIn();
    void yeastDip();
    void yeastIn();
    void honeyIn();
    // The loaded spoon over the bowl: `load` empties into `layer` in 2 s, the spoon goes home (ready again
    // for the next spoonful when `readyAgain`).
    void spoonEmpties(eng::Sprite* load, eng::Sprite* layer, bool readyAgain);
    void honeyDip();
    void blenderOn();
    void spoonArrow();
    // The input lock of a dip, released `seconds` later.
    void lockInput(float seconds);

    eng::Sprite* _yeastBowl = nullptr;
    eng::Sprite* _yeast = nullptr;
    eng::Sprite* _mixingBowl = nullptr;
    eng::Sprite* _water = nullptr;
    eng::Sprite* _yeastLayer = nullptr;
    eng::Sprite* _honeyLayer = nullptr;
    eng::ParticleSystem* _stream = nullptr;
    eng::ParticleSystem* _drip = nullptr;
    eng::Sprite* _dough = nullptr;
    eng::Sprite* _bottle = nullptr;
    eng::Sprite* _honeyInBottle = nullptr;
    eng::Sprite* _lid = nullptr;
    eng::Sprite* _spoon = nullptr;
    eng::Sprite* _spoonShadow = nullptr;
    eng::Sprite* _spoonYeast = nullptr;
    eng::Sprite* _spoonHoney = nullptr;
    eng::Sprite* _jug = nullptr;
    eng::Sprite* _pouringJug = nullptr;
    eng::Sprite* _target = nullptr;
    eng::Sprite* _blender = nullptr;
    eng::Sprite* _button = nullptr;
    eng::Sprite* _light = nullptr;
    eng::Sprite* _blenderShadow = nullptr;
    Pizza_rolling_decoration* _rolling = nullptr;

    bool _jugDrag = false;
    bool _spoonDrag = false;
    bool _blenderDrag = false;
};
