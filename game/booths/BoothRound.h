#pragma once
// The paid round of a booth, held by the booth layer as a member and set up from the booth's row: the three
// shared layers and their per-scene pointers, the coin box and its pay step (5 coins through the insert-coin
// scene, or the message box and the level-select list when the wallet is short), the countdown "3", "2",
// "1", "GO" with input off, the timer panel whose bar drains a fixed share every frame (frames, not seconds)
// with its low-time warning, the clock bonus and its flight, the score, the praise voice with its cooldown,
// the four celebration sprays and the result popup at the end.
//
// The second booth group plays an overlay round on the same steps, chosen by the row and a few steps of its
// own: all four side sprites placed, the panel at scale 1 with a size-60 score and a wobbling clock that
// moves by the frame's step, a sprite overlay that the booth's touch handler honours instead of an input
// lock, a countdown that makes its own label and ends on a silent "START", Touch_Enable by timers (after the
// build and 6.0 s into the countdown, the global switch and the Back key together), the panel light, the
// panel's clock bonus and the "+%d" score fly-in:
//
//     _round.setUp(this, myRow(), {[this] { _round.startClock(); }, nullptr});
//     _round.begin();  _round.buildSharedLayers();  ...layout, _round.buildPayMachine() among it...
//     _round.buildTimerPanel();  _round.startPanelLight();  _round.buildCountdownOverlay();
//     _round.startPayHint();  _round.finishBuild();  ...listeners...  _round.armInputOn();
//     void MyBooth::CowndowStart() { _round.startOverlayCountdown(); }
//     void MyBooth::Touch_Enable() { _round.switchInput(true); }    // Touch_Disable: false
//     bool MyBooth::onTouchBegan(eng::Touch* t) {
//         const eng::Vec2 p = convertTouchToNodeSpace(t);
//         _round.payStep(p);
//         if (_round.isOverlayShowing() || !_round.isPaid()) return true;
//         ...the booth's own tests...
//     }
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

// A plain node at the window's centre, added to `booth`, carrying a window-sized edge box of the engine's
// default material (density 0.1, restitution 0.5, friction 0.5) that keeps the booth's bodies on screen;
// returns that body.
eng::PhysicsBody* addWindowFrame(eng::Node* booth);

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
    // ... and by this in y (design units, negative is down: fishing, the car race).
    float walletPanelShiftY = 0.0f;
    // The whole wallet layer moves by this after it is built (air hockey).
    eng::Vec2 walletLayerShift;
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
    // A sound the clock flight plays, capped at this many seconds, as it shrinks into the panel (the step
    // then lasts that long); none by default.
    const char* clockFlightSound = nullptr;
    float clockFlightSoundSeconds = 0.0f;

    // ---- The countdown's overlay and label ----
    int countdownZ = 20;

    // ---- Successes: where a won coin flies (the wallet's panel) ----
    eng::Vec2 walletTarget;

    // ---- The overlay round of the second booth group (defaults: the round above) ----
    // All four side sprites of the settings panel go to these places (menu, more games, game list, next)
    // instead of the next sprite alone.
    bool placesSideSprites = false;
    std::array<eng::Vec2, 4> sideSpritePlaces{};
    // The left column just out of view that fishing and air hockey park them in.
    static constexpr std::array<eng::Vec2, 4> kLeftColumn{{{-70, 710}, {-70, 600}, {-70, 490}, {-70, 380}}};
    // The delay before the pay hint's first blink (seconds).
    float payHintDelay = 0.0f;
    // Right after the pay sequence starts, the booth's Touch_Disable runs (the push's fade switches the
    // global input on again when it ends).
    bool inputOffAtPay = false;
    // The timer panel's scale and its score label's size.
    float timerPanelScale = 0.87f;
    float scoreFontSize = 70.0f;
    // The panel's clock icon wobbles without end from the build.
    bool clockJellyAtBuild = false;
    // The clock icon moves by the share of the bar the frame's step asks for, also where the bar stops at
    // 0 or 100 (so a bonus near the top lifts it above the bar).
    bool clockRidesStep = false;
    // The overlay countdown's bitmap font and size, its last word and that word's sound ("" plays nothing).
    const char* countdownFont = "start_font.fnt";
    float countdownFontSize = 150.0f;
    const char* lastWord = "START";
    const char* lastWordSound = "";
    // Seconds from the overlay countdown's start to the booth's Touch_Enable (below 0: none).
    float inputOnAfterCountdown = 6.0f;
    // Seconds from the build to the booth's Touch_Enable (below 0: none).
    float inputOnAfterBuild = -1.0f;
    // The overlay countdown hides its label at its end (false: the label stays, faded out).
    bool hidesCountdownLabel = true;
};

