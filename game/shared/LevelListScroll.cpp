/*
 * Builds a scrolling list of game buttons with a knob beside it, and turns one tap into a stored
 * play count, a few advertising calls and a later scene change. build has to run first, because it
 * copies the style that the tap, the knob and the opener read afterwards. An accepted tap leaves
 * the game number in the global which_level and openLevel reads it from there, so nothing may
 * change it in between. LevelValue is a copy of the stored play counts, indexed by game number,
 * which decides the badges and the button order.
 */
#include "game/shared/LevelListScroll.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/store/store.h"
#include "game/app/Globals.h"
#include "game/app/LevelRegistry.h"
#include "game/platform/Zorbix.h"
#include "game/shared/SaturatingMath.h"
#include "game/shared/ScreenHelpers.h"

namespace {

// Loading and counting share this key (game 3 gives "LevelPlay3"), so changing its text would lose
// the counts already stored.
std::string playKey(int game) {
    return "LevelPlay" + std::to_string(game);
}

std::string buttonPicture(int game) {
    char name[32];
    // Even the longest int, 11 characters with its sign, gives 24 characters and a terminator,
    // which fits the 32.
    std::snprintf(name, sizeof name, "KVRO_LVl_%d.png", game);
    return name;
}

// The two-column lists' slots: x offset from the view's middle and y, slot 0 first.
struct TwoColumnSlot {
    bool right;
    float y;
};
// Row heights from the top row down, 268 apart.
constexpr float kRowY[8] = {2034, 1766, 1498, 1230, 962, 694, 426, 158};

// The slot is not checked: it must stay within 0 to 15 for RowsOfTwo and 0 to 14 for the other
// layout, or the index leaves kRowY.
TwoColumnSlot twoColumnSlot(LevelListStyle::Layout layout, int slot) {
    // Slot 5 is odd, so it goes right, in row 5 / 2 = 2 at y 1498.
    if (layout == LevelListStyle::Layout::RowsOfTwo) return {slot % 2 == 1, kRowY[slot / 2]};
    // Down the left column (slots 0 to 7), then up the right one from its second row from the bottom.
    if (slot < 8) return {false, kRowY[slot]};
    // Slot 8 gets kRowY[6] = 426 and slot 14 gets kRowY[0] = 2034; the right column's bottom row
    // stays empty.
    return {true, kRowY[6 - (slot - 8)]};
}

}  // namespace

LevelListStyle LevelListStyle::quitPopupList() {
    LevelListStyle s;  // the defaults are the quit popup's column
    s.adCalls = {&Zorbix::hideIconAd, &Zorbix::hideRectangleBanner, &Zorbix::showInterstitialAds,
                 &Zorbix::showBannerAdsTop};
    s.releaseCovered = true;
    return s;
}

LevelListStyle LevelListStyle::levelSelectList() {
    LevelListStyle s;
    s.layout = Layout::RowsOfTwo;
    s.viewCentre = {790, 384};
    s.viewSize = {650, 675};
    s.contentSize = {650, 2194};
    s.trackPosition = {995, 386};
    s.trackScaleY = 0.9f;
    s.knobStart = {995, 560};
    s.buttonScaleX = 0.8f;
    s.buttonScaleY = 0.9f;
    // With this off, build leaves game n in slot n - 1 whatever its play count.
    s.byPlayCount = false;
    s.z = 0;
    s.tapSound = true;
    s.adCalls = {&Zorbix::hideRectangleBanner, &Zorbix::showBannerAdsTop, &Zorbix::showInterstitialAds,
                 &Zorbix::hideIconAd};
    // The level-select list is never pushed, so the whole stack is the list itself (or a stack a replace
    // from a booth left); releasing it as well keeps the stack bounded whatever led here.
    s.releaseCovered = true;
    return s;
}

// byPlayCount and the knob rule keep their defaults here, so the least played game comes first.
LevelListStyle LevelListStyle::inGameList() {
    LevelListStyle s;
    s.layout = Layout::DownLeftUpRight;
    s.viewCentre = {512, 384};
    s.viewSize = {650, 675};
    s.contentSize = {650, 2194};
    s.trackPosition = {782, 384};
    s.trackScaleY = 0.9f;
    s.knobStart = {782, 560};
    s.buttonScaleX = 0.95f;
    s.buttonScaleY = 0.9f;
    s.z = 0;
    s.tapSound = true;
    s.adCalls = {&Zorbix::showBannerAdsTop, &Zorbix::showInterstitialAds, &Zorbix::hideIconAd,
                 &Zorbix::hideRectangleBanner};
    s.releaseCovered = true;
    return s;
}

