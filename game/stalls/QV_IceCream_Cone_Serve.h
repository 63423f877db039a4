#pragma once
// The ice-cream cone stall (game 6): two customers side by side order a cone with one scoop in their thought
// bubbles; the child puts the stand on the counter, chooses a cone in the cone machine's popup, puts it on
// the stand, adds a scoop from one of five flavour boxes and drags the ice cream to a customer. A match by
// the layers' names pays 5 coins; a wrong one is refused with an angry customer. Every box gives four scoops,
// then an empty box opens the refill popup, which refills it through the insert-coin scene. The soft-serve
// machine, the syrup bottles, the decorations tray and the ice-gola machine with its bowl are shown but stay
// locked: no order asks for them. The stall never ends; the child leaves through the settings panel.
//
// Numbering: cones 1..5, flavour boxes 1..5 (left to right), syrup bottles 1..4, customer slots 1 (left) and
// 2 (right); arrays are indexed by these numbers (index 0 unused). Tool locks live in tags: -1 unlocked,
// 10 locked, 20 put down. The node members are public for the tests; only the stall writes them.
#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"
#include "game/stalls/StallCustomers.h"

namespace eng {
class Layer;
class Ref;
class Sprite;
class SkeletonAnimation;
struct Touch;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

class QV_IceCream_Cone_Serve : public ScreenBase {
  public:
    // Tool tags.
    static constexpr int kUnlocked = -1, kLocked = 10, kPutDown = 20;
    // Cones, flavour boxes, syrup bottles and customer slots.
    static constexpr int kCones = 5, kBoxes = 5, kBottles = 4, kSlots = 2;
    // Scoops a full box gives; its count runs from 1 (full) to kEmptyCount (empty).
    static constexpr int kEmptyCount = 5;
    // Coins a matching serve pays.
    static constexpr int kServeCoins = 5;
    // Seconds: input off after the build, the Back key's delay, the second customer's delay.
    static constexpr float kInputLockSeconds = 4.0f;
    static constexpr float kBackKeySeconds = 2.0f;
    static constexpr float kSecondCustomerSeconds = 2.0f;
    // Cooldowns run on busyGuard (seconds): a flavour box tap, a popup button.
    static constexpr float kBoxCooldown = 1.0f;
    static constexpr float kButtonCooldown = 0.5f;
    // How far above the finger a dragged tool or item rides, and a scoop in hand (design units).
    static constexpr float kDragLift = 30.0f;
    static constexpr float kScoopLift = 50.0f;
    // Where hidden things wait (design units).
    static constexpr float kParked = 1e8f;

    // What a touch is dragging (a scoop in hand is None with pickedBox set).
    enum class DragKind { None, Stand, PickedCone, Item };

    static eng::Scene* createScene() { return sceneWith<QV_IceCream_Cone_Serve>(); }
    // Clears the stall's three layer pointers where they are still this stall's.
    ~QV_IceCream_Cone_Serve() override;
    // The whole layout, the shared layers, the first customers, the entry of the tools; input off for 4.0 s.
    bool init() override;
    // The Back key is the settings panel's: nothing here.
    void onKeyReleased(eng::KeyCode key) override;
    // The stall's touch handlers (a cancelled touch ends like a lift).
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- Customers and orders ----
    // The next customer of a slot, and what its entry asks of the stall.
    void Customer_enter(int slot) { customerLine.Customer_enter(slot); }
    // Draws the order's cone and flavour (shared Mersenne Twister) and their picture names.
    void Image_String_Store();
    // Puts the order drawn last into the slot's bubble; hides the item and gives it the order's pictures.
    void Popup_Item_create(int slot);
    // Opens the slot's bubble, then the idle loop; starts the stand hint.
    void Think_PopupOpen(int slot);
    // After a match: the bubble closes, the customer is happy and leaves, the next one enters.
    void Think_PopupClose(int slot);
    // Judges the item dropped on customer servedSlot by its layers' names.
    void check_match_with_popup();

    // ---- Building the ice cream ----
    void entry_tool_first_time();
    void create_cone_popup();
    void cone_popup_open();
    void next_prev_action();
    // Both popups' buttons (tags 1..3 the cone popup, 4..9 the refill popup); acts at the touch end.
    void onButtonClick(eng::Ref* sender, eng::TouchEventType phase);
    // Resets the item, the picked cone, the cone popup and the cone machine's lock.
    void reseat_item();
    // The stand goes home, then reseat_item.
    void stand_go_back_to_position();

    // ---- Unlocks and hints ----
    void start_cone_stand_indication();
    void show_cone_machinetap_indication();
    void show_icecream_tap_indication();

    // ---- Refill popup ----
    void refill_popup();
    void refill_popup_open();
    void set_texture_in_refill_popup();

    // A machine scene by its class in the scene table, pushed without a transition; false and one log line
    // for a class the table does not hold. Only an unlocked machine opens one, and both stay locked.
    bool open_machine(const std::string& sceneClass);

