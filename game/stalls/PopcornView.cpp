/*
 * Runs the popcorn stall as a chain of taps and drags in which one step unlocks the next: open the
 * lid, tap the kettle, pour a cup of corn, press the button, open the lid again, scoop the popcorn
 * into the bucket, then hand the bucket to a customer or bin it. The chain's place is kept in
 * sprite opacities, visibility and the cups' filling scale, so a step tests those instead of a
 * step counter. Touch begin starts a drag or a machine step, touch move detects arrival by
 * overlapping boxes, and touch end puts back whatever is still held. Delayed actions and scheduled
 * calls open the later steps. Serving and binning both end in ResetItem, which readies the stall
 * for the next round, while the refill popup stands beside the chain and fills empty cups.
 */
#include "game/stalls/PopcornView.h"

#include <initializer_list>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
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

// Two opacities one step apart look the same on screen, so they can carry state: a sprite reacts
// to touch at 255 and ignores it at 254. Fading one of these sprites for looks would also change
// what may be touched.
constexpr uint8_t kReady = 255;
constexpr uint8_t kWaiting = 254;

// The machine's body parts (pictures 1 to 4) with their z orders in the machine layer, and its wires.
const Vec2 kBodyAt[] = {{190, 405}, {190, 405}, {190, 419}, {190, 405}};
// Parts 1 and 2 stand behind the kettle, pops and lid (z 0 to 3), parts 3 and 4 in front of them.
const int kBodyZ[] = {0, 0, 5, 5};
const Vec2 kWireAt[] = {{115, 398}, {242, 413}, {108, 411}};

// Pops, in the order in which they fade in or appear: tray and kettle in the machine layer, bucket and
// scoop in their parent's space.
const Vec2 kTrayPopAt[PopcornView::kTrayPops] = {{83, 313},  {110, 317}, {95, 298},  {114, 307}, {125, 317},
                                                 {148, 319}, {137, 305}, {151, 299}, {165, 317}, {185, 321},
                                                 {169, 300}, {189, 300}, {210, 319}, {210, 301}, {229, 314},
                                                 {231, 299}, {247, 320}, {249, 302}, {269, 315}, {266, 295},
                                                 {268, 325}, {286, 322}, {283, 299}, {296, 303}, {189, 312}};
const Vec2 kKettlePopAt[PopcornView::kKettlePops] = {{136, 363}, {134, 383}, {152, 382}, {168, 381},
                                                     {186, 382}, {208, 382}, {154, 359}, {167, 361},
                                                     {180, 365}, {198, 361}};
const Vec2 kBucketPopAt[PopcornView::kBucketPops] = {{26, 109},  {40, 111}, {59, 110}, {72, 108}, {90, 114},
                                                     {100, 124}, {86, 135}, {73, 126}, {70, 143}, {47, 124},
                                                     {25, 123},  {21, 129}, {34, 139}, {57, 143}, {84, 142},
                                                     {106, 137}, {33, 139}, {58, 132}, {64, 143}, {80, 149}};
const Vec2 kScoopPopAt[PopcornView::kScoopPops] = {{56, 57}, {73, 53}, {38, 44}, {57, 42}, {27, 38},
                                                   {45, 33}, {26, 27}, {38, 29}, {37, 57}, {62, 68},
                                                   {22, 27}, {46, 44}, {63, 49}, {33, 47}, {48, 52}};

const Vec2 kCupHome[] = {{696, 211}, {789, 211}};
const Vec2 kCupChildAt(33, 40);
const Vec2 kPopupCup[] = {{363, 456}, {685, 455}};

// Position of both the kettle and its front rim, which are separate sprites so that the kettle
// pops can be drawn between them.
const Vec2 kKettleAt(174, 404);
const Vec2 kLidAt(186, 493);
const Vec2 kButtonAt(316, 212);
const Vec2 kBucketBuiltAt(536, 270);
// Below the bottom edge of the screen, so that a new bucket can slide up into view.
const Vec2 kBucketBelow(539, -267);
const Vec2 kPopsTargetAt(238, 324);
const Vec2 kCupPouring(246, 457);
// Where the scoop jumps when it fills; the dip that follows moves it by (-40, -40), from (330,
// 355) to (290, 315).
const Vec2 kScoopFilled(330, 355);
const Vec2 kScoopTipped(575, 400);
// Covers x 478 to 578 and y 297 to 347; the scoop's box has to overlap it, not lie inside it.
const Rect kTipArea(478, 297, 100, 50);
const Vec2 kBinnedAt(944, 405);
const Vec2 kRefuseHintFrom(527, 251);
const Vec2 kBinCoinFrom(737, 750);
const Vec2 kRefillBurstAt(745, 213);

