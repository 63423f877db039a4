#pragma once
// The juice stall (game 11): one customer at a time asks for a fruit juice in a spoken exchange; the child
// slides the stall over to the fridge, picks the ordered fruit onto a plate, carries it back to the counter
// and puts it on the chopping board, which opens the fruit-cutting scene; the cut pieces come back into the
// counter bowl. Then the making line: a glass under the blender's spout, the jar cap, the milk, the bowl into
// the jar, the blender switch and the pour button. The full glass dragged to the customer pays 5 coins when
// it was made from the ordered fruit; the customer drinks and the next one comes. A fridge row whose three
// fruits are used shows a coin button at the next opening, which refills the row through the insert-coin
// scene. The stall never ends; the child leaves through the settings panel.
//
// The whole stall stands on one sliding layer, stallLayer: at x 0 it shows the counter side, at x 1062 the
// fridge side (whose nodes sit at negative x). Fruits are numbered 1 apple, 2 blackberry, 3 orange,
// 4 pineapple, 5 strawberry; arrays are indexed by these numbers, by fridge row and slot, by layer and by
// piece, all from 1 (index 0 unused). Step nodes keep their state in their tag: 20 waiting for the child,
// 10 used, -1 idle. The node members are public for the tests; only the stall writes them.
#include <array>
#include <string>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"
#include "game/stalls/StallCustomers.h"

namespace eng {
class Label;
class NodeGrid;
class ParticleSystem;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

class QV_Juice_View : public ScreenBase {
  public:
    // Fruits, fruits in a fridge row, layers of the glass, pieces in a bowl.
    static constexpr int kFruits = 5, kRowFruits = 3, kLayers = 5, kPieces = 12;
    // Step tags; the plate fruit's tag once it is binned.
    static constexpr int kIdle = -1, kUsed = 10, kWaiting = 20, kBinned = 1;
    // What is dragged (dragKind).
    static constexpr int kDragNone = 0, kDragGlass = 1, kDragPlateFruit = 2, kDragMilk = 3, kDragBowl = 4;
    // Coins a matching serve pays.
    static constexpr int kServeCoins = 5;
    // The x of stallLayer on the fridge side (design units) and the slide's length (seconds).
    static constexpr float kFridgeSideX = 1062.0f;
    static constexpr float kSlideSeconds = 1.0f;
    // Seconds: the Back key's delay, the arrows' fade-ins, the fridge button's fade after a binned fruit.
    static constexpr float kBackKeySeconds = 2.0f;
    static constexpr float kArrowFadeSeconds = 2.0f;
    static constexpr float kBinnedFruitFadeSeconds = 1.0f;
    // Cooldowns run on busyGuard (seconds): taking a glass, picking a fruit, opening the fridge.
    static constexpr float kGlassCooldown = 1.0f, kPickCooldown = 0.5f, kFridgeCooldown = 1.0f;
    // Seconds from a coin button's tap to the refilled row (the insert-coin scene's fade).
    static constexpr float kRefillSeconds = 1.0f;
    // Seconds input is off after the pour button; the drinking's length.
    static constexpr float kPourLockSeconds = 2.0f;
    static constexpr float kDrinkSeconds = 4.0f;
    // How far above the finger a dragged glass and the other dragged things ride (design units).
    static constexpr float kGlassLift = 30.0f, kCarryLift = 40.0f;
    // The z a dragged thing is raised to.
    static constexpr int kDragZ = 1000;
    // Hint scale and "repeat for ever".
    static constexpr float kHintScale = 0.4f;
    static constexpr int kEndless = -1;

    static eng::Scene* createScene() { return sceneWith<QV_Juice_View>(); }
    // Clears the stall's three layer pointers where they are still this stall's.
    ~QV_Juice_View() override;
    // The whole stall, the shared layers and the first customer; input is never locked by the build.
    bool init() override;
    // The Back key is the settings panel's: nothing here.
    void onKeyReleased(eng::KeyCode key) override;
    // The stall's touch handlers (a cancelled touch ends like a lift).
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- The customer and the order ----
    // The next customer comes in with a new order.
    void Customer_enter() { customerLine.Customer_enter(1); }
    // The spoken exchange in the bubble (16.7 s); the fridge button turns active at 14.7 s.
    void Think_PopupOpen();
    // After a matching serve: the stall reset, the bubble closes, the customer is happy and leaves, and the
    // next one enters 3.2 s later.
    void Think_PopupClose();
    // The customer standing at the counter now.
    eng::SkeletonAnimation* currentCustomer() const { return customerLine.currentCustomer(1); }
    // Draws the ordered fruit (shared Mersenne Twister) and the glass's picture names.
    void Image_String_Store();
    // Gives the bubble's glass the order's pictures; the glass stays hidden until the bowl is filled.
    void Popup_Item_create();
    // The picture names of the carried glass.
    void Use_Item_get_name();
    // Gives the carried glass its pictures and records the spout point.
    void Use_Item_create();
    // Judges a full glass by the fruit it was made from: pays and lets the customer drink, or refuses.
    void check_match_with_popup();
    // Puts the making line back to its start (the order, the customer and the fridge stay).
    void reseat_item();

