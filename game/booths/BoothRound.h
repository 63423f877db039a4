#pragma once
// The paid round of a booth, held by the booth layer as a member and set up from the booth's row: the three
// shared layers and their per-scene pointers, the coin box and its pay step (5 coins through the insert-coin
// scene, or the message box and the level-select list when the wallet is short), the countdown "3", "2",
// "1", "GO" with input off, the timer panel whose bar drains a fixed share every frame (frames, not seconds)
// with its low-time warning, the clock bonus and its flight, the score, the praise voice with its cooldown,
// the four celebration sprays and the result popup at the end.
//
// The booth keeps its own play and its own order of build steps; it calls the round's steps where its
// design puts them:
//
//     bool MyBooth::init() {
//         if (!Layer::init()) return false;
//         _round.setUp(this, myRow(), {[this] { _round.startClock(); }, nullptr});
//         _round.begin();                 // TargetValue = 0, how_open / ad_upside
//         _round.buildSharedLayers();
//         ... scenery and play objects ...
//         _round.buildPayMachine();
//         _round.buildTimerPanel();
//         _round.buildCountdown();
//         _round.buildCelebration();
//         _round.startPayHint();
//         _round.armBackKey();
//         _round.finishBuild();           // banner rule, reward listener, wide-screen squeeze
//     }
//     void MyBooth::CowndowStart() { _round.startCountdown(); }
//     void MyBooth::update(float) { _round.clockFrame(); ...the booth's per-frame play... }
//     bool MyBooth::onTouchBegan(eng::Touch* t) {
//         const eng::Vec2 p = convertTouchToNodeSpace(t);
//         _round.payStep(p);
//         ...the booth's own tests...
//         return true;
//     }
//
// Times are seconds, positions design units in the booth layer's space (panel children in the panel's own
// units). Everything runs on the game-loop thread; actions and timers the round starts run on the booth's
// nodes, so they end with the booth.
#include <array>
#include <functional>

#include "engine/base/geometry.h"
#include "engine/physics/physics_world.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class ImageButton;
}  // namespace eng

class CoinManage;
class Hand_Indication;
class RZ_Setting_Panel;

// Binds a booth's four contact handlers (T::onContactBegin, onContactPreSolve, onContactPostSolve,
// onContactSeparate) to `world`, called only while the booth is in a running scene.
template <class T>
void listenContacts(T* booth, eng::PhysicsWorld* world) {
    if (!booth || !world) return;
    eng::PhysicsContactListener* contacts = eng::PhysicsContactListener::create();
    contacts->onContactBegin = [booth](eng::PhysicsContact& c) { return booth->onContactBegin(c); };
    contacts->onContactPreSolve = [booth](eng::PhysicsContact& c) { return booth->onContactPreSolve(c); };
    contacts->onContactPostSolve = [booth](eng::PhysicsContact& c) { booth->onContactPostSolve(c); };
    contacts->onContactSeparate = [booth](eng::PhysicsContact& c) { booth->onContactSeparate(c); };
    world->addContactListener(contacts, booth);
}

// A booth's scene with its own physics world of `gravity` (design units per second squared), holding one T
// built by its init(); after the build the booth's contact handlers are bound to the world.
template <class T>
eng::Scene* physicsSceneWith(const eng::Vec2& gravity) {
    eng::Scene* scene = sceneWith<T>(eng::PhysicsWorld::createScene(gravity));
    for (eng::Node* child : scene->getChildren())
        if (T* layer = dynamic_cast<T*>(child)) listenContacts(layer, eng::PhysicsWorld::of(scene));
    return scene;
}

// The window's width over 1024 and height over 768: the scale of full-screen art (1 in the design space).
eng::Vec2 fullScreenScale();

// The three shared layers a booth builds.
enum class BoothLayer { Settings, Wallet, Hint };

// Everything in which one booth's round differs from another's. A booth fills one in its build step (some
// places depend on I5Width).
struct BoothRoundRow {
    // ---- Shared layers: the booth's per-scene pointers, z orders and building order ----
    RZ_Setting_Panel** settingsSlot = nullptr;
    int settingsZ = 0;
    CoinManage** walletSlot = nullptr;
    int walletZ = 0;
    Hand_Indication** hintSlot = nullptr;
    int hintZ = 0;
    std::array<BoothLayer, 3> layerOrder{BoothLayer::Settings, BoothLayer::Wallet, BoothLayer::Hint};
    // The wallet's coin panel moves by this in x after it is built.
    float walletPanelShiftX = 0.0f;
    // Where the settings panel's next sprite goes.
    eng::Vec2 nextSpritePlace{1094.0f, 710.0f};
    // how_open written before the settings panel is built (-1: not written); ad_upside set.
    int howOpen = -1;
    bool setsAdUpside = false;

