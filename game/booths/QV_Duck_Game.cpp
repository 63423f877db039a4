/*
 * Runs a booth where ten ducks swim in and the player drags a stand along a rail, lifting them
 * with its water jet until they are knocked off for a point and a coin. Control moves through
 * delayed calls: CowndowStart schedules duck_action, which resets the wave and schedules
 * enable_body, which arms the stand. A touch on the armed stand then starts move_duck ticking, and
 * knockOff counts ducks until the last one schedules the next wave. Tags on the stand and the
 * ducks decide what may be sprayed or scored. Several scenery sprites double as cooldown timers,
 * so no other action may run on them.
 */
#include "game/booths/QV_Duck_Game.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/message_box.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/PhysicsShapeCache.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

// Entry k - 1 belongs to duck k. A duck enters at entryX level with its lane point and swims
// straight across to it; those coming from -500 are the flipped ones, those from 1300 are not.
const std::array<QV_Duck_Game::DuckLane, QV_Duck_Game::kDucks> QV_Duck_Game::kLanes = {{
    {{440, 375}, 1300, false, 3, 5},
    {{580, 392}, 1300, false, 4, 5},
    {{795, 377}, 1300, false, 6, 5},
    {{265, 393}, -500, true, 5, 5},
    {{693, 237}, 1300, false, 5, 7},
    {{337, 248}, -500, true, 4, 7},
    {{250, 267}, -500, true, 6, 8},
    {{800, 258}, 1300, false, 7, 8},
    {{580, 269}, -500, true, 4, 8},
    {{437, 254}, -500, true, 4, 8},
}};

namespace {

const char* const kShapeFile = "QV_DV_Physics.plist";
const char* const kDuckPicture = "QV_DV_Duck_img.png";

constexpr int kHintZ = 50, kWalletZ = 200, kSettingsZ = 210;
// z orders of a duck while lifted behind the door and once knocked off.
constexpr int kLiftedZ = 4, kKnockedZ = 3;

const Vec2 kStandAt{493, 190};
const Vec2 kJetAt{50, 140};
const Vec2 kPieceAt[2] = {{363, 289}, {651, 289}};

// The settings, wallet and hint slots are addresses of globals, so the shared round code works on
// this booth's own objects. knockOff later reads walletTarget back from this row as the place its
// coins fly to.
BoothRoundRow duckRound() {
    BoothRoundRow r;
    r.settingsSlot = &Setting_Duck_Game;
    r.settingsZ = kSettingsZ;
    r.walletSlot = &CoinObj_Duck_Game;
    r.walletZ = kWalletZ;
    r.hintSlot = &Hand_Duck_Game;
    r.hintZ = kHintZ;
    r.layerOrder = {BoothLayer::Hint, BoothLayer::Wallet, BoothLayer::Settings};
    r.walletPanelShiftX = float(I5Width) - 25.0f;
    r.nextSpritePlace = {1094, 710};
    r.payMachinePicture = "BallThrow_CoinMachin.png";
    r.payMachinePosition = {939, 139};
    r.payMachineZ = 2;
    r.payHintPosition = {931, 142};
    r.payHintAngle = 0;
    r.payHintScale = 0.4f;
    r.timerPanelPosition = {71.0f - float(I5Width), 380.0f};
    r.baseStep = 0.01f;
    r.clockBonus = 20.0f;
    r.countdownZ = 20;
    r.walletTarget = {741.0f + float(I5Width), 734.0f};
    return r;
}

}  // namespace

// Gravity is zero, so nothing pulls the ducks down: they stay where their actions leave them.
Scene* QV_Duck_Game::createScene() {
    return physicsSceneWith<QV_Duck_Game>({0, 0});
}

