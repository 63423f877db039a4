#pragma once
// The claw crane (game 2): a toy machine on a physics world with gravity (0, -300). A heap of 8 to 12 toys
// falls into the machine, one every 0.1 s. After the paid countdown the child holds the handle to steer the
// crane along its rail (5 units a frame, 242 to 877), presses green to lower it (from x 430 on) and the
// claws grab the first toy that touches the stick on the way down; the crane lifts it, carries it to the
// chute on the left and lets it fall. A toy that lands in the chute is delivered: it jumps to the display
// board and is scored against the four wanted toys there (3 for a wanted one, 5 for toy 15, else 1; toy 14
// gives the clock bonus and no coins). Red gives a new heap and locks all input for 4.0 s. The round
// around it is the booth round's overlay round (BoothRound.h).
//
// State lives where the machine shows it: the stick's opacity (255 ready to grab, 253 carrying), the green
// button's tag (1 ready, 2 a run under way), the red button's opacity (255 ready, 253 locked), a board
// toy's opacity and tag (150 and its number while wanted, 255 and 0 once delivered). Every body's
// collision bitmask is also its identity in the contact callback: each toy its slot, the stick 20, the
// claws 21 and 22, the chute 30.
#include <array>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class PhysicsBody;
class PhysicsContact;
class Sprite;
struct Touch;
}  // namespace eng

class RZ_Toy_View_Physics : public ScreenBase {
  public:
    // Slots of the heap (slot 0 is never used) and of the board (1 to 4).
    static constexpr int kToySlots = 30;
    static constexpr int kBoardSlots = 4;
    // The x of the six points where new toys appear, and their y.
    static const std::array<float, 6> kDropX;
    static constexpr float kDropY = 650.0f;
    // Where the board's four wanted toys stand (entry k - 1 for slot k).
    static const std::array<eng::Vec2, kBoardSlots> kBoardPlaces;
    // The display board: where deliveries land and scores start.
    static const eng::Vec2 kBoardAt;
    // The crane's rest, the rail's ends for a step and the step per frame, the descent, the carrying
    // height, the chute's x at the end of the carry, and the x from which green lowers the crane.
    static const eng::Vec2 kStickRest;
    static constexpr float kRailLeftStop = 246.0f, kRailRightStop = 873.0f, kCraneStep = 5.0f;
    static constexpr float kDescent = 150.0f, kCarryY = 830.0f, kChuteX = 286.0f, kGreenFromX = 430.0f;
    // The handle's x: a finger left of it steers left, right of it right.
    static constexpr float kHandleX = 492.0f;
    // Claw angles (left claw; the right claw takes the negative).
    static constexpr float kClawOpen = 30.0f, kClawClosed = 10.0f;
    // Seconds: descent, claws closing empty / on a toy, rise and travel (each), claws opening, delivered
    // toy's flight, red lock (picture back after the first part, input on after both), board renewal.
    static constexpr float kDescentSeconds = 1.0f, kPickSeconds = 1.0f, kGrabSeconds = 0.68f;
    static constexpr float kRiseSeconds = 2.0f, kOpenSeconds = 0.5f, kFlightSeconds = 1.0f;
    static constexpr float kRedPictureSeconds = 1.0f, kRedLockRestSeconds = 3.0f;
    static constexpr float kNewBoardDelay = 1.0f, kBoardShrinkSeconds = 0.1f;
    // Seconds between two toys of a heap (also before the first), and a heap's size.
    static constexpr float kToyInterval = 0.1f;
    static constexpr int kHeapMin = 8, kHeapMax = 12;
    // Toy numbers: 1 to 13 ordinary (the only wanted ones), 14 the clock toy, 15 the bonus toy.
    static constexpr int kToyKinds = 15, kWantedKinds = 13, kClockToy = 14, kBonusToy = 15;
    // Coins and score of a delivery.
    static constexpr int kPlainPoints = 1, kWantedPoints = 3, kBonusPoints = 5;
    // Node states.
    static constexpr int kStickReady = 255, kStickCarrying = 253;
    static constexpr int kGreenReady = 1, kGreenRunning = 2;
    static constexpr int kRedReady = 255, kRedLocked = 253;
    static constexpr int kWantedOpacity = 150;
    // Collision bitmasks as identities.
    static constexpr unsigned kStickMask = 20, kLeftClawMask = 21, kRightClawMask = 22, kChuteMask = 30;
    // Handle directions.
    static constexpr int kStop = 0, kLeft = 1, kRight = 2;

    // A scene with a physics world (gravity (0, -300)) holding one claw crane.
    static eng::Scene* createScene();
    ~RZ_Toy_View_Physics() override = default;
    bool init() override;

    // The round's countdown over its overlay.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // The round's timer bar.
    void update(float dt) override;
    // The global input switch and this layer's Back-key listening together.
    using ScreenBase::Touch_Enable;
    void Touch_Enable() override;
    using ScreenBase::Touch_Disable;
    void Touch_Disable() override;
    // The panel light and the machine light, both endless.
    void LightAnimation();

