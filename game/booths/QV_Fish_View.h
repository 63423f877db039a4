#pragma once
// Fishing (game 10): a tank where skeletal fish swim from right to left, a new one every 3.0 s from the
// countdown's start, and now and then a time item with them. After paying, the child taps a point in the
// tank: the hook holder turns toward it, the rope stretches there and the hook shoots out and back. The
// newest item touching the hook at the far end is caught: one point and one coin, and a time item gives the
// timer bar 5 points more 4.6 s later. The round around it is the booth round (BoothRound.h); the scene has
// no physics world.
#include <string>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class Sprite;
struct Touch;
}  // namespace eng

class QV_Fish_View : public ScreenBase {
  public:
    // Fish skeletons "QV_FIV_Fish_1" to "QV_FIV_Fish_6" (json and atlas); the time item's picture, also its
    // name.
    static constexpr int kFishKinds = 6;
    static const char* const kTimeItem;
    // The tank a cast aims into (design units, edges included).
    static constexpr float kTankLeft = 25.0f, kTankRight = 830.0f, kTankBottom = 170.0f, kTankTop = 670.0f;
    // Seconds between two fish, between two casts, and of an item's swim across (after a 0.2 s wait).
    static constexpr float kSpawnSeconds = 3.0f;
    static constexpr float kCastCooldown = 1.4f;
    static constexpr float kSwimSeconds = 30.0f, kSwimWait = 0.2f;
    // How far every item swims (left), and where it starts (x and y ranges; the time item's y from 280).
    static constexpr float kSwimDistance = 1700.0f;
    // The hook's rest point and how far past the rope's end it sits (holder units).
    static const eng::Vec2 kHookRest;
    static constexpr float kHookBeyondRope = 90.0f;
    // Seconds from a catch of a time item to its clock flight, and input off after it.
    static constexpr float kClockDelay = 1.6f, kInputPause = 0.6f;

    // A plain scene holding one fishing booth.
    static eng::Scene* createScene();
    ~QV_Fish_View() override = default;
    bool init() override;

    // The countdown; the first fish at once and one every 3.0 s from then on, for as long as the scene
    // lives.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // The round's clock.
    void update(float dt) override;
    // The clock bonus (+5).
    void PowerUpClock();
    void PowerUpClock(float dt);
    // The praise voice with its 1 s cooldown.
    using ScreenBase::appriciation;
    void appriciation() override;
    // The four sprays and "full_particle.mp3".
    void show_full_screen_particle();
    void show_full_screen_particle(float dt);

    // One fish, and a time item with one in seven.
    void FishCreate();
    void FishCreate(float dt);
    // Aims the holder at the last touch and casts: the rope stretches, the hook goes out and back.
    void RopeMove();
    // The catch test, once when the hook arrives: the newest visible item under the hook is caught.
    void rop_fish_generate();
    // The clock flight of a caught time item; the sprays 1.5 s and the bonus 3.0 s after it starts.
    void Show_Clock();
    void Show_Clock(float dt);

    // The pay step, then the cast; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    eng::Sprite* getHookHolder() const { return _hookHolder; }
    eng::Sprite* getRope() const { return _rope; }
    eng::Sprite* getHook() const { return _hook; }
    eng::Sprite* getCastGuard() const { return _castGuard; }
    eng::Sprite* getSideHandle() const { return _sideHandle; }
    eng::ParticleSystem* getBubbles() const { return _bubbles; }
    const eng::Vec2& getLastTouch() const { return _lastTouch; }
    int getFishCount() const { return _fishCount; }
    const std::string& getCaughtName() const { return _caughtName; }

  private:
    // Where a point of the holder lies in the booth.
    eng::Vec2 holderToBooth(const eng::Vec2& point) const;
    void swim(eng::Node* item);

    BoothRound _round;
    eng::Sprite* _hookHolder = nullptr;
    eng::Sprite* _rope = nullptr;
    eng::Sprite* _hook = nullptr;
    eng::Sprite* _castGuard = nullptr;  // the background
    eng::Sprite* _sideHandle = nullptr;
    eng::ParticleSystem* _bubbles = nullptr;
    eng::Vec2 _lastTouch;
    int _fishCount = 0;
    std::string _caughtName;
};
