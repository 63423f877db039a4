/*
 * Mixes pizza dough in a fixed chain of drags over one bowl: jug, spoon with yeast, spoon with
 * honey, blender, then a tap on the blender's button. Opacity 255 marks a thing as ready and 254
 * as out of turn, and each step arms or brings in the next, so no step counter is needed. Touch
 * moves detect a drop by comparing boxes; the step's method then ends the drag and plays timed
 * actions, except that the two dips leave the spoon in hand. The button starts timers that run the
 * blender, stop it and hand over.
 */
#include "game/foodtruck/Pizza_Bread_Macking.h"

#include <string>
#include <vector>

#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/foodtruck/Pizza_rolling_decoration.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// Far outside any screen, so a parked sprite is neither seen nor hit by a touch or a box test, yet
// still exists for later use.
constexpr float kParked = 1e8f;
const eng::Vec2 kParkedAt{kParked, kParked};

// The yeast bowl, the mixing bowl and its layers.
const eng::Vec2 kYeastBowlAt{287, 194};
const eng::Vec2 kMixingBowlAt{525, 230};
const eng::Vec2 kStreamAt{552, 367}, kDripAt{553, 318};
const eng::Vec2 kDoughAt{521, 241};
constexpr int kFrontZ = 2, kDoughZ = 1;
// The honey bottle, its lid (and where the lid lies while the bottle is open).
const eng::Vec2 kBottleAt{792, 214}, kInBottle{49, 60};
const eng::Vec2 kLidAt{793, 252}, kLidOpen{937, 204};
// The spoon and what it carries (in the spoon's space).
const eng::Vec2 kSpoonHome{Pizza_Bread_Macking::kSpoonX, Pizza_Bread_Macking::kSpoonY};
const eng::Vec2 kSpoonShadowAt{61, 34}, kSpoonYeastAt{27, 27}, kSpoonHoneyAt{27, 26};
// The tool plate with the jug.
const eng::Vec2 kPlateStart{1500, 444};
constexpr float kPlateHomeXBeforeEdge = 947.0f, kPlateHomeYHere = 444.0f;
constexpr float kPlateArrivalDelay = 1.0f;
const eng::Vec2 kJugAt{154, 202};
// The invisible drop target over the bowl, behind the background.
const eng::Vec2 kTargetAt{Pizza_Bread_Macking::kTargetX, Pizza_Bread_Macking::kTargetY};
// The blender and its parts (in the blender's space).
const eng::Vec2 kBlenderStart{1500, 519};
const eng::Vec2 kBlenderHome{Pizza_Bread_Macking::kBlenderHomeX, Pizza_Bread_Macking::kBlenderHomeY};
const eng::Vec2 kButtonAt{32, 205}, kLightAt{25, 176}, kBlenderShadowAt{36, 138};

// Where the dragged things ride relative to the finger; their z while dragged.
const eng::Vec2 kPouringJugOffset{-50, 0}, kSpoonOffset{-70, 0}, kBlenderOffset{0, -100};
// At 10 a dragged thing passes over the front pictures at kFrontZ (2); at 1 it goes behind them,
// so a spoon or blender at work looks as if it reached into the bowl.
constexpr int kDraggedZ = 10, kRestZ = 1;

