/*
 * Builds and runs the claw crane booth: init sets up machine, board and round, a timer drops the
 * toys, and touches and physics contacts do the rest. Green starts a chain in which each step's
 * action ends by calling the next: Crain_Pick, Crain_Up, Crain_Leave_Toy, Crain_Reset. A contact
 * between stick and toy goes through grab and joins that chain at Crain_Up. A contact between the
 * last grabbed toy and the chute goes through deliver, whose flight ends in Check_Bord_Toy for
 * scoring. Sprite opacities and tags are compared as state, so a cosmetic change to them alters
 * the logic.
 */
#include "game/booths/RZ_Toy_View_Physics.h"

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

// Every point lies right of kGreenFromX (430) and within the crane's reach, so each toy starts
// above a spot where green works.
const std::array<float, 6> RZ_Toy_View_Physics::kDropX = {504, 544, 630, 714, 796, 876};
// Slots 1 and 2 are the upper row, 3 and 4 the lower one, left before right.
const std::array<Vec2, RZ_Toy_View_Physics::kBoardSlots> RZ_Toy_View_Physics::kBoardPlaces = {
    {{847, 255}, {968, 251}, {847, 182}, {968, 182}}};
const Vec2 RZ_Toy_View_Physics::kBoardAt{909, 220};
const Vec2 RZ_Toy_View_Physics::kStickRest{282, 830};

namespace {

const char* const kShapeFile = "RZ_All_Toy.plist";
const char* const kGreenUp = "RZ_TV_toy_Green_toy_button_1.png";
const char* const kGreenDown = "RZ_TV_toy_Green_toy_button_2.png";
const char* const kRedUp = "RZ_TV_toy_Red_toy_button_1.png";
const char* const kRedDown = "RZ_TV_toy_Red_toy_button_2.png";
const char* const kMoveSound = "Crain_Move_Conti.mp3";
const char* const kHandleSound = "Machine_Handle.mp3";
const char* const kClickSound = "menu_click.mp3";

// Layers and z orders.
constexpr int kWalletZ = 200, kHintZ = 100, kSettingsZ = 300;
// Heap toys at 0 stay behind the machine fronts at 2 and 3. deliver raises a toy to 10 so that it
// flies in front of the machine and the board.
constexpr int kToyZ = 0, kDeliveredZ = 10, kBoardZ = 2;
// The claws hang from the stick this far above its foot, behind it.
constexpr float kClawPivotY = 46.0f;
constexpr int kClawZ = -1;
// The handle leans this far while steering.
constexpr float kHandleLean = 30.0f;
// A board toy's scale, and the delivered toy's flight.
constexpr float kBoardToyScale = 0.8f;
constexpr float kFlightScale = 0.5f, kFlightHeight = 200.0f;
const Vec2 kFlightTo{830, 220};
// The machine light's frames.
constexpr float kLightFrameSeconds = 0.33f;

BoothRoundRow clawCraneRound() {
    BoothRoundRow r;
    r.settingsSlot = &RZ_TOY_Setting;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &CM_ToyView;
    r.walletZ = kWalletZ;
    r.hintSlot = &hnd_ToyView;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Wallet, BoothLayer::Hint, BoothLayer::Settings};
    r.placesSideSprites = true;
    r.sideSpritePlaces = {{{1094, 710}, {1094, 600}, {1094, 490}, {1094, 380}}};
    r.payMachinePicture = "RZ_TV_coin_box.png";
    r.payMachinePosition = {914, 330};
    r.payMachineZ = 2;
    r.payHintPosition = {914, 330};
    r.payHintAngle = -30;
    r.payHintDelay = 0.1f;
    r.payHintScale = 0.8f;
    r.payFade = 1.0f;
    r.payDelay = 3.0f;
    r.inputOffAtPay = true;
    r.timerPanelPosition = {83.0f - float(I5Width), 403.0f};
    r.timerPanelZ = 5;
    r.timerPanelScale = 1.0f;
    r.scoreFontSize = 60.0f;
    r.clockJellyAtBuild = true;
    r.clockRidesStep = true;
    r.baseStep = 0.03f;
    r.clockBonus = 10.0f;
    r.countdownZ = 20;
    r.countdownFont = "start_font.fnt";
    r.countdownFontSize = 150.0f;
    r.lastWord = "START";
    r.lastWordSound = "";
    r.inputOnAfterCountdown = 6.0f;
    r.inputOnAfterBuild = 5.0f;
    r.walletTarget = {818, 725};
    return r;
}

