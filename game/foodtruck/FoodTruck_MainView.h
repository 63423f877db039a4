#pragma once
// The food truck (game 13): the inside of a truck with a customer at the window who orders one of four dishes
// in a thought bubble, three serving plates on the counter, a dustbin, and the recipe book. The book offers
// the dishes (the pizza and the poke bowl cost 200 coins once); a picked dish opens the step popup, whose
// buttons push the dish's cooking scenes one at a time. When a cooking scene pops itself the hub ticks the
// step and opens the next; after the last step the dish goes onto the first free plate, and a plate dragged
// onto the matching order pays 25 coins (cupcake, burger meal) or 50 (pizza, poke bowl). When the last free
// plate fills, the dustbin opens for one plate and the book stays shut until it has taken one.
//
// Dishes: 1 cupcake, 2 burger meal, 3 pizza, 4 poke bowl; "FoodTruckMain_ItemPlat%d.png" shows dish n.
// The scene never ends by itself; the child leaves through the settings panel.
#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Ref;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

class FoodTruck_MainView : public ScreenBase {
  public:
    // Serving plates, customers and order bubbles.
    static constexpr int kPlates = 3;
    // Coins a served dish pays: 25 for dishes 1 and 2, 50 for dishes 3 and 4.
    static constexpr int kPayCheap = 25, kPayDear = 50;
    // Coins that unlock the pizza or the poke bowl once.
    static constexpr int kUnlockPrice = 200;
    // Seconds: dish taps ignored after a pick; from a pick to the step popup; input off after a pick and
    // after a refused unlock.
    static constexpr float kPickCooldown = 2.0f, kPopupDelay = 1.0f, kPickLock = 2.0f, kRefusalLock = 0.7f;
    // Seconds: from a step tap to the push; input off after a step tap; the push's fade; from the push to
    // the step's count (the hub stands still while covered); from the last count to the plate.
    static constexpr float kPushDelay = 1.0f, kStepLock = 1.5f, kPushFade = 1.0f, kTaskCheckDelay = 2.0f,
                           kBackViewDelay = 1.5f;
    // Book button tags: dishes 1 to 4, close, open.
    static constexpr int kTagClose = 5, kTagOpen = 6;
    // The refusal of an unlock without the coins.
    static const char* const kUnlockMessage;
    static const char* const kUnlockTitle;

    static eng::Scene* createScene();
    ~FoodTruck_MainView() override;
    bool init() override;

    // ---- The customer and the order (only customer 1 ever comes to the window) ----

    // Draws both orders anew, puts order 1 into bubble 1 and walks the customer in; the bubble grows 3.0 s
    // later.
    void Character_Enter(int index);
    // The happy animation after the current one, then the walk back out.
    void Charecter_Exit(int index);
    // Both customers in the plain outfit.
    void HideAll();

