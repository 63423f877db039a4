/*
 * Runs a stall where the player makes candy for customers. Tapping the machine opens the shape
 * popup; then a jar is poured, a stick laid on the machine, the button pressed and the stick
 * rubbed over the head until finishCandy fills a serving slot. From there the candy goes to a
 * customer or the dustbin. Opacity doubles as the step lock: touches test for kReady, and each
 * step readies what the next one needs. The carrying flags tell move and release what the finger
 * holds. Jars, sticks and slots count from 1, so array access takes 1 off.
 */
#include "game/stalls/CottonCandy_View.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"
#include "game/stalls/StallSteps.h"

using namespace eng;

namespace {

// The two opacities look the same on screen but differ for the touch code: a part at 255 reacts, a
// part at 254 is shown and ignored. Fading one of these parts to another value therefore locks it
// as well.
constexpr uint8_t kReady = 255;
constexpr uint8_t kWaiting = 254;

// Jars: home, lid at home, lid lifted while the jar is carried and poured, place in the refill popup.
const Vec2 kJarHome[] = {{77, 156}, {188, 156}, {299, 156}, {409, 156}};
const Vec2 kLidHome[] = {{74, 162}, {185, 162}, {297, 162}, {407, 162}};
const Vec2 kLidLifted[] = {{72, 205}, {174, 198}, {294, 200}, {405, 202}};
const Vec2 kPopupJar[] = {{363, 546}, {685, 545}, {361, 336}, {703, 336}};
// Sticks: the stand (also the working stick's home) and the serving slots.
const Vec2 kStickHome[] = {{568, 197}, {581, 177}, {594, 155}};
const int kStandStickZ[] = {0, 1, 1};
const int kStandPartZ[] = {1, 1, 0};
const Vec2 kSlot[] = {{284, 332}, {427, 342}, {575, 332}};
// Shape buttons of the shape popup, shapes 1 to 4.
const Vec2 kShapeButton[] = {{362, 563}, {685, 561}, {359, 334}, {698, 347}};
// The popups' stands.
const Vec2 kSelectionStand[] = {{531, 511}, {531, 308}};
const Vec2 kBottleStand[] = {{360, 513}, {682, 513}, {359, 303}, {700, 303}};

const Vec2 kMachineAt(849, 266);
const Vec2 kButtonAt(850, 141);
const Vec2 kJarPouring(787, 456);
const Vec2 kHintTarget(855, 375);
const Vec2 kSpinHintFrom(779, 440), kSpinHintTo(923, 440);
const Vec2 kBinnedAt(85, 419);
const Vec2 kBinBurstAt(85, 449);
const Vec2 kCandyOnStick(10, 132);

constexpr float kHintScale = 0.6f;
constexpr int kHintForever = -2;
constexpr float kPopupSlide = 0.5f;
constexpr float kPopupCloseDelay = 0.4f;
constexpr float kPourDegrees = 90.0f;
constexpr float kPourLessX = 0.17f, kPourLessY = 0.2f;
constexpr float kRefillHideDelay = 1.0f;
constexpr float kDustbinDelay = 0.3f, kDustbinSlide = 1.0f;
constexpr float kDustbinResetDelay = 1.2f;
constexpr float kStickRestoreDelay = 0.2f;

const char* const kStickPicture = "CottonCandy_CandyStick.png";
const char* const kMachineLoop = "CandyMachine.mp3";

std::string shapePicture(int shape) {
    return formatText("CottonCandy_CandyShape%d.png", shape);
}

// This text is given to a candy as its node name and compared with the customer's order; it is not
// used here to load a picture. The picture comes from shapePicture.
std::string shapeName(int shape) {
    return formatText("Shape_%d.png", shape);
}

int tagOf(Ref* sender) {
    const Node* node = dynamic_cast<const Node*>(sender);
    // A sender that is no node gives 0, which lies outside the shape and jar numbers.
    return node ? node->getTag() : 0;
}

}  // namespace

Scene* CottonCandy_View::createScene() {
    return sceneWith<CottonCandy_View>();
}

CottonCandy_View::~CottonCandy_View() {
    // The view's own copy goes along with each shared pointer, which lets the helper tell this
    // view's layer from one that another screen has put there since.
    clearLayerPointer(CottonCandy_hint, _hint);
    clearLayerPointer(CoinObj_Cottoncandy, _wallet);
    clearLayerPointer(CandyView_setting, _panel);
}

Vec2 CottonCandy_View::getJarHome(int jar) const {
    // The jar number must be 1 to 4, as nothing checks it: 1 gives (77, 156), while 0 or 5 would
    // read outside the table.
    return kJarHome[jar - 1];
}

Vec2 CottonCandy_View::getSlot(int slot) const {
    // Slots run from 1 to 3, under the same unchecked rule as the jars.
    return kSlot[slot - 1];
}

