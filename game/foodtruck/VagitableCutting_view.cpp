/*
 * Lets the player cut one vegetable with knife strokes along a guide and drag the pieces onto a
 * plate. init() picks a row of the vegetable table from WhichVagitable, and the other methods read
 * their places, shifts and cut counts from that row. onTouchMoved() turns strokes into endCut(),
 * CuttingAction() or sidewaysCut(), and the last cut calls endOfCutting(), which brings the plate
 * and makes the pieces pickable. A drop then starts a second round for vegetables with an end cut,
 * or moves the chain on through ReplaceScene(). Piece opacity is the shared gate: 255 can be
 * picked, 254 and 0 cannot.
 */
#include "game/foodtruck/VagitableCutting_view.h"

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/foodtruck/FrenchFry_PotatoCutting.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// Far outside any screen, so a guide placed here is out of reach of a stroke. Vegetable 6 and the
// tomato use it as stop 1, where the guide goes once their last cut is made.
constexpr float kParked = 1e8f;
const eng::Vec2 kParkedStop{kParked, kParked};

// The dishes whose cutting chains go on.
constexpr int kBurgerMeal = 2, kPizza = 3;

// The plate: where it waits (x before the edge offset), where it stops for the pieces, where it leaves to,
// and its picture's place on it.
constexpr float kPlateStartX = 1500.0f, kPlateStopX = 812.0f, kPlateY = 589.0f;
const eng::Vec2 kPlateGone{1500.0f, 589.0f};
const eng::Vec2 kPlatePictureAt{140.0f, 160.0f};
constexpr float kPlateWait = 0.5f, kPlateSlide = 1.0f;
constexpr float kPlateJump = 0.3f, kPlateJumpHeight = 15.0f;
// The small burst on the plate after a drop comes this much later.
constexpr float kDropBurstDelay = 0.2f;

// A cut piece slides by its shift in this long.
constexpr float kShiftTime = 0.5f;

// The end cut: the whole vegetable, its two end pieces and the end guide.
const eng::Vec2 kFullAt{512.0f, 314.0f};
const eng::Vec2 kEndLeftAt{485.0f, 307.0f};
const eng::Vec2 kEndRightAt{592.0f, 306.0f};
const eng::Vec2 kEndGuideAt{518.0f, 314.0f};
constexpr float kEndLeftTurn = 90.0f, kEndRightTurn = -90.0f;
// Each of the four opening steps of an end piece takes kEndStep and the leaving takes kEndLeave,
// so the whole movement lasts 4 x 0.3 + 0.5 = 1.7 seconds. The tomato's wholeDelay equals that
// sum.
constexpr float kEndStep = 0.3f, kEndWobble = 10.0f, kEndLeave = 0.5f;
const eng::Vec2 kEndLeftOut{-35.0f, 0.0f}, kEndLeftBack{30.0f, 0.0f};
const eng::Vec2 kEndRightOut{35.0f, 0.0f}, kEndRightAway{500.0f, 0.0f};
// The slice guide shows this long after the end cut.
constexpr float kGuideAfterEndCut = 1.5f;

// The onion's cross pieces, and where its guide goes after a sideways cut.
const eng::Vec2 kCrossAt{513.0f, 300.0f};
const eng::Vec2 kOnionGuideAfterSideways{524.0f, 320.0f};
const eng::Vec2 kOnionFirstSliceNudge{5.0f, 0.0f};
// The sideways guide is turned this far.
constexpr float kSidewaysTurn = -90.0f;

// The second round: the right end piece comes back in this long and hides; the pieces show again; the guide
// shows at its first stop.
const eng::Vec2 kEndPieceBack{485.0f, 307.0f};
constexpr float kEndPieceBackTime = 0.4f, kOnionEndPieceWait = 0.6f, kTomatoEndPieceWait = 0.4f;
constexpr float kPiecesBack = 0.4f, kGuideBack = 1.0f;

// The hint to the plate once the pieces are pickable.
const eng::Vec2 kPlateHintFrom{512.0f, 384.0f}, kPlateHintTo{743.0f, 637.0f};
constexpr float kPlateHintDelay = 3.0f, kHintScale = 0.6f;
constexpr int kHintForever = -2;

const char* const kPutSound = "put sound.mp3";

}  // namespace

