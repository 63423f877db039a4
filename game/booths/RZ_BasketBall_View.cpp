/*
 * Runs a basketball throw from the rack to the hoop and back. A touch picks a ball and hangs it
 * from an invisible anchor by a pin joint; lifting the finger drops the joint, closes the gap in
 * the rack and starts watching for the ball to come down. Rings and sensors stay off until the
 * ball has risen above them; then a top sensor hit arms the bottom ones, and a bottom hit scores.
 * Opacities and tags of sprites serve as state, so changing them for looks alone changes the game.
 * The round object handles payment, countdown, clock and score.
 */
#include "game/booths/RZ_BasketBall_View.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/app/Globals.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

// Slot k is entry k - 1, counted from the right: slot 1 at x 684, slot 5 at x 234. A ball's tag
// names its slot.
const std::array<Vec2, RZ_BasketBall_View::kBalls> RZ_BasketBall_View::kBallSlots = {
    {{684, 158}, {574, 158}, {454, 158}, {348, 158}, {234, 158}}};
const std::array<Vec2, 2> RZ_BasketBall_View::kHoopPoints = {{{356, 635}, {678, 637}}};
// The y of these points is also the height a ball must pass before rings and top sensors switch
// on, and the bonus clock is shown at the same points.
const std::array<Vec2, 2> RZ_BasketBall_View::kTopSensorPoints = {{{349, 636}, {672, 636}}};
const std::array<Vec2, 2> RZ_BasketBall_View::kBottomSensorPoints = {{{351, 576}, {672, 576}}};
const Vec2 RZ_BasketBall_View::kBonusClockStart{350, 645};
const Vec2 RZ_BasketBall_View::kBonusClockTarget{83, 591};

namespace {

const char* const kShapeFile = "RZ_Basketball_view.plist";
const char* const kRingPicture = "RZ_BB_basket_FrontRing.png";
const char* const kRingSwungPicture = "RZ_BB_basket_FrontRing2.png";
const char* const kRingBody = "RZ_BB_basket_FrontRing";

// Layers and z orders.
constexpr int kSettingsZ = 1010, kWalletZ = 1000, kHintZ = 100;
// A thrown ball changes depth: 2 in the rack, 5 while held and rising, then 1 once it meets a top
// sensor, so that the rings at 2 are drawn over it.
constexpr int kRackBallZ = 2, kHeldBallZ = 5, kBehindRingsBallZ = 1, kRingsZ = 2, kFlyingClockZ = 10;
// The bonus clock's scale on its hoop.
constexpr float kBonusClockScale = 0.6f;
// The sensors' boxes and the play area's (design units), with the engine's default material.
const Size kSensorBox{20, 20};
const Size kPlayArea{1024, 850};
const PhysicsMaterial kEdgeMaterial(0.1f, 0.5f, 0.5f);
// The ball's material: no bounce, no friction.
const PhysicsMaterial kBallMaterial(1.0f, 0.0f, 0.0f);

// The booth's settings for the shared round, pointing at globals for settings, wallet and hint.
// The clock bonus is 10 here, granted when the flying clock lands.
BoothRoundRow basketballRound() {
    BoothRoundRow r;
    r.settingsSlot = &setting_basket;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &CM_BasketBallView;
    r.walletZ = kWalletZ;
    r.hintSlot = &hnd_BasketBallView;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Settings, BoothLayer::Wallet, BoothLayer::Hint};
    r.howOpen = 1;
    r.placesSideSprites = true;
    r.sideSpritePlaces = {{{1094, 710}, {1094, 600}, {1094, 490}, {1094, 380}}};
    r.payMachinePicture = "RZ_TV_coin_box.png";
    r.payMachinePosition = {858, 387};
    r.payMachineZ = 2;
    r.payHintPosition = {858, 387};
    r.payHintAngle = -30;
    r.payHintDelay = 0.1f;
    r.payHintScale = 0.8f;
    r.payFade = 1.0f;
    r.payDelay = 2.0f;
    r.timerPanelPosition = {83.0f - float(I5Width), 403.0f};
    r.timerPanelZ = 5;
    r.timerPanelScale = 1.0f;
    r.scoreFontSize = 60.0f;
    r.clockJellyAtBuild = true;
    r.clockRidesStep = true;
    r.baseStep = 0.03f;
    r.clockBonus = 10.0f;
    r.countdownZ = 20;
    r.countdownFont = "font.fnt";
    r.countdownFontSize = 200.0f;
    r.lastWord = "START";
    r.lastWordSound = "";
    r.inputOnAfterCountdown = 6.0f;
    r.inputOnAfterBuild = 2.0f;
    r.walletTarget = {818, 725};
    return r;
}

