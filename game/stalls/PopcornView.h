#pragma once
// Game 3, the popcorn stall. One customer at a time orders one of two popcorn kinds in a thought bubble. The
// child opens the machine's glass lid, opens the kettle, pours kernels from one of two cups (cup n holds kind
// n, two pours each) into the kettle, presses the button (the machine pops from 0.4 s to 5.4 s after the
// press), opens the lid again, fills the scoop from the tray, tips it into the bucket and drags the bucket
// onto the bubble. A matching bucket pays 10 coins and the next customer comes; a wrong one is refused; a
// bucket dropped into the dustbin is thrown away for 10 coins, whatever the balance. An empty cup opens a
// refill popup whose cups push the insert-coin scene. The stall never ends.
//
// Opacity is the state of the touchable items (255 ready, 254 waiting): the lid (closed and openable), the
// kettle (openable), both cups, the button, the scoop, the bucket (filled) and the pops target (the tray
// holds pops); the first tray pop at 255 means popcorn lies in the tray.
#include <array>
#include <string>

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

class PopcornView : public ScreenBase {
  public:
    static constexpr int kCups = 2;
    static constexpr int kTrayPops = 25;
    static constexpr int kKettlePops = 10;
    static constexpr int kBucketPops = 20;
    static constexpr int kScoopPops = 15;
    // Seconds from the button press to the start and the stop of the popping.
    static constexpr float kStartDelay = 0.4f;
    static constexpr float kStopDelay = 5.4f;
    // Seconds of the input lock after the scoop is filled.
    static constexpr float kScoopLock = 0.7f;
    // Seconds from tipping the scoop to the bucket being ready (and named).
    static constexpr float kBucketReady = 3.2f;
    // Coins a binned bucket costs (taken whatever the balance).
    static constexpr int kBinCost = 10;
    // Homes of the scoop and the bucket; the dustbin (design units).
    static constexpr eng::Vec2 kScoopHome{752.0f, 297.0f};
    static constexpr eng::Vec2 kBucketHome{539.0f, 267.0f};
    static constexpr eng::Vec2 kDustbinAt{933.0f, 401.0f};
    // Where the refill popup stands parked.
    static constexpr eng::Vec2 kPopupParked{0.0f, 1500.0f};
    // The close button's tag in the refill popup.
    static constexpr int kCloseTag = 5;

    // A plain scene holding one stall (the registry's factory of game 3).
    static eng::Scene* createScene();
    // Forgets the stall's layers in Popcorn_hint, CoinObj_Popcorn and Popcorn_setting.
    ~PopcornView() override;
    bool init() override;
    // The making sound stops when the stall goes (it plays on while the stall is only covered).
    void onExit() override;
    // Touch begin always claims; move and end act on the drags. A cancelled touch ends like a release.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // Switches the input and the Back key on.
    void Touch_Enable() override;
    using ScreenBase::Touch_Enable;
    // The popping: pops fade in and the popping particle runs; 5.0 s later it stops and the lid opens up.
    void StartMachine(float dt = 0.0f);
    void StopMachine(float dt = 0.0f);
    // After binning: the machine is reset and an empty bucket rises from below.
    void ResetBucket(float dt = 0.0f);
    // Empties the bucket and the scoop, clears the tray and closes the machine for the next batch.
    void ResetItem();
    // Every pop of the machine, the scoop and the bucket takes the current kind's first picture.
    void ChangeTexture();
    // Builds the refill popup (parked).
    void RefillPopup();
    // The refill popup's cup buttons (tags 1 and 2) and its close button (tag 5), at touch end.
    void onButtonClickBottle(eng::Ref* sender, eng::TouchEventType event);

    // The customer (the shared sweet-stall customer); the popcorn stall has one place.
    void Character_Enter(int place);
    void Charecter_Exit(int place);
    void HideAll();