    // One toy of the heap (a timer, one call per toy).
    void Create_Toy();
    void Create_Toy(float dt);
    // Empties every heap slot (a held toy goes with it), starts a new heap and resets the crane.
    void Delete_Old_Toy();
    // One step of the crane while the handle is held (every frame).
    void Crain_Update();
    void Crain_Update(float dt);
    // The steps of a crane run: claws close at the bottom, rise and travel, let go, back to ready.
    void Crain_Pick();
    void Crain_Up();
    void Crain_Leave_Toy();
    void Crain_Reset();
    // Scores toy number `toy`, delivered in the chute, against the board.
    void Check_Bord_Toy(int toy);
    // Hides and forgets board toy `slot` (1 to 4).
    void Delete_Old_Display_Toy(int slot);
    // Four new wanted toys (1 to 13, repeats allowed).
    void Add_New_Display_Toy();
    void Add_New_Display_Toy(float dt);
    // The score fly-in of deliveryPoints from the display board.
    void Create_get_Coin();

    // The pay step, then (when paid and no overlay shows) the handle, green and red; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // Steers while the handle is held.
    virtual void onTouchMoved(eng::Touch* touch);
    // Any touch end (or cancel) lets the handle go.
    virtual void onTouchEnded(eng::Touch* touch);
    // Grabs and deliveries; every contact proceeds.
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact);
    // Nothing.
    void onContactPostSolve(eng::PhysicsContact& contact);
    void onContactSeparate(eng::PhysicsContact& contact);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // The toy in heap slot k (1 on), nullptr when empty; board toy k (1 to 4).
    eng::Sprite* getToy(int slot) const;
    eng::Sprite* getBoardToy(int slot) const;
    int getNextToySlot() const { return _nextToySlot; }
    int getToyBatchSize() const { return _toyBatchSize; }
    int getHeldToySlot() const { return _heldToySlot; }
    int getLastGrabbedSlot() const { return _lastGrabbedSlot; }
    const eng::Vec2& getGrabOffset() const { return _grabOffset; }
    int getDeliveryPoints() const { return _deliveryPoints; }
    int getBoardMatchCount() const { return _boardMatchCount; }
    bool isHandleHeld() const { return _handleHeld; }
    int getHandleDirection() const { return _handleDirection; }
    unsigned getCraneMoveSoundId() const { return _craneMoveSoundId; }
    eng::Sprite* getStick() const { return _stick; }
    eng::Sprite* getLeftClaw() const { return _leftClaw; }
    eng::Sprite* getRightClaw() const { return _rightClaw; }
    eng::Sprite* getHandle() const { return _handle; }
    eng::Sprite* getGreenButton() const { return _greenButton; }
    eng::Sprite* getRedButton() const { return _redButton; }
    eng::Sprite* getMachineLight() const { return _machineLight; }
    eng::Sprite* getToyBox() const { return _toyBox; }
    eng::Sprite* getMachineUp() const { return _machineUp; }
    eng::Sprite* getChute() const { return _chute; }
    eng::PhysicsBody* getEdgeBody() const { return _edgeBody; }

  private:
    // Puts the named body on the sprite and overrides what the booth sets (static bodies: not dynamic, no
    // gravity; masks where given). A sprite left without a body (a missing or malformed shape file) keeps
    // none and plays on; the first such sprite of the scene writes one log line.
    eng::PhysicsBody* putBody(eng::Sprite* sprite, const char* name, bool isStatic, unsigned collision,
                              unsigned contactTest);
    void startHeap();
    void grab(int slot);
    void deliver(int slot);
    void renewBoard();
    eng::Sprite* heldToy() const { return getToy(_heldToySlot); }
    void setClaws(float leftAngle);

    BoothRound _round;
    std::array<eng::Sprite*, kToySlots> _toySlots{};
    std::array<eng::Sprite*, kBoardSlots + 1> _boardToys{};
    int _nextToySlot = 1;
    int _toyBatchSize = 0;
    int _heldToySlot = 0;
    int _lastGrabbedSlot = 0;
    eng::Vec2 _grabOffset;
    int _deliveryPoints = kPlainPoints;
    int _boardMatchCount = 0;
    bool _handleHeld = false;
    int _handleDirection = kStop;
    unsigned _craneMoveSoundId = 0;
    bool _missingBodyLogged = false;

    eng::Sprite* _stick = nullptr;
    eng::Sprite* _leftClaw = nullptr;
    eng::Sprite* _rightClaw = nullptr;
    eng::Sprite* _handle = nullptr;
    eng::Sprite* _greenButton = nullptr;
    eng::Sprite* _redButton = nullptr;
    eng::Sprite* _machineLight = nullptr;
    eng::Sprite* _toyBox = nullptr;
    eng::Sprite* _machineUp = nullptr;
    eng::Sprite* _chute = nullptr;
    eng::PhysicsBody* _edgeBody = nullptr;
};
