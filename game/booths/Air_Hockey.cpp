/*
 * Simulates a puck game in Box2D and draws it with sprites that copy their bodies' positions each
 * frame. init builds the table and the pieces; touching the coin board then moves the match
 * through three states kept in the board's opacity, and the mallet can be grabbed only in the
 * last. update steps the world, lets the computer chase and strike, and checks for goals. A goal
 * turns update off and freezes the pieces, and in a paid match a delayed serve turns them on
 * again. Two scenery sprites double as timers through the delay actions that run on them.
 */
#include "game/booths/Air_Hockey.h"

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/GB2ShapeCache.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

const char* const Air_Hockey::kShapeFile = "AH_Table_Data.plist";
const char* const Air_Hockey::kTableShape = "AH_Table";
const char* const Air_Hockey::kUpperPartShape = "AH_Tabel_Up_Part";
const Vec2 Air_Hockey::kUserStart{839, 354};
const Vec2 Air_Hockey::kComputerStart{177, 354};
const Vec2 Air_Hockey::kPuckStart{505, 372};

namespace {

constexpr int kSettingsZ = 30, kHintZ = 11, kWalletZ = 20;
const char* const kFont = "Digital.TTF";
// Where a won match's coins fly (from and to: the wallet's panel).
const Vec2 kWinCoins{740, 737};

BoothRoundRow hockeyRound() {
    BoothRoundRow r;
    r.settingsSlot = &Air_Hockey_btn;
    r.settingsZ = kSettingsZ;
    r.hintSlot = &Air_Hockey_Hand;
    r.hintZ = kHintZ;
    r.walletSlot = &Air_Hockey_Coin;
    r.walletZ = kWalletZ;
    r.layerOrder = {BoothLayer::Settings, BoothLayer::Hint, BoothLayer::Wallet};
    r.walletLayerShift = {90, -7};
    r.placesSideSprites = true;
    r.sideSpritePlaces = BoothRoundRow::kLeftColumn;
    r.howOpen = 1;
    r.payMachinePicture = "AH_Coin_Board.png";
    r.payMachinePosition = {246, 720};
    r.payMachineZ = 0;
    return r;
}

// Design units to metres: kUserStart {839, 354} becomes about (26.2, 11.1).
b2Vec2 metres(const Vec2& p) {
    return {p.x / Air_Hockey::kPtm, p.y / Air_Hockey::kPtm};
}

// Reads back the pointer that makeBody stored. The ground body carries null, which is why update
// tests the result.
Sprite* spriteOf(b2Body* body) {
    return reinterpret_cast<Sprite*>(body->GetUserData().pointer);
}

// A fixture of `shape` with the booth's default filter, not a sensor.
void addFixture(b2Body* body, const b2Shape& shape, float density, float friction, float restitution) {
    // CreateFixture clones the shape, so callers may pass one that lives on their own stack.
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = density;
    fixture.friction = friction;
    fixture.restitution = restitution;
    body->CreateFixture(&fixture);
}

// Compares bounding boxes, not circles, so two round pieces already count as touching when only
// the corners of their boxes meet.
bool overlap(const Node* a, const Node* b) {
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

}  // namespace

Scene* Air_Hockey::createScene() {
    return sceneWith<Air_Hockey>();
}

Air_Hockey::~Air_Hockey() {
    // The body and joint members are plain pointers into this world, so none of them may be used
    // after this line.
    _world.reset();
}

bool Air_Hockey::init() {
    if (!Layer::init()) return false;
    _serveCount = 1;
    _secondsLeft = kMatchSeconds;
    // The match keeps TargetValue as it finds it.
    how_open = 1;
    _round.setUp(this, hockeyRound());
    _round.buildSharedLayers();

    // The outlines must be in the cache before Table_Body_Create asks for them by name.
    gbox2d::GB2ShapeCache::getInstance()->addShapesWithFile(kShapeFile);
    _world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));

    const Vec2 full = fullScreenScale();
    // This picture and the next also carry the strike pause and the hit-sound cooldown as running
    // actions. Any other action run on them would hold back strikes, goals or sounds for as long
    // as it lasts.
    _strikePause = createSprite(this, "AH_Bg.png", {512, 384}, full.x, full.y, 0);
    _hitGuard = createSprite(this, "AH_Table_shadow.png", {508, 378}, full.x, full.y, 0);
    _table = createSprite(this, "AH_Table.png", {415, 354}, full.x, full.y, 0);
    _upperPart = createSprite(this, "AH_Tabel_Up_Part.png", {512, 370}, full.x, full.y, 1);
    _lights = createSprite(this, "AH_Table_light_1.png", {511, 368}, full.x, full.y, 1);
    _line = createSprite(this, "AH_Table_Line.png", {506, 353}, full.x, full.y, -1);
    struct Side {
        const char* text;
        Vec2 at;
    };
    for (const Side& side : {Side{"User", {694, 375}}, Side{"Computer", {302, 376}}}) {
        Label* label = Label::createWithTTF(side.text, kFont, 100);
        label->setTextColor(Color4B(72, 179, 216, 255));
        label->setPosition(side.at);
        label->setRotation(-90.0f);
        addChild(label, 0);
    }
    createSprite(this, "AH_Panel.png", {506, 716}, full.x, full.y, 0);
    _computerScoreLabel = Label::createWithTTF("0", kFont, 70);
    _userScoreLabel = Label::createWithTTF("0", kFont, 70);
    _computerScoreLabel->setPosition(449, 717);
    _userScoreLabel->setPosition(566, 717);
    for (Label* score : {_computerScoreLabel, _userScoreLabel}) {
        score->setTextColor(Color4B(255, 0, 0, 255));
        addChild(score, 0);
    }
    createSprite(this, "AH_Time_panel.png", {718, 720}, full.x, full.y, 0);
    createSprite(this, "AH_Time_panel_Up.png", {718, 720}, full.x, full.y, 0);
    _clockLabel = Label::createWithTTF("2:00", kFont, 55);
    _clockLabel->setTextColor(Color4B(255, 255, 255, 255));
    _clockLabel->setPosition(723, 718);
    addChild(_clockLabel, 1);
    Sprite* board = _round.buildPayMachine();
    board->setScaleX(full.x);
    board->setScaleY(full.y);
    // Never drawn, but its bounding box in the left goal mouth is the second test for a goal of
    // the child in update.
    _goalMarker = createSprite(this, "dummy_dot.png", {96, 371}, 3.0f * full.x, 10.0f * full.y, -2);
    _goalMarker->setVisible(false);

    // This reads the positions of _table, _line and _upperPart, so those sprites have to exist by
    // now.
    Table_Body_Create();
    Ground_Body_Boundry();
    Body_Create();
    Light_Frame_Animation();

    if (Hand_Indication* hint = _round.hint())
        hint->Tap_Effect(_round.payMachine()->getPosition(), 45, 1.0f, 0.5f, -1, 5, 5);

    // Frames run from here on, before any payment. The puck rests at 505 / 32 = 15.8 m, right of
    // kComputerHalf, so the computer does not chase it yet.
    scheduleUpdate();
    _round.armBackKey();
    // A touch the system takes away lets the mallet go as a lifted finger does.
    eng::listenTouches(this, &Air_Hockey::onTouchBegan, &Air_Hockey::onTouchMoved, &Air_Hockey::onTouchEnded,
                       &Air_Hockey::onTouchEnded);
    _round.finishBuild();
    return true;
}