LevelListStyle LevelListStyle::nextGameList() {
    LevelListStyle s;
    // The knob runs from 531 at 0 percent to 531 - 290 = 241 at 100 percent; the low limit only
    // acts beyond about 102.4 percent.
    s.knobTop = 531.0;
    s.knobRate = 2.9;
    s.knobLowLimit = 234.0f;
    s.knobLowValue = 235.0f;
    s.knobHighLimit = 531.0f;
    s.knobHighValue = 531.0f;
    s.tapSound = true;
    s.adCalls = {&Zorbix::hideRectangleBanner, &Zorbix::showInterstitialAds, &Zorbix::showBannerAdsTop,
                 &Zorbix::hideIconAd};
    // The next-game screen replaces a game the way a game replaces a game: only the top scene.
    s.releaseCovered = false;
    return s;
}

void LevelListScroll::loadPlayCounts() {
    const eng::KeyValueStore& store = eng::KeyValueStore::get();
    // Entry 0 of LevelValue is left alone, since games count from 1.
    for (int n = 1; n <= MaxLevel; ++n) LevelValue[n] = store.getIntegerForKey(playKey(n), 0);
}

// In one column slot 0 is at y 3720 and slot 14 at 3720 - 3570 = 150. With a 650 wide view the
// middle is 325, so the left column is at x 175 and the right one at 400 (RowsOfTwo) or 435.
eng::Vec2 LevelListScroll::slotPosition(const LevelListStyle& style, int slot) {
    const float middle = style.viewSize.width / 2.0f;
    if (style.layout == LevelListStyle::Layout::OneColumn) return {middle, 3720.0f - 255.0f * float(slot)};
    const TwoColumnSlot s = twoColumnSlot(style.layout, slot);
    const float rightOffset = style.layout == LevelListStyle::Layout::RowsOfTwo ? 75.0f : 110.0f;
    return {middle + (s.right ? rightOffset : -150.0f), s.y};
}

// Sorts the counts alone, then looks up a game for each sorted value. Counts 2, 0, 2, 0 for games
// 1 to 4 sort to 0, 0, 2, 2 and give the order 2, 4, 1, 3.
std::vector<int> LevelListScroll::orderByPlayCount(const int* counts, int games) {
    std::vector<int> sorted(counts + 1, counts + 1 + games);
    std::sort(sorted.begin(), sorted.end());
    std::vector<bool> taken(size_t(games) + 1, false);
    std::vector<int> order;
    for (int value : sorted) {
        for (int n = 1; n <= games; ++n) {
            // Without the taken mark, equal counts would pick the same game again and leave
            // another without a slot.
            if (!taken[size_t(n)] && counts[n] == value) {
                taken[size_t(n)] = true;
                order.push_back(n);
                break;
            }
        }
    }
    return order;
}

