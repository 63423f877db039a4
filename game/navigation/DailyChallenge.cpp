/*
 * Checks while the layer is being initialised whether a daily reward is due, and if so builds the
 * popup, highlights one card and pays its coins on a claim. init fills the reward table and makes
 * the wallet, then UpdateDailyChallengePreferences compares the stored date with the calendar
 * through streakStep and picks the streak day, which DisplayPopup needs to build the cards. A
 * claim locks itself, pays through the wallet and schedules ExitPopup, which slides the layer away
 * and clears the global isDaily_Popup that DisplayPopup set. Since the date is stored as the popup
 * appears, an unclaimed reward is not offered again that day.
 */
#include "game/navigation/DailyChallenge.h"

#include "engine/base/clock.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "engine/ui/menu.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// Where one day's parts go; the table is indexed by day - 1. Day 7 needs a coin and an amount
// position too, because its nodes are built like the others and only hidden afterwards.
struct DayLayout {
    eng::Vec2 card, coin, amount, day;
};

// Positions in the popup layer, day 1 to 7.
const DayLayout kLayout[DailyChallenge::kDays] = {
    {{311, 515}, {281, 531}, {339, 529}, {309, 472}}, {{517, 515}, {484, 531}, {544, 529}, {520, 473}},
    {{717, 515}, {685, 531}, {745, 529}, {719, 470}}, {{311, 355}, {281, 370}, {339, 364}, {315, 310}},
    {{517, 355}, {484, 370}, {544, 364}, {520, 312}}, {{717, 355}, {685, 370}, {745, 364}, {723, 312}},
    {{414, 190}, {280, 213}, {363, 205}, {486, 172}},
};

const eng::Color4B kTitleColour(141, 233, 255, 255);
const eng::Color4B kTitleOutline(0, 113, 203, 255);

// Adds a hidden label at z 2, above the card menus at z 1. SetButtons later reveals one colour of
// each blue and gray pair.
eng::Label* dayLabel(eng::Node* parent, const char* font, const std::string& text, float size,
                     const eng::Vec2& position) {
    eng::Label* label = eng::Label::createWithBMFont(font, text);
    label->setBMFontSize(size);
    label->setPosition(position);
    label->setVisible(false);
    parent->addChild(label, 2);
    return label;
}

eng::KeyValueStore& store() {
    return eng::KeyValueStore::get();
}

}  // namespace

// The order of the tests matters, as each relies on the cases before it being gone. The caller
// continues the streak on exactly 1, restarts it on more and does nothing on 0 or less.
int DailyChallenge::streakStep(const eng::Date& previous, const eng::Date& today) {
    // The stored date can be any numbers (a hand-edited store): differences are taken in 64 bits.
    const int dD = subtractSaturated(today.day, previous.day);
    const int64_t dM = int64_t(today.month) - previous.month;
    const int64_t dY = int64_t(today.year) - previous.year;
    // Across one new year the true number of days decides: 31 Dec to 1 Jan is the next day, anything longer
    // a gap. Comparing the days of the month alone would give 1 - 30 and lose the whole of January.
    if (dY == 1) return eng::daysBetween(previous, today);
    // Must stand before the plain month test, or 30 April to 1 May would count as a gap. The
    // month's length is not looked up: 28 March to 1 April also gives 1, while 27 March to 1 April
    // gives 2.
    if (dY == 0 && int64_t(previous.month) == int64_t(today.month) - 1 && previous.day >= 28 &&
        previous.day <= 31 && today.day == 1)
        return 1;
    // A later month is a gap whatever the days say: 10 March to 11 April has dD 1 but must not
    // continue the streak.
    if (dM > 0) return 2;
    // Within one month the days decide: the 14th to the 15th gives 1, to the 16th gives 2, and the
    // 14th again gives 0.
    if (dY == 0) return dD;
    // Without the year test, 14 May to 15 May two years later would pass as the next day.
    return dY > 1 ? 2 : dD;
}

DailyChallenge::~DailyChallenge() {
    clearLayerPointer(DailyChallange_CoinObj, _wallet);
}

eng::Scene* DailyChallenge::createScene() {
    return sceneWith<DailyChallenge>();
}

bool DailyChallenge::init() {
    if (!Layer::init()) return false;
    // Has to happen before UpdateDailyChallengePreferences below: the popup may be built inside
    // that call and prints its amounts from _rewards, which start as zeros.
    for (int d = 0; d < kDays; ++d) _rewards[size_t(d)] = kRewards[size_t(d)];

    if ((_wallet = eng::create<CoinManage>())) {
        DailyChallange_CoinObj = _wallet;
        // z 101 keeps the wallet above the popup layer, which is added at 100.
        addChild(_wallet, 101);
        if (_wallet->coinPanel)
            _wallet->coinPanel->setPositionX(_wallet->coinPanel->getPositionX() + float(I5Width));
    }

    UpdateDailyChallengePreferences();

    setAnchorPoint({0.5f, 1.0f});
    Zorbix::removeZorbixRewardListener();

    eng::listenTouches(this, &DailyChallenge::onTouchesBegan, &DailyChallenge::onTouchesMoved,
                       &DailyChallenge::onTouchesEnded);
    return true;
}