// The water: poured from (638, 400) turned -80; the bowl fills from 0.3 s for 2 s; the jug is back at
// 2.5 s; the plate leaves 0.5 s later.
const eng::Vec2 kPourAt{638, 400};
constexpr float kPourTurn = -80.0f;
constexpr float kPourSoundDelay = 0.5f, kPourSoundTime = 1.5f;
constexpr float kFillDelay = 0.3f, kFill = 2.0f, kJugBack = 2.5f;
constexpr float kPlateLeaveDelay = 0.5f;
const eng::Vec2 kPlateGone{1500, 444};
// The spoon: where it jumps at the yeast dip; where it pours into the bowl; the honey dip.
const eng::Vec2 kYeastDipAt{324, 251};
const eng::Vec2 kSpoonPourAt{580, 341};
// Counted from the pour, the spoon is empty at 2.0 s, upright at 2.2 s, home at 2.9 s and, with
// kSpoonReadyAgain, pickable at 3.1 s.
constexpr float kSpoonPourTurn = -20.0f, kSpoonEmpty = 2.0f, kSpoonTurnBack = 0.2f, kSpoonHomeTime = 0.7f;
constexpr float kSpoonReadyAgain = 0.2f;
const eng::Vec2 kHoneyDipAt{807, 299};
const eng::Vec2 kHoneyDip{0, -40};
constexpr float kHoneyDipTurn = -50.0f, kHoneyDipTime = 0.5f;
const char* const kHoneyDripTexture = "Pizza_BreadMacking_HonySpoon.png";
// The blender comes 3 s after the honey; it stands on the bowl at (542, 365); it leaves 1 s after its stop.
constexpr float kBlenderInDelay = 3.0f, kBlenderIn = 0.7f;
const eng::Vec2 kBlenderOnBowl{542, 365};
constexpr float kBlenderLeaveDelay = 1.0f, kBlenderLift = 0.4f, kBlenderAway = 0.7f;
const eng::Vec2 kBlenderLiftBy{0, 50}, kBlenderAwayBy{1500, 0};
// The frame loops of the switch.
const std::vector<std::string> kBlenderLoop = {"QV_IC_Zoom_Use_tool_3_1.png", "QV_IC_Zoom_Use_tool_3.png"};
const std::vector<std::string> kLightFrames = {"QV_IC_blender_light_1.png", "QV_IC_blender_light_2.png",
                                               "QV_IC_blender_light_3.png"};
const std::vector<std::string> kDoughFrames = {
    "Pizza_BreadMacking_BowlAnim1.png", "Pizza_BreadMacking_BowlAnim2.png",
    "Pizza_BreadMacking_BowlAnim3.png", "Pizza_BreadMacking_BowlAnim2.png",
    "Pizza_BreadMacking_BowlAnim3.png", "Pizza_BreadMacking_BowlAnim2.png",
    "Pizza_BreadMacking_BowlAnim3.png"};
constexpr float kBlenderFrame = 0.2f, kLightFrame = 0.5f, kDoughFrame = 0.5f, kLayersGone = 0.3f;
const char* const kDoughDone = "Pizza_BreadMacking_BowlAnim3.png";

// Hints.
const eng::Vec2 kFirstHintFrom{890, 534}, kBlenderHintFrom{917, 563}, kSwitchHintAt{532, 425};
constexpr float kFirstHintDelay = 1.5f, kSpoonHintDelay = 3.0f, kBlenderHintDelay = 3.5f;
constexpr float kSwitchHintDelay = 0.5f, kReleaseArrowDelay = 0.2f, kHintScale = 0.6f;
constexpr int kHintForever = -2;
const eng::Vec2 kAboveItem{0, 100};

}  // namespace

eng::Scene* Pizza_Bread_Macking::createScene() {
    return sceneWith<Pizza_Bread_Macking>();
}