    // ---- The fridge ----
    // Shows the coin button of every fridge row whose three fruits are used.
    void check_for_coin();
    // Fills the counter bowl with the cut fruit (0.1 s after the fruit-cutting scene has popped).
    void show_bowl_fruit();
    // The plate slides in on the fridge side, slides out, comes in on the counter side, leaves it.
    void plate_in();
    void plate_out();
    void plate_right_in();
    void plate_right_out();

    // ---- The making line ----
    void show_mixture_cap_tap_indication();
    void show_milk_indication();
    void show_milk_indication(float dt);
    void milk_action();
    void show_bowl_indication();
    void bowl_action();
    void show_mixture_on_btn_indication();
    void action_juice();
    void show_juice_liquid_out_indication();
    void fill_juice_glass_or_candy();

    // ---- Layout (design units) ----
    static const eng::Vec2 orderBubbleHome;
    static const eng::Vec2 customerHome;
    static const eng::Vec2 milkBottleHome;
    static const eng::Vec2 counterBowlHome;
    static const std::array<eng::Vec2, 3> glassStandPoints;
    // Fridge fruits [row][slot] and each row's coin button (stallLayer's space, fridge side).
    static const std::array<std::array<eng::Vec2, kRowFruits + 1>, kFruits + 1> fridgeFruitPoints;
    static const std::array<eng::Vec2, kFruits + 1> coinButtonPoints;
    // The pieces' places in the counter bowl and in the jar.
    static const std::array<eng::Vec2, kPieces + 1> bowlPiecePoints;
    static const std::array<eng::Vec2, kPieces + 1> jarPiecePoints;
    // Drop areas in the scene layer's space.
    static const eng::Rect spoutArea;
    static const eng::Rect servingSquare;
    static const eng::Rect dustbinMouth;
    static const eng::Rect fridgePlateArea;
    static const eng::Rect choppingBoardArea;
    // The juice's tint by fruit.
    static const std::array<eng::Color3B, kFruits + 1> juiceColours;
    // The spoken lines.
    static constexpr const char* kAskLine = "May I have fresh juice?";
    static constexpr const char* kAskSound = "sound_4.mp3";
    static constexpr const char* kAnswerLine = "Yes, definitely, tell me which one?";
    static constexpr const char* kAnswerSound = "sound_2.mp3";
    static const std::array<const char*, kFruits + 1> fruitLines;
    static const std::array<const char*, kFruits + 1> fruitSounds;

    // ---- Shared layers ----
    RZ_Setting_Panel* settingPanel = nullptr;
    CoinManage* wallet = nullptr;
    Hand_Indication* hint = nullptr;

    // ---- Scene-layer nodes ----
    eng::Sprite* busyGuard = nullptr;
    eng::Layer* stallLayer = nullptr;
    eng::Sprite* fruitPlate = nullptr;
    eng::Sprite* plateFruit = nullptr;
    eng::ParticleSystem* juiceStream = nullptr;
    eng::Sprite* handleSprite = nullptr;
    eng::Sprite* glassUnderSpout = nullptr;
    eng::Sprite* candyUnderSpout = nullptr;
    eng::Sprite* candyMould = nullptr;
    eng::Sprite* pourZone = nullptr;

