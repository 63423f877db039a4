/*
 * Runs the scene in which the child cuts one fruit and puts the pieces on a plate. Building the
 * scene picks the fruit and its table of positions; from then on the touch handlers drive
 * everything. A carried knife settles on the fruit, a quick stroke over it makes a cut, and
 * CuttingAction uses the running cut count to choose which pieces come loose. The last cut retires
 * the knife, calls in the plate and makes the pieces draggable; dropping them sends the plate away
 * and pops the scene. The knife's opacity and tag, together with the held and ready flags, decide
 * which step a touch may take.
 */
#include "game/stalls/Juice_FruitCutting.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

namespace {

constexpr const char* kTag = "fruit cutting";

// Both shared layers' z order.
constexpr int kSharedLayersZ = 50;
// The pieces' z while they are carried, the splashes' z.
constexpr int kCarriedPieceZ = 5, kSplashZ = 1;
// A splash's opacity and fade.
constexpr uint8_t kSplashOpacity = 150;
constexpr float kSplashFadeSeconds = 0.5f;
// The falls of released pieces.
constexpr float kFallSeconds = 0.3f;
// The first piece of a pineapple or strawberry flies off to the right and vanishes; the rest of the fruit
// moves along a little.
constexpr float kFlyOffSeconds = 0.7f;
const Vec2 kFlyOff(700, 0);
const Vec2 kFruitShift(20, 0);
// The knife's chop and its slide out of view.
const Vec2 kChop(5, -130);
constexpr float kKnifeLeaveSeconds = 0.5f;
// The square the pieces are dropped in: its lower-left corner is the plate's centre.
constexpr float kDropSquare = 50.0f;
// The cut fruit's hop on the plate.
constexpr float kHopSeconds = 0.3f, kHopHeight = 15.0f;
// Hints.
constexpr float kArrowDelay = 0.2f, kArrowScale = 0.6f, kHandScale = 0.6f, kHandDelay = 3.0f;
constexpr int kAlmostEndless = -2;
const Vec2 kHandTarget(869, 637);
constexpr float kBurstDelay = 0.2f;

const char* const kPutSound = "put sound.mp3";
const char* const kCutSound = "KnifeCut.mp3";

// An empty box is refused before the point test, so a sprite without any area cannot be touched,
// even at its own position.
bool boxHolds(const Node* node, const Vec2& p) {
    const Rect box = node->getBoundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

}  // namespace

// Each row holds the piece count, the place of the whole fruit, the place of each piece and the
// knife's x at each stop. Entry 0 is a filler, so fruits, pieces and stops all count from 1.
// Pieces go by piece number but stops go by order of cutting: the pineapple's second stop, x 461,
// belongs to the cut that frees piece 6 at the left end, not piece 2.
const std::array<Juice_FruitCutting::FruitTable, Juice_FruitCutting::kFruits + 1>
    Juice_FruitCutting::fruitTables = {{
        {},
        // 1 apple
        {5,
         {520, 333},
         {{{}, {587, 339}, {564, 332}, {533, 328}, {503, 328}, {471, 329}, {}}},
         {{0, 591, 566, 526, 501, 461, 0}}},
        // 2 blackberry
        {4,
         {550, 333},
         {{{}, {589, 333}, {566, 335}, {543, 335}, {526, 334}, {}, {}}},
         {{0, 598, 573, 563, 558, 0, 0}}},
        // 3 orange
        {5,
         {520, 333},
         {{{}, {587, 339}, {564, 332}, {533, 328}, {503, 328}, {471, 329}, {}}},
         {{0, 581, 551, 526, 501, 461, 0}}},
        // 4 pineapple
        {6,
         {560, 333},
         {{{}, {671, 329}, {564, 333}, {531, 331}, {498, 339}, {461, 329}, {427, 328}}},
         {{0, 581, 461, 496, 521, 551, 591}}},
        // 5 strawberry
        {5,
         {560, 333},
         {{{}, {671, 329}, {564, 333}, {531, 331}, {498, 339}, {461, 329}, {}}},
         {{0, 598, 550, 575, 580, 620, 0}}},
    }};

// Indexed by the same fruit number as fruitTables, with a filler at 0; a new fruit needs an entry
// in both.
const std::array<Color3B, Juice_FruitCutting::kFruits + 1> Juice_FruitCutting::splashColours = {
    Color3B(),           Color3B(255, 0, 0), Color3B(17, 7, 51), Color3B(242, 187, 52), Color3B(166, 93, 42),
    Color3B(246, 43, 23)};

const Vec2 Juice_FruitCutting::knifeHome(902, 255);
const Vec2 Juice_FruitCutting::knifeGone(1500, 205);
// Both plate positions share y 589, so the plate slides in and out level; x 1500 lies beyond the
// 1024-unit width.
const Vec2 Juice_FruitCutting::plateOnBoard(950, 589);
const Vec2 Juice_FruitCutting::plateAway(1500, 589);
const Vec2 Juice_FruitCutting::guideOffset(-20, 30);

// One cut fewer than the fruit has pieces, because the last cut frees two: a pineapple has 6
// pieces and takes 5 cuts. These numbers must stay in step with fruitTables and with the switch in
// CuttingAction.
int Juice_FruitCutting::cutsToFinish(int fruit) {
    switch (fruitToCut(fruit)) {
        case 2:
            return 3;
        case 4:
            return 5;
        default:
            return 4;  // apple, orange, strawberry
    }
}

// Numbers outside 1 to kFruits become 1, the apple, which keeps table lookups and picture names
// valid: 0 and 6 both give 1.
int Juice_FruitCutting::fruitToCut(int whichFruit) {
    return whichFruit >= 1 && whichFruit <= kFruits ? whichFruit : 1;
}

// init publishes the two layers in globals that outlive this scene, so they are given up here.
Juice_FruitCutting::~Juice_FruitCutting() {
    clearLayerPointer(FruitCutting_hint, hint);
    clearLayerPointer(FuritCutting_setting, settingPanel);
}

bool Juice_FruitCutting::init() {
    if (!Layer::init()) return false;
    const Size win = Director::get().getWinSize();
    _sx = win.width / 1024.0f;
    _sy = win.height / 768.0f;

    // The panel keeps the layout the stall left.
    if ((hint = eng::create<Hand_Indication>())) {
        FruitCutting_hint = hint;
        addChild(hint, kSharedLayersZ);
    }
    if ((settingPanel = eng::create<RZ_Setting_Panel>())) {
        FuritCutting_setting = settingPanel;
        addChild(settingPanel, kSharedLayersZ);
    }

    cuttingBoard = createSprite(this, "Juce_FruitCutting_BG.png", Vec2(512, 384), _sx, _sy, 0);

    fruitKind = fruitToCut(which_fruit_fridge);
    if (fruitKind != which_fruit_fridge)
        ENG_LOGW(kTag, "no fruit %d to cut (the fridge's fruits are 1 to 5); cutting an apple",
                 which_fruit_fridge);
    table = fruitTables[size_t(fruitKind)];
    // The uncut fruit is a stack of pieceCount layers, all at wholePoint. Its cut pieces wait
    // hidden at their own places until release swaps a layer for its piece.
    for (int k = 1; k <= table.pieceCount; ++k) {
        wholeLayers[size_t(k)] =
            createSprite(this, formatText("Juce_FruitCutting_Fruit%d_Full%d.png", fruitKind, k),
                         table.wholePoint, 1, 1, 0);
        Sprite* piece = createSprite(this, formatText("Juce_FruitCutting_Fruit%d_Part%d.png", fruitKind, k),
                                     table.piecePoints[size_t(k)], 1, 1, 0);
        piece->setVisible(false);
        pieces[size_t(k)] = piece;
    }
    cuttingKnife = createSprite(this, "Juce_FruitCutting_Knife.png", knifeHome, 1, 1, 0);
    cuttingKnife->setRotation(kKnifeTilt);
    // Opacity and tag are two separate gates: the opacity tells whether a touch may pick the knife
    // up, the tag whether there is still something to cut.
    cuttingKnife->setOpacity(kKnifeFree);
    cuttingKnife->setTag(kKnifeCutting);
    cutGuide = createSprite(this, "Juice_Cutting_indication.png", Vec2(565, 338), 1, 1, 0);
    cutGuide->setVisible(false);
    servingPlate = createSprite(this, "Jucie_FruitPlate.png", plateAway, 1, 1, 0);
    // The picture is a child of the plate, so it rides along when the plate slides away.
    cutFruitPicture =
        createSprite(servingPlate, formatText("Juce_FruitCutting_CuttingPlate_%d.png", fruitKind),
                     Vec2(140, 160), 1, 1, 0);
    cutFruitPicture->setVisible(false);
    if (hint) hint->ArrowHint(cuttingKnife->getPosition(), 0, kArrowDelay, kArrowScale, kAlmostEndless);

    scheduleOnce(&ScreenBase::KeyBackOn, kBackKeySeconds);
    setAnchorPoint(Vec2(0.5f, 1.0f));
    // A cancelled touch lets go of the knife or the pieces exactly as a lift does.
    eng::listenTouches(this, &Juice_FruitCutting::onTouchBegan, &Juice_FruitCutting::onTouchMoved,
                       &Juice_FruitCutting::onTouchEnded, &Juice_FruitCutting::onTouchEnded);
    if (isIphon5) setScaleX(0.8f);
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    return true;
}

void Juice_FruitCutting::onKeyReleased(KeyCode) {}

// Numbers outside the table are clamped to the first or last stop: for the blackberry with its 4
// pieces, 0 gives x 598 and 5 gives x 558.
Vec2 Juice_FruitCutting::knifeStop(int k) const {
    if (!validPiece(k)) k = k < 1 ? 1 : table.pieceCount;
    return Vec2(table.knifeStopX[size_t(k)], kKnifeStopY);
}

// Claims every touch, also one that starts beside the knife and the pieces, because the cutting
// stroke is recognised later, in onTouchMoved.
bool Juice_FruitCutting::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    if (boxHolds(cuttingKnife, p) && cuttingKnife->getOpacity() == kKnifeFree &&
        cuttingKnife->getTag() == kKnifeCutting) {
        playTapSound();
        knifeHeld = true;
        // The guide marks the stop of the coming cut. For an apple not yet cut that is stop 1 at x
        // 591, and the offset puts the guide at x 571.
        cutGuide->setPosition(knifeStop(cutCount + 1) + guideOffset);
        cutGuide->setVisible(true);
        if (hint) hint->HideArrow();
    }
    for (int k = 1; k <= table.pieceCount; ++k) {
        if (!piecesReady || !boxHolds(pieces[size_t(k)], p)) continue;
        playTapSound();
        piecesHeld = true;
        if (hint) hint->HideHand();
    }
    return true;
}

