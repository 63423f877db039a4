#pragma once
// The duck water-gun (game 14): ten numbered ducks swim from both sides onto a two-row stand and bob there.
// The child holds a finger on the water stand at the bottom, slides it along its rail, and once a second the
// jet lifts the ducks in front of it; a duck lifted high enough is knocked off and pays one coin. Ten ducks
// down give the timer bar 20 points and a new wave swims in 3 s later. The scene's physics world only
// reports contacts (ducks meeting the two obstacles); every movement is an action. The round around it is
// the booth round (BoothRound.h).
#include <array>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Node;
class ParticleSystem;
class PhysicsBody;
class PhysicsContact;
class Sprite;
struct Touch;
}  // namespace eng

class QV_Duck_Game : public ScreenBase {
  public:
    static constexpr int kDucks = 10;
    // Where duck k (entry k - 1) settles, where it enters from, whether it swims flipped, how long its swim
    // takes (seconds) and its z order on the stand.
    struct DuckLane {
        eng::Vec2 lane;
        float entryX;
        bool flipped;
        float swimSeconds;
        int z;
    };
    static const std::array<DuckLane, kDucks> kLanes;
    // The stand's rail (its x is held within), the jet's half width and the lift of one tick.
    static constexpr float kRailLeft = 215.0f, kRailRight = 784.0f;
    static constexpr float kJetHalfWidth = 50.0f;
    static constexpr float kLift = 100.0f, kLiftSideways = 35.0f;
    // A duck read at or above this y is knocked off; between kLiftedY and it, it passes behind the door.
    static constexpr float kKnockY = 450.0f, kLiftedY = 320.0f;
    // A duck left of this x is pushed back right by kNudge.
    static constexpr float kLeftEdge = 225.0f, kNudge = 50.0f;
    // Seconds: between spray ticks, from a wave's start to the arming, from a full wave to the bonus and
    // to the next wave, from the countdown's start to the first wave.
    static constexpr float kTickSeconds = 1.0f;
    static constexpr float kArmDelay = 8.0f;
    static constexpr float kBonusDelay = 1.5f, kNextWaveDelay = 3.0f;
    static constexpr float kFirstWaveDelay = 6.0f;
    // The stand's tag: armed (a touch starts the spray) or disarmed.
    static constexpr int kArmed = 10, kDisarmed = -1;
    // A duck's tag: on the stand (can be lifted) or knocked off.
    static constexpr int kOnStand = -1, kKnocked = 2;
    // The collision bitmask of the obstacles.
    static constexpr unsigned kObstacleMask = 20;

    // A scene with a zero-gravity physics world holding one duck booth.
    static eng::Scene* createScene();
    ~QV_Duck_Game() override = default;
    bool init() override;

    // The countdown, and the first wave 6.0 s after it starts.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // The round's clock (armed at the first arming).
    void update(float dt) override;
    // The clock bonus (+20).
    void PowerUpClock();
    void PowerUpClock(float dt);
    using ScreenBase::appriciation;
    void appriciation() override;
    void show_full_screen_particle();

    // A wave: the ducks swim to their lanes, then bob; the gun arms 8.0 s later.
    void duck_action();
    void duck_action(float dt);
    // Bobbing of duck k (1 to 10).
    void duck_idle_effect(int duck);
    // Arms the gun, the bodies and (the first time) the clock.
    void enable_body();
    void enable_body(float dt);
    // The spray tick.
    void move_duck();
    void move_duck(float dt);
    // One random duck voice.
    void duck_sound();
    // The pay step as a method: with enough coins the insert-coin scene, else the message and the list.
    void ReplaceCoin();

    // The pay step, then the stand; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // The stand follows the finger along its rail while spraying.
    virtual void onTouchMoved(eng::Touch* touch);
    // Any touch end (or cancel) stops the spray, its ticks and its sound.
    virtual void onTouchEnded(eng::Touch* touch);
    // A duck meeting an obstacle is pushed up and right (at most one push a second); always accepted.
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact);
    // Nothing.
    void onContactPostSolve(eng::PhysicsContact& contact);
    void onContactSeparate(eng::PhysicsContact& contact);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // Duck k (1 to 10) and its number label.
    eng::Sprite* getDuck(int k) const { return _ducks[size_t(k - 1)]; }
    eng::Label* getDuckLabel(int k) const { return _duckLabels[size_t(k - 1)]; }
    eng::Sprite* getWaterStand() const { return _waterStand; }
    eng::ParticleSystem* getWaterJet() const { return _waterJet; }
    eng::Sprite* getDifficultyPiece(int k) const { return _difficultyPieces[size_t(k - 1)]; }
    eng::PhysicsBody* getTableBody() const { return _tableBody; }
    eng::PhysicsBody* getEdgeBody() const { return _edgeBody; }
    eng::Sprite* getVoiceGuard() const { return _sky; }
    eng::Sprite* getContactGuard() const { return _bgBack; }
    bool isSpraying() const { return _spraying; }
    float getStandX() const { return _standX; }
    int getKnockedCount() const { return _knockedCount; }
    bool isClockStarted() const { return _clockStarted; }
    unsigned getWaterSoundId() const { return _waterSoundId; }

  private:
    void stopSpray();
    void knockOff(int k);
    void addBird(const eng::Vec2& start, const char* animation);

    BoothRound _round;
    std::array<eng::Sprite*, kDucks> _ducks{};
    std::array<eng::Label*, kDucks> _duckLabels{};
    std::array<eng::Sprite*, 2> _difficultyPieces{};
    eng::Sprite* _waterStand = nullptr;
    eng::ParticleSystem* _waterJet = nullptr;
    eng::PhysicsBody* _tableBody = nullptr;
    eng::PhysicsBody* _edgeBody = nullptr;
    eng::Sprite* _sky = nullptr;     // also the duck voices' guard
    eng::Sprite* _bgBack = nullptr;  // also the obstacle pushes' guard
    eng::Sprite* _bgUp = nullptr;    // also the praise guard
    bool _spraying = false;
    float _standX = 0.0f;
    int _knockedCount = 0;
    bool _clockStarted = false;
    unsigned _waterSoundId = 0;
};