// The two shapes of a contact can come in either order, so both are tried: masks (20, 7) and (7,
// 20) are both toy slot 7 with the stick.
bool isPair(uint32_t a, uint32_t b, uint32_t x, uint32_t y) {
    return (a == x && b == y) || (a == y && b == x);
}

}  // namespace

Scene* RZ_Toy_View_Physics::createScene() {
    return physicsSceneWith<RZ_Toy_View_Physics>({0, -300});
}

// The shapes must be loaded before the first call. A mask of 0 means "keep what the shape file
// gave", as for the toy box; heap slots start at 1, so a toy's mask is never mistaken for that.
// Callers may ignore a nullptr result, because later code asks for the body again and tests it.
PhysicsBody* RZ_Toy_View_Physics::putBody(Sprite* sprite, const char* name, bool isStatic, unsigned collision,
                                          unsigned contactTest) {
    if (!PhysicsShapeCache::getInstance()->setBodyOnSprite(name, sprite)) {
        if (!_missingBodyLogged)
            ENG_LOGW("claw crane", "no body \"%s\" in %s: the machine plays without it", name, kShapeFile);
        _missingBodyLogged = true;
        return nullptr;
    }
    PhysicsBody* body = getPhysicsBody(sprite);
    // Fixed parts and the crane are not pushed by toys; the stick and claws move only through
    // setters and actions.
    if (isStatic) {
        body->setDynamic(false);
        body->setGravityEnable(false);
    }
    if (collision) body->setCollisionBitmask(collision);
    if (contactTest) body->setContactTestBitmask(contactTest);
    return body;
}

