/*
 * Builds the whole menu once in init(), adding the children from back to front and giving each
 * moving part its own endless action, so no per-frame update is written here. onTouchesBegan
 * hit-tests the button pictures by hand, and Play runs a short press animation that ends in
 * ReplaceScene(). The girl carries all costumes at once as skeleton slots: hide_character_slot()
 * blanks them, random_cloth_Display() shows one set, and animation_play() then keeps re-arming
 * itself. The daily-reward layer is shared through the global DC, which the destructor gives up
 * again. Random values come from one shared generator, so the order of the draws is part of the
 * behaviour.
 */
#include "game/navigation/main_screen.h"

#include "engine/audio/audio.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/CharacterSkeleCache.h"
#include "game/app/Globals.h"
#include "game/navigation/DailyChallenge.h"
#include "game/navigation/LevelScreenScroll.h"
#include "game/platform/Zorbix.h"
#include "game/shared/ScreenHelpers.h"

namespace {

// Both ends can be drawn: drawInt(0, 5) gives the shoe numbers 0 to 5, and drawInt(1, 17) has to
// stay inside the animation table.
int drawInt(int lo, int hi) {
    return eng::Random::get().uniformInt(lo, hi);
}

// The slot names that carry one costume number: goggles, both shoes and the two halves of the top.
const char* const kNumberedSlots[] = {"Googles", "ShoesL", "ShoesR", "CD", "CU"};

std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// A hop in place (three jumps of 5 units in 1 s) after a wait, then back to the resting place, for ever.
eng::Action* hopForever(float wait, const eng::Vec2& place) {
    // The wait is fixed when the action is built, so each round pauses equally long. The closing
    // Place puts the sprite back exactly, so small errors of the jumps cannot add up over many
    // rounds.
    return eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(wait), eng::JumpBy::create(1.0f, eng::Vec2(0, 0), 5.0f, 3),
         eng::Place::create(place)}));
}

// The two turns cancel out (-10 then +10 degrees in 2 s), so the angle does not drift however long
// it runs.
eng::Action* swingForever() {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateBy::create(1.0f, -10.0f), eng::RotateBy::create(1.0f, 10.0f)}));
}

// Takes twice `seconds` in all: pressPulse(1.1f, 0.3f) lasts 0.6 s. It ends on the absolute scale
// 1.0, so repeated taps do not let a button grow or shrink for good; it suits only sprites whose
// resting scale is 1.
eng::Action* pressPulse(float to, float seconds) {
    return eng::Sequence::create({eng::ScaleTo::create(seconds, to), eng::ScaleTo::create(seconds, 1.0f)});
}

}  // namespace

eng::Scene* main_screen::createScene() {
    return sceneWith<main_screen>();
}

main_screen::~main_screen() {
    // The comparison with _daily matters when a newer menu has already stored its own layer in DC:
    // that pointer must survive the end of this one.
    clearLayerPointer(DC, _daily);
}

// Gives 54 names: 25 numbered ones, the two shoes numbered 0, and 27 dress parts.
// hide_character_slot() walks the same set with its own loops, so a new slot has to be added in
// both places.
std::vector<std::string> main_screen::costumeSlotNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 5; ++n) {
        for (const char* prefix : kNumberedSlots) names.push_back(numbered(prefix, n));
    }
    names.push_back("ShoesL0");
    names.push_back("ShoesR0");
    for (int dress = 0; dress <= 5; ++dress) {
        // Dresses 0, 1 and 5 have a fifth part, the others four: D1_5 is listed, D2_5 is not. The
        // same rule is written out again in hide_character_slot() and random_cloth_Display().
        const int parts = (dress == 0 || dress == 1 || dress == 5) ? 5 : 4;
        for (int part = 1; part <= parts; ++part) names.push_back(formatText("D%d_%d", dress, part));
    }
    return names;
}

