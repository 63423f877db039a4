/*
 * Runs one cooking step as a chain: stove button, oil, vegetable plate, salt, soy sauce, button
 * again. A touch picks an item showing on the tool plate, the first move that brings it over the
 * pan drops it, and the drop starts that item's timed actions. Among them plateCycle slides the
 * plate away and, while it is parked, calls the method that puts out the next item, so visibility
 * keeps the order of the steps, not a counter. The button's opacity decides whether a tap counts.
 * Two looping sounds are held by id and end with the last tap or on exit.
 */
#include "game/foodtruck/Pizza_Stove_View.h"

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

const char* const Pizza_Stove_View::kFryingSound = "Frying_Food.mp3";
const char* const Pizza_Stove_View::kVegetableSound = "pour_dough.mp3";

namespace {

// Far outside the screen: a use sprite has no real place until the first move of a drag gives it
// one.
constexpr float kParked = 1e8f;

const char* const kButtonOffPicture = "StoveView_StoveBtn1.png";
const char* const kButtonOnPicture = "StoveView_StoveBtn2.png";

// The pan, its front and the lid wait off the left edge; the contents of the pan lie at one place.
const eng::Vec2 kPanStart{-800, 411};
const eng::Vec2 kLidStart{-800, 511}, kLidClosed{523, 511};
const eng::Vec2 kInPan{523, 469};
// The pan is in place 0.5 + 0.6 = 1.1 s after the switch, before the tool plate arrives at 1.0 +
// 0.5 = 1.5 s, so the target is there before anything can be dragged to it.
constexpr float kPanDelay = 0.5f, kPanSlide = 0.6f;

// The tool plate comes in once, 1 s after the switch, in 0.5 s; it leaves and comes back in 0.7 s.
const eng::Vec2 kPlateStart{1500, 534};
constexpr float kPlateArrivalDelay = 1.0f, kPlateArrival = 0.5f;

// Bottle k on the plate (index k - 1); the use sprites ride this far above the finger.
const eng::Vec2 kBottleAt[Pizza_Stove_View::kBottles] = {{143, 233}, {150, 202}, {150, 224}};
const eng::Vec2 kUseLift{0, 70};
constexpr int kBottleZ = 1;
// The vegetable plate rides this far above the finger.
const eng::Vec2 kPlateLift{0, 70};

// The pieces' places in the pan (piece i at index i - 1).
const eng::Vec2 kPiecePlace[Pizza_Stove_View::kPieces] = {
    {450, 507}, {538, 523}, {618, 476}, {491, 421}, {573, 428}};
const char* const kRawPiece = "StoveCiew_MeatUse.png";
const char* const kFriedPiece = "StoveCiew_MeatFry.png";
// A piece comes back to its place 5 times: after i x 0.3 s, 0.7 s to its place, 0.7 s of two hops of 10.
constexpr unsigned kPieceSettles = 5;
constexpr float kPieceStagger = 0.3f, kPieceSettle = 0.7f, kPieceHop = 0.7f, kPieceHopHeight = 10.0f;
constexpr int kPieceHops = 2;
// The jiggle: 10 up and down again, each way 1 s plus up to 1 s drawn per piece.
constexpr float kJiggle = 10.0f;

// The oil: it pours at (627, 539) with one hop of 100 in 1 s, 2 s more and the bottle is gone.
const eng::Vec2 kOilPourAt{627, 539};
const std::vector<std::string> kOilFrames = {"StoveView_UseTool1_2.png", "StoveView_UseTool1_3.png",
                                             "StoveView_UseTool1_4.png", "StoveView_UseTool1_3.png",
                                             "StoveView_UseTool1_4.png", "StoveView_UseTool1_3.png",
                                             "StoveView_UseTool1_4.png"};
// Seven frames of 0.4 s last 2.8 s, just inside the 1 + 2 = 3 s after which the pouring bottle is
// hidden.
constexpr float kOilFrame = 0.4f;
constexpr float kOilHop = 1.0f, kOilHopHeight = 100.0f, kOilAfterHop = 2.0f;
constexpr float kOilSoundDelay = 0.5f, kOilSoundTime = 1.5f;
constexpr float kOilFillDelay = 0.5f, kOilFill = 1.0f;
constexpr float kBottleBackDelay = 3.0f;
// The bottle is back on the plate at 3 s and the plate leaves at 4 s, so the child sees it return
// before it is taken away.
constexpr float kOilPlateDelay = 4.0f, kOilPlateWait = 4.0f;

// The salt: shaken three times at (599, 590).
const eng::Vec2 kSaltShakeAt{599, 590};
const eng::Vec2 kSaltShake{0, 30};
constexpr float kSaltShakeTime = 0.3f;
constexpr unsigned kSaltShakes = 3;
constexpr float kSaltSoundDelay = 0.5f, kSaltSoundTime = 1.43f;
constexpr float kSaltFillDelay = 0.5f, kSaltFill = 0.4f, kSaltFade = 2.0f;
constexpr float kSaltGone = 2.4f;
constexpr float kSaltPlateDelay = 4.0f, kSaltPlateWait = 4.0f;

// The soy sauce: poured turned -90 at (627, 639); the lid closes 4 s later; the plate leaves for good.
const eng::Vec2 kSoyPourAt{627, 639};
constexpr float kSoyTurn = -90.0f;
constexpr float kSoyFillDelay = 0.5f, kSoyFill = 2.0f, kSoyGone = 3.0f;
constexpr float kSoyPlateDelay = 3.5f, kSoyPlateWait = 3.5f;
constexpr float kLidDelay = 4.0f, kLidSlide = 0.7f;
constexpr float kDishFade = 3.0f;

// The vegetable: the plate leaves 1 s after the drop.
constexpr float kVegetablePlateDelay = 1.0f, kVegetablePlateWait = 4.0f;

// The last tap: the frying oil grows, the burst comes 0.5 s later.
constexpr float kFryingOilEndScale = 1.1f, kEndBurstDelay = 0.5f;

// Particles.
const eng::Vec2 kSwitchOnAt{526, 403}, kSmokeAt{520, 442}, kFryingOilAt{534, 445};
const eng::Vec2 kSaltBurstAt{599, 640}, kSoyStreamAt{561, 632};
constexpr int kSaltBurstZ = 10, kSoyStreamZ = 5;

// Hints.
const eng::Vec2 kPlateHintFrom{872, 617}, kPlateHintTo{495, 469};
constexpr float kFirstHintDelay = 1.0f, kHintDelay = 1.0f, kHintScale = 0.6f;
constexpr int kHintForever = -2;
constexpr int kButtonTapDy = 10;

// 1 s plus a fraction of a second drawn from a 32-bit random number: 1 s up to just under 2 s.
float jiggleTime() {
    // The division is done in double, as a float cannot hold every 32-bit value. A draw of
    // 2147483648 gives 0.5, hence 1.5 s.
    return 1.0f + float(double(eng::Random::get().arc4random()) / 4294967296.0);
}

}  // namespace

