/*
 * Runs the making of a pizza as one chain of drags: flour, salt, oil and dough go into the
 * kneading bowl, then the kneaded dough is carried to the floured board, rolled out with the pin
 * and covered layer by layer. A touch sets a drag flag, a move that brings the dragged box onto
 * its target calls that drag's drop method, and the drop starts delayed actions on several sprites
 * at once. The next step begins from a callback at the end of those actions, so the order of the
 * steps lives in the callbacks and the delays must keep their relative order.
 */
#include "game/foodtruck/Pizza_rolling_decoration.h"

#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/foodtruck/Pizza_Stove_View.h"
#include "game/platform/Zorbix.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

const char* const Pizza_rolling_decoration::kCheeseAnimation = "Animation_2";

namespace {

// One tool: its sprite on the plate (in the plate's space), its use sprite and the side it comes from.
struct ToolRow {
    const char* platePicture;
    eng::Vec2 onPlate;
    const char* usePicture;
    int side;
};
constexpr int R = Pizza_rolling_decoration::kRight, L = Pizza_rolling_decoration::kLeft;
// Row k - 1 belongs to tool k. Tools that enter from the right stand at x 141 to 148 on the plate,
// those from the left at 277 to 298, because ToolEnter mirrors the plate picture on the left. A
// tool that changes sides needs a new place as well.
const ToolRow kToolRows[Pizza_rolling_decoration::kTools] = {
    {"PizzaRD_Tool1.png", {145, 212}, "PizzaRD_Tool1.png", R},
    {"StoveView_Tool2.png", {286, 202}, "StoveView_UseTool2.png", L},
    {"StoveView_Tool1.png", {148, 237}, "StoveView_UseTool1.png", R},
    {"PizzaRD_Tool1.png", {141, 208}, "PizzaRD_Tool1.png", R},
    {"PizzaRD_ToolPlate2.png", {277, 189}, "PizzaRD_Tool2.png", L},
    {"VagitableCutting_V5_plat.png", {142, 161}, "VagitableCutting_V5_plat.png", R},
    {"VagitableCutting_V6_plat.png", {287, 161}, "VagitableCutting_V6_plat.png", L},
    {"PizzaRD_ToolPlate3.png", {298, 178}, "PizzaRD_Tool3.png", L},
    {"PizzaRD_Tool4.png", {144, 195}, "PizzaRD_Tool4.png", R},
};
// Tool numbers count from 1 and the arrays from 0, hence the k - 1 at each access. Tools 1 to 4
// have no names here: 1 to 3 go into the kneading bowl, 4 onto the board, and 5 to 9 onto the
// rolled base.
constexpr int kSauce = 5, kFirstTopping = 6, kSecondTopping = 7, kPourer = 8, kCheese = 9;
// A dragged sprite rises to 10, above the rim, hand and particles at 2 and the resting use sprites
// and drips at 5.
constexpr int kUseZ = 5, kDraggedZ = 10;
const eng::Vec2 kUseLift{0, 70};

// The plate: built at its right-hand home, its homes on either side (x before the edge offset), where it
// leaves to on either side.
const eng::Vec2 kPlateBuiltAt{947, 444};
constexpr float kRightHomeX = 947.0f, kRightHomeY = 444.0f, kLeftHomeX = 93.0f, kLeftHomeY = 468.0f;
// Each point shares its y with the home on the same side (444 right, 468 left), so the plate
// slides out level.
const eng::Vec2 kRightOut{1500, 444}, kLeftOut{-800, 468};
constexpr float kPlateEnterDelay = 0.5f;

// The bowls and what lies in them.
const eng::Vec2 kDoughBowlAt{Pizza_rolling_decoration::kDoughBowlX, Pizza_rolling_decoration::kDoughBowlY};
const eng::Vec2 kInDoughBowl{110, 88};
const eng::Vec2 kKneadingAt{559, 248}, kSaltLayerAt{560, 293};
const eng::Vec2 kHandAt{549, 335};
const eng::Vec2 kBowlTargetAt{560, 324};
// Particles.
const eng::Vec2 kFlourDustAt{550, 380}, kBoardDustAt{669, 333}, kSaltGrainsAt{598, 477},
    kDoughDripAt{505, 413};
const eng::Vec2 kSauceDripAt{618, 375}, kPourerDripAt{675, 406};
constexpr float kEmission = 2.0f;
// The board and what lies on it.
const eng::Vec2 kBoardFlourAt{651, 241}, kBaseAt{652, 245}, kToppingAt{653, 248};
constexpr float kBaseStartScale = 0.3f;
const eng::Vec2 kPinStart{1500, 245};
// The cheese machine.
const eng::Vec2 kCheeseAt{576, 167};
constexpr float kCheeseScale = 2.0f;
// Children of the sauce bowl's and the pourer's use sprites.
const eng::Vec2 kSauceInBowlAt{105, 84}, kPourerContentsAt{83, 60}, kPourerLayerAt{84, 55};

// Hints.
const eng::Vec2 kRightHintFrom{890, 546}, kLeftHintFrom{93, 568};
constexpr float kToolHintDelay = 1.5f, kHintScale = 0.6f;
constexpr int kHintForever = -2;

// Tool 1, the flour: poured turned -70 at (633, 383).
const eng::Vec2 kFlourPourAt{633, 383};
constexpr float kPourTurn = -70.0f;
constexpr float kLayerFillDelay = 0.3f, kLayerFill = 2.0f;
constexpr float kSoundDelay = 0.5f;
// The use sprite starts turning back at 2.5 s and is hidden at 2.7 s. The tool is shown on the
// plate again at 2.5 s, before the plate leaves at 3.0 s, so it rides out with the plate.
constexpr float kFlourGone = 2.5f, kTurnBack = 0.2f;
const eng::Vec2 kUseAway{1200, 0};
constexpr float kUseAwayTime = 0.7f;
constexpr float kFlourPlateDelay = 3.0f;
// Tool 2, the salt: shaken three times at (591, 422).
const eng::Vec2 kSaltShakeAt{591, 422};
const eng::Vec2 kSaltShake{0, 30};
constexpr float kSaltShakeTime = 0.3f, kSaltFillDelay = 0.5f, kSaltFill = 0.4f, kSaltGone = 2.4f;
constexpr unsigned kSaltShakes = 3;
constexpr float kSaltPlateDelay = 3.0f;
// Tool 3, the oil: poured at (622, 377) with one hop of 100.
const eng::Vec2 kOilPourAt{622, 377};
constexpr float kOilFillDelay = 0.5f, kOilFill = 1.0f, kOilHop = 1.0f, kOilHopHeight = 100.0f,
                kOilAfterHop = 2.0f;
constexpr float kOilBack = 3.0f, kOilPlateDelay = 3.3f;
const eng::Vec2 kDoughBowlHintFrom{257, 201};
constexpr float kDoughBowlHintDelay = 4.0f;
// The dough bowl poured into the kneading bowl, the kneading, and the kneaded dough carried aside.
const eng::Vec2 kDoughPourAt{437, 476};
constexpr float kDoughPourTurn = 70.0f;
constexpr float kDoughMoveDelay = 0.2f, kDoughMove = 2.0f, kDoughBowlBack = 2.0f, kDoughBowlHome = 0.7f;
constexpr float kDoughBowlLeave = 0.5f;
const eng::Vec2 kDoughBowlAway{-800, 0};
constexpr float kHandDelay = 3.0f, kHandWork = 5.0f, kHandLeave = 0.7f;
const eng::Vec2 kHandAway{-1200, 0};
// Counted from the drop of the dough bowl: the hand appears at 3 s and starts to leave after 5 s
// of work, at 8 s, just when the bowl begins to move aside.
constexpr float kKneadingAside = 8.0f, kKneadingAsideTime = 0.7f;
const eng::Vec2 kKneadedAside{276, 236};
// The second picture is listed twice, so in each 0.9 s round it stays for 0.6 s and the first for
// 0.3 s.
const std::vector<std::string> kHandFrames = {"Pizza_BreadMacking_Hand1.png", "Pizza_BreadMacking_Hand2.png",
                                              "Pizza_BreadMacking_Hand2.png"};
constexpr float kHandFrame = 0.3f;
const std::vector<std::string> kKneadFrames = {
    "Pizza_BreadMacking_Bowl2Anim1.png", "Pizza_BreadMacking_Bowl2Anim2.png",
    "Pizza_BreadMacking_Bowl2Anim3.png", "Pizza_BreadMacking_Bowl2Anim4.png"};
constexpr float kKneadFrame = 0.7f, kKneadDelay = 0.2f, kLayersFade = 2.0f;
constexpr unsigned kKneadLoops = 3;
// Tool 4, the board's flour.
const eng::Vec2 kBoardPourOffset{100, 100};
constexpr float kBoardFlourDelay = 0.2f, kBoardFlourFade = 2.0f, kBoardPlateDelay = 3.0f;
const eng::Vec2 kKneadedHintFrom{276, 277};
constexpr float kKneadedHintDelay = 3.5f;
// The kneaded dough on the board; the pin rolls in; the bowls leave.
constexpr float kPinInDelay = 0.5f, kPinIn = 0.7f;
const eng::Vec2 kPinHintFrom{651, 327}, kPinHintTo{664, 147};
constexpr float kPinHintDelay = 1.0f, kBowlsLeaveDelay = 0.5f, kBowlsLeave = 0.7f;
const eng::Vec2 kBowlsAway{-800, 0};
// The pin: its two pictures, the lump's fade, the pin's exit.
const std::vector<std::string> kPinFrames = {"Pizza_BreadMacking_Belan2.png", "Pizza_BreadMacking_Belan.png"};
constexpr float kPinFrame = 0.3f, kLumpFade = 0.1f, kPinLeaveDelay = 0.5f, kPinLeave = 0.7f;
const eng::Vec2 kPinAway{800, 0};
// Tools 5 to 9 on the base.
const eng::Vec2 kSaucePourAt{540, 420};
// The use sprite is hidden at 2.0 + 0.2 = 2.2 s, the tool shows on the plate at 2.1 + 0.2 = 2.3 s,
// and the plate leaves at 2.4 s. If one of these delays changes, the three must keep this order.
// The pourer below follows the same pattern at 3.2, 3.3 and 3.4 s.
constexpr float kSauceTurn = 50.0f, kSauceGone = 2.0f, kSauceBack = 2.1f, kSaucePlateDelay = 2.4f;
const eng::Vec2 kToppingDropAt{540, 420};
constexpr float kToppingPlateDelay = 1.0f;
const eng::Vec2 kPourerAt{719, 438};
constexpr float kPourerTurn = -50.0f, kPourerGone = 3.0f, kPourerBack = 3.1f, kPourerPlateDelay = 3.4f;
constexpr float kCheeseShown = 3.0f, kCheeseFade = 2.0f, kCheeseBack = 3.1f, kCheesePlateDelay = 3.4f;
constexpr float kEndBurstDelay = 5.0f;

const char* const kPourSound = "pour_fruits.mp3";

}  // namespace