const std::vector<std::string>& main_screen::girlAnimationNames() {
    // The empty entry at index 0 lets a number drawn from 1 to 17 serve directly as the index. A
    // further name also needs the limits in animation_play() and the size of _animationNames
    // raised.
    static const std::vector<std::string> names = {"",
                                                   "Looking_Around",
                                                   "Looking_Down",
                                                   "Looking_Left",
                                                   "Looking_Left_Cross_Down",
                                                   "Looking_Left_Cross_UP",
                                                   "Looking_Right",
                                                   "Looking_Right_Cross_Down",
                                                   "Looking_Right_Cross_UP",
                                                   "Looking_Up",
                                                   "Dance_1",
                                                   "Dance_2",
                                                   "Dance_3",
                                                   "Dance_4",
                                                   "Dance_5",
                                                   "Dance_6",
                                                   "Dance_7",
                                                   "Dance_8"};
    return names;
}

eng::Sprite* main_screen::addSprite(const std::string& picture, const eng::Vec2& position, int z) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(position);
    addChild(sprite, z);
    return sprite;
}

bool main_screen::init() {
    if (!Layer::init()) return false;

    Zorbix::hideRectangleBanner();
    is_from_main = true;
    isFirstLoding = true;

    // The daily reward decides in its own build whether its popup shows.
    if ((_daily = eng::create<DailyChallenge>())) {
        // DC is how onKeyReleased reaches the popup. The z of 1000 lies above the highest one used
        // by the menu's own children, the icon sprite's 510.
        DC = _daily;
        addChild(_daily, 1000);
    }

    _sky = addSprite("MS_sky.png", {512, 384});

    // Only the first crossing starts here. Later rounds re-enter at x -100, so the first covers
    // 1636 units in 30 s and the following ones 1600.
    _cloudStart[0] = {-136, 700};
    _cloud1 = addSprite("MS_cloud.png", _cloudStart[0]);
    _cloud1->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(30.0f, {1500, 700}), eng::Place::create({-100, 700})})));

    // The position given here does not matter, because the flight below begins with a Place. Swing
    // and flight run side by side without conflict, as one changes only the rotation and the other
    // only the position. The off-centre anchor is the point the balloon swings about.
    _balloon1 = addSprite("MS_Ballon.png", {0, 0});
    _balloon1->setAnchorPoint({0.9f, 0.1f});
    _balloon1->runAction(swingForever());
    _balloon1->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Place::create({356, 263}), eng::MoveTo::create(30.0f, {242, 868}),
                               eng::DelayTime::create(float(drawInt(3, 4)))})));

    _cloudStart[1] = {-336, 680};
    _cloud2 = addSprite("MS_cloud.png", _cloudStart[1]);
    _cloud2->setFlippedX(true);
    _cloud2->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(40.0f, {1500, 680}), eng::Place::create({-150, 680})})));

    // The mirror image of the first balloon: the picture is flipped and the anchor moves from 0.9
    // to 0.1, so the swing still turns about the same spot of the drawing.
    _balloon2 = addSprite("MS_Ballon.png", {0, 0});
    _balloon2->setFlippedX(true);
    _balloon2->setAnchorPoint({0.1f, 0.1f});
    _balloon2->runAction(swingForever());
    _balloon2->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::Place::create({656, 292}), eng::MoveTo::create(30.0f, {859, 868}),
                               eng::DelayTime::create(float(drawInt(3, 4)))})));

    addBird(0, {1300, 726}, "Fly");
    addBird(1, {1200, 686}, "Fly_EB");
    addBird(2, {1100, 646}, "Fly");

    _background = addSprite("MS_bg.png", {512, 384});

    // The girl, title 1, the vendor and title 2 are added between the background and the
    // foreground picture, which places them in depth between the two; moving one of these calls
    // changes what covers what.
    _girl = eng::SkeletonAnimation::createFrom(loadedCharacterSkeleton("Girl"));
    _girl->setPosition(312, 82);
    _girl->setScale(0.4f);
    addChild(_girl, 0);

    addTitle(_title1, 1, {535, 485}, 0.5f);

    _vendor = eng::SkeletonAnimation::createFrom(loadedCharacterSkeleton("LS_Level_Ch_1"));
    _vendor->setPosition(312, 82);
    _vendor->setScale(1.5f);
    addChild(_vendor, 0);
    startVendorWalk();

    addTitle(_title2, 2, {511, 464}, 1.0f);

    _foreground = addSprite("MS_bg_up.png", {512, 384});

    _play = addSprite("MS_Play.png", {514, 290});
    _play->setScale(0.0f);
    // Growing takes until 1.5 s (0.5 s wait plus 1.0 s), and the hop below waits at least 2 s, so
    // the two do not overlap. The hop's place must equal the sprite's own position, or Play would
    // jump there after its first round.
    _play->runAction(eng::Sequence::create(
        {eng::DelayTime::create(0.5f), eng::EaseBackInOut::create(eng::ScaleTo::create(1.0f, 1.0f))}));
    _play->runAction(hopForever(float(drawInt(2, 3)), {514, 290}));

    _sound = addSprite(isMusic != 0 ? "MS_Sound_On.png" : "MS_Sound_Off.png", {-500, 597});

    // Parked out of sight until it flies in at 1.0 s.
    _more = addSprite("MS_More.png", {1e8f, 1e8f});
    // The flight ends at 1.5 s, well before the first hop at 4 s or later. Its target and the
    // hop's resting place are the same point and have to be changed together.
    _more->runAction(eng::Sequence::create(
        {eng::DelayTime::create(1.0f), eng::EaseBackOut::create(eng::MoveTo::create(0.5f, {641, 163}))}));
    _more->runAction(hopForever(float(drawInt(4, 5)), {641, 163}));

    _rate = addSprite("MS_Rate.png", {387, -300});

    // At 1.0 s title 2 begins to grow, so the sound falls together with it.
    scheduleOnce([this](float) { Title_Sound(); }, 1.0f, "Title_Sound");
    // The Back key is switched on only after 2 s, once the opening animations of Play and More are
    // over.
    scheduleOnce([this](float) { KeyBackOn(); }, 2.0f, "KeyBackOn");

    // Squeezes the whole layer. The touch handlers convert into the layer's own space, so the hit
    // tests still match the pictures.
    if (isIphon5) setScaleX(0.8f);

    // These three calls depend on their order: hiding after the draw would blank the new costume,
    // and the draws for costume and dance take their values from the generator in this sequence.
    hide_character_slot();
    random_cloth_Display();
    animation_play();

    // Loaded and stopped in advance, far outside the view, so that a press on Play only has to
    // move and restart it.
    _clickParticle = eng::ParticleSystem::create("MS_click_level.plist");
    _clickParticle->setScale(1.0f);
    _clickParticle->setPosition(1e8f, 1e8f);
    _clickParticle->stopSystem();
    addChild(_clickParticle, 10);

    _iconAd = addSprite("AD-iconVashku.png", {44000, -350}, 510);
    _iconAd->setGlobalZOrder(10);
    _iconAd->runAction(eng::RepeatForever::create(pressPulse(1.1f, 0.5f)));
    // Asked once, at build time: an icon that finishes loading later does not appear on this menu.
    // The sprite waits at x 44000 until then.
    if (Zorbix::isIconADLoaded()) {
        _iconAd->setPosition(-40, 111);
        StoreiconadX = 71;
        StoreiconadY = 119;
        // The pair is the centre of the icon in design units. With the size 80 by 100 it covers x
        // 31 to 111 and y 69 to 169.
        Zorbix::showIconAd(StoreiconadX, StoreiconadY, 80, 100);
    } else {
        // The icon belongs to the Java side, so one shown earlier would otherwise remain over this
        // menu.
        Zorbix::hideIconAd();
    }

    // Comes last because the handlers use the sprites without null checks; all of them must exist
    // before a touch can arrive.
    eng::listenTouches(this, &main_screen::onTouchesBegan, &main_screen::onTouchesMoved,
                       &main_screen::onTouchesEnded);
    return true;
}