eng::Scene* Pizza_Stove_View::createScene() {
    return sceneWith<Pizza_Stove_View>();
}

// Pieces are numbered from 1 to kPieces while the table starts at 0; the number is not checked.
eng::Vec2 Pizza_Stove_View::piecePlace(int i) {
    return kPiecePlace[i - 1];
}

// The pan, its contents, the pieces, the pan's front and the lid all share z 0, so their order of
// creation layers them. Keep the contents between the pan and its front when adding sprites.
bool Pizza_Stove_View::init() {
    if (!initFrame(Pizza_stove_hint, Pizza_stove_setting)) return false;
    // Set once here, with the screen's edge offset included; switchOn and plateCycle read this
    // home back whenever they bring the plate in.
    setToolPlateHome({kToolPlateHomeX + edgeOffset(), kToolPlateHomeY});
    addBackground("StoveView_BG.png");
    _switchOn = addStoppedParticle("InuctionStart.plist", kSwitchOnAt, 0);
    _button = createSprite(this, kButtonOffPicture, {kButtonX, kButtonY}, 1, 1, 0);
    _pan = createSprite(this, "StoveView_Stove.png", kPanStart, 1, 1, 0);
    // Oil, salt and soy start at scale 0 and are grown to full size by their drops, which makes
    // them seem to spread in the pan.
    _oilInPan = createSprite(this, "StoveView_OilUse.png", kInPan, 0, 0, 0);
    _saltInPan = createSprite(this, "StoveView_SaltUse.png", kInPan, 0, 0, 0);
    _soyInPan = createSprite(this, "StoveView_SoyUse.png", kInPan, 0, 0, 0);
    // The finished dish is at full size but transparent from the start; afterSoy fades it in.
    _dish = createSprite(this, "StoveView_MeatRady.png", kInPan, 1, 1, 0);
    if (_dish) _dish->setOpacity(0);
    _smoke = addStoppedParticle("CoockSmok.plist", kSmokeAt, 0);
    _fryingOil = addStoppedParticle("OilFry.plist", kFryingOilAt, 0);
    for (int i = 1; i <= kPieces; ++i) {
        eng::Sprite* piece = createSprite(this, kRawPiece, kPiecePlace[i - 1], 1, 1, 0);
        if (piece) piece->setVisible(false);
        _pieces[size_t(i - 1)] = piece;
    }
    _panFront = createSprite(this, "StoveView_Stove_Up2.png", kPanStart, 1, 1, 0);
    _lid = createSprite(this, "StoveView_StoveUp.png", kLidStart, 1, 1, 0);
    // The bottles and the vegetable plate are children of the tool plate: they ride along when it
    // slides, and their positions and boxes are in its space. The use sprites belong to the scene,
    // so they can follow the finger anywhere.
    eng::Sprite* plate = addToolPlate(kPlateStart, 0);
    for (int k = 1; k <= kBottles; ++k) {
        _bottles[size_t(k - 1)] =
            createSprite(plate, formatText("StoveView_Tool%d.png", k), kBottleAt[k - 1], 1, 1, kBottleZ);
        _uses[size_t(k - 1)] =
            createSprite(this, formatText("StoveView_UseTool%d.png", k), {kParked, kParked}, 1, 1, kBottleZ);
    }
    for (int k = 1; k <= kBottles; ++k) {
        // Just the oil bottle shows at first. A hidden bottle cannot be picked, so this line sets
        // which ingredient begins the chain.
        if (_bottles[size_t(k - 1)]) _bottles[size_t(k - 1)]->setVisible(k == kOil);
        if (_uses[size_t(k - 1)]) _uses[size_t(k - 1)]->setVisible(false);
    }
    _vegetablePlate =
        createSprite(plate, "VagitableCutting_V3_plat.png", {kVegetablePlateX, kVegetablePlateY}, 1, 1, 0);
    if (_vegetablePlate) _vegetablePlate->setVisible(false);
    _saltBurst = addStoppedParticle("sugarPar.plist", kSaltBurstAt, kSaltBurstZ);
    _soyStream = addStoppedParticle("SoyParticle.plist", kSoyStreamAt, kSoyStreamZ);

    if (Hand_Indication* hint = getHint())
        hint->Tap_Effect({kButtonX, kButtonY}, 0, kFirstHintDelay, 1.0f, kHintForever, 0, kButtonTapDy);
    schedule(&ScreenBase::viewScale);
    finishFrame();
    return true;
}

