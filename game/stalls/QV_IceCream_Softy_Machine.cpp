/*
 * Leads the child through making a soft ice cream: powder, milk and blender go to the bowl in
 * turn, the mix is poured into the machine's tank, and handle and switch then fill the cone. Touch
 * handlers move the held item and hand over to use_tool_action, whose action sequences end by
 * bringing in the next tool or setting the tag that opens the next step. Progress therefore lives
 * in the sprites' tags, while _step and _dragging describe just the current drag. The delays
 * inside the sequences are matched by hand, so changing one usually means changing its partners.
 */
#include "game/stalls/QV_IceCream_Softy_Machine.h"

#include "engine/base/log.h"
#include "engine/core/actions.h"
#include "engine/core/input.h"
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"
#include "game/stalls/IceCreamMachineFrame.h"

using eng::Vec2;

namespace {

// ---- Layout (design units, layer space unless said) ----

// Each tool's picture, shadow and home; a tool waits parked kToolPark to the left of its home.
struct ToolLayout {
    // Tool numbers count from 1 and this table from 0, so tool n is entry n - 1. The table must
    // keep the order of the tool numbers.
    const char* picture;
    const char* shadow;
    Vec2 home;
    bool anchoredAtFoot;  // stands on its foot (0.5, 0) rather than its centre
};
const ToolLayout kToolLayout[3] = {
    {"QV_IC_Zoom_Use_tool_1.png", "QV_IC_use_Shadow_1.png", {172, 306}, true},
    {"QV_IC_Zoom_Use_tool_2.png", "QV_IC_use_Shadow_2.png", {390, 285}, true},
    {"QV_IC_Zoom_Use_tool_3.png", "QV_IC_use_Shadow_3.png", {423, 439}, false},
};
// Far enough to be out of sight and out of reach: the first tool waits at x = 172 - 1000 = -828.
constexpr float kToolPark = 1000.0f;

const Vec2 kBowlHome(332, 140);
const Vec2 kBowlTarget(335, 188);
constexpr float kBowlTargetScaleX = 10.0f, kBowlTargetScaleY = 2.0f;
// Where the hand's glide from a tool ends, over the bowl.
const Vec2 kGlideToBowl(327, 186);
// The tank's opening behind the door: the dragged bowl pours once its box meets it.
const eng::Rect kTankOpening(816, 459, 30, 30);
// How far above the finger a dragged tool or the bowl rides.
constexpr float kToolLift = 20.0f, kBowlLift = 30.0f;

const Vec2 kDoorShutAt(877, 470);
const Vec2 kDoorOpenAt(1017, 470);
// The swirl falls straight down, 200 units at the same x, and ends where _filledSwirl waits
// unseen.
const Vec2 kSwirlStart(580, 450);
const Vec2 kSwirlOnCone(580, 250);
const Vec2 kMachineAt(739, 295);
const Vec2 kTankLiquidAt(888, 278);
const Vec2 kTankLiquidFull(888, 378);
// Reaches from -200 to 1050 across and from -200 to 800 up, more than the 1024 by 768 layer on
// each side, so the grid's edges stay out of view.
const eng::Rect kTankGridRect(-200, -200, 1250, 1000);
const Vec2 kHandleAt(874, 191);

// Hint scale and the repeat count of hints shown until the child acts.
constexpr float kHintScale = 0.4f;
constexpr int kEndless = -1;

const char* const kEntrySound = "entry_Sound.mp3";
constexpr float kEntrySoundLength = 0.24f;
const char* const kHandleSound = "Handle move down on table.mp3";
constexpr float kHandleSoundLength = 0.48f;

// The chosen cone or scoop number, 1 to 5; anything else shows 1.
int chosenPicture(int element, const char* what) {
    // Element 1 holds the cone and element 2 the scoop. A value such as 0 or 7 is logged and
    // replaced by 1, so the file name built from the result stays within pictures 1 to 5.
    const int value = QV_IceCream_Cone_MainTain[element];
    if (value >= 1 && value <= 5) return value;
    ENG_LOGW("softy", "QV_IceCream_Cone_MainTain[%d] (the %s) is %d, not 1 to 5; showing %s 1", element, what,
             value, what);
    return 1;
}

eng::Action* frames(const char* pattern, int first, int last, float delay, unsigned loops = 1) {
    return eng::Animate::create(eng::Animate::numberedFrames(pattern, first, last), delay, loops);
}

eng::Action* call(std::function<void()> f) {
    return eng::CallFunc::create(std::move(f));
}

// The middle in the sprite's own unscaled space, which is where its children are placed.
Vec2 centreOf(const eng::Sprite* sprite) {
    const eng::Size& s = sprite->getContentSize();
    return {s.width / 2, s.height / 2};
}

}  // namespace

