/*
 * Runs the cupcake batter step: tools come in one after another on a sliding plate, the child
 * drags them to the bowl, and the mixed batter is then poured into the cups. ToolEnter brings a
 * tool, a touch picks it, a move that meets _target drops it, and the callback given to
 * plateLeaves brings the next. The blender has no successor: a tap on its switch runs it, and its
 * last callback, readyBowl, opens the pouring. Progress lives in _selected and _dragging, in plate
 * item opacity (254 once dropped) and in the tags of bowl and cups. Parallel actions on different
 * nodes are matched only by their durations, so change these together.
 */
#include "game/foodtruck/QV_FV_Cupcake_Make.h"

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using eng::Vec2;

// Row n - 1 belongs to tool n, so the order must follow the tool constants. The offset is added to
// the finger's position on moves, not at the pick.
const std::array<QV_FV_Cupcake_Make::ToolRow, QV_FV_Cupcake_Make::kTools> QV_FV_Cupcake_Make::kToolRows = {{
    {"PizzaRD_Tool1.png", {145, 212}, "PizzaRD_Tool1.png", {0, 70}, kRight},
    {"Pizza_BreadMacking_Jug.png", {286, 202}, "Pizza_BreadMacking_JugUse.png", {-50, 0}, kLeft},
    {"QV_CC_sugar_bowl.png", {148, 177}, "QV_CC_sugar_use.png", {0, 50}, kRight},
    {"QV_CC_Egg_Panal.png", {289, 156}, "QV_CC_egg_animation_0.png", {0, -50}, kLeft},
    {"QV_IC_Zoom_Panal_tool_3_1.png", {177, 179}, "QV_IC_Zoom_Use_tool_3_1.png", {0, 20}, kRight},
}};

// Row n - 1 belongs to cup n and to the same entry of kCupsOnTray. These are layer positions that
// do not follow the tray, so they hold only for a tray standing at kTrayPlace.
const std::array<QV_FV_Cupcake_Make::CupRow, QV_FV_Cupcake_Make::kCups> QV_FV_Cupcake_Make::kCupRows = {{
    {{674, 288}, {529, 450}, {681, 301}},
    {{592, 226}, {439, 407}, {599, 239}},
    {{762, 228}, {610, 407}, {770, 237}},
}};

namespace {

// Where the cups stand on the tray (tray space).
constexpr std::array<Vec2, QV_FV_Cupcake_Make::kCups> kCupsOnTray = {{{191, 163}, {107, 99}, {278, 100}}};
// Where the tray and the bowl start, off the screen, and where the batter stream first stands.
constexpr Vec2 kTrayStart{1500, 235}, kBowlStart{-486, 274}, kStreamStart{599, 239};
// The tool plate's place at the build (the first tool entry moves it at once).
constexpr Vec2 kPlateBuiltAt{947, 444};
// The drop target: an invisible dot behind the background, scaled to a 12 x 4 box in front of the bowl.
constexpr Vec2 kTargetAt{517, 335};
constexpr float kTargetScaleX = 12.0f, kTargetScaleY = 4.0f;
// The particles: flour dust and milk stream (places, emission seconds; the dust turns 10 degrees).
constexpr Vec2 kFlourDustAt{522, 455}, kMilkStreamAt{552, 387};
constexpr float kFlourDustTime = 2.0f, kMilkStreamTime = 2.3f, kFlourDustRotation = 10.0f;
// The blender's parts: the shadow under the plate item, the switch and the light on the jar (their
// parents' spaces).
constexpr Vec2 kBlenderShadowAt{36, 98}, kSwitchAt{32, 205}, kLightAt{27, 176};
// The hint: the hand's start relative to the plate's goal, its delay and scale; the arrow's scale.
constexpr Vec2 kHandFromRight{-20, 70}, kHandFromLeft{20, 50};
// The plate needs 0.5 s of waiting and 0.7 s of sliding, so a delay of 1.3 s starts the hand 0.1 s
// after the plate has arrived.
constexpr float kEntryHintDelay = 1.3f, kHintScale = 0.4f;
constexpr int kForever = -1;
// Seconds: the plate's wait before it slides in, and each slide.
constexpr float kPlateEnterDelay = 0.5f, kPlateSlide = 0.7f, kPlatePause = 0.5f;
// Seconds: the bowl's slide in at the build (its rim shows when it has arrived).
constexpr float kBowlEntry = 1.0f;
// A released tool glides back in this many seconds; its plate item shows again as long after.
constexpr float kGlideBack = 0.5f;
// The z order of a picked tool's use sprite.
constexpr int kCarriedZ = 10;

const char* const kSwitchOff = "QV_IC_blender_off.png";
const char* const kSwitchOn = "QV_IC_blender_on.png";

// Uses the unscaled content size, which gives the middle in the sprite's own space. Children
// placed there stay centred whatever scale the sprite has.
Vec2 centreOf(const eng::Sprite* sprite) {
    const eng::Size size = sprite->getContentSize();
    return {size.width / 2.0f, size.height / 2.0f};
}

}  // namespace

