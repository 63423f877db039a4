/*
 * Runs a round in which the child slides a slingshot, picks a ball colour and throws the ball up
 * so that it drops into one of the moving buckets. Payment, countdown, timer bar and score fly-ins
 * are left to the round object; init builds the scene and hands it a callback that opens play. A
 * throw goes from onTouchEnded through throwBall to the contact callback, which calls enter and
 * then land, and ends in Ball_Reset_in_Sling. The state between these steps sits in the nodes: the
 * slingshot's opacity tells whether a throw is allowed, a bucket front's opacity how far the ball
 * has got, and tags hold colours.
 */
#include "game/booths/RZ_Bucket_Ball_View.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

// Entry 0 is a filler, so bucket k is entry k in this and the other bucket arrays. The y values
// must agree with the names init gives the buckets: odd ones start "Down" at 492, even ones "Up"
// at 624.
const std::array<Vec2, RZ_Bucket_Ball_View::kBuckets + 1> RZ_Bucket_Ball_View::kBucketPos = {
    {{0, 0}, {277, 492}, {476, 624}, {671, 492}, {870, 624}}};
const Vec2 RZ_Bucket_Ball_View::kSlingHome{688, 268};
// Counted from 0, unlike the bucket tables: colour d has its button at entry d - 1.
const std::array<Vec2, RZ_Bucket_Ball_View::kBuckets> RZ_Bucket_Ball_View::kColourButtons = {
    {{360, 150}, {518, 150}, {676, 150}, {834, 150}}};
const char* const RZ_Bucket_Ball_View::kBucketBody = "RZ_BUB_Bucket_Up_1";
const char* const RZ_Bucket_Ball_View::kShapeFile = "RZ_Bucket_view.plist";

namespace {

// Layers and z orders.
constexpr int kWalletZ = 100, kHintZ = 200, kSettingsZ = 200;
constexpr int kBucketZ = 0, kBackZ = -1, kTableZ = 3, kStandZ = -1;
// The ball on the slingshot, in the air and inside a bucket (the fronts then stand over it).
constexpr int kBallRestZ = 3, kBallFlightZ = 2, kBallInsideZ = 1, kFrontOverBallZ = 2;
// The clock on a bucket: its scale and its drop below the bucket's top; its hop.
constexpr float kBucketClockScale = 0.6f, kBucketClockDrop = 20.0f, kClockHopHeight = 50.0f;
// In the bucket picture's own coordinates, since the back part is a child of the bucket and moves
// with it.
const Vec2 kBackAt{45, 78};
// The belt hangs from the slingshot's top; the stand rises behind the slingshot.
const Vec2 kBeltHome{688, 342};
constexpr float kStandY = 30.0f;
// The drawn picture is set at the throw and stays until the ball is put back, when the relaxed one
// returns.
const char* const kBeltRelaxed = "RZ_BUB_Slingshot_Belt_2.png";
const char* const kBeltDrawn = "RZ_BUB_Slingshot_Belt_1.png";
// The glide hint runs this far left of the slingshot.
constexpr float kGlideLength = 200.0f;
// The sensors' and the window frame's material.
const PhysicsMaterial kFrameMaterial(0.1f, 0.5f, 0.5f);

// Only settings for the shared round; the rules that act on them live in BoothRound. The slots are
// addresses of globals, not copies of their present values.
BoothRoundRow bucketBallRound() {
    BoothRoundRow r;
    r.settingsSlot = &RZ_BallThrow_setting;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &CM_BucketBallView;
    r.walletZ = kWalletZ;
    r.hintSlot = &hnd_BuckettBallView;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Wallet, BoothLayer::Hint, BoothLayer::Settings};
    r.placesSideSprites = true;
    r.sideSpritePlaces = {{{1094, 710}, {1094, 600}, {1094, 490}, {1094, 380}}};
    r.payMachinePicture = "RZ_TV_coin_box.png";
    r.payMachinePosition = {900, 293};
    r.payMachineZ = kTableZ;
    // The same point as the pay machine above, so the two have to be moved together.
    r.payHintPosition = {900, 293};
    r.payHintAngle = -30;
    r.payHintDelay = 0.1f;
    r.payHintScale = 0.8f;
    r.payFade = 1.0f;
    r.payDelay = 1.5f;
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
    r.inputOnAfterBuild = 2.0f;
    r.walletTarget = {818, 725};
    return r;
}