// Wait, flight time and distance are drawn once per bird, so a bird repeats the same flight while
// the three differ from each other. `index` must be 0 to 2, the size of _birds and _birdStart.
void main_screen::addBird(int index, const eng::Vec2& start, const char* animation) {
    // The size is drawn before the bird is loaded; the flight values after, in wait, time, distance order.
    const float r = float(double(eng::Random::get().arc4random()) / 4294967295.0);
    eng::SkeletonAnimation* bird =
        eng::SkeletonAnimation::createWithFile("LS_Birds.json", "LS_Birds.atlas", 1.0f);
    bird->setPosition(start);
    bird->setToSetupPose();
    bird->clearTracks();
    // r runs from 0 to 1, which gives a scale from 0.1 to 0.2; r = 0.5 gives 0.15.
    bird->setScale(0.1f + 0.1f * r);
    addChild(bird, 0);
    const float wait = float(drawInt(1, 3));
    const float seconds = float(drawInt(8, 14));
    // Long enough to leave on the left from any of the three starts: from x 1300 the shortest
    // flight ends at -50, from 1100 the longest at -400.
    const float dx = float(drawInt(-1500, -1350));
    bird->runAction(eng::RepeatForever::create(eng::Sequence::create(
        {eng::DelayTime::create(wait), eng::MoveBy::create(seconds, {dx, 0}), eng::Place::create(start)})));
    // Without its skeleton the bird keeps its flight action but gets no animation.
    if (bird->isLoaded()) bird->setAnimation(0, animation, true);
    _birds[index] = bird;
    _birdStart[index] = start;
}

