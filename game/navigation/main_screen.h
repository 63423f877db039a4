#pragma once
// The title screen: an animated fairground (drifting clouds, rising balloons, flying birds), a girl in a
// randomly drawn costume who dances, a vendor who walks his loop, two bouncing titles, Play and More. The
// daily-reward layer sits above everything and brings its own coin wallet. Play leads to the level-select
// list; the Back key only closes the daily-reward popup.
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class ParticleSystem;
class Ref;
class SkeletonAnimation;
class Sprite;
struct Touch;
}  // namespace eng

class DailyChallenge;

class main_screen : public ScreenBase {
  public:
    // Seconds of Play's press before the fade, and of the fade to the level-select list.
    static constexpr float kPlayPressSeconds = 0.6f;
    static constexpr float kPlayFadeSeconds = 1.0f;

    // A new scene holding one main menu (automatic release, not yet running).
    static eng::Scene* createScene();
    // Forgets the daily-reward layer in DC when it is this menu's.
    ~main_screen() override;
    bool init() override;
    // The Back key (code 6) closes the daily-reward popup, at most once a second.
    void onKeyReleased(eng::KeyCode key) override;
    // Touch begin tests Play, sound, More, Rate and title 1 in this order; the touch is always claimed.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // Hides every costume slot of the girl.
    void hide_character_slot();
    // Draws shoes, top, dress and goggles from the shared generator and shows those slots.
    void random_cloth_Display();
    // Queues the girl's next random animation and arms the one after it.
    void animation_play();
    // Plays "MS_title_sound.mp3" once.
    void Title_Sound();
    // Replaces the running scene with the level-select list through a 1.0 s fade.
    using ScreenBase::ReplaceScene;
    void ReplaceScene() override;
    // The SDK's more-apps page.
    void MoreAppCall();
    // The Rate button's action: nothing.
    void RateCall();

    // The costume drawn by random_cloth_Display: shoes 0..5, top 1..5, dress 0..5, goggles 1..5.
    struct Costume {
        int shoes = -1, top = -1, dress = -1, goggles = -1;
    };
    // The costume of this build.
    const Costume& getCostume() const { return _costume; }
    // The costume slot names of the girl skeleton, in no particular order.
    static std::vector<std::string> costumeSlotNames();
    // The girl's animation names, index 1 to 17 (index 0 holds nothing).
    static const std::vector<std::string>& girlAnimationNames();

    // The girl, the vendor, Play, More, title 1 or 2, the background (its actions guard the Back key) and
    // the icon-advertisement sprite.
    eng::SkeletonAnimation* getGirl() const { return _girl; }
    eng::SkeletonAnimation* getVendor() const { return _vendor; }
    eng::Sprite* getPlay() const { return _play; }
    eng::Sprite* getMore() const { return _more; }
    eng::Sprite* getTitle(int n) const { return n == 1 ? _title1 : _title2; }
    eng::Sprite* getBackground() const { return _background; }
    eng::Sprite* getIconAd() const { return _iconAd; }

  private:
    eng::Sprite* addSprite(const std::string& picture, const eng::Vec2& position, int z = 0);
    void addBird(int index, const eng::Vec2& start, const char* animation);
    void addTitle(eng::Sprite*& title, int n, const eng::Vec2& place, float firstDelay);
    void startVendorWalk();
    void setGirlSlot(const std::string& slot, bool shown);

    eng::Sprite* _sky = nullptr;
    eng::Sprite* _cloud1 = nullptr;
    eng::Sprite* _cloud2 = nullptr;
    eng::Sprite* _balloon1 = nullptr;
    eng::Sprite* _balloon2 = nullptr;
    eng::Sprite* _background = nullptr;
    eng::Sprite* _foreground = nullptr;
    eng::Sprite* _play = nullptr;
    eng::Sprite* _more = nullptr;
    eng::Sprite* _sound = nullptr;
    eng::Sprite* _rate = nullptr;
    eng::Sprite* _title1 = nullptr;
    eng::Sprite* _title2 = nullptr;
    eng::Sprite* _iconAd = nullptr;
    eng::ParticleSystem* _clickParticle = nullptr;
    DailyChallenge* _daily = nullptr;
    eng::SkeletonAnimation* _birds[3] = {nullptr, nullptr, nullptr};
    eng::SkeletonAnimation* _girl = nullptr;
    eng::SkeletonAnimation* _vendor = nullptr;
    std::string _animationNames[18];
    eng::Vec2 _cloudStart[2];
    eng::Vec2 _birdStart[3];
    eng::Vec2 _titleStart[2];
    eng::Vec2 _lastTouch;
    Costume _costume;
};