// A contact may report its two shapes in either order, so both are tried: with x = 3 for a sensor
// and y for the ball, (3, y) and (y, 3) both match.
bool isPair(uint32_t a, uint32_t b, uint32_t x, uint32_t y) {
    return (a == x && b == y) || (a == y && b == x);
}

}  // namespace

Scene* RZ_Bucket_Ball_View::createScene() {
    // The downward gravity acts on the ball only while its body has gravity enabled, which
    // throwBall does at the top of the rise.
    return physicsSceneWith<RZ_Bucket_Ball_View>({0, -300});
}

// The mask serves as the sensor's identity: onContactBegin reads it back to learn which bucket was
// touched and at which depth. The sensor is a child of the layer, not of the bucket, so its
// position is in layer coordinates and Bucket_UpDown has to move it separately.
Node* RZ_Bucket_Ball_View::makeSensor(const Vec2& at, unsigned mask) {
    Node* sensor = Node::create();
    sensor->setPosition(at);
    PhysicsBody* body = PhysicsBody::createEdgeBox({kSensorSide, kSensorSide}, kFrameMaterial, 1.0f);
    body->setCollisionBitmask(mask);
    body->setContactTestBitmask(kPhysicsAllBits);
    setPhysicsBody(sensor, body);
    addChild(sensor, kBucketZ);
    return sensor;
}