bool Pizza_Bread_Macking::init() {
    if (!initFrame(Pizza_Bread_Macking_hint, Pizza_Bread_Macking_Setting)) return false;
    setToolPlateHome({kPlateHomeXBeforeEdge + edgeOffset(), kPlateHomeYHere});
    addBackground("Pizza_BreadMacking_BG.png");
    _yeastBowl = createSprite(this, "Pizza_BreadMacking_Bowl1.png", kYeastBowlAt, 1, 1, 0);
    _yeast = createSprite(this, "Pizza_BreadMacking_BowlYast1.png", kYeastBowlAt, 1, 1, 0);
    createSprite(this, "Pizza_BreadMacking_BowlUp1.png", kYeastBowlAt, 1, 1, 0);
    _mixingBowl = createSprite(this, "Pizza_BreadMacking_Bowl3.png", kMixingBowlAt, 1, 1, 0);
    // The three layers start at scale 0 and grow to 1 as their ingredient goes in. For yeast and
    // honey the scale also serves as progress, since spoonArrow reads it to tell which ingredient
    // is next.
    _water = createSprite(this, "Pizza_BreadMacking_BowlWater.png", kMixingBowlAt, 0, 0, 0);
    _yeastLayer = createSprite(this, "Pizza_BreadMacking_BowlYastDrop.png", kMixingBowlAt, 0, 0, 0);
    _honeyLayer = createSprite(this, "Pizza_BreadMacking_BowlHony.png", kMixingBowlAt, 0, 0, 0);
    _stream = addStoppedParticle("WaterPour.plist", kStreamAt, kFrontZ);
    _drip = addStoppedParticle("SpponYastDrop.plist", kDripAt, kFrontZ);
    _dough = createSprite(this, "Pizza_BreadMacking_BowlAnim1.png", kDoughAt, 1, 1, kDoughZ);
    if (_dough) _dough->setOpacity(0);
    createSprite(this, "Pizza_BreadMacking_BowlUp3.png", kMixingBowlAt, 1, 1, kFrontZ);
    _bottle = createSprite(this, "Pizza_BreadMacking_HBottle.png", kBottleAt, 1, 1, 0);
    if (_bottle) {
        _bottle->setOpacity(254);
        _honeyInBottle = createSprite(_bottle, "Pizza_BreadMacking_Hony.png", kInBottle, 1, 1, 0);
    }
    createSprite(this, "Pizza_BreadMacking_HBottleUp.png", kBottleAt, 1, 1, kFrontZ);
    _lid = createSprite(this, "Pizza_BreadMacking_HBottleTop.png", kLidAt, 1, 1, kFrontZ);
    if (_bottle) createSprite(_bottle, "Pizza_BreadMacking_HBottleShadow.png", kInBottle, 1, 1, -1);
    _spoon = createSprite(this, "Pizza_BreadMacking_Spoon.png", kSpoonHome, 1, 1, 0);
    if (_spoon) {
        _spoon->setOpacity(254);
        _spoonShadow = createSprite(_spoon, "Pizza_BreadMacking_SponShadow.png", kSpoonShadowAt, 1, 1, -1);
        _spoonYeast = createSprite(_spoon, "Pizza_BreadMacking_SpoonYast.png", kSpoonYeastAt, 1, 1, 0);
        _spoonHoney = createSprite(_spoon, "Pizza_BreadMacking_HonySpoon.png", kSpoonHoneyAt, 1, 1, 0);
        // From here on visibility means loaded: the touch code asks it to decide between dipping
        // and pouring.
        if (_spoonYeast) _spoonYeast->setVisible(false);
        if (_spoonHoney) _spoonHoney->setVisible(false);
    }
    eng::Sprite* plate = addToolPlate(kPlateStart, 0);
    // This jug belongs to the plate and travels with it, while the pouring jug belongs to the
    // layer and stands in for it during the drag, so it can follow the finger in the layer's
    // space.
    _jug = createSprite(plate, "Pizza_BreadMacking_Jug.png", kJugAt, 1, 1, 0);
    _pouringJug = createSprite(this, "Pizza_BreadMacking_JugUse.png", kParkedAt, 1, 1, 0);
    _target = createSprite(this, "CloseNormal.png", kTargetAt, 1, 1, -1);
    _blender = createSprite(this, "QV_IC_Zoom_Use_tool_3.png", kBlenderStart, 1, 1, 1);
    if (_blender) {
        _button = createSprite(_blender, "QV_IC_blender_off.png", kButtonAt, 1, 1, 0);
        if (_button) _button->setOpacity(254);
        _light = createSprite(_blender, "QV_IC_blender_light_1.png", kLightAt, 1, 1, 0);
        _blenderShadow = createSprite(_blender, "QV_IC_use_Shadow_3.png", kBlenderShadowAt, 1, 1, -1);
    }

    slideToolPlateIn(kPlateArrivalDelay);
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kFirstHintFrom, kTargetAt, 0, kFirstHintDelay, kHintScale, kHintForever);
    finishFrame();
    return true;
}

void Pizza_Bread_Macking::lockInput(float seconds) {
    Touch_Disable();
    scheduleOnce(&ScreenBase::Touch_Enable, seconds);
}

// ---- Touches ----