// What the booth adds at two moments of the round (either may be empty).
struct BoothRoundHooks {
    // At the countdown's end step, after the overlay has gone and input is on.
    std::function<void()> countdownEnded;
    // On the frame the bar reads 0, before the result popup is asked for.
    std::function<void()> beforeResult;
    // The coins the result popup shows (empty: TargetValue).
    std::function<int()> resultCoins = nullptr;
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
    // The clock step from begin() until the timer panel exists.
    static constexpr float kUnbuiltStep = 100.0f;
    // The score fly-in: its rise and seconds, and its z order in the booth.
    static constexpr float kFlyInRise = 300.0f, kFlyInSeconds = 1.0f;
    static constexpr int kFlyInZ = 20;

    BoothRound() = default;
    // Clears the per-scene pointers of the layers this round built (a newer scene's stay) and stops the
    // looping warning if the booth goes while it still ticks.
    ~BoothRound();
    BoothRound(const BoothRound&) = delete;
    BoothRound& operator=(const BoothRound&) = delete;

    // Ties the round to its booth layer (which holds it), the booth's row and hooks.
    void setUp(ScreenBase* booth, const BoothRoundRow& row, BoothRoundHooks hooks = {});

    // ---- Build steps, each called once, in the booth's order ----

    // TargetValue = 0; the clock step at kUnbuiltStep; how_open and ad_upside as the row says.
    void begin();
    // The three shared layers in the row's order: each made, published in its pointer and added at its z
    // order; then the wallet's panel and the settings panel's next sprite (or all four side sprites) go to
    // the booth's places.
    void buildSharedLayers();
    // The coin box (opacity 255, unpaid).
    eng::Sprite* buildPayMachine();
    // "MainPanel.png" at the row's scale (0.87) with its back, bar (full, filling from the bottom), cover,
    // light, score label and clock icon (wobbling when the row says so); the clock step set to the base
    // step.
    void buildTimerPanel();
    // The full-screen overlay (an image button that does nothing) and the countdown label, both hidden.
    void buildCountdown();
    // The four celebration sprays at the screen's corners, stopped.
    void buildCelebration();
    // The hint hand blinks on the coin box until it is hidden (from the row's delay on).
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
    // booth's CowndowStart follows the row's pay delay later (and with inputOffAtPay the booth's
    // Touch_Disable runs at once). True when the tap was on the unpaid box.
    bool payStep(const eng::Vec2& point);
    // The refusal of a wallet short of the round's price: the message box and the level-select list (2.0 s
    // fade). True when the wallet was short (and the refusal is under way); false, doing nothing, when it
    // holds the price. For booths whose pay step runs in an order of its own.
    bool refuseWhenShort();
    // The countdown: input off, overlay and "3" with "3.mp3"; "2" at 1.6 s, "1" at 3.7 s, "GO" at 5.8 s,
    // each with its sound; at 7.9 s the overlay goes, input comes on and the countdownEnded hook runs.
    void startCountdown();
    // Arms the booth's per-frame update (its update() calls clockFrame()).
    void startClock();
    // One frame of the timer bar: it loses the clock step, the clock icon rides its top (or moves by the
    // step, clockRidesStep), the step goes back to the base step; the warning at 25 % (once); at 0 the update
    // stops, the warning sound stops, the beforeResult hook runs and the wallet shows the result popup (game
    // over, TargetValue coins).
    void clockFrame();
    // The clock bonus: a wobble of the clock icon, "Time clock.mp3", a small burst on it, and the next
    // frame gives the bar the row's bonus back (at most to 100).
    void grantBonus();
    // A clock flies from the window's centre, pulses and shrinks into the panel's clock icon (2.1 s; longer
    // with the row's flight sound).
    eng::Sprite* runClockFlight();
    // The same flight from `from` (booth units), the clock at z order `z` in the booth.
    eng::Sprite* runClockFlight(const eng::Vec2& from, int z);
    // Raises TargetValue by `amount` and shows it; returns the new score. Nothing once the booth is replaced.
    int addScore(int amount);
    // The praise voice unless the guard's cooldown runs; false when it stayed silent.
    bool praise();
    // The four sprays restart and "full_particle.mp3" plays.
    void showCelebration();
    // The scenery sprite whose running delay is the praise cooldown.
    void setPraiseGuard(eng::Node* guard) { _praiseGuard = guard; }