// A contact can list its two shapes in either order, so both are tried.
bool isPair(uint32_t a, uint32_t b, uint32_t x, uint32_t y) {
    return (a == x && b == y) || (a == y && b == x);
}

// The mean of the window's two factors: the scale of a ball in the rack.
float rackScale() {
    // A rack ball gets one factor for both axes and stays round: window factors of 1.2 and 1.0
    // give 1.1.
    const Vec2 full = fullScreenScale();
    return (full.x + full.y) / 2.0f;
}

}  // namespace

Scene* RZ_BasketBall_View::createScene() {
    Scene* scene = physicsSceneWith<RZ_BasketBall_View>({0, -500});
    // The layer is found among the scene's children to be given the world, which pick needs for
    // its joint. Until this loop has run the pointer is not set here, so init cannot count on it.
    for (Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<RZ_BasketBall_View*>(child))
            layer->_physicsWorld = PhysicsWorld::of(scene);
    return scene;
}

Sprite* RZ_BasketBall_View::getBall(int k) const {
    // Balls are counted from 1. Before the first pick _currentBall is 0, which gives null here,
    // and the throw methods take that as no ball in play.
    return k >= 1 && k <= kBalls ? _balls[size_t(k - 1)] : nullptr;
}

Sprite* RZ_BasketBall_View::getFrontRing(int hoop) const {
    return hoop == 1 || hoop == 2 ? _frontRings[size_t(hoop - 1)] : nullptr;
}

Sprite* RZ_BasketBall_View::getHoopBack(int hoop) const {
    return hoop == 1 || hoop == 2 ? _hoopBacks[size_t(hoop - 1)] : nullptr;
}

Node* RZ_BasketBall_View::getTopSensor(int hoop) const {
    return hoop == 1 || hoop == 2 ? _topSensors[size_t(hoop - 1)] : nullptr;
}

Node* RZ_BasketBall_View::getBottomSensor(int hoop) const {
    return hoop == 1 || hoop == 2 ? _bottomSensors[size_t(hoop - 1)] : nullptr;
}

// Anchors are kept by touch id, so a second finger that holds no ball finds null and moves
// nothing.
Node* RZ_BasketBall_View::getDragAnchor(int touchId) const {
    auto it = _dragAnchors.find(touchId);
    return it == _dragAnchors.end() ? nullptr : it->second;
}

// Searches by tag, the ball's present slot, whereas getBall goes by the fixed place in the array.
// The two agree at the start and drift apart as balls are thrown.
Sprite* RZ_BasketBall_View::ballAtSlot(int tag) const {
    for (Sprite* ball : _balls)
        if (ball && ball->getTag() == tag) return ball;
    return nullptr;
}

void RZ_BasketBall_View::enableBody(Node* node, bool on) {
    // Accepts a null node or one without a body, so a ring that got no shape from the file is
    // passed over quietly.
    if (PhysicsBody* body = node ? getPhysicsBody(node) : nullptr) body->setEnabled(on);
}

// Gives the sprite its named shape from the cache, or returns null when there is none. The warning
// is logged once per booth, however many bodies are missing.
PhysicsBody* RZ_BasketBall_View::putBody(Sprite* sprite, const char* name) {
    if (PhysicsShapeCache::getInstance()->setBodyOnSprite(name, sprite)) return getPhysicsBody(sprite);
    if (!_missingBodyLogged)
        ENG_LOGW("basketball", "no body \"%s\" in %s: the rings and walls stay without bodies", name,
                 kShapeFile);
    _missingBodyLogged = true;
    return nullptr;
}