// Builds the stall from back to front, since siblings with the same z order are drawn in the order
// they were added. Moving a call can therefore put one part behind another even though no z value
// changes. Customers, jars, sticks and machine must exist before touches are listened for, because
// the handlers use them without a null check.
bool CottonCandy_View::init() {
    if (!Layer::init()) return false;

    const StallLayers layers =
        addSweetStallLayers(this, CottonCandy_hint, CoinObj_Cottoncandy, CandyView_setting);
    _hint = layers.hint;
    _wallet = layers.wallet;
    _panel = layers.panel;

    const Size win = Director::get().getWinSize();
    createSprite(this, "Comman_sky.png", Vec2(512, 384), 1.0f, 1.0f, 0);
    createSprite(this, "CottonCandy_BGBack.png", Vec2(519, 475), win.width / 1024.0f, win.height / 768.0f, 0);
    // Called between the back and front background pictures, so the order of adding places the
    // customers between the two.
    _customers.addSkeletons(this);
    createSprite(this, "CottonCandy_BG.png", Vec2(512, 384), win.width / 1024.0f, win.height / 768.0f, 0);
    createSprite(this, "CottonCandy_jarStand.png", Vec2(234, 113), 1.0f, 1.0f, 0);
    buildJars();
    buildSticks();
    buildMachine();
    buildShapePopup();

    _sugarParticle = ParticleSystem::create("Candy_Drop1.plist");
    _sugarParticle->setPosition(826, 428);
    // Kept silent until pour gives it the jar's texture and resets it.
    _sugarParticle->stopSystem();
    addChild(_sugarParticle, 25);

    _customers.addBubbles(this);
    Character_Enter(1);
    // With a count of 1 the second place stays empty for now; serve fills it at the fourth candy.
    if (_customerCount != 1) Character_Enter(2);
    HideAll();

    // The bin is split so that a candy can drop into it: the back has z 1 and the front z 10, and
    // binCandy puts the candy at z 1, below the front.
    _dustbinBack = createSprite(this, "Coman_dustbinBack.png", kDustbinParked, 1.0f, 1.0f, 1);
    _dustbinFront = createSprite(this, "Coman_dustbinFront.png", kDustbinParked, 1.0f, 1.0f, 10);

    // The hint gets the same lock time that buildMachine uses to ready the machine.
    if (_hint) _hint->Tap_Effect(kMachineAt, 0, kMachineLock, kHintScale, kHintForever, 0, 10);
    BottlePopupCall();

    if (isIphon5) setScaleX(0.8f);
    scheduleOnce(&CottonCandy_View::KeyBackOn, 2.0f);
    // The banner shrink scales the layer about this anchor, so the top edge stays where it is. It
    // is set before viewGetScale, which makes its first check immediately.
    setAnchorPoint(Vec2(0.5f, 1.0f));
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    // A touch the system takes away puts back what it carried, as a release does.
    eng::listenTouches(this, &CottonCandy_View::onTouchBegan, &CottonCandy_View::onTouchMoved,
                       &CottonCandy_View::onTouchEnded, &CottonCandy_View::onTouchEnded);
    return true;
}

// Makes each jar as a small tree: fill, front and shadow are children and follow the jar when it
// is carried. The lid belongs to the view instead, so every path that lifts or returns a jar must
// also place its lid.
void CottonCandy_View::buildJars() {
    for (int k = 1; k <= kJars; ++k) {
        Jar& j = _jars[size_t(k - 1)];
        j.jar = createSprite(this, "CottonCandy_JarBack.png", kJarHome[k - 1], 1.0f, 1.0f, 0);
        // Locked until the machine has been tapped or a shape chosen.
        j.jar->setOpacity(kWaiting);
        j.fill =
            createSprite(j.jar, formatText("CottonCandy_JarFlaver%d.png", k), Vec2(51, 0), 1.0f, 1.0f, 0);
        // Anchored at the bottom centre, so scaling the fill down lowers its surface and leaves
        // its base on the jar's floor.
        j.fill->setAnchorPoint(Vec2(0.5f, 0.0f));
        j.front = createSprite(j.jar, formatText("CottonCandy_JarUp%d.png", k), Vec2(50, 54), 1.0f, 1.0f, 0);
        j.lid = createSprite(this, "CottonCandy_JarTop.png", kLidHome[k - 1], 1.0f, 1.0f, 5);
        j.shadow = createSprite(j.jar, "CottonCandy_JarShadow.png", Vec2(50, 54), 1.0f, 1.0f, -1);
    }
}

// Gives each number three stick sprites: one in the stand to pick up, one that is carried and
// worked on the machine, and one in a serving slot. Only visibility, opacity and position change
// later; the sprites are never made anew.
void CottonCandy_View::buildSticks() {
    createSprite(this, "CottonCandy_CandyStand2.png", Vec2(583, 137), 1.0f, 1.0f, 0);
    createSprite(this, "CottonCandy_CandyStand1.png", Vec2(424, 286), 1.0f, 1.0f, 0);
    for (int j = 1; j <= kSticks; ++j) {
        Stick& s = _sticks[size_t(j - 1)];
        createSprite(this, formatText("CottonCandy_CandyStandPart2_%d.png", j), Vec2(583, 137), 1.0f, 1.0f,
                     kStandPartZ[j - 1]);
        s.stand = createSprite(this, kStickPicture, kStickHome[j - 1], 1.0f, 1.0f, kStandStickZ[j - 1]);
        s.stand->setOpacity(kWaiting);
        createSprite(this, formatText("CottonCandy_CandyStandPart1_%d.png", j), Vec2(424, 286), 1.0f, 1.0f,
                     0);
        s.working = createSprite(this, kStickPicture, kStickHome[j - 1], 1.0f, 1.0f, 0);
        // The working stick starts at the same place as the stand's stick and ignores touches
        // until the machine's button is pressed.
        s.working->setOpacity(kWaiting);
        s.working->setTag(0);
        s.workingCandy = createSprite(s.working, shapePicture(j), kCandyOnStick, 1.0f, 1.0f, 0);
        s.workingCandy->setOpacity(0);
        s.served = createSprite(this, kStickPicture, kSlot[j - 1], 1.0f, 1.0f, 0);
        // A hidden served stick means a free slot; finishCandy and refuse both read the slots this
        // way.
        s.served->setVisible(false);
        s.servedCandy = createSprite(s.served, shapePicture(j), kCandyOnStick, 1.0f, 1.0f, 0);
    }
}