// Creates the sprites of the whole chain at once. What is not needed yet is invisible, fully
// transparent, scaled to 0 or placed off to the side, and the later methods only reveal and move
// it.
bool Pizza_rolling_decoration::init() {
    if (!initFrame(Pizza_RD_hint, Pizza_RD_Setting)) return false;
    addBackground("Pizza_BreadMacking_BG.png");
    _doughBowl = createSprite(this, "Pizza_BreadMacking_Bowl3.png", kDoughBowlAt, 1, 1, 0);
    if (_doughBowl) {
        // Opacity doubles as a state mark, since 254 looks the same as 255. The bowl waits at 254
        // until the callback in oilIn sets 255, and doughBowlIn sets 254 again once it has been
        // used. _kneaded follows the same scheme through boardFloured and kneadedOnBoard.
        _doughBowl->setOpacity(254);
        // The dough and the bowl's upper picture are children of the bowl, so they move and turn
        // with it, and kInDoughBowl is in the bowl's own space.
        _bowlDough = createSprite(_doughBowl, "Pizza_BreadMacking_BowlAnim3.png", kInDoughBowl, 1, 1, 0);
        createSprite(_doughBowl, "Pizza_BreadMacking_BowlUp3.png", kInDoughBowl, 1, 1, 0);
    }
    _kneadingBowl = createSprite(this, "Pizza_BreadMacking_Bowl2.png", kKneadingAt, 1, 1, 0);
    // The layers in the kneading bowl start at scale 0, and each drop grows its own layer to 1.
    _flour = createSprite(this, "Pizza_BreadMacking_Bowl2Flor.png", kKneadingAt, 0, 0, 0);
    _salt = createSprite(this, "StoveView_SaltUse.png", kSaltLayerAt, 0, 0, 0);
    _oil = createSprite(this, "Pizza_BreadMacking_Bowl2Oil.png", kKneadingAt, 0, 0, 0);
    _kneaded = createSprite(this, "Pizza_BreadMacking_Bowl2Flor2.png", kKneadingAt, 0, 0, 0);
    if (_kneaded) _kneaded->setOpacity(254);
    _hand = createSprite(this, "Pizza_BreadMacking_Hand1.png", kHandAt, 1, 1, 2);
    if (_hand) _hand->setVisible(false);
    _flourDust = addStoppedParticle("FloarDrop.plist", kFlourDustAt, 2);
    // Each resetSystem gives a burst of 2 s. This one emitter serves tool 1 over the bowl and
    // later tool 4 over the board.
    _flourDust->setDuration(kEmission);
    _saltGrains = addStoppedParticle("sugarPar.plist", kSaltGrainsAt, 2);
    _doughDrip = addStoppedParticle("YastDropBowl.plist", kDoughDripAt, 2);
    _doughDrip->setDuration(kEmission);
    // The rim is a separate picture at z 2, so the layers at 0 and a pouring use sprite at 0 or 1
    // stay behind it. It must move together with _kneadingBowl, as doughBowlIn and kneadedOnBoard
    // do.
    _kneadingRim = createSprite(this, "Pizza_BreadMacking_BowlUp2.png", kKneadingAt, 1, 1, 2);
    eng::Sprite* plate = addToolPlate(kPlateBuiltAt, 0);
    for (int k = 1; k <= kTools; ++k) {
        const ToolRow& row = kToolRows[k - 1];
        eng::Sprite* tool = createSprite(plate, row.platePicture, row.onPlate, 1, 1, 0);
        if (tool) tool->setVisible(false);
        _tools[size_t(k - 1)] = tool;
    }
    for (int k = 1; k <= kTools; ++k) {
        // Use sprites belong to the layer, not to the plate, so they can follow the finger
        // anywhere. The place given here does not matter, because onTouchMoved sets it before the
        // sprite is seen.
        eng::Sprite* use = createSprite(this, kToolRows[k - 1].usePicture, {0, 0}, 1, 1, kUseZ);
        if (use) use->setVisible(false);
        _uses[size_t(k - 1)] = use;
    }
    // The sauce bowl and the pourer carry their contents as children. The contents turn with the
    // vessel and shrink to nothing while the matching layer grows on the pizza.
    if (eng::Sprite* sauceBowl = _uses[size_t(kSauce - 1)]) {
        _sauceInBowl = createSprite(sauceBowl, "PizzaRD_Tool2_1.png", kSauceInBowlAt, 1, 1, kUseZ);
        createSprite(sauceBowl, "PizzaRD_Tool2_2.png", kSauceInBowlAt, 1, 1, kUseZ);
    }
    if (eng::Sprite* pourer = _uses[size_t(kPourer - 1)]) {
        _pourerContents = createSprite(pourer, "PizzaRD_Tool3_1.png", kPourerContentsAt, 1, 1, kUseZ);
        createSprite(pourer, "PizzaRD_Tool3_2.png", kPourerLayerAt, 1, 1, kUseZ);
    }
    _sauceDrip = addStoppedParticle("RedSosDrop.plist", kSauceDripAt, kUseZ);
    _pourerDrip = addStoppedParticle("SoyParticle.plist", kPourerDripAt, kUseZ);
    _boardFlour = createSprite(this, "Pizza_BreadMacking_RFloar.png", kBoardFlourAt, 1, 1, 0);
    if (_boardFlour) _boardFlour->setOpacity(0);
    _lump = createSprite(this, "Pizza_BreadMacking_PizzaBread1.png", kBoardFlourAt, 1, 1, 0);
    if (_lump) _lump->setVisible(false);
    _base = createSprite(this, "Pizza_BreadMacking_PizzaBread4.png", kBaseAt, kBaseStartScale,
                         kBaseStartScale, 0);
    if (_base) _base->setVisible(false);
    // Layer 1 is laid by the sauce, 2 and 3 by the two toppings, 4 by the pourer and 5 by the
    // cheese. The fifth also starts transparent, because cheeseOn fades it in instead of growing
    // it.
    for (int n = 1; n <= 5; ++n) {
        eng::Sprite* layer =
            createSprite(this, formatText("Pizza_BreadMacking_Dacorate%d.png", n), kToppingAt, 0, 0, 0);
        if (layer && n == 5) layer->setOpacity(0);
        _toppings[size_t(n - 1)] = layer;
    }
    _cheese = eng::SkeletonAnimation::createWithFile("Chess_Machin.json", "Chess_Machin.atlas");
    _cheese->setPosition(kCheeseAt);
    _cheese->setScale(kCheeseScale);
    // The loop already runs while the machine is hidden, so cheeseOn only has to show it. It does
    // not restart at the first frame then.
    _cheese->setAnimation(0, kCheeseAnimation, true);
    _cheese->setTimeScale(kCheeseTimeScale);
    _cheese->setVisible(false);
    addChild(_cheese, 0);
    _pin = createSprite(this, "Pizza_BreadMacking_Belan.png", kPinStart, 1, 1, 0);
    // Serves as a hit box: targetOf uses its bounds as the drop area for tools 1 to 3 and the
    // dough bowl. The z of -1 puts it beneath what is added at 0 or above.
    _bowlTarget = createSprite(this, "CloseNormal.png", kBowlTargetAt, 1, 1, -1);

    // Starts the chain. The later ToolEnter calls come from callbacks of the steps themselves.
    ToolEnter(1, kRight);
    // Inside the dough scene's layer it takes that layer's squeeze, anchor and banner shrink: only the Back
    // key, the reward listener and the touches are its own.
    scheduleOnce(&ScreenBase::KeyBackOn, kBackKeyDelay);
    Zorbix::removeZorbixRewardListener();
    // The method pointers name the base class, but the touch methods are virtual, so the calls
    // arrive in this class's overrides.
    eng::listenTouches(static_cast<CookingStepFrame*>(this), &CookingStepFrame::onTouchBegan,
                       &CookingStepFrame::onTouchMoved, &CookingStepFrame::onTouchEnded,
                       &CookingStepFrame::onTouchCancelled);
    return true;
}

