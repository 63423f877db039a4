/*
 * Builds the park map and turns taps on it into a game, a purchase popup or the main menu.
 * Everything that pans hangs on a PanZoomLayer whose origin is the centre of the map picture,
 * while the wallet, the home button and the popup hang on the screen itself. The stored "islevel"
 * flags decide which games are open: update copies them onto the thumbnails each frame, and a
 * thumbnail's colour is what a tap checks. A tap leaves its game in the global which_level for the
 * popup, and the map's position in MapMaintain for the next visit. Cars, ship and strollers run as
 * timed action sequences that must not overlap on one node.
 */
#include "game/navigation/level_screen.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/store/store.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/Globals.h"
#include "game/navigation/PanZoomLayer.h"
#include "game/navigation/level_purchase_popup.h"
#include "game/navigation/loading_screen.h"
#include "game/navigation/main_screen.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

namespace {

// ---- Layout: positions in the map's coordinates (origin at the centre of the map picture) ----

const eng::Vec2 kThumbnailPlaces[level_screen::kGames] = {
    {163, -260},  {-490, 148}, {-367, 195}, {-251, 20},  {103, -300}, {1, -89},  {-250, 254}, {-358, -44},
    {-128, -198}, {379, -465}, {-1, 212},   {340, -324}, {188, 135},  {298, 13}, {255, -392},
};
// One place per tree, read by the same loop that builds the games.
const eng::Vec2 kTreePlaces[level_screen::kTrees] = {
    {-553, -158}, {-471, -197}, {-387, -240}, {-300, -283},
    {-210, -327}, {132, -495},  {201, -525},  {307, -569},
};
// The cached character of each game's stand: games 1 to 5 their own, 6 and 7 characters 1 and 2 again.
const int kCharacterSkeleton[level_screen::kCharacters] = {1, 2, 3, 4, 5, 1, 2};
// Also the pool from which a bird's later laps take their starting point, see buildBirds.
const eng::Vec2 kBirdStarts[level_screen::kBirds] = {{829, -546}, {929, -446}, {1029, -646}};
const char* const kBirdAnimations[level_screen::kBirds] = {"Fly", "Fly_EB", "Fly"};

// Where the cars come in and the ship starts; the car park; the quay the ship's characters step onto.
const eng::Vec2 kCarStart(-686, -245);
const eng::Vec2 kShipStart(729, -746);
const eng::Vec2 kQuay(11, -707);
const eng::Vec2 kStrollStart(-670, -177);
const eng::Vec2 kComingSoonBoard(-65, 667);

const char* const kLock = "LS_Lock";
const char* const kGateOpen = "LS_parking_gate_open.png";
const char* const kGateClosed = "LS_parking_gate_close.png";

// The window against the 1024 x 768 layout, per axis: 1280 x 768 gives (1.25, 1.0).
eng::Vec2 windowFactors() {
    const eng::Size window = eng::Director::get().getWinSize();
    return {window.width / 1024.0f, window.height / 768.0f};
}

// Callers use the result as a table index after taking 1 off, so drawInt(1, 3) has to stay within
// 1 to 3, both ends included.
int drawInt(int lo, int hi) {
    return eng::Random::get().uniformInt(lo, hi);
}

// ---- Steps of the ambient walks ----

// One animation set on track 0 (replacing what plays) or queued after what plays.
struct Anim {
    bool queued;
    const char* name;
    bool loop;
};
// Readable values for Anim::queued.
constexpr bool kSet = false;
constexpr bool kQueue = true;
// Zero can stand for "leave it", because an x scale of 0 would flatten the figure and is no
// facing.
constexpr float kKeepFacing = 0.0f;

// The order of the list matters: {kSet, "B_Idle", once} followed by {kQueue, "B_Machine", loop}
// plays the first through and then loops the second. A skeleton that did not load is left alone.
void play(eng::SkeletonAnimation* c, const std::vector<Anim>& anims) {
    if (!c->isLoaded()) return;
    for (const Anim& a : anims) {
        if (a.queued)
            c->addAnimation(0, a.name, a.loop);
        else
            c->setAnimation(0, a.name, a.loop);
    }
}

// A moment of a walk: the track emptied (when `clear`), the facing set (x scale 1 or -1; kKeepFacing leaves
// it) and the animations set or queued, in that order.
eng::Action* pose(eng::SkeletonAnimation* c, bool clear, float facing, std::vector<Anim> anims = {}) {
    // The list is captured by value, since the caller's temporary is gone long before the action
    // runs. Clearing comes first so that a queued animation does not have to wait behind the loop
    // that was playing.
    return eng::CallFunc::create([c, clear, facing, anims] {
        if (clear) c->clearTrack(0);
        if (facing != kKeepFacing) c->setScaleX(facing);
        play(c, anims);
    });
}

eng::Action* face(eng::SkeletonAnimation* c, float facing) {
    return pose(c, false, facing);
}

// Targets are absolute map positions, so a walk reaches its next point wherever the figure stood
// before.
eng::Action* moveTo(float seconds, float x, float y) {
    return eng::MoveTo::create(seconds, {x, y});
}

eng::Action* wait(float seconds) {
    return eng::DelayTime::create(seconds);
}

eng::Action* place(float x, float y) {
    return eng::Place::create({x, y});
}

eng::Action* call(std::function<void()> f) {
    return eng::CallFunc::create(std::move(f));
}

// Scale and move together.
eng::Action* scaleAndMove(float seconds, float scale, float x, float y) {
    // Both parts get the same duration, so the next step starts when the two end together.
    return eng::Spawn::create({eng::ScaleTo::create(seconds, scale), moveTo(seconds, x, y)});
}

// carPicture(3, 2) names "LS_car_use_3_2.png". The number is the car drawn for the cycle; frame 1
// is used on the way in and frame 2 on the way out.
std::string carPicture(int number, int frame) {
    return formatText("LS_car_use_%d_%d.png", number, frame);
}

}  // namespace