void QV_Duck_Game::addBird(const Vec2& start, const char* animation) {
    Random& random = Random::get();
    const Vec2 full = fullScreenScale();
    // The random fraction runs from 0 to 1, which gives a scale between 0.1 and 0.2 of the
    // full-screen scale.
    const float r = 0.1f + 0.1f * float(double(random.arc4random()) / 4294967295.0);
    SkeletonAnimation* bird = SkeletonAnimation::createWithFile("LS_Birds.json", "LS_Birds.atlas", 1.0f);
    bird->setPosition(start);
    bird->setToSetupPose();
    bird->clearTracks();
    bird->setScaleX(full.x * r);
    bird->setScaleY(full.y * r);
    if (bird->isLoaded()) bird->setAnimation(0, animation, true);
    addChild(bird, 5);
    // Wait, distance and speed are drawn once per bird, so each of its laps is the same. With a
    // full.x of 1, a bird starting at 1300 and moving -1400 ends at -100, out of sight, before it
    // is put back at its start.
    const float wait = float(random.uniformInt(1, 3));
    const float dx = float(random.uniformInt(-1500, -1350)) * full.x;
    const float seconds = float(random.uniformInt(8, 14));
    bird->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(wait), MoveBy::create(seconds, {dx, 0}), Place::create(start)})));
}