QV_IceCream_Softy_Machine::~QV_IceCream_Softy_Machine() {
    clearLayerPointer(Setting_Panel_Softy, _panel);
    clearLayerPointer(Hand_Softy_Machine, _hint);
}

const Vec2& QV_IceCream_Softy_Machine::getToolHome(int n) const {
    return kToolLayout[n - 1].home;
}

bool QV_IceCream_Softy_Machine::init() {
    if (!Layer::init()) return false;
    buildMachineLayers(this, Setting_Panel_Softy, Hand_Softy_Machine);
    // Kept as members so that the destructor can tell whether the globals still point at this
    // scene's layers.
    _panel = Setting_Panel_Softy;
    _hint = Hand_Softy_Machine;

    createSprite(this, "QV_IC_Zoom_bg.png", {512, 384}, 1, 1, 0);
    _bowl = createSprite(this, "QV_IC_Zoom_Bowl.png", kBowlHome, 1, 1, 0);
    const Vec2 bowlCentre = centreOf(_bowl);
    // Powder and milk start at scale 0 and grow when their tool is used. At equal z the order of
    // creation is the drawing order, so the shadow and the bowl's front must come after them.
    _powder = createSprite(_bowl, "QV_IC_Zoom_Powder.png", bowlCentre, 0, 0, 0);
    _milk = createSprite(_bowl, "QV_IC_Zoom_Milk.png", bowlCentre, 0, 0, 0);
    _bowlShadow = createSprite(_bowl, "QV_IC_Bowl_Shadow.png", bowlCentre, 1, 1, 0);
    _bowlFront = createSprite(_bowl, "QV_IC_Zoom_Bowl_up.png", bowlCentre, 1, 1, 0);

    for (size_t i = 0; i < _tools.size(); ++i) {
        const ToolLayout& at = kToolLayout[i];
        _tools[i].sprite = createSprite(this, at.picture, {at.home.x - kToolPark, at.home.y}, 1, 1, 0);
        // The position now names the tool's foot, and the tilts in use_tool_action turn about that
        // point.
        if (at.anchoredAtFoot) _tools[i].sprite->setAnchorPoint({0.5f, 0.0f});
    }
    // A shadow is a child at z -1, so it is drawn behind its tool and travels with it; it is
    // hidden during a drag.
    for (size_t i = 0; i < _tools.size(); ++i)
        _tools[i].shadow =
            createSprite(_tools[i].sprite, kToolLayout[i].shadow, centreOf(_tools[i].sprite), 1, 1, -1);
    _powderStream =
        createSprite(getTool(kPowderScoop), "QV_IC_Zoom_Use_tool_Power_1_1.png", {156, 93}, 1, 1, 0);
    // Cancels the scoop's tilt: the scoop turns to 45, and 45 - 45 leaves the powder falling
    // upright. A different tilt in use_tool_action needs a different value here.
    _powderStream->setRotation(-45);
    _powderStream->setVisible(false);
    _bowlTarget = createSprite(this, "dummy_dot.png", kBowlTarget, kBowlTargetScaleX, kBowlTargetScaleY, -1);
    _milkStream = eng::ParticleSystem::create("QV_IC_milk.plist");
    _milkStream->setPosition(7, 129);
    // The same trick for the jug, which tilts to -55.
    _milkStream->setRotation(55);
    _milkStream->stopSystem();
    getTool(kMilkJug)->addChild(_milkStream, 0);
    _blenderSwitch = createSprite(getTool(kBlender), "QV_IC_blender_off.png", {32, 205}, 1, 1, 0);
    _blenderLight = createSprite(getTool(kBlender), "QV_IC_blender_light_1.png", {27, 176}, 1, 1, 0);

    // A second copy of the bowl's front, owned by the layer. The blender is no child of the bowl,
    // so it can't be drawn between the bowl's parts; at z 5 it stands above the bowl at 0 and
    // below this rim at 10.
    _bowlRim = createSprite(this, "QV_IC_Zoom_Bowl_up.png", kBowlHome, 1, 1, 10);
    _bowlRim->setVisible(false);
    // Flipped upside down by the scale of -1. It is added before the machine's body at the same z,
    // so the body covers it where they overlap.
    _fallingSwirl = createSprite(this, "QV_IC_use_1_3_1.png", kSwirlStart, 1, -1, 0);
    _machineBody = createSprite(this, "QV_IC_cone_softy_machine_popup.png", kMachineAt, 1, 1, 0);
    createSprite(_machineBody, "QV_IC_machine_up_popup_shadow.png", {279, 26}, 1, 1, -1);

    // The tank's mix ripples without end; only its drawing bends.
    _tankGrid = eng::NodeGrid::create();
    _tankGrid->setAnchorPoint({0.5f, 0.5f});
    _tankGrid->setGridRect(kTankGridRect);
    // Added after the body at z 0 and below the top part at z 5, so the liquid appears inside the
    // machine.
    addChild(_tankGrid, 0);
    _tankLiquid = createSprite(_tankGrid, "QV_IC_liquid_1.png", kTankLiquidAt, 1, 1, 0);
    _tankGrid->runAction(
        eng::RepeatForever::create(eng::WaveEffect::create(5.0f, eng::Size(10, 5), 1, 7.0f, true, true)));

    _machineTop = createSprite(this, "QV_IC_machine_up_part_popup.png", kMachineAt, 1, 1, 5);
    _tankStream = eng::ParticleSystem::create("QV_IC_milk.plist");
    _tankStream->setPosition(859, 468);
    _tankStream->stopSystem();
    // The stream stops emitting by itself after 1.5 s, the time the liquid takes to rise in the
    // pour step.
    _tankStream->setDuration(1.5f);
    addChild(_tankStream, 4);
    _door = createSprite(this, "QV_IC_machine_up_popup_door.png", kDoorShutAt, 1, 1, 6);
    // A shut door ignores taps until the blender's run sets kDoorMayOpen.
    _door->setTag(kDoorShut);
    _window = createSprite(this, "QV_IC_machine_glass.png", {882, 390}, 1, 1, 6);
    _machineSwitch = createSprite(this, "QV_IC_softy_machine_off.png", {579, 449}, 1, 1, 6);
    _machineSwitch->setTag(0);
    _machineLight = createSprite(this, "QV_IC_softy_machine_light_1.png", {581, 380}, 1, 1, 6);
    _nozzle = createSprite(this, "QV_IC_hole_anim_1.png", {748, 385}, 1, 1, 6);
    _nozzle->setVisible(false);
    _nozzleRing = createSprite(this, "QV_IC_hole_round.png", {748, 385}, 1, 1, 6);
    createSprite(this, "QV_IC_Softy_Handle_back.png", kHandleAt, 1, 1, 6);
    _handle = createSprite(this, "QV_IC_Softy_Handle.png", kHandleAt, 1, 1, 6);
    _handle->setTag(0);
    createSprite(this, "QV_IC_Softy_Handle_up.png", kHandleAt, 1, 1, 7);

    const int cone = chosenPicture(1, "cone");
    const int scoop = chosenPicture(2, "scoop");
    _cone = createSprite(this, formatText("QV_IC_use_1_1_%d.png", cone), {580, 158}, 0.7f, 0.7f, 6);
    // As a child of the cone the scoop inherits 0.7, so its 1.3 comes to 0.91 on screen.
    _scoop = createSprite(_cone, formatText("QV_IC_use_1_2_%d.png", scoop), {52, 165}, 1.3f, 1.3f, 0);
    _filledSwirl = createSprite(this, "QV_IC_use_1_3_1.png", kSwirlOnCone, 1, 1, 7);
    // Stays clear until the falling swirl has come down; pressMachineSwitch fades it in.
    _filledSwirl->setOpacity(0);
    _done = createMachineDoneButton(this);

    eng::listenTouches(this, &QV_IceCream_Softy_Machine::onTouchBegan,
                       &QV_IceCream_Softy_Machine::onTouchMoved, &QV_IceCream_Softy_Machine::onTouchEnded,
                       &QV_IceCream_Softy_Machine::onTouchCancelled);

    // Just the first tool enters here. The other two are called in at the end of the sequence of
    // the tool before them.
    tool_entry(getTool(kPowderScoop), getToolHome(kPowderScoop), 1.0f);
    scheduleOnce(&ScreenBase::KeyBackOn, 2.0f);
    finishMachineBuild(this);
    return true;
}