// The hit area of cup n, counted from 1. hitPoint is a corner of the square, not its centre.
eng::Rect QV_FV_Cupcake_Make::cupSquare(int n) {
    const Vec2 corner = kCupRows[size_t(n - 1)].hitPoint;
    return eng::Rect(corner.x, corner.y, kCupSquare, kCupSquare);
}

bool QV_FV_Cupcake_Make::init() {
    how_open = 1;
    if (!initFrame(Hand_Cupcake, Setting_Cupcake, kHintZ, kPanelZ)) return false;
    const eng::Size win = eng::Director::get().getWinSize();
    // The stretch from the 1024 x 768 design to the window, given to the tray and the bowl; their
    // children inherit it. A window 2048 wide gives sx = 2.
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;

    addBackground("Pizza_BreadMacking_BG.png");
    _tray = createSprite(this, "QV_CC_cake_tray.png", kTrayStart, sx, sy, 0);
    // A cup starts at scale 0 with tag -1, which means empty. pour() changes the tag and grows the
    // cup to scale 1.
    for (int i = 0; i < kCups; ++i) {
        _cups[size_t(i)] = createSprite(_tray, "QV_CC_cake_inside.png", kCupsOnTray[size_t(i)], 0, 0, 0);
        _cups[size_t(i)]->setTag(-1);
    }
    _bowl = createSprite(this, "QV_CC_Bowl_Back.png", kBowlStart, sx, sy, 0);
    _stream = createSprite(this, "QV_CC_cake_liquid_1.png", kStreamStart, 1, 1, 0);
    _stream->setVisible(false);
    const Vec2 middle = centreOf(_bowl);
    // Two ways of appearing: flour and milk start at scale 0 and grow, while sugar and batter
    // start at full size with opacity 0 and fade in. The drop methods rely on these starting
    // values.
    _flour = createSprite(_bowl, "QV_CC_Bowl_Flore.png", middle, 0, 0, 0);
    _milk = createSprite(_bowl, "QV_CC_Bowl_Water.png", middle, 0, 0, 0);
    _sugar = createSprite(_bowl, "QV_CC_Bowl_Sugar.png", middle, 1, 1, 0);
    _sugar->setOpacity(0);
    _batter = createSprite(_bowl, "QV_CC_Bowl_Egg.png", middle, 1, 1, 0);
    _batter->setOpacity(0);

    _flourDust = eng::ParticleSystem::create("FloarDrop.plist");
    _flourDust->setPosition(kFlourDustAt);
    _flourDust->setDuration(kFlourDustTime);
    _flourDust->setRotation(kFlourDustRotation);
    // Keeps the dust from playing at the build; dropFlour restarts it with resetSystem. The milk
    // stream is handled the same way.
    _flourDust->stopSystem();
    addChild(_flourDust, 1);
    _milkStream = eng::ParticleSystem::create("WaterPour.plist");
    _milkStream->setPosition(kMilkStreamAt);
    _milkStream->setDuration(kMilkStreamTime);
    _milkStream->stopSystem();
    addChild(_milkStream, 2);

    _bowlShadow = createSprite(_bowl, "QV_CC_Bowl_Shadow.png", middle, 1, 1, 0);
    _bowlFront = createSprite(_bowl, "QV_CC_Bowl.png", middle, 1, 1, 0);
    // A second copy of the bowl's front on the layer at z 2. Tools lowered to z 0 or 1 at their
    // drop therefore dip behind it and seem to go into the bowl. It is not a child of the bowl and
    // does not move with it.
    _bowlRim = createSprite(this, "QV_CC_Bowl.png", kBowlHome, 1, 1, 2);
    _bowlRim->setVisible(false);

    addToolPlate(kPlateBuiltAt, 0);
    for (int i = 0; i < kTools; ++i) {
        const ToolRow& row = kToolRows[size_t(i)];
        _plateItems[size_t(i)] = createSprite(getToolPlate(), row.plateItem, row.onPlate, 1, 1, 0);
        _plateItems[size_t(i)]->setVisible(false);
    }
    for (int i = 0; i < kTools; ++i) {
        _uses[size_t(i)] = createSprite(this, kToolRows[size_t(i)].use, {0, 0}, 1, 1, 0);
        _uses[size_t(i)]->setVisible(false);
    }
    _blenderShadow =
        createSprite(_plateItems[kBlender - 1], "QV_IC_use_Shadow_3.png", kBlenderShadowAt, 1, 1, -1);
    // The switch and the light are children of the jar, so they move and hide with it, and taps on
    // the switch must be tested in the jar's space.
    _switch = createSprite(_uses[kBlender - 1], kSwitchOff, kSwitchAt, 1, 1, 0);
    _light = createSprite(_uses[kBlender - 1], "QV_IC_blender_light_1.png", kLightAt, 1, 1, 0);
    _target = createSprite(this, "dummy_dot.png", kTargetAt, kTargetScaleX, kTargetScaleY, -1);

    // The rim waits exactly as long as the bowl slides, otherwise it would stand at the bowl's
    // place before the bowl gets there.
    _bowl->runAction(eng::MoveTo::create(kBowlEntry, kBowlHome));
    _bowlRim->runAction(eng::Sequence::create({eng::DelayTime::create(kBowlEntry), eng::Show::create()}));
    // Must come after the plate items and _target are built, since it shows the first item and
    // aims the hint at the target.
    ToolEnter(kFlour, kRight);
    finishFrame();
    return true;
}