void CottonCandy_View::buildMachine() {
    _machine = createSprite(this, "CottonCandy_Machine.png", kMachineAt, 1.0f, 1.0f, 0);
    _machine->setOpacity(kWaiting);
    // A fade of no duration serves as a delayed unlock: after kMachineLock the opacity jumps to
    // kReady.
    runAfter(_machine, kMachineLock, FadeTo::create(0.0f, kReady));
    _head = createSprite(this, "CottonCandy_MachineAnim1.png", kMachineAt, 1.0f, 1.0f, 0);
    // Starts at scale 0 and grows to 1 during a pour; finishCandy sets it back to 0.
    _sugar = createSprite(this, "CottonCandy_MachineMiddle.png", Vec2(847, 367), 0.0f, 0.0f, 0);
    _cloud = createSprite(this, "CottonCandy_CandyMackAnim1.png", Vec2(849, 254), 1.0f, 1.0f, 0);
    _cloud->setOpacity(0);
    createSprite(this, "CottonCandy_MachineUp.png", kMachineAt, 1.0f, 1.0f, 0);
    _button = createSprite(this, "CottonCandy_MachineBtnON.png", kButtonAt, 1.0f, 1.0f, 0);
    // The button stays locked until moveStick has laid a stick on the machine.
    _button->setOpacity(kWaiting);
    _buttonPressed = createSprite(this, "CottonCandy_MachineBtnOFF.png", kButtonAt, 1.0f, 1.0f, 0);
    _buttonPressed->setVisible(false);
}

void CottonCandy_View::popupFrame(Layer* popup) {
    // The full-screen button takes (and swallows) every touch behind the popup.
    ImageButton* backdrop = popupButton(popup, "Black_BG.png", Vec2(512, 384), -1, 1.0f);
    // Without zoom the full-screen picture keeps its size while it is pressed.
    backdrop->setZoomScale(0.0f);
    createSprite(popup, "Comman_SelectionPopup.png", Vec2(532, 441), 1.0f, 1.0f, 0);
    for (const Vec2& at : kSelectionStand)
        createSprite(popup, "Comman_SelectionStand.png", at, 1.0f, 1.0f, 0);
    for (const Vec2& at : kBottleStand)
        createSprite(popup, "CottonCandy_BottlePopupStand.png", at, 1.0f, 1.0f, 0);
}

void CottonCandy_View::buildShapePopup() {
    _shapePopup = Layer::create();
    _shapePopup->setPosition(kPopupParked);
    addChild(_shapePopup, 100);
    popupFrame(_shapePopup);
    for (int s = 1; s <= kShapes; ++s) {
        // The tag carries the shape number, which onButtonClick reads back, so one handler serves
        // all the shapes.
        ImageButton* button = popupButton(_shapePopup, shapePicture(s), kShapeButton[s - 1], s, 1.0f, 3);
        button->addTouchEventListener(
            [this](Ref* sender, TouchEventType event) { onButtonClick(sender, event); });
        _shapeButtons[size_t(s - 1)] = button;
    }
    Sprite* light = createSprite(_shapePopup, "PopupLightAnim1.png", Vec2(527, 710), 1.0f, 1.0f, 0);
    light->runAction(
        RepeatForever::create(Animate::create(Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.3f)));
}

// Builds the refill popup out of view, once, from init. Showing it is left to onTouchBegan, which
// slides it in when an empty jar is touched.
void CottonCandy_View::BottlePopupCall() {
    _refillPopup = Layer::create();
    _refillPopup->setPosition(kPopupParked);
    addChild(_refillPopup, 100);
    popupFrame(_refillPopup);
    auto clicked = [this](Ref* sender, TouchEventType event) { onButtonClickBottle(sender, event); };
    for (int k = 1; k <= kJars; ++k) {
        PopupJar& p = _popupJars[size_t(k - 1)];
        const Vec2 at = kPopupJar[k - 1];
        p.box.button = popupButton(_refillPopup, "CottonCandy_JarBack.png", at, k, 1.0f);
        p.box.button->addTouchEventListener(clicked);
        p.box.fill =
            createSprite(_refillPopup, formatText("CottonCandy_JarFlaver%d.png", k), at, 1.0f, 1.0f, 0);
        // Back and front of a jar are separate buttons with the same tag, so a tap on either one
        // picks the same jar.
        p.front = popupButton(_refillPopup, formatText("CottonCandy_JarUp%d.png", k), at, k, 1.0f);
        p.front->addTouchEventListener(clicked);
        p.lid = createSprite(_refillPopup, "CottonCandy_JarTop.png", at, 1.0f, 1.0f, 0);
        p.box.coin = createSprite(_refillPopup, "PopupCoinAnim1.png", Vec2(at.x, at.y + 70), 1.0f, 1.0f, 0);
        p.box.coin->runAction(RepeatForever::create(
            Animate::create({"PopupCoinAnim1.png", "PopupCoinAnim2.png", "PopupCoinAnim3.png"}, 0.3f)));
        // All parts start hidden, and opening the popup shows the empty jars only. The fill is not
        // among the parts shown then, so a jar on offer looks empty.
        for (Node* n : std::initializer_list<Node*>{p.box.button, p.box.fill, p.front, p.lid, p.box.coin})
            n->setVisible(false);
    }
    Sprite* light = createSprite(_refillPopup, "PopupLightAnim1.png", Vec2(527, 710), 1.0f, 1.0f, 0);
    light->runAction(
        RepeatForever::create(Animate::create(Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.1f)));
    _refillClose = popupButton(_refillPopup, "popup_close_button.png", Vec2(865, 686), kCloseTag, 1.0f);
    _refillClose->addTouchEventListener(clicked);
}