// ---- The tool plate ----

void Pizza_rolling_decoration::ToolEnter(int index, int side) {
    // Brings in tool `index` from `side`: turns the plate, sets its home, starts the hint and
    // slides the plate in. It only shows the new tool and never hides the old one, which is up to
    // the callback of the step before. An index outside 1 to kTools is ignored.
    if (index < 1 || index > kTools) return;
    eng::Sprite* plate = getToolPlate();
    eng::Vec2 hintFrom;
    if (side == kRight) {
        if (plate) plate->setFlippedX(false);
        // The edge offset pushes both homes outwards. With an offset of 20 the plate would stop at
        // x 967 on the right and at 73 on the left.
        setToolPlateHome({kRightHomeX + edgeOffset(), kRightHomeY});
        hintFrom = kRightHintFrom;
    } else if (side == kLeft) {
        if (plate) plate->setFlippedX(true);
        setToolPlateHome({kLeftHomeX - edgeOffset(), kLeftHomeY});
        hintFrom = kLeftHintFrom;
    }
    if (Hand_Indication* hint = getHint(); hint && (side == kRight || side == kLeft)) {
        hint->HideHand();
        // The first three tools are shown the way to the kneading bowl, the later ones the way to
        // the board.
        const eng::Vec2 to = index <= 3 ? kBowlTargetAt : kBoardFlourAt;
        hint->OneWayMove(hintFrom, to, 0, kToolHintDelay, kHintScale, kHintForever);
    }
    if (eng::Sprite* tool = _tools[size_t(index - 1)]) tool->setVisible(true);
    // The plate slides from wherever it stands, so it must already wait on the entry side;
    // plateOut sees to that through jumpTo. The home is read while the action is being built, so
    // it has to be set above first.
    if (plate)
        plate->runAction(afterDelay(kPlateEnterDelay, eng::MoveTo::create(kPlateSlide, getToolPlateHome())));
}