eng::Scene* level_screen::createScene() {
    return sceneWith<level_screen>();
}

level_screen::~level_screen() {
    clearLayerPointer(Coin_level, _wallet);
}

bool level_screen::init() {
    if (!Layer::init()) return false;
    // Empties the reward slot while the map is built; a shop popup opened later fills it again in
    // its own init.
    Zorbix::removeZorbixRewardListener();

    ad_upside = false;
    FoodTaskCount = 0;
    VagitableCutCount = 0;

    if ((_wallet = eng::create<CoinManage>())) {
        Coin_level = _wallet;
        addChild(_wallet, kWalletZ);
        if (_wallet->coinPanel)
            _wallet->coinPanel->setPositionX(_wallet->coinPanel->getPositionX() + float(I5Width));
    }

    // islevelOpen is indexed by game number from 1. A game with no stored flag counts as closed.
    for (int n = 1; n <= kGames; ++n)
        islevelOpen[n] = eng::KeyValueStore::get().getIntegerForKey(formatText("islevel%d", n), 0);

    // The picture decides the map's size: it is centred on the map's origin, and the bounds keep the window
    // inside it (less the head-up margin at both sides).
    _mapPicture = eng::Sprite::create("LS_map_bg.png");
    _mapSize = _mapPicture->getContentSize();
    // With the anchor in the lower left corner, minus half the size puts the picture's centre on
    // the origin: a picture 2000 wide spans -1000 to 1000.
    _mapPicture->setAnchorPoint({0.0f, 0.0f});
    _mapPicture->setPosition(-_mapSize.width / 2, -_mapSize.height / 2);

    _map = PanZoomLayer::create();
    if (!_map) return false;
    addChild(_map, 0);
    // For a 2000 x 1500 picture and an I5Width of 100 the bounds run from -900 to 900 across and
    // from -750 to 750 upwards.
    _map->SetPanBoundsRect(eng::Rect(float(I5Width) - _mapSize.width / 2, -_mapSize.height / 2,
                                     _mapSize.width - 2.0f * float(I5Width), _mapSize.height));
    // This point lies beyond the bounds to the lower right, and setPosition clamps it, so the map
    // starts with the window at that corner. The bounds must therefore be set before.
    _map->setPosition(-_mapSize.width / 2, _mapSize.height + 200.0f);
    _map->addChild(_mapPicture, 2);
    // Has to follow SetPanBoundsRect, which computes a minimum of its own and would overwrite this
    // one.
    _map->SetMinScale(kMinScale);
    _map->SetMaxScale(kMaxScale);

    buildScenery();
    buildGames();

    const eng::Vec2 window = windowFactors();
    _comingSoon = createSprite(_map, "LS_comming_soon_borad.png", kComingSoonBoard, window.x, window.y, 3);
    // The two jumps cancel out, +10 and -10; the Place at the end removes any drift that relative
    // moves would build up over many rounds.
    _comingSoon->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::JumpBy::create(0.5f, {0, 10}, 1.0f, 1), eng::JumpBy::create(0.5f, {0, -10}, 1.0f, 1),
         eng::Place::create(kComingSoonBoard)})));
    // Draw order within the map: water 1, map picture 2, buildings, trees and ship 3, characters,
    // cars and gate 4, this part and the birds 5, the tap sparkle 50. This piece thus covers cars
    // and characters passing behind it.
    _upperPart = createSprite(_map, "LS_map_bg_up_part.png", {-4, -340}, window.x, window.y, 5);
    // Picture and position are placeholders; car_in_action sets both before the first frame.
    for (eng::Sprite*& car : _cars) car = createSprite(_map, carPicture(1, 1), {0, 0}, window.x, window.y, 4);
    _gate = createSprite(_map, kGateClosed, {-532, -513}, window.x, window.y, 4);

    // Called directly because the timer's first call comes a full cycle later. The cycle must be
    // longer than kCarOutDelay plus the 12 s the cars need to leave, or two drives would move the
    // same sprite.
    car_in_action();
    schedule(&level_screen::car_in_action, kCarCycleSeconds);
    scheduleOnce(&level_screen::character_action, kStrollDelay);
    // The ship calls twice in all: now and once more after kSecondShipDelay. The walks it starts
    // last up to 42 s, so a shorter delay would set two walks on one character.
    Ship_action();
    scheduleOnce(&level_screen::Ship_action, kSecondShipDelay);

    // One particle system for all taps: stopped here, then moved and restarted by onTouchesEnded.
    _tapParticle = eng::ParticleSystem::create("MS_click_level.plist");
    _tapParticle->setScale(1.0f);
    _map->addChild(_tapParticle, 50);
    _tapParticle->stopSystem();

    buildBirds();

    if (isIphon5) setScaleX(0.8f);

    // A child of the screen, so it stays put while the map pans. The I5Width shift moves it out to
    // the left on wide windows.
    _home = createSprite(this, "LS_home_button.png", {52.0f - float(I5Width), 701}, 1.0f, 1.0f, 0);

    scheduleOnce(&ScreenBase::KeyBackOn, 2.0f);
    setAnchorPoint({0.5f, 1.0f});
    schedule(&ScreenBase::viewScale, 0.0f);
    eng::listenTouches(this, &level_screen::onTouchesBegan, &level_screen::onTouchesMoved,
                       &level_screen::onTouchesEnded);
    scheduleUpdate();
    // Input stays off until one of the two branches below turns it on again; a new way through
    // here must schedule Touch_Enable as well.
    Touch_Disable();

    if (is_from_main) {
        // The opening pan from the main menu: down and back, not clamped, with the map deaf to touches.
        _map->runAction(
            eng::Sequence::create({eng::MoveBy::create(kOpeningLegSeconds, {0, -kOpeningLegDistance}),
                                   eng::MoveBy::create(kOpeningLegSeconds, {0, kOpeningLegDistance})}));
        // The map has touch handlers of its own, and a drag during the pan would shift it between
        // the two relative moves, so that it would end somewhere else.
        _map->Holding();
        PanZoomLayer* map = _map;
        scheduleOnce(
            [this, map](float) {
                Touch_Enable();
                map->UnHolding();
            },
            2.0f * kOpeningLegSeconds, "openingPanDone");
        // Used up by this visit, so the next one restores the saved position unless the flag is
        // raised again.
        is_from_main = false;
    } else {
        // Only the position was saved, not the zoom; setPosition clamps it at the new map's scale.
        _map->setPosition(MapMaintain);
        scheduleOnce(&ScreenBase::Touch_Enable, kInputDelay);
    }
    return true;
}