void CottonCandy_View::onExit() {
    // The machine's loop would otherwise play on after the screen has gone.
    stopLoop(_machineSound);
    ScreenBase::onExit();
}

// ---- Customers ----

void CottonCandy_View::Character_Enter(int place) {
    _customers.enter(place);
}

void CottonCandy_View::Charecter_Exit(int place) {
    _customers.leave(place);
}

void CottonCandy_View::HideAll() {
    _customers.dress();
}

void CottonCandy_View::CheckCandy1() {
    // Relies on _draggedSlot and _touchedPlace being set by the caller. Colour and name are judged
    // separately and left in fields: moveCandy chooses between serve and refuse by them, and the
    // end of the touch clears them.
    const Stick& s = _sticks[size_t(_draggedSlot - 1)];
    _colourEqual = _customers.sameColour(_touchedPlace, s.servedCandy->getColor());
    _nameEqual = _customers.sameName(_touchedPlace, s.servedCandy->getName());
    if (_colourEqual && _nameEqual) s.served->setTag(_customers.bubble(_touchedPlace)->getTag());
}

// ---- Small steps ----

void CottonCandy_View::setJarsOpacity(uint8_t opacity) {
    for (Jar& j : _jars) j.jar->setOpacity(opacity);
}

void CottonCandy_View::setStandSticksOpacity(uint8_t opacity) {
    for (Stick& s : _sticks) s.stand->setOpacity(opacity);
}

void CottonCandy_View::showPanel(bool shown) {
    showSettingPanel(_panel, shown);
}

// ---- Touch begin ----

bool CottonCandy_View::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);

    // Four conditions guard the popup: the touch is on the machine, the machine is ready, no
    // dustbin is out and the popup is not sliding. The last one matters just after a shape was
    // chosen, when the machine is ready again but the popup is still closing.
    if (_machine->getBoundingBox().containsPoint(point) && _machine->getOpacity() == kReady && !_dustbinOut &&
        _shapePopup->getNumberOfRunningActions() == 0) {
        if (_hint) _hint->HideHand();
        // Locked while the popup is open, so a second tap cannot start another slide; choosing a
        // shape unlocks it.
        _machine->setOpacity(kWaiting);
        _shapePopup->runAction(EaseBackOut::create(MoveTo::create(kPopupSlide, Vec2(0, 0))));
        playTapSound();
        setJarsOpacity(kReady);
    }

    for (int k = 1; k <= kJars; ++k) {
        Jar& j = _jars[size_t(k - 1)];
        // Jars are tested from 1 up, and the first ready one under the finger ends the search.
        if (!j.jar->getBoundingBox().containsPoint(point) || j.jar->getOpacity() != kReady) continue;
        // A width of 0 means the last pour emptied the jar. Touching it opens the refill popup
        // instead of lifting it.
        if (j.fill->getScaleX() <= 0.0f) {
            for (PopupJar& p : _popupJars) {
                // Both arrays use the same jar order, so the entry's offset also finds the jar on
                // the counter: the second popup jar gives index 1, which is jar 2.
                const size_t i = size_t(&p - _popupJars.data());
                if (_jars[i].fill->getScaleX() != 0.0f) continue;
                for (Node* n : std::initializer_list<Node*>{p.box.button, p.front, p.lid, p.box.coin})
                    n->setVisible(true);
            }
            _refillPopup->runAction(EaseBackOut::create(MoveTo::create(kPopupSlide, Vec2(0, 0))));
            playTapSound();
        } else {
            if (_hint) _hint->HideHand();
            playTapSound();
            _currentJar = k;
            _carryingJar = true;
            // The lid is lifted at once, while the jar itself stays put until the finger moves.
            j.lid->setPosition(kLidLifted[k - 1]);
        }
        break;
    }

    for (int j = 1; j <= kSticks; ++j) {
        Stick& s = _sticks[size_t(j - 1)];
        auto touchable = [&point](const Sprite* stick) {
            // Hidden sticks keep their box and opacity, so visibility has to be tested as well.
            return stick->getBoundingBox().containsPoint(point) && stick->getOpacity() == kReady &&
                   stick->isVisible();
        };
        if (touchable(s.stand)) {
            playTapSound();
            // Only noted here; the stick leaves the stand with the first move, so a plain tap
            // changes nothing on screen.
            _pickedStick = j;
            _carryingStick = true;
        } else if (touchable(s.working)) {
            // Reached only after the button was pressed, since that is what brings a working stick
            // to kReady.
            if (_hint) _hint->HideHand();
            playTapSound();
            _spinning = true;
            _stickOnMachine = j;
        } else if (touchable(s.served)) {
            playTapSound();
            _draggedSlot = j;
            _carryingCandy = true;
            // Kept so that a release or a refusal can put the candy back where it was lifted.
            _pickedFrom = s.served->getPosition();
        } else {
            continue;
        }
        break;
    }

    if (_button->getBoundingBox().containsPoint(point) && _button->getOpacity() == kReady) {
        playEffectOnce("beep_01.mp3");
        // A loop still running from a candy left unfinished would otherwise lose its id and play for good.
        stopLoop(_machineSound);
        _machineSound = Audio::get().playEffect(kMachineLoop, true, 1.0f, 0.0f, 1.0f);
        if (_hint) {
            _hint->HideHand();
            _hint->OneWayMove(kSpinHintFrom, kSpinHintTo, 0, 0.0f, kHintScale, kHintForever);
        }
        // Locked again at once, so the machine starts once for each stick laid on it.
        _button->setOpacity(kWaiting);
        _buttonPressed->setVisible(true);
        _cloud->setVisible(true);
        _cloud->runAction(FadeTo::create(1.0f, kReady));
        // The colour table is indexed by the jar number itself, without taking 1 off, unlike the
        // jar and stick arrays.
        _cloud->setColor(kCandyColours[size_t(_currentJar)]);
        AnimationStart();
        // This unlocks the stick for rubbing; before the button is pressed it lies on the machine
        // without reacting.
        _sticks[size_t(_pickedStick - 1)].working->setOpacity(kReady);
    }
    // The touch is claimed even when it hit nothing, so its moves and its end are still delivered
    // here.
    return true;
}

