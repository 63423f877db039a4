#pragma once
// The dough scene's fixture, shared by its own tests and by those of its rolling and topping layer: the
// scene pushed as the hub pushes it, and the child's moves of each of its steps (the water, the yeast, the
// honey, the blender and its switch), each waiting out what the scene does before the next can start.
#include "game/foodtruck/Pizza_Bread_Macking.h"
#include "game/foodtruck/Pizza_rolling_decoration.h"
#include "tests/game/foodtruck/CookingSceneTest.h"

namespace pizza_test {

class PizzaDoughTest : public cooking_test::CookingSceneTest {
  protected:
    using Dough = Pizza_Bread_Macking;

    Dough* openDough() {
        dough = open<Dough>();
        return dough;
    }
    eng::Vec2 target() const { return {Dough::kTargetX, Dough::kTargetY}; }
    // The jug from the plate (in 1.7 s after the build) onto the bowl; the spoon is ready 2.5 s later.
    void pourWater() {
        down(placeOf(dough->getJug()));
        move(target() + eng::Vec2(50, 0));
        up(target() + eng::Vec2(50, 0));
    }
    // A spoon dip (the spoon rides 70 to the left of the finger) held through the dip's input lock, then
    // the loaded spoon onto the bowl.
    void spoonful(const eng::Vec2& dipAt, float lock) {
        down(placeOf(dough->getSpoon()));
        move(dipAt + eng::Vec2(70, 0));
        driver.seconds(lock + 0.05);
        move(target() + eng::Vec2(70, 0));
        up(target() + eng::Vec2(70, 0));
    }
    void yeastIn() { spoonful(dough->getYeast()->getPosition(), Dough::kYeastDipLock); }
    void honeyIn() { spoonful(dough->getHoneyBottle()->getPosition(), Dough::kHoneyDipLock); }
    // The blender (it rides 100 below the finger) onto the bowl.
    void blenderOnBowl() {
        down(placeOf(dough->getBlender()));
        move(target() + eng::Vec2(0, 100));
        up(target() + eng::Vec2(0, 100));
    }
    void tapSwitch() { driver.tapNode(dough->getBlenderButton()); }
    // The water, the yeast and the honey, each after what comes before it is done; the blender slides in
    // 3.0 s to 3.7 s after the honey.
    void upToTheHoney() {
        seconds(1.8);
        pourWater();
        seconds(2.6);
        yeastIn();
        seconds(3.2);
        honeyIn();
    }
    // Every step of the scene up to the switch.
    void upToTheSwitch() {
        upToTheHoney();
        seconds(3.8);
        blenderOnBowl();
    }

    Dough* dough = nullptr;
};

}  // namespace pizza_test
