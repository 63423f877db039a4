#pragma once
// The coin pusher (game 7): a cabinet on a zero-gravity physics table that already holds fifteen coins. After
// the paid countdown the child taps one of three drop buttons (at most one drop every 0.8 s); the coin falls
// for 0.6 s, lands, gets its body and shoves its neighbours. A coin pushed down to the fall line (y 118)
// scores one point and one coin for the wallet; every tenth coin brings a toy, and the clock toy pushed off
// adds 10 points to the timer bar. The round around it is the booth round (BoothRound.h).
#include <array>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/booths/BoothRound.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class PhysicsContact;
class Sprite;
struct Touch;
}  // namespace eng

class QV_Coin_Earn : public ScreenBase {
  public:
    // The drop points of the three buttons (left, middle, right).
    static const std::array<eng::Vec2, 3> kDropPoints;
    // The fifteen coins on the table at the start.
    static const std::array<eng::Vec2, 15> kStartCoins;
    // The toys, 1 to 11 (entry k - 1); 11 is the clock toy.
    static const std::array<const char*, 11> kToyPictures;
    static constexpr int kClockToy = 11;
    // A coin at or below this y scores; a toy at or below kToyLine leaves.
    static constexpr float kFallLine = 118.0f;
    static constexpr float kToyLine = 158.0f;
    // Seconds between two drops, and of a coin's fall.
    static constexpr float kDropCooldown = 0.8f;
    static constexpr float kFallSeconds = 0.6f;
    // Seconds from a coin's crossing to its payment.
    static constexpr float kScoreDelay = 1.1f;
    // A tag: the coin or toy is leaving / the button is dead.
    static constexpr int kGone = 10;

    // A scene with a zero-gravity physics world holding one coin pusher.
    static eng::Scene* createScene();
    ~QV_Coin_Earn() override = default;
    bool init() override;
    // Coins that crossed the fall line but wait for their payment when the booth goes (the next sprite, the
    // quit popup's Yes) are paid now.
    void onExit() override;

    // The countdown of the round.
    using ScreenBase::CowndowStart;
    void CowndowStart() override;
    // The round's clock, then the fall lines.
    void update(float dt) override;
    // The clock bonus (+10).
    void PowerUpClock();
    void PowerUpClock(float dt);
    // The praise voice with its 1 s cooldown.
    using ScreenBase::appriciation;
    void appriciation() override;
    // The four sprays and "full_particle.mp3".
    void show_full_screen_particle();

    // Drops one coin from chosenSlot (and a toy with every tenth coin made).
    void generate_coin();
    // Takes the coin's body out of the world, hides the coin and clears its slot.
    void remove_coin_and_body(int slot);
    // Takes the toy's body out of the world and clears its slot.
    void remove_toy_and_body(int slot);
    // The clock flight for the clock toy; the bonus 1.5 s later.
    void add_time();
    void add_time(float dt);

    // The pay step, then the drop buttons; claims every touch.
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    // Every contact is accepted.
    bool onContactBegin(eng::PhysicsContact& contact);
    bool onContactPreSolve(eng::PhysicsContact& contact);
    // Nothing.
    void onContactPostSolve(eng::PhysicsContact& contact);
    void onContactSeparate(eng::PhysicsContact& contact);

    // ---- State, for tests ----
    BoothRound& getRound() { return _round; }
    // Drop button k (1 to 3).
    eng::Sprite* getDropButton(int k) const { return _dropButtons[size_t(k - 1)]; }
    int getChosenSlot() const { return _chosenSlot; }
    int getCoinCount() const { return _coinCount; }
    int getToyCount() const { return _toyCount; }
    int getChosenToy() const { return _chosenToy; }
    // The coin or toy in slot k (1 on), nullptr for a cleared or unused slot.
    eng::Sprite* getCoin(int slot) const;
    eng::Sprite* getToy(int slot) const;
    eng::Sprite* getDropGuard() const { return _sky; }
    eng::Sprite* getMainTable() const { return _mainTable; }

  private:
    void fallLines();
    void scoreCoin(int slot);
    eng::Sprite* makeCoin(const eng::Vec2& at);
    void makeToy();

    BoothRound _round;
    std::array<eng::Sprite*, 3> _dropButtons{};
    int _chosenSlot = 1;
    // Slot 0 stays empty: coins and toys are numbered from 1.
    std::vector<eng::Sprite*> _coins{nullptr};
    int _coinCount = 0;
    std::vector<eng::Sprite*> _toys{nullptr};
    int _toyCount = 0;
    int _chosenToy = 0;
    // Coins past the fall line whose delayed scoring has not run yet.
    int _coinsDue = 0;

    eng::Sprite* _sky = nullptr;          // also the drop cooldown's guard
    eng::Sprite* _bgUp = nullptr;         // runs the delayed scoring
    eng::Sprite* _machineDown = nullptr;  // the praise cooldown's guard
    eng::Sprite* _mainTable = nullptr;
    eng::Sprite* _mainTableUp = nullptr;
};