constexpr float kHintScale = 0.6f;
constexpr int kHintForever = -2;
// Added to the finger's y for the cups and the bucket, so that the finger does not cover what it
// carries.
constexpr float kCupLift = 70.0f;
constexpr float kScoopOffset = 50.0f;
// Seconds of fade per pop number: pop 1 is opaque after 0.5 s, tray pop 25 after 12.5 s.
constexpr float kPopsStep = 0.5f;
constexpr float kPopInterval = 0.16f;
constexpr float kPopupSlide = 0.5f;
// Longer than the popup's way out (0.4 s wait plus 0.5 s slide), so its cups vanish when it is
// already gone.
constexpr float kRefillHideDelay = 1.0f;
constexpr float kPopupButtonScale = 1.5f;

const char* const kMakingLoop = "PopcornMaking.mp3";

// Picture number 1 to 3. The remainder is taken while the value is unsigned, so the cast to int
// cannot give a negative number.
int variant() {
    return 1 + int(Random::get().arc4random() % 3u);
}

// A pop sprite of kind 1 with a random variant (the first picture before any pour).
Sprite* pop(Node* parent, const Vec2& at, int z) {
    return createSprite(parent, formatText("PopcornView_Pop1_%d.png", variant()), at, 1.0f, 1.0f, z);
}

}  // namespace

Scene* PopcornView::createScene() {
    return sceneWith<PopcornView>();
}

// The shared layer pointers can outlive this view, and another view may have set them since;
// handing over the view's own copies lets them be compared.
PopcornView::~PopcornView() {
    clearLayerPointer(Popcorn_hint, _hint);
    clearLayerPointer(CoinObj_Popcorn, _wallet);
    clearLayerPointer(Popcorn_setting, _panel);
}

// Cups are numbered from 1, and the number is not checked: 1 or 2 is a precondition.
Vec2 PopcornView::getCupHome(int cup) const {
    return kCupHome[cup - 1];
}

// The name is set when a filled bucket becomes ready and is what the customers' order is compared
// with in moveBucket.
const std::string& PopcornView::getBucketName() const {
    return _bucket->getName();
}

bool PopcornView::init() {
    if (!Layer::init()) return false;

    const StallLayers layers = addSweetStallLayers(this, Popcorn_hint, CoinObj_Popcorn, Popcorn_setting);
    _hint = layers.hint;
    _wallet = layers.wallet;
    _panel = layers.panel;
    if (_panel) _panel->gameListSprite->setPosition(1094, 710);

    const Size win = Director::get().getWinSize();
    // The backdrop pictures share z 0, so the order of these calls matters: the customers are
    // added between the back and the front picture, their bubbles after both.
    createSprite(this, "Comman_sky.png", Vec2(512, 384), 1.0f, 1.0f, 0);
    createSprite(this, "CottonCandy_BGBack.png", Vec2(519, 475), win.width / 1024.0f, win.height / 768.0f, 0);
    _customers.addSkeletons(this);
    createSprite(this, "PopcornView_BG.png", Vec2(512, 384), win.width / 1024.0f, win.height / 768.0f, 0);
    _customers.addBubbles(this);
    Character_Enter(1);
    HideAll();

    buildMachine();
    buildCounter();

    if (_hint) _hint->Tap_Effect(kLidAt, 0, 1.0f, kHintScale, kHintForever, 0, 10);
    if (isIphon5) setScaleX(0.8f);
    RefillPopup();
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();

    // A touch the system takes away puts back what it dragged, as a release does.
    eng::listenTouches(this, &PopcornView::onTouchBegan, &PopcornView::onTouchMoved,
                       &PopcornView::onTouchEnded, &PopcornView::onTouchEnded);
    // Input and the Back key come on 2 s after building; moveScoop reuses the same call to end its
    // lock.
    scheduleOnce(&PopcornView::Touch_Enable, 2.0f);
    return true;
}

void PopcornView::buildMachine() {
    _machineLayer = Layer::create();
    addChild(_machineLayer, 1);
    for (int m = 1; m <= 4; ++m)
        createSprite(_machineLayer, formatText("PopcornView_Machine%d.png", m), kBodyAt[m - 1], 1.0f, 1.0f,
                     kBodyZ[m - 1]);
    for (int w = 1; w <= 3; ++w)
        createSprite(_machineLayer, formatText("PopcornView_MachineWire%d.png", w), kWireAt[w - 1], 1.0f,
                     1.0f, 0);
    _kettle = createSprite(_machineLayer, "PopcornView_MachineBowl.png", kKettleAt, 1.0f, 1.0f, 0);
    // Ready from the start, yet a tap on the kettle also needs the lid at kWaiting, which it
    // reaches when it is opened.
    _kettle->setOpacity(kReady);
    _lid = createSprite(_machineLayer, "PopcornView_MachineGlass.png", kLidAt, 1.0f, 1.0f, 3);
    // Anchored at its top edge, the lid rolls up when its y scale goes to 0 and comes down again
    // when it returns to 1.
    _lid->setAnchorPoint(Vec2(0.5f, 1.0f));
    _lid->setOpacity(kReady);

    _dropParticle = ParticleSystem::create("PopCornDrop.plist");
    _dropParticle->setPosition(219, 445);
    _dropParticle->stopSystem();
    // z 11 keeps the falling corn above a dragged cup, which rides at z 10.
    addChild(_dropParticle, 11);

    // Tray pops are hidden by opacity 0, not by visibility, because the lid tap reads the first
    // one's opacity to tell whether popcorn has been made.
    for (int i = 0; i < kTrayPops; ++i) {
        _trayPops[size_t(i)] = pop(_machineLayer, kTrayPopAt[i], 1);
        _trayPops[size_t(i)]->setOpacity(0);
    }
    for (int i = 0; i < kKettlePops; ++i) {
        _kettlePops[size_t(i)] = pop(_machineLayer, kKettlePopAt[i], 1);
        _kettlePops[size_t(i)]->setOpacity(0);
    }
    // Added after the kettle pops at the same z, so the rim covers their lower part.
    createSprite(_machineLayer, "PopcornView_MachineBowlUp.png", kKettleAt, 1.0f, 1.0f, 1);
    _poppingParticle = ParticleSystem::create("PopCornBowl.plist");
    _poppingParticle->setPosition(177, 388);
    _poppingParticle->stopSystem();
    _machineLayer->addChild(_poppingParticle, 2);
    createSprite(_machineLayer, "PopcornView_Decorate.png", Vec2(178, 607), 1.0f, 1.0f, 5);
    _kindLabel = createSprite(_machineLayer, "PopcornView_MAchineFlaver1.png", Vec2(180, 212), 1.0f, 1.0f, 5);
    _kindLabel->setVisible(false);
}

