/*
 * Turns a costume choice into slot names and sets the alpha of those slots on a skeleton. The
 * public functions that take a skeleton test it once with usable() and return without a change if
 * it fails. The helpers in the unnamed namespace rely on that test and go straight to the
 * skeleton. Nothing is remembered between calls, so what was shown before stays until it is
 * hidden.
 */
#include "game/shared/CustomerOutfit.h"

#include <string>

#include "engine/skeleton/skeleton_animation.h"

namespace {

// Highest number in each costume kind. Goggles, outfit halves and caps count from 1, shoes and
// dresses from 0, hence the different loop starts below.
constexpr int kLastVariant = 5;

std::string slotName(const char* stem, int n) {
    return stem + std::to_string(n);
}

void setAlpha(eng::SkeletonAnimation* skeleton, const std::string& slot, float alpha) {
    skeleton->setSlotAlpha(slot, alpha);
}

// Parts count from 1: dress 2 touches D2_1 to D2_4 on the girl, but D2_1 to D2_5 on the boy.
void setDress(eng::SkeletonAnimation* skeleton, CustomerKind kind, int dress, float alpha) {
    for (int part = 1; part <= dressParts(kind, dress); ++part)
        setAlpha(skeleton, "D" + std::to_string(dress) + "_" + std::to_string(part), alpha);
}

void setShoes(eng::SkeletonAnimation* skeleton, int shoes, float alpha) {
    setAlpha(skeleton, slotName("ShoesL", shoes), alpha);
    setAlpha(skeleton, slotName("ShoesR", shoes), alpha);
}

// The kind's own costume piece: the girl's two outfit halves or the boy's cap.
void setOwnPiece(eng::SkeletonAnimation* skeleton, CustomerKind kind, int variant, float alpha) {
    if (kind == CustomerKind::Girl) {
        setAlpha(skeleton, slotName("CD", variant), alpha);
        setAlpha(skeleton, slotName("CU", variant), alpha);
    } else {
        setAlpha(skeleton, slotName("Cap", variant), alpha);
    }
}

bool usable(const eng::SkeletonAnimation* skeleton) {
    return skeleton && skeleton->isLoaded();
}

}  // namespace

int dressParts(CustomerKind kind, int dress) {
    // The whole && chain is the condition: girl with dress 3 gives 4, girl with dress 5 or boy
    // with dress 3 gives 5.
    return kind == CustomerKind::Girl && dress >= 2 && dress <= 4 ? 4 : 5;
}

void hideCostume(eng::SkeletonAnimation* skeleton, CustomerKind kind) {
    if (!usable(skeleton)) return;
    for (int i = 1; i <= kLastVariant; ++i) {
        setAlpha(skeleton, slotName("Googles", i), 0.0f);
        setOwnPiece(skeleton, kind, i, 0.0f);
    }
    for (int i = 0; i <= kLastVariant; ++i) {
        setShoes(skeleton, i, 0.0f);
        setDress(skeleton, kind, i, 0.0f);
    }
}

void showCostume(eng::SkeletonAnimation* skeleton, CustomerKind kind, const Costume& costume) {
    if (!usable(skeleton)) return;
    setAlpha(skeleton, slotName("Googles", costume.goggles), 1.0f);
    setShoes(skeleton, costume.shoes, 1.0f);
    setOwnPiece(skeleton, kind, kind == CustomerKind::Girl ? costume.outfit : costume.cap, 1.0f);
    setDress(skeleton, kind, costume.dress, 1.0f);
}

void dressPlain(eng::SkeletonAnimation* skeleton, CustomerKind kind) {
    if (!usable(skeleton)) return;
    for (int i = 1; i <= kLastVariant; ++i) {
        setAlpha(skeleton, slotName("Googles", i), 0.0f);
        setOwnPiece(skeleton, kind, i, 0.0f);
        setDress(skeleton, kind, i, 0.0f);
    }
    for (int i = 0; i <= kLastVariant; ++i) setShoes(skeleton, i, 0.0f);
    // Must follow the loop above, which hides shoes 0 as well.
    setShoes(skeleton, 0, 1.0f);
    // Dress 0 has five parts for either kind, so passing Boy here also fits the girl.
    setDress(skeleton, CustomerKind::Boy, 0, 1.0f);
}