// Takes the place in design units. The sprite may be null, for a body that nothing on screen
// follows.
b2Body* Air_Hockey::makeBody(b2BodyType type, const Vec2& at, Sprite* sprite) {
    b2BodyDef def;
    def.type = type;
    def.position = metres(at);
    def.userData.pointer = reinterpret_cast<uintptr_t>(sprite);
    return _world->CreateBody(&def);
}

void Air_Hockey::Table_Body_Create() {
    gbox2d::GB2ShapeCache* shapes = gbox2d::GB2ShapeCache::getInstance();
    _tableBody = makeBody(b2_staticBody, _table->getPosition(), _table);
    shapes->addFixturesToBody(_tableBody, kTableShape);
    // The outline has its own anchor point. The sprite must share it, or the picture would sit
    // beside its fixtures when placed at the body's position.
    _table->setAnchorPoint(shapes->anchorPointForShape(kTableShape));

    // The centre line stops the mallets from crossing, once the first grab has switched it on.
    _lineBody = makeBody(b2_staticBody, _line->getPosition(), _line);
    b2PolygonShape box;
    const Size size = _line->getContentSize();
    // SetAsBox takes half extents: a side of 64 units gives 64 / 2 / 32 = 1 m.
    box.SetAsBox(size.width / 2 / kPtm, size.height / 2 / kPtm);
    addFixture(_lineBody, box, 0.0f, 0.0f, 0.0f);
    _lineBody->SetEnabled(false);

    _upperPartBody = makeBody(b2_staticBody, _upperPart->getPosition(), _upperPart);
    shapes->addFixturesToBody(_upperPartBody, kUpperPartShape);
    _upperPart->setAnchorPoint(shapes->anchorPointForShape(kUpperPartShape));
}