bool QV_Duck_Game::init() {
    if (!Layer::init()) return false;
    _round.setUp(this, duckRound());
    _round.begin();
    PhysicsShapeCache* shapes = PhysicsShapeCache::getInstance();
    // Clears the shared cache first, so that only this booth's shapes are in it when the sprites
    // below ask for their bodies.
    shapes->removeAllShapes();
    shapes->addShapesWithFile(kShapeFile);

    _round.buildSharedLayers();

    // Scenery.
    const Vec2 full = fullScreenScale();
    // Kept as a member because move_duck uses its running actions as the timer between duck
    // voices.
    _sky = createSprite(this, "Comman_sky.png", {512, 384}, full.x, full.y, 1);
    Sprite* cloud1 = createSprite(this, "Comman_Cloud1.png", {-136, 700}, full.x, full.y, 1);
    cloud1->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(30.0f, {1500, 700}), Place::create({-100, 700})})));
    Sprite* cloud2 = createSprite(this, "Comman_Cloud2.png", {-336, 680}, full.x, full.y, 1);
    cloud2->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(40.0f, {1500, 680}), Place::create({-150, 680})})));
    addBird({1300, 726}, "Fly");
    addBird({1200, 686}, "Fly_EB");
    addBird({1100, 646}, "Fly");
    Sprite* balloon = createSprite(this, "QV_DV_Ballon.png", {-100, 700}, full.x, full.y, 1);
    balloon->setAnchorPoint({0.5f, 0.1f});
    balloon->runAction(RepeatForever::create(
        Sequence::create({RotateBy::create(1.0f, -10.0f), RotateBy::create(1.0f, 10.0f)})));
    // Runs beside the rocking action above: one changes only the rotation, the other only the
    // position, so they do not disturb each other.
    balloon->runAction(RepeatForever::create(
        Sequence::create({MoveTo::create(40.0f, {1200, 700}), Place::create({-100, 700})})));
    // Also the timer that spaces out the pushes in onContactBegin, so it must stay free of other
    // actions.
    _bgBack = createSprite(this, "QV_DV_Bg_Back.png", {512, 384}, full.x, full.y, 1);
    _bgUp = createSprite(this, "QV_DV_Bg_Up.png", {512, 384}, full.x, full.y, 2);
    _round.setPraiseGuard(_bgUp);
    createSprite(this, "QV_DV_Bg_Water_1.png", {294, 462}, 1.0f, 1.0f, 2);
    createSprite(this, "QV_DV_Bg_Water_2.png", {549, 463}, 1.0f, 1.0f, 2);
    createSprite(this, "QV_DV_Bg_Water_1.png", {746, 460}, 1.0f, 1.0f, 2)->setFlippedX(true);
    Sprite* door = createSprite(this, "QV_DV_Door_Img.png", {512, 521}, 1.0f, 1.0f, 4);
    if (shapes->setBodyOnSprite("QV_DV_Door_Img.png", door)) getPhysicsBody(door)->setPositionOffset({0, 0});
    NodeGrid* water = NodeGrid::create();
    water->setScale(1.1f);
    water->setAnchorPoint({0.5f, 0.5f});
    water->setGridRect(Rect(-10, 0, 1320, 768));
    createSprite(water, "QV_DV_Water.png", {512, 344}, 1.0f, 1.0f, 0);
    water->runAction(RepeatForever::create(WaveEffect::create(10.0f, Size(10, 10), 5, 3.0f, true, true)));
    addChild(water, 2);

    // Play objects.
    for (size_t k = 0; k < _difficultyPieces.size(); ++k) {
        Sprite* piece = createSprite(this, "QV_DV_difficulty.png", kPieceAt[k], 1.0f, 1.0f, 6);
        // The body is looked up under a different name from the picture's. Without a shape the
        // piece is still drawn but has no body, which is why enable_body checks for null.
        if (shapes->setBodyOnSprite("QV_DV_difficulty_img.png", piece)) {
            PhysicsBody* body = getPhysicsBody(piece);
            body->setPositionOffset({0, 43});
            // This mask also serves as the piece's identity: onContactBegin compares it to
            // recognise an obstacle.
            body->setCollisionBitmask(kObstacleMask);
            body->setContactTestBitmask(1);
        }
        _difficultyPieces[k] = piece;
    }
    for (int k = 1; k <= kDucks; ++k) {
        const DuckLane& lane = kLanes[size_t(k - 1)];
        // This x is only a waiting place out of sight; duck_action moves every duck to its lane's
        // entryX before it swims.
        Sprite* duck =
            createSprite(this, kDuckPicture, {k <= 5 ? -500.0f : 1300.0f, lane.lane.y}, full.x, full.y, 0);
        if (shapes->setBodyOnSprite(kDuckPicture, duck)) {
            PhysicsBody* body = getPhysicsBody(duck);
            // The mask carries the duck's number, so duck 7 has mask 7 and onContactBegin can tell
            // from the shape which duck was hit.
            body->setCollisionBitmask(uint32_t(k));
            body->setContactTestBitmask(1);
            // Off until the first arming: the ducks wait out of sight.
            body->setEnabled(false);
        }
        Label* number = Label::createWithTTF(formatText("%d", k), "FRADM.TTF", 30);
        number->setTextColor(Color4B(255, 0, 0, 255));
        number->setPosition(duck->getContentSize().width / 2, duck->getContentSize().height / 2);
        number->setVisible(false);
        duck->addChild(number, 1);
        _ducks[size_t(k - 1)] = duck;
        _duckLabels[size_t(k - 1)] = number;
    }
    Sprite* table = createSprite(this, "QV_DV_Table.png", {512, 89}, full.x, full.y, 2);
    _tableBody = PhysicsBody::createBox(table->getContentSize(), PhysicsMaterial(), {0, 20});
    _tableBody->setDynamic(false);
    _tableBody->setEnabled(false);
    setPhysicsBody(table, _tableBody);
    _waterStand = createSprite(this, "QV_DV_Water_Stand.png", kStandAt, full.x, full.y, 10);
    // Touches on the stand start no spray until enable_body changes this tag.
    _waterStand->setTag(kDisarmed);
    _waterJet = ParticleSystem::create("QV_DV_Water.plist");
    _waterJet->setPosition(kJetAt);
    // As a child of the stand the jet follows it along the rail; the negative z draws it behind
    // the stand.
    _waterStand->addChild(_waterJet, -1);
    _waterJet->stopSystem();
    createSprite(this, "QV_DV_Table_Up.png", {512, 89}, full.x, full.y, 2);

    _round.buildPayMachine();
    _round.buildTimerPanel();

    const Size win = Director::get().getWinSize();
    Node* edge = Node::create();
    edge->setPosition(530, win.height / 2);
    _edgeBody =
        PhysicsBody::createEdgeBox(Size(float(I5Width) + 660.0f, win.height), PhysicsMaterial(), 1.0f);
    setPhysicsBody(edge, _edgeBody);
    addChild(edge);
    _round.buildCelebration();
    _round.armBackKey();

    // A touch the system takes away ends the spray as a lifted finger does.
    eng::listenTouches(this, &QV_Duck_Game::onTouchBegan, &QV_Duck_Game::onTouchMoved,
                       &QV_Duck_Game::onTouchEnded, &QV_Duck_Game::onTouchEnded);

    _round.startPayHint();
    _round.buildCountdown();
    _round.finishBuild();
    return true;
}