void QV_IceCream_Softy_Machine::tool_entry(eng::Sprite* tool, const Vec2& target, float delay) {
    // Both directions share one slide: tool_exit moves a tool to whatever target it is given. With
    // a delay of 1 s the tool arrives at 1.5 s and the hint hand starts at 1.6 s.
    tool_exit(tool, target, delay);
    if (_hint)
        _hint->OneWayMove({target.x, target.y + 30}, kGlideToBowl, 45, delay + 0.6f, kHintScale, kEndless);
}

void QV_IceCream_Softy_Machine::tool_exit(eng::Sprite* tool, const Vec2& target, float delay) {
    tool->runAction(
        eng::Sequence::create({eng::DelayTime::create(delay),
                               eng::Spawn::create({eng::MoveTo::create(0.5f, target),
                                                   SoundAction::create(kEntrySound, kEntrySoundLength)})}));
}

// Works from _step alone, so it gives null for step 0 and also for the blender's run, in which
// nothing is held.
eng::Sprite* QV_IceCream_Softy_Machine::dragged() const {
    if (_step >= kPowderScoop && _step <= kBlender) return getTool(_step);
    if (_step == kStepPour) return _bowl;
    return nullptr;
}

bool QV_IceCream_Softy_Machine::onTouchBegan(eng::Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);

    for (int n = kPowderScoop; n <= kBlender; ++n) {
        eng::Sprite* tool = getTool(n);
        // Once a tool is picked up _dragging is true and skips the remaining ones, so where tools
        // overlap the lowest number wins. Used tools are passed over for good.
        if (_dragging || tool->getTag() == kTagUsed || !tool->getBoundingBox().containsPoint(p)) continue;
        if (_panel) _panel->hide_setting_panal();
        playTapSound();
        if (_hint) {
            _hint->HideHand();
            _hint->ArrowHint(kBowlTarget, 0, 0.0f, kHintScale, kEndless);
        }
        _step = n;
        _dragging = true;
        // Kept for endDrag, which puts the tool back at its old depth after a release that missed
        // the bowl.
        _savedZ = tool->getLocalZOrder();
        tool->setLocalZOrder(kDragZ);
        getToolShadow(n)->setVisible(false);
    }

    eng::Sprite* blender = getTool(kBlender);
    // The switch is a child of the blender, so the touch is converted to the blender's space, not
    // the layer's. It works once the blender stands in the bowl (tag used), has finished its short
    // move and has not been switched on before.
    if (_blenderSwitch->getBoundingBox().containsPoint(blender->convertTouchToNodeSpace(touch)) &&
        blender->getTag() == kTagUsed && _blenderSwitch->getTag() != kTagUsed &&
        blender->getNumberOfRunningActions() == 0) {
        playTapSound();
        _step = kStepBlenderRun;
        use_tool_action(kStepBlenderRun);
        return true;
    }

    // A tap on the door ends here even when its tag makes tapDoor do nothing, so what lies under
    // the door doesn't get the touch.
    if (_door->getBoundingBox().containsPoint(p)) {
        tapDoor();
        return true;
    }

    // The tag is set when the door has slid fully open and replaced as soon as pouring begins, so
    // the bowl can be dragged between those two moments.
    if (_bowl->getBoundingBox().containsPoint(p) && _bowl->getTag() == kTagBowlReady) {
        if (_panel) _panel->hide_setting_panal();
        playTapSound();
        if (_hint) {
            _hint->HideHand();
            _hint->ArrowHint({871, 473}, 0, 0.0f, kHintScale, kEndless);
        }
        _bowlShadow->setVisible(false);
        _savedZ = _bowl->getLocalZOrder();
        _bowl->setLocalZOrder(kDragZ);
        _dragging = true;
        _step = kStepPour;
        return true;
    }

    if (_handle->getBoundingBox().containsPoint(p) && _handle->getTag() == kHandleReady &&
        _handle->getNumberOfRunningActions() == 0) {
        turnHandle();
        return true;
    }

    if (_machineSwitch->getBoundingBox().containsPoint(p) && _machineSwitch->getTag() == kSwitchReady) {
        pressMachineSwitch();
        return true;
    }

    if (_done->getBoundingBox().containsPoint(p) && _done->getOpacity() == kMachineDoneReady)
        tapMachineDone(_done);
    return true;
}