void Pizza_Stove_View::onExit() {
    // Left before the last tap (the settings panel, the quit popup), the loops would go on over the hub.
    stopLoops();
    CookingStepFrame::onExit();
}

// An id of 0 means that no loop is held. Clearing both ids makes a second call harmless and keeps
// an old id from being stopped later.
void Pizza_Stove_View::stopLoops() {
    eng::Audio& audio = eng::Audio::get();
    if (_fryingId) audio.stopEffect(_fryingId);
    if (_vegetableId) audio.stopEffect(_vegetableId);
    _fryingId = 0;
    _vegetableId = 0;
}

eng::Action* Pizza_Stove_View::oilPour() {
    return eng::Animate::create(kOilFrames, kOilFrame);
}

void Pizza_Stove_View::OilAnimation() {
    if (eng::Sprite* use = _uses[size_t(kOil - 1)]) use->runAction(oilPour());
}

eng::Rect Pizza_Stove_View::vegetablePlateBox() const {
    return itemDragRect(_vegetablePlate);
}

// ---- Touches ----

bool Pizza_Stove_View::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 p = layerPoint(touch);
    if (_button && _button->getBoundingBox().containsPoint(p)) {
        // An off button starts the stove and a ready one ends the step. In between it is busy, so
        // taps on it do nothing.
        if (_button->getOpacity() == kButtonOff)
            switchOn();
        else if (_button->getOpacity() == kButtonReady)
            lastTap();
    }
    // The touch is converted to the tool plate's space because the boxes tested below are in that
    // space, not in the layer's.
    const eng::Vec2 onPlate = pointIn(getToolPlate(), touch);
    for (int k = 1; k <= kBottles; ++k) {
        eng::Sprite* bottle = _bottles[size_t(k - 1)];
        // No bottle is picked while the plate reports that it is moving, so an item cannot be
        // grabbed from under the finger during a slide.
        if (!bottle || !bottle->isVisible() || isToolPlateMoving()) continue;
        if (!bottle->getBoundingBox().containsPoint(onPlate)) continue;
        playTapSound();
        _bottle = k;
    }
    if (canPick(_vegetablePlate, onPlate, true)) {
        playTapSound();
        _plateDrag = true;
    }
    return true;
}

