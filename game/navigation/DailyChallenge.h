#pragma once
// The seven-day daily reward of the main menu. Built with the menu, it compares today's date with the date of
// the last reward; on the first start and on the first menu of a day that continues or breaks the streak it
// slides in a popup of seven day cards (25, 50, 75, 100, 150, 200, 300 coins) with today's card highlighted.
// The claim pays the day's coins into the layer's own wallet; the popup slides out 2 s later. The streak day
// and the date are stored when the popup is shown.
#include <array>

#include "engine/core/scene.h"
#include "engine/ui/image_button.h"
#include "game/shared/ScreenBase.h"

namespace eng {
class Label;
class Menu;
class MenuItemImage;
class ParticleSystem;
class Ref;
class Sprite;
struct Date;
struct Touch;
}  // namespace eng

class CoinManage;

class DailyChallenge : public ScreenBase {
  public:
    // Days in the streak and the coins of each day.
    static constexpr int kDays = 7;
    static constexpr std::array<int, kDays> kRewards = {25, 50, 75, 100, 150, 200, 300};
    // Seconds from a claim to the popup sliding out.
    static constexpr float kCloseDelay = 2.0f;

    // How many days the streak moves from the stored date to today: 1 the next day, 2 or more a gap, 0 or
    // less the same day (or a date that seems earlier). Month ends of one year are generous: the 28th to 31st
    // of a month followed by the 1st of the next counts as the next day.
    static int streakStep(const eng::Date& previous, const eng::Date& today);

    // A scene holding one new layer (nothing opens it).
    static eng::Scene* createScene();
    // Forgets the wallet in DailyChallange_CoinObj when it is this layer's.
    ~DailyChallenge() override;
    bool init() override;
    // Would slide the popup out; reached only after KeyBackOn, which nothing calls.
    void onKeyReleased(eng::KeyCode key) override;
    // The layer claims touches without swallowing them; only the position is kept.
    virtual bool onTouchesBegan(eng::Touch* touch);
    virtual void onTouchesMoved(eng::Touch* touch);
    virtual void onTouchesEnded(eng::Touch* touch);

    // The calendar rule; shows the popup when it is due and stores the streak day and the date.
    void UpdateDailyChallengePreferences();
    // Builds the popup for the day shown and slides it in.
    void DisplayPopup();
    // Gives every card its look for the day shown; no card takes touches.
    void SetButtons();
    // Disables the seven cards.
    void DiableAllButtons();
    // The claim button (acts once, at the first touch end).
    void onButtonClick(eng::Ref* sender, eng::TouchEventType type);
    // Slides the popup out and lets touches reach the main menu again.
    void ExitPopup();
    // The backdrop's action: nothing.
    void BGAction();

    // The day whose card is highlighted (1 to 7), 0 when no popup was shown.
    int getDayShown() const { return _dayShown; }
    // The day claimed and its coins, 0 before a claim.
    int getClaimedDay() const { return _claimedDay; }
    int getClaimedAmount() const { return _claimedAmount; }
    // The layer's own wallet, the popup layer (nullptr without a popup), its claim button and backdrop.
    CoinManage* getWallet() const { return _wallet; }
    eng::Layer* getPopupLayer() const { return _popup; }
    eng::ImageButton* getClaimButton() const { return _claim; }
    eng::MenuItemImage* getBackdrop() const { return _backdropItem; }
    // The card of a day, 1 to 7 (nullptr without a popup).
    eng::MenuItemImage* getCard(int day) const { return _days[size_t(day - 1)].card; }

  private:
    struct DayCard {
        eng::Menu* menu = nullptr;
        eng::MenuItemImage* card = nullptr;
        eng::Sprite* coin = nullptr;
        eng::Label* blueAmount = nullptr;
        eng::Label* grayAmount = nullptr;
        eng::Label* blueDay = nullptr;
        eng::Label* grayDay = nullptr;
    };
    void storeToday(const eng::Date& today);

    std::array<int, kDays> _rewards{};
    int _dayShown = 0;
    int _claimedDay = 0;
    int _claimedAmount = 0;
    bool _claimTaken = false;
    eng::Layer* _popup = nullptr;
    eng::Vec2 _home;
    eng::Menu* _backdropMenu = nullptr;
    eng::MenuItemImage* _backdropItem = nullptr;
    eng::Sprite* _popupPicture = nullptr;
    eng::Label* _title = nullptr;
    eng::Sprite* _light = nullptr;
    eng::ParticleSystem* _clickParticle = nullptr;
    eng::ImageButton* _claim = nullptr;
    std::array<DayCard, kDays> _days{};
    CoinManage* _wallet = nullptr;
    eng::Vec2 _lastTouch;
};
