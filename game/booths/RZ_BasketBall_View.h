#pragma once
// Basketball (game 12): two hoops high on a wall and five balls in a rack on a table, on a physics world
// with gravity (0, -500). After the paid countdown the child picks a ball up: it hangs from a hidden anchor
// that follows the finger (below y 500) through a pin joint, and letting go throws it with the speed it has.
// The balls behind the thrown one move up the rack; the thrown ball comes back to the last slot once it has
// fallen to y 80. A ball that rises above the rings (y 636) and then drops through a hoop scores 2 coins at
// that hoop; if the bonus clock stands on it, the clock jumps to the panel and the bar gains time. Every
// 12 s a clock may appear, three times in four on the right hoop. The round around it is the booth round's
// overlay round (BoothRound.h).
//
// Hoop 1 is the left hoop, hoop 2 the right one. State lives in the nodes: a front ring's opacity (255
// passable, 254 made solid for this throw), the bonus clock's opacity (0 hidden, 255 on the hoop its tag
// names, 253 flying) and each ball's tag (its slot). Collision bitmasks are identities in the contact
// callback: the ball 20, a top sensor 1, a bottom sensor 2; the callback refuses every contact it sees, so
// the sensors detect the ball without stopping it.
#include <array>
#include <map>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsWorld;
class Sprite;
struct Touch;
}  // namespace eng

class RZ_BasketBall_View : public ScreenBase {
  public:
    // The rack's five slots, slot 1 at the right (entry k - 1 for slot k).
    static constexpr int kBalls = 5;
    static const std::array<eng::Vec2, kBalls> kBallSlots;
    // The two hoops' points (front ring and backboard), their top and bottom sensors.
    static const std::array<eng::Vec2, 2> kHoopPoints;
    static const std::array<eng::Vec2, 2> kTopSensorPoints;
    static const std::array<eng::Vec2, 2> kBottomSensorPoints;
    // Where the bonus clock starts (hidden) and where it flies after a basket.
    static const eng::Vec2 kBonusClockStart;
    static const eng::Vec2 kBonusClockTarget;
    // A basket right of this x is at hoop 2.
    static constexpr float kHoopDividerX = 526.0f;
    // The finger moves the anchor only below this y.
    static constexpr float kDragCeiling = 500.0f;
    // A thrown ball is back at y 80 or below (or 850 or above).
    static constexpr float kFloorY = 80.0f, kLostY = 850.0f;
    // Coins and score of a basket.
    static constexpr int kCoinsPerHit = 2;
    // The ball's body: radius (wide-screen profile: smaller), mass, the joint's force per unit of mass.
    static constexpr float kBallRadius = 50.0f, kBallRadiusWide = 35.0f, kBallMass = 10.0f;
    static constexpr float kPullPerMass = 50000.0f;
    // A held ball's scale.
    static constexpr float kHeldScale = 0.95f;
    // Collision bitmasks as identities.
    static constexpr unsigned kBallMask = 20, kTopSensorMask = 1, kBottomSensorMask = 2;
    // Node states.
    static constexpr int kRingPassable = 255, kRingSolid = 254;
    static constexpr int kClockHidden = 0, kClockShowing = 255, kClockFlying = 253;
    // Seconds between two bonus-clock ticks, of the rack's moves and of the net's swing.
    static constexpr float kClockTick = 12.0f, kRackMoveSeconds = 0.2f, kNetSwingSeconds = 0.5f;
    // The bonus clock's flight to the panel.
    static constexpr float kClockJumpSeconds = 1.0f, kClockJumpHeight = 100.0f;

    // A scene with a physics world (gravity (0, -500)) holding one basketball booth.
    static eng::Scene* createScene();
    ~RZ_BasketBall_View() override = default;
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
    // The panel light, endless.
    void LightAnimation();

    // The bonus clock's tick: a clock on a hoop when none shows.
    void Random_Generate_TimerClock();
    void Random_Generate_TimerClock(float dt);
    // At a pick: the sensors armed again and switched off, the rings passable.
    void Reset_Net();
    // At a release: the balls behind the thrown one move up a slot.
    void Change_Ball_Position();
    // Every frame from a pick: the rings turn solid once the ball is above them.
    void BasketBallPosition_Check();
    void BasketBallPosition_Check(float dt);
    // Every frame from a release: the ball back in slot 5 once it has fallen.
    void Check_Ball_isBottome();
    void Check_Ball_isBottome(float dt);
    // The score fly-in of a basket from the front ring of the hoop scored.
    void Create_get_Coin();
    // The panel's clock bonus.
    void PowerUpClock();

    // The pay step, then (paid, no overlay, no ball in play) the pick; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // The held ball's anchor follows the finger below y 500.
    virtual void onTouchMoved(eng::Touch* touch);
    // The held ball is thrown (also when the touch is cancelled).
    virtual void onTouchEnded(eng::Touch* touch);
    // The sensors; every contact is refused.
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact);
    // Nothing.
    void onContactPostSolve(eng::PhysicsContact& contact);
    void onContactSeparate(eng::PhysicsContact& contact);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // Ball k (1 to 5), hoop h's front ring, backboard and sensors (1 or 2).
    eng::Sprite* getBall(int k) const;
    eng::Sprite* getFrontRing(int hoop) const;
    eng::Sprite* getHoopBack(int hoop) const;
    eng::Node* getTopSensor(int hoop) const;
    eng::Node* getBottomSensor(int hoop) const;
    eng::Sprite* getBonusClock() const { return _bonusClock; }
    eng::Node* getWindowBox() const { return _windowBox; }
    int getCurrentBall() const { return _currentBall; }
    bool canPickBall() const { return _canPickBall; }
    int getScoredHoop() const { return _scoredHoop; }
    // The anchor the finger `touchId` holds, or nullptr.
    eng::Node* getDragAnchor(int touchId) const;
    size_t getDragAnchorCount() const { return _dragAnchors.size(); }
    eng::PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }

  private:
    // Puts the named body of the shape file on the sprite; nullptr (one log line for the scene) without it.
    eng::PhysicsBody* putBody(eng::Sprite* sprite, const char* name);
    // The ball whose slot tag is `tag`, or nullptr.
    eng::Sprite* ballAtSlot(int tag) const;
    void pick(int k, const eng::Vec2& point, int touchId);
    void basket(eng::Sprite* ball);
    static void enableBody(eng::Node* node, bool on);

    BoothRound _round;
    std::array<eng::Sprite*, kBalls> _balls{};
    std::array<eng::Sprite*, 2> _hoopBacks{};
    std::array<eng::Sprite*, 2> _frontRings{};
    std::array<eng::Node*, 2> _topSensors{};
    std::array<eng::Node*, 2> _bottomSensors{};
    eng::Sprite* _bonusClock = nullptr;
    eng::Node* _windowBox = nullptr;
    int _currentBall = 0;
    bool _canPickBall = true;
    int _scoredHoop = 0;
    int _coinsPerHit = kCoinsPerHit;
    std::map<int, eng::Node*> _dragAnchors;
    eng::PhysicsWorld* _physicsWorld = nullptr;
    bool _missingBodyLogged = false;
};