// Slides the plate out after `delay`, pauses, then runs `callback` while the plate is out of view;
// that is the moment to swap tools. `jumpTo` moves the plate in no time to the opposite side when
// the next tool enters there. It is null when the next tool enters from the side the plate left
// by, as with tools 7 and 8 on the left.
void Pizza_rolling_decoration::plateOut(float delay, const eng::Vec2& out, const eng::Vec2* jumpTo,
                                        std::function<void()> callback) {
    eng::Sprite* plate = getToolPlate();
    if (!plate) return;
    plate->runAction(eng::Sequence::create({
        eng::DelayTime::create(delay),
        eng::MoveTo::create(kPlateSlide, out),
        jumpTo ? eng::MoveTo::create(0.0f, *jumpTo) : nullptr,
        eng::DelayTime::create(kPlatePause),
        eng::CallFunc::create(std::move(callback)),
    }));
}

// ---- Touches ----

eng::Rect Pizza_rolling_decoration::doughProbe() const {
    // A small square at the middle of the dough's left edge stands in for the whole box. The dough
    // comes from the left of the board, so it must be carried almost fully over before the left
    // edge meets the flour.
    if (!_kneaded) return eng::Rect::ZERO;
    const eng::Rect box = _kneaded->getBoundingBox();
    return eng::Rect(box.getMinX(), box.getMidY(), kProbeSide, kProbeSide);
}

// The box a dragged tool has to touch in order to drop. Tools 5 to 9 use the box of the base, so
// their drop area depends on the scale to which the pin has rolled it.
eng::Rect Pizza_rolling_decoration::targetOf(int k) const {
    if (k <= 3) return boxInLayer(_bowlTarget);
    if (k == 4) return eng::Rect(kBoardSquareX, kBoardSquareY, kBoardSquareSide, kBoardSquareSide);
    return boxInLayer(_base);
}