// ---- The tool plate ----

void QV_FV_Cupcake_Make::ToolEnter(int index, int side) {
    // Brings tool index in on the plate from one side; a number outside 1..kTools does nothing,
    // and a side other than kLeft counts as right. The plate jumps to its start first, so call
    // this only when it is out of sight, as the plateLeaves callbacks do.
    if (index < 1 || index > kTools) return;
    eng::Sprite* plate = getToolPlate();
    const bool right = side != kLeft;
    const Vec2 goal = right ? kPlateGoalRight : kPlateGoalLeft;
    plate->setFlippedX(!right);
    plate->setPosition(right ? kPlateStartRight : kPlateStartLeft);
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(goal + (right ? kHandFromRight : kHandFromLeft), _target->getPosition(), 0,
                         kEntryHintDelay, kHintScale, kForever);
    plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPlateEnterDelay), eng::MoveTo::create(kPlateSlide, goal)}));
    _plateItems[size_t(index - 1)]->setVisible(true);
}

// ---- Touches ----

bool QV_FV_Cupcake_Make::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const Vec2 at = layerPoint(touch);
    const Vec2 onPlate = pointIn(getToolPlate(), touch);
    const Vec2 onJar = pointIn(_uses[kBlender - 1], touch);
    // Looks for a plate item under the finger. _dragging stops a second finger from taking another
    // tool. The running action test keeps a released tool from being picked again during its 0.5 s
    // glide back, which matters most for the sugar, whose item stays visible.
    for (int n = 1; n <= kTools; ++n) {
        eng::Sprite* item = _plateItems[size_t(n - 1)];
        if (_dragging || item->getNumberOfRunningActions() > 0) continue;
        if (!canPick(item, onPlate, true)) continue;
        pickTool(n, at);
        break;
    }
    // The switch works once dropBlender has set the item to 254 and the jar rests. While it is
    // being lowered or is mixing it has a running action, so a second tap cannot restart it.
    if (_switch->getBoundingBox().containsPoint(onJar) && _plateItems[kBlender - 1]->getOpacity() == 254 &&
        _uses[kBlender - 1]->getNumberOfRunningActions() == 0) {
        runBlender();
    } else if (_bowl->getBoundingBox().containsPoint(at) && _bowl->getTag() == kBowlReady && !_dragging &&
               _bowl->getNumberOfRunningActions() == 0) {
        pickBowl();
    }
    return true;
}