void Juice_FruitCutting::onTouchMoved(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    // The length of this one move, taken from the touch's own locations rather than from the
    // layer's squeezed space; the cut test below needs it to exceed kCutStep.
    moveStep = touch->getLocation().distance(touch->getPreviousLocation());

    if (knifeHeld) {
        cuttingKnife->setPosition(p + Vec2(0, kKnifeLift));
        if (settingPanel) settingPanel->hide_setting_panal();
        const Rect knifeBox = cuttingKnife->getBoundingBox();
        for (int k = 1; k <= table.pieceCount; ++k) {
            Sprite* whole = wholeLayers[size_t(k)];
            // Settling marks a layer through its opacity, and marked layers are skipped here. An
            // apple's first carry can thus take layer 1 and stop at x 591, and the next carry
            // takes layer 2 and stops at x 566.
            if (whole->getOpacity() != kKnifeFree || !knifeBox.intersectsRect(whole->getBoundingBox()))
                continue;
            cuttingKnife->setOpacity(kKnifeSettled);
            whole->setOpacity(kKnifeSettled);
            cuttingKnife->setPosition(knifeStop(k));
            cutGuide->setVisible(false);
            // With the flag down, lifting the finger leaves the knife on the fruit; onTouchEnded
            // would otherwise send it home.
            knifeHeld = false;
            // No cut in the instant the knife settles.
            cuttingBoard->runAction(DelayTime::create(kSettleGuardSeconds));
            break;
        }
    }

    // A cut needs a quick enough move over a knife that is not being carried. The knife must have
    // no actions running, so one stroke cannot cut again during the chop or the way back, and the
    // board's delay action serves as a timer after settling.
    if (boxHolds(cuttingKnife, p) && !knifeHeld && cuttingKnife->getNumberOfRunningActions() == 0 &&
        cuttingKnife->getTag() == kKnifeCutting && cuttingBoard->getNumberOfRunningActions() == 0 &&
        moveStep > kCutStep)
        cut();

    if (piecesHeld) {
        if (settingPanel) settingPanel->hide_setting_panal();
        // All pieces are put at the same point and travel as one heap, so testing piece 3 is
        // enough for the drop; every fruit has at least 4 pieces.
        for (int k = 1; k <= table.pieceCount; ++k) {
            pieces[size_t(k)]->setPosition(p + Vec2(0, kPieceLift));
            reorderChild(pieces[size_t(k)], kCarriedPieceZ);
        }
        // Computed on each move because the plate may still be sliding in. A plate centred at
        // (950, 589) gives a square from 950 to 1000 in x and from 589 to 639 in y.
        const Rect plate = servingPlate->getBoundingBox();
        const Rect square(plate.getMidX(), plate.getMidY(), kDropSquare, kDropSquare);
        if (validPiece(3) && pieces[3]->getBoundingBox().intersectsRect(square)) dropPiecesOnPlate();
    }
}