// One vegetable's layout and rules (piece i at index i - 1).
struct VagitableCutting_view::Vegetable {
    // Matched against WhichVagitable and also written into the picture file names, so a new row
    // needs pictures named with the same number.
    int number;
    int pieces;
    bool endCut;         // an end cut first (first round), and a second round after the first drop
    float wholeDelay;    // seconds from the end cut to the pieces' showing
    int sidewaysAt;      // the cut count that turns the guide sideways (0: never)
    float sidewaysY;     // the turned guide's y scale
    // Cutting runs from the last piece down to piece 2, so N pieces take N - 1 downward cuts: 5
    // for vegetable 6, 3 for the tomato. The same sum gives sidewaysAt, 6 for seven pieces and 11
    // for the onion's twelve.
    int lastCut;         // the cut count that ends the round by itself (0: a sideways cut ends it)
    bool hideLastPiece;  // piece N's cut picture and piece 1's fall away after their shift
    // Only the first `pieces` entries of this and the next two arrays are filled. The rest are
    // zero, so reads must stay within the piece count.
    std::array<eng::Vec2, 12> places;
    std::array<eng::Vec2, 12> stops;
    // Horizontal only, in design units. The values mostly grow with the piece number, so pieces
    // further right slide further and gaps open between them.
    std::array<float, 12> shifts;
};

namespace {

using V = VagitableCutting_view;

// The tomato must stay the fourth row, because vegetableNumber() falls back to index 3.
const V::Vegetable kVegetables[] = {
    {3,
     7,
     false,
     0.0f,
     6,
     2.0f,
     0,
     false,
     {{{300, 307}, {340, 298}, {384, 293}, {428, 290}, {472, 293}, {515, 295}, {562, 300}}},
     {{{448, 316}, {324, 310}, {360, 301}, {406, 303}, {444, 298}, {489, 298}, {536, 303}}},
     {{0, 20, 30, 40, 50, 60, 70}}},
    {V::kOnion,
     12,
     true,
     1.5f,
     11,
     1.7f,
     0,
     false,
     {{{482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306},
       {482, 306}}},
     {{{524, 335},
       {406, 327},
       {418, 326},
       {430, 322},
       {447, 313},
       {460, 312},
       {472, 313},
       {488, 312},
       {501, 316},
       {514, 320},
       {530, 323},
       {543, 321}}},
     {{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60}}},
    {6,
     6,
     false,
     0.0f,
     0,
     1.0f,
     5,
     true,
     {{{246, 321}, {330, 307}, {426, 296}, {523, 295}, {616, 304}, {698, 313}}},
     {{kParkedStop, {281, 324}, {382, 305}, {478, 306}, {571, 305}, {666, 317}}},
     {{-500, 20, 30, 40, 50, 700}}},
    {V::kTomato,
     4,
     true,
     1.7f,
     0,
     1.0f,
     3,
     false,
     {{{437, 303}, {472, 301}, {508, 301}, {545, 303}}},
     {{kParkedStop, {446, 317}, {485, 309}, {530, 311}}},
     {{0, 10, 15, 20}}},
};

const V::Vegetable& vegetableNumber(int number) {
    for (const V::Vegetable& v : kVegetables)
        if (v.number == number) return v;
    // Reached only for a number with no row. init() checks with isCut() first, so this keeps the
    // reference valid rather than choosing the vegetable.
    return kVegetables[3];
}

bool isCut(int number) {
    for (const V::Vegetable& v : kVegetables)
        if (v.number == number) return true;
    return false;
}

}  // namespace

eng::Scene* VagitableCutting_view::createScene() {
    return sceneWith<VagitableCutting_view>();
}

const VagitableCutting_view::Vegetable& VagitableCutting_view::vegetable() const {
    return vegetableNumber(_veg);
}

eng::Vec2 VagitableCutting_view::piecePlace(int i) const {
    // Indexes are 1-based, and _pieceCount is the limit rather than the array size: for the
    // tomato, index 5 would otherwise read an unfilled entry and give (0, 0).
    if (i < 1 || i > _pieceCount) return kParkedStop;
    return vegetable().places[size_t(i - 1)];
}

eng::Vec2 VagitableCutting_view::guideStop(int i) const {
    if (i < 1 || i > _pieceCount) return kParkedStop;
    return vegetable().stops[size_t(i - 1)];
}