// Starts a drag: swaps the plate item for the use sprite, and the moving hand for an arrow at the
// target. The sprite begins right at the finger, and that point is kept as the place to glide back
// to.
void QV_FV_Cupcake_Make::pickTool(int n, const Vec2& at) {
    playTapSound();
    _selected = n;
    _dragging = true;
    // The sugar bowl stays on the plate while its spoonful is carried.
    if (n != kSugar) _plateItems[size_t(n - 1)]->setVisible(false);
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->ArrowHint(_target->getPosition(), 0, 0.0f, kHintScale, kForever);
    }
    eng::Sprite* use = _uses[size_t(n - 1)];
    use->setVisible(true);
    use->setPosition(at);
    _returnPoint = at;
    use->setLocalZOrder(kCarriedZ);
}

void QV_FV_Cupcake_Make::pickBowl() {
    playTapSound();
    _dragging = true;
    _selected = kBowl;
    _bowlShadow->setVisible(false);
    // The hint is optional, and the early return is harmless because only hint work follows. Put
    // new steps that must always run above it.
    Hand_Indication* hint = getHint();
    if (!hint) return;
    hint->HideHand();
    // Points the arrow at the first empty cup by number. It is a suggestion: onTouchMoved accepts
    // any empty cup.
    for (int n = 1; n <= kCups; ++n) {
        if (_cups[size_t(n - 1)]->getTag() != -1) continue;
        hint->ArrowHint(kCupRows[size_t(n - 1)].hitPoint, 0, 0.0f, kHintScale, kForever);
        break;
    }
}

void QV_FV_Cupcake_Make::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    // After a drop or a pour the finger is usually still down; both clear _dragging, so its
    // further moves end here.
    if (!_dragging) return;
    const Vec2 at = layerPoint(touch);
    if (_selected >= 1 && _selected <= kTools) {
        eng::Sprite* use = _uses[size_t(_selected - 1)];
        use->setPosition(at + kToolRows[size_t(_selected - 1)].offset);
        // Tests the box at its new, offset place. The opacity test lets a tool drop once, since
        // the drops set the item to 254.
        if (use->getBoundingBox().intersectsRect(_target->getBoundingBox()) &&
            _plateItems[size_t(_selected - 1)]->getOpacity() == 255)
            dropTool(_selected);
    } else if (_selected == kBowl) {
        _bowl->setPosition(at + kBowlOffset);
        // Filled cups are skipped. If the bowl's box meets several empty squares at once, the
        // lowest number wins, and the break allows one pour per move.
        for (int n = 1; n <= kCups; ++n) {
            if (_cups[size_t(n - 1)]->getTag() != -1) continue;
            if (!cupSquare(n).intersectsRect(_bowl->getBoundingBox())) continue;
            pour(n);
            break;
        }
    }
}