bool RZ_Toy_View_Physics::init() {
    if (!Layer::init()) return false;
    _heldToySlot = 0;
    _deliveryPoints = kPlainPoints;
    _boardMatchCount = 0;
    _nextToySlot = 1;
    _round.setUp(this, clawCraneRound(), {[this] { _round.startClock(); }, nullptr});
    _round.begin();
    _round.buildSharedLayers();

    const Size win = Director::get().getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const Vec2 full = fullScreenScale();
    auto art = [this, full](const char* picture, const Vec2& at, int z) {
        return createSprite(this, picture, at, full.x, full.y, z);
    };
    art("Comman_sky.png", centre, 0);
    art("RZ_TV_BG.png", centre, 0);
    art("RZ_TV_window_box_2.png", {270, 204}, 0);
    art("RZ_TV_box_window.png", {270, 290}, 0);

    PhysicsShapeCache* shapes = PhysicsShapeCache::getInstance();
    // The shape cache is shared, so it is emptied and filled with this machine's shapes before any
    // putBody call below looks up a name.
    shapes->removeAllShapes();
    shapes->addShapesWithFile(kShapeFile);

    art("RZ_TV_machine_back.png", {561, 563}, 0);
    art("RZ_TV_window.png", {561, 563}, 0);
    _toyBox = art("RZ_TV_toy_box.png", {290, 463}, 0);
    putBody(_toyBox, "RZ_TV_toy_box", true, 0, 0);
    art("RZ_TV_toy_box_up.png", {290, 463}, 2);
    _machineUp = art("RZ_TV_machine_up.png", {561, 563}, 3);
    putBody(_machineUp, "RZ_TV_machine_up", true, 0, 0);
    _machineLight = art("RZ_TV_Machine_light_1.png", {558, 512}, 3);

    // The stick hangs from the rail by its top; the claws hang behind it near its foot. The shape file's
    // anchors replace these once the bodies are on.
    _stick = art("RZ_TV_Crain_stick.png", kStickRest, 2);
    _stick->setAnchorPoint({0.506f, 1.0f});
    putBody(_stick, "RZ_TV_Crain_stick", true, kStickMask, 1);
    // The pivot is in the stick's own coordinates. As children of the stick the claws travel with
    // it, so a run moves only the stick and turns the claws.
    const Vec2 pivot(_stick->getContentSize().width / 2, kClawPivotY);
    _leftClaw = createSprite(_stick, "RZ_TV_Crain_stick_left.png", pivot, 1.0f, 1.0f, kClawZ);
    _leftClaw->setAnchorPoint({0.901f, 0.896f});
    _leftClaw->setRotation(kClawOpen);
    putBody(_leftClaw, "RZ_TV_Crain_stick_left", true, kLeftClawMask, 1);
    _rightClaw = createSprite(_stick, "RZ_TV_Crain_stick_right.png", pivot, 1.0f, 1.0f, kClawZ);
    _rightClaw->setAnchorPoint({0.097f, 0.896f});
    _rightClaw->setRotation(-kClawOpen);
    putBody(_rightClaw, "RZ_TV_Crain_stick_right", true, kRightClawMask, 1);

    art("RZ_TV_up_part.png", {553, 714}, 3);
    art("RZ_TV_machine_down.png", {557, 208}, 2);
    _handle = art("RZ_TV_main_handle.png", {kHandleX, 164}, 2);
    _handle->setAnchorPoint({0.5f, 0.0f});
    _greenButton = art(kGreenUp, {623, 198}, 2);
    _greenButton->setTag(kGreenReady);
    _redButton = art(kRedUp, {724, 192}, 2);
    art("RZ_TV_handle_up.png", {493, 171}, 2);
    _chute = art("RZ_TV_window_box.png", {270, 204}, 2);
    putBody(_chute, "RZ_TV_window_box", true, kChuteMask, 1);
    art("RZ_TV_Displaybord.png", kBoardAt, 2);
    // The first board always wants toys 1 to 4.
    for (int k = 1; k <= kBoardSlots; ++k) {
        Sprite* toy =
            createSprite(this, formatText("RZ_TV_BallThrow_Toy%d.png", k), kBoardPlaces[size_t(k - 1)],
                         kBoardToyScale * full.x, kBoardToyScale * full.y, kBoardZ);
        // The tag is the toy number a delivery is compared with, and it must agree with the
        // picture.
        toy->setTag(k);
        toy->setOpacity(kWantedOpacity);
        _boardToys[size_t(k)] = toy;
    }
    _round.buildPayMachine();

    _round.buildTimerPanel();
    LightAnimation();
    startHeap();
    _round.buildCountdownOverlay();
    _round.startPayHint();

    _edgeBody = addWindowFrame(this);
    _round.finishBuild();

    // A touch the system takes away (or one let go while input is locked) lets the handle go as a lifted
    // finger does.
    eng::listenTouches(this, &RZ_Toy_View_Physics::onTouchBegan, &RZ_Toy_View_Physics::onTouchMoved,
                       &RZ_Toy_View_Physics::onTouchEnded, &RZ_Toy_View_Physics::onTouchEnded);
    _round.armInputOn();
    return true;
}

void RZ_Toy_View_Physics::CowndowStart() {
    _round.startOverlayCountdown();
}

void RZ_Toy_View_Physics::update(float) {
    _round.clockFrame();
}

void RZ_Toy_View_Physics::Touch_Enable() {
    _round.switchInput(true);
}

void RZ_Toy_View_Physics::Touch_Disable() {
    _round.switchInput(false);
}

void RZ_Toy_View_Physics::LightAnimation() {
    _round.startPanelLight();
    _machineLight->runAction(RepeatForever::create(
        Animate::create({"RZ_TV_Machine_light_1.png", "RZ_TV_Machine_light_2.png"}, kLightFrameSeconds)));
}

// Slot 0 gives nullptr by design: heldToy() passes _heldToySlot, where 0 means nothing is held, so
// callers need only one test.
Sprite* RZ_Toy_View_Physics::getToy(int slot) const {
    return slot >= 1 && slot < kToySlots ? _toySlots[size_t(slot)] : nullptr;
}

Sprite* RZ_Toy_View_Physics::getBoardToy(int slot) const {
    return slot >= 1 && slot <= kBoardSlots ? _boardToys[size_t(slot)] : nullptr;
}

// ---- The heap ----

void RZ_Toy_View_Physics::startHeap() {
    _nextToySlot = 1;
    _toyBatchSize = Random::get().uniformInt(kHeapMin, kHeapMax);
    // The third argument counts repeats after the first call, hence the minus one: a heap of 8
    // passes 7 and gets 8 calls, from 0.1 s to 0.8 s.
    schedule(&RZ_Toy_View_Physics::Create_Toy, kToyInterval, unsigned(_toyBatchSize - 1), kToyInterval);
}