// Fills the member passed as `title`; n is 1 or 2 and chooses both the picture and the entry n - 1
// of _titleStart. The title first grows from 0 to full size, then bounces in rounds of 3 s.
void main_screen::addTitle(eng::Sprite*& title, int n, const eng::Vec2& place, float firstDelay) {
    title = addSprite(formatText("MS_Tital_%d.png", n), place);
    // Anchored at the middle of its lower edge, so the title grows upwards from `place` instead of
    // about its centre.
    title->setAnchorPoint({0.5f, 0.0f});
    title->setScale(0.0f);
    _titleStart[n - 1] = place;
    eng::Action* bounce = eng::Sequence::create(
        {eng::JumpBy::create(1.0f, {0, 10}, 10.0f, 1), eng::JumpBy::create(1.0f, {0, -10}, 10.0f, 1),
         eng::ScaleTo::create(0.5f, 1.1f), eng::ScaleTo::create(0.5f, 1.0f), eng::Place::create(place)});
    // The endless bounce has to stand last, since a step after it would never get its turn.
    title->runAction(
        eng::Sequence::create({eng::DelayTime::create(firstDelay), eng::ScaleTo::create(1.0f, 1.0f),
                               eng::RepeatForever::create(bounce)}));
}

// One round lasts 11 s: 3 s walking in from the right, 5 s at the machine, 3 s walking out, after
// which Place puts him back at the entrance. The callbacks hold the bare vendor pointer, which
// works because the vendor himself runs the action.
void main_screen::startVendorWalk() {
    eng::SkeletonAnimation* vendor = _vendor;
    auto walk = [vendor](std::vector<const char*> animations) {
        return eng::CallFunc::create([vendor, animations] {
            // Clearing comes first because the animations are queued as loops: a new one would
            // otherwise line up behind the old instead of replacing it at once.
            vendor->clearTracks();
            vendor->setScaleX(1.5f);
            if (!vendor->isLoaded()) return;
            for (const char* name : animations) vendor->addAnimation(0, name, true);
        });
    };
    vendor->runAction(eng::Repeat::create(
        eng::Sequence::create({eng::Place::create({1122, 105}), walk({"B_Walk2"}),
                               eng::MoveTo::create(3.0f, {917, 218}), walk({"B_Machine", "F_Idle"}),
                               eng::DelayTime::create(5.0f), walk({"F_Walk2"}),
                               eng::MoveTo::create(3.0f, {1123, 158})}),
        eng::kRepeatForever));
}