// Writes the three keys that the next streakStep comparison reads back. They move on with each
// popup, while the First... keys are written on the first start only.
void DailyChallenge::storeToday(const eng::Date& today) {
    storeInteger("PreviousDay", today.day);
    storeInteger("PreviousMonth", today.month);
    storeInteger("PreviousYear", today.year);
}

void DailyChallenge::UpdateDailyChallengePreferences() {
    const eng::Date today = eng::Calendar::get().today();

    if (store().getStringForKey("firstDate", "").empty()) {
        storeString("firstDate", formatText("%02d/%02d/%04d", today.day, today.month, today.year));
        storeInteger("FirstDay", today.day);
        storeInteger("FirstMonth", today.month);
        storeInteger("FirstYear", today.year);
        storeToday(today);
        // Normally nothing is stored yet, so this gives 0 + 1 = day 1. A leftover count above 6
        // would give a day past the table, which DisplayPopup turns into day 1.
        storeInteger("RewardDayNumber", addSaturated(store().getIntegerForKey("RewardDayNumber", 0), 1));
        _dayShown = store().getIntegerForKey("RewardDayNumber", 1);
        DisplayPopup();
        return;
    }

    // Parts missing from the store read as 0. With all three missing, today's month is greater
    // than 0, so streakStep gives 2 and the streak restarts at day 1.
    const eng::Date previous{store().getIntegerForKey("PreviousYear", 0),
                             store().getIntegerForKey("PreviousMonth", 0),
                             store().getIntegerForKey("PreviousDay", 0)};
    const int step = streakStep(previous, today);
    // Already handled today: the stored date stays as it is, no popup is built and _dayShown keeps
    // its 0.
    if (step <= 0) return;
    if (step == 1) {
        int day = addSaturated(store().getIntegerForKey("RewardDayNumber", 0), 1);
        // After day 7 the streak starts over: 7 + 1 = 8 becomes 1. The saturating add keeps a huge
        // stored number from overflowing before this test.
        if (day >= 8) day = 1;
        storeInteger("RewardDayNumber", day);
    } else {
        storeInteger("RewardDayNumber", 1);
    }
    _dayShown = store().getIntegerForKey("RewardDayNumber", 1);
    DisplayPopup();
    storeToday(today);
}

void DailyChallenge::DisplayPopup() {
    // A stored streak day outside 1..7 (a hand-edited store) shows day 1 rather than reading past the table.
    if (_dayShown < 1 || _dayShown > kDays) _dayShown = 1;
    isDaily_Popup = 1;
    const float winWidth = eng::Director::get().getWinSize().width;

    _popup = eng::Layer::create();
    addChild(_popup, 100);
    // Read before the layer is moved aside: _home is both the target of the slide in and the base
    // of the slide out.
    _home = _popup->getPosition();
    _popup->setPositionX(_home.x + 2.0f * winWidth);

    // The backdrop hangs on this layer and not on _popup, so it stands still while the cards
    // slide, and ExitPopup has to hide it separately.
    _backdropItem =
        eng::MenuItemImage::create("Black_BG.png", "Black_BG.png", [this](eng::Ref*) { BGAction(); });
    _backdropItem->setScale(2.0f);
    _backdropMenu = eng::Menu::create({_backdropItem});
    _backdropMenu->setPosition(512, 384);
    addChild(_backdropMenu, 0);

    _popupPicture = createSprite(_popup, "Comman_SelectionPopup.png", {512, 384}, 1.0f, 1.0f, 0);
    _light = createSprite(_popupPicture, "Daily_popup_light_1.png", {366, 579}, 1.0f, 1.0f, 0);
    _light->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("Daily_popup_light_%d.png", 1, 4), 0.3f)));

    _title = eng::Label::createWithTTF("DAILY REWARD", "RifficFree-Bold.ttf", 40, eng::Size(500, 0),
                                       eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    _title->setPosition(512, 662);
    _title->setTextColor(kTitleColour);
    _title->enableOutline(kTitleOutline, 5);
    _popup->addChild(_title, 0);

    for (int d = 1; d <= kDays; ++d) {
        DayCard& day = _days[size_t(d - 1)];
        const DayLayout& at = kLayout[d - 1];
        day.card = eng::MenuItemImage::create("Daily_Back_2_1.png", "Daily_Back_2_1.png");
        day.card->setTag(d);
        day.menu = eng::Menu::create({day.card});
        day.menu->setPosition(at.card);
        _popup->addChild(day.menu, 1);
        day.coin = createSprite(_popup, "Daily_coin_image_1.png", at.coin, 1.0f, 1.0f, 2);
        const std::string amount = formatText("%d", _rewards[size_t(d - 1)]);
        day.blueAmount = dayLabel(_popup, "blue_font.fnt", amount, 36, at.amount);
        day.grayAmount = dayLabel(_popup, "gray_font.fnt", amount, 36, at.amount);
        const std::string dayText = formatText("DAY %d", d);
        day.blueDay = dayLabel(_popup, "blue_font.fnt", dayText, 34, at.day);
        day.grayDay = dayLabel(_popup, "gray_font.fnt", dayText, 34, at.day);
    }

    _claim = eng::ImageButton::create("DailyClamGreen.png", "", "");
    _claim->setPosition(717, 188);
    // The tag carries the day to onButtonClick, which pays by the tag and not by _dayShown.
    _claim->setTag(_dayShown);
    _claim->addTouchEventListener(
        [this](eng::Ref* sender, eng::TouchEventType type) { onButtonClick(sender, type); });
    _popup->addChild(_claim, 2);

    _days[kDays - 1].card->setNormalImage("Daily_Back_2_2.png");

    _clickParticle = eng::ParticleSystem::create("MS_click_level.plist");
    _clickParticle->setScale(1.0f);
    _clickParticle->stopSystem();
    _popup->addChild(_clickParticle, 100);

    // Must run before the day-7 nodes are hidden below, because it makes one amount label of every
    // card visible, day 7 included.
    SetButtons();
    // The wide day-7 card shows only its day label.
    DayCard& last = _days[kDays - 1];
    last.coin->setVisible(false);
    last.blueAmount->setVisible(false);
    last.grayAmount->setVisible(false);

    _popup->runAction(eng::EaseBackIn::create(eng::MoveTo::create(0.5f, _home)));
}