    // ---- The coin box and the pay step ----
    const char* payMachinePicture = "QV_CV_CoinMachin.png";
    eng::Vec2 payMachinePosition;
    int payMachineZ = 10;
    // The endless hint blink on the box.
    eng::Vec2 payHintPosition;
    int payHintAngle = 0;
    float payHintScale = 0.4f;
    // The fade of the insert-coin push, and the time from the push to the countdown (the booth stands
    // still while the insert-coin scene covers it, so the part beyond the fade runs after its pop).
    float payFade = 1.0f;
    float payDelay = 2.0f;

    // ---- The timer panel ----
    eng::Vec2 timerPanelPosition;
    int timerPanelZ = 10;
    eng::Vec2 scoreLabelPosition{86.0f, 548.0f};
    // Percentage points the bar loses each frame, and the points a clock bonus gives back.
    float baseStep = 0.03f;
    float clockBonus = 10.0f;

    // ---- The countdown's overlay and label ----
    int countdownZ = 20;

    // ---- Successes: where a won coin flies (the wallet's panel) ----
    eng::Vec2 walletTarget;
};

// What the booth adds at two moments of the round (either may be empty).
struct BoothRoundHooks {
    // At the countdown's end step, after the overlay has gone and input is on.
    std::function<void()> countdownEnded;
    // On the frame the bar reads 0, before the result popup is asked for.
    std::function<void()> beforeResult;
};

class BoothRound {
  public:
    // The bar's low-time mark (percent) and the balance a round costs.
    static constexpr float kWarnPercent = 25.0f;
    static constexpr int kRoundPrice = 5;
    // The countdown: words, their sounds, and the times of its steps.
    static constexpr float kWordHold = 1.0f, kWordFadeOut = 0.6f, kWordFadeIn = 0.5f;
    // The message shown when the wallet is short, its title, and the fade to the level-select list.
    static const char* const kShortMessage;
    static const char* const kShortTitle;
    static constexpr float kShortFade = 2.0f;
    // Seconds from the build to the Back key reaching the booth.
    static constexpr float kBackKeyDelay = 2.0f;
    // Seconds between two praise voices.
    static constexpr float kPraiseCooldown = 1.0f;
    // Where the hidden overlay is parked.
    static constexpr float kParked = 1e8f;

    BoothRound() = default;
    // Clears the per-scene pointers of the layers this round built (a newer scene's stay).
    ~BoothRound();
    BoothRound(const BoothRound&) = delete;
    BoothRound& operator=(const BoothRound&) = delete;

    // Ties the round to its booth layer (which holds it), the booth's row and hooks.
    void setUp(ScreenBase* booth, const BoothRoundRow& row, BoothRoundHooks hooks = {});

    // ---- Build steps, each called once, in the booth's order ----

    // TargetValue = 0; how_open and ad_upside as the row says.
    void begin();
    // The three shared layers in the row's order: each made, published in its pointer and added at its z
    // order; then the wallet's panel and the settings panel's next sprite go to the booth's places.
    void buildSharedLayers();
    // The coin box (opacity 255, unpaid).
    eng::Sprite* buildPayMachine();
    // "MainPanel.png" at scale 0.87 with its back, bar (full, filling from the bottom), cover, light, score
    // label and clock icon; the clock step set to the base step.
    void buildTimerPanel();
    // The full-screen overlay (an image button that does nothing) and the countdown label, both hidden.
    void buildCountdown();
    // The four celebration sprays at the screen's corners, stopped.
    void buildCelebration();
    // The hint hand blinks on the coin box until it is hidden.
    void startPayHint();
    // Arms the booth's KeyBackOn 2.0 s from now.
    void armBackKey();
    // The banner rule on the booth layer, no reward listener, and the 0.8 squeeze on the wide-screen
    // profile.
    void finishBuild();

    // ---- The round ----

