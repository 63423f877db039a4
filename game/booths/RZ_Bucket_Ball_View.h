#pragma once
// Bucket ball (game 8): four coloured buckets above a table on a physics world with gravity (0, -300),
// buckets 1 and 3 low ("Down", y 492), 2 and 4 high ("Up", y 624); every 5 s a bucket drawn at random swaps
// places (one still moving is left alone) and every 10 s a clock appears on one. The child slides the
// slingshot along the bottom (x 266 to 894), picks the ball's colour with four buttons and lets go on the
// slingshot: the ball rises to y 700 in 0.5 s with its body off, then falls. A ball through a bucket's mouth
// plays the collect sound and lands on the bucket's inner sensor; a ball of the bucket's own colour pays 2
// coins, and a clock on the bucket gives the panel's clock bonus whatever the colour. The ball comes back to
// the slingshot 0.1 s after it has landed, or once it has fallen to y 80. The round around it is the booth
// round's overlay round (BoothRound.h).
//
// State lives where the booth shows it: the slingshot's opacity (253 locked, 255 ready), a bucket front's
// opacity (255 armed, 254 entered, 253 landed) and tag (its colour), a bucket's name ("Down" or "Up"), the
// ball's tag (its colour). Every body's collision bitmask is also its identity in the contact callback: the
// ball 20, the top sensor of bucket k k, its inner sensor 50 + k.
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

class RZ_Bucket_Ball_View : public ScreenBase {
  public:
    // Buckets and colours are numbered 1 to 4 (entry 0 of the arrays below is not used).
    static constexpr int kBuckets = 4;
    // Each bucket's home point (x never changes; y is kLowY or kHighY).
    static const std::array<eng::Vec2, kBuckets + 1> kBucketPos;
    static constexpr float kLowY = 492.0f, kHighY = 624.0f;
    // The sensors below a bucket's point: its mouth and lower inside.
    static constexpr float kTopSensorDrop = 5.0f, kInnerSensorDrop = 30.0f, kSensorSide = 10.0f;
    // The slingshot: its home, its fixed y, its rail's ends; the ball's place on it and the throw's top.
    static const eng::Vec2 kSlingHome;
    static constexpr float kSlingY = 268.0f, kSlingLeft = 266.0f, kSlingRight = 894.0f;
    static constexpr float kBallRestY = 222.0f, kThrowTopY = 700.0f, kBallBottomY = 80.0f;
    // The colour buttons' places (entry d - 1 for colour d).
    static const std::array<eng::Vec2, kBuckets> kColourButtons;
    // Seconds: the throw's rise, a bucket's move, the return after a landing, the two timers, the clock's
    // hop.
    static constexpr float kRiseSeconds = 0.5f, kBucketMoveSeconds = 1.0f, kResetDelay = 0.1f;
    static constexpr float kBucketMoveInterval = 5.0f, kClockInterval = 10.0f, kClockHopSeconds = 0.2f;
    // The ball: radius, mass.
    static constexpr float kBallRadius = 20.0f, kBallMass = 10.0f;
    // Coins and score of a ball in a bucket of its own colour.
    static constexpr int kCoinsPerHit = 2;
    // Node states.
    static constexpr int kSlingLocked = 253, kSlingReady = 255;
    static constexpr int kArmed = 255, kEntered = 254, kLanded = 253;
    // Collision bitmasks as identities: the ball; a top sensor is its bucket's number, an inner sensor 50
    // more.
    static constexpr unsigned kBallMask = 20, kInnerMaskBase = 50;
    // The body every bucket front carries, and the file it comes from.
    static const char* const kBucketBody;
    static const char* const kShapeFile;

    // A scene with a physics world (gravity (0, -300)) holding one bucket-ball booth.
    static eng::Scene* createScene();
    ~RZ_Bucket_Ball_View() override = default;
    bool init() override;

    // The round's countdown over its overlay; its end starts the bar and Sling_MoveIndication.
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