// Adds the fixed pieces of the map. The ship starts at kShipStart and waits there for Ship_action,
// which init calls once everything is built.
void level_screen::buildScenery() {
    _water = createSprite(_map, "LS_map_water.png", {106, -664}, 1.0f, 1.0f, 1);
    _fountain = createSprite(_map, "LS_Map_fountain_1.png", {-178, -20}, 1.0f, 1.0f, 3);
    _fountain->runAction(eng::RepeatForever::create(
        eng::Animate::create(eng::Animate::numberedFrames("LS_Map_fountain_%d.png", 1, 2), 0.3f)));
    _beach = createSprite(_map, "LS_beach_thumb.png", {229, -613}, 1.0f, 1.0f, 3);
    _ship = createSprite(_map, "LS_ship.png", kShipStart, 1.0f, 1.0f, 3);
    const eng::Size shipSize = _ship->getContentSize();
    // The passengers are children of the ship and sail with it; Ship_action hides each one when
    // its walking double appears on the quay.
    for (int p = 1; p <= 2; ++p)
        _passengers[size_t(p - 1)] = createSprite(_ship, formatText("LS_Ship_Ch_%d.png", p),
                                                  {shipSize.width / 2, shipSize.height / 2}, 1.0f, 1.0f, 3);
}

// One loop over the games also sets up the characters and trees, as long as n is within their
// smaller counts. Thumbnails start tinted and, from game 3 on, locked; the first update then opens
// those whose stored flag is 1.
void level_screen::buildGames() {
    for (int n = 1; n <= kGames; ++n) {
        eng::SkeletonAnimation* thumb =
            eng::SkeletonAnimation::createFrom(loadedCharacterSkeleton(formatText("LS_Level_Thumb_%d", n)));
        thumb->setPosition(kThumbnailPlaces[n - 1]);
        _map->addChild(thumb, 3);
        if (thumb->isLoaded()) thumb->setAnimation(0, "Animation", true);
        // The tint is the closed state itself, as isThumbnailOpen compares against white, so
        // kLockedTint must never be white.
        thumb->setColor(kLockedTint);
        _thumbs[size_t(n - 1)] = thumb;
        setLockShown(n, false);

        if (n <= kCharacters) {
            // Games 6 and 7 reuse the loaded data of characters 1 and 2, but each gets its own
            // animation object and moves independently.
            _characters[size_t(n - 1)] = eng::SkeletonAnimation::createFrom(
                loadedCharacterSkeleton(formatText("LS_Level_Ch_%d", kCharacterSkeleton[n - 1])));
            _map->addChild(_characters[size_t(n - 1)], 4);
        }
        if (n <= kTrees) {
            eng::Sprite* tree = createSprite(_map, "LS_tree.png", kTreePlaces[n - 1], 1.0f, 1.0f, 3);
            tree->setAnchorPoint({0.5f, 0.2f});
            // The pause of 3 or 4 s is drawn per tree, so the trees do not all sway in step. The
            // swings of 3 degrees cancel out, and the final RotateTo takes away what rounding
            // leaves.
            tree->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::DelayTime::create(float(drawInt(3, 4))), eng::RotateBy::create(1.0f, -3.0f),
                 eng::RotateBy::create(1.0f, 3.0f), eng::RotateBy::create(1.0f, -3.0f),
                 eng::RotateBy::create(1.0f, 3.0f), eng::RotateTo::create(1.0f, 0.0f)})));
            _trees[size_t(n - 1)] = tree;
        }
        // Games 1 and 2 are open from the first run and never show the lock.
        if (n >= 3) setLockShown(n, true);
    }

    // The stands of games 1 to 3; games 4 and 5 come off the ship, 6 and 7 stroll (the ambient routines).
    for (int n : {1, 2}) {
        eng::SkeletonAnimation* c = _characters[size_t(n - 1)];
        c->setPosition(n == 1 ? eng::Vec2(-420, 151) : eng::Vec2(-251, 227));
        // Idles once, then works the machine in a loop; no later routine touches these two.
        play(c, {{kSet, "B_Idle", false}, {kQueue, "B_Machine", true}});
    }
    eng::SkeletonAnimation* waver = _characters[2];
    waver->setPosition(126, 194);
    // Waves once, falls back to idling, and starts over every 5 s.
    waver->runAction(eng::RepeatForever::create(
        eng::Sequence::create({pose(waver, false, kKeepFacing, {{kSet, "Hi", false}, {kQueue, "Idle", true}}),
                               eng::DelayTime::create(5.0f)})));
    // Only the seventh is placed here; the fourth and fifth get their places from Ship_action.
    _characters[6]->setPosition(kStrollStart);
}