bool RZ_Bucket_Ball_View::init() {
    if (!Layer::init()) return false;
    _slingDragging = false;
    _coinsPerHit = kCoinsPerHit;
    // The first callback opens play. Until it runs the slingshot stays locked and neither the
    // buckets nor their clocks are scheduled, so a touch can do no more than the pay step.
    _round.setUp(this, bucketBallRound(),
                 {[this] {
                      _round.startClock();
                      Sling_MoveIndication();
                  },
                  [this] {
                      if (Hand_Indication* hint = _round.hint()) hint->HideHand();
                  }});
    _round.begin();
    _round.buildSharedLayers();

    PhysicsShapeCache* shapes = PhysicsShapeCache::getInstance();
    // The cache is a shared instance, so shapes loaded earlier are dropped before this booth's
    // file is read. Both steps must precede the setBodyOnSprite calls below.
    shapes->removeAllShapes();
    shapes->addShapesWithFile(kShapeFile);

    const Size win = Director::get().getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const Vec2 full = fullScreenScale();
    // For pictures placed directly on the layer. Children of such a picture, like the clocks and
    // the bucket backs, inherit its scale and are therefore created with scales of their own
    // instead of the full-screen one.
    auto art = [this, full](const std::string& picture, const Vec2& at, int z) {
        return createSprite(this, picture, at, full.x, full.y, z);
    };
    art("RZ_BUB_MainBG.png", centre, 0);
    art("RZ_BUB_Bg_Table.png", {575, 554}, 0);
    bool missingBody = false;
    for (int k = 1; k <= kBuckets; ++k) {
        const Vec2 at = kBucketPos[size_t(k)];
        Sprite* bucket = art(formatText("RZ_BUB_Bucket_%d.png", k), at, kBucketZ);
        const Size size = bucket->getContentSize();
        // A child of the bucket, so it rides along without an action of its own. Its place is
        // measured from the top edge: in a picture 200 high it sits at y 180.
        Sprite* clock =
            createSprite(bucket, "MainPanel_Clock.png", {size.width / 2, size.height - kBucketClockDrop},
                         kBucketClockScale, kBucketClockScale, 0);
        clock->setVisible(false);
        Sprite* front = art(formatText("RZ_BUB_Bucket_Up_%d.png", k), at, kBucketZ);
        // All the fronts use the same named body. A failure is only noted here, so that one log
        // line covers all the buckets.
        if (!shapes->setBodyOnSprite(kBucketBody, front)) missingBody = true;
        // The tag is the colour this bucket pays for; enter compares it with the ball's tag.
        front->setTag(k);
        Sprite* back = createSprite(bucket, "RZ_BUB_Basket_Backpart.png", kBackAt, 1.0f, 1.0f, kBackZ);
        // Bucket 3, for example, gets mask 3 on its top sensor and kInnerMaskBase + 3 on the inner
        // one. The two ranges must not overlap each other or the ball's mask, or a contact would
        // be taken for the wrong step.
        _topSensors[size_t(k)] = makeSensor({at.x, at.y - kTopSensorDrop}, unsigned(k));
        _innerSensors[size_t(k)] = makeSensor({at.x, at.y - kInnerSensorDrop}, kInnerMaskBase + unsigned(k));
        _buckets[size_t(k)] = bucket;
        _bucketClocks[size_t(k)] = clock;
        _bucketFronts[size_t(k)] = front;
        _bucketBacks[size_t(k)] = back;
    }
    // A missing or malformed shape file leaves the fronts without walls: the sensors still catch the ball.
    if (missingBody)
        ENG_LOGW("bucket ball", "no body \"%s\" in %s: the buckets have no walls", kBucketBody, kShapeFile);
    art("RZ_BUB_WhiteUp.png", {575, 554}, kTableZ);
    art("RZ_BUB_Bg_Down.png", {577, 276}, kTableZ);
    for (int d = 1; d <= kBuckets; ++d)
        _colourButtons[size_t(d)] =
            art(formatText("RZ_BUB_Ball_%d.png", d), kColourButtons[size_t(d - 1)], kTableZ);
    art("RZ_BUB_Bg_Up.png", {577, 276}, kTableZ);
    art("RZ_BUB_SideRed.png", {573, 277}, kTableZ);
    _round.buildPayMachine();
    _slingshot = art("RZ_BUB_Slingshot.png", kSlingHome, kTableZ);
    // Locked until Sling_MoveIndication; this opacity alone keeps onTouchEnded from throwing
    // before play opens.
    _slingshot->setOpacity(kSlingLocked);
    _ball = art("RZ_BUB_Ball_1.png", {kSlingHome.x, kBallRestY}, kBallRestZ);
    // Must match the picture the ball starts with, as the tag and not the picture decides which
    // bucket pays.
    _ball->setTag(1);
    _slingBelt = art(kBeltRelaxed, kBeltHome, kTableZ);
    // Anchored at the middle of its top edge, so the belt hangs down from kBeltHome.
    _slingBelt->setAnchorPoint({0.5f, 1.0f});
    _slingStand = createSprite(_slingshot, "RZ_BUB_Sling_stand_up.png",
                               {_slingshot->getContentSize().width / 2, kStandY}, 1.0f, 1.0f, kStandZ);

    // The name is the bucket's up or down state, which Bucket_UpDown reads to choose the next
    // direction.
    for (int k = 1; k <= kBuckets; ++k) _buckets[size_t(k)]->setName(k % 2 == 1 ? "Down" : "Up");

    // No bounce and no friction. Gravity is off because the ball has to stay on the slingshot
    // until it is thrown.
    PhysicsBody* ballBody = PhysicsBody::createCircle(kBallRadius, PhysicsMaterial(1.0f, 0.0f, 0.0f));
    ballBody->setGravityEnable(false);
    ballBody->setContactTestBitmask(kPhysicsAllBits);
    ballBody->setCollisionBitmask(kBallMask);
    ballBody->setMass(kBallMass);
    setPhysicsBody(_ball, ballBody);

    _round.buildTimerPanel();
    LightAnimation();
    _round.buildCountdownOverlay();
    _round.startPayHint();

    _edgeBody = addWindowFrame(this);
    _round.finishBuild();

    // A touch the system takes away ends the slingshot's drag as a lifted finger does.
    eng::listenTouches(this, &RZ_Bucket_Ball_View::onTouchBegan, &RZ_Bucket_Ball_View::onTouchMoved,
                       &RZ_Bucket_Ball_View::onTouchEnded, &RZ_Bucket_Ball_View::onTouchEnded);
    _round.armInputOn();
    return true;
}

