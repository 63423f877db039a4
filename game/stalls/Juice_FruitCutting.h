#pragma once
// The fruit-cutting scene the juice stall pushes when the child puts the fetched fruit on its chopping board.
// The fruit kind picked last in the fridge (which_fruit_fridge) lies whole on the board, drawn by one whole
// layer per piece; the child brings the knife onto the fruit, where it settles on a stop, and swipes over it:
// each fast swipe chops off the next piece (input off for 0.6 s, the knife busy for 1.0 s). When the fruit
// lies in pieces the knife leaves, a plate slides in, the child drags the pieces onto it, the plate leaves
// and the scene pops once, back to the stall. No wallet, no coins, nothing stored.
//
// Fruits are numbered 1 apple, 2 blackberry, 3 orange, 4 pineapple, 5 strawberry; another number cuts an
// apple (one log line). Pieces, whole layers and knife stops are numbered from 1 (index 0 unused). The knife
// keeps its state in its opacity (255 may be picked up, 254 settled on a stop or finished) and its tag (-1
// cutting, 1 all cuts done). The node members are public for the tests; only the scene writes them.
#include <array>
#include <vector>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Sprite;
struct Touch;
}  // namespace eng

class Hand_Indication;
class RZ_Setting_Panel;

class Juice_FruitCutting : public ScreenBase {
  public:
    // Fruit kinds; the most pieces a fruit has.
    static constexpr int kFruits = 5, kMaxPieces = 6;
    // The knife's opacity states and tags.
    static constexpr uint8_t kKnifeFree = 255, kKnifeSettled = 254;
    static constexpr int kKnifeCutting = -1, kKnifeDone = 1;
    // How far above the finger the knife and the pieces ride (design units).
    static constexpr float kKnifeLift = 50.0f, kPieceLift = 50.0f;
    // A touch-move step longer than this cuts (design units).
    static constexpr float kCutStep = 10.0f;
    // Seconds: the chop, input off after a cut, the knife's wait after the chop and its way back, the
    // board's guard after the knife settles, the Back key's delay.
    static constexpr float kChopSeconds = 0.3f;
    static constexpr float kInputLockSeconds = 0.6f;
    static constexpr float kKnifeWaitSeconds = 0.6f;
    static constexpr float kKnifeReturnSeconds = 0.1f;
    static constexpr float kSettleGuardSeconds = 0.2f;
    static constexpr float kBackKeySeconds = 2.0f;
    // Seconds the plate waits before it leaves with the pieces, and its slide in and out.
    static constexpr float kPlateWaitSeconds = 0.5f;
    static constexpr float kPlateSlideSeconds = 1.0f;
    // The knife's tilt (degrees) and the y of every knife stop (design units).
    static constexpr float kKnifeTilt = 5.0f;
    static constexpr float kKnifeStopY = 292.0f;

    // One fruit's layout: its pieces, where the whole fruit stands, where each piece starts and the x of the
    // stop the knife settles on to cut it (design units).
    struct FruitTable {
        int pieceCount = 0;
        eng::Vec2 wholePoint;
        std::array<eng::Vec2, kMaxPieces + 1> piecePoints{};
        std::array<float, kMaxPieces + 1> knifeStopX{};
    };
    // By fruit kind 1..5.
    static const std::array<FruitTable, kFruits + 1> fruitTables;
    // The splash's tint by fruit kind.
    static const std::array<eng::Color3B, kFruits + 1> splashColours;
    // The knife's home, where it leaves to, the plate's place on the board and out of view.
    static const eng::Vec2 knifeHome;
    static const eng::Vec2 knifeGone;
    static const eng::Vec2 plateOnBoard;
    static const eng::Vec2 plateAway;
    // Where the cut guide stands from the next cut's stop.
    static const eng::Vec2 guideOffset;
    // Cuts that finish each fruit (the last one releases two pieces).
    static int cutsToFinish(int fruit);
    // The fruit kind the scene cuts for a which_fruit_fridge value: 1..5 as they are, anything else 1.
    static int fruitToCut(int whichFruit);

    static eng::Scene* createScene() { return sceneWith<Juice_FruitCutting>(); }
    // Clears the scene's two layer pointers where they are still this scene's.
    ~Juice_FruitCutting() override;
    // The board, the whole fruit, the knife with its arrow, the plate out of view.
    bool init() override;
    // The Back key is the settings panel's: nothing here.
    void onKeyReleased(eng::KeyCode key) override;
    // The scene's touch handlers (a cancelled touch ends like a lift).
    virtual bool onTouchBegan(eng::Touch* touch);
    virtual void onTouchMoved(eng::Touch* touch);
    virtual void onTouchEnded(eng::Touch* touch);
    // Performs cut number cutCount (already counted): releases its pieces and sends the knife back to the
    // stop, or away when the fruit is finished.
    void CuttingAction();

    // The knife stop k (1..pieceCount).
    eng::Vec2 knifeStop(int k) const;

    // ---- Shared layers ----
    Hand_Indication* hint = nullptr;
    RZ_Setting_Panel* settingPanel = nullptr;

    // ---- Nodes ----
    eng::Sprite* cuttingBoard = nullptr;
    std::array<eng::Sprite*, kMaxPieces + 1> wholeLayers{};
    std::array<eng::Sprite*, kMaxPieces + 1> pieces{};
    eng::Sprite* cuttingKnife = nullptr;
    eng::Sprite* cutGuide = nullptr;
    eng::Sprite* servingPlate = nullptr;
    eng::Sprite* cutFruitPicture = nullptr;
    // One splash per cut, oldest first.
    std::vector<eng::Sprite*> juiceSplashes;

    // ---- State ----
    int fruitKind = 1;
    FruitTable table;
    int cutCount = 0;
    float moveStep = 0.0f;
    bool knifeHeld = false;
    bool piecesReady = false;
    bool piecesHeld = false;

  private:
    // Hides whole layer k and shows piece k; a fall moves it by `offset` while it turns to `degrees`.
    void release(int k);
    void fall(int k, const eng::Vec2& offset, float degrees);
    void cut();
    void dropPiecesOnPlate();
    bool validPiece(int k) const { return k >= 1 && k <= table.pieceCount; }

    float _sx = 1.0f, _sy = 1.0f;  // window width / 1024, height / 768
};