void level_screen::buildBirds() {
    const eng::Vec2 window = windowFactors();
    for (int b = 1; b <= kBirds; ++b) {
        const uint32_t r = eng::Random::get().arc4random();
        // Maps the 32-bit draw onto a scale between 0.1 and 0.2; a draw of 2147483648, half the
        // range, gives about 0.15. It is multiplied by the window factors per axis below.
        const float s = float(double(r) * 0.1 / 4294967295.0 + 0.1);
        eng::SkeletonAnimation* bird =
            eng::SkeletonAnimation::createWithFile("LS_Birds.json", "LS_Birds.atlas", 1.0f);
        bird->setPosition(kBirdStarts[b - 1]);
        bird->setToSetupPose();
        bird->clearTracks();
        bird->setScaleX(s * window.x);
        bird->setScaleY(s * window.y);
        _map->addChild(bird, 5);
        // Drawn once, so each bird flies the same flight every time.
        const float delay = float(drawInt(1, 3));
        const float seconds = float(drawInt(8, 14));
        const float dx = float(drawInt(-1500, -1350));
        const int back = drawInt(1, 3);
        // A lap is a pause, a flight of 1350 to 1500 to the left, and a jump back. The first lap
        // starts at the bird's own place and later ones at the drawn one: with back at 3 they
        // start from (1029, -646). The move is relative, so without the Place the bird would drift
        // away for good.
        bird->runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::DelayTime::create(delay), eng::MoveBy::create(seconds, {dx, 0}),
                                   eng::Place::create(kBirdStarts[back - 1])})));
        if (bird->isLoaded()) bird->setAnimation(0, kBirdAnimations[b - 1], true);
        _birds[size_t(b - 1)] = bird;
        _birdStart[size_t(b - 1)] = kBirdStarts[b - 1];
    }
}