void RZ_Bucket_Ball_View::CowndowStart() {
    _round.startOverlayCountdown();
}

void RZ_Bucket_Ball_View::update(float) {
    _round.clockFrame();
}

void RZ_Bucket_Ball_View::Touch_Enable() {
    _round.switchInput(true);
}

void RZ_Bucket_Ball_View::Touch_Disable() {
    _round.switchInput(false);
}

void RZ_Bucket_Ball_View::LightAnimation() {
    _round.startPanelLight();
}

// Out of range, 0 included, gives nullptr instead of a read outside the array or of the filler
// entry. The getters below keep the same rule, and Create_get_Coin relies on it.
Sprite* RZ_Bucket_Ball_View::getBucket(int k) const {
    return k >= 1 && k <= kBuckets ? _buckets[size_t(k)] : nullptr;
}

Sprite* RZ_Bucket_Ball_View::getBucketFront(int k) const {
    return k >= 1 && k <= kBuckets ? _bucketFronts[size_t(k)] : nullptr;
}

Sprite* RZ_Bucket_Ball_View::getBucketBack(int k) const {
    return k >= 1 && k <= kBuckets ? _bucketBacks[size_t(k)] : nullptr;
}

Sprite* RZ_Bucket_Ball_View::getBucketClock(int k) const {
    return k >= 1 && k <= kBuckets ? _bucketClocks[size_t(k)] : nullptr;
}

Node* RZ_Bucket_Ball_View::getTopSensor(int k) const {
    return k >= 1 && k <= kBuckets ? _topSensors[size_t(k)] : nullptr;
}

Node* RZ_Bucket_Ball_View::getInnerSensor(int k) const {
    return k >= 1 && k <= kBuckets ? _innerSensors[size_t(k)] : nullptr;
}

Sprite* RZ_Bucket_Ball_View::getColourButton(int d) const {
    return d >= 1 && d <= kBuckets ? _colourButtons[size_t(d)] : nullptr;
}

// ---- Play ----

void RZ_Bucket_Ball_View::Sling_MoveIndication() {
    // Opens play: from here on the slingshot can be dragged and the ball thrown or recoloured. The
    // hint glides level to the left from wherever the slingshot stands, so from x 688 at its home
    // to x 488.
    _slingshot->setOpacity(kSlingReady);
    schedule(&RZ_Bucket_Ball_View::Random_ClockShow, kClockInterval);
    schedule(&RZ_Bucket_Ball_View::Bucket_UpDown, kBucketMoveInterval);
    if (Hand_Indication* hint = _round.hint()) {
        hint->HideHand();
        const Vec2 from = _slingshot->getPosition();
        hint->OneWayMove(from, {from.x - kGlideLength, from.y}, -30, 0.1f, 0.8f, -1);
    }
}