// A drop needs no release: it happens on the first move whose box meets the pan. The drop clears
// the drag state, so later moves and the release of the same touch leave the item alone.
void Pizza_Stove_View::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    RZ_Setting_Panel* panel = getPanel();
    if (_bottle) {
        eng::Sprite* bottle = _bottles[size_t(_bottle - 1)];
        eng::Sprite* use = _uses[size_t(_bottle - 1)];
        // The swap to the use sprite waits for the first move, so a plain tap on a bottle changes
        // nothing on the plate.
        if (bottle) bottle->setVisible(false);
        if (use) {
            use->setVisible(true);
            use->setPosition(layerPoint(touch) + kUseLift);
        }
        if (panel) panel->hide_setting_panal();
        // The other drops hide the hand themselves. soyIn sets up the button's hint instead, so
        // the plate hint is cleared here, during the drag.
        if (_bottle == kSoy)
            if (Hand_Indication* hint = getHint()) hint->HideHand();
        if (use && _pan && use->getBoundingBox().intersectsRect(_pan->getBoundingBox())) dropBottle();
    }
    if (_plateDrag && _vegetablePlate) {
        // The plate is dragged itself, without a use sprite, so it is placed in its parent's
        // space. The pan is in the layer's space, which is why the test below goes through
        // vegetablePlateBox().
        _vegetablePlate->setPosition(pointIn(getToolPlate(), touch) + kPlateLift);
        if (panel) panel->hide_setting_panal();
        if (_pan && vegetablePlateBox().intersectsRect(_pan->getBoundingBox())) vegetableIn();
    }
}

void Pizza_Stove_View::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    // Still set only if the bottle missed the pan: it reappears on the plate and the use sprite
    // goes. After a drop _bottle is already 0, and the pouring animation is left to run.
    if (_bottle) {
        if (eng::Sprite* bottle = _bottles[size_t(_bottle - 1)]) bottle->setVisible(true);
        if (eng::Sprite* use = _uses[size_t(_bottle - 1)]) use->setVisible(false);
        _bottle = 0;
    }
    if (_plateDrag) {
        if (_vegetablePlate) _vegetablePlate->setPosition({kVegetablePlateX, kVegetablePlateY});
        _plateDrag = false;
    }
}

// ---- The stove button ----