bool VagitableCutting_view::init() {
    if (!initFrame(VagitableCut_hint, VagitableCutting_setting)) return false;
    // WhichVagitable is a global set before the scene is created, by ReplaceScene() for instance.
    // It is copied into _veg, so changing it for the next scene does not disturb this one.
    if (isCut(WhichVagitable)) {
        _veg = WhichVagitable;
    } else {
        ENG_LOGW("food truck", "vegetable cutting: there is no vegetable %d to cut; cutting the tomato",
                 WhichVagitable);
        _veg = kTomato;
    }
    const Vegetable& v = vegetable();
    _pieceCount = v.pieces;
    // Starts at the rightmost piece and counts down as the cuts move left.
    _guideIndex = _pieceCount;

    _background = addBackground("VagitableCutting_BG.png");
    if (v.endCut) buildEndCut();
    buildPieces();
    // With an end cut, the slice guide gets its place and its showing again from endCut(), after
    // the end pieces have moved.
    _sliceGuide = KnifeSwipe::createGuide(this, guideStop(_pieceCount), kGuideScale, v.endCut);
    _knife.build(this, _background);

    const float edge = edgeOffset();
    addToolPlate({kPlateStartX + edge, kPlateY}, 0);
    // Nothing moves yet. The plate waits to the right until endOfCutting() slides it to this home.
    setToolPlateHome({kPlateStopX + edge, kPlateY});
    _platePicture = createSprite(getToolPlate(), formatText("VagitableCutting_V%d_plat.png", _veg),
                                 kPlatePictureAt, 1, 1, 0);
    if (_platePicture) _platePicture->setVisible(false);

    schedule(&ScreenBase::viewScale, 0.0f);
    finishFrame();
    return true;
}

void VagitableCutting_view::buildEndCut() {
    _full = createSprite(this, formatText("VagitableCutting_V%d_Full.png", _veg), kFullAt, 1, 1, 1);
    // Both ends share one picture and are turned 90 degrees in opposite directions to face away
    // from each other.
    const std::string end = formatText("VagitableCutting_V%d_CutL.png", _veg);
    _endLeft = createSprite(this, end, kEndLeftAt, 1, 1, 1);
    _endRight = createSprite(this, end, kEndRightAt, 1, 1, 1);
    if (_endLeft) {
        _endLeft->setRotation(kEndLeftTurn);
        _endLeft->setVisible(false);
    }
    if (_endRight) {
        _endRight->setRotation(kEndRightTurn);
        _endRight->setVisible(false);
    }
    _endGuide = KnifeSwipe::createGuide(this, kEndGuideAt, kGuideScale, false);
    if (_veg != kOnion) return;
    for (int i = 1; i <= 3; ++i) {
        eng::Sprite* cross =
            createSprite(this, formatText("VagitableCutting_V5_Cross%d.png", i), kCrossAt, 1, 1, 1);
        // Not pickable until the sideways cuts are over: they lie hidden under every stroke of the cutting.
        if (cross) {
            cross->setVisible(false);
            cross->setOpacity(254);
        }
        _cross[size_t(i - 1)] = cross;
    }
}

void VagitableCutting_view::buildPieces() {
    const Vegetable& v = vegetable();
    for (int i = 1; i <= _pieceCount; ++i) {
        const eng::Vec2 at = v.places[size_t(i - 1)];
        eng::Sprite* whole =
            createSprite(this, formatText("VagitableCutting_V%d_%d.png", _veg, i), at, 1, 1, 0);
        // The uncut vegetable's picture stands in for the slices until endCut() shows them.
        if (whole && v.endCut) whole->setVisible(false);
        _whole[size_t(i - 1)] = whole;
        if (_veg == kOnion) continue;  // the onion's slices are full-frame pictures with no cut picture
        eng::Sprite* cut =
            createSprite(this, formatText("VagitableCutting_VPart%d_%d.png", _veg, i), at, 1, 1, 0);
        if (cut) {
            cut->setVisible(false);
            // Nearly opaque, but not 255, so onTouchBegan() ignores the piece while the cutting
            // goes on. endOfCutting() raises it to 255.
            cut->setOpacity(254);
        }
        _cut[size_t(i - 1)] = cut;
    }
}