// Slots are shown and hidden by alpha alone, so the skeleton stays unchanged. Without a loaded
// skeleton the call does nothing, which lets the costume methods run regardless.
void main_screen::setGirlSlot(const std::string& slot, bool shown) {
    if (_girl->isLoaded()) _girl->setSlotAlpha(slot, shown ? 1.0f : 0.0f);
}

// The loop starts at 1, so the shoes and the dress numbered 0 need their own lines below; leaving
// them out would show them under any other costume.
void main_screen::hide_character_slot() {
    for (int n = 1; n <= 5; ++n) {
        for (const char* prefix : kNumberedSlots) setGirlSlot(numbered(prefix, n), false);
        for (int part = 1; part <= 4; ++part) setGirlSlot(formatText("D%d_%d", n, part), false);
        if (n == 1 || n == 5) setGirlSlot(formatText("D%d_5", n), false);
    }
    setGirlSlot("ShoesL0", false);
    setGirlSlot("ShoesR0", false);
    for (int part = 1; part <= 5; ++part) setGirlSlot(formatText("D0_%d", part), false);
}

// Only adds slots, so hide_character_slot() must have run before, or two costumes would overlap.
// Shoes and dress may be 0, but goggles and top start at 1 because they have no slot numbered 0.
// Shoes 0 with dress 3, for example, shows ShoesL0, ShoesR0 and D3_1 to D3_4.
void main_screen::random_cloth_Display() {
    _costume.shoes = drawInt(0, 5);
    _costume.top = drawInt(1, 5);
    _costume.dress = drawInt(0, 5);
    _costume.goggles = drawInt(1, 5);
    setGirlSlot(formatText("Googles%d", _costume.goggles), true);
    setGirlSlot(formatText("ShoesL%d", _costume.shoes), true);
    setGirlSlot(formatText("ShoesR%d", _costume.shoes), true);
    setGirlSlot(formatText("CD%d", _costume.top), true);
    setGirlSlot(formatText("CU%d", _costume.top), true);
    for (int part = 1; part <= 4; ++part) setGirlSlot(formatText("D%d_%d", _costume.dress, part), true);
    if (_costume.dress == 0 || _costume.dress == 1 || _costume.dress == 5)
        setGirlSlot(formatText("D%d_5", _costume.dress), true);
}

// Plays one animation without looping and arms an action that calls this method again when it has
// run out, so the dance is an endless chain of single draws. The same animation may come twice in
// a row.
void main_screen::animation_play() {
    const std::vector<std::string>& names = girlAnimationNames();
    for (int k = 1; k <= 17; ++k) _animationNames[k] = names[size_t(k)];
    // Drawn before the load check, so the shared generator advances here even when the girl has no
    // skeleton.
    const int k = drawInt(1, 17);
    // A girl whose skeleton did not load has nothing to play; her loop would only spin.
    if (!_girl->isLoaded()) return;
    eng::TrackEntry* entry = _girl->addAnimation(0, _animationNames[k], false, 0.0f);
    // A missing animation waits a second rather than asking again every frame.
    const float seconds = entry && entry->getAnimationEnd() > 0.0f ? entry->getAnimationEnd() : 1.0f;
    // The timer runs on the girl, a child of this layer, so the captured `this` is the layer that
    // holds her. An animation of 2.5 s brings the next draw after 2.5 s.
    _girl->runAction(eng::Sequence::create(
        {eng::DelayTime::create(seconds), eng::CallFunc::create([this] { animation_play(); })}));
}

void main_screen::Title_Sound() {
    playEffectOnce("MS_title_sound.mp3");
}

void main_screen::ReplaceScene() {
    eng::Director::get().replaceScene(LevelScreenScroll::createScene(), kPlayFadeSeconds);
}