    // ---- For tests and the state dump ----
    SweetCustomers& customers() { return _customers; }
    const SweetCustomers& customers() const { return _customers; }
    Hand_Indication* getHint() const { return _hint; }
    CoinManage* getWallet() const { return _wallet; }
    RZ_Setting_Panel* getPanel() const { return _panel; }
    eng::Sprite* getLid() const { return _lid; }
    eng::Sprite* getKettle() const { return _kettle; }
    eng::Sprite* getKindLabel() const { return _kindLabel; }
    eng::Sprite* getButton() const { return _button; }
    eng::Sprite* getButtonPressed() const { return _buttonPressed; }
    eng::Sprite* getBucket() const { return _bucket; }
    eng::Sprite* getScoop() const { return _scoop; }
    eng::Sprite* getPopsTarget() const { return _popsTarget; }
    eng::Sprite* getDustbinFront() const { return _dustbinFront; }
    eng::Sprite* getCup(int cup) const { return _cups[size_t(cup - 1)].cup; }
    eng::Sprite* getCupFilling(int cup) const { return _cups[size_t(cup - 1)].filling; }
    eng::Sprite* getCupShadow(int cup) const { return _cups[size_t(cup - 1)].shadow; }
    eng::Vec2 getCupHome(int cup) const;
    eng::Sprite* getTrayPop(int i) const { return _trayPops[size_t(i - 1)]; }
    eng::Sprite* getKettlePop(int i) const { return _kettlePops[size_t(i - 1)]; }
    eng::Sprite* getBucketPop(int i) const { return _bucketPops[size_t(i - 1)]; }
    eng::Sprite* getScoopPop(int i) const { return _scoopPops[size_t(i - 1)]; }
    eng::ParticleSystem* getDropParticle() const { return _dropParticle; }
    eng::ParticleSystem* getPoppingParticle() const { return _poppingParticle; }
    eng::ParticleSystem* getBucketParticle() const { return _bucketParticle; }
    eng::Layer* getRefillPopup() const { return _popup; }
    eng::ImageButton* getRefillCupButton(int cup) const { return _popupCups[size_t(cup - 1)].box.button; }
    eng::Node* getRefillCupFill(int cup) const { return _popupCups[size_t(cup - 1)].box.fill; }
    eng::Node* getRefillCupCoin(int cup) const { return _popupCups[size_t(cup - 1)].box.coin; }
    eng::ImageButton* getRefillClose() const { return _popupClose; }
    bool isRefillPaid(int cup) const { return _popupCups[size_t(cup - 1)].box.paid; }
    const std::string& getBucketName() const;
    int getCurrentKind() const { return _kind; }
    bool isDraggingCup() const { return _cupDrag; }
    bool isDraggingScoop() const { return _scoopDrag; }
    bool isDraggingBucket() const { return _bucketDrag; }
    unsigned getMakingSoundId() const { return _makingSound; }

  private:
    struct Cup {
        eng::Sprite* cup = nullptr;
        eng::Sprite* shadow = nullptr;
        eng::Sprite* filling = nullptr;
        eng::Sprite* front = nullptr;
    };
    struct PopupCup {
        // The back button, the fill, the coin and the paid mark; the cup is refilled at the close.
        RefillBox box;
        eng::ImageButton* front = nullptr;
    };

    void buildMachine();
    void buildCounter();
    void showPanel(bool shown);
    void setCupsOpacity(uint8_t opacity);
    void moveCup(const eng::Vec2& point);
    void moveScoop(const eng::Vec2& point);
    void moveBucket(const eng::Vec2& point);
    void serve(int place);
    void refuse();
    void binBucket();

    SweetCustomers _customers{SweetCustomers::Stall::Popcorn};
    Hand_Indication* _hint = nullptr;
    CoinManage* _wallet = nullptr;
    RZ_Setting_Panel* _panel = nullptr;

    eng::Layer* _machineLayer = nullptr;
    eng::Sprite* _kettle = nullptr;
    eng::Sprite* _lid = nullptr;
    eng::Sprite* _kindLabel = nullptr;
    eng::Sprite* _button = nullptr;
    eng::Sprite* _buttonPressed = nullptr;
    eng::Sprite* _bucket = nullptr;
    eng::Sprite* _scoop = nullptr;
    eng::Sprite* _popsTarget = nullptr;
    eng::Sprite* _dustbinBack = nullptr;
    eng::Sprite* _dustbinFront = nullptr;
    eng::ParticleSystem* _dropParticle = nullptr;
    eng::ParticleSystem* _poppingParticle = nullptr;
    eng::ParticleSystem* _bucketParticle = nullptr;
    std::array<eng::Sprite*, kTrayPops> _trayPops{};
    std::array<eng::Sprite*, kKettlePops> _kettlePops{};
    std::array<eng::Sprite*, kBucketPops> _bucketPops{};
    std::array<eng::Sprite*, kScoopPops> _scoopPops{};
    std::array<Cup, kCups> _cups{};
    eng::Layer* _popup = nullptr;
    std::array<PopupCup, kCups> _popupCups{};
    eng::ImageButton* _popupClose = nullptr;

    int _kind = 1;
    bool _cupDrag = false;
    bool _scoopDrag = false;
    bool _bucketDrag = false;
    unsigned _makingSound = 0;
};
