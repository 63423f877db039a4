#pragma once
// The park map: a large drawing of the fairground that the child pans and zooms, with each of the fifteen
// games standing on it as an animated thumbnail, grey with a lock until bought. A tap on an open game opens
// it through the park-map loading screen; a tap on a locked one lays the unlock popup over the map. Around
// the thumbnails the map lives: trees sway, a fountain plays, birds cross, two cars drive into the car park
// and out again, a ship brings two characters ashore and two more stroll along the paths for ever.
//
// No other scene opens the map; it is reached only on its own (the runner's --scene level_screen, tests).
// Between visits only MapMaintain (where the map stood when a game was opened from it) and the stored
// unlock flags "islevel%d" survive.
#include <array>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class CoinManage;
class PanZoomLayer;
class level_purchase_popup;

class level_screen : public ScreenBase {
  public:
    static constexpr int kGames = 15;
    static constexpr int kCharacters = 7;
    static constexpr int kTrees = 8;
    static constexpr int kBirds = 3;
    // The tint of a locked thumbnail.
    static constexpr eng::Color3B kLockedTint{166, 166, 166};
    // A touch counts as a tap when it ends within this many units (x only) of where it began.
    static constexpr float kTapSlack = 25.0f;
    // Seconds from a tap on an open game to the loading screen (and to input coming back); input stays off
    // this long after a tap on a locked game; from the home button to the main menu; the fades to the menu.
    static constexpr float kOpenDelay = 1.0f;
    static constexpr float kLockedPause = 0.5f;
    static constexpr float kHomeDelay = 1.0f;
    static constexpr float kMenuFadeSeconds = 1.0f;
    // The opening pan when the child comes from the main menu: down and back up, each leg this long and far.
    static constexpr float kOpeningLegSeconds = 3.0f;
    static constexpr float kOpeningLegDistance = 600.0f;
    // Input comes on this long after a build without the opening pan.
    static constexpr float kInputDelay = 1.0f;
    // The ambient routines: the car cycle, from cars in to cars out, the first stroll, the second ship.
    static constexpr float kCarCycleSeconds = 37.0f;
    static constexpr float kCarOutDelay = 20.0f;
    static constexpr float kStrollDelay = 30.0f;
    static constexpr float kSecondShipDelay = 50.0f;
    // The map's zoom limits.
    static constexpr float kMinScale = 1.0f;
    static constexpr float kMaxScale = 1.5f;
    // z orders in the layer.
    static constexpr int kWalletZ = 100;
    static constexpr int kPopupZ = 1000;

    // A new scene holding one park map (automatic release, not yet running); nothing in the game calls it.
    static eng::Scene* createScene();
    // Forgets the wallet in Coin_level when it is this map's.
    ~level_screen() override;
    bool init() override;
    // Copies the stored unlock flags and opens the thumbnails of games bought since the last frame.
    void update(float dt) override;
    // The Back key (code 6) leads to the main menu behind a 1.0 s fade.
    void onKeyReleased(eng::KeyCode key) override;
    // Touch begin keeps the x and handles the home button; touch end takes a tap on a thumbnail. The map
    // itself pans and zooms on its own listener. Every touch is claimed, none swallowed.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // Replaces the running scene with the park-map loading screen, without a transition.
    void open_level();
    void open_level(float dt);
    // Lays a new unlock popup over the map (z 1000).
    void open_level_purchase_popup();
    // Replaces the running scene with a new main menu behind a 1.0 s fade.
    void Go_To_Main_Screen();
    void Go_To_Main_Screen(float dt);
    // Does nothing; nothing calls it.
    void show_add();

    // The ambient routines: two cars drive into the car park (and car_out_action is armed 20 s later); they
    // drive out again; the ship comes to the quay and two characters walk off it; two characters start
    // their endless stroll.
    void car_in_action();
    void car_in_action(float dt);
    void car_out_action();
    void car_out_action(float dt);
    void Ship_action();
    void Ship_action(float dt);
    void character_action();
    void character_action(float dt);

    // The map and its picture, the thumbnail of game n (1 to 15), the character of game n (1 to 7), tree n
    // (1 to 8), bird n (1 to 3), car n (1 or 2) and its picture number, the gate, the ship and passenger n
    // (1 or 2), the fountain, the coming-soon board, the tap particle, the home button, the wallet.
    PanZoomLayer* getMap() const { return _map; }
    eng::Sprite* getMapPicture() const { return _mapPicture; }
    eng::SkeletonAnimation* getThumbnail(int game) const { return _thumbs[size_t(game - 1)]; }
    eng::SkeletonAnimation* getCharacter(int game) const { return _characters[size_t(game - 1)]; }
    eng::Sprite* getTree(int n) const { return _trees[size_t(n - 1)]; }
    eng::SkeletonAnimation* getBird(int n) const { return _birds[size_t(n - 1)]; }
    eng::Sprite* getCar(int n) const { return _cars[size_t(n - 1)]; }
    int getCarPicture(int n) const { return _carPicture[size_t(n - 1)]; }
    eng::Sprite* getGate() const { return _gate; }
    eng::Sprite* getShip() const { return _ship; }
    eng::Sprite* getPassenger(int n) const { return _passengers[size_t(n - 1)]; }
    eng::Sprite* getFountain() const { return _fountain; }
    eng::Sprite* getComingSoonBoard() const { return _comingSoon; }
    eng::ParticleSystem* getTapParticle() const { return _tapParticle; }
    eng::Sprite* getHomeButton() const { return _home; }
    CoinManage* getWallet() const { return _wallet; }
    // Whether the thumbnail of game n shows as open (white).
    bool isThumbnailOpen(int game) const;

  private:
    void buildScenery();
    void buildGames();
    void buildBirds();
    void setLockShown(int game, bool shown);

    CoinManage* _wallet = nullptr;
    PanZoomLayer* _map = nullptr;
    eng::Sprite* _mapPicture = nullptr;
    eng::Size _mapSize;
    std::array<eng::SkeletonAnimation*, kGames> _thumbs{};
    std::array<eng::SkeletonAnimation*, kCharacters> _characters{};
    std::array<eng::Sprite*, kTrees> _trees{};
    std::array<eng::SkeletonAnimation*, kBirds> _birds{};
    std::array<eng::Vec2, kBirds> _birdStart{};
    eng::Sprite* _water = nullptr;
    eng::Sprite* _fountain = nullptr;
    eng::Sprite* _beach = nullptr;
    eng::Sprite* _ship = nullptr;
    std::array<eng::Sprite*, 2> _passengers{};
    eng::Sprite* _comingSoon = nullptr;
    eng::Sprite* _upperPart = nullptr;
    std::array<eng::Sprite*, 2> _cars{};
    std::array<int, 2> _carPicture{{1, 1}};
    eng::Sprite* _gate = nullptr;
    eng::ParticleSystem* _tapParticle = nullptr;
    eng::Sprite* _home = nullptr;
    float _touchBeganX = 0.0f;
    eng::Vec2 _lastMapTouch;
    eng::Vec2 _lastTouch;
};