// Undoes a carry that reached nothing: the knife goes home, the pieces return to their table
// places and to z 0. After a settle or a drop the flags are already down, so nothing is moved
// back.
void Juice_FruitCutting::onTouchEnded(Touch*) {
    if (knifeHeld) {
        cuttingKnife->setPosition(knifeHome);
        cutGuide->setVisible(false);
        knifeHeld = false;
        if (settingPanel) settingPanel->show_setting_panal();
    }
    if (piecesHeld) {
        for (int k = 1; k <= table.pieceCount; ++k) {
            pieces[size_t(k)]->setPosition(table.piecePoints[size_t(k)]);
            reorderChild(pieces[size_t(k)], 0);
        }
        piecesHeld = false;
        if (settingPanel) settingPanel->show_setting_panal();
    }
}

// The count goes up first, since CuttingAction and the splash below both read it as the number of
// the current cut.
void Juice_FruitCutting::cut() {
    cutCount += 1;
    cuttingKnife->runAction(MoveBy::create(kChopSeconds, kChop));
    Touch_Disable();
    // Pairs with the Touch_Disable above; without it the scene would take no more input after a
    // cut.
    scheduleOnce(&ScreenBase::Touch_Enable, kInputLockSeconds);
    CuttingAction();
    playEffectOnce(kCutSound);
    if (!validPiece(cutCount)) return;
    const Vec2 at = pieces[size_t(cutCount)]->getPosition();
    if (hint) hint->Particle(at, kBurstDelay, false);
    Sprite* splash = createSprite(this, "Fruit_Juice1.png", at, _sx, _sy, kSplashZ);
    splash->setOpacity(kSplashOpacity);
    splash->setColor(splashColours[size_t(fruitKind)]);
    const int wait = Random::get().uniformInt(1, 3);
    splash->runAction(
        Sequence::create({DelayTime::create(float(wait)), FadeOut::create(kSplashFadeSeconds)}));
    juiceSplashes.push_back(splash);
}