void main_screen::MoreAppCall() {
    Zorbix::showMoreApps();
}

void main_screen::RateCall() {}

// The first picture that contains the point wins and the rest are not tested. The point is
// compared in the layer's own space, where the bounding boxes of its children also lie.
bool main_screen::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    const eng::Vec2 p = _lastTouch;
    if (_play->getBoundingBox().containsPoint(p)) {
        Touch_Disable();
        // Ends the growing and the hop, which would otherwise go on changing the scale and
        // position during the press.
        _play->stopAllActions();
        playEffectOnce("tool_particle.mp3");
        _clickParticle->setPosition(_play->getPosition());
        _clickParticle->resetSystem();
        // The icon is drawn by the Java side and is no node of this scene, so replacing the scene
        // would not remove it.
        Zorbix::hideIconAd();
        // Input stays off until the fade has brought the level-select list in.
        _play->runAction(eng::Sequence::create({eng::ScaleTo::create(kPlayPressSeconds / 2, 1.1f),
                                                eng::ScaleTo::create(kPlayPressSeconds / 2, 1.0f),
                                                eng::CallFunc::create([this] { ReplaceScene(); })}));
    } else if (_sound->getBoundingBox().containsPoint(p)) {
        playTapSound();
        _sound->runAction(pressPulse(1.1f, 0.3f));
        eng::Audio& audio = eng::Audio::get();
        // Muting sets both volumes to 0 rather than stopping playback. Switching back on restores
        // the effects to 1.0 but the music only to 0.2, which keeps it in the background.
        if (isMusic == 1) {
            isMusic = 0;
            _sound->setTexture("MS_Sound_Off.png");
            audio.setEffectsVolume(0.0f);
            audio.setBackgroundMusicVolume(0.0f);
        } else {
            isMusic = 1;
            _sound->setTexture("MS_Sound_On.png");
            audio.setEffectsVolume(1.0f);
            audio.setBackgroundMusicVolume(0.2f);
        }
    } else if (_more->isVisible() && _more->getBoundingBox().containsPoint(p)) {
        playTapSound();
        _more->runAction(eng::Sequence::create({pressPulse(0.9f, 0.2f), eng::CallFunc::create([this] {
                                                    Touch_Enable();
                                                    MoreAppCall();
                                                })}));
    } else if (_rate->getBoundingBox().containsPoint(p)) {
        Touch_Disable();
        playTapSound();
        // RateCall() waits for the 0.4 s pulse, and touches are off meanwhile, so a second tap
        // cannot start another one.
        _rate->runAction(eng::Sequence::create({pressPulse(0.9f, 0.2f), eng::CallFunc::create([this] {
                                                    Touch_Enable();
                                                    RateCall();
                                                })}));
    } else if (_title1->getOpacity() == 255 && _title1->getBoundingBox().containsPoint(p)) {
        // Opacity 250 marks the title as busy for the 1.5 s of its wobble.
        _title1->setOpacity(250);
        playEffectOnce("MS_title_sound.mp3");
        eng::Sprite* title = _title1;
        // Stretches the title wide (1.1 by 1.0), then tall (1.0 by 1.1), then back to normal, 0.5
        // s each; the final callback makes it tappable again.
        _title1->runAction(eng::Sequence::create(
            {eng::EaseBackOut::create(eng::ScaleTo::create(0.5f, 1.1f, 1.0f)),
             eng::ScaleTo::create(0.5f, 1.0f, 1.1f), eng::ScaleTo::create(0.5f, 1.0f, 1.0f),
             eng::CallFunc::create([title] { title->setOpacity(255); })}));
    }
    return true;
}

void main_screen::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void main_screen::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
}

void main_screen::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    // The background's delay is the 1 s guard between two Back presses.
    if (_background->getNumberOfRunningActions() != 0) return;
    _background->runAction(eng::DelayTime::create(1.0f));
    if (isDaily_Popup && DC) DC->ExitPopup();
}