// The door's tag moves one way: shut, may open, open, may close, closed. Taps count in the two
// "may" states, which use_tool_action sets after the blender's run and after the pour.
void QV_IceCream_Softy_Machine::tapDoor() {
    const int tag = _door->getTag();
    if (tag == kDoorMayOpen) {
        playTapSound();
        playEffectOnce("door close.mp3");
        if (_hint) _hint->HideHand();
        _door->runAction(eng::Sequence::create(
            {eng::MoveTo::create(1.0f, kDoorOpenAt), call([this] { _bowl->setTag(kTagBowlReady); })}));
        // Set at once, while the bowl becomes ready only when the slide ends. A second tap during
        // the slide finds kDoorOpen and is ignored.
        _door->setTag(kDoorOpen);
        if (_hint) _hint->OneWayMove({332, 170}, kDoorShutAt, 0, 1.1f, kHintScale, kEndless);
    } else if (tag == kDoorMayClose) {
        playEffectOnce("door close.mp3");
        playTapSound();
        // As with opening, the new tag blocks a second tap during the slide. The handle is made
        // ready when the door has shut.
        _door->setTag(kDoorClosed);
        if (_hint) _hint->HideHand();
        _door->runAction(eng::Sequence::create(
            {eng::MoveTo::create(1.0f, kDoorShutAt), call([this] { show_handle_indication(); })}));
    } else {
        return;  // shut, open or closed for good: the door does nothing
    }
    if (_hint) _hint->Particle(kDoorShutAt, 1.0f, false);
}