void Pizza_Stove_View::switchOn() {
    playTapSound();
    _switchOn->resetSystem();
    // Busy from here until soyIn's delayed fade makes the button ready, so a second tap cannot
    // send the pan and the plate in again.
    _button->setOpacity(kButtonBusy);
    _button->setTexture(kButtonOnPicture);
    // The pan and its front each get their own action with equal timing, so they slide as one and
    // the contents can lie between them.
    for (eng::Sprite* part : {_pan, _panFront})
        if (part)
            part->runAction(eng::Sequence::create(
                {eng::DelayTime::create(kPanDelay), eng::MoveTo::create(kPanSlide, {kPanX, kPanY})}));
    if (eng::Sprite* plate = getToolPlate())
        plate->runAction(eng::Sequence::create({eng::DelayTime::create(kPlateArrivalDelay),
                                                eng::MoveTo::create(kPlateArrival, getToolPlateHome())}));
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kHintDelay, 1.0f, kHintForever);
    }
}

void Pizza_Stove_View::lastTap() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    // Every effect stops here, the frying and the vegetable's loops with them.
    eng::Audio::get().stopAllEffects();
    // The sounds have just been stopped, so the ids are dropped; otherwise stopLoops would use
    // them again on exit.
    _fryingId = 0;
    _vegetableId = 0;
    // Played after stopAllEffects, which would otherwise cut it off.
    playTapSound();
    _button->setOpacity(kButtonBusy);
    _button->setTexture(kButtonOffPicture);
    if (_lid) _lid->runAction(eng::MoveTo::create(kLidSlide, kLidStart));
    _fryingOil->setScale(kFryingOilEndScale);
    // The jiggle from vegetableIn repeats forever, so the pieces would keep moving through the
    // ending if they were not stopped here.
    for (eng::Sprite* piece : _pieces)
        if (piece) piece->stopAllActions();
    finishStep(kEndDelay, kEndBurstDelay);
}

// ---- Drops ----

void Pizza_Stove_View::dropBottle() {
    const int k = _bottle;
    // Cleared before the step starts: the step now moves the use sprite by itself, and a further
    // move or the release would drag or hide it. The number lives on in k.
    _bottle = 0;
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (eng::Sprite* bottle = _bottles[size_t(k - 1)]) bottle->setOpacity(254);
    if (k == kOil) oilIn();
    if (k == kSalt) saltIn();
    if (k == kSoy) soyIn();
}

// Waits `delay`, slides the plate out, waits `wait`, runs the callback and, if `back`, slides
// home. The callback runs while the plate is parked, so items can be swapped unseen. For the oil
// that is 4 s, the slide, 4 s, then afterOil and the slide home.
void Pizza_Stove_View::plateCycle(float delay, float wait, std::function<void()> callback, bool back) {
    eng::Sprite* plate = getToolPlate();
    if (!plate) return;
    std::vector<eng::Action*> steps = {
        eng::DelayTime::create(delay),
        eng::MoveTo::create(kPlateSlide, {kPlateParkedX, kPlateStart.y}),
        eng::DelayTime::create(wait),
        eng::CallFunc::create(std::move(callback)),
    };
    if (back) steps.push_back(eng::MoveTo::create(kPlateSlide, getToolPlateHome()));
    plate->runAction(eng::Sequence::create(steps));
}

void Pizza_Stove_View::oilIn() {
    playEffectOnce(kDropSound);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kOilSoundDelay), SoundAction::create("oil  pour.mp3", kOilSoundTime)}));
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    eng::Sprite* use = _uses[size_t(kOil - 1)];
    if (use) {
        use->setPosition(kOilPourAt);
        OilAnimation();
        // A jump with no displacement only rises by 100 and falls back, so the bottle ends where
        // it pours. It runs together with the frames started above.
        use->runAction(eng::Sequence::create({eng::JumpBy::create(kOilHop, {0, 0}, kOilHopHeight, 1),
                                              eng::DelayTime::create(kOilAfterHop), eng::Hide::create()}));
    }
    if (_oilInPan)
        _oilInPan->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kOilFillDelay), eng::ScaleTo::create(kOilFill, 1.0f)}));
    // The drag hid this bottle; it shows again at 3 s, just as the pouring one is hidden, so it
    // seems to have been put back.
    if (eng::Sprite* bottle = _bottles[size_t(kOil - 1)])
        bottle->runAction(
            eng::Sequence::create({eng::DelayTime::create(kBottleBackDelay), eng::Show::create()}));
    plateCycle(
        kOilPlateDelay, kOilPlateWait, [this] { afterOil(); }, true);
}