bool RZ_BasketBall_View::init() {
    if (!Layer::init()) return false;
    _round.setUp(this, basketballRound(), {[this] { _round.startClock(); }, nullptr});
    _round.begin();
    _currentBall = 0;
    _canPickBall = true;
    _round.buildSharedLayers();

    PhysicsShapeCache* shapes = PhysicsShapeCache::getInstance();
    // The cache is a shared instance, so this also drops shapes loaded elsewhere. Clearing and
    // loading must come before the first putBody below.
    shapes->removeAllShapes();
    shapes->addShapesWithFile(kShapeFile);

    const Size win = Director::get().getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const Vec2 full = fullScreenScale();
    auto art = [this, full](Node* parent, const char* picture, const Vec2& at, int z) {
        return createSprite(parent, picture, at, full.x, full.y, z);
    };
    art(this, "Comman_sky.png", centre, 0);
    art(this, "RZ_BB_BG.png", centre, 0);
    art(this, "RZ_BB_GroundBG.png", {512, 541}, 0);
    for (size_t h = 0; h < 2; ++h) {
        Sprite* back = art(this, "RZ_BB_basket_back.png", kHoopPoints[h], 0);
        const Vec2 middle(back->getContentSize().width / 2, back->getContentSize().height / 2);
        art(back, "RZ_BB_basket_back_Nestshadow.png", middle, 0);
        art(back, "RZ_BB_basket_backRing.png", middle, 0);
        _hoopBacks[h] = back;
        Sprite* ring = art(this, kRingPicture, kHoopPoints[h], 0);
        // A shape file without the ring leaves it without a body: nothing to switch off.
        if (PhysicsBody* body = putBody(ring, kRingBody)) body->setEnabled(false);
        _frontRings[h] = ring;
    }
    _bonusClock = createSprite(this, "MainPanel_Clock.png", kBonusClockStart, kBonusClockScale * full.x,
                               kBonusClockScale * full.y, 0);
    // Tag 0 means the clock belongs to no hoop; 1 or 2 names the hoop it shows on. Its opacity
    // tells whether it is hidden, showing or flying.
    _bonusClock->setTag(0);
    _bonusClock->setOpacity(kClockHidden);
    putBody(art(this, "RZ_BB_WalkLeft.png", {134, 518}, 0), "RZ_BB_WalkLeft");
    putBody(art(this, "RZ_BB_WalkRight.png", {884, 518}, 0), "RZ_BB_WalkRight");
    art(this, "RZ_BB_Ball_PinkTable.png", {509, 207}, 2);
    _round.buildPayMachine();
    Sprite* firstTable = nullptr;
    for (int k = 1; k <= 3; ++k) {
        Sprite* table = art(this, formatText("RZ_BB_BallTable_%d.png", k).c_str(), {509, 118}, 3);
        if (k == 1) firstTable = table;
    }
    // Tables 2 and 3 stay at z 3, in front of the rack balls, while the first drops to their z of
    // 2. A held ball at 5 is drawn over all three.
    firstTable->setLocalZOrder(2);

    const float radius = isIphon5 ? kBallRadiusWide : kBallRadius;
    for (int k = 1; k <= kBalls; ++k) {
        PhysicsBody* body = PhysicsBody::createCircle(radius, kBallMaterial);
        Sprite* ball = art(this, "RZ_BB_Basket_ball.png", kBallSlots[size_t(k - 1)], kRackBallZ);
        setPhysicsBody(ball, body);
        // In the rack a ball has neither gravity nor an enabled body and stays where it is put;
        // pick switches both on.
        body->setGravityEnable(false);
        body->setContactTestBitmask(kPhysicsAllBits);
        body->setMass(kBallMass);
        // This mask also identifies the ball: onContactBegin tells the shapes apart by their
        // collision masks, so ball, top and bottom sensors need three different values.
        body->setCollisionBitmask(kBallMask);
        body->setEnabled(false);
        body->setRotationEnable(false);
        ball->setTag(k);
        _balls[size_t(k - 1)] = ball;
    }

    _round.buildTimerPanel();
    LightAnimation();

    // Builds an invisible 20 by 20 sensor that starts switched off. It is made in code, so scoring
    // does not depend on the shape file.
    auto sensor = [this](const Vec2& at, unsigned mask) {
        Node* node = Node::create();
        PhysicsBody* body = PhysicsBody::createEdgeBox(kSensorBox, kEdgeMaterial, 1.0f);
        body->setContactTestBitmask(kPhysicsAllBits);
        body->setCollisionBitmask(mask);
        body->setEnabled(false);
        setPhysicsBody(node, body);
        node->setPosition(at);
        addChild(node, 0);
        return node;
    };
    _topSensors[0] = sensor(kTopSensorPoints[0], kTopSensorMask);
    _bottomSensors[0] = sensor(kBottomSensorPoints[0], kBottomSensorMask);
    _topSensors[1] = sensor(kTopSensorPoints[1], kTopSensorMask);
    _bottomSensors[1] = sensor(kBottomSensorPoints[1], kBottomSensorMask);
    _windowBox = Node::create();
    _windowBox->setPosition(centre);
    setPhysicsBody(_windowBox, PhysicsBody::createEdgeBox(kPlayArea, kEdgeMaterial, 1.0f));
    addChild(_windowBox, 0);

    _round.buildCountdownOverlay();
    _round.startPayHint();
    schedule(&RZ_BasketBall_View::Random_Generate_TimerClock, kClockTick);
    _round.finishBuild();

    // A touch the system takes away throws the held ball as a lifted finger does; otherwise its anchor and
    // joint would stay and no ball could be picked again.
    eng::listenTouches(this, &RZ_BasketBall_View::onTouchBegan, &RZ_BasketBall_View::onTouchMoved,
                       &RZ_BasketBall_View::onTouchEnded, &RZ_BasketBall_View::onTouchEnded);
    _round.armInputOn();
    return true;
}