void QV_IceCream_Softy_Machine::turnHandle() {
    playTapSound();
    // Counts from the 0 set by the pour step.
    ++_turns;
    if (_hint) _hint->HideHand();
    _handle->setTag(kHandleBusy);
    _handle->runAction(eng::RotateBy::create(1.0f, 360));
    if (_hint) _hint->Particle(_handle->getPosition(), 1.0f, false);
    // Two plays of 0.48 s take 0.96 s and fill the 1 s turn. They run on the layer so that the
    // handle's own action count covers its rotation alone.
    runAction(eng::Sequence::create({SoundAction::create(kHandleSound, kHandleSoundLength),
                                     SoundAction::create(kHandleSound, kHandleSoundLength)}));
    // The first turn makes the handle ready again after its 1 s rotation. The turn numbered kTurns
    // readies the machine's switch instead, and the handle stays busy.
    if (_turns == 1) {
        scheduleOnce(&QV_IceCream_Softy_Machine::show_handle_indication, 1.0f);
        _nozzle->runAction(eng::Sequence::create(
            {eng::DelayTime::create(0.3f), eng::Show::create(),
             eng::RepeatForever::create(frames("QV_IC_hole_anim_%d.png", 1, 6, 0.2f))}));
    } else if (_turns == kTurns) {
        // 1.3 s is the 1 s rotation and 0.3 s of rest. Tag and blink come together, so the switch
        // takes no tap before the hint points to it.
        runAction(eng::Sequence::create({eng::DelayTime::create(1.3f), call([this] {
                                             if (_hint)
                                                 _hint->Blink(_machineSwitch->getPosition(), 120, 0.0f,
                                                              kHintScale, kEndless);
                                             _machineSwitch->setTag(kSwitchReady);
                                         })}));
    }
}