// The lock is a slot of the thumbnail's skeleton, shown or hidden by its alpha. `game` must be 1
// to 15, since it indexes the array directly.
void level_screen::setLockShown(int game, bool shown) {
    eng::SkeletonAnimation* thumb = _thumbs[size_t(game - 1)];
    if (thumb && thumb->isLoaded()) thumb->setSlotAlpha(kLock, shown ? 1.0f : 0.0f);
}

// The colour doubles as the open flag, so any effect that recolours a thumbnail would also change
// what a tap on it does.
bool level_screen::isThumbnailOpen(int game) const {
    const eng::SkeletonAnimation* thumb = _thumbs[size_t(game - 1)];
    return thumb && thumb->getColor() == eng::Color3B::WHITE;
}

// Reads the store each frame, so a game bought in the popup opens without any message between the
// two. The colour test makes the change happen once per thumbnail. It works one way: a flag that
// goes back to 0 does not lock the thumbnail again.
void level_screen::update(float dt) {
    ScreenBase::update(dt);
    for (int n = 1; n <= kGames; ++n) {
        islevelOpen[n] = eng::KeyValueStore::get().getIntegerForKey(formatText("islevel%d", n), 0);
        if (islevelOpen[n] == 1 && !isThumbnailOpen(n)) {
            _thumbs[size_t(n - 1)]->setColor(eng::Color3B::WHITE);
            setLockShown(n, false);
        }
    }
}

// ---- Touches ----

bool level_screen::onTouchesBegan(eng::Touch* touch) {
    const eng::Vec2 point = convertTouchToNodeSpace(touch);
    _lastTouch = point;
    // Kept in screen coordinates for the tap test in onTouchesEnded.
    _touchBeganX = point.x;
    if (_home->getBoundingBox().containsPoint(point)) {
        playTapSound();
        // Input goes off at once, so the button cannot start a second exit while the wobble plays
        // out before the scene changes.
        Touch_Disable();
        Jelly_effect(_home, 0.0f, 1);
        scheduleOnce(&level_screen::Go_To_Main_Screen, kHomeDelay);
    }
    return true;
}

void level_screen::onTouchesMoved(eng::Touch* touch) {
    _lastMapTouch = _map->convertTouchToNodeSpace(touch);
    _lastTouch = convertTouchToNodeSpace(touch);
}

void level_screen::onTouchesEnded(eng::Touch* touch) {
    // Two coordinate systems are needed. Thumbnails are children of the map and are hit-tested in
    // its space. The drag distance is measured in screen space, because the map follows the finger
    // and in its own space a long drag would look like no movement.
    const eng::Vec2 tap = _map->convertTouchToNodeSpace(touch);
    _lastMapTouch = tap;
    _lastTouch = convertTouchToNodeSpace(touch);
    // A drag across the map pans it; only a touch that ends near where it began, sideways, is a tap.
    if (std::fabs(_touchBeganX - _lastTouch.x) > kTapSlack) return;

    // Where boxes overlap, the lowest game number wins, and the return at the end keeps one tap
    // from opening two games.
    for (int n = 1; n <= kGames; ++n) {
        eng::SkeletonAnimation* thumb = _thumbs[size_t(n - 1)];
        if (!thumb->getBoundingBox().containsPoint(tap)) continue;
        // Set for open and closed games alike; the purchase popup reads it while it is being
        // built, so it must come before that call.
        which_level = n;
        playTapSound();
        if (isThumbnailOpen(n)) {
            playEffectOnce("Sparkle 4.mp3");
            scheduleOnce(&level_screen::open_level, kOpenDelay);
            _tapParticle->setPosition(tap);
            _tapParticle->resetSystem();
            // Saved before the scene is replaced, since the map goes with it; init of the next
            // visit reads it back.
            MapMaintain = _map->getPosition();
            Touch_Disable();
            scheduleOnce(&ScreenBase::Touch_Enable, kOpenDelay);
        } else {
            open_level_purchase_popup();
            // The popup is already up here; the pause keeps quick further taps from acting
            // straight away.
            Touch_Disable();
            scheduleOnce(&ScreenBase::Touch_Enable, kLockedPause);
        }
        return;
    }
}