void RZ_Toy_View_Physics::Create_Toy() {
    if (_nextToySlot >= kToySlots) return;
    Random& random = Random::get();
    const int n = random.uniformInt(1, kToyKinds);
    Sprite* toy = Sprite::create(formatText("RZ_TV_BallThrow_Toy%d.png", n));
    _toySlots[size_t(_nextToySlot)] = toy;
    const int k = random.uniformInt(1, int(kDropX.size()));
    const Vec2 full = fullScreenScale();
    toy->setPosition(kDropX[size_t(k - 1)], kDropY);
    toy->setScaleX(full.x);
    toy->setScaleY(full.y);
    addChild(toy, kToyZ);
    // The number drawn is kept as the tag for scoring, and the name made from it picks the body in
    // the shape file.
    toy->setTag(n);
    toy->setName(formatText("RZ_TV_BallThrow_Toy%d", n));
    // The slot number becomes the collision mask by which onContactBegin finds the toy. Heaps end
    // at slot 12, well below the stick's 20; a heap of 20 or more would give a toy the same mask
    // as the stick.
    putBody(toy, toy->getName().c_str(), false, unsigned(_nextToySlot), 1);
    ++_nextToySlot;
}

void RZ_Toy_View_Physics::Create_Toy(float) {
    Create_Toy();
}

// The slots must be emptied before startHeap, which sets _nextToySlot back to 1 and so loses the
// loop's bound. The loop also looks at the slot after the last filled one, which the null test
// skips.
void RZ_Toy_View_Physics::Delete_Old_Toy() {
    for (int slot = 1; slot <= _nextToySlot && slot < kToySlots; ++slot) {
        Sprite* toy = _toySlots[size_t(slot)];
        if (!toy) continue;
        // The toy is hidden but stays a child of the layer, and its actions are not stopped here.
        // A delivered toy still in flight therefore goes on to its scoring call.
        toy->setVisible(false);
        if (PhysicsBody* body = getPhysicsBody(toy)) body->removeFromWorld();
        _toySlots[size_t(slot)] = nullptr;
    }
    // A toy the claws held has gone with the heap: the run must not carry the new toy of its slot.
    _heldToySlot = 0;
    startHeap();
    Crain_Reset();
}

// ---- The crane ----

void RZ_Toy_View_Physics::setClaws(float leftAngle) {
    _leftClaw->setRotation(leftAngle);
    _rightClaw->setRotation(-leftAngle);
}

// The stops are tested before the step, so the stick can pass them by less than one step. From its
// rest at 282, going right, 872 is still under 873 and the last step ends at 877; going left, 247
// is over 246 and ends at 242.
void RZ_Toy_View_Physics::Crain_Update() {
    float x = _stick->getPositionX();
    if (_handleDirection == kRight && x < kRailRightStop) x += kCraneStep;
    if (_handleDirection == kLeft && x > kRailLeftStop) x -= kCraneStep;
    _stick->setPositionX(x);
    if (Sprite* toy = heldToy()) toy->setPositionX(x - _grabOffset.x);
}

void RZ_Toy_View_Physics::Crain_Update(float) {
    Crain_Update();
}

// This is reached when the descent ends without a grab. Both claws take the same time, and only
// the right one carries the callback, so that the pair calls Crain_Up once.
void RZ_Toy_View_Physics::Crain_Pick() {
    _leftClaw->runAction(RotateTo::create(kPickSeconds, kClawClosed));
    _rightClaw->runAction(Sequence::create(
        {RotateTo::create(kPickSeconds, -kClawClosed), CallFunc::create([this] { Crain_Up(); })}));
}