// ---- Touch move ----

void CottonCandy_View::onTouchMoved(Touch* touch) {
    // The step functions clear their flag as soon as the thing carried reaches its goal. The rest
    // of the same drag then moves nothing, and the release leaves the part where the step put it.
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_carryingJar)
        moveJar(point);
    else if (_carryingStick)
        moveStick(point);
    else if (_spinning)
        spin(point);
    if (_carryingCandy) moveCandy(point);
}

void CottonCandy_View::moveJar(const Vec2& point) {
    Sprite* jar = _jars[size_t(_currentJar - 1)].jar;
    jar->setPosition(point.x, point.y + kCarryLift);
    jar->setLocalZOrder(10);
    showPanel(false);
    // Touching the machine's head is enough; the player need not let go of the jar.
    if (jar->getBoundingBox().intersectsRect(_head->getBoundingBox())) pour(_currentJar);
}

// Empties one portion of jar k into the machine and prepares the stick step. It takes over the
// jar's position from the finger, and one queued action brings the jar home, so the player has
// nothing to put back.
void CottonCandy_View::pour(int k) {
    Jar& j = _jars[size_t(k - 1)];
    j.jar->setRotation(kPourDegrees);
    j.jar->setPosition(kJarPouring);
    _machine->setOpacity(kWaiting);
    ++j.pours;

    // Input is off while the jar pours and comes back through the scheduled call after kPourLock.
    Touch_Disable();
    scheduleOnce(&CottonCandy_View::Touch_Enable, kPourLock);

    // The last pour goes straight to 0, because subtracting the portion would seldom land there
    // and the check for an empty jar tests for 0.
    if (j.pours >= kPoursPerJar)
        j.fill->runAction(ScaleTo::create(0.5f, 0.0f));
    else
        j.fill->runAction(
            ScaleTo::create(0.5f, j.fill->getScaleX() - kPourLessX, j.fill->getScaleY() - kPourLessY));

    playEffectOnce("select.mp3");
    runAfter(this, 0.3f, SoundAction::create("CandyBottleDrop.mp3", 1.0f));
    setJarsOpacity(kWaiting);
    // With the jars locked and the stand's sticks ready, the next thing to pick up is a stick.
    setStandSticksOpacity(kReady);
    if (_hint) _hint->OneWayMove(kStickHome[0], kHintTarget, 0, 3.0f, kHintScale, kHintForever);

    _sugar->setColor(kCandyColours[size_t(k)]);
    _sugar->runAction(ScaleTo::create(2.0f, 1.0f));
    _sugarParticle->setTexture(formatText("CottonCandy_CandyDrop%d_%d.png", k, 1));
    _sugarParticle->resetSystem();

    // The queued calls run long after this function has returned, so they take the pointer and the
    // position by value.
    Sprite* lid = j.lid;
    const Vec2 lidHome = kLidHome[k - 1];
    // The jar waits 2.5 s, turns upright in 0.2 s and goes home in 0.3 s, so lid and z order are
    // restored after 3 s.
    j.jar->runAction(Sequence::create({DelayTime::create(2.5f), RotateTo::create(0.2f, 0.0f),
                                       MoveTo::create(0.3f, kJarHome[k - 1]),
                                       CallFunc::create([lid, lidHome] { lid->setPosition(lidHome); }),
                                       CallFunc::create([jar = j.jar, k] { jar->setLocalZOrder(k); })}));
    // Cleared in the middle of the drag, so the release does not cut into the pour by sending the
    // jar home.
    _carryingJar = false;
    showPanel(true);
}

void CottonCandy_View::moveStick(const Vec2& point) {
    Stick& s = _sticks[size_t(_pickedStick - 1)];
    // The stand's stick is swapped for the working one under the finger; a release before the
    // machine is reached swaps them back.
    s.stand->setVisible(false);
    s.working->setVisible(true);
    s.working->setLocalZOrder(10);
    s.working->setPosition(point.x, point.y + kCarryLift);
    showPanel(false);
    if (!s.working->getBoundingBox().intersectsRect(_head->getBoundingBox())) return;

    playEffectOnce("put sound.mp3");
    s.working->setRotation(kPourDegrees);
    s.working->setPosition(kStickRest);
    // The button becomes ready only now, with a stick in place; the stick itself waits until the
    // button is pressed.
    _button->setOpacity(kReady);
    s.working->setOpacity(kWaiting);
    if (_hint) {
        _hint->HideHand();
        _hint->Tap_Effect(kButtonAt, 0, 0.0f, kHintScale, kHintForever, 0, 10);
    }
    _machine->setOpacity(kWaiting);
    // The candy takes the colour of the last jar poured and the chosen shape while its opacity is
    // still 0, so nothing shows until spin makes it appear.
    s.workingCandy->setColor(kCandyColours[size_t(_currentJar)]);
    s.workingCandy->setTexture(shapePicture(_shape));
    s.workingCandy->setName(shapeName(_shape));
    // The other sticks are locked, so only one is worked on at a time. The next pour readies them
    // again.
    setStandSticksOpacity(kWaiting);
    showPanel(true);
    // From here a release no longer returns the stick to its stand.
    _carryingStick = false;
}