// Sends one random bucket to its other height. The name changes as the move starts, so during the
// move it tells where the bucket is going, not where it is. Bucket 1 starts "Down": its first turn
// renames it "Up" and sends it to kHighY.
void RZ_Bucket_Ball_View::Bucket_UpDown() {
    const int k = Random::get().uniformInt(1, kBuckets);
    Sprite* bucket = _buckets[size_t(k)];
    // A bucket still on its way loses this turn and no other is picked in its place. A second
    // MoveTo on top of the first would have both setting the position.
    if (bucket->getNumberOfRunningActions() > 0) return;
    float y = kLowY;
    if (bucket->getName() == "Down") {
        bucket->setName("Up");
        y = kHighY;
    } else {
        bucket->setName("Down");
    }
    const float x = kBucketPos[size_t(k)].x;
    // Front and sensors are separate nodes on the layer, so each needs its own move. All four take
    // the same time and keep their offsets, or the walls and sensors would drift away from the
    // picture.
    bucket->runAction(MoveTo::create(kBucketMoveSeconds, {x, y}));
    _bucketFronts[size_t(k)]->runAction(MoveTo::create(kBucketMoveSeconds, {x, y}));
    _topSensors[size_t(k)]->runAction(MoveTo::create(kBucketMoveSeconds, {x, y - kTopSensorDrop}));
    _innerSensors[size_t(k)]->runAction(MoveTo::create(kBucketMoveSeconds, {x, y - kInnerSensorDrop}));
}

void RZ_Bucket_Ball_View::Bucket_UpDown(float) {
    Bucket_UpDown();
}

// Drawing a bucket whose clock already shows changes nothing. A clock stays until a ball enters
// its bucket, so several may show at once.
void RZ_Bucket_Ball_View::Random_ClockShow() {
    const int k = Random::get().uniformInt(1, kBuckets);
    _bucketClocks[size_t(k)]->setVisible(true);
}

void RZ_Bucket_Ball_View::Random_ClockShow(float) {
    Random_ClockShow();
}

// Undoes what enter and land switched off in the previous throw: front opacity, sensor bodies and
// their contact masks. All three are needed, since a bucket that is not armed again would ignore
// the ball.
void RZ_Bucket_Ball_View::Enable_BucketBox() {
    for (int k = 1; k <= kBuckets; ++k) {
        _bucketFronts[size_t(k)]->setOpacity(kArmed);
        for (Node* sensor : {_topSensors[size_t(k)], _innerSensors[size_t(k)]}) {
            PhysicsBody* body = getPhysicsBody(sensor);
            body->setEnabled(true);
            body->setContactTestBitmask(kPhysicsAllBits);
        }
    }
}

// Puts the fronts back under the ball's flight order after enter has raised them, so that the ball
// is drawn before the buckets until it drops into one.
void RZ_Bucket_Ball_View::Bucket_ZorderZero() {
    for (int k = 1; k <= kBuckets; ++k) reorderChild(_bucketFronts[size_t(k)], kBucketZ);
}

// Catches the ball that misses, every frame from the throw until the reset. The resting height has
// to lie above kBallBottomY, or a throw would be ended as it starts.
void RZ_Bucket_Ball_View::Check_Ball_isBottome() {
    if (_ball->getPositionY() <= kBallBottomY) Ball_Reset_in_Sling();
}

void RZ_Bucket_Ball_View::Check_Ball_isBottome(float) {
    Check_Ball_isBottome();
}

// The end of every throw, reached either from the fall check or by the delay that land starts.
// Making the slingshot ready is what allows the next throw and the next choice of colour.
void RZ_Bucket_Ball_View::Ball_Reset_in_Sling() {
    _slingshot->setOpacity(kSlingReady);
    PhysicsBody* body = getPhysicsBody(_ball);
    body->setGravityEnable(false);
    // Without this the check would go on running each frame while the ball rests.
    unschedule(&RZ_Bucket_Ball_View::Check_Ball_isBottome);
    _slingBelt->setTexture(kBeltRelaxed);
    _ball->stopAllActions();
    reorderChild(_ball, kBallRestZ);
    // Off until the top of the next rise, so the resting ball touches nothing.
    body->setEnabled(false);
    // The x comes from the slingshot because it may have been dragged away from its home, and the
    // ball may have been pushed sideways in its fall.
    _ball->setPosition(_slingshot->getPositionX(), kBallRestY);
}