void RZ_BasketBall_View::CowndowStart() {
    _round.startOverlayCountdown();
}

void RZ_BasketBall_View::update(float) {
    _round.clockFrame();
}

void RZ_BasketBall_View::Touch_Enable() {
    _round.switchInput(true);
}

void RZ_BasketBall_View::Touch_Disable() {
    _round.switchInput(false);
}

void RZ_BasketBall_View::LightAnimation() {
    _round.startPanelLight();
}

// ---- The bonus clock ----

void RZ_BasketBall_View::Random_Generate_TimerClock() {
    // Only a hidden clock is placed, so a tick leaves a showing or flying one alone.
    if (_bonusClock->getOpacity() != kClockHidden) return;
    const uint32_t r = Random::get().arc4random();
    _bonusClock->setOpacity(kClockShowing);
    // Hoop 2 gets the clock three times in four: a draw of 8 leaves 0 and picks hoop 1, a draw of
    // 9 picks hoop 2.
    const int hoop = r % 4 != 0 ? 2 : 1;
    _bonusClock->setTag(hoop);
    _bonusClock->setPosition(kTopSensorPoints[size_t(hoop - 1)]);
}

void RZ_BasketBall_View::Random_Generate_TimerClock(float) {
    Random_Generate_TimerClock();
}

void RZ_BasketBall_View::PowerUpClock() {
    _round.grantPanelBonus();
}

// ---- A throw ----

void RZ_BasketBall_View::Reset_Net() {
    for (size_t h = 0; h < 2; ++h)
        for (Node* s : {_topSensors[h], _bottomSensors[h]})
            if (PhysicsBody* body = getPhysicsBody(s)) body->setContactTestBitmask(kPhysicsAllBits);
    for (Sprite* ring : _frontRings) enableBody(ring, false);
    for (size_t h = 0; h < 2; ++h) {
        enableBody(_topSensors[h], false);
        enableBody(_bottomSensors[h], false);
    }
    for (Sprite* ring : _frontRings) ring->setOpacity(kRingPassable);
}

void RZ_BasketBall_View::pick(int k, const Vec2& point, int touchId) {
    // Watches the height from the pick on, not from the release, as the ball may already rise
    // while it is held.
    schedule(&RZ_BasketBall_View::BasketBallPosition_Check);
    Reset_Net();
    for (Sprite* ring : _frontRings) reorderChild(ring, kRingsZ);
    playEffectOnce("press_Ball.mp3");
    _currentBall = k;

    Sprite* ball = getBall(k);
    ball->setOpacity(255);
    PhysicsBody* body = getPhysicsBody(ball);
    body->setEnabled(true);
    body->setGravityEnable(true);
    reorderChild(ball, kHeldBallZ);
    ball->setScale(kHeldScale * rackScale());
    // Stays false until Check_Ball_isBottome puts the ball back, so one ball is in play at a time.
    _canPickBall = false;

    // The ball hangs from the finger by the point where it was touched.
    Node* anchor = Node::create();
    anchor->setVisible(false);
    anchor->setPosition(point);
    PhysicsBody* anchorBody = PhysicsBody::createStatic();
    setPhysicsBody(anchor, anchorBody);
    addChild(anchor);
    // The joint takes its point in world coordinates, while the anchor above was placed in the
    // layer's own.
    PhysicsJointPin* pin = PhysicsJointPin::construct(anchorBody, body, convertToWorldSpace(point));
    // The limit grows with the mass, so the strongest pull per unit of mass is the same whatever
    // kBallMass is.
    pin->setMaxForce(body->getMass() * kPullPerMass);
    if (_physicsWorld) _physicsWorld->addJoint(pin);
    _dragAnchors[touchId] = anchor;
}