// Stick and toy run separate actions with equal times, 2 s up and 2 s across, which keeps them
// together. With nothing held the crane makes the same trip alone and still ends in
// Crain_Leave_Toy.
void RZ_Toy_View_Physics::Crain_Up() {
    _stick->runAction(Sequence::create({MoveTo::create(kRiseSeconds, {_stick->getPositionX(), kCarryY}),
                                        MoveTo::create(kRiseSeconds, {kChuteX, kCarryY}),
                                        CallFunc::create([this] { Crain_Leave_Toy(); })}));
    Sprite* toy = heldToy();
    if (!toy) return;
    // Physics must let go of the toy here, or gravity would pull against the move actions.
    // Crain_Leave_Toy makes it dynamic again so that it drops.
    if (PhysicsBody* body = getPhysicsBody(toy)) body->setDynamic(false);
    // The toy keeps its distance from the stick. With an offset of (5, 60) it rises to 830 - 60 =
    // 770 and travels to x 286 - 5 = 281.
    const float y = kCarryY - _grabOffset.y;
    toy->runAction(Sequence::create({MoveTo::create(kRiseSeconds, {toy->getPositionX(), y}),
                                     MoveTo::create(kRiseSeconds, {kChuteX - _grabOffset.x, y})}));
}

void RZ_Toy_View_Physics::Crain_Leave_Toy() {
    playEffectOnce("gift box open.mp3");
    _leftClaw->runAction(RotateTo::create(kOpenSeconds, kClawOpen));
    _rightClaw->runAction(Sequence::create(
        {RotateTo::create(kOpenSeconds, -kClawOpen), CallFunc::create([this] { Crain_Reset(); })}));
    if (Sprite* toy = heldToy())
        if (PhysicsBody* body = getPhysicsBody(toy)) body->setDynamic(true);
    // Only the held slot is cleared. _lastGrabbedSlot and the stick's carrying opacity stay,
    // because the falling toy's contact with the chute needs both to count as a delivery.
    _heldToySlot = 0;
}

// Puts the crane back at once, without an action, and opens both buttons to use. The stick's
// opacity is left alone since a dropped toy may still be falling towards the chute.
void RZ_Toy_View_Physics::Crain_Reset() {
    _redButton->setOpacity(kRedReady);
    // Check_Bord_Toy raises the points but does not lower them, so this is where the 3 of a wanted
    // toy goes back to 1.
    _deliveryPoints = kPlainPoints;
    _stick->setPosition(kStickRest);
    _greenButton->setTag(kGreenReady);
    _greenButton->setTexture(kGreenUp);
}

// The slot must hold a toy, as its position is read without a test; onContactBegin checks this
// first. Setting the carrying opacity at once keeps further contacts from grabbing a second toy.
void RZ_Toy_View_Physics::grab(int slot) {
    Sprite* toy = getToy(slot);
    _stick->setOpacity(kStickCarrying);
    playEffectOnce("Crain_Hook_Rotate.mp3");
    // A descent ends where it is, and its closing on nothing never comes.
    _stick->stopAllActions();
    _leftClaw->runAction(RotateTo::create(kGrabSeconds, kClawClosed));
    _rightClaw->runAction(Sequence::create(
        {RotateTo::create(kGrabSeconds, -kClawClosed), CallFunc::create([this] { Crain_Up(); })}));
    _grabOffset = _stick->getPosition() - toy->getPosition();
    _heldToySlot = _lastGrabbedSlot = slot;
}

// The slot must hold a toy. Switching off the body and setting the stick back to ready both keep
// another touch of the chute from delivering the same toy again. The slot keeps its pointer until
// the heap is replaced.
void RZ_Toy_View_Physics::deliver(int slot) {
    Sprite* toy = getToy(slot);
    if (PhysicsBody* body = getPhysicsBody(toy)) body->setEnabled(false);
    _stick->setOpacity(kStickReady);
    playEffectOnce("Gift Box Fold Wrap.mp3");
    reorderChild(toy, kDeliveredZ);
    // The toy is scored by the number it carries now: by the end of its flight the red button may have
    // emptied the slots, or a new grab repointed the last grabbed one.
    const int number = toy->getTag();
    toy->runAction(
        Sequence::create({Spawn::create({ScaleTo::create(kFlightSeconds, kFlightScale),
                                         JumpTo::create(kFlightSeconds, kFlightTo, kFlightHeight, 1)}),
                          Hide::create(), CallFunc::create([this, number] { Check_Bord_Toy(number); })}));
}

// ---- The board ----