// What can be dragged: the three cross pieces for the onion, the cut pictures for the others. Null
// sprites are left out, so callers can use each entry unchecked.
std::vector<eng::Sprite*> VagitableCutting_view::dragPieces() const {
    std::vector<eng::Sprite*> pieces;
    if (_veg == kOnion) {
        for (eng::Sprite* cross : _cross)
            if (cross) pieces.push_back(cross);
        return pieces;
    }
    for (int i = 1; i <= _pieceCount; ++i)
        if (eng::Sprite* cut = _cut[size_t(i - 1)]) pieces.push_back(cut);
    return pieces;
}

// ---- Touches ----

bool VagitableCutting_view::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    _knife.begin(p, !_knifeOff);
    // Every piece is tested, so overlapping pieces each play the tap.
    for (eng::Sprite* piece : dragPieces()) {
        // Visibility is not tested, so opacity alone decides whether a piece can be picked. Code
        // that hides pieces for good must lower their opacity too, as dropOnPlate() does.
        if (piece->getOpacity() != 255 || !piece->getBoundingBox().containsPoint(p)) continue;
        playTapSound();
        _dragging = true;
    }
    // Vegetable 3's pieces have been shifted by the cuts, so their present positions are kept for
    // putPiecesBack(). The other vegetables go back to their table places and need no record.
    if (_dragging && _veg == 3)
        for (int i = 1; i <= _pieceCount; ++i)
            if (_cut[size_t(i - 1)]) _dragStart[size_t(i - 1)] = _cut[size_t(i - 1)]->getPosition();
    return true;
}

void VagitableCutting_view::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    // Only the trail depends on _knifeOff. The stroke tests below run regardless, which the onion
    // needs, as its second sideways swipe comes after the knife is turned off.
    if (!_knifeOff) _knife.follow(p);

    // The swipe tests, in this order; an accepted cut starts the cooldown, which stops the later ones.
    if (_endGuide && _knife.strokeDown(_endGuide, p)) {
        _knife.accept();
        _knife.useStroke();
        endCut();
    }
    if (_veg == kOnion && _sideways && _knife.strokeRight(_sliceGuide, p)) {
        _knife.accept();
        sidewaysCut();
    }
    if (!_sideways && _knife.strokeDown(_sliceGuide, p)) {
        _knife.accept();
        _knife.useStroke();
        CuttingAction();
    }
    // This test follows the downward one, so the sixth downward cut can turn _sideways on within
    // the same move. The cooldown keeps that stroke from counting as the sideways cut as well.
    if (_veg == 3 && _sideways && _knife.strokeRight(_sliceGuide, p)) {
        _knife.accept();
        sidewaysCut();
    }

    if (!_dragging) return;
    for (eng::Sprite* piece : dragPieces()) {
        // All pieces go to the same point, whichever one was touched, so they travel as one heap
        // raised above the finger by kDragLift.
        piece->setPosition({p.x, p.y + kDragLift});
        piece->setLocalZOrder(kDragZ);
    }
    // The finger is the corner of this square, not its centre, so the reach extends only to the
    // right of and above the finger. The finger's own point is tested, not the lifted pieces.
    const eng::Rect square(p.x, p.y, kDropSquare, kDropSquare);
    if (getToolPlate() && square.intersectsRect(getToolPlate()->getBoundingBox())) dropOnPlate();
}

void VagitableCutting_view::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    // A drop has already cleared _dragging, so the release after it does not move the dropped
    // pieces.
    if (!_dragging) return;
    putPiecesBack();
    _dragging = false;
}

// ---- Cutting ----

