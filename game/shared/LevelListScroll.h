#pragma once
// The game list: a vertical scroll view with one picture button per game (1 to MaxLevel), each wearing an
// animated new-game badge until the game has been opened once, and beside it a track with a knob that follows
// the scroll. Four screens show it (the quit popup, the level-select list, the in-game list and the next-game
// screen); a LevelListStyle says what differs between them. The owning screen keeps one LevelListScroll as a
// member, builds it from its init and forwards its button and scroll callbacks to it:
//
//   _list.build(this, LevelListStyle::inGameList(),
//               [this](eng::Ref* s, eng::TouchEventType t) { OnButtonClick(s, t); },
//               [this](eng::Ref* s, eng::ScrollEventType t) { color_testScroll(s, t); });
//   void OnButtonClick(eng::Ref* s, eng::TouchEventType t) {
//       if (_list.OnButtonClick(s, t)) scheduleOnce(&Screen::OpenLevel, LevelListScroll::kOpenDelay);
//   }
//   void color_testScroll(eng::Ref*, eng::ScrollEventType) { _list.moveKnob(); }
//   void OpenLevel(float) { _list.openLevel(); }
//
// Every node of the list is a child of the owning layer or of the scroll view, owned by the scene graph.
#include <array>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/ui/image_button.h"
#include "engine/ui/scroll_view.h"

namespace eng {
class Node;
class Sprite;
}  // namespace eng

// What differs between the screens that show the game list (design units).
struct LevelListStyle {
    // How the slots are laid out in the scroll view's content.
    enum class Layout {
        OneColumn,        // one column from the top, 255 apart
        RowsOfTwo,        // rows of two, left to right (level-select list)
        DownLeftUpRight,  // down the left column, then up the right one (in-game list)
    };
    // One advertising call of the tap (a Zorbix operation).
    using AdCall = void (*)();

    Layout layout = Layout::OneColumn;
    eng::Vec2 viewCentre{865, 384};
    eng::Size viewSize{257, 768};
    eng::Size contentSize{257, 3875};
    eng::Vec2 trackPosition{1000, 384};
    float trackScaleX = 1.0f, trackScaleY = 0.78f;
    eng::Vec2 knobStart{1000, 560};
    float knobScale = 0.9f;
    // Knob rule, p the scrolled percentage: y = knobTop - knobRate * p; y <= knobLowLimit gives knobLowValue,
    // then y >= knobHighLimit gives knobHighValue. Top and rate are doubles: the rule is worked in double
    // precision (2.9 has no exact float) and only its result is stored as a float.
    double knobTop = 560.0, knobRate = 3.5;
    float knobLowLimit = 208.0f, knobLowValue = 209.0f;
    float knobHighLimit = 561.0f, knobHighValue = 560.0f;
    float buttonScaleX = 0.95f, buttonScaleY = 0.95f;
    // Least played games first (else game number order).
    bool byPlayCount = true;
    // Local z order of the track, knob and view in the layer.
    int z = 300;
    // Whether a tap plays "tap button.mp3".
    bool tapSound = false;
    // The advertising calls of a tap, in order (nullptr entries are skipped).
    std::array<AdCall, 4> adCalls{};
    // The opener replaces the whole scene stack (the list lives in a pushed scene, or leaves a game: the
    // covered games are released); otherwise it replaces only the top scene.
    bool releaseCovered = false;

    // The four screens' lists.
    static LevelListStyle quitPopupList();
    static LevelListStyle levelSelectList();
    static LevelListStyle inGameList();
    static LevelListStyle nextGameList();
};

class LevelListScroll {
  public:
    // Seconds between an accepted tap and the opener.
    static constexpr float kOpenDelay = 0.5f;
    // The badge's frame time (seconds).
    static constexpr float kBadgeFrameSeconds = 0.16f;

    // Builds the list into `layer`: reads the play counts, adds the track and knob, the scroll view with a
    // button and badge per game, and orders the buttons. onButton becomes every game button's touch callback
    // (the buttons' tags are their game numbers), onScroll the scroll view's event callback.
    void build(eng::Node* layer, const LevelListStyle& style, eng::ImageButton::Callback onButton,
               eng::ScrollView::Callback onScroll);

    // A game button's touch: acts at Ended only and only while nothing was chosen. Sets the chosen flag,
    // stops every effect (and plays the tap sound where the style has one), sets which_level, adds one to the
    // stored play count and makes the style's advertising calls. True when accepted: the owner then arms its
    // opener kOpenDelay seconds later.
    bool OnButtonClick(eng::Ref* sender, eng::TouchEventType type);
    // Moves the knob by the scroll position (the style's knob rule).
    void moveKnob();
    // Opens game which_level through the game registry, with no transition (nothing for a number outside
    // 1 to 15), by the style's release rule.
    void openLevel() const;

    // The chosen flag: a tap was accepted (on the quit popup also Yes or No).
    bool isChosen() const { return _chosen; }
    // Sets the flag; false when it was already set (the caller then does nothing).
    bool choose();

    eng::ScrollView* getScrollView() const { return _view; }
    eng::Sprite* getTrack() const { return _track; }
    eng::Sprite* getKnob() const { return _knob; }
    // Game n's button and badge (n 1 to 15), nullptr before the build or for another n.
    eng::ImageButton* getButton(int game) const;
    eng::Sprite* getBadge(int game) const;
    const LevelListStyle& getStyle() const { return _style; }

    // Loads LevelValue[1..MaxLevel] from the store's "LevelPlay%d" (default 0).
    static void loadPlayCounts();
    // The slot positions in the content's coordinates (origin at its bottom left); slot 0 shows first.
    static eng::Vec2 slotPosition(const LevelListStyle& style, int slot);
    // Which game goes into each slot for these play counts (counts[n] for game n, 1 to `games`): least
    // played first, equal counts by increasing game number.
    static std::vector<int> orderByPlayCount(const int* counts, int games);

  private:
    LevelListStyle _style;
    eng::ScrollView* _view = nullptr;
    eng::Sprite* _track = nullptr;
    eng::Sprite* _knob = nullptr;
    std::vector<eng::ImageButton*> _buttons;  // index: game number - 1
    std::vector<eng::Sprite*> _badges;
    bool _chosen = false;
};
