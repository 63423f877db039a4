#pragma once
// The hint layer: a pointing hand that glides, blinks or taps, a hopping arrow, two pulsing rings and the
// success bursts that end a finished step. A scene builds one above its content and calls these operations;
// the layer decides nothing itself. Hidden things are transparent and parked far out of view.
//
// Positions are in the layer's space (the scene's design space); angles in degrees; delays in seconds; a
// scale is multiplied by the screen factor (1 in the 1024 x 768 design space); `times` goes to the engine's
// repeat as unsigned, so -1 and -2 repeat until the scene hides the hint.
#include "engine/core/scene.h"
#include "engine/effects/particle_system.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class Hand_Indication : public ScreenBase {
  public:
    // Where hidden sprites are parked (design units).
    static constexpr float kParked = 1e8f;

    // A plain scene holding one hint layer.
    static eng::Scene* createScene();
    ~Hand_Indication() override = default;
    // Builds the four parked sprites (hand, first ring, second ring, arrow) and the touch listener.
    bool init() override;

    // The hand glides from `from` to `to` over 1 s and fades out over 0.5 s, `times` times. Does not cancel
    // a chain already running on the hand.
    void OneWayMove(const eng::Vec2& from, const eng::Vec2& to, int angle, float delay, float scale,
                    int times);
    // The hand fades in and out (0.5 s each) on a spot, `times` times.
    void Blink(const eng::Vec2& position, int angle, float delay, float scale, int times);
    // The hand taps in place: twice by (dx, dy) and back (0.1 s each way), then a 0.5 s pause, `times` times;
    // it stays visible afterwards.
    void Tap_Effect(const eng::Vec2& position, int angle, float delay, float scale, int times, int dx,
                    int dy);
    // Stops and hides the hand.
    void HideHand();
    // The arrow fades in and hops (2 hops of height 5 in 0.5 s) on a spot, `times` times.
    void ArrowHint(const eng::Vec2& position, int angle, float delay, float scale, int times);
    void HideArrow();
    // The first ring fades in and pulses (1.1 and 0.9, 0.4 s each), `times` times. Does not stop its actions.
    void Round1Indi1(const eng::Vec2& position, float delay, int times);
    void HideRound1();
    // The same on the second ring (which starts at scale 0).
    void Round1Indi2(const eng::Vec2& position, float delay, int times);
    void HideRound2();
    // A success burst at `position` after `delay`: "fallingstar.plist" with "ending particle.mp3" when big,
    // "toolComplete.plist" with "tool_particle.mp3" otherwise. Each call makes a new system; the older stay
    // until their burst has run out, then take themselves out of the layer.
    void Particle(const eng::Vec2& position, float delay, bool big);
    // The claw crane's silent burst "Toy_Add_particle.plist" (kept as the small burst); `flag` is unused.
    void Toy_Machine(const eng::Vec2& position, float delay, bool flag);
    // The hand glides from a to b and back (1 s each way), `times` times.
    void TowWayMove(const eng::Vec2& a, const eng::Vec2& b, int angle, float delay, float scale, int times);
    // The hand glides a -> b -> c (1 s each), fades out in 0.5 s and jumps back to a, `times` times.
    void TowMove(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& c, int angle, float delay,
                 float scale, int times);
    // A scale that fits the sprite's content into maxWidth x maxHeight along its longer side (1 when it
    // fits).
    float rescaleImage(const eng::Sprite* sprite, float maxWidth, float maxHeight) const;

    // The touch handlers only record the latest touch (layer space); the begin claims without swallowing.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    eng::Sprite* getHand() const { return _hand; }
    eng::Sprite* getArrow() const { return _arrow; }
    eng::Sprite* getFirstRing() const { return _ring1; }
    eng::Sprite* getSecondRing() const { return _ring2; }
    // The latest systems made by Particle / Toy_Machine (nullptr before the first); kept after a finished
    // burst has left the layer.
    eng::ParticleSystem* getSmallBurst() const { return _smallBurst.get(); }
    eng::ParticleSystem* getBigBurst() const { return _bigBurst.get(); }
    const eng::Vec2& getLastTouch() const { return _lastTouch; }
    // The screen factor: the mean of window width / 1024 and height / 768 (landscape).
    static float screenFactor();

  private:
    // Places a sprite, sets its rotation and its scale (times the screen factor).
    void setUp(eng::Sprite* sprite, const eng::Vec2& position, int angle, float scale);
    void ringPulse(eng::Sprite* ring, const eng::Vec2& position, float delay, int times);
    void burst(const char* file, const char* sound, const eng::Vec2& position, float delay, bool big);

    eng::Sprite* _hand = nullptr;
    eng::Sprite* _ring1 = nullptr;
    eng::Sprite* _ring2 = nullptr;
    eng::Sprite* _arrow = nullptr;
    eng::Vec2 _lastTouch;
    eng::RefPtr<eng::ParticleSystem> _smallBurst;
    eng::RefPtr<eng::ParticleSystem> _bigBurst;
};