void QV_FV_Cupcake_Make::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    // A release after a drop or a pour finds _dragging false and must not send the tool or the
    // bowl back. Otherwise a tool glides to where it was picked and its plate item shows again at
    // the same moment, while the bowl jumps home at once.
    if (!_dragging) return;
    if (_selected >= 1 && _selected <= kTools) {
        eng::Sprite* use = _uses[size_t(_selected - 1)];
        use->runAction(
            eng::Sequence::create({eng::MoveTo::create(kGlideBack, _returnPoint), eng::Hide::create()}));
        _plateItems[size_t(_selected - 1)]->runAction(
            eng::Sequence::create({eng::DelayTime::create(kGlideBack), eng::Show::create()}));
        use->setLocalZOrder(0);
    } else if (_selected == kBowl) {
        _bowlShadow->setVisible(true);
        _bowl->setPosition(kBowlPouringHome);
    }
    if (Hand_Indication* hint = getHint()) hint->HideArrow();
    _dragging = false;
    _selected = 0;
}

// ---- The drops ----

void QV_FV_Cupcake_Make::smallBurstAtTarget(float delay) {
    if (Hand_Indication* hint = getHint()) hint->Particle(_target->getPosition(), delay, false);
}

// Starts the sound 0.5 s after the drop, as an action of the layer, so that it does not count as a
// running action of the tool, the plate or the bowl.
void QV_FV_Cupcake_Make::pourSound(const char* file, float seconds) {
    runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), SoundAction::create(file, seconds)}));
}

// Ends the drag before the tool's own drop starts; otherwise the next move would pull the sprite
// back to the finger in the middle of its animation.
void QV_FV_Cupcake_Make::dropTool(int n) {
    _dragging = false;
    _selected = 0;
    if (Hand_Indication* hint = getHint()) hint->HideArrow();
    switch (n) {
        case kFlour:
            dropFlour();
            break;
        case kMilk:
            dropMilk();
            break;
        case kSugar:
            dropSugar();
            break;
        case kEgg:
            dropEgg();
            break;
        case kBlender:
            dropBlender();
            break;
        default:
            break;
    }
}

// Tilts the tool at the bowl for 2.5 s, turns it upright in 0.2 s, hides it and moves it away
// unseen. The plate item shows again at the same 2.7 s, so the tool seems to return to its plate;
// callers must let the plate leave later than that.
void QV_FV_Cupcake_Make::pourFrom(int n, const Vec2& at, float rotation, int z) {
    eng::Sprite* use = _uses[size_t(n - 1)];
    use->setLocalZOrder(z);
    use->setRotation(rotation);
    use->setPosition(at);
    use->runAction(eng::Sequence::create({eng::DelayTime::create(2.5f), eng::RotateTo::create(0.2f, 0),
                                          eng::Hide::create(), eng::MoveBy::create(0.7f, {1200, 0})}));
    // Shown again on the plate, which it leaves with.
    eng::Sprite* item = _plateItems[size_t(n - 1)];
    item->setOpacity(254);
    item->runAction(eng::Sequence::create({eng::DelayTime::create(2.7f), eng::Show::create()}));
}

// Ends 2.3 s after the drop. It needs a layer that starts at scale 0.
void QV_FV_Cupcake_Make::growInBowl(eng::Sprite* layer) {
    layer->runAction(eng::Sequence::create({eng::DelayTime::create(0.3f), eng::ScaleTo::create(2.0f, 1)}));
}