bool Pizza_rolling_decoration::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    // Tools are tested in the plate's space, because they are its children. The bowl, the dough
    // and the pin are tested in the layer's.
    const eng::Vec2 onPlate = pointIn(getToolPlate(), touch);
    const eng::Vec2 p = layerPoint(touch);
    for (int k = 1; k <= kTools; ++k) {
        eng::Sprite* tool = _tools[size_t(k - 1)];
        if (!canPick(tool, onPlate, true)) continue;
        playTapSound();
        // Only the choice is noted here. The tool stays on the plate until the first move swaps it
        // for its use sprite, so a plain tap changes nothing visible.
        _tool = k;
        if (eng::Sprite* use = _uses[size_t(k - 1)]) use->setLocalZOrder(kDraggedZ);
    }
    if (canPick(_doughBowl, p)) {
        playTapSound();
        _bowlDrag = true;
        _doughBowl->setLocalZOrder(kDraggedZ);
    }
    if (canPick(_kneaded, p)) {
        playTapSound();
        _kneadedDrag = true;
        _kneaded->setLocalZOrder(kDraggedZ);
    }
    if (canPick(_pin, p)) {
        playTapSound();
        _pinDrag = true;
    }
    return true;
}

void Pizza_rolling_decoration::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    RZ_Setting_Panel* panel = getPanel();
    const eng::Vec2 p = layerPoint(touch);
    if (_tool) {
        eng::Sprite* tool = _tools[size_t(_tool - 1)];
        eng::Sprite* use = _uses[size_t(_tool - 1)];
        if (tool) tool->setVisible(false);
        if (use) {
            use->setVisible(true);
            use->setPosition(p + kUseLift);
        }
        if (panel) panel->hide_setting_panal();
        // dropTool clears _tool, so a drop happens once per drag and later moves of the same
        // finger no longer pull the sprite along.
        if (use && use->getBoundingBox().intersectsRect(targetOf(_tool))) dropTool();
    }
    if (_bowlDrag && _doughBowl) {
        _doughBowl->setPosition(p + kUseLift);
        if (panel) panel->hide_setting_panal();
        if (_doughBowl->getBoundingBox().intersectsRect(targetOf(1))) doughBowlIn();
    }
    if (_kneadedDrag && _kneaded) {
        _kneaded->setPosition(p + kUseLift);
        if (panel) panel->hide_setting_panal();
        if (_boardFlour && doughProbe().intersectsRect(_boardFlour->getBoundingBox())) kneadedOnBoard();
    }
    if (_pinDrag && _pin) rollPin(touch);
}

void Pizza_rolling_decoration::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // Reached with _tool set only if the drag ended without a drop: the use sprite vanishes and
    // the tool is back on the plate. After a drop the flag is already 0, and the running pour is
    // left alone. The bowl and dough branches work the same way.
    if (_tool) {
        if (eng::Sprite* tool = _tools[size_t(_tool - 1)]) tool->setVisible(true);
        if (eng::Sprite* use = _uses[size_t(_tool - 1)]) {
            use->setVisible(false);
            use->setLocalZOrder(0);
        }
        _tool = 0;
    }
    if (_bowlDrag) {
        if (_doughBowl) {
            _doughBowl->setRotation(0);
            _doughBowl->setPosition(kDoughBowlAt);
            _doughBowl->setLocalZOrder(0);
        }
        _bowlDrag = false;
    }
    if (_kneadedDrag) {
        if (_kneaded) {
            _kneaded->setPosition({kKneadedHomeX, kKneadedHomeY});
            _kneaded->setLocalZOrder(0);
        }
        _kneadedDrag = false;
    }
    // The pin has no home to return to; it stays where the finger left it, and rolling goes on
    // from there with the next drag.
    _pinDrag = false;
}

// ---- Tools 1 to 4 and the kneading ----

void Pizza_rolling_decoration::dropTool() {
    // The common part of each drop. The number is kept in k because _tool is cleared first, which
    // keeps onTouchEnded from undoing the drop.
    const int k = _tool;
    _tool = 0;
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    // Marks the tool as used without a visible change, since several steps show it on the plate
    // again before the plate leaves.
    if (eng::Sprite* tool = _tools[size_t(k - 1)]) tool->setOpacity(254);
    // From the dragged height down to 1, below the rim and the particles at 2. Some of the steps
    // below lower it further to 0.
    if (eng::Sprite* use = _uses[size_t(k - 1)]) use->setLocalZOrder(1);
    switch (k) {
        case 1:
            flourIn();
            break;
        case 2:
            saltIn();
            break;
        case 3:
            oilIn();
            break;
        case 4:
            boardFloured();
            break;
        case kSauce:
            sauceOn();
            break;
        case kFirstTopping:
        case kSecondTopping:
            toppingOn(k);
            break;
        case kPourer:
            pourerOn();
            break;
        case kCheese:
            cheeseOn();
            break;
        default:
            break;
    }
}

void Pizza_rolling_decoration::flourIn() {
    eng::Sprite* use = _uses[0];
    eng::Sprite* tool = _tools[0];
    if (use) {
        use->setRotation(kPourTurn);
        use->setPosition(kFlourPourAt);
        // Hidden first, then moved 1200 to the right, so the trip is not seen.
        use->runAction(
            eng::Sequence::create({eng::DelayTime::create(kFlourGone), eng::RotateTo::create(kTurnBack, 0),
                                   eng::Hide::create(), eng::MoveBy::create(kUseAwayTime, kUseAway)}));
    }
    if (_flour) _flour->runAction(afterDelay(kLayerFillDelay, eng::ScaleTo::create(kLayerFill, 1.0f)));
    playEffectOnce(kDropSound);
    runAction(afterDelay(kSoundDelay, SoundAction::create("pour_cakemix.mp3", 1.59f)));
    _flourDust->resetSystem();
    if (tool) tool->runAction(afterDelay(kFlourGone, eng::Show::create()));
    // The plate leaves to the right and jumps to the left, where the salt comes in. Hiding tool 1
    // after ToolEnter is fine, because the plate is still out of view and waits another 0.5 s.
    plateOut(kFlourPlateDelay, kRightOut, &kLeftOut, [this] {
        ToolEnter(2, kLeft);
        if (_tools[0]) _tools[0]->setVisible(false);
    });
}