void QV_Duck_Game::CowndowStart() {
    _round.startCountdown();
    scheduleOnce(&QV_Duck_Game::duck_action, kFirstWaveDelay);
}

void QV_Duck_Game::update(float) {
    _round.clockFrame();
}

void QV_Duck_Game::PowerUpClock() {
    _round.grantBonus();
}

void QV_Duck_Game::PowerUpClock(float) {
    PowerUpClock();
}

void QV_Duck_Game::appriciation() {
    _round.praise();
}

void QV_Duck_Game::show_full_screen_particle() {
    _round.showCelebration();
}

// Starts a wave, the first and each later one. It does not stop old actions, so kNextWaveDelay has
// to outlast the one-second slide and Hide in knockOff; otherwise a late Hide would make a duck of
// the new wave vanish.
void QV_Duck_Game::duck_action() {
    _knockedCount = 0;
    for (int k = 1; k <= kDucks; ++k) {
        Sprite* duck = getDuck(k);
        const DuckLane& lane = kLanes[size_t(k - 1)];
        duck->setFlippedX(false);
        duck->setVisible(true);
        duck->setTag(kOnStand);
        // Bodies stay off during the swim, so ducks crossing the scene touch no obstacle before
        // enable_body turns them on.
        if (PhysicsBody* body = getPhysicsBody(duck)) body->setEnabled(false);
        reorderChild(duck, lane.z);
        duck->setPosition(lane.entryX, lane.lane.y);
    }
    for (int k = 1; k <= kDucks; ++k) {
        Sprite* duck = getDuck(k);
        const DuckLane& lane = kLanes[size_t(k - 1)];
        duck->setFlippedX(lane.flipped);
        // Bobbing starts only once the swim has ended, so it swings around the lane point.
        duck->runAction(Sequence::create({MoveTo::create(lane.swimSeconds, lane.lane),
                                          CallFunc::create([this, k] { duck_idle_effect(k); })}));
    }
    scheduleOnce(&QV_Duck_Game::enable_body, kArmDelay);
}

void QV_Duck_Game::duck_action(float) {
    duck_action();
}

// The four moves add up to zero, so a duck never drifts from its lane. With a = 7 and b = 3 it
// goes 7 right and 3 up, then back, twice in four seconds.
void QV_Duck_Game::duck_idle_effect(int k) {
    if (k < 1 || k > kDucks) return;
    Random& random = Random::get();
    const float a = float(random.uniformInt(5, 10));
    const float b = float(random.uniformInt(2, 6));
    getDuck(k)->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.0f, {a, b}), MoveBy::create(1.0f, {-a, -b}),
                          MoveBy::create(1.0f, {a, b}), MoveBy::create(1.0f, {-a, -b})})));
}

// Makes the wave playable: bodies on, stand armed, hint blinking. It runs once per wave.
void QV_Duck_Game::enable_body() {
    _edgeBody->setEnabled(true);
    _tableBody->setEnabled(true);
    _waterStand->setTag(kArmed);
    if (Hand_Indication* hint = _round.hint()) hint->Blink(_waterStand->getPosition(), 0, 0.0f, 0.5f, -1);
    for (Sprite* duck : _ducks)
        if (PhysicsBody* body = getPhysicsBody(duck)) body->setEnabled(true);
    for (Sprite* piece : _difficultyPieces)
        if (PhysicsBody* body = getPhysicsBody(piece)) body->setEnabled(true);
    // The round clock starts with the first armed wave, not with the countdown; the flag keeps
    // later waves from starting it again.
    if (!_clockStarted) {
        _round.startClock();
        _clockStarted = true;
    }
}

