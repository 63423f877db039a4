#pragma once
// The cupcake's first step: the batter. Five tools come one after another on a tool plate that slides in
// alternately from the right and from the left: flour, a milk jug, sugar, an egg and a blender. The child
// drags each onto the mixing bowl, where it pours, drops or stands; switches the blender on; and then carries
// the bowl three times over a tray of three cupcake cups, pouring batter into each in any order. After the
// third cup the big burst plays and the scene pops itself.
//
// Each tool has its own finger offset and its own drop sequence; a tool drops at the first move in which its
// use sprite touches the drop target in front of the bowl, and glides back at a release that reached
// nothing (a cancelled touch too). The scene never locks input and never hides the settings panel. Step
// state lives in the items: a plate item's opacity (255 still to use, 254 used; the blender's 254 arms its
// switch), the bowl's tag (unset, then 10 while it can be carried, 20 after the third pour) and each cup's
// tag (unset while empty, 10 once poured into). Positions are design units in the layer's space.
#include <array>
#include <functional>

#include "game/foodtruck/CookingStepFrame.h"

namespace eng {
class ParticleSystem;
}

class QV_FV_Cupcake_Make : public CookingStepFrame {
  public:
    // The tools in the order they come, and the bowl as the sixth thing that can be carried.
    static constexpr int kFlour = 1, kMilk = 2, kSugar = 3, kEgg = 4, kBlender = 5, kBowl = 6;
    static constexpr int kTools = 5, kCups = 3;
    // z orders of the hint layer and the settings panel over the scene's content.
    static constexpr int kHintZ = 100, kPanelZ = 110;
    // Tool plate sides of ToolEnter.
    static constexpr int kRight = 1, kLeft = 2;
    // Bowl tags: can be carried, poured out; cup tag: poured into. Unset tags are -1.
    static constexpr int kBowlReady = 10, kBowlDone = 20, kCupFilled = 10;
    // The side of a cup's pour square (design units).
    static constexpr float kCupSquare = 20.0f;
    // From the third pour to the big burst and to the pop (seconds).
    static constexpr float kBurstDelay = 1.0f, kPopDelay = 2.3f;

    // One tool: its picture on the plate and where it lies there (plate space), its use sprite, the use
    // sprite's place relative to the finger, and the side the plate brings it from.
    struct ToolRow {
        const char* plateItem;
        eng::Vec2 onPlate;
        const char* use;
        eng::Vec2 offset;
        int side;
    };
    static const std::array<ToolRow, kTools> kToolRows;
    // The carried bowl's place relative to the finger.
    static constexpr eng::Vec2 kBowlOffset{0, 100};

    // One cup: the lower left corner of its pour square, the bowl's place while it pours into the cup, and
    // where the batter stream shows.
    struct CupRow {
        eng::Vec2 hitPoint;
        eng::Vec2 bowlAt;
        eng::Vec2 streamAt;
    };
    static const std::array<CupRow, kCups> kCupRows;

    // Fixed places: the plate's goals, starts and exits on both sides; the bowl's home and pouring home; the
    // tray's place.
    static constexpr eng::Vec2 kPlateGoalRight{940, 444}, kPlateGoalLeft{86, 468};
    static constexpr eng::Vec2 kPlateStartRight{1400, 468}, kPlateStartLeft{-400, 468};
    static constexpr eng::Vec2 kPlateExitRight{1500, 444}, kPlateExitLeft{-400, 444};
    static constexpr eng::Vec2 kBowlHome{514, 274}, kBowlPouringHome{283, 257};
    static constexpr eng::Vec2 kTrayPlace{678, 235};

    static eng::Scene* createScene() { return sceneWith<QV_FV_Cupcake_Make>(); }
    bool init() override;

    // Brings tool `index` (1 to 5) in on the plate from side 1 (the right) or 2 (the left), with the hand
    // gliding from the plate to the bowl.
    void ToolEnter(int index, int side);
    // The egg cracks into the bowl; the plate leaves and comes back, invisible, with the blender.
    void egg_animation();
    // The big burst at the window's centre.
    void view_complete();
    void view_complete(float dt);