void Pizza_rolling_decoration::saltIn() {
    eng::Sprite* use = _uses[1];
    if (use) {
        use->setPosition(kSaltShakeAt);
        use->setTexture("StoveView_UseTool2_2.png");
        use->setLocalZOrder(0);
    }
    playEffectOnce(kDropSound);
    runAction(afterDelay(kSoundDelay, SoundAction::create("SaltSound 2.mp3", 1.43f)));
    if (use) {
        // Three shakes of 0.3 s up and 0.3 s down take 1.8 s, and the grains burst at the top of
        // each. Up and down cancel out, so the sprite ends where it began. The separate hide runs
        // alongside and comes at 2.4 s, after the last shake.
        use->runAction(eng::Repeat::create(
            eng::Sequence::create({eng::MoveBy::create(kSaltShakeTime, kSaltShake),
                                   eng::CallFunc::create([this] { _saltGrains->resetSystem(); }),
                                   eng::MoveBy::create(kSaltShakeTime, -kSaltShake)}),
            kSaltShakes));
        use->runAction(afterDelay(kSaltGone, eng::Hide::create()));
    }
    if (_salt) _salt->runAction(afterDelay(kSaltFillDelay, eng::ScaleTo::create(kSaltFill, 1.0f)));
    if (eng::Sprite* tool = _tools[1]) tool->runAction(afterDelay(kSaltGone, eng::Show::create()));
    plateOut(kSaltPlateDelay, kLeftOut, &kRightOut, [this] {
        ToolEnter(3, kRight);
        if (_tools[1]) _tools[1]->setVisible(false);
    });
}

// Borrows the stove scene's pour, so a change to oilPour shows in both scenes. Its seven frames of
// 0.4 s take 2.8 s and end before oilIn hides the bottle at 3.0 s.
void Pizza_rolling_decoration::OilAnimation() {
    if (eng::Sprite* use = _uses[2]) use->runAction(Pizza_Stove_View::oilPour());
}

void Pizza_rolling_decoration::oilIn() {
    eng::Sprite* use = _uses[2];
    if (use) {
        use->setPosition(kOilPourAt);
        use->setLocalZOrder(0);
        OilAnimation();
    }
    if (_oil) _oil->runAction(afterDelay(kOilFillDelay, eng::ScaleTo::create(kOilFill, 1.0f)));
    playEffectOnce(kDropSound);
    runAction(afterDelay(kSoundDelay, SoundAction::create("oil  pour.mp3", 1.5f)));
    if (use)
        use->runAction(eng::Sequence::create({eng::JumpBy::create(kOilHop, {0, 0}, kOilHopHeight, 1),
                                              eng::DelayTime::create(kOilAfterHop), eng::Hide::create()}));
    if (eng::Sprite* tool = _tools[2]) tool->runAction(afterDelay(kOilBack, eng::Show::create()));
    // No jump and no ToolEnter here: the next step is the dough bowl, which is enabled by opacity
    // 255. The plate stays out on the right, where tool 4 enters later.
    plateOut(kOilPlateDelay, kRightOut, nullptr, [this] {
        if (_tools[2]) _tools[2]->setVisible(false);
        if (_doughBowl) _doughBowl->setOpacity(255);
    });
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kDoughBowlHintFrom, kBowlTargetAt, 0, kDoughBowlHintDelay, kHintScale, kHintForever);
}

void Pizza_rolling_decoration::doughBowlIn() {
    // Cleared at once, so that lifting the finger does not send the bowl home in the middle of its
    // pour.
    _bowlDrag = false;
    playEffectOnce(kDropSound);
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _doughBowl->setRotation(kDoughPourTurn);
    _doughBowl->setPosition(kDoughPourAt);
    _doughBowl->setLocalZOrder(1);
    _doughDrip->resetSystem();
    _doughBowl->setOpacity(254);
    if (_bowlDough)
        _bowlDough->runAction(afterDelay(kDoughMoveDelay, eng::ScaleTo::create(kDoughMove, 0.0f)));
    if (_kneaded) _kneaded->runAction(afterDelay(kDoughMoveDelay, eng::ScaleTo::create(kDoughMove, 1.0f)));
    _doughBowl->runAction(
        eng::Sequence::create({eng::DelayTime::create(kDoughBowlBack), eng::RotateTo::create(kTurnBack, 0),
                               eng::MoveTo::create(kDoughBowlHome, kDoughBowlAt),
                               eng::MoveBy::create(kDoughBowlLeave, kDoughBowlAway)}));
    if (_hand)
        _hand->runAction(eng::Sequence::create({eng::DelayTime::create(kHandDelay), eng::Show::create(),
                                                eng::DelayTime::create(kHandWork),
                                                eng::MoveBy::create(kHandLeave, kHandAway)}));
    // Starts the kneading pictures at the same 3 s at which the hand is shown above.
    scheduleOnce(&Pizza_rolling_decoration::HandAnimation, kHandDelay);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    for (eng::Sprite* part : {_kneadingBowl, _kneadingRim})
        if (part)
            part->runAction(
                afterDelay(kKneadingAside, eng::MoveTo::create(kKneadingAsideTime, kKneadedAside)));
    // Bowl, rim and dough get the same delay and target, so they move as one. Only the dough's
    // sequence carries the callback, so tool 4 is called once, 8.7 s after the drop.
    if (_kneaded)
        _kneaded->runAction(eng::Sequence::create({eng::DelayTime::create(kKneadingAside),
                                                   eng::MoveTo::create(kKneadingAsideTime, kKneadedAside),
                                                   eng::CallFunc::create([this] { ToolEnter(4, kRight); })}));
}