// Runs then after delay + 0.7 + 0.5 s, when the plate is out of sight and its items can be swapped
// unnoticed. A delay of 3 s gives 4.2 s. The exit should be on the side the plate came in from.
void QV_FV_Cupcake_Make::plateLeaves(float delay, const Vec2& exit, std::function<void()> then) {
    getToolPlate()->runAction(eng::Sequence::create({
        eng::DelayTime::create(delay),
        eng::MoveTo::create(kPlateSlide, exit),
        eng::DelayTime::create(kPlatePause),
        eng::CallFunc::create(std::move(then)),
    }));
}

void QV_FV_Cupcake_Make::dropFlour() {
    pourSound("pour_cakemix.mp3", 1.59f);
    pourFrom(kFlour, {606, 461}, -70, 0);
    growInBowl(_flour);
    _flourDust->resetSystem();
    smallBurstAtTarget(2.3f);
    appriciation();
    // At 3 s the pouring is over and the jug or bag is back on the plate, 0.3 s after pourFrom
    // showed it. The old item is hidden in the callback, not before, so that it rides out with the
    // plate.
    plateLeaves(3.0f, kPlateExitRight, [this] {
        ToolEnter(kMilk, kLeft);
        _plateItems[kFlour - 1]->setVisible(false);
    });
}

void QV_FV_Cupcake_Make::dropMilk() {
    pourSound("pour_milk.mp3", 1.5f);
    pourFrom(kMilk, {638, 420}, -80, 1);
    _milkStream->resetSystem();
    smallBurstAtTarget(2.5f);
    growInBowl(_milk);
    plateLeaves(3.0f, kPlateExitLeft, [this] {
        ToolEnter(kSugar, kRight);
        _plateItems[kMilk - 1]->setVisible(false);
    });
}

void QV_FV_Cupcake_Make::dropSugar() {
    eng::Sprite* use = _uses[kSugar - 1];
    use->setLocalZOrder(1);
    use->setPosition({514, 410});
    // The spoon goes down in 0.5 s, rests 1 s and fades from 1.5 to 2.5 s, while the sugar in the
    // bowl fades in over the same second.
    use->runAction(eng::Sequence::create(
        {eng::MoveTo::create(0.5f, {514, 326}), eng::DelayTime::create(1.0f), eng::FadeTo::create(1.0f, 0)}));
    smallBurstAtTarget(2.0f);
    _plateItems[kSugar - 1]->setOpacity(254);
    _sugar->runAction(eng::Sequence::create({eng::DelayTime::create(1.5f), eng::FadeTo::create(1.0f, 255)}));
    playEffectOnce(kDropSound);
    pourSound("pour_cakemix.mp3", 1.59f);
    // Leaves earlier than after a pour because the sugar bowl never left the plate. The callback
    // comes at 1 + 0.7 + 0.5 = 2.2 s, and the next plate waits another 0.5 s, so it moves after
    // the sugar's fade has ended.
    plateLeaves(1.0f, kPlateExitRight, [this] {
        ToolEnter(kEgg, kLeft);
        _plateItems[kSugar - 1]->setVisible(false);
        appriciation();
    });
}

// Marks the egg as used, then moves it over the bowl in 1 s. The rest, including the plate's exit,
// hangs on egg_animation at the end of that move.
void QV_FV_Cupcake_Make::dropEgg() {
    playTapSound();
    pourSound("color paint.mp3", 1.59f);
    _plateItems[kEgg - 1]->setOpacity(254);
    eng::Sprite* use = _uses[kEgg - 1];
    use->setPosition({530, 230});
    use->runAction(eng::Sequence::create({eng::EaseBackOut::create(eng::MoveTo::create(1.0f, {477, 446})),
                                          eng::CallFunc::create([this] { egg_animation(); })}));
}