void QV_Duck_Game::enable_body(float) {
    enable_body();
}

bool QV_Duck_Game::onTouchBegan(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // The pay step sees every touch, before and apart from the test on the stand.
    _round.payStep(point);
    // A second finger on the stand is ignored while the jet runs, so the tick and the looping
    // sound are not started twice.
    if (_waterStand->getBoundingBox().containsPoint(point) && !_spraying && _waterStand->getTag() == kArmed) {
        playTapSound();
        _spraying = true;
        if (Hand_Indication* hint = _round.hint()) hint->HideHand();
        _waterJet->resetSystem();
        schedule(&QV_Duck_Game::move_duck, kTickSeconds);
        _waterSoundId = Audio::get().playEffect("Water_Shower.mp3", true);
    }
    return true;
}

void QV_Duck_Game::onTouchMoved(Touch* touch) {
    const Vec2 point = convertTouchToNodeSpace(touch);
    // Only x follows the finger, held between the rail ends, and the finger may leave the stand's
    // box without losing it.
    if (_spraying) _waterStand->setPositionX(std::clamp(point.x, kRailLeft, kRailRight));
}

void QV_Duck_Game::onTouchEnded(Touch* touch) {
    convertTouchToNodeSpace(touch);
    stopSpray();
}

// onTouchEnded calls this without looking at _spraying, so it must stay harmless when no jet is
// running.
void QV_Duck_Game::stopSpray() {
    _spraying = false;
    _waterJet->stopSystem();
    unschedule(&QV_Duck_Game::move_duck);
    Audio::get().stopEffect(_waterSoundId);
}

void QV_Duck_Game::duck_sound() {
    playEffectOnce(formatText("duck_speach_%d.mp3", Random::get().uniformInt(1, 3)));
}

void QV_Duck_Game::move_duck() {
    // The delay on _sky is a three-second cooldown: while it runs, no new voice starts.
    if (_sky->getNumberOfRunningActions() == 0) {
        duck_sound();
        _sky->runAction(DelayTime::create(3.0f));
    }
    _standX = _waterStand->getPositionX();
    for (int k = 1; k <= kDucks; ++k) {
        Sprite* duck = getDuck(k);
        const float x = duck->getPositionX();
        if (x < kLeftEdge) {
            duck->setPositionX(x + kNudge);
            return;
        }
        // Each tick replaces the duck's current move with a fresh one-second lift from where it
        // is, so it keeps rising while in the jet. A duck left of the stand shifts by
        // +kLiftSideways, one level with or right of it by the negative. Once the jet has passed,
        // the last lift runs out and the duck stays at that height.
        if (x > _standX - kJetHalfWidth && x < _standX + kJetHalfWidth && duck->getTag() == kOnStand) {
            duck->stopAllActions();
            duck->runAction(MoveBy::create(1.0f, {x < _standX ? kLiftSideways : -kLiftSideways, kLift}));
        }
        const float y = duck->getPositionY();
        // Strictly between the two heights a duck only changes its z order. At kKnockY or above it
        // falls through to the knock-off, even if the jet is no longer under it.
        if (y > kLiftedY && y < kKnockY) {
            reorderChild(duck, kLiftedZ);
            continue;
        }
        // The tag test keeps a knocked duck, still sliding for a second above kKnockY, from
        // scoring again on the next ticks.
        if (y <= kLiftedY || duck->getTag() != kOnStand) continue;
        knockOff(k);
    }
}

void QV_Duck_Game::move_duck(float) {
    move_duck();
}