void level_screen::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    eng::Director::get().replaceScene(main_screen::createScene(), kMenuFadeSeconds);
}

// ---- Leaving ----

void level_screen::open_level() {
    eng::Director::get().replaceScene(loading_screen::createScene());
}

void level_screen::open_level(float) {
    open_level();
}

void level_screen::open_level_purchase_popup() {
    // Added to the screen rather than the map, so it neither pans nor zooms. If it cannot be
    // built, the map simply stays as it is.
    if (level_purchase_popup* popup = eng::create<level_purchase_popup>()) addChild(popup, kPopupZ);
}

void level_screen::Go_To_Main_Screen() {
    eng::Director::get().replaceScene(main_screen::createScene(), kMenuFadeSeconds);
}

void level_screen::Go_To_Main_Screen(float) {
    Go_To_Main_Screen();
}

void level_screen::show_add() {}

// ---- Ambient routines ----

void level_screen::car_in_action() {
    // Drawn anew each cycle and kept in the member, so car_out_action sends off the same two cars
    // that came in.
    for (int& number : _carPicture) number = drawInt(1, 4);
    eng::Sprite* car1 = _cars[0];
    eng::Sprite* car2 = _cars[1];
    eng::Sprite* gate = _gate;
    const int n1 = _carPicture[0], n2 = _carPicture[1];
    auto flip = [](eng::Sprite* car, bool flipped) {
        return call([car, flipped] { car->setFlippedX(flipped); });
    };

    car1->setPosition(kCarStart);
    car1->setFlippedX(false);
    car1->setTexture(carPicture(n1, 1));
    // The gate opens at 6 s and closes at 9 s, and the car is parked at 10 s. Turns are made by
    // mirroring the sprite between two straight stretches.
    car1->runAction(eng::Sequence::create({moveTo(3, -448, -390), flip(car1, true), moveTo(3, -557, -492),
                                           call([car1, gate] {
                                               gate->setTexture(kGateOpen);
                                               car1->setFlippedX(false);
                                           }),
                                           moveTo(3, -393, -600), call([car1, gate] {
                                               gate->setTexture(kGateClosed);
                                               car1->setFlippedX(true);
                                           }),
                                           place(-402, -626), moveTo(1, -357, -594)}));

    car2->setTexture(carPicture(n2, 1));
    car2->setFlippedX(false);
    car2->setPosition(kCarStart);
    // The 5 s head start of the first car keeps the shared gate free: this one opens it at 11 s,
    // after the first closed it at 9 s, closes it at 13 s and is parked at 14 s. Changing one
    // duration means checking the other car's times.
    car2->runAction(eng::Sequence::create({wait(5), moveTo(3, -448, -390), flip(car2, true),
                                           moveTo(3, -557, -492), call([car2, gate] {
                                               gate->setTexture(kGateOpen);
                                               car2->setFlippedX(false);
                                           }),
                                           moveTo(2, -469, -554), call([car2, gate, n2] {
                                               gate->setTexture(kGateClosed);
                                               car2->setFlippedX(true);
                                               car2->setTexture(carPicture(n2, 2));
                                           }),
                                           place(-482, -549), moveTo(1, -511, -576)}));

    // The delay must cover the 14 s the second car needs to park, because car_out_action moves
    // both cars at once without stopping earlier actions.
    scheduleOnce(&level_screen::car_out_action, kCarOutDelay);
}

void level_screen::car_in_action(float) {
    car_in_action();
}