bool Pizza_Bread_Macking::onTouchBegan(eng::Touch* touch) {
    // The tests form one chain, so a touch begin starts at most one thing. The jug is tested in
    // the plate's space and the button in the blender's, because they are children of those. The
    // blender comes before its button, so a tap reaches the button only once the blender itself
    // can no longer be picked.
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    if (canPick(_jug, pointIn(getToolPlate(), touch), true)) {
        playTapSound();
        _jugDrag = true;
        if (_pouringJug) _pouringJug->setLocalZOrder(kDraggedZ);
    } else if (canPick(_spoon, p)) {
        playTapSound();
        _spoonDrag = true;
        if (_spoonShadow) _spoonShadow->setVisible(false);
        _spoon->setLocalZOrder(kDraggedZ);
        spoonArrow();
    } else if (canPick(_blender, p)) {
        playTapSound();
        _blenderDrag = true;
        if (_blenderShadow) _blenderShadow->setVisible(false);
        _blender->setLocalZOrder(kDraggedZ);
    } else if (canPick(_button, pointIn(_blender, touch))) {
        switchOn();
    }
    return true;
}

void Pizza_Bread_Macking::spoonArrow() {
    Hand_Indication* hint = getHint();
    if (!hint) return;
    hint->HideArrow();
    // The exact comparison works because the spoon stays at 254 until 3.1 s after the yeast pour,
    // while the layer has reached scale 1 after 2.0 s.
    const bool yeastIn = _yeastLayer && _yeastLayer->getScaleX() == 1.0f;
    const bool honeyStarted = _honeyLayer && _honeyLayer->getScaleX() != 0.0f;
    eng::Vec2 at;
    // Before the yeast is in, the arrow points above the yeast bowl at (287, 294), or at the
    // mixing bowl if the spoon is loaded. Once the yeast is in and the honey not yet poured, the
    // other branch does the same for the bottle, at (792, 314).
    if (!yeastIn || honeyStarted) {
        const bool loaded = _spoonYeast && _spoonYeast->isVisible();
        at = loaded ? kTargetAt : kYeastBowlAt + kAboveItem;
    } else {
        // The honey comes next: the bottle opens.
        if (_lid) _lid->setPosition(kLidOpen);
        const bool loaded = _spoonHoney && _spoonHoney->isVisible();
        at = loaded ? kTargetAt : kBottleAt + kAboveItem;
    }
    hint->ArrowHint(at, 0, 0.0f, kHintScale, kHintForever);
}

void Pizza_Bread_Macking::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    RZ_Setting_Panel* panel = getPanel();
    const eng::Vec2 p = layerPoint(touch);
    if (_jugDrag) {
        if (_jug) _jug->setVisible(false);
        if (_pouringJug) {
            _pouringJug->setVisible(true);
            _pouringJug->setPosition(p + kPouringJugOffset);
        }
        if (panel) panel->hide_setting_panal();
        if (_pouringJug && _target && _pouringJug->getBoundingBox().intersectsRect(_target->getBoundingBox()))
            waterIn();
    }
    if (_spoonDrag && _spoon) {
        _spoon->setPosition(p + kSpoonOffset);
        if (panel) panel->hide_setting_panal();
        const eng::Rect spoon = _spoon->getBoundingBox();
        const bool overBowl = _target && spoon.intersectsRect(_target->getBoundingBox());
        // The yeast load is not hidden after its pour, only shrunk to nothing, so this test fails
        // from the first dip on and the yeast is dipped into once.
        if (_yeast && spoon.intersectsRect(_yeast->getBoundingBox()) && _spoonYeast &&
            !_spoonYeast->isVisible()) {
            yeastDip();
        } else if (overBowl) {
            // A pour needs a load and a layer still at 255. After the yeast pour its load still
            // counts as visible but its layer is at 254, so the check moves on to the honey. Being
            // over the bowl also rules out a honey dip in the same move, whether or not anything
            // pours.
            if (_spoonYeast && _spoonYeast->isVisible() && _yeastLayer && _yeastLayer->getOpacity() == 255)
                yeastIn();
            else if (_spoonHoney && _spoonHoney->isVisible() && _honeyLayer &&
                     _honeyLayer->getOpacity() == 255)
                honeyIn();
        } else if (_bottle && spoon.intersectsRect(_bottle->getBoundingBox()) &&
                   _bottle->getOpacity() == 255) {
            honeyDip();
        }
    }
    if (_blenderDrag && _blender) {
        _blender->setPosition(p + kBlenderOffset);
        if (panel) panel->hide_setting_panal();
        if (_target && _blender->getBoundingBox().intersectsRect(_target->getBoundingBox())) blenderOn();
    }
}