void CottonCandy_View::spin(const Vec2& point) {
    Stick& picked = _sticks[size_t(_pickedStick - 1)];
    // Rubbing counts only after the button was pressed for the stick that was picked up last.
    if (picked.working->getOpacity() != kReady || !picked.working->isVisible()) return;
    Stick& s = _sticks[size_t(_stickOnMachine - 1)];
    s.working->setPosition(point);
    // Moves away from the head shift the stick but add nothing. A candy at full opacity is
    // finished and takes no more.
    if (!s.working->getBoundingBox().intersectsRect(_head->getBoundingBox()) ||
        s.workingCandy->getOpacity() == kReady)
        return;
    // The count is also the opacity, so the candy appears little by little: the first counted move
    // sets 0, the second 1, the third 2. A limit above 256 could never be reached, since opacity
    // 255 ends the counting first.
    s.workingCandy->setOpacity(uint8_t(s.spins));
    // The count survives a release, so a rub that was broken off goes on from where it stopped.
    ++s.spins;
    if (s.spins >= kRubsPerCandy) finishCandy();
}

void CottonCandy_View::finishCandy() {
    Stick& s = _sticks[size_t(_stickOnMachine - 1)];
    // Set back for the next candy made with this stick.
    s.spins = 0;
    s.workingCandy->setOpacity(kReady);
    _spinning = false;
    _cloud->setVisible(false);
    _cloud->setOpacity(0);
    // Ends the frame loop and the fade started by the button, which would otherwise carry on and
    // be doubled at the next start.
    _cloud->stopAllActions();
    _sugar->setScale(0.0f);
    s.working->setRotation(0.0f);

    for (int slot = 1; slot <= kSticks; ++slot) {
        Stick& target = _sticks[size_t(slot - 1)];
        // The first hidden slot takes the candy, so with slot 1 occupied and slot 2 free it goes
        // to slot 2.
        if (target.served->isVisible()) continue;
        target.servedCandy->setTexture(shapePicture(_shape));
        target.servedCandy->setColor(kCandyColours[size_t(_currentJar)]);
        target.servedCandy->setName(shapeName(_shape));
        // The slot's stick appears after 0.5 s, the time the working stick needs to get there and
        // hide, so the two look like one.
        runAfter(target.served, 0.5f, Show::create());
        if (_hint) _hint->Particle(kSlot[slot - 1], 1.0f, false);
        s.working->runAction(Sequence::create({MoveTo::create(0.5f, kSlot[slot - 1]), Hide::create()}));
        break;
    }

    // The serving hint is given once for the life of this view, from the first slot to the first
    // customer.
    if (!_firstCandyHinted) {
        _firstCandyHinted = true;
        if (_hint)
            _hint->OneWayMove(kSlot[0], _customers.bubble(1)->getPosition(), 0, 1.0f, kHintScale,
                              kHintForever);
    }

    _buttonPressed->setVisible(false);
    _head->stopAllActions();
    stopLoop(_machineSound);
    showPanel(true);
}

void CottonCandy_View::moveCandy(const Vec2& point) {
    Stick& s = _sticks[size_t(_draggedSlot - 1)];
    s.served->setPosition(point.x, point.y + kCarryLift);
    s.served->setLocalZOrder(10);
    showPanel(false);

    for (int place = 1; place <= SweetCustomers::kPlaces; ++place) {
        // A place whose customer is leaving or not back yet takes nothing: its old order would pay twice.
        if (_customers.isTurningOver(place)) continue;
        // The box is read afresh for each place because serve and refuse put the stick back at a
        // slot; the next place is then tested against that position and not the finger's.
        if (!_customers.candyReaches(place, s.served->getBoundingBox())) continue;
        if (_hint) {
            _hint->HideHand();
            _hint->Tap_Effect(kMachineAt, 0, kMachineLock, kHintScale, kHintForever, 0, 10);
        }
        _touchedPlace = place;
        CheckCandy1();
        bool standStickLeft = false;
        // A stick that was used is missing from the stand. When the last one is gone, all are put
        // back shortly after this candy is handed over, whether it is accepted or not.
        for (const Stick& st : _sticks) standStickLeft = standStickLeft || st.stand->isVisible();
        if (!standStickLeft) scheduleOnce(&CottonCandy_View::CheckStick, kStickRestoreDelay);
        if (_colourEqual && _nameEqual)
            serve(place);
        else
            refuse();
    }

    // This too uses the stick's present position, which serve or refuse may have changed above.
    if (s.served->getBoundingBox().intersectsRect(_dustbinFront->getBoundingBox())) binCandy();
}