void PopcornView::buildCounter() {
    _button = createSprite(this, "CottonCandy_MachineBtnON.png", kButtonAt, 0.95f, 0.95f, 1);
    // Locked until moveCup has poured corn and closed the lid.
    _button->setOpacity(kWaiting);
    _buttonPressed = createSprite(this, "CottonCandy_MachineBtnOFF.png", kButtonAt, 0.95f, 0.95f, 1);
    _buttonPressed->setVisible(false);

    createSprite(this, "PopcornView_BucketShadow.png", kBucketHome, 1.0f, 1.0f, 0);
    _bucket = createSprite(this, "PopcornView_BucketBack.png", kBucketBuiltAt, 1.0f, 1.0f, 1);
    _bucket->setOpacity(kWaiting);
    // The children share z 1 and are drawn in the order they are added: pops, particles, then the
    // bucket's front, which makes the popcorn look as if it lies inside. The scoop and the cups
    // are layered the same way.
    for (int i = 0; i < kBucketPops; ++i) {
        _bucketPops[size_t(i)] = pop(_bucket, kBucketPopAt[i], 1);
        _bucketPops[size_t(i)]->setVisible(false);
    }
    _bucketParticle = ParticleSystem::create("PopCornBucket.plist");
    _bucketParticle->setPosition(90, 185);
    _bucketParticle->stopSystem();
    _bucket->addChild(_bucketParticle, 1);
    createSprite(_bucket, "PopcornView_BucketUp.png", Vec2(78, 90), 1.0f, 1.0f, 1);

    _scoop = createSprite(this, "PopcornView_ScoopBack.png", kScoopHome, 1.0f, 1.0f, 1);
    _scoop->setOpacity(kWaiting);
    for (int i = 0; i < kScoopPops; ++i) {
        _scoopPops[size_t(i)] = pop(_scoop, kScoopPopAt[i], 1);
        _scoopPops[size_t(i)]->setVisible(false);
    }
    createSprite(_scoop, "PopcornView_ScoopUp.png", Vec2(63, 50), 1.0f, 1.0f, 1);

    for (int n = 1; n <= kCups; ++n) {
        Cup& c = _cups[size_t(n - 1)];
        c.cup =
            createSprite(this, formatText("PopcornView_Cup%dBack.png", n), kCupHome[n - 1], 1.0f, 1.0f, 1);
        c.cup->setOpacity(kWaiting);
        // z -1 puts the shadow behind the cup's own picture although it is the cup's child; it
        // would follow a lifted cup, so moveCup hides it.
        c.shadow = createSprite(c.cup, "PopcornView_CupShadow.png", kCupChildAt, 1.0f, 1.0f, -1);
        // The filling's y scale is the amount of corn left: 1 full, 0.5 after one pour, 0 empty.
        // Halves are exact in floating point, which lets onTouchBegan compare with 0.
        c.filling =
            createSprite(c.cup, formatText("PopcornView_CupFlaver%d.png", n), kCupChildAt, 1.0f, 1.0f, 1);
        c.front = createSprite(c.cup, formatText("PopcornView_Cup%dUP.png", n), kCupChildAt, 1.0f, 1.0f, 1);
    }

    // Behind the backdrop, never seen: only its box counts.
    _popsTarget = createSprite(this, "CloseNormal.png", kPopsTargetAt, 1.0f, 1.0f, -2);
    // At kReady the tray can fill the scoop; moveScoop sets kWaiting once it has, and ResetItem
    // opens it again.
    _popsTarget->setOpacity(kReady);
    _dustbinBack = createSprite(this, "Coman_dustbinBack.png", kDustbinAt, 1.0f, 1.0f, 1);
    _dustbinFront = createSprite(this, "Coman_dustbinFront.png", kDustbinAt, 1.0f, 1.0f, 2);
}

