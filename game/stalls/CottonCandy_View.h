#pragma once
// Game 1, the cotton-candy stall. Customers order a candy of a shape and a colour in a thought bubble. The
// child taps the machine and picks a shape in a popup, drags one of four sugar jars onto the machine (each
// holds three pours), lays a stick from the stand on the machine, presses the button and rubs the stick over
// the machine head until the candy has grown on it (251 rubs); the candy goes to the first free of three
// serving slots, from where the child drags it onto a bubble. A match pays 10 coins; a wrong candy goes back
// to its slot, and once all three slots are full a dustbin slides in and takes a wrong candy for free. An
// empty jar opens a refill popup whose jars push the insert-coin scene. The stall never ends.
//
// Opacity is the state of the touchable items: 255 ready, 254 not ready. Every stick exists three times:
// the stand stick the child picks up, the working stick that is carried, laid on the machine and spun (its
// child is the growing candy), and the served stick in a slot (its child is the finished candy).
#include <array>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"
#include "game/stalls/StallSteps.h"
#include "game/stalls/SweetCustomers.h"

namespace eng {
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

class CottonCandy_View : public ScreenBase {
  public:
    static constexpr int kJars = 4;
    static constexpr int kSticks = 3;
    static constexpr int kShapes = 4;
    // Pours a full jar holds.
    static constexpr int kPoursPerJar = 3;
    // Rubs over the machine head that grow a candy.
    static constexpr int kRubsPerCandy = 251;
    // Served matches that bring the used stand sticks back.
    static constexpr int kServesPerStickRestore = 3;
    // Seconds the machine stays locked after the build and after a serve.
    static constexpr float kMachineLock = 5.0f;
    // Seconds all input is off after a pour.
    static constexpr float kPourLock = 3.0f;
    // How far above the finger a carried jar, stick or candy rides (design units).
    static constexpr float kCarryLift = 70.0f;
    // Where the stick lies on the machine (design units).
    static constexpr eng::Vec2 kStickRest{783.0f, 440.0f};
    // Where the dustbin stands in view and parked.
    static constexpr eng::Vec2 kDustbinShown{86.0f, 373.0f};
    static constexpr eng::Vec2 kDustbinParked{-500.0f, 373.0f};
    // Where the popups stand parked and shown.
    static constexpr eng::Vec2 kPopupParked{0.0f, 1500.0f};
    // The close button's tag in the refill popup.
    static constexpr int kCloseTag = 5;

    // A plain scene holding one stall (the registry's factory of game 1).
    static eng::Scene* createScene();
    // Forgets the stall's layers in CottonCandy_hint, CoinObj_Cottoncandy and CandyView_setting.
    ~CottonCandy_View() override;
    bool init() override;
    // The machine's looping sound stops when the stall goes (it plays on while the stall is only covered).
    void onExit() override;
    // Touch begin always claims; move and end act on what is carried. A cancelled touch ends like a release.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // The shape buttons (touch end): the chosen shape becomes the button's tag.
    void onButtonClick(eng::Ref* sender, eng::TouchEventType event);
    // The refill popup's jar buttons (tags 1 to 4) and its close button (tag 5), at touch end.
    void onButtonClickBottle(eng::Ref* sender, eng::TouchEventType event);
    // Builds the refill popup (parked).
    void BottlePopupCall();
    // The candy cloud and the machine head animate for as long as the machine runs.
    void AnimationStart();
    // Brings every stand stick back and clears the working sticks.
    void CheckStick();
    void CheckStick(float dt);
    // The dustbin slides out; the last binned candies and the last stick on the machine are reset.
    void ResetDustbin();
    void ResetDustbin(float dt);
    using ScreenBase::Touch_Enable;

    // The customers (the shared sweet-stall customer).
    void Character_Enter(int place);
    void Charecter_Exit(int place);
    void HideAll();
    // Compares the carried candy with the order of the place it touched; sets the two flags below.
    void CheckCandy1();