void LevelListScroll::build(eng::Node* layer, const LevelListStyle& style,
                            eng::ImageButton::Callback onButton, eng::ScrollView::Callback onScroll) {
    _style = style;
    // A new build accepts a tap again.
    _chosen = false;
    // Must come before the badges and the ordering below, which both read LevelValue.
    loadPlayCounts();

    _track = eng::Sprite::create("KVRO_base.png");
    _track->setPosition(style.trackPosition);
    _track->setScaleX(style.trackScaleX);
    _track->setScaleY(style.trackScaleY);
    layer->addChild(_track, style.z);
    _knob = eng::Sprite::create("KVRO_scroll bar.png");
    _knob->setPosition(style.knobStart);
    _knob->setScale(style.knobScale);
    layer->addChild(_knob, style.z);

    _view = eng::ScrollView::create();
    _view->setDirection(eng::ScrollDirection::Vertical);
    _view->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    _view->setPosition(style.viewCentre);
    _view->setContentSize(style.viewSize);
    _view->setInnerContainerSize(style.contentSize);
    _view->setBounceEnabled(true);
    _view->setScrollBarEnabled(false);
    _view->addEventListener(std::move(onScroll));

    const std::vector<std::string> badgeFrames = {"KVRO_new_animation_1.png", "KVRO_new_animation_2.png",
                                                  "KVRO_new_animation_3.png", "KVRO_new_animation_4.png"};
    _buttons.assign(size_t(MaxLevel), nullptr);
    _badges.assign(size_t(MaxLevel), nullptr);
    for (int n = 1; n <= MaxLevel; ++n) {
        eng::ImageButton* button = eng::ImageButton::create(buttonPicture(n), "", "");
        button->setPosition(slotPosition(style, n - 1));
        button->setScaleX(style.buttonScaleX);
        button->setScaleY(style.buttonScaleY);
        button->addTouchEventListener(onButton);
        // The tag is how OnButtonClick learns the game; the position cannot tell it, as the
        // ordering below may move the button.
        button->setTag(n);
        _view->addChild(button);

        eng::Sprite* badge = eng::Sprite::create("KVRO_new_animation_1.png");
        const eng::Size& size = button->getContentSize();
        badge->setPosition(size.width / 2.0f, size.height / 2.0f);
        badge->setScale(1.0f);
        // As a child of the button, the badge follows when the button is given another slot.
        button->addChild(badge);
        if (LevelValue[n] >= 1) badge->setVisible(false);
        badge->runAction(
            eng::Repeat::create(eng::Animate::create(badgeFrames, kBadgeFrameSeconds), eng::kRepeatForever));
        _buttons[size_t(n - 1)] = button;
        _badges[size_t(n - 1)] = badge;
    }
    layer->addChild(_view, style.z);

    // Buttons were created in slot n - 1; here slot k goes to game order[k]. Only positions
    // change, so _buttons and _badges stay indexed by game number.
    if (style.byPlayCount) {
        const std::vector<int> order = orderByPlayCount(LevelValue, MaxLevel);
        for (size_t k = 0; k < order.size(); ++k)
            _buttons[size_t(order[k] - 1)]->setPosition(slotPosition(style, int(k)));
    }
}

bool LevelListScroll::choose() {
    if (_chosen) return false;
    _chosen = true;
    return true;
}

bool LevelListScroll::OnButtonClick(eng::Ref* sender, eng::TouchEventType type) {
    if (type != eng::TouchEventType::Ended) return false;
    auto* button = dynamic_cast<eng::ImageButton*>(sender);
    // The sender is checked before choose, so a touch from something other than an image button
    // does not use up the one choice.
    if (!button || !choose()) return false;

    // Effects are stopped before the tap sound starts, otherwise the tap sound would be cut off
    // too.
    eng::Audio::get().stopAllEffects();
    if (_style.tapSound) playTapSound();
    which_level = button->getTag();

    const eng::KeyValueStore& store = eng::KeyValueStore::get();
    const std::string key = playKey(which_level);
    // The saturating add keeps a count at the top of its range from wrapping to a negative one,
    // which would sort the game first.
    storeInteger(key, addSaturated(store.getIntegerForKey(key, 0), 1));
    // The range check guards the array against a tag that is no game number.
    if (which_level >= 1 && which_level <= MaxLevel) LevelValue[which_level] = store.getIntegerForKey(key, 0);

    for (LevelListStyle::AdCall call : _style.adCalls)
        if (call) call();
    return true;
}

void LevelListScroll::moveKnob() {
    if (!_view || !_knob) return;
    const double p = double(_view->getScrolledPercentVertical());
    // With the default rule, 50 percent gives 560 - 175 = 385. A scroll past the end, say 101
    // percent, gives 206.5, which is under the limit 208 and becomes 209.
    float y = float(_style.knobTop - _style.knobRate * p);
    if (y <= _style.knobLowLimit) y = _style.knobLowValue;
    if (y >= _style.knobHighLimit) y = _style.knobHighValue;
    _knob->setPositionY(y);
}

void LevelListScroll::openLevel() const {
    eng::Scene* scene = createLevelScene(which_level);
    // Without a scene for this number the current one keeps running.
    if (!scene) return;
    if (_style.releaseCovered)
        eng::Director::get().replaceStack(scene);
    else
        eng::Director::get().replaceScene(scene);
}

eng::ImageButton* LevelListScroll::getButton(int game) const {
    // The test for less than 1 comes first, so the cast to size_t never sees a negative number.
    if (game < 1 || size_t(game) > _buttons.size()) return nullptr;
    return _buttons[size_t(game - 1)];
}

eng::Sprite* LevelListScroll::getBadge(int game) const {
    if (game < 1 || size_t(game) > _badges.size()) return nullptr;
    return _badges[size_t(game - 1)];
}