void level_screen::car_out_action() {
    eng::Sprite* car1 = _cars[0];
    eng::Sprite* car2 = _cars[1];
    eng::Sprite* gate = _gate;
    const int n1 = _carPicture[0], n2 = _carPicture[1];
    auto gateTo = [gate](const char* picture) {
        return call([gate, picture] { gate->setTexture(picture); });
    };
    // Turns the car towards the exit and swaps in its second picture in the same step.
    auto turnOut = [](eng::Sprite* car, int number) {
        return call([car, number] {
            car->setFlippedX(false);
            car->setTexture(carPicture(number, 2));
        });
    };

    car1->setFlippedX(true);
    car1->setPosition(-357, -594);
    car2->setFlippedX(true);
    car2->setPosition(-519, -580);
    // The cars leave in reverse order so that they do not share the gate. The second opens it at 2
    // s and closes it at 5 s; this one waits 5 s, opens it at 9 s and closes it at 12 s.
    car1->runAction(eng::Sequence::create({wait(5), moveTo(2, -386, -616), turnOut(car1, n1),
                                           place(-378, -610), moveTo(2, -473, -554), gateTo(kGateOpen),
                                           moveTo(3, -709, -408), gateTo(kGateClosed)}));
    car2->runAction(eng::Sequence::create({moveTo(2, -479, -549), turnOut(car2, n2), place(-476, -554),
                                           gateTo(kGateOpen), moveTo(3, -709, -408), gateTo(kGateClosed)}));
}

void level_screen::car_out_action(float) {
    car_out_action();
}

// Starts five sequences at once, for the ship, its two passengers and two characters, tied
// together only by their durations. The ship docks at 5 s, leaves at 11 s and stops at 14 s, so
// both characters have to be ashore by 11 s.
void level_screen::Ship_action() {
    _ship->runAction(eng::Sequence::create(
        {eng::Place::create(kShipStart), moveTo(5, 10, -747), wait(6), moveTo(3, -200, -807)}));

    eng::SkeletonAnimation* fifth = _characters[4];
    eng::SkeletonAnimation* fourth = _characters[3];
    for (eng::SkeletonAnimation* c : {fifth, fourth}) {
        // Both doubles wait unseen on the quay until their own sequence shows them.
        play(c, {{kSet, "Idle", true}});
        c->setVisible(false);
        c->setPosition(kQuay);
    }
    // Each wait equals the first wait of the matching walk below, 6 s and 10 s, so a passenger
    // vanishes in the moment its double appears.
    _passengers[1]->runAction(eng::Sequence::create({wait(6), eng::Hide::create()}));
    _passengers[0]->runAction(eng::Sequence::create({wait(10), eng::Hide::create()}));

    // Both step off the ship the same way, the fifth game's character 4 s before the fourth's.
    auto ashore = [](eng::SkeletonAnimation* c, float firstWait, const char* turnAnimation) {
        // The shared way takes 14 s after the first wait: 1 + 2 + 2 + 3 + 3 + 3. Scaling down to
        // 0.8 and back to 1.0 makes the figure look further away in the middle of the climb.
        return std::vector<eng::Action*>{wait(firstWait),
                                         eng::Place::create(kQuay),
                                         eng::Show::create(),
                                         wait(1),
                                         pose(c, true, -1, {{kSet, "B_Walk2", true}}),
                                         moveTo(2, -77, -669),
                                         moveTo(2, -206, -597),
                                         face(c, 1),
                                         moveTo(3, -100, -454),
                                         scaleAndMove(3, 0.8f, -29, -387),
                                         scaleAndMove(3, 1.0f, 61, -306),
                                         pose(c, true, -1, {{kSet, turnAnimation, true}})};
    };

    // The shared way ends at 20 s and this part takes another 20, so the fifth game's character is
    // done at 40 s.
    std::vector<eng::Action*> steps5 = ashore(fifth, 6, "B_Walk2");
    for (eng::Action* a :
         {moveTo(6, -398, -83), face(fifth, 1), moveTo(2, -328, -8),
          pose(fifth, true, kKeepFacing, {{kSet, "B_Idle", false}, {kQueue, "Tap", true}}), wait(5),
          pose(fifth, true, kKeepFacing, {{kSet, "Walk_2", true}}), moveTo(2, -408, -78),
          pose(fifth, true, -1, {{kSet, "B_Walk2", true}}), moveTo(5, -701, 62)})
        steps5.push_back(a);
    fifth->runAction(eng::Sequence::create(steps5));

    // Ends at 10 + 14 + 18 = 42 s, the longest of the five; a further call of Ship_action has to
    // wait at least that long.
    std::vector<eng::Action*> steps4 = ashore(fourth, 10, "Walk_2");
    for (eng::Action* a :
         {moveTo(3, 191, -361), pose(fourth, true, 1, {{kSet, "B_Walk2", true}}), moveTo(3, 321, -250),
          pose(fourth, true, 1, {{kSet, "Idle", false}, {kQueue, "Tap", true}}), wait(2),
          pose(fourth, true, 1, {{kSet, "B_Walk2", true}}), moveTo(2, 419, -136),
          pose(fourth, true, -1, {{kSet, "Walk_2", true}}), moveTo(4, 623, -220), moveTo(4, 800, -400)})
        steps4.push_back(a);
    fourth->runAction(eng::Sequence::create(steps4));
}