// Undoes a drag that did not reach its goal. A finished pour or a placed blender has already
// cleared its flag, so lifting the finger then leaves the running actions alone. The dips keep
// _spoonDrag set, so a lift after one sends the spoon home.
void Pizza_Bread_Macking::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (_jugDrag) {
        if (_jug) _jug->setVisible(true);
        if (_pouringJug) {
            _pouringJug->setVisible(false);
            _pouringJug->setLocalZOrder(kRestZ);
        }
        _jugDrag = false;
    } else if (_spoonDrag) {
        // A loaded spoon goes home still loaded.
        if (_spoon) _spoon->setPosition(kSpoonHome);
        if (_lid) _lid->setPosition(kLidAt);
        if (Hand_Indication* hint = getHint()) {
            hint->HideArrow();
            hint->ArrowHint(kSpoonHome, 0, kReleaseArrowDelay, kHintScale, kHintForever);
        }
        if (_spoonShadow) _spoonShadow->setVisible(true);
        if (_spoon) _spoon->setLocalZOrder(kRestZ);
        _spoonDrag = false;
    } else if (_blenderDrag) {
        if (_blender) _blender->setPosition(kBlenderHome);
        if (_blenderShadow) _blenderShadow->setVisible(true);
        _blenderDrag = false;
        if (_blender) _blender->setLocalZOrder(kRestZ);
    }
}

// ---- The water ----

void Pizza_Bread_Macking::waterIn() {
    // Fixes the pouring jug in its pose over the bowl wherever the finger is, then lets actions
    // finish the step: the water grows from 0.3 s to 2.3 s, and at 2.5 s the pouring jug vanishes
    // and the spoon becomes ready. The caller has made sure that the pouring jug exists.
    playEffectOnce(kDropSound);
    runAction(afterDelay(kPourSoundDelay, SoundAction::create("pour_milk.mp3", kPourSoundTime)));
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    _pouringJug->setLocalZOrder(kRestZ);
    _pouringJug->setRotation(kPourTurn);
    _pouringJug->setPosition(kPourAt);
    _stream->resetSystem();
    _jugDrag = false;
    if (_jug) _jug->setOpacity(254);
    if (_water) _water->runAction(afterDelay(kFillDelay, eng::ScaleTo::create(kFill, 1.0f)));
    // The drag hid this jug and, with _jugDrag cleared, onTouchEnded will not show it again, so it
    // is done here.
    if (_jug) _jug->runAction(afterDelay(kJugBack, eng::Show::create()));
    _pouringJug->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kJugBack), eng::Hide::create(), eng::CallFunc::create([this] {
             _stream->stopSystem();
             if (eng::Sprite* plate = getToolPlate())
                 plate->runAction(afterDelay(kPlateLeaveDelay, eng::MoveTo::create(kPlateSlide, kPlateGone)));
             if (_spoon) _spoon->setOpacity(255);
         })}));
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->ArrowHint(kSpoonHome, 0, kSpoonHintDelay, kHintScale, kHintForever);
    }
}

// ---- The spoon ----

void Pizza_Bread_Macking::yeastDip() {
    // Puts the spoon at the dip place and locks input so the finger cannot drag it off at once.
    // _spoonDrag stays set: the same drag can carry the yeast on to the bowl.
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    _yeast->setTexture("Pizza_BreadMacking_BowlYast2.png");
    _spoon->setPosition(kYeastDipAt);
    lockInput(kYeastDipLock);
    _spoonYeast->setVisible(true);
    if (Hand_Indication* hint = getHint()) {
        hint->HideArrow();
        hint->ArrowHint(kTargetAt, 0, 0.0f, kHintScale, kHintForever);
    }
    playEffectOnce(kDropSound);
}