    // ---- Counter side (on stallLayer) ----
    StallCustomers customerLine;
    eng::Sprite* orderBubble = nullptr;
    eng::Label* speechLabel = nullptr;
    eng::Sprite* orderFruit = nullptr;
    eng::Sprite* plainBubble = nullptr;
    std::array<eng::Sprite*, 4> backdrops{};
    eng::Sprite* fridgeButton = nullptr;
    eng::Sprite* dustbinBack = nullptr;
    eng::Sprite* dustbinFront = nullptr;
    std::array<eng::Sprite*, 3> glassStands{};
    eng::Sprite* iceTray = nullptr;
    // The glass in the bubble: layer 1 a child of the bubble, layers 2..5 children of layer 1.
    std::array<eng::Sprite*, kLayers + 1> orderLayers{};
    // The carried glass: layer 1 on stallLayer, layers 2..5 children of layer 1; glassFill inside layer 1.
    std::array<eng::Sprite*, kLayers + 1> itemLayers{};
    eng::ProgressTimer* glassFill = nullptr;
    eng::Sprite* choppingBoard = nullptr;
    eng::Sprite* knife = nullptr;
    eng::Sprite* milkBottle = nullptr;
    eng::Sprite* counterBowl = nullptr;
    eng::Sprite* bowlShadow = nullptr;
    std::array<eng::Sprite*, kPieces + 1> bowlPieces{};
    eng::Sprite* candyFridge = nullptr;
    eng::Sprite* candyFridgeSwitch = nullptr;
    eng::Sprite* candyFridgeDoor = nullptr;
    eng::ParticleSystem* frostSmoke = nullptr;

    // ---- Fridge side (on stallLayer) ----
    eng::Sprite* fridge = nullptr;
    std::array<std::array<eng::Sprite*, kRowFruits + 1>, kFruits + 1> fridgeFruits{};
    std::array<eng::Sprite*, kFruits + 1> coinButtons{};
    eng::Sprite* fridgeDoor = nullptr;
    eng::Sprite* backButton = nullptr;

    // ---- Blender (on stallLayer) ----
    eng::Sprite* blender = nullptr;
    eng::Sprite* jarBack = nullptr;
    eng::Sprite* jarBlade = nullptr;
    eng::ProgressTimer* milkFill = nullptr;
    eng::Sprite* jarJuice = nullptr;
    eng::NodeGrid* milkWaves = nullptr;
    eng::Sprite* milkSurface = nullptr;
    std::array<eng::Sprite*, kPieces + 1> jarPieces{};
    eng::ParticleSystem* milkPour = nullptr;
    eng::Sprite* jarFront = nullptr;
    eng::Sprite* jarCap = nullptr;
    eng::Sprite* spoutFlow = nullptr;
    eng::Sprite* spout = nullptr;
    eng::Sprite* blenderSwitch = nullptr;
    eng::Sprite* pourButton = nullptr;

    // ---- State ----
    bool dragging = false;
    int dragKind = kDragNone;
    int savedZ = 0;
    int pickedSlot = 0;
    int usedCount = 0;
    bool returnPlateReady = false;
    bool bowlFilled = false;
    int bowlFruit = 1;
    int refillRow = 0;
    bool glassReady = false;
    eng::Vec2 pickupPoint;
    eng::Vec2 spoutPoint;
    // The order: its kind (always 1, a juice), its fruit, the glass's picture names and the spoken texts.
    int orderKind = 0;
    int orderedFruit = 1;
    std::array<std::string, kLayers + 1> orderImages{};
    std::string askLine, answerLine, fruitLine, askSound, answerSound, fruitSound;

  private:
    // The spoken lines of the order (step 3 of an entry).
    void setOrderLines();
    // busyGuard runs no action: a pick that must not repeat too fast may act.
    bool guardFree() const;
    void runGuard(float seconds);
    // A node's content size (unscaled) centred on its position, in the scene layer's space.
    eng::Rect dragBox(const eng::Node* node) const;
    // The fridge fruit picked last (nullptr when none).
    eng::Sprite* pickedFridgeFruit() const;
    // The touch-down branches.
    void slideToFridge();
    void slideToCounter();
    void openFridge();
    void openCap();
    void switchBlenderOn();
    void pressPourButton();
    bool takeGlass(const eng::Vec2& scenePoint);
    bool pickFridgeFruit(int row, const eng::Vec2& stallPoint, const eng::Vec2& scenePoint);
    bool tapCoinButton(int row, const eng::Vec2& stallPoint);
    void refillTappedRow();
    void pickUpLast(const eng::Vec2& stallPoint, const eng::Vec2& scenePoint);
    // What the touch up does with each dragged thing.
    void dropGlass();
    void dropPlateFruit();
    void dropMilkBottle();
    void dropCounterBowl();
    // Pushes the fruit-cutting scene over the stall.
    void openFruitCutting();

    float _sx = 1.0f, _sy = 1.0f;  // window width / 1024, height / 768
};