void RZ_Bucket_Ball_View::Ball_Reset_in_Sling(float) {
    Ball_Reset_in_Sling();
}

// The coins start from where the front is now, which may be partway through a move.
void RZ_Bucket_Ball_View::Create_get_Coin(int bucket) {
    Sprite* front = getBucketFront(bucket);
    if (!front) return;
    _round.flyInScore(_coinsPerHit, front->getPosition());
}

// The slingshot, belt and ball are siblings and must be shifted together; the stand is the
// slingshot's child and follows by itself.
void RZ_Bucket_Ball_View::slideSlingshot(float x) {
    _slingshot->setPosition(x, kSlingY);
    _slingBelt->setPositionX(x);
    _ball->setPositionX(x);
}

// The rise is a scripted move straight up with the body switched off, so the ball passes sensors
// and bucket walls without a contact. At the top the body and its gravity come on, and from there
// physics drops the ball into a bucket from above. Locking the slingshot first keeps a second
// throw or a colour change out until the reset.
void RZ_Bucket_Ball_View::throwBall() {
    Enable_BucketBox();
    _slingshot->setOpacity(kSlingLocked);
    playEffectOnce("SlingThrow.mp3");
    PhysicsBody* body = getPhysicsBody(_ball);
    body->setEnabled(false);
    _slingBelt->setTexture(kBeltDrawn);
    schedule(&RZ_Bucket_Ball_View::Check_Ball_isBottome);
    _ball->runAction(Sequence::create({CallFunc::create([this] { Bucket_ZorderZero(); }),
                                       MoveTo::create(kRiseSeconds, {_ball->getPositionX(), kThrowTopY}),
                                       CallFunc::create([this, body] {
                                           body->setEnabled(true);
                                           body->setGravityEnable(true);
                                           // From the resting order 3 down to 2, so the falling
                                           // ball goes behind the table pictures at 3 while
                                           // staying over the bucket fronts at 0.
                                           reorderChild(_ball, kBallFlightZ);
                                       })}));
}

// The ball has passed the mouth of bucket k. Setting the front to kEntered does two things: the
// top sensor no longer counts in this throw, and the inner sensor now does. The top sensor's body
// is switched off as well, so it is out of the ball's way.
void RZ_Bucket_Ball_View::enter(int k) {
    playEffectOnce("CollectSound.mp3");
    Node* sensor = _topSensors[size_t(k)];
    PhysicsBody* sensorBody = getPhysicsBody(sensor);
    sensorBody->setContactTestBitmask(0);
    Sprite* front = _bucketFronts[size_t(k)];
    front->setOpacity(kEntered);
    sensorBody->setEnabled(false);
    // With the ball at 1 and the fronts at 2, the ball is covered by the front and looks to be
    // inside the bucket, while the bucket's own picture at 0 stays behind it.
    reorderChild(_ball, kBallInsideZ);
    for (int j = 1; j <= kBuckets; ++j) reorderChild(_bucketFronts[size_t(j)], kFrontOverBallZ);
    // Only a matching colour pays: a ball tagged 3 earns coins in bucket 3 and none in bucket 2.
    // The clock below is granted for either colour.
    if (_ball->getTag() == front->getTag()) Create_get_Coin(k);
    Sprite* clock = _bucketClocks[size_t(k)];
    if (clock->isVisible()) {
        // The jump has no net offset, so the clock ends where it began and is in place when it is
        // next shown. The time bonus is given at once, not after the hop.
        clock->runAction(Sequence::create(
            {JumpBy::create(kClockHopSeconds, Vec2::ZERO, kClockHopHeight, 1), Hide::create()}));
        _round.grantPanelBonus();
    }
}