void Pizza_Stove_View::saltIn() {
    playEffectOnce(kDropSound);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kSaltSoundDelay), SoundAction::create("SaltSound 2.mp3", kSaltSoundTime)}));
    eng::Sprite* use = _uses[size_t(kSalt - 1)];
    if (use) {
        use->setPosition(kSaltShakeAt);
        use->setTexture("StoveView_UseTool2_2.png");
    }
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    if (use) {
        // Each shake goes up 30 and down 30, so the shaker does not drift. The burst restarts at
        // the top of each, at 0.3, 0.9 and 1.5 s; the shaking ends at 1.8 s and the shaker is
        // hidden at 2.4 s.
        use->runAction(eng::Repeat::create(
            eng::Sequence::create({eng::MoveBy::create(kSaltShakeTime, kSaltShake),
                                   eng::CallFunc::create([this] { _saltBurst->resetSystem(); }),
                                   eng::MoveBy::create(kSaltShakeTime, -kSaltShake)}),
            kSaltShakes));
        use->runAction(eng::Sequence::create({eng::DelayTime::create(kSaltGone), eng::Hide::create()}));
    }
    if (_saltInPan)
        _saltInPan->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kSaltFillDelay), eng::ScaleTo::create(kSaltFill, 1.0f)}));
    if (eng::Sprite* bottle = _bottles[size_t(kSalt - 1)])
        bottle->runAction(eng::Sequence::create({eng::DelayTime::create(kSaltGone), eng::Show::create()}));
    plateCycle(
        kSaltPlateDelay, kSaltPlateWait, [this] { afterSalt(); }, true);
}

void Pizza_Stove_View::soyIn() {
    playEffectOnce(kDropSound);
    playEffectOnce("pour_fruits.mp3");
    eng::Sprite* use = _uses[size_t(kSoy - 1)];
    if (use) {
        use->setRotation(kSoyTurn);
        use->setPosition(kSoyPourAt);
    }
    _soyStream->resetSystem();
    if (_soyInPan)
        _soyInPan->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kSoyFillDelay), eng::ScaleTo::create(kSoyFill, 1.0f)}));
    if (use) use->runAction(eng::Sequence::create({eng::DelayTime::create(kSoyGone), eng::Hide::create()}));
    if (eng::Sprite* bottle = _bottles[size_t(kSoy - 1)])
        bottle->runAction(eng::Sequence::create({eng::DelayTime::create(kSoyGone), eng::Show::create()}));
    // The plate stays away, since soy sauce is the last ingredient.
    plateCycle(
        kSoyPlateDelay, kSoyPlateWait, [this] { afterSoy(); }, false);
    if (_lid)
        _lid->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kLidDelay), eng::MoveTo::create(kLidSlide, kLidClosed)}));
    // A fade of no duration works as a delayed assignment: after kCookTime the opacity becomes
    // kButtonReady, and onTouchBegan then accepts the last tap. The hint below uses the same
    // delay, so the hand does not ask for a tap that would be ignored.
    _button->runAction(
        eng::Sequence::create({eng::DelayTime::create(kCookTime), eng::FadeTo::create(0.0f, kButtonReady)}));
    if (Hand_Indication* hint = getHint())
        hint->Tap_Effect({kButtonX, kButtonY}, 0, kCookTime, kHintScale, kHintForever, 0, kButtonTapDy);
}