// Only visibility changes here. The settle test in onTouchMoved looks at opacity and box, so a
// hidden layer still counts there until it has been marked.
void Juice_FruitCutting::release(int k) {
    if (!validPiece(k)) return;
    wholeLayers[size_t(k)]->setVisible(false);
    pieces[size_t(k)]->setVisible(true);
}

// The move is relative to where the piece is now, while the turn ends at an absolute angle; both
// run together.
void Juice_FruitCutting::fall(int k, const Vec2& offset, float degrees) {
    if (!validPiece(k)) return;
    pieces[size_t(k)]->runAction(
        Spawn::create({MoveBy::create(kFallSeconds, offset), RotateTo::create(kFallSeconds, degrees)}));
}

// Turns the cut count into loosened pieces, then sends the knife either back to its stop or out of
// view. It expects cut to have raised the count and started the chop already.
void Juice_FruitCutting::CuttingAction() {
    const int c = cutCount;
    // The knife can be picked up again after a cut; the last cut takes this back further down.
    cuttingKnife->setOpacity(kKnifeFree);
    moveStep = 0.0f;
    // Releases piece k with a fall to the right (80 degrees) or to the left (-80 degrees).
    auto right = [this](int k, const Vec2& by) {
        release(k);
        fall(k, by, 80.0f);
    };
    auto left = [this](int k, const Vec2& by) {
        release(k);
        fall(k, by, -80.0f);
    };
    // The first cut of a pineapple or strawberry: its end flies off and the rest moves along.
    auto flyOff = [this] {
        release(1);
        pieces[1]->runAction(
            Sequence::create({MoveBy::create(kFlyOffSeconds, kFlyOff), FadeTo::create(0.0f, 0)}));
        // The hidden pieces shift together with the whole layers, so each one appears in line with
        // the fruit when it is released. Piece 1 gets this shift on top of its flight, 720 units
        // in all.
        for (int k = 1; k <= table.pieceCount; ++k) {
            wholeLayers[size_t(k)]->runAction(MoveBy::create(kFallSeconds, kFruitShift));
            pieces[size_t(k)]->runAction(MoveBy::create(kFallSeconds, kFruitShift));
        }
    };

    switch (fruitKind) {
        case 2:  // blackberry
            // Cuts 1, 2 and 3 free the pieces of the same number, and the third also frees piece
            // 4, the remainder.
            right(c, Vec2(80, -40));
            if (c == 3) left(4, Vec2(-20, -40));
            break;
        case 4:  // pineapple: the crown, then from the left end inwards
            if (c == 1) {
                flyOff();
            } else if (c >= 2 && c <= 4) {
                // Counts down from the left end: cuts 2, 3 and 4 free pieces 6, 5 and 4, which
                // leaves 3 and 2 for the fifth cut.
                left(8 - c, Vec2(-80, -10));
            } else if (c == 5) {
                left(3, Vec2(-80, -10));
                right(2, Vec2(10, -10));
            }
            break;
        case 5:  // strawberry: the leaves, then from the left end inwards
            if (c == 1) {
                flyOff();
            } else if (c == 2 || c == 3) {
                // Cuts 2 and 3 free pieces 5 and 4; the fourth cut parts the remaining 3 and 2.
                left(7 - c, Vec2(-80, -10));
            } else if (c == 4) {
                left(3, Vec2(-80, -10));
                right(2, Vec2(10, -10));
            }
            break;
        default:  // apple and orange
            right(c, Vec2(80, -40));
            if (c == 4) left(5, Vec2(-20, -40));
            break;
    }

    // The chop runs on the knife at the same time as the sequences below. Their delay has to
    // outlast it, or two moves would change the knife's position at once.
    const float afterChop = kChopSeconds + kKnifeWaitSeconds;
    if (c >= cutsToFinish(fruitKind)) {
        // The changed tag blocks both picking the knife up and cutting with it, so the count
        // cannot go past the last cut.
        cuttingKnife->setTag(kKnifeDone);
        cuttingKnife->setOpacity(kKnifeSettled);
        cuttingKnife->runAction(
            Sequence::create({DelayTime::create(afterChop), MoveTo::create(kKnifeLeaveSeconds, knifeGone)}));
        if (hint && validPiece(3))
            hint->OneWayMove(pieces[3]->getPosition(), kHandTarget, 0, kHandDelay, kHandScale,
                             kAlmostEndless);
        // From here on onTouchBegan accepts the pieces, without waiting for the plate to finish
        // sliding in.
        piecesReady = true;
        servingPlate->runAction(Sequence::create(
            {DelayTime::create(kPlateWaitSeconds), MoveTo::create(kPlateSlideSeconds, plateOnBoard)}));
    } else {
        // The target is the absolute stop of this cut, so the drop of the chop is undone. The tag
        // still says cutting, so once the knife is back another stroke over it can make the next
        // cut.
        cuttingKnife->runAction(Sequence::create(
            {DelayTime::create(afterChop), MoveTo::create(kKnifeReturnSeconds, knifeStop(c))}));
    }
    if (settingPanel) settingPanel->show_setting_panal();
}