// Ends the lift first, since its move would otherwise add to the slide, then switches off the body
// and changes the tag so that the duck can neither collide nor count twice.
void QV_Duck_Game::knockOff(int k) {
    Sprite* duck = getDuck(k);
    duck->stopAllActions();
    reorderChild(duck, kKnockedZ);
    if (PhysicsBody* body = getPhysicsBody(duck)) body->setEnabled(false);
    duck->setTag(kKnocked);
    const float r = float(Random::get().uniformInt(60, 70));
    // The slide leads toward the middle from either side: with r = 65 a duck at 650 ends at 585
    // and one at 400 at 465, both 10 higher, and then it is hidden.
    duck->runAction(Sequence::create(
        {Spawn::create({MoveBy::create(1.0f, {duck->getPositionX() >= 600.0f ? -r : r, 10.0f}),
                        SoundAction::create("duck_push.mp3", 0.99f)}),
         Hide::create()}));
    ++_knockedCount;

    _round.addScore(1);
    // Without a wallet the coin is skipped, but the point above still counts. The position is read
    // before the slide moves the duck, so coin and particles start where it was hit.
    if (CoinManage* wallet = _round.wallet())
        wallet->getCoin(1, duck->getPosition(), _round.row().walletTarget);
    appriciation();
    if (Hand_Indication* hint = _round.hint()) hint->Particle(duck->getPosition(), 0.0f, false);

    // The tenth duck completes the wave once: the stand disarms at once, the bonus and the next wave follow;
    // a finger still on the stand keeps the jet and its ticks going.
    if (_knockedCount == kDucks) {
        // From here no new spray can begin until enable_body arms the stand for the next wave.
        _waterStand->setTag(kDisarmed);
        _round.runClockFlight();
        scheduleOnce(&QV_Duck_Game::PowerUpClock, kBonusDelay);
        scheduleOnce(&QV_Duck_Game::duck_action, kNextWaveDelay);
        Audio::get().stopEffect(_waterSoundId);
        show_full_screen_particle();
    }
}

// Pushes a duck up and to the right when it meets an obstacle, replacing whatever move it was
// making. Masks 3 and kObstacleMask, in either order, mean duck 3, so kObstacleMask must lie
// outside 1 to kDucks. The one-second delay on _bgBack is shared by all ducks: after one push,
// further contacts change nothing until it ends.
bool QV_Duck_Game::onContactBegin(PhysicsContact& contact) {
    const uint32_t a = contact.getShapeA()->getCollisionBitmask();
    const uint32_t b = contact.getShapeB()->getCollisionBitmask();
    for (int k = 1; k <= kDucks; ++k) {
        const bool duckMeetsObstacle =
            (a == uint32_t(k) && b == kObstacleMask) || (b == uint32_t(k) && a == kObstacleMask);
        if (!duckMeetsObstacle || _bgBack->getNumberOfRunningActions() > 0) continue;
        _bgBack->runAction(DelayTime::create(1.0f));
        Sprite* duck = getDuck(k);
        duck->stopAllActions();
        Random& random = Random::get();
        const float dx = float(random.uniformInt(30, 35));
        const float dy = float(random.uniformInt(60, 80));
        duck->runAction(MoveBy::create(1.0f, {dx, dy}));
    }
    return true;
}

bool QV_Duck_Game::onContactPreSolve(PhysicsContact&) {
    return true;
}

void QV_Duck_Game::onContactPostSolve(PhysicsContact&) {}

void QV_Duck_Game::onContactSeparate(PhysicsContact&) {}

void QV_Duck_Game::ReplaceCoin() {
    // Five coins are enough, four are not. pushScene keeps this booth on the stack beneath the
    // coin screen, while replaceScene gives it up for the level screen.
    if (TotalCoin > 4) {
        Director::get().pushScene(CoinPut_View::createScene(), 1.0f);
    } else {
        showMessageBox(BoothRound::kShortMessage, BoothRound::kShortTitle);
        Director::get().replaceScene(LevelScreenScroll::createScene(), BoothRound::kShortFade);
    }
}