// Builds the popup out of view with its cups hidden. An empty cup's tap shows the cups that need
// corn and slides the popup in; closing it delivers what was paid for.
void PopcornView::RefillPopup() {
    _popup = Layer::create();
    _popup->setPosition(kPopupParked);
    addChild(_popup, 100);
    // The full-screen button takes (and swallows) every touch behind the popup.
    popupButton(_popup, "Black_BG.png", Vec2(512, 384), -1, 1.0f)->setZoomScale(0.0f);
    createSprite(_popup, "Comman_SelectionPopup.png", Vec2(532, 441), 1.0f, 1.0f, 0);
    createSprite(_popup, "Comman_SelectionStand.png", Vec2(531, 411), 1.0f, 1.0f, 0);
    createSprite(_popup, "CottonCandy_BottlePopupStand.png", Vec2(360, 413), 1.0f, 1.0f, 0);
    createSprite(_popup, "CottonCandy_BottlePopupStand.png", Vec2(682, 413), 1.0f, 1.0f, 0);
    Sprite* light = createSprite(_popup, "PopupLightAnim1.png", Vec2(527, 710), 1.0f, 1.0f, 0);
    light->runAction(
        RepeatForever::create(Animate::create(Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.1f)));
    auto clicked = [this](Ref* sender, TouchEventType event) { onButtonClickBottle(sender, event); };
    _popupClose = popupButton(_popup, "popup_close_button.png", Vec2(865, 686), kCloseTag, 1.0f);
    _popupClose->addTouchEventListener(clicked);

    for (int n = 1; n <= kCups; ++n) {
        PopupCup& p = _popupCups[size_t(n - 1)];
        const Vec2 at = kPopupCup[n - 1];
        p.box.button =
            popupButton(_popup, formatText("PopcornView_Cup%dBack.png", n), at, n, kPopupButtonScale);
        // Back and front of a cup carry the same tag, so a click on either one buys the same
        // refill.
        p.front = popupButton(_popup, formatText("PopcornView_Cup%dUP.png", n), at, n, kPopupButtonScale);
        p.box.button->addTouchEventListener(clicked);
        p.front->addTouchEventListener(clicked);
        p.box.fill = createSprite(_popup, formatText("PopcornView_CupFlaver%d.png", n), at, kPopupButtonScale,
                                  kPopupButtonScale, 0);
        p.box.coin = createSprite(_popup, "PopupCoinAnim1.png", Vec2(at.x, at.y + 70), 1.0f, 1.0f, 0);
        p.box.coin->runAction(RepeatForever::create(
            Animate::create({"PopupCoinAnim1.png", "PopupCoinAnim2.png", "PopupCoinAnim3.png"}, 0.3f)));
        for (Node* node : std::initializer_list<Node*>{p.box.button, p.front, p.box.fill, p.box.coin})
            node->setVisible(false);
    }
}

// The machine's loop is played by the shared audio object, not by a node, so leaving in the middle
// of making popcorn has to stop it here.
void PopcornView::onExit() {
    stopLoop(_makingSound);
    ScreenBase::onExit();
}

void PopcornView::Touch_Enable() {
    setInputEnabled(true);
    KeyBackOn();
}

// ---- Customer ----

void PopcornView::Character_Enter(int place) {
    _customers.enter(place);
}

void PopcornView::Charecter_Exit(int place) {
    _customers.leave(place);
}

void PopcornView::HideAll() {
    _customers.dress();
}

// ---- Small steps ----

void PopcornView::showPanel(bool shown) {
    showSettingPanel(_panel, shown);
}

// Locks or unlocks both cups together, so that one round takes corn from one cup.
void PopcornView::setCupsOpacity(uint8_t opacity) {
    for (Cup& c : _cups) c.cup->setOpacity(opacity);
}

// Gives the pops in tray, kettle, scoop and bucket the first picture of the poured kind; until the
// first pour they show random pictures of kind 1. Needs _kind to be set by the cup's pick-up.
void PopcornView::ChangeTexture() {
    const std::string picture = formatText("PopcornView_Pop%d_1.png", _kind);
    for (Sprite* p : _trayPops) p->setTexture(picture);
    for (Sprite* p : _kettlePops) p->setTexture(picture);
    for (Sprite* p : _scoopPops) p->setTexture(picture);
    for (Sprite* p : _bucketPops) p->setTexture(picture);
}

// ---- Touch begin ----