// Swaps the carried pieces for the single picture on the plate and ends the scene. It runs in the
// middle of a touch move, so lowering piecesHeld also keeps the following touch end from putting
// the pieces back.
void Juice_FruitCutting::dropPiecesOnPlate() {
    if (hint) hint->HideHand();
    for (int k = 1; k <= table.pieceCount; ++k) {
        pieces[size_t(k)]->setVisible(false);
        pieces[size_t(k)]->setOpacity(0);
    }
    playEffectOnce(kPutSound);
    if (hint) hint->Particle(servingPlate->getPosition(), kBurstDelay, false);
    if (settingPanel) settingPanel->show_setting_panal();
    cutFruitPicture->runAction(
        Sequence::create({Show::create(), JumpBy::create(kHopSeconds, Vec2(0, 0), kHopHeight, 1)}));
    piecesHeld = false;
    // The pieces stay hidden under the plate while it leaves: they must not make a second drop (and a second
    // pop, which would take the stall away).
    piecesReady = false;
    // The pop comes last in the sequence, so the scene stays until the plate has finished its wait
    // and its slide.
    servingPlate->runAction(
        Sequence::create({DelayTime::create(kPlateWaitSeconds), MoveTo::create(kPlateSlideSeconds, plateAway),
                          CallFunc::create([] { Director::get().popScene(); })}));
}