// Shared by both pours: the load shrinks to 0 while its layer grows to 1 over the same 2.0 s, so
// the ingredient seems to move from spoon to bowl. With readyAgain the spoon ends at 255 for the
// next ingredient; without it the last step is nullptr and the spoon stays at 254. The load, the
// layer, _spoon and _drip must exist.
void Pizza_Bread_Macking::spoonEmpties(eng::Sprite* load, eng::Sprite* layer, bool readyAgain) {
    // The layer at 254 marks the ingredient as poured, so onTouchMoved cannot pour it twice.
    layer->setOpacity(254);
    // A spoon picked up during the pour or on its way home would be moved by the finger and the
    // actions at once.
    _spoon->setOpacity(254);
    _spoon->setRotation(kSpoonPourTurn);
    _spoon->setPosition(kSpoonPourAt);
    _spoon->setLocalZOrder(kRestZ);
    _drip->resetSystem();
    load->runAction(eng::ScaleTo::create(kSpoonEmpty, 0.0f));
    layer->runAction(eng::ScaleTo::create(kSpoonEmpty, 1.0f));
    // Home again after 2 s; the bottle closes there once the honey is in.
    _spoon->runAction(eng::Sequence::create({
        eng::DelayTime::create(kSpoonEmpty),
        eng::RotateTo::create(kSpoonTurnBack, 0),
        eng::MoveTo::create(kSpoonHomeTime, kSpoonHome),
        eng::CallFunc::create([this, readyAgain] {
            if (_spoonShadow) _spoonShadow->setVisible(true);
            if (!readyAgain && _lid) _lid->setPosition(kLidAt);
        }),
        eng::DelayTime::create(kSpoonReadyAgain),
        readyAgain ? eng::FadeTo::create(0.0f, 255) : nullptr,
    }));
    // Letting go here keeps further moves and the touch end from setting the spoon's position
    // while its actions run.
    _spoonDrag = false;
}

void Pizza_Bread_Macking::yeastIn() {
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    spoonEmpties(_spoonYeast, _yeastLayer, true);
    playEffectOnce("knife_cut.mp3");
    if (_bottle) _bottle->runAction(eng::FadeTo::create(0.0f, 255));
    if (Hand_Indication* hint = getHint()) hint->HideArrow();
}

void Pizza_Bread_Macking::honeyIn() {
    playEffectOnce("gel.mp3");
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideArrow();
    // The drip turns to honey.
    _drip->setTexture(kHoneyDripTexture);
    // The texture has to be set before this call, because spoonEmpties restarts the drip.
    spoonEmpties(_spoonHoney, _honeyLayer, false);
    // The spoon is home at 2.9 s; the blender sets off at 3.0 s and arrives at 3.7 s.
    if (_blender)
        _blender->runAction(afterDelay(kBlenderInDelay, eng::MoveTo::create(kBlenderIn, kBlenderHome)));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kBlenderHintFrom, kTargetAt, 0, kBlenderHintDelay, kHintScale, kHintForever);
}

// Plays a dip of 1 s: the spoon tilts at (807, 299), sinks to y 259, shows its honey there and
// rises to y 299 again. The two moves cancel out, so it ends where it began, upright and loaded.
void Pizza_Bread_Macking::honeyDip() {
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) {
        hint->HideArrow();
        hint->ArrowHint(kTargetAt, 0, 0.0f, kHintScale, kHintForever);
    }
    // Taken out of turn first, since the spoon's box can stay over the bottle and each further
    // move would start the dip anew.
    _bottle->setOpacity(254);
    _spoon->setRotation(kHoneyDipTurn);
    _spoon->setPosition(kHoneyDipAt);
    _spoon->setLocalZOrder(kRestZ);
    _spoon->runAction(eng::Sequence::create({
        eng::MoveBy::create(kHoneyDipTime, kHoneyDip),
        eng::CallFunc::create([this] {
            if (_spoonHoney) _spoonHoney->setVisible(true);
            if (_honeyInBottle) _honeyInBottle->setTexture("Pizza_BreadMacking_Hony2.png");
        }),
        eng::MoveBy::create(kHoneyDipTime, -kHoneyDip),
        eng::RotateTo::create(0.0f, 0),
        // Back on top only if the finger still holds it: a lift during the dip sent it home at rest.
        eng::CallFunc::create([this] {
            if (_spoonDrag) _spoon->setLocalZOrder(kDraggedZ);
        }),
    }));
    lockInput(kHoneyDipLock);
}