// Completes a matching candy: the customer leaves, coins are paid, the slot and the used stick are
// freed and the machine is unlocked after its delay. It reads the bubble's position for the coins,
// and it must run while _draggedSlot still names the candy handed over.
void CottonCandy_View::serve(int place) {
    Charecter_Exit(place);
    _customers.turnOver(place);
    // The count goes up first, so the second customer comes with the fourth candy served and not
    // with later ones.
    if (++_servedCount == 4) {
        _customerCount = 2;
        Character_Enter(2);
    }
    if (_panel) _panel->nextSprite->setPosition(1094, 710);
    if (_wallet)
        _wallet->getCoin(SweetCustomers::kServeCoins, _customers.bubble(place)->getPosition(),
                         SweetCustomers::kWalletPlace);

    Stick& s = _sticks[size_t(_draggedSlot - 1)];
    s.served->setVisible(false);
    // Put home while hidden, so the slot is in order when the next candy is shown there.
    s.served->setPosition(kSlot[_draggedSlot - 1]);
    Stick& onMachine = _sticks[size_t(_stickOnMachine - 1)];
    onMachine.workingCandy->setOpacity(0);
    onMachine.working->setVisible(false);
    onMachine.working->setPosition(kStickHome[_stickOnMachine - 1]);
    onMachine.working->setTag(0);
    runAfter(_machine, kMachineLock, FadeTo::create(0.0f, kReady));
    _carryingCandy = false;
    ++_restoreCount;
    showPanel(true);
    // The stand is refilled after a fixed number of candies served, even if it still has sticks.
    if (_restoreCount >= kServesPerStickRestore) {
        _restoreCount = 0;
        CheckStick();
    }
    // The dustbin locks the machine until a candy goes in; with every slot served empty there is nothing
    // left to bin, so it goes now or the stall could never make a candy again.
    bool candyWaits = false;
    for (const Stick& st : _sticks) candyWaits = candyWaits || st.served->isVisible();
    if (_dustbinOut && !candyWaits) ResetDustbin();
}

void CottonCandy_View::refuse() {
    // Unlocked for another try, but locked again below if every slot is taken.
    _machine->setOpacity(kReady);
    Stick& s = _sticks[size_t(_draggedSlot - 1)];
    s.served->setPosition(_pickedFrom);
    s.served->setLocalZOrder(_draggedSlot);
    _carryingCandy = false;
    showPanel(true);
    bool slotsFull = true;
    for (const Stick& st : _sticks) slotsFull = slotsFull && st.served->isVisible();
    // With a slot still free the player can simply make another candy, so the dustbin comes out
    // only when all three are full.
    if (!slotsFull) return;
    _dustbinOut = true;
    for (Sprite* part : {_dustbinBack, _dustbinFront})
        runAfter(part, kDustbinDelay, MoveTo::create(kDustbinSlide, kDustbinShown));
    // No slot could take a new candy, so the machine stays locked until one is binned or served.
    _machine->setOpacity(kWaiting);
}

// Drops the dragged candy into the bin. The slot still counts as taken afterwards, because the
// stick stays visible until ResetDustbin hides it and puts it back.
void CottonCandy_View::binCandy() {
    Stick& s = _sticks[size_t(_draggedSlot - 1)];
    s.served->setLocalZOrder(1);
    s.served->setPosition(kBinnedAt);
    // Shrinks to nothing while falling by the height it was carried above the finger, both in 0.5
    // s.
    s.served->runAction(
        Spawn::create({ScaleTo::create(0.5f, 0.0f), MoveBy::create(0.5f, Vec2(0.0f, -kCarryLift))}));
    s.binned = true;
    _carryingCandy = false;
    if (_hint) _hint->Particle(kBinBurstAt, 0.2f, false);
    // The machine's opacity is ready at once, but _dustbinOut keeps it from opening the popup
    // until the reset.
    _machine->setOpacity(kReady);
    showPanel(true);
    // The reset comes 1.2 s later, well after the 0.5 s drop, so the candy is not put back while
    // it is still falling.
    scheduleOnce(&CottonCandy_View::ResetDustbin, kDustbinResetDelay);
}

// ---- Touch end ----

void CottonCandy_View::onTouchEnded(Touch* touch) {
    (void)touch;
    // The order matches that of the moves: a stick or jar being carried goes before a rub, and a
    // rub before a candy. A flag cleared by a finished step skips its branch.
    if (_carryingStick) {
        Stick& s = _sticks[size_t(_pickedStick - 1)];
        s.stand->setVisible(true);
        s.working->setVisible(false);
        s.working->setLocalZOrder(_pickedStick);
        _carryingStick = false;
        showPanel(true);
    } else if (_carryingJar) {
        Jar& j = _jars[size_t(_currentJar - 1)];
        const Vec2 home = kJarHome[_currentJar - 1];
        j.jar->setPosition(home);
        j.jar->runAction(MoveTo::create(0.7f, home));
        j.jar->setLocalZOrder(_currentJar);
        j.lid->setPosition(kLidHome[_currentJar - 1]);
        _carryingJar = false;
        showPanel(true);
    } else if (_spinning) {
        // The stick goes back to the machine and not to the stand, since its candy is only partly
        // done.
        _sticks[size_t(_stickOnMachine - 1)].working->setPosition(kStickRest);
        _spinning = false;
        showPanel(true);
    } else if (_carryingCandy) {
        Stick& s = _sticks[size_t(_draggedSlot - 1)];
        s.served->setPosition(_pickedFrom);
        s.served->setLocalZOrder(_draggedSlot);
        _carryingCandy = false;
        showPanel(true);
    }
    // The verdict holds for one touch only, so an old match cannot count for the next candy.
    _colourEqual = false;
    _nameEqual = false;
}