    // ---- Layout (design units) ----
    static const std::array<eng::Vec2, kBoxes + 1> boxHomes;
    static const std::array<eng::Vec2, kBottles + 1> bottleHomes;
    static const eng::Vec2 standHome;
    // Where the stand stands on the counter, and the counter spot it must touch.
    static const eng::Vec2 standOnCounter;
    static const eng::Rect counterSpot;
    static const eng::Rect dustbinMouth;
    // Customers: their places, bubbles, the rectangles that also count as a drop on them, the coins' start
    // and where a served ice cream flies.
    static const std::array<eng::Vec2, kSlots + 1> customerPlaces;
    static const std::array<eng::Vec2, kSlots + 1> bubblePlaces;
    static const std::array<eng::Rect, kSlots + 1> customerSpots;
    static const std::array<eng::Vec2, kSlots + 1> coinStarts;
    static const std::array<eng::Vec2, kSlots + 1> serveTargets;
    static const eng::Vec2 coinTarget;
    // The picked cone's place at the cone machine.
    static const eng::Vec2 pickedConeHome;

    // ---- Shared layers ----
    RZ_Setting_Panel* settingPanel = nullptr;
    CoinManage* wallet = nullptr;
    Hand_Indication* hint = nullptr;

    // ---- Nodes ----
    StallCustomers customerLine;
    std::array<eng::Sprite*, kSlots + 1> orderBubbles{};
    eng::Sprite* busyGuard = nullptr;
    eng::Sprite* standSprite = nullptr;
    eng::Sprite* standFront = nullptr;
    eng::Sprite* coneMachine = nullptr;
    eng::Sprite* boxTableInner = nullptr;
    std::array<eng::Sprite*, kBoxes + 1> flavourBoxes{};
    std::array<eng::Sprite*, kBoxes + 1> boxFills{};
    std::array<eng::Sprite*, kBoxes + 1> pickShadows{};
    std::array<eng::Sprite*, 3> trayThumbs{};
    eng::Sprite* softyMachine = nullptr;
    eng::Sprite* golaMachine = nullptr;
    eng::Sprite* golaBowl = nullptr;
    eng::Sprite* tray = nullptr;
    std::array<eng::Sprite*, kBottles + 1> syrupBottles{};
    // [slot][layer]: layer 1 the cone (a child of the bubble), layer 2 the scoop (a child of layer 1).
    std::array<std::array<eng::Sprite*, 3>, kSlots + 1> orderLayers{};
    // The ice cream being built: layer 1 the cone on the stall, layer 2 the scoop (its child).
    std::array<eng::Sprite*, 3> itemLayers{};
    eng::Sprite* dropZone = nullptr;
    eng::Sprite* pickedCone = nullptr;
    eng::Sprite* dustbinBack = nullptr;
    eng::Sprite* dustbinFront = nullptr;
    eng::Sprite* handPart = nullptr;

    // The cone popup.
    eng::Layer* conePopup = nullptr;
    eng::Sprite* popupLight = nullptr;
    eng::ImageButton* nextButton = nullptr;
    eng::ImageButton* prevButton = nullptr;
    eng::ImageButton* doneButton = nullptr;
    eng::Sprite* popupCone = nullptr;

    // The refill popup.
    eng::Layer* refillPopup = nullptr;
    std::array<eng::ImageButton*, kBoxes + 1> refillButtons{};
    std::array<eng::Sprite*, kBoxes + 1> refillFills{};
    std::array<eng::Sprite*, kBoxes + 1> refillCoins{};
    eng::ImageButton* closeButton = nullptr;

    // ---- State ----
    int coneIndex = 1;
    std::array<int, kBoxes + 1> refillCount{};
    bool itemReady = false;
    bool isDragging = false;
    DragKind dragKind = DragKind::None;
    int pickedBox = 0;
    int savedZ = 0;
    int clickedTag = 0;
    int servedSlot = 0;
    bool isServed = false;
    // The order drawn last, its picture names, the last comparison's count and each slot's order kind.
    int orderKind = 0;
    std::array<int, 3> orderParts{};
    std::array<std::string, 3> orderImages{};
    int matchCount = 0;
    std::array<int, kSlots + 1> slotOrderKind{};
    // The item's place on the stand and its scoop's offset inside layer 1 (set by the stand hint).
    eng::Vec2 itemHome;
    eng::Vec2 scoopOffset;

  private:
    // The guard runs no action: a tap that must not repeat too fast may act.
    bool guardFree() const;
    void runGuard(float seconds);
    // Throws the picked cone or the item into the dustbin (the cone waits `wait` seconds longer).
    void binThing(eng::Sprite* thing, float wait);
    // What the touch up does with each dragged thing.
    void dropStand();
    void dropPickedCone();
    void dropItem();
    void dropScoop();
    // The touch point in the layer's space.
    eng::Vec2 touchPoint(const eng::Touch* touch) const;

    float _sx = 1.0f, _sy = 1.0f;  // window width / 1024, height / 768
};