// Closes the gap a throw leaves. If the ball of slot 2 goes, those of slots 3, 4 and 5 take tags
// 2, 3 and 4 and slide over; the one from slot 3 moves to x 574. Slot 5 is then free for the
// thrown ball, which keeps its old tag until it comes back.
void RZ_BasketBall_View::Change_Ball_Position() {
    Sprite* thrown = getBall(_currentBall);
    if (!thrown) return;
    for (Sprite* ball : _balls) {
        if (ball == thrown || ball->getTag() <= thrown->getTag()) continue;
        ball->setScale(rackScale());
        ball->setTag(ball->getTag() - 1);
        // The tag was lowered just above, so this index is that of the new slot: tag 2 reads entry
        // 1.
        ball->runAction(MoveTo::create(kRackMoveSeconds, kBallSlots[size_t(ball->getTag() - 1)]));
    }
}

void RZ_BasketBall_View::BasketBallPosition_Check() {
    Sprite* ball = getBall(_currentBall);
    if (!ball) return;
    for (size_t h = 0; h < 2; ++h) {
        Sprite* ring = _frontRings[h];
        // A ring's opacity records whether it has been switched on in this throw. At exactly the
        // sensor's height the ball does not count as above; it must be higher.
        if (ball->getPositionY() <= kTopSensorPoints[h].y || ring->getOpacity() != kRingPassable) continue;
        ring->setOpacity(kRingSolid);
        enableBody(ring, true);
        // Both top sensors go on together, whichever ring was passed, so the ball can come down
        // into either hoop.
        enableBody(_topSensors[0], true);
        enableBody(_topSensors[1], true);
    }
    if (_frontRings[0]->getOpacity() != kRingPassable && _frontRings[1]->getOpacity() != kRingPassable)
        unschedule(&RZ_BasketBall_View::BasketBallPosition_Check);
}

void RZ_BasketBall_View::BasketBallPosition_Check(float) {
    BasketBallPosition_Check();
}

// Ends a throw once the ball is at or below kFloorY or at or above kLostY; anywhere between, it is
// left to fly. The ball returns as the last in the rack, so the tags are again 1 to 5 without a
// repeat.
void RZ_BasketBall_View::Check_Ball_isBottome() {
    Sprite* ball = getBall(_currentBall);
    if (!ball || (ball->getPositionY() > kFloorY && ball->getPositionY() < kLostY)) return;
    _canPickBall = true;
    enableBody(ball, false);
    reorderChild(ball, kRackBallZ);
    ball->setTag(kBalls);
    ball->setScale(rackScale());
    ball->setPosition(kBallSlots[size_t(kBalls - 1)]);
    for (Sprite* b : _balls) enableBody(b, false);
    unschedule(&RZ_BasketBall_View::Check_Ball_isBottome);
    // Stopped here as well because a throw that never rose above the rings leaves this check
    // running.
    unschedule(&RZ_BasketBall_View::BasketBallPosition_Check);
}

void RZ_BasketBall_View::Check_Ball_isBottome(float) {
    Check_Ball_isBottome();
}

void RZ_BasketBall_View::Create_get_Coin() {
    _coinsPerHit = kCoinsPerHit;
    const Sprite* ball = getBall(_currentBall);
    // The side of the divider the ball is on decides the hoop, not the sensor it touched; basket
    // uses the same test and so agrees.
    const int hoop = ball && ball->getPositionX() > kHoopDividerX ? 2 : 1;
    _round.flyInScore(_coinsPerHit, getFrontRing(hoop)->getPosition());
}