void VagitableCutting_view::endCut() {
    const Vegetable& v = vegetable();
    if (_endGuide) _endGuide->setVisible(false);
    if (_full) _full->setVisible(false);
    if (_endLeft) {
        _endLeft->setVisible(true);
        // The zero turn serves as a pause. The piece starts at 90 degrees, swings to 10 and then
        // to 0, and its moves of -35 and +30 leave it 5 units left of its start before it hides at
        // 1.7 seconds.
        _endLeft->runAction(eng::Sequence::create({
            eng::MoveBy::create(kEndStep, kEndLeftOut),
            eng::RotateBy::create(kEndStep, 0.0f),
            eng::RotateTo::create(kEndStep, kEndWobble),
            eng::RotateTo::create(kEndStep, 0.0f),
            eng::MoveBy::create(kEndLeave, kEndLeftBack),
            eng::Hide::create(),
        }));
    }
    if (_endRight) {
        _endRight->setVisible(true);
        // Unlike the left end, this one is not hidden but slides away, to x 592 + 35 + 500 = 1127.
        // secondRound() brings the same sprite back from there.
        _endRight->runAction(eng::Sequence::create({
            eng::MoveBy::create(kEndStep, kEndRightOut),
            eng::RotateBy::create(kEndStep, 0.0f),
            eng::RotateTo::create(kEndStep, kEndWobble),
            eng::RotateTo::create(kEndStep, 0.0f),
            eng::MoveBy::create(kEndLeave, kEndRightAway),
        }));
    }
    for (int i = 1; i <= _pieceCount; ++i)
        if (eng::Sprite* whole = _whole[size_t(i - 1)])
            whole->runAction(
                eng::Sequence::create({eng::DelayTime::create(v.wholeDelay), eng::Show::create()}));
    // The guide is placed before it is shown, so it does not appear for a moment at an old
    // position.
    if (_sliceGuide)
        _sliceGuide->runAction(
            eng::Sequence::create({eng::DelayTime::create(kGuideAfterEndCut),
                                   eng::Place::create(guideStop(_pieceCount)), eng::Show::create()}));
}

// Cuts piece _guideIndex free and moves the guide to the next stop on the left. For the tomato, k
// runs 4, 3, 2; the third cut leaves the index at 1, parks the guide and meets lastCut, which also
// frees piece 1.
void VagitableCutting_view::CuttingAction() {
    const Vegetable& v = vegetable();
    const int k = _guideIndex;
    if (k < 1 || k > _pieceCount) return;
    eng::Sprite* whole = _whole[size_t(k - 1)];
    eng::Sprite* cut = _cut[size_t(k - 1)];
    const eng::Vec2 shift(v.shifts[size_t(k - 1)], 0.0f);
    if (_veg == 3) {
        if (whole) whole->runAction(eng::MoveBy::create(kShiftTime, shift));
        // The cut picture is still hidden here, but it shifts along with the whole one so that
        // both lie in the same place when sidewaysCut() swaps them.
        if (cut) cut->runAction(eng::MoveBy::create(kShiftTime, shift));
    } else if (_veg == kOnion) {
        if (whole) whole->runAction(eng::MoveBy::create(kShiftTime, shift));
    } else {
        if (whole) whole->setVisible(false);
        if (cut) {
            cut->setVisible(true);
            if (v.hideLastPiece && k == _pieceCount)
                cut->runAction(
                    eng::Sequence::create({eng::MoveBy::create(kShiftTime, shift), eng::Hide::create()}));
            else
                cut->runAction(eng::MoveBy::create(kShiftTime, shift));
        }
    }
    // Stops at 1, so the index stays valid for the tables. Stop 1 is the sideways cut's place for
    // vegetable 3 and the onion, and the parked stop for the others.
    if (_guideIndex >= 2) --_guideIndex;
    if (_sliceGuide) _sliceGuide->setPosition(guideStop(_guideIndex));
    ++_cutCount;

    // A sidewaysAt of 0 means no sideways cut. From here on onTouchMoved() tests strokes to the
    // right instead of downward ones, until secondRound() clears the flag.
    if (v.sidewaysAt && _cutCount == v.sidewaysAt) {
        _sideways = true;
        if (_sliceGuide) {
            _sliceGuide->setRotation(kSidewaysTurn);
            _sliceGuide->setScaleY(v.sidewaysY);
        }
        // Slice 1 is never the piece being cut, as the eleventh cut handles slice 2, so it gets
        // its small shift here.
        if (_veg == kOnion && _whole[0])
            _whole[0]->runAction(eng::MoveBy::create(kShiftTime, kOnionFirstSliceNudge));
    }
    if (v.lastCut && _cutCount == v.lastCut) {
        // The left-hand piece is freed by the last cut.
        if (_whole[0]) _whole[0]->setVisible(false);
        if (eng::Sprite* first = _cut[0]) {
            first->setVisible(true);
            const eng::Vec2 firstShift(v.shifts[0], 0.0f);
            if (v.hideLastPiece)
                first->runAction(eng::Sequence::create(
                    {eng::MoveBy::create(kShiftTime, firstShift), eng::Hide::create()}));
            else
                first->runAction(eng::MoveBy::create(kShiftTime, firstShift));
        }
        endOfCutting();
    }
}