// The ball has reached the inside of bucket k. It stays there for kResetDelay before going back to
// the slingshot; kLanded keeps the inner sensor from starting this again in the same throw.
void RZ_Bucket_Ball_View::land(int k) {
    PhysicsBody* sensorBody = getPhysicsBody(_innerSensors[size_t(k)]);
    sensorBody->setContactTestBitmask(0);
    _bucketFronts[size_t(k)]->setOpacity(kLanded);
    sensorBody->setEnabled(false);
    scheduleOnce(&RZ_Bucket_Ball_View::Ball_Reset_in_Sling, kResetDelay);
}

// ---- Touches and contacts ----

bool RZ_Bucket_Ball_View::onTouchBegan(Touch* touch) {
    // Each touch is claimed, whatever it hits, so the moved and ended calls follow. The pay step
    // goes first, and the test after it reads the state that step leaves behind.
    const Vec2 point = convertTouchToNodeSpace(touch);
    _round.payStep(point);
    if (_round.isOverlayShowing() || !_round.isPaid()) return true;

    const bool ready = _slingshot->getOpacity() == kSlingReady;
    if (!_slingDragging && ready && _slingshot->getBoundingBox().containsPoint(point)) {
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        _slingDragging = true;
    }
    // Nothing is tried unless the slingshot is ready. A new tag while the ball is in the air would
    // change which bucket pays for it.
    for (int d = 1; d <= kBuckets && ready; ++d) {
        if (!_colourButtons[size_t(d)]->getBoundingBox().containsPoint(point)) continue;
        playTapSound();
        _ball->setTexture(formatText("RZ_BUB_Ball_%d.png", d));
        _ball->setTag(d);
        break;
    }
    return true;
}

void RZ_Bucket_Ball_View::onTouchMoved(Touch* touch) {
    if (!_slingDragging) return;
    // The finger's movement in this layer's units, so the slingshot stays under it when the layer is
    // squeezed.
    const float dx =
        convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    // The limits are applied by sliding again rather than by correcting the slingshot alone, so
    // belt and ball are brought back too. Ten units past kSlingRight, all three return to
    // kSlingRight within this call.
    slideSlingshot(_slingshot->getPositionX() + dx);
    if (_slingshot->getPositionX() > kSlingRight) slideSlingshot(kSlingRight);
    if (_slingshot->getPositionX() < kSlingLeft) slideSlingshot(kSlingLeft);
}

void RZ_Bucket_Ball_View::onTouchEnded(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // What counts is where the finger lifts, not whether it dragged: a plain tap on the ready
    // slingshot throws as well, while lifting outside its box leaves the ball where it is.
    if (_slingshot->getBoundingBox().containsPoint(point) && _slingshot->getOpacity() == kSlingReady)
        throwBall();
    _slingDragging = false;
}

// Moves a bucket from armed to entered to landed, at most once each per throw. The inner sensor
// counts only after the top one of the same bucket, so a ball that reaches it any other way is
// ignored. Contacts that match neither pair change nothing here. Returning true accepts the
// contact, which is what lets the bucket walls hold the ball.
bool RZ_Bucket_Ball_View::onContactBegin(PhysicsContact& contact) {
    const uint32_t a = contact.getShapeA()->getCollisionBitmask();
    const uint32_t b = contact.getShapeB()->getCollisionBitmask();
    for (int k = 1; k <= kBuckets; ++k) {
        if (!isPair(a, b, uint32_t(k), kBallMask) || _bucketFronts[size_t(k)]->getOpacity() != kArmed)
            continue;
        enter(k);
        break;
    }
    for (int k = 1; k <= kBuckets; ++k) {
        if (!isPair(a, b, kInnerMaskBase + uint32_t(k), kBallMask) ||
            _bucketFronts[size_t(k)]->getOpacity() != kEntered)
            continue;
        land(k);
        break;
    }
    return true;
}

bool RZ_Bucket_Ball_View::onContactPreSolve(PhysicsContact&) {
    return true;
}

void RZ_Bucket_Ball_View::onContactPostSolve(PhysicsContact&) {}

void RZ_Bucket_Ball_View::onContactSeparate(PhysicsContact&) {}