    // ---- The overlay round of the second booth group: while the overlay shows, the booth's touch handler
    // claims every touch and does nothing more; input comes on by timers; scores fly in as "+%d" ----

    // The full-screen "Black_BG.png" sprite that covers the booth while it counts down (hidden).
    eng::Sprite* buildCountdownOverlay();
    // Arms the booth's Touch_Enable the row's inputOnAfterBuild seconds from now (nothing when below 0).
    void armInputOn();
    // The countdown over the overlay: the overlay shows, a new label "3" in the row's font with "3.mp3";
    // "2" at 1.6 s, "1" at 3.7 s and the row's last word at 5.8 s, each with its sound; at 7.9 s the label
    // and the overlay hide and the countdownEnded hook runs. The booth's Touch_Enable follows the row's
    // inputOnAfterCountdown seconds after the start; the input switch is left as it is.
    void startOverlayCountdown();
    // The countdown overlay covers the booth.
    bool isOverlayShowing() const;
    // The panel light's endless two-frame animation ("MainPanel_Light2.png", "MainPanel_Light1.png", 0.33 s
    // a frame).
    void startPanelLight();
    // The panel's clock bonus: a small burst at the clock icon's place in the panel (taken as a point of the
    // hint layer as it is), and the next frame gives the bar the row's bonus plus the step then in force.
    void grantPanelBonus();
    // The score fly-in: "+amount" rises 300 from `at` in 1.0 s and goes; the score grows by `amount` and
    // the wallet pays it, the coin flying from `at` to the row's wallet target. Returns the label.
    eng::Label* flyInScore(int amount, const eng::Vec2& at);
    // Switches the engine's global input switch and the booth's Back-key listening together.
    void switchInput(bool on);
    // The bar stands still (no per-frame update) until startClock(), which does nothing once the round is
    // over.
    void pauseClock();
    // The next frame takes `points` less the step then in force off the bar (5 with the base step: 4.97).
    void takeFromBar(float points);

    // ---- State, for the booth and its tests ----

    const BoothRoundRow& row() const { return _row; }
    eng::Sprite* payMachine() const { return _payMachine; }
    eng::Sprite* timerPanel() const { return _timerPanel; }
    eng::ProgressTimer* timerBar() const { return _timerBar; }
    eng::Label* scoreLabel() const { return _scoreLabel; }
    eng::Sprite* timerClock() const { return _timerClock; }
    eng::Sprite* panelLight() const { return _panelLight; }
    eng::Sprite* countdownOverlay() const { return _countdownOverlay; }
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
    // The shared layers this round built (nullptr before buildSharedLayers), also once the per-scene pointers
    // name a newer booth's.
    CoinManage* wallet() const;
    Hand_Indication* hint() const;
    RZ_Setting_Panel* settings() const;
    // A newer booth of the same game has put its own layers in the per-scene pointers: this one is the booth
    // a replay's fade is leaving, still running beneath the new one.
    bool isReplaced() const;
    // The panel's clock icon in the booth layer's space.
    eng::Vec2 clockInBooth() const;

  private:
    void countdownWord(const char* word, const char* sound);
    void countdownEnd();
    void overlayCountdownEnd();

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
    eng::Sprite* _panelLight = nullptr;
    eng::Sprite* _countdownOverlay = nullptr;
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