// Six frames of 0.2 s take 1.2 s; at that moment the egg hides, the batter starts to fade in and
// the plate starts to leave.
void QV_FV_Cupcake_Make::egg_animation() {
    eng::Sprite* use = _uses[kEgg - 1];
    use->runAction(eng::Sequence::create(
        {eng::Animate::create(eng::Animate::numberedFrames("QV_CC_egg_animation_%d.png", 1, 6), 0.2f),
         eng::Hide::create()}));
    _batter->runAction(eng::Sequence::create({eng::DelayTime::create(1.2f), eng::FadeTo::create(0.3f, 255)}));
    smallBurstAtTarget(1.6f);
    plateLeaves(1.2f, kPlateExitLeft, [this] {
        _plateItems[kEgg - 1]->setVisible(false);
        // The blender comes in without a visible plate; its items stay visible.
        getToolPlate()->setOpacity(0);
        ToolEnter(kBlender, kRight);
    });
}

void QV_FV_Cupcake_Make::dropBlender() {
    // Arms the switch.
    _plateItems[kBlender - 1]->setOpacity(254);
    // Lowers the jar into the bowl behind the rim, then blinks the hint at the switch. No
    // plateLeaves here: the next step comes from the tap on the switch.
    eng::Sprite* jar = _uses[kBlender - 1];
    jar->setLocalZOrder(1);
    jar->setPosition({528, 467});
    jar->runAction(
        eng::Sequence::create({eng::MoveTo::create(0.5f, {528, 420}), eng::CallFunc::create([this] {
                                   if (Hand_Indication* hint = getHint())
                                       hint->Blink({516, 477}, 120, 0.0f, kHintScale, kForever);
                               })}));
    smallBurstAtTarget(0.5f);
}

void QV_FV_Cupcake_Make::runBlender() {
    playTapSound();
    _switch->setTexture(kSwitchOn);
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playEffectOnce("oven_turn_on.mp3");
    // The id is kept because the sound has to be cut off when the switch goes back.
    _mixerId = playEffectOnce("mixer.mp3");
    _light->runAction(eng::Repeat::create(
        eng::Animate::create(
            {"QV_IC_blender_light_1.png", "QV_IC_blender_light_2.png", "QV_IC_blender_light_3.png"}, 0.1f),
        11));
    eng::Sprite* jar = _uses[kBlender - 1];
    // The jar's sequence leads the timing: 8 rounds of two 0.2 s frames and a pause make 3.5 s
    // until the switch goes off, and lifting, sliding out and a wait bring readyBowl at 4.4 s. The
    // light's 3.3 s and the batter's 3 s must stay shorter than the mixing.
    jar->runAction(eng::Sequence::create({
        eng::Repeat::create(
            eng::Animate::create({"QV_IC_Zoom_Use_tool_3_1.png", "QV_IC_Zoom_Use_tool_3.png"}, 0.2f), 8),
        eng::DelayTime::create(0.3f),
        eng::CallFunc::create([this] {
            _switch->setTexture(kSwitchOff);
            eng::Audio::get().stopEffect(_mixerId);
        }),
        eng::MoveTo::create(0.3f, {528, 467}),
        eng::MoveTo::create(0.3f, {1500, 467}),
        eng::DelayTime::create(0.3f),
        eng::CallFunc::create([this] { readyBowl(); }),
    }));
    _batter->runAction(
        eng::Animate::create({"QV_CC_main_bowl_mixtureframe_1.png", "QV_CC_main_bowl_mixtureframe_2.png",
                              "QV_CC_main_bowl_mixtureframe_3.png", "QV_CC_main_bowl_mixtureframe_4.png",
                              "QV_CC_main_bowl_mixtureframe_3.png", "QV_CC_main_bowl_mixtureframe_4.png",
                              "QV_CC_main_bowl_mixtureframe_3.png", "QV_CC_main_bowl_mixtureframe_4.png",
                              "QV_CC_main_bowl_mixtureframe_3.png", "QV_CC_main_bowl_mixtureframe_4.png"},
                             0.3f));
    // Clears the ingredients while the batter lies over them at full size. pour() shrinks the
    // batter, and they would otherwise still be in the bowl beneath it.
    _flour->setScale(0);
    _milk->setScale(0);
    _sugar->setOpacity(0);
}