void level_screen::Ship_action(float) {
    Ship_action();
}

// Starts two endless walks, so it must be called once per screen; a second call would set a second
// walk on each character.
void level_screen::character_action() {
    eng::SkeletonAnimation* seventh = _characters[6];
    eng::SkeletonAnimation* sixth = _characters[5];
    const Anim walkFront{kQueue, "F_Walk2", true};
    const Anim walkBack{kQueue, "B_Walk2", true};

    // The stretch both strollers walk first: down to the car park and back up to the middle of the park.
    auto firstStretch = [walkFront, walkBack](eng::SkeletonAnimation* c) {
        // Built afresh for each character, since the steps hold the figure they turn and an action
        // keeps its own progress. The Place at the start brings the figure back at the beginning
        // of each lap. The stretch takes 22 s.
        return std::vector<eng::Action*>{eng::Place::create(kStrollStart),
                                         pose(c, false, kKeepFacing, {walkFront}),
                                         moveTo(6, -282, -390),
                                         face(c, -1),
                                         moveTo(2, -384, -499),
                                         face(c, 1),
                                         moveTo(2, -215, -594),
                                         pose(c, true, -1, {walkBack}),
                                         moveTo(5, -27, -395),
                                         moveTo(3, 54, -302),
                                         pose(c, true, 1, {walkBack}),
                                         moveTo(4, -216, -175),
                                         face(c, -1)};
    };
    auto append = [](std::vector<eng::Action*>& walk, std::initializer_list<eng::Action*> more) {
        walk.insert(walk.end(), more.begin(), more.end());
    };

    // The seventh game's character walks three seconds behind the sixth's, then up to the top of the park
    // and out to the right.
    std::vector<eng::Action*> seventhWalk = {wait(3)};
    for (eng::Action* a : firstStretch(seventh)) seventhWalk.push_back(a);
    append(seventhWalk,
           {pose(seventh, true, 1, {walkBack}), moveTo(4, -495, -40), pose(seventh, true, -1, {walkBack}),
            moveTo(2, -465, 50), moveTo(5, -183, 204), pose(seventh, true, 1, {walkFront}),
            moveTo(2, -36, 155), pose(seventh, true, -1, {walkBack}), moveTo(2, 37, 212),
            pose(seventh, true, -1, {{kQueue, "F_Idle", false}, {kQueue, "F_Hi", true}}), wait(10),
            pose(seventh, true, kKeepFacing, {walkFront}), moveTo(2, -30, 160),
            pose(seventh, true, 1, {walkFront}), moveTo(7, 248, 13), moveTo(7, 423, -129),
            moveTo(3, 623, -240), moveTo(2, 823, -300), wait(5)});
    // The 3 s wait is part of the lap, which lasts 3 + 22 + 51 = 76 s. The sixth's lap takes 22 +
    // 31 = 53 s, so the two are three seconds apart in the first lap only and drift from then on.
    seventh->runAction(eng::Repeat::create(eng::Sequence::create(seventhWalk), eng::kRepeatForever));

    // The sixth game's character has an ice cream in the middle of the park, then walks out to the right.
    std::vector<eng::Action*> sixthWalk = firstStretch(sixth);
    // The closing wait of 5 s is spent at the far right end of the walk, before the jump back to
    // the start.
    append(sixthWalk,
           {moveTo(3, -90, -106), moveTo(2, -25, -90), pose(sixth, true, 1, {walkFront}), moveTo(3, 42, -143),
            pose(sixth, true, 1, {{kQueue, "F_Idle", false}, {kQueue, "F_Icream", true}}), wait(7),
            pose(sixth, true, 1, {walkFront}), moveTo(2, 113, -181), pose(sixth, true, -1, {walkBack}),
            moveTo(2, 168, -119), moveTo(2, 323, -52), pose(sixth, true, 1, {walkFront}),
            moveTo(5, 765, -280), wait(5)});
    sixth->runAction(eng::Repeat::create(eng::Sequence::create(sixthWalk), eng::kRepeatForever));
}

void level_screen::character_action(float) {
    character_action();
}