    // At the head of the booth's touch-begin handler, with the touch in the booth layer's space. A tap on
    // the unpaid box pays: tap sound, box to paid, hint hidden; short of 5 coins the message box and the
    // level-select list (2.0 s fade); otherwise the insert-coin scene is pushed (1.0 s fade) and the
    // booth's CowndowStart follows the row's pay delay later. True when the tap was on the unpaid box.
    bool payStep(const eng::Vec2& point);
    // The countdown: input off, overlay and "3" with "3.mp3"; "2" at 1.6 s, "1" at 3.7 s, "GO" at 5.8 s,
    // each with its sound; at 7.9 s the overlay goes, input comes on and the countdownEnded hook runs.
    void startCountdown();
    // Arms the booth's per-frame update (its update() calls clockFrame()).
    void startClock();
    // One frame of the timer bar: it loses the clock step, the clock icon rides its top, the step goes
    // back to the base step; the warning at 25 % (once); at 0 the update stops, the warning sound stops,
    // the beforeResult hook runs and the wallet shows the result popup (game over, TargetValue coins).
    void clockFrame();
    // The clock bonus: a wobble of the clock icon, "Time clock.mp3", a small burst on it, and the next
    // frame gives the bar the row's bonus back (at most to 100).
    void grantBonus();
    // A clock flies from the window's centre, pulses and shrinks into the panel's clock icon (2.1 s).
    eng::Sprite* runClockFlight();
    // Raises TargetValue by `amount` and shows it; returns the new score.
    int addScore(int amount);
    // The praise voice unless the guard's cooldown runs; false when it stayed silent.
    bool praise();
    // The four sprays restart and "full_particle.mp3" plays.
    void showCelebration();
    // The scenery sprite whose running delay is the praise cooldown.
    void setPraiseGuard(eng::Node* guard) { _praiseGuard = guard; }

    // ---- State, for the booth and its tests ----

    const BoothRoundRow& row() const { return _row; }
    eng::Sprite* payMachine() const { return _payMachine; }
    eng::Sprite* timerPanel() const { return _timerPanel; }
    eng::ProgressTimer* timerBar() const { return _timerBar; }
    eng::Label* scoreLabel() const { return _scoreLabel; }
    eng::Sprite* timerClock() const { return _timerClock; }
    eng::ImageButton* startOverlay() const { return _startOverlay; }
    eng::Label* countdownLabel() const { return _countdownLabel; }
    eng::ParticleSystem* celebrationParticle(int k) const { return _celebration[size_t(k)]; }
    eng::Node* praiseGuard() const { return _praiseGuard; }
    float clockStep() const { return _clockStep; }
    bool clockWarned() const { return _clockWarned; }
    unsigned clockSoundId() const { return _clockSoundId; }
    // Paid (the box at 254): the pay step is done with, whatever its outcome.
    bool isPaid() const;
    bool isClockRunning() const { return _clockRunning; }
    // The frame on which the bar read 0 has passed.
    bool isOver() const { return _over; }
    // The shared layers, through the booth's per-scene pointers.
    CoinManage* wallet() const;
    Hand_Indication* hint() const;
    RZ_Setting_Panel* settings() const;
    // The panel's clock icon in the booth layer's space.
    eng::Vec2 clockInBooth() const;

  private:
    void countdownWord(const char* word, const char* sound);
    void countdownEnd();

    ScreenBase* _booth = nullptr;
    BoothRoundRow _row;
    BoothRoundHooks _hooks;
    // The layers this round made (to clear only their own pointers).
    RZ_Setting_Panel* _settings = nullptr;
    CoinManage* _wallet = nullptr;
    Hand_Indication* _hint = nullptr;

    eng::Sprite* _payMachine = nullptr;
    eng::Sprite* _timerPanel = nullptr;
    eng::ProgressTimer* _timerBar = nullptr;
    eng::Label* _scoreLabel = nullptr;
    eng::Sprite* _timerClock = nullptr;
    eng::ImageButton* _startOverlay = nullptr;
    eng::Label* _countdownLabel = nullptr;
    std::array<eng::ParticleSystem*, 4> _celebration{};
    eng::Node* _praiseGuard = nullptr;
    float _clockStep = 0.0f;
    bool _clockWarned = false;
    unsigned _clockSoundId = 0;
    bool _clockRunning = false;
    bool _over = false;
};