// The kneading pictures run 4 x 0.7 s x 3 = 8.4 s after a 0.2 s delay, so they still change while
// the dough moves aside 5 s into the kneading. The oil, salt and flour layers are gone after 2 s;
// they do not travel with the bowl and would otherwise stay behind.
void Pizza_rolling_decoration::HandAnimation() {
    if (_hand) _hand->runAction(eng::RepeatForever::create(eng::Animate::create(kHandFrames, kHandFrame)));
    if (_kneaded)
        _kneaded->runAction(
            afterDelay(kKneadDelay, eng::Animate::create(kKneadFrames, kKneadFrame, kKneadLoops)));
    for (eng::Sprite* layer : {_oil, _salt, _flour})
        if (layer) layer->runAction(eng::FadeTo::create(kLayersFade, 0));
}

// Ignores the float, so a timer that passes the elapsed time can start the kneading.
void Pizza_rolling_decoration::HandAnimation(float) {
    HandAnimation();
}

void Pizza_rolling_decoration::boardFloured() {
    playEffectOnce(kDropSound);
    eng::Sprite* use = _uses[3];
    if (use) {
        use->setLocalZOrder(0);
        use->setPosition(kBoardFlourAt + kBoardPourOffset);
        use->setRotation(kPourTurn);
        use->runAction(
            eng::Sequence::create({eng::DelayTime::create(kFlourGone), eng::RotateTo::create(kTurnBack, 0),
                                   eng::Hide::create(), eng::MoveBy::create(kUseAwayTime, kUseAway)}));
    }
    if (_boardFlour)
        _boardFlour->runAction(afterDelay(kBoardFlourDelay, eng::FadeTo::create(kBoardFlourFade, 255)));
    // The shared dust emitter moves from the bowl to the board and stays there.
    _flourDust->setPosition(kBoardDustAt);
    _flourDust->resetSystem();
    if (eng::Sprite* tool = _tools[3]) tool->runAction(afterDelay(kFlourGone, eng::Show::create()));
    // Only now may the kneaded dough be dragged, so no ToolEnter follows. The plate waits on the
    // left through the whole rolling, until rollPin calls in the sauce from that side.
    plateOut(kBoardPlateDelay, kRightOut, &kLeftOut, [this] {
        if (_tools[3]) _tools[3]->setVisible(false);
        if (_kneaded) _kneaded->setOpacity(255);
    });
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kKneadedHintFrom, kBoardFlourAt, 0, kKneadedHintDelay, kHintScale, kHintForever);
}

void Pizza_rolling_decoration::kneadedOnBoard() {
    _kneadedDrag = false;
    playEffectOnce(kDropSound);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _kneaded->setOpacity(254);
    // The dough is replaced by the lump on the board. The empty bowl and rim then leave without
    // it, 800 to the left, while the pin rolls in; both moves take from 0.5 to 1.2 s.
    _kneaded->setVisible(false);
    if (_lump) _lump->setVisible(true);
    if (_pin) _pin->runAction(afterDelay(kPinInDelay, eng::MoveTo::create(kPinIn, kBaseAt)));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPinHintFrom, kPinHintTo, 0, kPinHintDelay, kHintScale, kHintForever);
    for (eng::Sprite* part : {_kneadingBowl, _kneadingRim})
        if (part) part->runAction(afterDelay(kBowlsLeaveDelay, eng::MoveBy::create(kBowlsLeave, kBowlsAway)));
}

// ---- The pin ----

void Pizza_rolling_decoration::BelanAnimation() {
    if (_pin) _pin->runAction(eng::Animate::create(kPinFrames, kPinFrame));
}

void Pizza_rolling_decoration::rollPin(const eng::Touch* touch) {
    // Follows the finger's vertical travel, not its place, so the pin does not jump when it is
    // grabbed off centre. The x is fixed, and the y is held between kPinLowY and kPinHighY just
    // below.
    _pin->setPosition({kPinX, _pin->getPositionY() + touch->getDelta().y});
    if (RZ_Setting_Panel* panel = getPanel()) panel->hide_setting_panal();
    // One pass of the two pictures takes 0.6 s. A new one starts only after the last has ended,
    // otherwise each move would restart it.
    if (_pin->getNumberOfRunningActions() == 0) BelanAnimation();
    if (_pin->getPositionY() > kPinHighY) _pin->setPositionY(kPinHighY);
    if (_pin->getPositionY() < kPinLowY) _pin->setPositionY(kPinLowY);
    // One growth step at a time: moves that arrive while the base is still growing do not add to
    // it. The faded lump still counts, because its box remains when its opacity is 0.
    if (_base && _lump && _pin->getBoundingBox().intersectsRect(_lump->getBoundingBox()) &&
        _base->getNumberOfRunningActions() == 0) {
        _lump->runAction(eng::FadeTo::create(kLumpFade, 0));
        if (Hand_Indication* hint = getHint()) hint->HideHand();
        _base->setVisible(true);
        ++_rollSteps;
        // The axis grows by 0.1 added in double precision to the stored single-precision scale.
        const float sx = _base->getScaleX(), sy = _base->getScaleY();
        // The axes take turns: phase 1 means x grew last, so y is next. From 0.3 x 0.3, growing x
        // first, the base goes to 0.4 x 0.3, then 0.4 x 0.4, then 0.5 x 0.4. The step is added to
        // the scale the last action reached.
        if (_rollPhase == 1) {
            _rollPhase = 2;
            _base->runAction(eng::ScaleTo::create(kRollTime, sx, float(double(sy) + kRollStep)));
        } else {
            _rollPhase = 1;
            _base->runAction(eng::ScaleTo::create(kRollTime, float(double(sx) + kRollStep), sy));
        }
    }
    // Both axes must pass the limit, so a base stretched one way only is not finished. The check
    // runs on touch moves, so the pin leaves at the first move after the limit is passed.
    if (_base && _base->getScaleX() > kRolledOut && _base->getScaleY() > kRolledOut) {
        if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
        _pin->setOpacity(254);
        // Must come before the exit sequence, which it would otherwise cancel as well. Clearing
        // _pinDrag below keeps further moves of this drag from queuing a second exit and a second
        // ToolEnter.
        _pin->stopAllActions();
        _pin->runAction(eng::Sequence::create({eng::DelayTime::create(kPinLeaveDelay),
                                               eng::MoveBy::create(kPinLeave, kPinAway),
                                               eng::CallFunc::create([this] { ToolEnter(kSauce, kLeft); })}));
        _pinDrag = false;
    }
}

