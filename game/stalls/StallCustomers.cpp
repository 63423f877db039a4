/*
 * Runs each food-stall customer from entry to leaving. After a one-time build, Customer_enter
 * draws the order, settles the kind from the slot's counter, resets and dresses the matching node,
 * and hands over to presentOrder through an action. The reactions then play animations on track 0
 * of the node passed in. Timed steps live as actions on that node, so a reaction that calls
 * stopAllActions also ends a pending idle step. The idle loop keeps itself going by queuing a wait
 * after each look.
 */
#include "game/stalls/StallCustomers.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"

namespace {

constexpr const char* kTag = "stalls";

// Both bounds are included; the angry draw relies on this when it turns 1..4 into indices 0..3.
int drawInt(int lo, int hi) {
    return eng::Random::get().uniformInt(lo, hi);
}

// Seconds an animation just set lasts, or the fallback when it is missing or has no length.
float lengthOf(const eng::TrackEntry* entry) {
    // A null entry counts as 0 s and so gets the fallback. Without it the idle loop would chain
    // its steps with no wait between them.
    const float seconds = entry ? entry->getAnimationEnd() : 0.0f;
    return seconds > 0.0f ? seconds : StallCustomers::kMissingAnimationSeconds;
}

CustomerKind kindOf(int kind) {
    return kind == StallCustomers::kGirl ? CustomerKind::Girl : CustomerKind::Boy;
}

}  // namespace

const std::array<const char*, 9> StallCustomers::kIdleAnimations = {
    "Looking_Around",           "Looking_Down",           "Looking_Left",
    "Looking_Left_Cross_Down",  "Looking_Left_Cross_UP",  "Looking_Right",
    "Looking_Right_Cross_Down", "Looking_Right_Cross_UP", "Looking_Up"};

const std::array<const char*, 4> StallCustomers::kAngryAnimations = {"Tap_8_Angry", "Tap_9Cray", "Tap_10_NO",
                                                                     "Tap_11_yawn"};

void StallCustomers::build(const Setup& setup, Hooks hooks) {
    _hooks = std::move(hooks);
    // Points beyond kMaxSlots are ignored, because the per-slot arrays have room for indices 0 to
    // 2 only.
    _slots = std::min(int(setup.slotPoints.size()), kMaxSlots);
    const eng::Size win = eng::Director::get().getWinSize();
    // Each axis scales by itself: a 2048 x 768 window gives 0.6 in x and 0.3 in y.
    const float sx = kCharacterScale * win.width / 1024.0f;
    const float sy = kCharacterScale * win.height / 768.0f;
    for (int slot = 1; slot <= _slots; ++slot) {
        for (int kind : {kGirl, kBoy}) {
            eng::SkeletonAnimation* node =
                eng::SkeletonAnimation::createFrom(loadedCharacterSkeleton(kind == kGirl ? "Girl" : "Boy"));
            node->setScaleX(sx);
            node->setScaleY(sy);
            node->setPosition(setup.slotPoints[size_t(slot - 1)]);
            node->setOpacity(0);
            if (setup.parent) setup.parent->addChild(node, setup.z);
            customers[size_t(slot)][size_t(kind)] = node;
        }
        kindCounters[size_t(slot)] =
            size_t(slot - 1) < setup.firstCounters.size() ? setup.firstCounters[size_t(slot - 1)] : 0;
    }
}

eng::SkeletonAnimation* StallCustomers::customerNode(int slot, int kind) const {
    if (!validSlot(slot) || (kind != kGirl && kind != kBoy)) return nullptr;
    return customers[size_t(slot)][size_t(kind)];
}

// Before the slot's first entry its kind is 0, which customerNode rejects, so the result is
// nullptr.
eng::SkeletonAnimation* StallCustomers::currentCustomer(int slot) const {
    return validSlot(slot) ? customerNode(slot, customerKind[size_t(slot)]) : nullptr;
}

void StallCustomers::Customer_enter(int slot) {
    if (!validSlot(slot)) return;
    if (_hooks.drawOrder) _hooks.drawOrder(slot);

    // Slot 1 counts up and slot 2 down; each settles at once, so the kinds never alternate after the first.
    if (slot == 1) {
        kindCounters[1] += 1;
        customerKind[1] = kindCounters[1];
    } else {
        kindCounters[2] -= 1;
        customerKind[2] = kindCounters[2];
    }
    // The kind was copied above, so this reset affects only the next entry. Slot 1 from 0: the
    // counter goes to 1 (girl), then 2 (boy) and back to 1, so the next is 2 again. Slot 2 from 3:
    // 2 (boy), then 1 (girl) and back to 2.
    if (kindCounters[1] == 2)
        kindCounters[1] = 1;
    else if (_slots >= 2 && kindCounters[2] == 1)
        kindCounters[2] = 2;
    const int kind = customerKind[size_t(slot)];
    ENG_LOGD(kTag, "custmor number======%d", kind);

    // Runs after the kind is settled, so the hook can already read customerKind for this slot.
    if (_hooks.setLines) _hooks.setLines(slot);

    for (eng::SkeletonAnimation* node : {customers[size_t(slot)][1], customers[size_t(slot)][2]})
        if (node) node->setOpacity(0);
    eng::SkeletonAnimation* node = currentCustomer(slot);
    if (!node) {
        ENG_LOGW(kTag, "slot %d has no customer of kind %d (counters %d, %d)", slot, kind, kindCounters[1],
                 kindCounters[2]);
        return;
    }
    // The setup pose also resets the skeleton's slots, so it must come before the costume is
    // hidden and shown below.
    node->setToSetupPose();
    node->clearTracks();
    node->runAction(eng::FadeIn::create(kFadeSeconds));

    show_hide_character_slot_random(slot, kind);
    random_cloth_Display(slot, kind);

    // Stopping the node's actions before this one runs would drop the order's presentation.
    node->runAction(eng::Sequence::create({eng::CallFunc::create([this, slot] {
        if (_hooks.presentOrder) _hooks.presentOrder(slot);
    })}));
}