void Air_Hockey::Ground_Body_Boundry() {
    _groundBody = makeBody(b2_staticBody, Vec2::ZERO, nullptr);
    // In metres: 32 by 24 m at 32 units to the metre is 1024 by 768 design units.
    const b2Vec2 corners[4] = {{0, 0}, {0, 24}, {32, 24}, {32, 0}};
    // Index pairs into corners: the bottom, left, top and right edge.
    const int edges[4][2] = {{0, 3}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& e : edges) {
        b2EdgeShape edge;
        edge.SetTwoSided(corners[e[0]], corners[e[1]]);
        addFixture(_groundBody, edge, 0.0f, 0.2f, 0.0f);
    }
}

b2Body* Air_Hockey::makeMallet(Sprite* sprite, float density, float friction, float restitution) {
    b2Body* body = makeBody(b2_dynamicBody, sprite->getPosition(), sprite);
    b2CircleShape circle;
    // One metre is 32 design units, whatever the size of the picture. Mass is density times area,
    // so a mallet of density 100 weighs about 314 kg and the puck, at 5, about 15.7 kg; a mallet
    // knocks the puck away and is hardly slowed itself.
    circle.m_radius = 1.0f;
    addFixture(body, circle, density, friction, restitution);
    return body;
}

void Air_Hockey::Body_Create() {
    _userMallet = createSprite(this, "AH_Player_1.png", kUserStart, 1.0f, 1.0f, 0);
    _computerMallet = createSprite(this, "AH_Player_2.png", kComputerStart, 1.0f, 1.0f, 0);
    _puck = createSprite(this, "AH_Player_3.png", kPuckStart, 1.0f, 1.0f, 0);
    _userBody = makeMallet(_userMallet, 100.0f, 50.0f, 0.0f);
    _computerBody = makeMallet(_computerMallet, 100.0f, 50.0f, 0.0f);
    // Box2D uses the larger restitution of two touching fixtures, so the puck's 0.2 decides how it
    // bounces off the mallets and the screen edges, which have 0.
    _puckBody = makeMallet(_puck, 5.0f, 5.0f, 0.2f);
}

void Air_Hockey::Light_Frame_Animation() {
    _lights->runAction(RepeatForever::create(
        Animate::create({"AH_Table_light_1.png", "AH_Table_light_2.png", "AH_Table_light_3.png"}, 0.2f)));
}

b2MouseJoint* Air_Hockey::makeMouseJoint(b2Body* from, b2Body* to, const b2Vec2& target, float maxForce,
                                         bool collide) {
    b2MouseJointDef def;
    def.bodyA = from;
    def.bodyB = to;
    def.target = target;
    def.maxForce = maxForce;
    def.collideConnected = collide;
    // Turns frequency and damping ratio into stiffness and damping using the bodies' masses. Where
    // one body is static only the other's mass counts, so the moving body needs its fixtures
    // before it gets a joint.
    b2LinearStiffness(def.stiffness, def.damping, kJointHertz, kJointDamping, from, to);
    return static_cast<b2MouseJoint*>(_world->CreateJoint(&def));
}