// Settles a hit: the bottom sensors are switched off and their contact masks cleared, the score
// flies in, the net swings, and a bonus clock on this hoop is collected. The sensors stay silent
// until Reset_Net prepares the next throw, so a throw pays once.
void RZ_BasketBall_View::basket(Sprite* ball) {
    reorderChild(ball, kBehindRingsBallZ);
    for (Sprite* ring : _frontRings) reorderChild(ring, kRingsZ);
    for (Node* s : _bottomSensors) {
        enableBody(s, false);
        if (PhysicsBody* body = getPhysicsBody(s)) body->setContactTestBitmask(0);
    }
    // The ball drops freely through the net.
    for (Sprite* ring : _frontRings) enableBody(ring, false);
    playEffectOnce("bounce_hit1.mp3");
    Create_get_Coin();

    _scoredHoop = ball->getPositionX() > kHoopDividerX ? 2 : 1;
    Sprite* ring = getFrontRing(_scoredHoop);
    // The action runs on the ring it captures, so the pointer is good for as long as the action
    // lives.
    ring->runAction(Sequence::create({CallFunc::create([ring] { ring->setTexture(kRingSwungPicture); }),
                                      DelayTime::create(kNetSwingSeconds),
                                      CallFunc::create([ring] { ring->setTexture(kRingPicture); })}));
    // The clock is won only while it shows and its tag matches the scored hoop; a hit on the other
    // hoop leaves it there.
    if (_bonusClock->getOpacity() != kClockShowing || _bonusClock->getTag() != _scoredHoop) return;
    _bonusClock->setTag(0);
    _bonusClock->setOpacity(kClockFlying);
    reorderChild(_bonusClock, kFlyingClockZ);
    // The bonus is granted after the jump, not at the hit, so the bar grows when the clock reaches
    // its target.
    _bonusClock->runAction(
        Sequence::create({JumpTo::create(kClockJumpSeconds, kBonusClockTarget, kClockJumpHeight, 1),
                          FadeTo::create(0.0f, 0), CallFunc::create([this] { PowerUpClock(); })}));
}

// ---- Touches and contacts ----

bool RZ_BasketBall_View::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    _round.payStep(point);
    // The pay step comes first, so a touch can pay even when no ball may be picked. Picking then
    // waits for the overlay to go, for payment and for the last ball's return.
    if (_round.isOverlayShowing() || !_round.isPaid() || !_canPickBall) return true;
    for (int k = 1; k <= kBalls; ++k) {
        if (!getBall(k)->getBoundingBox().containsPoint(point)) continue;
        pick(k, point, touch->getId());
        // Without this, a touch where two balls overlap would pick both.
        break;
    }
    return true;
}

void RZ_BasketBall_View::onTouchMoved(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    Node* anchor = getDragAnchor(touch->getId());
    // At or above the ceiling the anchor stays at its last place, sideways too, so a ball cannot
    // simply be carried up into a hoop.
    if (anchor && point.y < kDragCeiling) anchor->setPosition(point);
}

void RZ_BasketBall_View::onTouchEnded(Touch* touch) {
    auto it = _dragAnchors.find(touch->getId());
    if (it == _dragAnchors.end()) return;
    Node* anchor = it->second;
    // The entry goes before the node does, so the map never holds a pointer to a removed anchor.
    _dragAnchors.erase(it);
    // The anchor takes its body and the joint with it; the ball flies on with the speed it has.
    anchor->removeFromParent();
    Change_Ball_Position();
    // Starts only now, because a ball still held near the rack must not be taken for one that has
    // landed.
    schedule(&RZ_BasketBall_View::Check_Ball_isBottome);
}

bool RZ_BasketBall_View::onContactBegin(PhysicsContact& contact) {
    const uint32_t a = contact.getShapeA()->getCollisionBitmask();
    const uint32_t b = contact.getShapeB()->getCollisionBitmask();
    Sprite* ball = getBall(_currentBall);
    if (!ball) return false;
    // First half of a hit. The top sensors are on only after the ball was above them, so touching
    // one means it is coming down; that arms the bottom pair. A ball dropping from y 700 meets 636
    // first, then 576, and scores there.
    if (isPair(a, b, kTopSensorMask, kBallMask)) {
        reorderChild(ball, kBehindRingsBallZ);
        for (Sprite* ring : _frontRings) reorderChild(ring, kRingsZ);
        for (Node* s : _topSensors) {
            enableBody(s, false);
            if (PhysicsBody* body = getPhysicsBody(s)) body->setContactTestBitmask(0);
        }
        for (Node* s : _bottomSensors) enableBody(s, true);
    } else if (isPair(a, b, kBottomSensorMask, kBallMask)) {
        basket(ball);
    }
    return false;
}

bool RZ_BasketBall_View::onContactPreSolve(PhysicsContact&) {
    return true;
}

void RZ_BasketBall_View::onContactPostSolve(PhysicsContact&) {}

void RZ_BasketBall_View::onContactSeparate(PhysicsContact&) {}