// ---- Tools 5 to 9 on the base ----

void Pizza_rolling_decoration::sauceOn() {
    playEffectOnce(kDropSound);
    playEffectOnce(kPourSound);
    // Over the same 0.3 to 2.3 s the sauce grows on the base and shrinks in the bowl, which makes
    // it look poured across.
    if (eng::Sprite* sauce = _toppings[0])
        sauce->runAction(afterDelay(kLayerFillDelay, eng::ScaleTo::create(kLayerFill, 1.0f)));
    eng::Sprite* use = _uses[size_t(kSauce - 1)];
    if (use) {
        use->setPosition(kSaucePourAt);
        use->setRotation(kSauceTurn);
    }
    _sauceDrip->resetSystem();
    if (use)
        use->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kSauceGone), eng::RotateTo::create(kTurnBack, 0), eng::Hide::create()}));
    if (eng::Sprite* tool = _tools[size_t(kSauce - 1)])
        tool->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kSauceBack), eng::RotateTo::create(kTurnBack, 0), eng::Show::create()}));
    if (_sauceInBowl)
        _sauceInBowl->runAction(afterDelay(kLayerFillDelay, eng::ScaleTo::create(kLayerFill, 0.0f, 0.0f)));
    plateOut(kSaucePlateDelay, kLeftOut, &kRightOut, [this] {
        if (_tools[size_t(kSauce - 1)]) _tools[size_t(kSauce - 1)]->setVisible(false);
        ToolEnter(kFirstTopping, kRight);
    });
}

void Pizza_rolling_decoration::toppingOn(int k) {
    playEffectOnce(kDropSound);
    // Topping layers 2 and 3 show at once.
    if (eng::Sprite* layer = _toppings[size_t(k - kFirstTopping + 1)])
        layer->runAction(afterDelay(0.0f, eng::ScaleTo::create(0.0f, 1.0f)));
    if (eng::Sprite* use = _uses[size_t(k - 1)]) {
        use->setPosition(kToppingDropAt);
        use->runAction(afterDelay(0.0f, eng::Hide::create()));
    }
    // Tool 6 leaves right and jumps left for tool 7. Tool 7 leaves left, where the pourer comes in
    // next, so it needs no jump. Neither tool is shown on the plate again, so the plate leaves
    // without it.
    if (k == kFirstTopping) {
        plateOut(kToppingPlateDelay, kRightOut, &kLeftOut, [this] {
            if (_tools[size_t(kFirstTopping - 1)]) _tools[size_t(kFirstTopping - 1)]->setVisible(false);
            ToolEnter(kSecondTopping, kLeft);
        });
    } else {
        plateOut(kToppingPlateDelay, kLeftOut, nullptr, [this] {
            if (_tools[size_t(kSecondTopping - 1)]) _tools[size_t(kSecondTopping - 1)]->setVisible(false);
            ToolEnter(kPourer, kLeft);
        });
    }
}

void Pizza_rolling_decoration::pourerOn() {
    playEffectOnce(kDropSound);
    playEffectOnce(kPourSound);
    eng::Sprite* use = _uses[size_t(kPourer - 1)];
    if (use) {
        use->setPosition(kPourerAt);
        use->setRotation(kPourerTurn);
    }
    _pourerDrip->resetSystem();
    if (use)
        use->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPourerGone), eng::RotateTo::create(kTurnBack, 0), eng::Hide::create()}));
    if (eng::Sprite* tool = _tools[size_t(kPourer - 1)])
        tool->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPourerBack), eng::RotateTo::create(kTurnBack, 0), eng::Show::create()}));
    if (eng::Sprite* layer = _toppings[3])
        layer->runAction(afterDelay(kLayerFillDelay, eng::ScaleTo::create(kLayerFill, 1.0f)));
    if (_pourerContents)
        _pourerContents->runAction(afterDelay(kLayerFillDelay, eng::ScaleTo::create(kLayerFill, 0.0f, 0.0f)));
    plateOut(kPourerPlateDelay, kLeftOut, &kRightOut, [this] {
        if (_tools[size_t(kPourer - 1)]) _tools[size_t(kPourer - 1)]->setVisible(false);
        ToolEnter(kCheese, kRight);
    });
}

void Pizza_rolling_decoration::cheeseOn() {
    playEffectOnce(kDropSound);
    _cheese->setVisible(true);
    // The scale is set at once while the layer is still transparent, then the cheese fades in over
    // 2 s, under the machine that stays for 3 s.
    if (eng::Sprite* cheese = _toppings[4])
        cheese->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.0f, 1.0f), eng::FadeTo::create(kCheeseFade, 255)}));
    if (eng::Sprite* use = _uses[size_t(kCheese - 1)]) use->setVisible(false);
    _cheese->runAction(afterDelay(kCheeseShown, eng::Hide::create()));
    if (eng::Sprite* tool = _tools[size_t(kCheese - 1)])
        tool->runAction(afterDelay(kCheeseBack, eng::Show::create()));
    // The last tool: the callback clears the plate and calls no further one. The step is ended by
    // finishStep below, which does not wait for this callback.
    plateOut(kCheesePlateDelay, kRightOut, &kLeftOut, [this] {
        if (_tools[size_t(kCheese - 1)]) _tools[size_t(kCheese - 1)]->setVisible(false);
    });
    finishStep(kPopDelay, kEndBurstDelay);
}
