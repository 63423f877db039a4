#pragma once
// Whack-a-mole (game 5): a board of seven holes in three rows. Two mice, a bomb and four fruits pop out of
// the holes on two timers (ObjectCall at holes 1 to 4 every 3.0 s, ObjectCall2 at holes 5 to 7 every 5.0 s)
// and the child taps them; a hammer swings at the tapped object. A mouse pays 1 coin and counts toward the
// result, and every tenth mouse brings the clock bonus; the bomb takes 4.97 points off the timer bar; a fruit
// freezes the bar for 3 s. The round ends on the frame the bar reads 0, and the result popup shows the mice
// hit.
//
// The booth has no coin box: 0.5 s after the build it pushes the insert-coin scene whatever the balance (the
// scene takes 5 coins only from a wallet that holds them, so a short wallet plays for free). A tutorial (one
// mouse to tap) comes between the payment and the countdown; objects start popping 6.0 s after the
// countdown starts. The round around it is the booth round's overlay round without an overlay
// (BoothRound.h).
//
// Object state lives in the object's sprite: its name ("" can be hit, "Tap" hit already), its opacity (255
// up or resting, 254 retreating) and its running actions (busy: a pop that draws it is lost).
#include <array>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class HummerHit_View : public ScreenBase {
  public:
    // Holes and objects are numbered 1 to 7 (entry k - 1 of the tables).
    static constexpr int kHoles = 7;
    static const std::array<eng::Vec2, kHoles> kHolePositions;
    static const std::array<int, kHoles> kHoleZOrders;
    // The four splash colours, of objects 3 to 6 (entry k - 3).
    static const std::array<eng::Color3B, 4> kFruitColours;
    // Where the four clock emitters go back to after a bonus (the fourth is (768, 0)).
    static const std::array<eng::Vec2, 4> kClockEmitterHomes;
    // How far below its hole an object rests.
    static constexpr float kRestDepth = 600.0f;
    // Object numbers: the mice, the bomb, the praised fruits.
    static constexpr int kFirstMouse = 1, kSecondMouse = 7, kBomb = 2, kPraisedFruitA = 3, kPraisedFruitB = 6;
    // The name a hit object carries until its next pop.
    static const char* const kHitName;
    // Object opacities: up or resting, retreating.
    static constexpr int kHittable = 255, kRetreating = 254;
    // The tutorial mouse: not yet tapped, tapped.
    static constexpr int kHintWaiting = 255, kHintTapped = 254;
    // Seconds from the build: the insert-coin push (and its fade), the tutorial, the Back key.
    static constexpr float kPayPushDelay = 0.5f, kPayFade = 1.0f, kHintDelay = 1.0f, kBackKeyDelay = 1.5f;
    // Seconds from the tutorial tap to the countdown, and from the countdown to play.
    static constexpr float kCountdownDelay = 1.3f, kPlayDelay = 6.0f;
    // Pop timers (seconds); ObjectCall2 runs every 3.4 s once the second mouse has been hit.
    static constexpr float kPopInterval = 3.0f, kPopInterval2 = 5.0f, kPopInterval2AfterHit = 3.4f;
    // A pop: rise, hold and sink (seconds).
    static constexpr float kRiseSeconds = 0.7f, kHoldSeconds = 1.0f, kSinkSeconds = 0.7f;
    // A hit mouse: "Tap" after 0.4 s, its timer back 2.0 s later.
    static constexpr float kMouseTapDelay = 0.4f, kMouseTimerRest = 2.0f;
    // Coins of a mouse hit, mouse hits per clock bonus and the bonus's delay.
    static constexpr int kMouseCoins = 1, kHitsPerBonus = 10;
    static constexpr float kBonusDelay = 0.7f;
    // The bomb's points off the bar (less the frame's step) and a fruit's freeze (seconds).
    static constexpr float kBombPoints = 5.0f, kFreezeSeconds = 3.0f;

    // A plain scene holding one whack-a-mole.
    static eng::Scene* createScene();
    ~HummerHit_View() override = default;
    bool init() override;

    // The round's timer bar.
    void update(float dt) override;
    // The countdown "3", "2", "1", "GO"; StartView 6.0 s later.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;

    // Pushes the insert-coin scene (no balance test).
    void ReplaceCoin();
    void ReplaceCoin(float dt);
    // Builds and starts the tutorial.
    void StartingHint();
    void StartingHint(float dt);
    // Play: the bar drains, a pop at once, then both pop timers.
    void StartView();
    void StartView(float dt);
    // One pop at holes 1 to 4 (objects 1 to 4), one at holes 5 to 7 (objects 5 to 7).
    void ObjectCall();
    void ObjectCall(float dt);
    void ObjectCall2();
    void ObjectCall2(float dt);
    // A fruit's 3 s freeze of the bar.
    void FruitPower();
    // The panel's clock bonus.
    void PowerUpClock();
    void PowerUpClock(float dt);

    // The tutorial tap, then the hits; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    // Nothing.
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // Object, hole layer and splash k (1 to 7; hole layers 1 to 4).
    eng::Sprite* getObject(int k) const;
    eng::Sprite* getHoleLayer(int k) const;
    eng::Sprite* getSplash(int k) const;
    eng::SkeletonAnimation* getFirstMouse() const { return _firstMouse; }
    eng::SkeletonAnimation* getSecondMouse() const { return _secondMouse; }
    eng::Sprite* getHammer() const { return _hammer; }
    eng::SkeletonAnimation* getHintMouse() const { return _hintMouse; }
    eng::Sprite* getHintOverlay() const { return _hintOverlay; }
    eng::Sprite* getHintHammer() const { return _hintHammer; }
    eng::ParticleSystem* getCoinBurst() const { return _coinBurst; }
    eng::ParticleSystem* getBombBlast() const { return _bombBlast; }
    eng::ParticleSystem* getClockEmitter(int k) const { return _clockEmitters[size_t(k - 1)]; }
    int getPopCount() const { return _popCount; }
    int getPopCount2() const { return _popCount2; }
    int getMouseHits() const { return _mouseHits; }
    int getMouseBonusCount() const { return _mouseBonusCount; }

  private:
    eng::SkeletonAnimation* makeMouse();
    // One pop of `popCount` at a hole drawn from `firstHole` on (`holes` of them).
    void pop(int& popCount, int firstHole, int holes, int mouse, int firstOther, int others);
    void hit(int k);
    void hitMouse(int k);
    void hitBomb();
    void hitFruit(int k);
    void clockBonus(const eng::Vec2& from);
    void tapHint();
    // Stops both pop timers; with them the bar and the low-time sound (a hit on an empty bar).
    void stopPops();
    void stopPlay();

    BoothRound _round;
    std::array<eng::Sprite*, 4> _holeLayers{};
    std::array<eng::Sprite*, kHoles> _holeObjects{};
    std::array<eng::Sprite*, kHoles> _splashSprites{};
    eng::SkeletonAnimation* _firstMouse = nullptr;
    eng::SkeletonAnimation* _secondMouse = nullptr;
    eng::Sprite* _hammer = nullptr;
    eng::SkeletonAnimation* _hintMouse = nullptr;
    eng::Sprite* _hintOverlay = nullptr;
    eng::Sprite* _hintHammer = nullptr;
    eng::ParticleSystem* _coinBurst = nullptr;
    eng::ParticleSystem* _bombBlast = nullptr;
    std::array<eng::ParticleSystem*, 4> _clockEmitters{};
    int _popCount = 0;
    int _popCount2 = 0;
    int _mouseHits = 0;
    int _mouseBonusCount = 0;
};