void VagitableCutting_view::sidewaysCut() {
    if (_veg == kOnion) {
        // The first cross piece's visibility counts the onion's sideways swipes: hidden means this
        // is the first, shown means this is the second and last. secondRound() must therefore hide
        // it again. If its picture failed to load, a single swipe ends the cutting.
        if (_cross[0] && !_cross[0]->isVisible()) {
            _cross[0]->setVisible(true);
        } else {
            if (_cross[1]) _cross[1]->setVisible(true);
            if (_cross[2]) _cross[2]->setVisible(true);
            for (int i = 1; i <= _pieceCount; ++i)
                if (_whole[size_t(i - 1)]) _whole[size_t(i - 1)]->setVisible(false);
            endOfCutting();
        }
        if (_sliceGuide) _sliceGuide->setPosition(kOnionGuideAfterSideways);
        // The second sideways swipe leaves no trail.
        _knifeOff = true;
        return;
    }
    // Vegetable 3 needs one sideways cut, which swaps every whole picture for its cut one at once.
    for (int i = 1; i <= _pieceCount; ++i) {
        if (_whole[size_t(i - 1)]) _whole[size_t(i - 1)]->setVisible(false);
        if (_cut[size_t(i - 1)]) _cut[size_t(i - 1)]->setVisible(true);
    }
    endOfCutting();
}

// Ends a round's cutting, in either round. The plate arrives after 0.5 + 1.0 = 1.5 seconds.
void VagitableCutting_view::endOfCutting() {
    _knifeOff = true;
    if (_sliceGuide) _sliceGuide->setVisible(false);
    if (eng::Sprite* plate = getToolPlate())
        plate->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPlateWait), eng::MoveTo::create(kPlateSlide, getToolPlateHome())}));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kPlateHintDelay, kHintScale, kHintForever);
    // Opens the pieces to onTouchBegan(). In the second round this follows the 254 set by
    // secondRound().
    for (eng::Sprite* piece : dragPieces()) piece->setOpacity(255);
}

// ---- The plate ----

void VagitableCutting_view::dropOnPlate() {
    // Expects a tool plate to exist; onTouchMoved() checks for it before calling.
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    for (eng::Sprite* piece : dragPieces()) {
        piece->setVisible(false);
        piece->setOpacity(0);
    }
    eng::Sprite* plate = getToolPlate();
    if (Hand_Indication* hint = getHint()) hint->Particle(plate->getPosition(), kDropBurstDelay, false);
    appriciation();
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // Cleared within the move, so later moves of the same touch cannot drop again and the release
    // does not put the pieces back.
    _dragging = false;
    if (_platePicture) {
        _platePicture->setVisible(true);
        // A jump over no distance hops on the spot. Its 0.3 seconds end before the plate starts to
        // leave after kPlateWait.
        _platePicture->runAction(eng::JumpBy::create(kPlateJump, {0.0f, 0.0f}, kPlateJumpHeight, 1));
    }
    plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPlateWait), eng::MoveTo::create(kPlateSlide, kPlateGone)}));
    playEffectOnce(kPutSound);
    // Only the first drop of the onion or the tomato leads to another round. Their second drop,
    // and the only drop of vegetables 3 and 6, ends the scene.
    if (vegetable().endCut && !_secondRound) {
        _secondRound = true;
        if (_veg == kOnion)
            scheduleOnce(&VagitableCutting_view::ResetOnion, kAfterDrop);
        else
            scheduleOnce(&VagitableCutting_view::ResetTomato, kAfterDrop);
    } else {
        scheduleOnce(&VagitableCutting_view::ReplaceScene, kAfterDrop);
    }
}