    // ---- For tests and the state dump ----
    SweetCustomers& customers() { return _customers; }
    const SweetCustomers& customers() const { return _customers; }
    Hand_Indication* getHint() const { return _hint; }
    CoinManage* getWallet() const { return _wallet; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    eng::Sprite* getMachine() const { return _machine; }
    eng::Sprite* getMachineHead() const { return _head; }
    eng::Sprite* getSugar() const { return _sugar; }
    eng::Sprite* getCandyCloud() const { return _cloud; }
    eng::Sprite* getButton() const { return _button; }
    eng::Sprite* getButtonPressed() const { return _buttonPressed; }
    eng::ParticleSystem* getSugarParticle() const { return _sugarParticle; }
    eng::Layer* getShapePopup() const { return _shapePopup; }
    eng::ImageButton* getShapeButton(int shape) const { return _shapeButtons[size_t(shape - 1)]; }
    eng::Layer* getRefillPopup() const { return _refillPopup; }
    eng::ImageButton* getRefillJarButton(int jar) const { return _popupJars[size_t(jar - 1)].box.button; }
    eng::Node* getRefillJarFill(int jar) const { return _popupJars[size_t(jar - 1)].box.fill; }
    eng::Node* getRefillJarCoin(int jar) const { return _popupJars[size_t(jar - 1)].box.coin; }
    eng::ImageButton* getRefillClose() const { return _refillClose; }
    bool isRefillPaid(int jar) const { return _popupJars[size_t(jar - 1)].box.paid; }
    eng::Sprite* getJar(int jar) const { return _jars[size_t(jar - 1)].jar; }
    eng::Sprite* getJarFill(int jar) const { return _jars[size_t(jar - 1)].fill; }
    eng::Sprite* getJarLid(int jar) const { return _jars[size_t(jar - 1)].lid; }
    int getPours(int jar) const { return _jars[size_t(jar - 1)].pours; }
    eng::Vec2 getJarHome(int jar) const;
    eng::Sprite* getStandStick(int stick) const { return _sticks[size_t(stick - 1)].stand; }
    eng::Sprite* getWorkingStick(int stick) const { return _sticks[size_t(stick - 1)].working; }
    eng::Sprite* getWorkingCandy(int stick) const { return _sticks[size_t(stick - 1)].workingCandy; }
    eng::Sprite* getServedStick(int slot) const { return _sticks[size_t(slot - 1)].served; }
    eng::Sprite* getServedCandy(int slot) const { return _sticks[size_t(slot - 1)].servedCandy; }
    int getSpins(int stick) const { return _sticks[size_t(stick - 1)].spins; }
    eng::Vec2 getSlot(int slot) const;
    eng::Sprite* getDustbinBack() const { return _dustbinBack; }
    eng::Sprite* getDustbinFront() const { return _dustbinFront; }
    int getChosenShape() const { return _shape; }
    int getCurrentJar() const { return _currentJar; }
    int getPickedStick() const { return _pickedStick; }
    int getStickOnMachine() const { return _stickOnMachine; }
    int getStickRestoreCount() const { return _restoreCount; }
    int getCustomerCount() const { return _customerCount; }
    int getServedCount() const { return _servedCount; }
    bool isCarryingJar() const { return _carryingJar; }
    bool isCarryingStick() const { return _carryingStick; }
    bool isSpinning() const { return _spinning; }
    bool isCarryingCandy() const { return _carryingCandy; }
    bool isDustbinOut() const { return _dustbinOut; }
    unsigned getMachineSoundId() const { return _machineSound; }

  private:
    struct Jar {
        eng::Sprite* jar = nullptr;
        eng::Sprite* fill = nullptr;
        eng::Sprite* front = nullptr;
        eng::Sprite* lid = nullptr;
        eng::Sprite* shadow = nullptr;
        int pours = 0;
    };
    struct Stick {
        eng::Sprite* stand = nullptr;
        eng::Sprite* working = nullptr;
        eng::Sprite* workingCandy = nullptr;
        eng::Sprite* served = nullptr;
        eng::Sprite* servedCandy = nullptr;
        int spins = 0;
        // The served candy went into the dustbin and waits for ResetDustbin.
        bool binned = false;
    };
    struct PopupJar {
        // The back button, the fill, the coin and the paid mark; the jar is refilled at the close.
        RefillBox box;
        eng::ImageButton* front = nullptr;
        eng::Sprite* lid = nullptr;
    };

    void buildShapePopup();
    void buildJars();
    void buildSticks();
    void buildMachine();
    // A popup's backdrop and stands, shared by the shape and the refill popup.
    void popupFrame(eng::Layer* popup);
    void setJarsOpacity(uint8_t opacity);
    void setStandSticksOpacity(uint8_t opacity);
    void showPanel(bool shown);

    void moveJar(const eng::Vec2& point);
    void pour(int jar);
    void moveStick(const eng::Vec2& point);
    void spin(const eng::Vec2& point);
    void finishCandy();
    void moveCandy(const eng::Vec2& point);
    void serve(int place);
    void refuse();
    void binCandy();

    SweetCustomers _customers{SweetCustomers::Stall::CottonCandy};
    Hand_Indication* _hint = nullptr;
    CoinManage* _wallet = nullptr;
    RZ_Setting_Panel* _panel = nullptr;

    std::array<Jar, kJars> _jars{};
    std::array<Stick, kSticks> _sticks{};
    std::array<PopupJar, kJars> _popupJars{};
    std::array<eng::ImageButton*, kShapes> _shapeButtons{};
    eng::Sprite* _machine = nullptr;
    eng::Sprite* _head = nullptr;
    eng::Sprite* _sugar = nullptr;
    eng::Sprite* _cloud = nullptr;
    eng::Sprite* _button = nullptr;
    eng::Sprite* _buttonPressed = nullptr;
    eng::ParticleSystem* _sugarParticle = nullptr;
    eng::Layer* _shapePopup = nullptr;
    eng::Layer* _refillPopup = nullptr;
    eng::ImageButton* _refillClose = nullptr;
    eng::Sprite* _dustbinBack = nullptr;
    eng::Sprite* _dustbinFront = nullptr;

    int _shape = 1;
    int _currentJar = 1;
    int _pickedStick = 1;
    int _stickOnMachine = 1;
    int _draggedSlot = 1;
    eng::Vec2 _pickedFrom;
    int _touchedPlace = 1;
    int _restoreCount = 0;
    int _customerCount = 1;
    int _servedCount = 0;
    bool _carryingJar = false;
    bool _carryingStick = false;
    bool _spinning = false;
    bool _carryingCandy = false;
    bool _dustbinOut = false;
    bool _firstCandyHinted = false;
    // The order-test flags CheckCandy1 leaves for its caller.
    bool _colourEqual = false;
    bool _nameEqual = false;
    unsigned _machineSound = 0;
};