void QV_IceCream_Softy_Machine::pressMachineSwitch() {
    if (_hint) _hint->HideHand();
    playTapSound();
    // The switch answers to kSwitchReady alone, so this makes it a single press.
    _machineSwitch->setTag(kSwitchPressed);
    _machineSwitch->setTexture("QV_IC_softy_machine_on.png");
    _machineSwitch->runAction(
        eng::Sequence::create({eng::DelayTime::create(kSwirlDelay), call([this] {
                                   _filledSwirl->runAction(eng::FadeTo::create(0.5f, 255));
                                   playEffectOnce("put sound.mp3");
                                   _machineSwitch->setTexture("QV_IC_softy_machine_off.png");
                               }),
                               eng::DelayTime::create(kDoneDelay), call([this] {
                                   // kDoneDelay runs from the moment the filled swirl starts to
                                   // appear, not from the press: the button is ready kSwirlDelay +
                                   // kDoneDelay after it.
                                   _done->setOpacity(kMachineDoneReady);
                                   Jelly_effect(_done, 0.0f, kEndless);
                               })}));
    // Three rounds of three frames at 0.2 s make 1.8 s; the 0.46 s sound starts anew with each
    // round.
    _machineLight->runAction(
        eng::Repeat::create(eng::Spawn::create({frames("QV_IC_softy_machine_light_%d.png", 1, 3, 0.2f),
                                                SoundAction::create("mixer on off.mp3", 0.46f)}),
                            3));
    // Lands and hides 0.2 + 2.2 = 2.4 s after the press. _filledSwirl takes its place on a
    // separate timer, kSwirlDelay, so the two times have to be changed together.
    _fallingSwirl->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.2f), eng::MoveTo::create(2.2f, kSwirlOnCone), eng::Hide::create()}));
    if (_hint) _hint->Particle(_machineLight->getPosition(), 1.0f, false);
}

void QV_IceCream_Softy_Machine::onTouchMoved(eng::Touch* touch) {
    // use_tool_action clears _dragging, so once an item is in use the finger no longer moves it
    // and its actions run undisturbed.
    if (!_dragging) return;
    const Vec2 p = convertTouchToNodeSpace(touch);
    if (_step >= kPowderScoop && _step <= kBlender) {
        eng::Sprite* tool = getTool(_step);
        tool->setPosition(p.x, p.y + kToolLift);
        // The test is made on each move, so the step starts at the first contact with the bowl,
        // without waiting for a release.
        if (tool->getBoundingBox().intersectsRect(_bowlTarget->getBoundingBox()) &&
            tool->getTag() != kTagUsed)
            use_tool_action(_step);
    } else if (_step == kStepPour) {
        _bowl->setPosition(p.x, p.y + kBowlLift);
        if (_bowl->getBoundingBox().intersectsRect(kTankOpening) && _bowl->getTag() != kTagUsed)
            use_tool_action(kStepPour);
    }
}

void QV_IceCream_Softy_Machine::onTouchEnded(eng::Touch* touch) {
    (void)touch;
    if (_panel) _panel->show_setting_panal();
    // Still dragging means the item never reached its target. Otherwise the release leaves it to
    // the running sequence.
    if (_dragging) endDrag();
}

void QV_IceCream_Softy_Machine::onTouchCancelled(eng::Touch* touch) {
    // A cancelled touch lets go of what it held, exactly as a touch end does.
    onTouchEnded(touch);
}

// Takes an unused item back to its home, depth and shadow. Its tag is untouched, so it can be
// picked up again.
void QV_IceCream_Softy_Machine::endDrag() {
    if (_step >= kPowderScoop && _step <= kBlender) {
        getToolShadow(_step)->setVisible(true);
        getTool(_step)->setPosition(getToolHome(_step));
        getTool(_step)->setLocalZOrder(_savedZ);
    } else if (_step == kStepPour) {
        _bowlShadow->setVisible(true);
        _bowl->setPosition(kBowlHome);
        _bowl->setLocalZOrder(_savedZ);
    }
    if (_hint) _hint->HideArrow();
    _step = 0;
    _dragging = false;
}