    // The touch handlers: picks on begin, drags and drops on moves, sends back at the end; a cancelled
    // touch ends like a touch end (the frame's onTouchCancelled).
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;

    // ---- What tests read ----

    eng::Sprite* getTray() const { return _tray; }
    eng::Sprite* getCup(int n) const { return _cups[size_t(n - 1)]; }
    eng::Sprite* getBowl() const { return _bowl; }
    eng::Sprite* getBowlShadow() const { return _bowlShadow; }
    eng::Sprite* getBowlRim() const { return _bowlRim; }
    eng::Sprite* getStream() const { return _stream; }
    eng::Sprite* getFlour() const { return _flour; }
    eng::Sprite* getMilk() const { return _milk; }
    eng::Sprite* getSugar() const { return _sugar; }
    // The egg in the bowl, which becomes the batter.
    eng::Sprite* getBatter() const { return _batter; }
    eng::ParticleSystem* getFlourDust() const { return _flourDust; }
    eng::ParticleSystem* getMilkStream() const { return _milkStream; }
    eng::Sprite* getPlateItem(int n) const { return _plateItems[size_t(n - 1)]; }
    eng::Sprite* getUseSprite(int n) const { return _uses[size_t(n - 1)]; }
    eng::Sprite* getBlenderSwitch() const { return _switch; }
    eng::Sprite* getBlenderLight() const { return _light; }
    eng::Sprite* getDropTarget() const { return _target; }
    // What is carried (1 to 5 a tool, 6 the bowl, 0 nothing), and whether a drag is under way.
    int getSelected() const { return _selected; }
    bool isDragging() const { return _dragging; }
    // The pour square of cup n in the layer's space.
    static eng::Rect cupSquare(int n);

  private:
    void pickTool(int n, const eng::Vec2& at);
    void pickBowl();
    void dropTool(int n);
    void dropFlour();
    void dropMilk();
    void dropSugar();
    void dropEgg();
    void dropBlender();
    void runBlender();
    void readyBowl();
    void pour(int cup);
    // Tool n pours from `at` (turned by `rotation` degrees, at z order `z`) and goes away 2.5 s later; its
    // plate item, used, shows again on the plate after 2.7 s.
    void pourFrom(int n, const eng::Vec2& at, float rotation, int z);
    // Flour or milk in the bowl grows to full size after 0.3 s, in 2.0 s.
    void growInBowl(eng::Sprite* layer);
    // After `delay` seconds the plate slides out to `exit`, waits 0.5 s and calls `then`.
    void plateLeaves(float delay, const eng::Vec2& exit, std::function<void()> then);
    // The hint layer's small burst at the drop target after `delay` seconds.
    void smallBurstAtTarget(float delay);
    // The layer plays `file` for `seconds` after 0.5 s.
    void pourSound(const char* file, float seconds);

    eng::Sprite* _tray = nullptr;
    std::array<eng::Sprite*, kCups> _cups{};
    eng::Sprite* _bowl = nullptr;
    eng::Sprite* _stream = nullptr;
    eng::Sprite* _flour = nullptr;
    eng::Sprite* _milk = nullptr;
    eng::Sprite* _sugar = nullptr;
    eng::Sprite* _batter = nullptr;
    eng::ParticleSystem* _flourDust = nullptr;
    eng::ParticleSystem* _milkStream = nullptr;
    eng::Sprite* _bowlShadow = nullptr;
    eng::Sprite* _bowlFront = nullptr;
    eng::Sprite* _bowlRim = nullptr;
    std::array<eng::Sprite*, kTools> _plateItems{};
    std::array<eng::Sprite*, kTools> _uses{};
    eng::Sprite* _blenderShadow = nullptr;
    eng::Sprite* _switch = nullptr;
    eng::Sprite* _light = nullptr;
    eng::Sprite* _target = nullptr;

    bool _dragging = false;
    int _selected = 0;
    eng::Vec2 _returnPoint;
    unsigned _mixerId = 0;
};
