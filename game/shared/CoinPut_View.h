#pragma once
// The insert-coin scene, pushed over a booth before each paid round and over a stall to refill a box: one
// second in, the wallet takes 5 coins (when it holds them); two seconds in, five coins lie on the plate and
// the child drags them one at a time into the slot; after the fifth a star burst plays and the scene pops
// itself 2.0 s after that coin went in. A plate coin's opacity is its state: 255 ready, 254 inserted.
#include <array>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;
class Hand_Indication;

class CoinPut_View : public ScreenBase {
  public:
    // Coins to insert.
    static constexpr int kCoinsToInsert = 5;
    // How far above the finger a dragged coin is held (design units).
    static constexpr float kDragLift = 80.0f;

    // A plain scene holding one insert-coin layer; callers push it.
    static eng::Scene* createScene();
    ~CoinPut_View() override;
    // The machine, the plate coins (hidden for 2.0 s), the pay step at 1.0 s, input off until 2.0 s.
    bool init() override;
    // The Back key does nothing here.
    void onKeyReleased(eng::KeyCode key) override;
    // Takes the lowest-numbered visible, ready coin under the finger; claims every touch.
    virtual bool onTouchesBegan(eng::Touch* touch);
    // Drags the coin; a coin that touches the slot goes in.
    virtual void onTouchesMoved(eng::Touch* touch);
    // A coin still held goes home (also when the touch is cancelled).
    virtual void onTouchesEnded(eng::Touch* touch);

    // Plays "Panel Entry.mp3" and pops the scene.
    void CompleteView(float dt = 0.0f);

    // Plate coin k and machine coin k (k 1 to 5).
    eng::Sprite* getPlateCoin(int k) const { return _plateCoins[size_t(k - 1)]; }
    eng::Sprite* getMachineCoin(int k) const { return _machineCoins[size_t(k - 1)]; }
    const eng::Vec2& getCoinHome(int k) const { return _coinHomes[size_t(k - 1)]; }
    const eng::Vec2& getMachineRest(int k) const { return _machineRests[size_t(k - 1)]; }
    eng::Sprite* getSlotTarget() const { return _slotTarget; }
    int getInsertedCount() const { return _inserted; }
    bool isDragging() const { return _dragging; }
    int getDraggedCoin() const { return _dragged; }
    CoinManage* getWallet() const { return _wallet; }
    Hand_Indication* getHint() const { return _hint; }

  private:
    void insertCoin(int k);

    Hand_Indication* _hint = nullptr;
    CoinManage* _wallet = nullptr;
    eng::Sprite* _background = nullptr;
    eng::Sprite* _cover = nullptr;
    eng::Sprite* _machine = nullptr;
    eng::Sprite* _back = nullptr;
    eng::Sprite* _door = nullptr;
    eng::Sprite* _doorFront = nullptr;
    eng::Sprite* _entry = nullptr;
    eng::Sprite* _frontEntry = nullptr;
    eng::Sprite* _plate = nullptr;
    eng::Sprite* _plateFront = nullptr;
    eng::Sprite* _slotTarget = nullptr;
    std::array<eng::Sprite*, 5> _machineCoins{};
    std::array<eng::Vec2, 5> _machineRests{};
    std::array<eng::Sprite*, 5> _plateCoins{};
    std::array<eng::Vec2, 5> _coinHomes{};
    int _toInsert = kCoinsToInsert;
    int _inserted = 0;
    bool _dragging = false;
    int _dragged = 1;
    eng::Vec2 _lastTouch;
};