bool PopcornView::onTouchBegan(Touch* touch) {
    // Boxes and touch are compared in this view's own coordinates, which takes out the scale that
    // init puts on the view.
    const Vec2 point = convertTouchToNodeSpace(touch);

    if (_lid->getBoundingBox().containsPoint(point) && _lid->getOpacity() == kReady) {
        if (_hint) _hint->HideHand();
        playEffectOnce("put sound.mp3");
        _lid->runAction(Sequence::create({DelayTime::create(0.0f), ScaleTo::create(1.0f, 1.0f, 0.0f)}));
        // Locked at once, not after the 1 s roll-up, so a second tap cannot start the opening
        // again. It also marks the lid as open for the kettle's test.
        _lid->setOpacity(kWaiting);
        // The lid is opened twice a round. Before cooking the first tray pop has opacity 0 and the
        // kettle comes next; after StartMachine has faded it to 255, the scoop does.
        if (_trayPops[0]->getOpacity() == kReady) {
            _scoop->setOpacity(kReady);
            if (_hint)
                _hint->OneWayMove(_scoop->getPosition(), _popsTarget->getPosition(), 0, 0.0f, kHintScale,
                                  kHintForever);
        } else {
            _kettle->setOpacity(kReady);
            if (_hint) _hint->Tap_Effect(kKettleAt, 0, 1.0f, kHintScale, kHintForever, 0, 10);
        }
    } else if (_kettle->getBoundingBox().containsPoint(point) && _kettle->getOpacity() == kReady &&
               _lid->getOpacity() == kWaiting) {
        if (_hint) _hint->HideHand();
        setCupsOpacity(kReady);
        playTapSound();
        _kettle->setOpacity(kWaiting);
        _kettle->setTexture("PopcornView_MachineBowlOpen.png");
        // The hint follows the customer's second draw, which need not be the ordered kind.
        const int cup = _customers.secondKind() == 2 ? 2 : 1;
        if (_hint) _hint->OneWayMove(kCupHome[cup - 1], kKettleAt, 0, 0.2f, kHintScale, kHintForever);
    }

    for (int n = 1; n <= kCups; ++n) {
        Cup& c = _cups[size_t(n - 1)];
        // The test of _cupDrag inside the loop keeps one touch from picking up both cups where
        // their boxes overlap.
        if (!c.cup->getBoundingBox().containsPoint(point) || c.cup->getOpacity() != kReady || _cupDrag)
            continue;
        // A cup with corn left is picked up, and its number becomes the kind for the whole round:
        // pictures, label and the bucket's name follow from it.
        if (c.filling->getScaleY() > 0.0f) {
            playTapSound();
            _kind = n;
            _cupDrag = true;
        } else {
            // The popup offers every empty cup, not just the tapped one. Its filling stays hidden
            // here, so the box starts out looking empty.
            for (int m = 1; m <= kCups; ++m) {
                if (_cups[size_t(m - 1)].filling->getScaleY() != 0.0f) continue;
                PopupCup& p = _popupCups[size_t(m - 1)];
                for (Node* node : std::initializer_list<Node*>{p.box.button, p.front, p.box.coin})
                    node->setVisible(true);
            }
            _popup->runAction(EaseBackOut::create(MoveTo::create(kPopupSlide, Vec2(0, 0))));
        }
    }

    if (_button->getBoundingBox().containsPoint(point) && _button->getOpacity() == kReady) {
        if (_hint) _hint->HideHand();
        playEffectOnce("beep_01.mp3");
        _button->setOpacity(kWaiting);
        _buttonPressed->setVisible(true);
        // Stops a loop still running before its handle is overwritten; otherwise that loop could
        // no longer be stopped.
        stopLoop(_makingSound);
        _makingSound = Audio::get().playEffect(kMakingLoop, true, 1.0f, 0.0f, 1.0f);
        scheduleOnce(&PopcornView::StartMachine, kStartDelay);
        // Must run after StartMachine, since it stops the particles and hides the kettle pops that
        // StartMachine brings up. The lid stays locked until then.
        scheduleOnce(&PopcornView::StopMachine, kStopDelay);
        if (_hint)
            _hint->Tap_Effect(Vec2(kLidAt.x, kLidAt.y - 100), 0, kStopDelay, kHintScale, kHintForever, 0, 10);
        return true;
    }

    if (_scoop->getBoundingBox().containsPoint(point) && _scoop->getOpacity() == kReady && !_scoopDrag) {
        playTapSound();
        _scoopDrag = true;
    }
    if (_bucket->getBoundingBox().containsPoint(point) && _bucket->getOpacity() == kReady && !_bucketDrag) {
        playTapSound();
        _bucketDrag = true;
    }
    return true;
}

// ---- Touch move ----

void PopcornView::onTouchMoved(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_cupDrag) moveCup(point);
    if (_scoopDrag) moveScoop(point);
    if (_bucketDrag) moveBucket(point);
}