void StallCustomers::show_hide_character_slot_random(int slot, int kind) {
    hideCostume(customerNode(slot, kind == kGirl ? kGirl : kBoy), kindOf(kind));
}

// Either kind takes four draws, shoes first; the field a kind doesn't draw keeps the Costume
// default.
void StallCustomers::random_cloth_Display(int slot, int kind) {
    Costume c;
    c.shoes = drawInt(0, 5);
    if (kind == kGirl) {
        c.outfit = drawInt(1, 5);
        c.dress = drawInt(0, 5);
        c.goggles = drawInt(1, 5);
    } else {
        c.dress = drawInt(0, 5);
        c.goggles = drawInt(1, 5);
        c.cap = drawInt(1, 5);
    }
    if (validSlot(slot)) _costumes[size_t(slot)] = c;
    showCostume(customerNode(slot, kind == kGirl ? kGirl : kBoy), kindOf(kind), c);
}

// The wait runs on the given node, but the next step goes to whoever stands at the slot when it
// ends. The callback holds this object, which must outlive the wait.
void StallCustomers::idleAfter(eng::SkeletonAnimation* node, float seconds, int slot) {
    node->runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds),
         eng::CallFunc::create([this, slot] { Customer_Ideal_Animation(currentCustomer(slot), slot); })}));
}

// Stops no actions, so a call while an idle wait is pending would start a second loop beside the
// first.
void StallCustomers::Customer_Ideal_Animation(eng::SkeletonAnimation* node, int slot) {
    if (!node) return;
    node->clearTracks();
    const uint32_t n = eng::Random::get().arc4random() % uint32_t(kIdleAnimations.size());
    idleAfter(node, lengthOf(node->setAnimation(0, kIdleAnimations[n], false)), slot);
}

// Queues nothing after the tap animation; the idle loop resumes only when started again.
void StallCustomers::Customer_Happy_Animation(eng::SkeletonAnimation* node, int) {
    if (!node) return;
    node->stopAllActions();
    node->clearTracks();
    node->setAnimation(0, "Tap_" + std::to_string(drawInt(1, 7)), false);
}

void StallCustomers::Customer_GoAnimation(eng::SkeletonAnimation* node, int) {
    if (node) node->runAction(eng::FadeOut::create(kFadeSeconds));
}

void StallCustomers::Customer_Eat_Animation(eng::SkeletonAnimation* node, int) {
    consume(node, "Eating", kEatSound, kEatSoundSeconds);
}

void StallCustomers::Customer_Drink_Animation(eng::SkeletonAnimation* node, int) {
    consume(node, "Drinking", kDrinkSound, kDrinkSoundSeconds);
}

void StallCustomers::consume(eng::SkeletonAnimation* node, const char* animation, const char* sound,
                             float soundSeconds) {
    if (!node) return;
    node->stopAllActions();
    node->clearTracks();
    node->setAnimation(0, animation, false);
    // Queued on the same track, so it begins when the first animation ends.
    node->addAnimation(0, "Idle", true);
    // The plays run one after the other, 2 x 2.18 = 4.36 s for drinking; stopping the node's
    // actions sooner drops the rest.
    node->runAction(eng::Repeat::create(SoundAction::create(sound, soundSeconds), 2));
}

void StallCustomers::Customer_Speech_Animation(eng::SkeletonAnimation* node, int) {
    if (!node) return;
    node->clearTracks();
    node->setAnimation(0, "Speech" + std::to_string(drawInt(1, 3)), false);
    node->addAnimation(0, "Idle", true);
}

void StallCustomers::Customer_Angry_Animation(eng::SkeletonAnimation* node, int slot) {
    if (!node) return;
    // Must precede idleAfter below, or it would remove the new wait too and the idle loop would
    // not resume.
    node->stopAllActions();
    wrong_appriciation();
    const int n = drawInt(1, int(kAngryAnimations.size()));
    node->clearTracks();
    idleAfter(node, lengthOf(node->setAnimation(0, kAngryAnimations[size_t(n - 1)], false)), slot);
}

void StallCustomers::wrong_appriciation() {
    playTryAgainVoice();
}