    // Play starts: the slingshot ready, the bucket and clock timers, the glide hint along the rail.
    void Sling_MoveIndication();
    // A bucket drawn at random swaps places unless it is still moving (every 5.0 s).
    void Bucket_UpDown();
    void Bucket_UpDown(float dt);
    // A clock shows on a bucket drawn at random (every 10.0 s).
    void Random_ClockShow();
    void Random_ClockShow(float dt);
    // Every bucket armed for the next ball: fronts 255, both sensors on.
    void Enable_BucketBox();
    // The four bucket fronts at z 0.
    void Bucket_ZorderZero();
    // While a ball is out: brings it back once it has fallen to y 80 (every frame).
    void Check_Ball_isBottome();
    void Check_Ball_isBottome(float dt);
    // The ball back on the slingshot, which is ready again.
    void Ball_Reset_in_Sling();
    void Ball_Reset_in_Sling(float dt);
    // The score fly-in of coinsPerHit from the front of bucket `bucket` (1 to 4).
    void Create_get_Coin(int bucket);

    // The pay step, then (when paid and no overlay shows) the slingshot's drag and the colour buttons;
    // claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // Slides the slingshot while it is dragged.
    virtual void onTouchMoved(eng::Touch* touch);
    // A lift on the ready slingshot throws; any end (or cancel) ends the drag.
    virtual void onTouchEnded(eng::Touch* touch);
    // Entries and landings; every contact proceeds.
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact);
    // Nothing.
    void onContactPostSolve(eng::PhysicsContact& contact);
    void onContactSeparate(eng::PhysicsContact& contact);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // Bucket k's picture, front, inside back, clock and sensors (1 to 4; nullptr outside).
    eng::Sprite* getBucket(int k) const;
    eng::Sprite* getBucketFront(int k) const;
    eng::Sprite* getBucketBack(int k) const;
    eng::Sprite* getBucketClock(int k) const;
    eng::Node* getTopSensor(int k) const;
    eng::Node* getInnerSensor(int k) const;
    // Colour button d (1 to 4).
    eng::Sprite* getColourButton(int d) const;
    eng::Sprite* getSlingshot() const { return _slingshot; }
    eng::Sprite* getSlingStand() const { return _slingStand; }
    eng::Sprite* getSlingBelt() const { return _slingBelt; }
    eng::Sprite* getBall() const { return _ball; }
    eng::PhysicsBody* getEdgeBody() const { return _edgeBody; }
    bool isSlingDragging() const { return _slingDragging; }
    int getCoinsPerHit() const { return _coinsPerHit; }

  private:
    // The edge box of a sensor node (collision bitmask `mask`, every contact heard).
    eng::Node* makeSensor(const eng::Vec2& at, unsigned mask);
    void throwBall();
    void enter(int bucket);
    void land(int bucket);
    // Moves the slingshot to x (kept on its rail) with the belt and the ball.
    void slideSlingshot(float x);

    BoothRound _round;
    std::array<eng::Sprite*, kBuckets + 1> _buckets{};
    std::array<eng::Sprite*, kBuckets + 1> _bucketFronts{};
    std::array<eng::Sprite*, kBuckets + 1> _bucketBacks{};
    std::array<eng::Sprite*, kBuckets + 1> _bucketClocks{};
    std::array<eng::Node*, kBuckets + 1> _topSensors{};
    std::array<eng::Node*, kBuckets + 1> _innerSensors{};
    std::array<eng::Sprite*, kBuckets + 1> _colourButtons{};
    eng::Sprite* _slingshot = nullptr;
    eng::Sprite* _slingStand = nullptr;
    eng::Sprite* _slingBelt = nullptr;
    eng::Sprite* _ball = nullptr;
    eng::PhysicsBody* _edgeBody = nullptr;
    bool _slingDragging = false;
    int _coinsPerHit = kCoinsPerHit;
};