void RZ_Toy_View_Physics::Check_Bord_Toy(int toy) {
    if (Hand_Indication* hint = _round.hint()) hint->Toy_Machine(kBoardAt, 0.1f, false);
    for (int k = 1; k <= kBoardSlots; ++k) {
        Sprite* wanted = _boardToys[size_t(k)];
        if (!wanted || wanted->getTag() != toy) continue;
        _deliveryPoints = kWantedPoints;
        ++_boardMatchCount;
        wanted->setOpacity(255);
        // Toy numbers start at 1, so tag 0 matches no later delivery and the slot cannot be
        // counted twice.
        wanted->setTag(0);
        break;
    }
    if (_boardMatchCount == kBoardSlots) renewBoard();
    // Board toys go only up to 13, so 15 never meets a wanted match and its 5 points replace the
    // plain value.
    if (toy == kBonusToy) _deliveryPoints = kBonusPoints;
    if (toy == kClockToy) {
        _round.grantPanelBonus();
        return;
    }
    Create_get_Coin();
}

void RZ_Toy_View_Physics::renewBoard() {
    _boardMatchCount = 0;
    for (int k = 1; k <= kBoardSlots; ++k) {
        Sprite* old = _boardToys[size_t(k)];
        if (!old) continue;
        old->runAction(Sequence::create({ScaleTo::create(kBoardShrinkSeconds, 0.0f),
                                         CallFunc::create([this, k] { Delete_Old_Display_Toy(k); })}));
    }
    // The delay (1.0 s) must stay longer than the shrink (0.1 s). If the new toys came first, the
    // shrink callbacks would remove them from the same slots. Between the two the slots are empty,
    // which is why Check_Bord_Toy tests for null.
    scheduleOnce(&RZ_Toy_View_Physics::Add_New_Display_Toy, kNewBoardDelay);
}

void RZ_Toy_View_Physics::Delete_Old_Display_Toy(int slot) {
    Sprite* old = getBoardToy(slot);
    if (!old) return;
    old->setVisible(false);
    // The slot is cleared before the sprite leaves its parent, so that no later lookup meets a
    // removed sprite.
    _boardToys[size_t(slot)] = nullptr;
    old->removeFromParent();
}

// Fills all four slots without looking at what they hold, so the old toys must already be gone.
// Tags and opacity are set as in init, which makes each toy wanted again.
void RZ_Toy_View_Physics::Add_New_Display_Toy() {
    const Vec2 full = fullScreenScale();
    for (int k = 1; k <= kBoardSlots; ++k) {
        const int n = Random::get().uniformInt(1, kWantedKinds);
        Sprite* toy = createSprite(this, formatText("RZ_TV_BallThrow_Toy%d.png", n), Vec2::ZERO,
                                   kBoardToyScale * full.x, kBoardToyScale * full.y, kBoardZ);
        toy->setTag(n);
        toy->setOpacity(kWantedOpacity);
        _boardToys[size_t(k)] = toy;
    }
    for (int k = 1; k <= kBoardSlots; ++k) _boardToys[size_t(k)]->setPosition(kBoardPlaces[size_t(k - 1)]);
}

void RZ_Toy_View_Physics::Add_New_Display_Toy(float) {
    Add_New_Display_Toy();
}

void RZ_Toy_View_Physics::Create_get_Coin() {
    _round.flyInScore(_deliveryPoints, kBoardAt);
}

// ---- Touches and contacts ----