// Carries the cup picked in onTouchBegan; the first overlap with the kettle starts the pour and
// ends the drag. From then on the cup is moved by its actions, not by the finger.
void PopcornView::moveCup(const Vec2& point) {
    Cup& c = _cups[size_t(_kind - 1)];
    c.cup->setPosition(point.x, point.y + kCupLift);
    c.cup->setLocalZOrder(10);
    c.shadow->setVisible(false);
    showPanel(false);
    if (!c.cup->getBoundingBox().intersectsRect(_kettle->getBoundingBox())) return;

    c.cup->setRotation(-90.0f);
    c.cup->setPosition(kCupPouring);
    if (_hint) _hint->HideHand();
    ChangeTexture();
    _dropParticle->setTexture(formatText("PopcornDrop%d.png", _kind));
    _dropParticle->resetSystem();
    _kindLabel->setTexture(formatText("PopcornView_MAchineFlaver%d.png", _kind));
    _kindLabel->setVisible(true);
    // Both cups lock for the rest of the round; the next tap on the kettle unlocks them.
    setCupsOpacity(kWaiting);

    // The cup stays tipped for 2.5 s, turns upright in 0.2 s and is home after 3.0 s, just when
    // the lid starts to close.
    c.cup->runAction(Sequence::create(
        {DelayTime::create(2.5f), RotateTo::create(0.2f, 0.0f), MoveTo::create(0.3f, kCupHome[_kind - 1])}));
    runAfter(c.shadow, 2.5f, Show::create());
    // The target is worked out now from the present scale: a full cup goes from 1 to 0.5, a
    // half-full one from 0.5 to 0.
    runAfter(c.filling, 0.5f, ScaleTo::create(0.5f, c.filling->getScaleX(), c.filling->getScaleY() - 0.5f));
    Sprite* button = _button;
    // The button unlocks at the end of this sequence, 4.0 s after the pour begins, so the machine
    // cannot start with the lid open.
    _lid->runAction(Sequence::create({DelayTime::create(3.0f), ScaleTo::create(1.0f, 1.0f, 1.0f),
                                      CallFunc::create([button] { button->setOpacity(kReady); })}));
    // Without this the next move would drag the cup out of its pouring pose, and lifting the
    // finger would snap it home.
    _cupDrag = false;
    if (_hint) {
        _hint->Tap_Effect(kButtonAt, 0, 3.3f, kHintScale, kHintForever, 0, 10);
        _hint->Particle(kKettleAt, 0.0f, false);
    }
    appriciation();
    showPanel(true);
}

// Handles two arrivals in one drag or in two: the tray fills the scoop, then the tip area empties
// it into the bucket. A filled scoop that is let go returns home still full, and the next drag
// goes on to the bucket.
void PopcornView::moveScoop(const Vec2& point) {
    _scoop->setPosition(point.x - kScoopOffset, point.y);
    _scoop->setLocalZOrder(10);
    showPanel(false);

    if (_scoop->getBoundingBox().intersectsRect(_popsTarget->getBoundingBox()) &&
        _popsTarget->getOpacity() == kReady) {
        playEffectOnce("Spill corn kernal.mp3");
        // Closes the first branch for the rest of the round; otherwise a scoop lingering over the
        // tray would fill again with each move.
        _popsTarget->setOpacity(kWaiting);
        _scoop->setPosition(kScoopFilled);
        if (_hint) _hint->HideHand();
        _scoop->runAction(Sequence::create(
            {Spawn::create({RotateTo::create(0.2f, -10.0f), MoveBy::create(0.2f, Vec2(-40, -40))}),
             RotateTo::create(0.4f, 0.0f)}));
        // The drag stays set through the lock, so the same touch can go on to the bucket.
        setInputEnabled(false);
        setKeyboardEnabled(false);
        scheduleOnce(&PopcornView::Touch_Enable, kScoopLock);
        if (_hint)
            _hint->ArrowHint(Vec2(_bucket->getPositionX(), _bucket->getPositionY() + 70), 0, 0.0f, kHintScale,
                             kHintForever);
        showPanel(true);
        for (Sprite* p : _trayPops) runAfter(p, 0.2f, Hide::create());
        // The jump runs on pops that are still hidden and ends where it began, so it serves as a
        // 0.3 s wait before they appear, just after the tray pops vanish at 0.2 s.
        for (Sprite* p : _scoopPops)
            p->runAction(Sequence::create({JumpBy::create(0.3f, Vec2(0, 0), 15.0f, 1), Show::create()}));
    } else if (_scoop->getBoundingBox().intersectsRect(kTipArea) && _scoopPops[1]->isVisible()) {
        _scoop->setPosition(kScoopTipped);
        _scoop->setRotation(-10.0f);
        _scoop->setLocalZOrder(0);
        if (_hint) _hint->HideArrow();
        runAction(Sequence::create({DelayTime::create(0.3f), SoundAction::create("CandyBottleDrop.mp3", 1.0f),
                                    SoundAction::create("CandyBottleDrop.mp3", 1.0f),
                                    SoundAction::create("CandyBottleDrop.mp3", 1.0f)}));
        _bucketParticle->setTexture(formatText("PopcornView_Pop%d_3.png", _kind));
        _bucketParticle->resetSystem();
        for (int i = 0; i < kBucketPops; ++i)
            runAfter(_bucketPops[size_t(i)], kPopInterval * float(i), Show::create());
        // The fifteenth scoop pop hides after 14 x 0.16 = 2.24 s, before the scoop turns back at
        // 2.7 s.
        for (int i = 0; i < kScoopPops; ++i)
            runAfter(_scoopPops[size_t(i)], kPopInterval * float(i), Hide::create());
        // Zero-length steps set a value at that point of the sequence; the scoop is home and
        // locked after 3.2 s.
        _scoop->runAction(
            Sequence::create({DelayTime::create(2.7f), RotateTo::create(0.0f, 0.0f),
                              MoveTo::create(0.5f, kScoopHome), FadeTo::create(0.0f, kWaiting)}));
        Sprite* bucket = _bucket;
        // Built now from the current kind and copied into the callback. The bucket takes the name
        // when it unlocks, so customers judge it by what it holds.
        const std::string name = formatText("Popcorn_PopupItem%d.png", _kind);
        bucket->runAction(Sequence::create({DelayTime::create(kBucketReady), FadeTo::create(0.0f, kReady),
                                            CallFunc::create([bucket, name] { bucket->setName(name); })}));
        _scoopDrag = false;
        if (_hint) {
            _hint->Particle(_bucket->getPosition(), kBucketReady, false);
            _hint->OneWayMove(_bucket->getPosition(), _customers.bubble(1)->getPosition(), 0, 3.3f,
                              kHintScale, kHintForever);
        }
        appriciation();
        showPanel(true);
    }
}