// It only turns labels on and never off, so it relies on dayLabel having hidden them all. Calling
// it again for another day would leave both colours showing on the old card.
void DailyChallenge::SetButtons() {
    for (int d = 1; d <= kDays; ++d) {
        DayCard& day = _days[size_t(d - 1)];
        const bool today = d == _dayShown;
        const bool wide = d == kDays;
        if (today) {
            day.card->setNormalImage(wide ? "Daily_Back_1_2.png" : "Daily_Back_1_1.png");
            day.coin->setTexture("Daily_coin_image_2.png");
            day.blueAmount->setVisible(true);
            day.blueDay->setVisible(true);
            Jelly_effect(day.blueAmount, 0.0f, -1);
            Jelly_effect(day.blueDay, 0.0f, -1);
            Jelly_effect(day.coin, 0.0f, -1);
        } else {
            day.card->setNormalImage(wide ? "Daily_Back_2_2.png" : "Daily_Back_2_1.png");
            day.coin->setTexture("Daily_coin_image_1.png");
            day.grayAmount->setVisible(true);
            day.grayDay->setVisible(true);
        }
        day.menu->setEnabled(false);
        day.card->setEnabled(false);
    }
}

// Menu and card are built together, so testing the menu covers both; without a popup every entry
// is null and nothing happens.
void DailyChallenge::DiableAllButtons() {
    for (DayCard& day : _days) {
        if (!day.menu) continue;
        day.menu->setEnabled(false);
        day.card->setEnabled(false);
    }
}

void DailyChallenge::onButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    if (type != eng::TouchEventType::Ended || _claimTaken) return;
    // Disabled before anything else, so a second release during the press pulse cannot pay again.
    _claimTaken = true;
    _claim->setEnabled(false);

    const eng::Node* button = dynamic_cast<const eng::Node*>(sender);
    _claimedDay = (button ? button : _claim)->getTag();
    // The day indexes both _days and kLayout, so a tag outside 1 to 7 must not get through. Day 3,
    // for example, reads entry 2 and pays 75 coins.
    if (_claimedDay < 1 || _claimedDay > kDays) _claimedDay = 1;
    const DayCard& day = _days[size_t(_claimedDay - 1)];

    playEffectOnce("Particle_1.mp3");
    _clickParticle->setPosition(kLayout[_claimedDay - 1].card);
    _clickParticle->resetSystem();
    DiableAllButtons();

    auto pulse = [] {
        return eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)});
    };
    // Each call of pulse makes a fresh action, so the card and the button do not share one.
    day.card->runAction(pulse());
    _claim->runAction(pulse());

    _claimedAmount = _rewards[size_t(_claimedDay - 1)];
    // Without a wallet the popup still closes but no coins are paid. The end point is shifted by
    // I5Width just as init shifts the coin panel. On day 7 the blue label is hidden, yet its
    // position still serves.
    if (_wallet)
        _wallet->getCoin(_claimedAmount, day.blueAmount->getPosition(),
                         eng::Vec2(739.0f + float(I5Width), 731.0f));
    scheduleOnce([this](float) { ExitPopup(); }, kCloseDelay, "ExitPopup");
}

// The layer is moved two window widths to the right, not removed, so _popup stays set.
// isDaily_Popup is cleared as the slide starts, not when it ends.
void DailyChallenge::ExitPopup() {
    if (!_popup) return;
    const float winWidth = eng::Director::get().getWinSize().width;
    _popup->runAction(
        eng::EaseBackInOut::create(eng::MoveTo::create(0.8f, _home + eng::Vec2(2.0f * winWidth, 0.0f))));
    _backdropItem->setVisible(false);
    isDaily_Popup = 0;
}

void DailyChallenge::BGAction() {}

void DailyChallenge::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) ExitPopup();
}

bool DailyChallenge::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    return true;
}

void DailyChallenge::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void DailyChallenge::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}
