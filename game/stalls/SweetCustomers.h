#pragma once
// The customers of the two sweet stalls, the cotton-candy stall and the popcorn stall. A customer is a
// skeleton ("GirlDance" or "Boy", the stall's own copies, scaled 0.43) that walks up to the counter (1.0 s
// wait, 1.0 s walk), shows its order in a thought bubble ("ThinkingPopup.png", full size 3.3 s after the
// entry), waits without a time limit and, once served, cheers, walks away and comes back 2.0 s after the
// serve with a new order. Each stall owns one SweetCustomers and calls it from its own members
// (Character_Enter, Charecter_Exit, HideAll, CheckCandy1).
//
// A counter has two places, each with its bubble:
//   cotton candy  place 1: the girl, from and to the left, bubble (414, 639) flipped;
//                 place 2: the boy, from and to the right, bubble (580, 639); it joins at the fourth serve;
//   popcorn       place 1: the girl or the boy, drawn at every entry, from and to the right, bubble
//                 (580, 639); place 2 is a bubble that never grows and has no customer.
// The order lives in the bubble's item node: its picture and name ("Shape_%d.png" and a tint for a candy,
// "Popcorn_PopupItem%d.png" for popcorn), and for a candy also the bubble's tag (the shape). A place not yet
// entered keeps a random first picture with no name and no tint.
//
// Draws (eng::Random::arc4random, one each): building the bubbles draws the first picture of place 1, then of
// place 2; an entry draws the candy's shape, then its colour (1 + r mod 4 each), or the popcorn kind
// (1 + r mod 2), a second kind (1 + (r & 1)) and the customer (1 + r mod 2, 1 the girl).
#include <array>
#include <string>

#include "engine/base/geometry.h"

namespace eng {
class Node;
class Sprite;
class SkeletonAnimation;
}  // namespace eng

// The candy colours, indexed by colour number 1 to 4 (entry 0 unused): the jars of the cotton-candy stall
// and the ordered candies share them.
extern const std::array<eng::Color3B, 5> kCandyColours;

class SweetCustomers {
  public:
    enum class Stall { CottonCandy, Popcorn };

    // Places at the counter.
    static constexpr int kPlaces = 2;
    // Seconds from an entry to the walk, and of the walk.
    static constexpr float kWalkDelay = 1.0f;
    static constexpr float kWalkSeconds = 1.0f;
    // Seconds from an entry to the bubble growing, and of the growth.
    static constexpr float kBubbleDelay = 3.0f;
    static constexpr float kBubbleGrowSeconds = 0.3f;
    // Seconds of the bubble's shrink at a serve, and from the serve to the next entry.
    static constexpr float kBubbleShrinkSeconds = 0.2f;
    static constexpr float kReturnDelay = 2.0f;
    // Seconds from a serve's cheer to the walk out.
    static constexpr float kExitDelay = 1.0f;
    // Scale of the skeleton nodes.
    static constexpr float kSkeletonScale = 0.43f;
    // Coins a served order pays, and where the coin flies to (the wallet).
    static constexpr int kServeCoins = 10;
    static constexpr eng::Vec2 kWalletPlace{740.0f, 737.0f};
    // Sides of the cotton-candy hit square and of the popcorn hit rectangle (design units).
    static constexpr float kCandySquare = 20.0f;
    static constexpr float kBucketRectWidth = 40.0f;
    static constexpr float kBucketRectHeight = 20.0f;

    explicit SweetCustomers(Stall stall);

    // Loads the girl and the boy, parks them, sets "Idle" looping and adds them to `layer` at z 0 (call it
    // between the back wall and the stall front, which covers their lower part).
    void addSkeletons(eng::Node* layer);
    // Builds both bubbles at scale 0 with their items (random first pictures) and adds them to `layer` at
    // z 0; each place also gets an invisible guard node that is busy while the place turns over.
    void addBubbles(eng::Node* layer);

    // A new customer at `place` (1 or 2): draws the order, puts it into the bubble, walks the customer in
    // from wherever it stands and grows the bubble. Popcorn's place 2 has no customer: nothing happens.
    void enter(int place);
    // The customer at `place` cheers ("Full_Happy" queued after what plays) and walks out 1.0 s later. The
    // popcorn stall's customer is the one drawn last, whatever the place.
    void leave(int place);
    // The plain outfit on both skeletons (shoes 0 and dress 0; missing slots are skipped).
    void dress();
    // After a serve: the bubble of `place` shrinks, and 2.0 s later the place is entered again. Until then
    // the place is turning over.
    void turnOver(int place);
    bool isTurningOver(int place) const;

    // Cotton candy: the 20 x 20 square whose lower-left corner is the centre of the bubble's box meets
    // `candyBox` (whatever the bubble's scale).
    bool candyReaches(int place, const eng::Rect& candyBox) const;
    // Popcorn: the 40 x 20 rectangle whose lower-left corner is the centre of `bucketBox` meets the bubble's
    // box.
    bool bucketReaches(int place, const eng::Rect& bucketBox) const;
    // The order tests against the bubble item: the same tint in all three channels, the same node name.
    bool sameColour(int place, const eng::Color3B& colour) const;
    bool sameName(int place, const std::string& name) const;

    // The nodes of a place (place 1 or 2; nullptr before they are built).
    eng::SkeletonAnimation* skeleton(int place) const;
    eng::Sprite* bubble(int place) const { return at(place).bubble; }
    eng::Sprite* item(int place) const { return at(place).item; }
    eng::Node* turnoverGuard(int place) const { return at(place).guard; }
    eng::SkeletonAnimation* girl() const { return _girl; }
    eng::SkeletonAnimation* boy() const { return _boy; }
    // Where a place's customer stands, and where it is parked and leaves to.
    eng::Vec2 standingPlace(int place) const { return at(place).stand; }
    eng::Vec2 exitPlace(int place) const { return at(place).away; }
    // The last order drawn: candy shape and colour (1 to 4), popcorn kind and second kind (1 or 2); 0 before.
    int lastShape() const { return _lastShape; }
    int lastColour() const { return _lastColour; }
    int lastKind() const { return _lastKind; }
    int secondKind() const { return _secondKind; }
    // The popcorn stall's customer (1 the girl, 2 the boy; 0 before the first entry).
    int customer() const { return _customer; }

  private:
    struct Place {
        eng::Vec2 stand, away, bubbleAt, itemAt, stickAt;
        bool flipped = false;
        eng::Sprite* bubble = nullptr;
        eng::Sprite* item = nullptr;
        eng::Node* guard = nullptr;
    };
    const Place& at(int place) const;
    Place& at(int place);
    static bool valid(int place) { return place >= 1 && place <= kPlaces; }

    Stall _stall;
    std::array<Place, kPlaces> _places{};
    eng::SkeletonAnimation* _girl = nullptr;
    eng::SkeletonAnimation* _boy = nullptr;
    int _lastShape = 0;
    int _lastColour = 0;
    int _lastKind = 0;
    int _secondKind = 0;
    int _customer = 0;
};