// Performs one step from its first contact or tap. Each case marks its item as used before any
// action starts, and the callbacks in its sequence open what comes next; an unknown step returns
// without a burst.
void QV_IceCream_Softy_Machine::use_tool_action(int step) {
    if (_hint) {
        _hint->HideArrow();
        _hint->HideHand();
    }
    _dragging = false;
    float burstDelay = 0.0f;
    switch (step) {
        case kPowderScoop: {
            eng::Sprite* scoop = getTool(kPowderScoop);
            burstDelay = 1.5f;
            scoop->setTag(kTagUsed);
            // Tilts until 0.5 s, pours until 1.3 s, is upright at 1.8 s and leaves at 2.3 s. The
            // exit runs beside the rest of this sequence and takes 0.5 s, so the scoop is gone
            // when the jug is called in at 3.3 s.
            scoop->runAction(eng::Sequence::create(
                {eng::Spawn::create({eng::MoveTo::create(0.5f, {172, 271}), eng::RotateTo::create(0.5f, 45)}),
                 eng::DelayTime::create(0.8f), eng::RotateTo::create(0.5f, 0), eng::DelayTime::create(0.5f),
                 call([this, scoop] {
                     appriciation();
                     tool_exit(scoop, {getToolHome(kPowderScoop).x - kToolPark, getToolHome(kPowderScoop).y},
                               0);
                 }),
                 eng::DelayTime::create(1.0f),
                 call([this] { tool_entry(getTool(kMilkJug), getToolHome(kMilkJug), 0); })}));
            runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5f), SoundAction::create("add_powder.mp3", 1.0f)}));
            // Visible from 0.5 s for 2 frames x 0.1 s x 4 rounds = 0.8 s, so it disappears at 1.3
            // s, just as the scoop turns back.
            _powderStream->runAction(eng::Sequence::create(
                {eng::DelayTime::create(0.5f), eng::Show::create(),
                 eng::Animate::create(
                     {"QV_IC_Zoom_Use_tool_Power_1_2.png", "QV_IC_Zoom_Use_tool_Power_1_1.png"}, 0.1f, 4),
                 eng::Hide::create()}));
            _powder->runAction(
                eng::Sequence::create({eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.5f, 1)}));
            break;
        }
        case kMilkJug: {
            eng::Sprite* jug = getTool(kMilkJug);
            burstDelay = 2.0f;
            jug->setTag(kTagUsed);
            // The milk flows from 0.5 s to 2.3 s, the jug leaves at 3.3 s and the blender is
            // called in at 4.3 s.
            jug->runAction(eng::Sequence::create(
                {eng::Spawn::create(
                     {eng::MoveTo::create(0.5f, {492, 278}), eng::RotateTo::create(0.5f, -55)}),
                 call([this] {
                     _milkStream->resetSystem();
                     playEffectOnce("pour_milk.mp3");
                 }),
                 eng::DelayTime::create(1.8f), call([this] {
                     _milkStream->stopSystem();
                     // stopSystem ends new particles but leaves those in flight, so the stream is
                     // hidden before the jug turns upright.
                     _milkStream->setVisible(false);
                 }),
                 eng::RotateTo::create(0.5f, 0), eng::DelayTime::create(0.5f), call([this, jug] {
                     appriciation();
                     tool_exit(jug, {getToolHome(kMilkJug).x - kToolPark, getToolHome(kMilkJug).y}, 0);
                 }),
                 eng::DelayTime::create(1.0f),
                 call([this] { tool_entry(getTool(kBlender), getToolHome(kBlender), 0); })}));
            // Grows from 0.6 s to 2.1 s, inside the time in which the milk flows.
            _milk->runAction(
                eng::Sequence::create({eng::DelayTime::create(0.6f), eng::ScaleTo::create(1.5f, 1)}));
            break;
        }
        case kBlender: {
            eng::Sprite* blender = getTool(kBlender);
            burstDelay = 0.2f;
            blender->setTag(kTagUsed);
            // Replaces the drag depth, which would put the blender in front of the rim shown
            // below.
            blender->setLocalZOrder(5);
            blender->runAction(eng::MoveTo::create(0.2f, {341, 259}));
            playEffectOnce("put sound.mp3");
            _bowlRim->setVisible(true);  // covers the blender's foot
            // Nothing follows by itself here: the blender waits in the bowl until the child taps
            // its switch, which starts kStepBlenderRun.
            if (_hint) _hint->Blink({331, 322}, 120, 0.2f, kHintScale, kEndless);
            break;
        }
        case kStepBlenderRun: {
            eng::Sprite* blender = getTool(kBlender);
            burstDelay = 1.0f;
            _blenderSwitch->setTexture("QV_IC_blender_on.png");
            if (_hint) _hint->HideHand();
            _blenderLight->runAction(frames("QV_IC_blender_light_%d.png", 1, 3, 0.1f, 10));
            _blenderSwitch->setTag(kTagUsed);
            runAction(SoundAction::create("Fruit Mixture pour in glass.mp3", 2.0f));
            // Blends for 2 frames x 0.2 s x 5 rounds = 2 s, as long as the sound, switches off at
            // 2.3 s and is lifted out by 2.6 s. At 2.9 s it leaves and the door may be opened.
            blender->runAction(eng::Sequence::create(
                {eng::Animate::create({"QV_IC_Zoom_Use_tool_3_1.png", "QV_IC_Zoom_Use_tool_3.png"}, 0.2f, 5),
                 eng::DelayTime::create(0.3f),
                 call([this] { _blenderSwitch->setTexture("QV_IC_blender_off.png"); }),
                 eng::MoveTo::create(0.3f, {341, 400}), eng::DelayTime::create(0.3f), call([this, blender] {
                     // The rim goes once the blender is lifted clear; hidden sooner, it would show
                     // the blender's foot in front of the bowl.
                     _bowlRim->setVisible(false);
                     appriciation();
                     tool_exit(blender, {getToolHome(kBlender).x - kToolPark, getToolHome(kBlender).y}, 0);
                     _door->setTag(kDoorMayOpen);
                     if (_hint) _hint->Blink(kDoorShutAt, 0, 0.5f, kHintScale, kEndless);
                 })}));
            _powder->runAction(eng::ScaleTo::create(0.5f, 0));
            // The milk becomes the mix: the layer keeps the last frame.
            _milk->runAction(eng::Animate::create(
                {"QV_IC_Zoom_Use_tool_Power_3_1.png", "QV_IC_Zoom_Use_tool_Power_3_2.png"}, 0.2f, 5));
            break;
        }
        case kStepPour: {
            burstDelay = 2.5f;
            // Anchored at its right edge, the mix shrinks towards the side the bowl is tipped to,
            // so it seems to run out there.
            _milk->setAnchorPoint({1.0f, 0.5f});
            _milk->setPosition(228, 92);
            _bowl->setTag(kTagUsed);
            // Starts the count for turnHandle, which tells the first turn from the last by this
            // number.
            _turns = 0;
            // Tips until 0.5 s, pours, is turned back from 2.5 s and is home at 2.9 s, when the
            // door may be closed.
            _bowl->runAction(eng::Sequence::create(
                {eng::Spawn::create({eng::RotateTo::create(0.5f, 45), eng::MoveTo::create(0.5f, {757, 546})}),
                 call([this] {
                     // Below the stream at 4 and the machine's top part at 5, so both are drawn in
                     // front of the tipped bowl.
                     _bowl->setLocalZOrder(3);
                     _tankStream->resetSystem();
                     playEffectOnce("pour_milk.mp3");
                     _milk->runAction(eng::Spawn::create(
                         {eng::ScaleTo::create(1.5f, 0), eng::MoveBy::create(1.5f, {-10, 15})}));
                     // Rises 100 units in the same 1.5 s in which the mix in the bowl shrinks to
                     // nothing.
                     _tankLiquid->runAction(eng::MoveTo::create(1.5f, kTankLiquidFull));
                 }),
                 eng::DelayTime::create(2.0f), call([this] {
                     _tankStream->stopSystem();
                     _tankStream->setVisible(false);
                 }),
                 eng::RotateTo::create(0.2f, 0), eng::MoveTo::create(0.2f, kBowlHome), call([this] {
                     _door->setTag(kDoorMayClose);
                     if (_hint) _hint->Blink({973, 471}, 120, 0.5f, kHintScale, kEndless);
                 })}));
            break;
        }
        default:
            return;
    }
    if (_hint) _hint->Particle(_bowl->getPosition(), burstDelay, false);
    // The step is over for the touch handlers, though its sequences run on; from here the tags
    // alone carry the progress.
    _step = 0;
}

// Called straight from the door's closing callback, and through the overload with dt by the timer
// after the first turn.
void QV_IceCream_Softy_Machine::show_handle_indication() {
    if (_hint) _hint->Blink(_handle->getPosition(), 0, 0.0f, kHintScale, kEndless);
    _handle->setTag(kHandleReady);
}

void QV_IceCream_Softy_Machine::show_handle_indication(float dt) {
    (void)dt;
    show_handle_indication();
}