void Air_Hockey::hitSound() {
    // Contact can last many frames. While the guard's delay runs, further hits stay silent, so the
    // sound comes at most once per kHitCooldown.
    if (_hitGuard->getNumberOfRunningActions() > 0) return;
    playEffectOnce("hit.mp3");
    _hitGuard->runAction(DelayTime::create(kHitCooldown));
}

void Air_Hockey::update(float dt) {
    if (overlap(_userMallet, _puck)) hitSound();
    _world->Step(dt, 1, 1);
    // The bodies decide where the sprites are: while update runs, a position set on a sprite alone
    // is overwritten here.
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext())
        if (Sprite* sprite = spriteOf(body))
            sprite->setPosition(body->GetPosition().x * kPtm, body->GetPosition().y * kPtm);
    // The pause after a strike skips the goal tests as well as the chase. A puck that crosses a
    // goal line meanwhile scores only if it is still there when the pause ends.
    if (_strikePause->getNumberOfRunningActions() > 0) return;

    const b2Vec2 puck = _puckBody->GetPosition();
    // The speed is proportional to the gap: a puck 2 m away gives 7 * 2 = 14 m/s, falling as the
    // mallet closes in. With the puck beyond the limit no new velocity is set and the mallet
    // coasts on with its last one.
    if (puck.x <= kComputerHalf)
        _computerBody->SetLinearVelocity(kChase * (puck - _computerBody->GetPosition()));
    if (overlap(_computerMallet, _puck)) {
        hitSound();
        _puckBody->SetLinearVelocity(b2Vec2_zero);
        // The pause that starts now keeps the chase from steering the mallet, so without this stop
        // it would drift on with its old speed.
        _computerBody->SetLinearVelocity(b2Vec2_zero);
        Tool_Switch_Case();
    }
    const b2Vec2 now = _puckBody->GetPosition();
    // In design units the mouth lies left of x 128, between y 320 and 448.
    if ((now.x < kUserGoalX && now.y >= kGoalBottom && now.y <= kGoalTop) || overlap(_goalMarker, _puck)) {
        User_Goal();
        return;
    }
    if (now.x >= kComputerGoalX) PC_Goal();
}

void Air_Hockey::Tool_Switch_Case() {
    _strikePause->runAction(DelayTime::create(kStrikePause));
    // The draw decides the vertical direction. With the puck right of the mallet a 2 gives (-50,
    // -50) and a 1 gives (-50, 50); otherwise a 2 gives (50, 50) and a 1 gives (50, -50).
    const int r = Random::get().uniformInt(1, 2);
    const float vy = r == 2 ? kStrikeSpeed : -kStrikeSpeed;
    // Right of the computer the puck is sent left, otherwise right, up or down by the draw.
    const b2Vec2 v = _puckBody->GetPosition().x > _computerBody->GetPosition().x ? b2Vec2(-kStrikeSpeed, -vy)
                                                                                 : b2Vec2(kStrikeSpeed, vy);
    _puckBody->SetLinearVelocity(v);
    _puckBody->SetAwake(true);
}

void Air_Hockey::appriciation() {
    playEffectOnce("cheer sound.mp3");
    playPraiseVoice();
}

void Air_Hockey::User_Goal() {
    appriciation();
    playEffectOnce("score.mp3");
    _userScoreLabel->setString(formatText("%d", ++_userScore));
    Common_Reset_Call();
}

void Air_Hockey::PC_Goal() {
    wrong_appriciation();
    playEffectOnce("score.mp3");
    _computerScoreLabel->setString(formatText("%d", ++_computerScore));
    Common_Reset_Call();
}

