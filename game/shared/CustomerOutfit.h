#pragma once
// Dressing the customer skeletons ("GirlDance" and "Boy"). A costume is made only by the alpha of costume
// slots: 0 hides a slot, 1 shows it; attachments never change. The stalls with random costumes hide every
// costume slot and then show one variant of each kind; the sweet stalls and the food truck dress their
// customers once in the plain outfit (shoes 0, dress 0). Slots missing from a skeleton are skipped (the
// skeleton logs one line per missing name).
namespace eng {
class SkeletonAnimation;
}

// Which customer skeleton: the girl or the boy.
enum class CustomerKind { Girl = 1, Boy = 2 };

// One variant of each costume kind. Goggles, outfit (the girl's "CD%d"/"CU%d" halves) and cap are 1..5;
// shoes and dress are 0..5. The girl ignores `cap`, the boy `outfit`.
struct Costume {
    int shoes = 0;
    int dress = 0;
    int goggles = 1;
    int outfit = 1;
    int cap = 1;
};

// Number of parts ("D%d_%d") of a dress: the girl's dresses 2, 3 and 4 have four, every other dress five.
int dressParts(CustomerKind kind, int dress);

// Hides every costume slot of the kind: goggles 1..5, shoes 0..5, every part of dresses 0..5, and the
// girl's outfit halves 1..5 or the boy's caps 1..5.
void hideCostume(eng::SkeletonAnimation* skeleton, CustomerKind kind);

// Shows one costume's slots (alpha 1): its goggles, its pair of shoes, every part of its dress, and the
// girl's outfit halves or the boy's cap. Call hideCostume first so nothing of the last costume stays.
void showCostume(eng::SkeletonAnimation* skeleton, CustomerKind kind, const Costume& costume);

// The plain outfit: hides goggles, shoes 1..5 (and 0), dresses 1..5, and the girl's outfit halves or the
// boy's caps, then shows shoes 0 and the five parts of dress 0. The girl's caps and the boy's outfit halves
// are left as the skeleton has them.
void dressPlain(eng::SkeletonAnimation* skeleton, CustomerKind kind);