    // ---- Touches of the hub (the book button and the plates) ----

    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);
    // A cancelled touch sends a dragged plate home as a touch end does.
    virtual void onTouchesCancelled(eng::Touch* touch);

    // ---- The recipe book ----

    // Book buttons, at touch end: close, open, or pick dish 1 to 4 (unlocking 3 and 4 for 200 coins).
    void onButtonClickBottle(eng::Ref* sender, eng::TouchEventType event);
    // Pages open: close button, dishes, coming-soon marks, locks of the dishes still locked, price coins.
    void OpenBook();
    // Pages shut: the cover again, everything on the pages hidden.
    void ColseBook();

    // ---- The step popup and the chain of cooking steps ----

    // Fills the step popup for the picked dish and swaps the book for it.
    void FoodProcessPopup();
    void FoodProcessPopup(float dt);
    // Step buttons, at touch end: starts the step (the push follows 1.0 s later).
    void onButtonClickBottle2(eng::Ref* sender, eng::TouchEventType event);
    // Pushes the cooking scene of the dish and step through a 1.0 s fade (nothing, with a log line, when it
    // is not built), and arms TaskCheck 2.0 s later either way.
    using ScreenBase::ReplaceScene;
    void ReplaceScene() override;
    // Counts a finished step: ticks it, opens the next, and after the last arms BackView.
    void TaskCheck();
    void TaskCheck(float dt);
    // Ends the dish: the popup closes, the counts start again and the dish goes onto the first free plate.
    void BackView();
    void BackView(float dt);

    // ---- What tests read ----

    // The order of customer 1 and 2 (dishes 1 to 4).
    int getOrder(int index) const { return _orders[size_t(index - 1)]; }
    // The dragged plate (0: none).
    int getSelectedPlate() const { return _selectedPlate; }
    const eng::Vec2& getLastTouch() const { return _lastTouch; }
    // The dish being picked and the step last tapped.
    int getLastBookTag() const { return _lastBookTag; }
    int getLastStepTag() const { return _lastStepTag; }
    // The steps of the dish in the popup (3 or 4).
    int getStepCount() const { return _stepCount; }
    // A step was tapped and not yet counted (no step button answers meanwhile).
    bool isStepUnderWay() const { return _stepUnderWay; }

    Hand_Indication* getHint() const { return _hint; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    CoinManage* getWallet() const { return _wallet; }
    eng::Sprite* getScenery() const { return _scenery; }
    eng::SkeletonAnimation* getCustomer(int index) const { return _customers[size_t(index - 1)]; }
    eng::Sprite* getBubble(int index) const { return _bubbles[size_t(index - 1)]; }
    eng::Sprite* getOrderPicture(int index) const { return _orderPictures[size_t(index - 1)]; }
    eng::Sprite* getDustbinFront() const { return _dustbinFront; }
    eng::Sprite* getPlate(int n) const { return _plates[size_t(n - 1)]; }
    static eng::Vec2 plateHome(int n);
    eng::Sprite* getBookButton() const { return _bookButton; }
    eng::Layer* getBookLayer() const { return _bookLayer; }
    eng::Layer* getStepPopup() const { return _stepPopup; }
    eng::Sprite* getBook() const { return _book; }
    eng::ImageButton* getOpenButton() const { return _openButton; }
    eng::ImageButton* getCloseButton() const { return _closeButton; }
    eng::ImageButton* getDishItem(int dish) const { return _dishItems[size_t(dish - 1)]; }
    eng::Sprite* getLock(int dish) const { return _locks[size_t(dish - 3)]; }
    eng::Sprite* getPriceCoin(int dish) const { return _priceCoins[size_t(dish - 3)]; }
    eng::Sprite* getComingSoon(int which) const { return _comingSoon[size_t(which - 1)]; }
    eng::ImageButton* getStepButton(int k) const { return _steps[size_t(k - 1)].button; }
    eng::Sprite* getStepOverlay(int k) const { return _steps[size_t(k - 1)].overlay; }
    eng::Label* getStepNumber(int k) const { return _steps[size_t(k - 1)].number; }
    eng::SkeletonAnimation* getTick(int k) const { return _steps[size_t(k - 1)].tick; }
    eng::Sprite* getDishIcon() const { return _dishIcon; }

  private:
    struct StepSlot {
        eng::ImageButton* button = nullptr;
        eng::Sprite* overlay = nullptr;
        eng::Label* number = nullptr;
        eng::SkeletonAnimation* tick = nullptr;
        std::string buttonPicture, overlayPicture;
    };

    void buildHub();
    void buildBook();
    void buildStepPopup();
    // A pick of the last book tag; `extraBurst` adds the small burst at the last touch point.
    void pickDish(bool extraBurst);
    // Fills the step slots from the step table of `dish` (the build uses its own layout).
    void setStepSlots(int dish);
    void servePlate(int n);
    void binPlate(int n);
    bool anyPlateShown() const;
    bool dustbinOpen() const;

    Hand_Indication* _hint = nullptr;
    RZ_Setting_Panel* _panel = nullptr;
    CoinManage* _wallet = nullptr;

    eng::Sprite* _sky = nullptr;
    eng::Sprite* _scenery = nullptr;
    std::array<eng::SkeletonAnimation*, 2> _customers{};
    std::array<eng::Sprite*, 2> _bubbles{};
    std::array<eng::Sprite*, 2> _orderPictures{};
    eng::Sprite* _interior = nullptr;
    eng::Sprite* _dustbinBack = nullptr;
    eng::Sprite* _dustbinFront = nullptr;
    eng::Sprite* _itemTable = nullptr;
    eng::Sprite* _counter = nullptr;
    std::array<eng::Sprite*, kPlates> _plates{};
    eng::Sprite* _bookButton = nullptr;

    eng::Layer* _bookLayer = nullptr;
    eng::ImageButton* _bookBlocker = nullptr;
    eng::Sprite* _book = nullptr;
    eng::ImageButton* _openButton = nullptr;
    eng::ImageButton* _closeButton = nullptr;
    std::array<eng::ImageButton*, 4> _dishItems{};
    std::array<eng::Sprite*, 2> _comingSoon{};
    std::array<eng::Sprite*, 2> _locks{};
    std::array<eng::Sprite*, 2> _priceCoins{};

    eng::Layer* _stepPopup = nullptr;
    eng::ImageButton* _popupBlocker = nullptr;
    eng::Sprite* _popupBackground = nullptr;
    eng::Sprite* _cap = nullptr;
    std::array<StepSlot, 4> _steps{};
    eng::Sprite* _dishIcon = nullptr;

    std::array<int, 2> _orders{};
    int _selectedPlate = 0;
    eng::Vec2 _lastTouch;
    int _lastBookTag = 0;
    int _lastStepTag = 0;
    int _stepCount = 4;
    bool _stepUnderWay = false;
};