void Air_Hockey::Common_Reset_Call() {
    // With update off, a puck still lying past the line is not counted again, and the sprites no
    // longer follow their bodies, so the Place action below can move the puck.
    unscheduleUpdate();
    // Destroys the drag joint even if the finger is still down, so the child has to grab the
    // mallet again after the serve.
    releaseDrag();
    for (Sprite* sprite : {_puck, _computerMallet, _userMallet}) sprite->stopAllActions();
    for (b2Body* body : {_userBody, _computerBody, _puckBody}) {
        body->SetLinearVelocity(b2Vec2_zero);
        body->SetAngularVelocity(0.0f);
        // Box2D does not allow these changes while it is stepping. Goals are found in update after
        // Step has returned; do not call this from a contact callback.
        body->SetType(b2_staticBody);
        body->SetEnabled(false);
        body->SetAwake(false);
    }
    if (_round.payMachine()->getOpacity() == kUnpaid) return;
    Sprite* puck = _puck;
    // The serve comes 0.4 s after the goal: 0.2 s of shrinking, then 0.2 s at full size on the
    // starting place. The chain runs on the puck, so stopping the puck's actions would cancel the
    // serve.
    _puck->runAction(Sequence::create({ScaleTo::create(0.2f, 0.0f), Place::create(kPuckStart),
                                       CallFunc::create([puck] { puck->setScale(1.0f); }),
                                       DelayTime::create(0.2f), CallFunc::create([this] { serve(); })}));
}

void Air_Hockey::serve() {
    const struct {
        Sprite* sprite;
        b2Body* body;
        Vec2 start;
    } pieces[] = {{_userMallet, _userBody, kUserStart},
                  {_computerMallet, _computerBody, kComputerStart},
                  {_puck, _puckBody, kPuckStart}};
    for (const auto& p : pieces) {
        p.sprite->setPosition(p.start);
        // Sprite and body are both moved, since update is off and copies nothing. All three pieces
        // are placed before the first is enabled, so none wakes up against another's old position.
        p.body->SetTransform(metres(p.start), 0.0f);
    }
    // The count starts at 1 for the opening position, so the first goal makes it 2.
    ++_serveCount;
    for (const auto& p : pieces) {
        p.body->SetEnabled(true);
        // Becoming dynamic again also recomputes the mass, which the static type had set to zero;
        // the drag force in onTouchBegan is taken from it.
        p.body->SetType(b2_dynamicBody);
        p.body->SetAwake(true);
    }
    // After the first, third, fifth ... goal the computer charges at the puck.
    if (_serveCount % 2 == 0) _computerBody->SetLinearVelocity(b2Vec2(kChargeSpeed, 0.0f));
    scheduleUpdate();
    scheduleOnce(&ScreenBase::Touch_Enable, kServeInputDelay);
}

void Air_Hockey::TimerMethod() {
    // The count drops before the test, so the last tick stops the timer, reports the result and
    // still writes 00:00.
    --_secondsLeft;
    if (_secondsLeft <= 0) {
        unschedule(&Air_Hockey::TimerMethod);
        View_Complete_Check();
    }
    // The first tick leaves 119 seconds: 119 / 60 = 1 and 119 % 60 = 59, shown as 01:59.
    _clockLabel->setString(formatText("%02d:%02d", _secondsLeft / 60, _secondsLeft % 60));
}

// The scheduler's form of the tick. The elapsed time is dropped, so a late call still takes off
// exactly one second.
void Air_Hockey::TimerMethod(float) {
    TimerMethod();
}

// The last argument of Level_Complate tells the outcome: 1 for a win of the child, 0 for a loss, 2
// for a draw. Only a win goes on to getCoin. Without a wallet no result is reported.
void Air_Hockey::View_Complete_Check() {
    CoinManage* wallet = _round.wallet();
    if (!wallet) return;
    if (_userScore > _computerScore) {
        wallet->Level_Complate(_userScore, 1.0f, 1);
        wallet->getCoin(_userScore, kWinCoins, kWinCoins);
    } else if (_computerScore > _userScore) {
        wallet->Level_Complate(_computerScore, 1.0f, 0);
    } else {
        wallet->Level_Complate(_computerScore, 1.0f, 2);
    }
}