void Pizza_Stove_View::vegetableIn() {
    // Ends the drag, so the release does not put the plate back at its home.
    _plateDrag = false;
    if (RZ_Setting_Panel* panel = getPanel()) panel->show_setting_panal();
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _vegetablePlate->setVisible(false);
    _vegetablePlate->setOpacity(254);
    playEffectOnce(kDropSound);
    // Loops until lastTap or stopLoops ends it; the id has to be kept for the latter.
    _vegetableId = eng::Audio::get().playEffect(kVegetableSound, true);
    for (int i = 1; i <= kPieces; ++i) {
        eng::Sprite* piece = _pieces[size_t(i - 1)];
        if (!piece) continue;
        piece->setVisible(true);
        // The delay is inside the repeat, so the pieces drift apart with each round. Piece 1 takes
        // 0.3 + 0.7 + 0.7 = 1.7 s a round and settles for 8.5 s in all, piece 5 takes 2.9 s and
        // 14.5 s. The move to a fixed place keeps a piece from wandering off.
        piece->runAction(eng::Repeat::create(
            eng::Sequence::create({eng::DelayTime::create(float(i) * kPieceStagger),
                                   eng::MoveTo::create(kPieceSettle, kPiecePlace[i - 1]),
                                   eng::JumpBy::create(kPieceHop, {0, 0}, kPieceHopHeight, kPieceHops)}),
            kPieceSettles));
        // Drawn once for each piece and then reused in every cycle, so each piece has a steady
        // rhythm of its own. The equal moves up and down cancel out.
        const float up = jiggleTime(), down = jiggleTime();
        piece->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::MoveBy::create(up, {0, kJiggle}), eng::MoveBy::create(down, {0, -kJiggle})})));
    }
    plateCycle(
        kVegetablePlateDelay, kVegetablePlateWait, [this] { afterVegetable(); }, true);
}

// ---- While the tool plate is out of view ----

void Pizza_Stove_View::plateHint() {
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kPlateHintFrom, kPlateHintTo, 0, kHintDelay, kHintScale, kHintForever);
}

// The frying starts only now, after the oil has spread. The empty bottle, shown again by oilIn,
// gives its place to the vegetable plate before the tool plate returns.
void Pizza_Stove_View::afterOil() {
    _fryingOil->resetSystem();
    _fryingId = eng::Audio::get().playEffect(kFryingSound, true);
    if (eng::Sprite* bottle = _bottles[size_t(kOil - 1)]) bottle->setVisible(false);
    if (_vegetablePlate) _vegetablePlate->setVisible(true);
    appriciation();
    plateHint();
}

// Nothing has to be taken off the plate here, as vegetableIn already hid the vegetable plate. The
// pieces change to their fried picture while their movement goes on.
void Pizza_Stove_View::afterVegetable() {
    if (eng::Sprite* shaker = _bottles[size_t(kSalt - 1)]) shaker->setVisible(true);
    for (eng::Sprite* piece : _pieces)
        if (piece) piece->setTexture(kFriedPiece);
    appriciation();
    plateHint();
}

void Pizza_Stove_View::afterSalt() {
    if (eng::Sprite* shaker = _bottles[size_t(kSalt - 1)]) shaker->setVisible(false);
    if (eng::Sprite* soy = _bottles[size_t(kSoy - 1)]) soy->setVisible(true);
    // The salt fades while the plate slides back with the soy sauce, as if it dissolved.
    if (_saltInPan) _saltInPan->runAction(eng::FadeTo::create(kSaltFade, 0));
    appriciation();
    plateHint();
}

// Sauce and dish cross-fade over the same 3 s. There is no plate hint, because the plate does not
// return; the next hint is the button's, already set by soyIn.
void Pizza_Stove_View::afterSoy() {
    if (eng::Sprite* soy = _bottles[size_t(kSoy - 1)]) soy->setVisible(false);
    if (_soyInPan) _soyInPan->runAction(eng::FadeTo::create(kDishFade, 0));
    if (_dish) _dish->runAction(eng::FadeTo::create(kDishFade, 255));
    _smoke->resetSystem();
    appriciation();
}
