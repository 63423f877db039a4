#pragma once
// The customers of the food stalls with skeletal characters (the ice-cream cone stall and the juice stall).
// Every customer slot holds two character nodes made once, on the start-up skeletons "Girl" and "Boy" of
// CharacterSkeleRendererCache (the data stays the cache's), and only the node of the slot's current kind is
// ever faded in. A stall holds one StallCustomers, builds it with its slot points, and answers the three
// stall-specific steps of an entry through the hooks: drawing the order, the spoken lines (juice) and
// presenting the order. The reactions (idle loop, talking, happy, leaving, eating, drinking, angry) are the
// same for every stall.
//
// Slots are numbered from 1; kind 1 is the girl, kind 2 the boy. The kinds come from per-slot counters: with
// the counters the cone stall starts from (0 and 3) slot 1 takes a girl first and then boys, slot 2 a boy
// first and then girls; a one-slot stall starting from 0 takes a girl first and then boys.
//
// Missing data never stops a stall: a missing cache entry gives an inert node, a missing costume slot or
// animation is skipped (the skeleton logs it once), and a wait on an animation that is missing or has no
// length lasts kMissingAnimationSeconds.
#include <array>
#include <functional>
#include <vector>

#include "engine/base/geometry.h"
#include "game/shared/CustomerOutfit.h"

namespace eng {
class Node;
class SkeletonAnimation;
}  // namespace eng

class StallCustomers {
  public:
    // The most slots a stall has (the cone stall's two).
    static constexpr int kMaxSlots = 2;
    // Kinds of customer.
    static constexpr int kGirl = 1, kBoy = 2;
    // Uniform scale of a character node at the design size (times window width / 1024 in x, height / 768 in
    // y).
    static constexpr float kCharacterScale = 0.3f;
    // Seconds of the fade-in at an entry and of the fade-out when a customer leaves.
    static constexpr float kFadeSeconds = 0.5f;
    // Seconds one step of the idle loop or an angry reaction waits when its animation is missing or 0 s long.
    static constexpr float kMissingAnimationSeconds = 1.0f;
    // The eating sound and its length (seconds); it plays twice.
    static constexpr const char* kEatSound = "eat.mp3";
    static constexpr float kEatSoundSeconds = 1.13f;
    // The drinking sound and its length (seconds); it plays twice.
    static constexpr const char* kDrinkSound = "Girl_Drink.mp3";
    static constexpr float kDrinkSoundSeconds = 2.18f;
    // The idle animations, drawn by arc4random() mod 9.
    static const std::array<const char*, 9> kIdleAnimations;
    // The angry animations, drawn 1..4.
    static const std::array<const char*, 4> kAngryAnimations;

    // Where the characters go and the counters' values after the build, slot 1 first (one or two slots).
    struct Setup {
        eng::Node* parent = nullptr;
        int z = 0;
        std::vector<eng::Vec2> slotPoints;
        std::vector<int> firstCounters;
    };
    // The steps of an entry that belong to the stall, each given the slot; an empty hook is skipped.
    struct Hooks {
        // Step 1: draw the order (order kind, picture names, the bubble's layers).
        std::function<void(int slot)> drawOrder;
        // Step 3: the spoken lines of the order (the juice stall).
        std::function<void(int slot)> setLines;
        // Step 7, one frame after the entry: present the order.
        std::function<void(int slot)> presentOrder;
    };

    StallCustomers() = default;
    StallCustomers(const StallCustomers&) = delete;
    StallCustomers& operator=(const StallCustomers&) = delete;

    // Makes the two nodes of every slot, slot by slot, girl before boy: scaled, at the slot point, opacity 0,
    // added to the parent. Sets the counters. Call once, from the stall's build step.
    void build(const Setup& setup, Hooks hooks);

    // The next customer comes to the slot: the order is drawn, the kind taken from the counters, the new
    // node reset, faded in and dressed, and the order presented on the next frame.
    void Customer_enter(int slot);
    // Hides every costume slot of the slot's node of that kind.
    void show_hide_character_slot_random(int slot, int kind);
    // Draws one costume (shoes; then the girl's outfit, dress, goggles or the boy's dress, goggles, cap) from
    // the shared Mersenne Twister and shows it on the slot's node of that kind.
    void random_cloth_Display(int slot, int kind);

    // One step of the idle loop: a looking animation drawn by arc4random() mod 9, played once; when it ends,
    // the next step on the slot's current node.
    void Customer_Ideal_Animation(eng::SkeletonAnimation* node, int slot);
    // Stops the node's actions (the idle loop, a sound it runs) and plays "Tap_1".."Tap_7" once.
    void Customer_Happy_Animation(eng::SkeletonAnimation* node, int slot);
    // The node fades out.
    void Customer_GoAnimation(eng::SkeletonAnimation* node, int slot);
    // Stops the node's actions; "Eating" once, then "Idle" looping; the eating sound twice.
    void Customer_Eat_Animation(eng::SkeletonAnimation* node, int slot);
    // Stops the node's actions; "Drinking" once, then "Idle" looping; the drinking sound twice.
    void Customer_Drink_Animation(eng::SkeletonAnimation* node, int slot);
    // Talking: "Speech1".."Speech3" once, then "Idle" looping. The node's actions go on (a spoken line's
    // sound is not cut).
    void Customer_Speech_Animation(eng::SkeletonAnimation* node, int slot);
    // Stops the node's actions; the wrong-serve voice; one angry animation, after which the idle loop goes
    // on (the customer keeps its order).
    void Customer_Angry_Animation(eng::SkeletonAnimation* node, int slot);
    // One of the four try-again voices.
    void wrong_appriciation();

    // The node of the customer standing at the slot now (nullptr for a slot out of range).
    eng::SkeletonAnimation* currentCustomer(int slot) const;
    // The slot's node of a kind (nullptr out of range).
    eng::SkeletonAnimation* customerNode(int slot, int kind) const;
    // How many slots were built.
    int slotCount() const { return _slots; }
    // The costume drawn last for the slot.
    const Costume& lastCostume(int slot) const { return _costumes[size_t(slot)]; }

    // The character nodes, [slot][kind] (index 0 unused); owned by the parent.
    std::array<std::array<eng::SkeletonAnimation*, 3>, kMaxSlots + 1> customers{};
    // The kind standing at each slot (0 before the first entry).
    std::array<int, kMaxSlots + 1> customerKind{};
    // The counters the kinds are taken from.
    std::array<int, kMaxSlots + 1> kindCounters{};

  private:
    bool validSlot(int slot) const { return slot >= 1 && slot <= _slots; }
    // Eating or drinking: stops the node's actions, plays the animation once, then "Idle" looping, and the
    // sound twice, each play `soundSeconds` long.
    void consume(eng::SkeletonAnimation* node, const char* animation, const char* sound, float soundSeconds);
    // Runs a wait of the animation's length (or the fallback), then the next idle step of the slot.
    void idleAfter(eng::SkeletonAnimation* node, float seconds, int slot);

    int _slots = 0;
    Hooks _hooks;
    std::array<Costume, kMaxSlots + 1> _costumes{};
};