// Tries the customers first, then the dustbin. A right bucket ends the drag and with it the loop;
// a wrong one goes home but stays held.
void PopcornView::moveBucket(const Vec2& point) {
    _bucket->setPosition(point.x, point.y + kCupLift);
    _bucket->setLocalZOrder(20);
    showPanel(false);
    for (int place = 1; place <= SweetCustomers::kPlaces && _bucketDrag; ++place) {
        if (!_customers.bucketReaches(place, _bucket->getBoundingBox())) continue;
        if (_customers.sameName(place, _bucket->getName()))
            serve(place);
        else
            refuse();
    }
    if (!_bucketDrag) return;
    const Rect box = _bucket->getBoundingBox();
    // The bin is tested with a box that starts at the bucket's middle instead of the whole
    // picture, so a bucket whose edge brushes the bin is not thrown away.
    const Rect reach(box.getMidX(), box.getMidY(), SweetCustomers::kBucketRectWidth,
                     SweetCustomers::kBucketRectHeight);
    if (reach.intersectsRect(_dustbinFront->getBoundingBox())) binBucket();
}

// Ends a round with a matching bucket: the same sprite disappears, returns empty from below, and
// the customer at this place is replaced.
void PopcornView::serve(int place) {
    _bucketDrag = false;
    _bucket->setVisible(false);
    // The bucket is hidden while it jumps below the screen and waits 0.5 s; then it is shown and
    // slides up for 1.0 s.
    _bucket->runAction(Sequence::create({Place::create(kBucketBelow), DelayTime::create(0.5f), Show::create(),
                                         MoveTo::create(1.0f, kBucketHome)}));
    // Read before the customer leaves and the place is turned over, so the sparkle and the coins
    // start where the bucket was handed over.
    const Vec2 bubbleAt = _customers.bubble(place)->getPosition();
    if (_hint) _hint->Particle(bubbleAt, 0.0f, false);
    appriciation();
    _bucket->setOpacity(kWaiting);
    Charecter_Exit(place);
    // Empties the bucket while it is hidden, so the one that slides up holds no pops.
    ResetItem();
    _customers.turnOver(place);
    if (_hint) {
        _hint->HideHand();
        _hint->Tap_Effect(kLidAt, 0, 1.0f, kHintScale, kHintForever, 0, 10);
    }
    if (_wallet) _wallet->getCoin(SweetCustomers::kServeCoins, bubbleAt, SweetCustomers::kWalletPlace);
    showPanel(true);
    if (_panel) _panel->nextSprite->setPosition(984, 710);
}

// Leaves _bucketDrag set: the next move brings the bucket back under the finger, so the child can
// carry it on to the bin, as the hint shows.
void PopcornView::refuse() {
    if (_hint) {
        _hint->HideHand();
        _hint->OneWayMove(kRefuseHintFrom, _dustbinFront->getPosition(), 0, 0.0f, kHintScale, kHintForever);
    }
    _bucket->setPosition(kBucketHome);
    showPanel(true);
}

void PopcornView::binBucket() {
    if (_hint) _hint->HideHand();
    _bucketDrag = false;
    _bucket->setPosition(kBinnedAt);
    // Below the bin's front at z 2, so the bucket sinks behind it.
    _bucket->setLocalZOrder(1);
    _bucket->setScale(0.7f);
    // The bucket has shrunk to nothing after 0.5 s, so the reset at 1.0 s empties it unseen.
    scheduleOnce(&PopcornView::ResetBucket, 1.0f);
    _bucket->setOpacity(kWaiting);
    _bucket->runAction(Spawn::create({MoveBy::create(0.5f, Vec2(0, -60)), ScaleTo::create(0.5f, 0.0f)}));
    playEffectOnce("DustbinMove.mp3");
    showPanel(true);
    // No balance test: the wallet takes the 10 coins even below 10 (the balance may go negative).
    if (_wallet) _wallet->reduceCoin(kBinCost, kBinCoinFrom, _dustbinFront->getPosition());
}

