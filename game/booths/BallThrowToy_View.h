#pragma once
// The ball throw (game 4): toys ride two endless conveyor rails across a stall, the upper one to the left
// and the lower one to the right, and the child throws balls at them from a rack at the front. A payment of 5
// coins buys five racks of five balls; the start button raises the rack (the first press of the scene runs
// the countdown first). Every toy knocked down pays 1 coin straight into the stored balance, a power toy
// 5 more 1.3 s later; after the 25th ball the coin box takes the next payment while the rails run on. There
// is no timer, no score on screen and no result popup. Of the booth round (BoothRound.h) it uses the shared
// layers, the coin box and the countdown. A plain scene (no physics world).
#include <array>
#include <string>

#include "engine/core/scene.h"
#include "engine/effects/particle_system.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class BallThrowToy_View : public ScreenBase {
  public:
    // Toys on each rail, balls in a rack, racks per payment.
    static constexpr int kToys = 14;
    static constexpr int kBalls = 5;
    static constexpr int kRacksPerPayment = 5;
    // The rails' spacing and speed (design units; per frame, the frame's time is not used), and where a toy
    // wraps round: upper toys left of kUpperWrapX, lower toys right of kLowerWrapX.
    static constexpr int kToySpacing = 248;
    static constexpr float kToySpeed = 5.6f;
    static constexpr float kUpperWrapX = -50.0f, kLowerWrapX = 1350.0f;
    // The seventh counted wrap of a rail makes a power toy; its names and picture.
    static constexpr int kWrapsPerPowerToy = 7;
    static const char* const kPowerUp;
    static const char* const kPowerDown;
    static const char* const kPowerPicture;
    // The rack down and up; a ball released at or below kReleaseLine goes back into the rack; a release after
    // a last move of at most kFlickLength flies to kLobY instead of the release point.
    static const eng::Vec2 kRackDown, kRackUp;
    static constexpr float kReleaseLine = 300.0f, kFlickLength = 35.0f, kLobY = 400.0f;
    // How far above the finger a picked ball shows.
    static constexpr float kPickLift = 60.0f;
    // Coins: one per hit at once, five more for a power toy after kPowerDelay seconds.
    static constexpr int kPowerCoins = 5;
    static constexpr float kPowerDelay = 1.3f;
    // Opacity of a ready (pickable, pressable, can hit) and a used item.
    static constexpr int kReady = 255, kUsed = 254;
    // Rails: 1 the lower, 2 the upper.
    static constexpr int kLowerRail = 1, kUpperRail = 2;

    // A plain scene holding one ball-throw booth.
    static eng::Scene* createScene();
    ~BallThrowToy_View() override = default;
    bool init() override;
    // A power toy's five still owed when the booth goes (the next sprite, the quit popup's Yes) are paid now.
    void onExit() override;

    // The rails, the hit test and the payment cycle, every frame from the rails' start.
    void update(float dt) override;

    // The two rails of fourteen hidden toys.
    void toyGenrateUP();
    void toyGenrateDOWN();
    // The insert-coin scene (1.0 s fade), or the refusal of a short wallet.
    void ReplaceCoin();
    void ReplaceCoin(float dt);
    // The start button turns green and pressable.
    void PanelEnter();
    void PanelEnter(float dt);
    // The countdown; the rack rises 6.0 s after its start.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // Raises the rack with five balls; the first time, the rails start 0.3 s later.
    void StartToyMove();
    void StartToyMove(float dt);
    // Shows all toys, sets both belts going and arms the per-frame update.
    void TrackAnimation();
    void TrackAnimation(float dt);
    // One hit's coin (stored at once); the coin icon's flight for an ordinary hit (`rail` 1 lower, 2
    // upper); the power toy's show; its five coins; the burst of an ordinary hit (kind 1 to 4).
    void targetCheck();
    void getCoin(int rail);
    void PowerCall(int rail);
    void getCoinPigi();
    void getCoinPigi(float dt);
    void HitParticle(int kind);

    // Members nothing calls: a per-frame step by BallThrowLevelNo, and toy i (1 to 14) of a rail shown
    // upright and ready.
    void DurationValue();
    void ResetAll(int i);
    void ResetAllDown(int i);

    // The coin box, the start button, then picking a ball; claims every touch.
    virtual bool onTouchesBegan(eng::Touch* touch);
    // Keeps the length of the last movement.
    virtual void onTouchesMoved(eng::Touch* touch);
    // Throws the held ball, or puts it back when released low. A touch the system cancels does the same.
    virtual void onTouchesEnded(eng::Touch* touch);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    eng::Sprite* getStartButton() const { return _startButton; }
    eng::Sprite* getBallRack() const { return _ballRack; }
    // Toy i (0 to 13) of a rail; rack ball and flying ball k (1 to 5).
    eng::Sprite* getUpperToy(int i) const { return _upperToys[size_t(i)]; }
    eng::Sprite* getLowerToy(int i) const { return _lowerToys[size_t(i)]; }
    eng::Sprite* getRackBall(int k) const { return _rackBalls[size_t(k - 1)]; }
    eng::Sprite* getFlyingBall(int k) const { return _flyingBalls[size_t(k - 1)]; }
    eng::ParticleSystem* getBallTrail(int k) const { return _ballTrails[size_t(k - 1)]; }
    eng::ParticleSystem* getCoinBurst() const { return _coinBurst; }
    eng::ParticleSystem* getHitBurst() const { return _hitBurst.get(); }
    eng::SkeletonAnimation* getUpperTrack() const { return _upperTrack; }
    eng::SkeletonAnimation* getLowerTrack() const { return _lowerTrack; }
    int getUpperWrapCount() const { return _upperWrapCount; }
    int getLowerWrapCount() const { return _lowerWrapCount; }
    int getHitToyIndex() const { return _hitToyIndex; }
    int getHeldBall() const { return _heldBall; }
    bool isBallHeld() const { return _ballHeld; }
    float getLastMoveLength() const { return _lastMoveLength; }
    int getBallsThrown() const { return _ballsThrown; }
    int getRacksUsed() const { return _racksUsed; }
    bool isStartPressed() const { return _startPressed; }
    bool isToysStarted() const { return _toysStarted; }
    float getDurationStep() const { return _durationStep; }

  private:
    void startPayHint();
    // Shows a rail's toy upright and ready (a wrapped or reset toy).
    static void showUpright(eng::Sprite* toy);
    void moveRails();
    void hitTest();
    void hit(int index, int rail);
    void paymentCycle();
    void showBalance();
    eng::Sprite* toyOf(int rail, int index) const;

    BoothRound _round;
    eng::Sprite* _startButton = nullptr;
    std::array<eng::Sprite*, kToys> _upperToys{};
    std::array<eng::Sprite*, kToys> _lowerToys{};
    eng::SkeletonAnimation* _upperTrack = nullptr;
    eng::SkeletonAnimation* _lowerTrack = nullptr;
    eng::Sprite* _ballRack = nullptr;
    std::array<eng::Sprite*, kBalls> _rackBalls{};
    std::array<eng::Sprite*, kBalls> _flyingBalls{};
    std::array<eng::ParticleSystem*, kBalls> _ballTrails{};
    eng::ParticleSystem* _coinBurst = nullptr;
    // The newest hit's burst; each burst leaves the layer once it has played out, so it is held here.
    eng::RefPtr<eng::ParticleSystem> _hitBurst;
    int _toySpacing = kToySpacing;
    float _toySpeed = kToySpeed;
    float _trackTimeScale = 0.5f;
    int _upperWrapCount = 0;
    int _lowerWrapCount = 0;
    int _hitToyIndex = 0;
    // Power toys hit since the five-coin timer last ran.
    int _powerPaysDue = 0;
    int _heldBall = 1;
    bool _ballHeld = false;
    float _lastMoveLength = 0.0f;
    int _ballsThrown = 0;
    int _racksUsed = 0;
    bool _startPressed = false;
    bool _toysStarted = false;
    float _durationStep = 0.0f;
    eng::Vec2 _touchPoint;
    eng::Vec2 _rackTouchPoint;
};