void VagitableCutting_view::putPiecesBack() {
    for (int i = 1; i <= _pieceCount; ++i) {
        eng::Sprite* cut = _cut[size_t(i - 1)];
        if (!cut) continue;
        // For the onion _cut holds no sprites, so this loop passes over it and the cross pieces
        // are handled below.
        cut->setPosition(_veg == 3 ? _dragStart[size_t(i - 1)] : piecePlace(i));
        cut->setLocalZOrder(0);
    }
    if (_veg != kOnion) return;
    for (eng::Sprite* cross : _cross) {
        if (!cross) continue;
        cross->setPosition(kCrossAt);
        cross->setLocalZOrder(0);
    }
}

// ---- The second round ----

void VagitableCutting_view::ResetOnion() {
    secondRound(kOnionEndPieceWait);
}

void VagitableCutting_view::ResetOnion(float) {
    ResetOnion();
}

void VagitableCutting_view::ResetTomato() {
    secondRound(kTomatoEndPieceWait);
}

void VagitableCutting_view::ResetTomato(float) {
    ResetTomato();
}

// Starts the cutting again from the last piece, without the end cut: the whole picture, the left
// end and the end guide stay hidden. The counters and flags must be reset together, as the cut
// count decides when the guide turns and when the round ends.
void VagitableCutting_view::secondRound(float endPieceWait) {
    _guideIndex = _pieceCount;
    _cutCount = 0;
    _knifeOff = false;
    _sideways = false;
    // The end piece arrives at 0.4 seconds, just as the slices show. It lies at z order 1 above
    // their 0, and it hides at 1.0 second for the onion or 0.8 for the tomato.
    if (_endRight)
        _endRight->runAction(
            eng::Sequence::create({eng::MoveTo::create(kEndPieceBackTime, kEndPieceBack),
                                   eng::DelayTime::create(endPieceWait), eng::Hide::create()}));
    for (int i = 1; i <= _pieceCount; ++i) {
        if (eng::Sprite* whole = _whole[size_t(i - 1)])
            whole->runAction(eng::Sequence::create({eng::DelayTime::create(kPiecesBack),
                                                    eng::Place::create(piecePlace(i)), eng::Show::create()}));
        if (eng::Sprite* cut = _cut[size_t(i - 1)]) {
            cut->setPosition(piecePlace(i));
            cut->setVisible(false);
        }
    }
    // Of the two vegetables that get a second round, only the onion had its guide turned and
    // stretched.
    if (_veg == kOnion && _sliceGuide) {
        _sliceGuide->setRotation(0.0f);
        _sliceGuide->setScaleY(1.0f);
    }
    for (eng::Sprite* cross : _cross) {
        if (!cross) continue;
        cross->setPosition(kCrossAt);
        cross->setVisible(false);
    }
    // The drop left the pieces at opacity 0. This makes them drawable again but still not
    // pickable, so that strokes over them do not start a drag.
    for (eng::Sprite* piece : dragPieces()) piece->setOpacity(254);
    // The plate must come back empty; the next drop shows the picture again.
    if (_platePicture) _platePicture->setVisible(false);
    if (_sliceGuide)
        _sliceGuide->runAction(
            eng::Sequence::create({eng::DelayTime::create(kGuideBack),
                                   eng::Place::create(guideStop(_pieceCount)), eng::Show::create()}));
}

// ---- The chain ----

void VagitableCutting_view::ReplaceScene() {
    // Keeps a second call from counting the same vegetable twice or replacing the scene again.
    if (_chained) return;
    _chained = true;
    const int before = VagitableCutCount;
    ++VagitableCutCount;
    if (FoodId == kBurgerMeal && before == 0) {
        WhichVagitable = kTomato;
        eng::Director::get().replaceScene(FrenchFry_PotatoCutting::createScene(), kChainFade);
        return;
    }
    // With the count starting at 0, a pizza's first finished vegetable makes it 1 and leads to the
    // onion, the second makes it 2 and leads to vegetable 6, and the third makes it 3 and falls
    // through to the hub. WhichVagitable must be set before createScene(), since init() reads it.
    if (FoodId == kPizza && (VagitableCutCount == 1 || VagitableCutCount == 2)) {
        WhichVagitable = VagitableCutCount == 1 ? kOnion : 6;
        eng::Director::get().replaceScene(VagitableCutting_view::createScene(), kChainFade);
        return;
    }
    // The end of every other chain (and of a chain that has nowhere left to go): back to the hub.
    CookingStepFrame::ReplaceScene();
}