// ---- Buttons ----

void CottonCandy_View::onButtonClick(Ref* sender, TouchEventType event) {
    // Earlier stages of the press are ignored, so the choice falls when the finger is lifted.
    if (event != TouchEventType::Ended) return;
    const int shape = tagOf(sender);
    if (shape < 1 || shape > kShapes) return;
    _shape = shape;
    _shapePopup->runAction(
        Sequence::create({DelayTime::create(kPopupCloseDelay), MoveTo::create(kPopupSlide, kPopupParked)}));
    // Undoes the lock set when the popup opened.
    _machine->setOpacity(kReady);
    setJarsOpacity(kReady);
    playEffectOnce("select.mp3");
    // The hint points to the jar of the colour ordered last. A value outside 1 to 4 falls back to
    // jar 1, whose hint starts at (57, 146).
    const int colour =
        _customers.lastColour() >= 1 && _customers.lastColour() <= kJars ? _customers.lastColour() : 1;
    const Vec2 jar = kJarHome[colour - 1];
    if (_hint)
        _hint->OneWayMove(Vec2(jar.x - 20, jar.y - 10), kHintTarget, 0, 0.4f, kHintScale, kHintForever);
}

void CottonCandy_View::onButtonClickBottle(Ref* sender, TouchEventType event) {
    if (event != TouchEventType::Ended) return;
    const int tag = tagOf(sender);
    if (tag >= 1 && tag <= kJars) {
        // Paying only marks the box; the jar on the counter is filled when the popup is closed.
        payForRefill(_popupJars[size_t(tag - 1)].box, _hint);
        return;
    }
    if (tag != kCloseTag) return;
    _refillPopup->runAction(
        Sequence::create({DelayTime::create(kPopupCloseDelay), MoveTo::create(kPopupSlide, kPopupParked)}));
    for (int k = 1; k <= kJars; ++k) {
        RefillBox& box = _popupJars[size_t(k - 1)].box;
        if (!box.paid) continue;
        // Cleared as it is used, so one payment fills the jar once.
        box.paid = false;
        Jar& j = _jars[size_t(k - 1)];
        j.fill->setScale(1.0f);
        // Scale and count go back together: a full jar with an old count would be emptied too
        // early by its next pours.
        j.pours = 0;
        if (_hint) _hint->Particle(j.jar->getPosition(), kRefillShowDelay, false);
    }
    // The popup is away after 0.4 + 0.5 = 0.9 s, so hiding its jars after 1 s is not seen.
    for (PopupJar& p : _popupJars)
        for (Node* n : std::initializer_list<Node*>{p.box.button, p.front, p.lid, p.box.coin, p.box.fill})
            runAfter(n, kRefillHideDelay, Hide::create());
}

// ---- Machine, sticks, dustbin ----

void CottonCandy_View::AnimationStart() {
    std::vector<std::string> cloudFrames = Animate::numberedFrames("CottonCandy_CandyMackAnim%d.png", 1, 6);
    // A copy is needed because a vector must not insert a range of itself; growing it could
    // invalidate the iterators being read.
    const std::vector<std::string> once = cloudFrames;
    cloudFrames.insert(cloudFrames.end(), once.begin(), once.end());
    // Runs until finishCandy stops the actions of the cloud and the head.
    _cloud->runAction(RepeatForever::create(Animate::create(cloudFrames, 0.35f)));
    _head->runAction(RepeatForever::create(
        Animate::create(Animate::numberedFrames("CottonCandy_MachineAnim%d.png", 1, 3), 0.2f)));
}

void CottonCandy_View::CheckStick() {
    // Puts the whole stand back at once and hides every working stick with its candy. The candies
    // in the serving slots are left alone.
    for (Stick& s : _sticks) {
        s.stand->setVisible(true);
        s.workingCandy->setOpacity(0);
        s.working->setVisible(false);
        s.working->setTag(0);
    }
}

void CottonCandy_View::CheckStick(float) {
    // The scheduler passes the elapsed time, which is not needed here.
    CheckStick();
}

void CottonCandy_View::ResetDustbin() {
    for (Sprite* part : {_dustbinBack, _dustbinFront})
        runAfter(part, kDustbinDelay, MoveTo::create(kDustbinSlide, kDustbinParked));
    // Lets the machine open the shape popup again.
    _dustbinOut = false;
    Stick& onMachine = _sticks[size_t(_stickOnMachine - 1)];
    // The stick used last is returned to its home, hidden and with an empty candy, as serve does
    // after a sale.
    onMachine.working->setScale(1.0f);
    onMachine.working->setPosition(kStickHome[_stickOnMachine - 1]);
    onMachine.workingCandy->setOpacity(0);
    onMachine.working->setVisible(false);
    // Every candy binned since the last reset goes back to its slot, hidden: two binned in quick succession
    // would otherwise leave the first one's slot taken for good.
    for (int slot = 1; slot <= kSticks; ++slot) {
        Stick& s = _sticks[size_t(slot - 1)];
        if (!s.binned) continue;
        s.binned = false;
        // The shrinking has to be stopped first, or it could overwrite the scale set on the next
        // line.
        s.served->stopAllActions();
        s.served->setScale(1.0f);
        s.served->setPosition(kSlot[slot - 1]);
        // Hiding the stick is what frees the slot for finishCandy.
        s.served->setVisible(false);
    }
}

void CottonCandy_View::ResetDustbin(float) {
    ResetDustbin();
}