// ---- The blender ----

void Pizza_Bread_Macking::blenderOn() {
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    playEffectOnce(kDropSound);
    // Ends dragging, and also lets a tap fall through to the button, whose test follows the
    // blender's in onTouchBegan.
    _blender->setOpacity(254);
    // Caught while it still slides in, its slide would carry it on from the bowl to its home.
    _blender->stopAllActions();
    _blender->setPosition(kBlenderOnBowl);
    if (_button) _button->setOpacity(255);
    _blenderDrag = false;
    _blender->setLocalZOrder(kRestZ);
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->Tap_Effect(kSwitchHintAt, 0, kSwitchHintDelay, kHintScale, kHintForever, 0, 10);
    }
}

void Pizza_Bread_Macking::switchOn() {
    _button->setTexture("QV_IC_blender_on.png");
    _button->setOpacity(254);
    playEffectOnce("oven_turn_on.mp3");
    playEffectOnce("mixer.mp3");
    scheduleOnce(&Pizza_Bread_Macking::BlanderAnimation, kBlenderFrames);
    scheduleOnce(&Pizza_Bread_Macking::StopBlander, kBlenderStop);
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    scheduleOnce(&CookingStepFrame::ReplaceScene, kHandOver);
}

// Starts the three loops at once and swaps the bowl's content 0.3 s later: the zero-length fades
// take the layers to 0 and the dough to 255 at the same moment, so the ingredients give way to the
// dough without a gap.
void Pizza_Bread_Macking::BlanderAnimation() {
    if (_blender)
        _blender->runAction(eng::RepeatForever::create(eng::Animate::create(kBlenderLoop, kBlenderFrame)));
    if (_light)
        _light->runAction(eng::RepeatForever::create(eng::Animate::create(kLightFrames, kLightFrame)));
    if (_dough)
        _dough->runAction(eng::RepeatForever::create(eng::Animate::create(kDoughFrames, kDoughFrame)));
    for (eng::Sprite* layer : {_water, _yeastLayer, _honeyLayer})
        if (layer) layer->runAction(afterDelay(kLayersGone, eng::FadeTo::create(0.0f, 0)));
    if (_dough) _dough->runAction(afterDelay(kLayersGone, eng::FadeTo::create(0.0f, 255)));
}

void Pizza_Bread_Macking::BlanderAnimation(float) {
    BlanderAnimation();
}

// Has to come more than 0.3 s after BlanderAnimation, because stopping the dough's actions would
// also cancel the fade that makes it visible.
void Pizza_Bread_Macking::StopBlander() {
    if (_blender) _blender->stopAllActions();
    if (_dough) {
        _dough->stopAllActions();
        _dough->setTexture(kDoughDone);
    }
    // Lifts the blender from (542, 365) to y 415, then moves it right to x 2042; with the wait it
    // is gone 2.1 s after the stop.
    if (_blender)
        _blender->runAction(eng::Sequence::create({eng::DelayTime::create(kBlenderLeaveDelay),
                                                   eng::MoveBy::create(kBlenderLift, kBlenderLiftBy),
                                                   eng::MoveBy::create(kBlenderAway, kBlenderAwayBy)}));
    if (_button) _button->setTexture("QV_IC_blender_off.png");
}

void Pizza_Bread_Macking::StopBlander(float) {
    StopBlander();
}

// ---- The hand-over ----

void Pizza_Bread_Macking::ReplaceScene() {
    if (_rolling) return;
    if (RZ_Setting_Panel* panel = getPanel()) {
        for (eng::Sprite* side : {panel->menuSprite, panel->moreGamesSprite, panel->gameListSprite})
            if (side) side->setPosition(kParkedAt);
        // The layer's own panel takes the Back key from here: with both taking it, one press would open
        // two quit popups, since neither sees the other's popup before it is pushed.
        panel->unschedule(&ScreenBase::KeyBackOn);
        panel->setKeyboardEnabled(false);
    }
    // Despite the method's name the scene is not replaced: the next stage is a child laid over
    // this layer, which stays alive underneath with its sprites.
    _rolling = eng::create<Pizza_rolling_decoration>();
    if (_rolling) addChild(_rolling, kRollingLayerZ);
}