// Resets the figures only. The pieces, _serveCount and the clock's timer stay as they are, so the
// caller has to schedule TimerMethod, as startMatch does.
void Air_Hockey::Replay_View() {
    _userScore = 0;
    _computerScore = 0;
    _secondsLeft = kMatchSeconds;
    _clockLabel->setString("2:00");
    _userScoreLabel->setString("0");
    _computerScoreLabel->setString("0");
}

void Air_Hockey::startMatch() {
    // From this state on onTouchBegan accepts a grab of the mallet.
    _round.payMachine()->setOpacity(kPlaying);
    schedule(&Air_Hockey::TimerMethod, 1.0f);
    Replay_View();
    if (Hand_Indication* hint = _round.hint())
        hint->OneWayMove(_userMallet->getPosition(), _puck->getPosition(), 0, 0.0f, 0.5f, -1);
}

bool Air_Hockey::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    Sprite* board = _round.payMachine();
    // The state test lets one payment through, since the board is kPaid from then on.
    // refuseWhenShort comes last, so it is asked only for a touch on an unpaid board.
    if (board->getBoundingBox().containsPoint(point) && board->getOpacity() == kUnpaid &&
        !_round.refuseWhenShort()) {
        // Stops a clock left over from an earlier match before startMatch schedules it anew.
        unschedule(&Air_Hockey::TimerMethod);
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        board->setOpacity(kPaid);
        Director::get().pushScene(CoinPut_View::createScene());
        runAction(
            Sequence::create({DelayTime::create(kStartDelay), CallFunc::create([this] { startMatch(); })}));
    }

    if (board->getOpacity() != kPlaying) return true;
    const b2Vec2 finger = metres(point);
    // A second finger cannot start another drag while a joint exists. TestPoint checks the circle
    // itself, so the finger must land within 32 units of the mallet's centre.
    if (!_dragJoint && _userBody->GetFixtureList() && _userBody->GetFixtureList()->TestPoint(finger)) {
        playTapSound();
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        // The force limit is 1200 times the mass, about 377,000 N for 314 kg. The joined bodies
        // must still collide, because the ground body holds the screen edges that stop the mallet.
        _dragJoint =
            makeMouseJoint(_groundBody, _userBody, finger, kDragForcePerKg * _userBody->GetMass(), true);
        // These joints have no force and pull nothing. Their effect lies in the last argument:
        // Box2D skips collisions between bodies joined this way, so the puck passes the centre
        // line and the upper part. They are made at the first grab and stay until the world goes.
        if (!_puckLineJoint) {
            _puckLineJoint = makeMouseJoint(_lineBody, _puckBody, finger, 0.0f, false);
            _puckUpperJoint = makeMouseJoint(_upperPartBody, _puckBody, finger, 0.0f, false);
        }
        // Creating a joint does not wake a body, and releaseDrag leaves the mallet asleep.
        _userBody->SetAwake(true);
        // Switched on after the joint that lets the puck through exists, so the line blocks the
        // mallets only.
        _lineBody->SetEnabled(true);
    }
    return true;
}

void Air_Hockey::onTouchMoved(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    if (_dragJoint) _dragJoint->SetTarget(metres(point));
}

void Air_Hockey::onTouchEnded(Touch* touch) {
    convertTouchToNodeSpace(touch);
    if (_round.payMachine()->getOpacity() == kPlaying) releaseDrag();
}

// Unlike onTouchEnded this does not ask for kPlaying, so it also ends a drag once the board has
// left that state.
void Air_Hockey::End_Call() {
    releaseDrag();
}

void Air_Hockey::releaseDrag() {
    if (!_dragJoint) return;
    _userBody->SetLinearVelocity(b2Vec2_zero);
    _userBody->SetAngularVelocity(0.0f);
    // Falling asleep also clears the force and the torque.
    _userBody->SetAwake(false);
    _world->DestroyJoint(_dragJoint);
    // The pointer doubles as the "held" flag that onTouchBegan and onTouchMoved test, so it must
    // not outlive the joint.
    _dragJoint = nullptr;
}