// ---- Touch end ----

void PopcornView::onTouchEnded(Touch* touch) {
    (void)touch;
    // The drag flags tell what is still held. An item that reached its goal has cleared its flag
    // in the move handlers, so its running actions are left alone here.
    if (_cupDrag) {
        Cup& c = _cups[size_t(_kind - 1)];
        c.cup->setPosition(kCupHome[_kind - 1]);
        c.cup->setLocalZOrder(_kind);
        c.shadow->setVisible(true);
        showPanel(true);
        _cupDrag = false;
    }
    if (_scoopDrag) {
        _scoop->setPosition(kScoopHome);
        _scoop->setLocalZOrder(0);
        showPanel(true);
        _scoopDrag = false;
    }
    if (_bucketDrag) {
        _bucket->setPosition(kBucketHome);
        _bucket->setLocalZOrder(0);
        showPanel(true);
        _bucketDrag = false;
    }
}

// ---- The machine ----

void PopcornView::StartMachine(float) {
    // The fades below start together and differ in length, so the pops seem to appear one after
    // another.
    _poppingParticle->setTexture(formatText("PopcornView_Pop%d_3.png", _kind));
    _poppingParticle->resetSystem();
    for (int i = 1; i <= kTrayPops; ++i)
        _trayPops[size_t(i - 1)]->runAction(FadeTo::create(kPopsStep * float(i), kReady));
    for (int i = 1; i <= kKettlePops; ++i)
        _kettlePops[size_t(i - 1)]->runAction(FadeTo::create(kPopsStep * float(i), kReady));
}

void PopcornView::StopMachine(float) {
    for (Sprite* p : _kettlePops) p->setVisible(false);
    stopLoop(_makingSound);
    _poppingParticle->stopSystem();
    // Unlocks the second opening of the lid, which leads to the scoop.
    _lid->setOpacity(kReady);
}

// Returns pops, kettle and lid to the start of a round. Cup fillings are left alone, so corn used
// stays used until it is refilled.
void PopcornView::ResetItem() {
    for (Sprite* p : _bucketPops) p->setVisible(false);
    for (Sprite* p : _trayPops) {
        // The scoop hid the tray pops by visibility, so they are shown again, and opacity 0 makes
        // them unseen until the next cooking. That 0 also makes the next lid tap lead to the
        // kettle.
        p->setVisible(true);
        p->setOpacity(0);
    }
    for (Sprite* p : _scoopPops) p->setVisible(false);
    _popsTarget->setOpacity(kReady);
    _lid->setOpacity(kReady);
    _kettle->setTexture("PopcornView_MachineBowl.png");
    _lid->setScale(1.0f);
    if (_hint) _hint->Tap_Effect(kLidAt, 0, 1.0f, kHintScale, kHintForever, 0, 10);
}

// Brings the binned bucket back: it is placed below the screen at scale 0, waits 0.5 s, regains
// full size there and slides home in another 0.5 s.
void PopcornView::ResetBucket(float) {
    ResetItem();
    _bucket->runAction(Sequence::create({Place::create(kBucketBelow), DelayTime::create(0.5f),
                                         ScaleTo::create(0.0f, 1.0f), MoveTo::create(0.5f, kBucketHome)}));
}

// ---- Refill popup ----

void PopcornView::onButtonClickBottle(Ref* sender, TouchEventType event) {
    // A press also reports other events; acting on the release alone keeps one click from paying
    // twice.
    if (event != TouchEventType::Ended) return;
    const Node* node = dynamic_cast<const Node*>(sender);
    // A missing sender or one that is no node gives tag 0, which matches neither a cup nor the
    // close button.
    const int tag = node ? node->getTag() : 0;
    if (tag >= 1 && tag <= kCups) {
        payForRefill(_popupCups[size_t(tag - 1)].box, _hint);
        return;
    }
    if (tag != kCloseTag) return;
    _popup->runAction(Sequence::create({DelayTime::create(0.4f), MoveTo::create(kPopupSlide, kPopupParked)}));
    for (int n = 1; n <= kCups; ++n) {
        RefillBox& box = _popupCups[size_t(n - 1)].box;
        // Paid corn reaches the counter when the popup closes, not at the click. Clearing the flag
        // keeps a later close from filling the cup again for nothing.
        if (!box.paid) continue;
        box.paid = false;
        // Back to full height, good for two more pours.
        _cups[size_t(n - 1)].filling->setScale(1.0f);
        if (_hint) _hint->Particle(kRefillBurstAt, kRefillShowDelay, false);
    }
    for (PopupCup& p : _popupCups)
        for (Node* n : std::initializer_list<Node*>{p.box.button, p.front, p.box.coin, p.box.fill})
            runAfter(n, kRefillHideDelay, Hide::create());
}