void QV_FV_Cupcake_Make::readyBowl() {
    // The rim would stay behind when the bowl moves off, so it goes first.
    _bowlRim->setVisible(false);
    _bowl->runAction(eng::MoveTo::create(1.0f, kBowlPouringHome));
    // Makes the bowl pickable, though onTouchBegan still refuses it until its 1 s move is over.
    // The hint waits 1.6 s, just past the tray's 1.5 s slide.
    _bowl->setTag(kBowlReady);
    _tray->runAction(eng::MoveTo::create(1.5f, kTrayPlace));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove({282, 228}, {673, 294}, 0, 1.6f, kHintScale, kForever);
    appriciation();
}

// Pours into one empty cup. The drag ends here and the bowl plays its own way back, so the child
// has to pick it up again for the next cup.
void QV_FV_Cupcake_Make::pour(int cup) {
    _dragging = false;
    _selected = 0;
    if (Hand_Indication* hint = getHint()) hint->HideArrow();
    const CupRow& row = kCupRows[size_t(cup - 1)];

    // Each pour takes 0.2 from the current scale: 1, 0.8, 0.6, then 0.4 after the third cup.
    // Reading the scale is sound because the bowl is busy for 1.6 s, longer than this 1 s shrink,
    // so pours cannot overlap.
    _batter->runAction(eng::Spawn::create(
        {eng::ScaleTo::create(1.0f, _batter->getScaleX() - 0.2f), eng::MoveBy::create(1.0f, {10, -6})}));
    _stream->setPosition(row.streamAt);
    // The stream is visible from 0.2 to 1.2 s, which are the moments when the bowl has finished
    // tilting and when it starts to turn back.
    _stream->runAction(eng::Spawn::create({
        eng::MoveBy::create(1.0f, {-10, 6}),
        eng::Sequence::create(
            {eng::DelayTime::create(0.2f), eng::Show::create(),
             eng::Animate::create(eng::Animate::numberedFrames("QV_CC_cake_liquid_%d.png", 1, 5), 0.2f),
             eng::Hide::create()}),
    }));
    _bowl->setPosition(row.bowlAt);
    _bowl->runAction(
        eng::Sequence::create({eng::RotateTo::create(0.2f, 45), eng::DelayTime::create(1.0f),
                               eng::RotateTo::create(0.2f, 0), eng::MoveTo::create(0.2f, kBowlPouringHome),
                               eng::CallFunc::create([this] { _bowlShadow->setVisible(true); })}));
    eng::Sprite* filled = _cups[size_t(cup - 1)];
    // Tagged at once, not when the cup has grown, so that the check below counts this cup and
    // later moves skip it.
    filled->setTag(kCupFilled);
    filled->runAction(eng::Sequence::create({eng::DelayTime::create(0.5f), eng::ScaleTo::create(1.0f, 1)}));
    if (Hand_Indication* hint = getHint()) hint->Particle(row.hitPoint, 1.2f, false);

    // Leaves while a cup is still empty; what follows runs once, at the last pour. The new bowl
    // tag stops further picks while the burst and the scene change wait for their delays.
    for (eng::Sprite* c : _cups)
        if (c->getTag() != kCupFilled) return;
    appriciation();
    _bowl->setTag(kBowlDone);
    scheduleOnce(&QV_FV_Cupcake_Make::view_complete, kBurstDelay);
    scheduleOnce(&CookingStepFrame::ReplaceScene, kPopDelay);
}

void QV_FV_Cupcake_Make::view_complete() {
    const eng::Size win = eng::Director::get().getWinSize();
    // Plays at the centre of the window, with the last argument true where the small bursts pass
    // false.
    if (Hand_Indication* hint = getHint()) hint->Particle({win.width / 2.0f, win.height / 2.0f}, 0.0f, true);
}

void QV_FV_Cupcake_Make::view_complete(float) {
    view_complete();
}