bool RZ_Toy_View_Physics::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The pay step sees every touch, even before payment; the test after it keeps the machine's
    // controls shut until the round is paid and the overlay is gone.
    _round.payStep(point);
    if (_round.isOverlayShowing() || !_round.isPaid()) return true;

    // A second finger on a held handle starts no second loop (the first one's id would be lost).
    if (_handle->getBoundingBox().containsPoint(point) && _greenButton->getTag() == kGreenReady &&
        !_handleHeld) {
        _craneMoveSoundId = Audio::get().playEffect(kMoveSound, true);
        _handleHeld = true;
        // Holding the handle starts the frame steps, but the direction is still kStop, so the
        // crane stands still until onTouchMoved finds the finger to one side.
        schedule(&RZ_Toy_View_Physics::Crain_Update);
    }
    // The x test keeps the crane from being lowered near the chute. From rest at 282 it takes 30
    // steps to the right: 427 is too little, 432 is enough.
    if (_greenButton->getBoundingBox().containsPoint(point) && _greenButton->getTag() == kGreenReady &&
        _stick->getPositionX() >= kGreenFromX) {
        // Red stays locked until Crain_Reset. Emptying the heap does not stop the stick's actions,
        // so a new heap during the run would leave the old run going.
        _redButton->setOpacity(kRedLocked);
        setClaws(kClawOpen);
        _stick->setOpacity(kStickReady);
        // A toy can be held here while green is still ready if it met the stick without a green
        // press. The press then forgets the toy and starts no descent.
        if (_heldToySlot != 0) {
            _heldToySlot = 0;
        } else {
            playEffectOnce(kClickSound);
            _greenButton->setTexture(kGreenDown);
            _greenButton->setTag(kGreenRunning);
            // From the rail at y 830 the stick goes down to 680. If a toy touches it on the way,
            // grab stops this sequence and Crain_Pick is not called.
            _stick->runAction(Sequence::create(
                {MoveTo::create(kDescentSeconds, {_stick->getPositionX(), _stick->getPositionY() - kDescent}),
                 CallFunc::create([this] { Crain_Pick(); })}));
        }
    }
    if (_redButton->getBoundingBox().containsPoint(point) && _redButton->getOpacity() == kRedReady) {
        // Input goes off first because Delete_Old_Toy sets red back to ready at once; only the
        // input lock prevents a second press during the 1 s and 3 s waits.
        Touch_Disable();
        playEffectOnce(kClickSound);
        Delete_Old_Toy();
        _redButton->setTexture(kRedDown);
        _redButton->runAction(Sequence::create({DelayTime::create(kRedPictureSeconds),
                                                CallFunc::create([this] { _redButton->setTexture(kRedUp); }),
                                                DelayTime::create(kRedLockRestSeconds),
                                                CallFunc::create([this] { Touch_Enable(); })}));
    }
    return true;
}

// Only the side of the handle counts, not the distance: with the handle at 492, a finger at 480
// steers left and one at 500 right. The sound plays when the direction changes, not on every move.
void RZ_Toy_View_Physics::onTouchMoved(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (!_handleHeld) return;
    const float handleX = _handle->getPositionX();
    int direction = kStop;
    if (point.x < handleX) direction = kLeft;
    if (point.x > handleX) direction = kRight;
    if (_handleDirection != direction) playEffectOnce(kHandleSound);
    _handleDirection = direction;
    if (direction == kLeft) _handle->setRotation(-kHandleLean);
    if (direction == kRight) _handle->setRotation(kHandleLean);
}

void RZ_Toy_View_Physics::onTouchEnded(Touch* touch) {
    convertTouchToNodeSpace(touch);
    if (!_handleHeld) return;
    _handleHeld = false;
    _handleDirection = kStop;
    _handle->setRotation(0.0f);
    Audio::get().stopEffect(_craneMoveSoundId);
    unschedule(&RZ_Toy_View_Physics::Crain_Update);
}

bool RZ_Toy_View_Physics::onContactBegin(PhysicsContact& contact) {
    const uint32_t a = contact.getShapeA()->getCollisionBitmask();
    const uint32_t b = contact.getShapeB()->getCollisionBitmask();
    // The pairs looked for below always have two different masks, so equal ones can be skipped.
    if (a == b) return true;
    if (_stick->getOpacity() == kStickReady) {
        for (int slot = 1; slot < _nextToySlot && slot < kToySlots; ++slot) {
            if (!isPair(a, b, uint32_t(slot), kStickMask) || !getToy(slot)) continue;
            grab(slot);
            break;
        }
    }
    // The last grabbed slot is used because the held slot is already 0 once the claws have let go.
    // The slot is tested again since red may have emptied it.
    if (_stick->getOpacity() == kStickCarrying && _lastGrabbedSlot != 0 &&
        isPair(a, b, uint32_t(_lastGrabbedSlot), kChuteMask) && getToy(_lastGrabbedSlot))
        deliver(_lastGrabbedSlot);
    return true;
}

bool RZ_Toy_View_Physics::onContactPreSolve(PhysicsContact&) {
    return true;
}

void RZ_Toy_View_Physics::onContactPostSolve(PhysicsContact&) {}

void RZ_Toy_View_Physics::onContactSeparate(PhysicsContact&) {}
