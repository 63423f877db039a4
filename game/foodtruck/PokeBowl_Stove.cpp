#include "game/foodtruck/PokeBowl_Stove.h"

#include "engine/core/actions.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

namespace {

constexpr eng::Vec2 kParked{1e8f, 1e8f};

// The stove button's pictures, off and on.
const char* const kButtonOff = "StoveView_StoveBtn1.png";
const char* const kButtonOn = "StoveView_StoveBtn2.png";

// The rice in the pot (pot space), by stage.
const char* const kRicePictures[3] = {"PokeBowl_Rice1.png", "PokeBowl_Rice2.png", "PokeBowl_Rice3.png"};
constexpr eng::Vec2 kRiceInPot[3] = {{193, 306}, {193, 306}, {189, 346}};

// The tools: picture and place on the tool plate, by number.
struct ToolRow {
    const char* picture;
    eng::Vec2 onPlate;
};
constexpr ToolRow kToolRows[PokeBowl_Stove::kTools] = {
    {"PokeBowl_Tool1.png", {146, 217}},
    {"Pizza_BreadMacking_Jug.png", {155, 211}},
    {"Pizza_BreadMacking_Jug.png", {155, 211}},
    {"PokeBowl_EggPlate.png", {137, 167}},
};

// Particles and their places; the two streams into the bowl and of water draw above the pot.
const char* const kSwitchBurstFile = "InuctionStart.plist";
const char* const kRiceStreamFile = "RiceDrop.plist";
const char* const kWaterStreamFile = "WaterPour.plist";
const char* const kSmokeFile = "CoockSmok.plist";
constexpr eng::Vec2 kSwitchBurstAt{526, 403}, kPotStreamAt{551, 587}, kWaterStreamAt{563, 556},
    kSmokeAt{520, 442};
constexpr float kBowlStreamX = 214.0f, kBowlStreamY = 406.0f;
constexpr int kStreamZ = 2, kRaisedZ = 1;

// Switching on: the pot slides onto the stove after 0.5 s in 0.6 s, the tool plate comes after 1 s in 0.5 s.
constexpr float kPotInDelay = 0.5f, kPotIn = 0.6f, kToolPlateInDelay = 1.0f, kToolPlateIn = 0.5f;
// The rice-ready tap: the lid lifts in 0.7 s; the bowl plate comes after 1 s in 0.7 s.
constexpr float kLidMove = 0.7f, kBowlPlateInDelay = 1.0f, kBowlPlateIn = 0.7f;
// The tool plate leaves and comes back in 0.7 s.
constexpr float kToolPlateSlide = 0.7f;

// A pour: the sound starts 0.5 s after the drop; how long each pour sound lasts.
constexpr float kPourSoundDelay = 0.5f, kRicePourSound = 1.59f, kWaterPourSound = 1.5f;
const char* const kRicePourFile = "pour_cakemix.mp3";
const char* const kWaterPourFile = "pour_milk.mp3";
// Poured tools are tipped this far (degrees).
constexpr float kTipped = -80.0f;

// The rice drop: the bag tips in 0.2 s at its place over the pot and pours 2.5 s; the raw rice grows from
// 0.5 s in 1 s; the bag shows on the plate again at 2.5 s; the plate leaves at 4 s, swaps to the first jug
// while away (1 s) and comes back; the hint follows after 6 s.
constexpr eng::Vec2 kRiceBagPours{627, 639};
constexpr float kTipTime = 0.2f, kRicePour = 2.5f, kGrowDelay = 0.5f, kGrowTime = 1.0f, kBackOnPlate = 2.5f,
                kRicePlateLeave = 4.0f, kPlateAwayPause = 1.0f, kRiceHintDelay = 6.0f;

// A water drop: the jug pours at its place over the pot; the water grows from 0.5 s in 1 s; the jug pours
// 2.5 s; the tool plate leaves 2.5 s after the drop.
constexpr eng::Vec2 kJugPours{651, 578};
constexpr float kWaterPour = 2.5f, kWaterPlateLeave = 2.5f;
// After the first water: the button's tap hint from 12 s; the lid closes from 4 s in 0.7 s; the rice cooks
// in three stages (water and raw rice fade out from 5 s in 3 s, the half-cooked rice comes from 5 s in 2 s
// and goes from 8 s in 5 s, the cooked rice comes from 8 s in 5 s).
constexpr float kReadyHintDelay = 12.0f, kLidCloseDelay = 4.0f, kStageOneAt = 5.0f, kStageOneFade = 3.0f,
                kHalfComes = 2.0f, kStageTwoAt = 8.0f, kStageTwoFade = 5.0f;
// After the second water: the hint from 5 s.
constexpr float kSecondWaterHintDelay = 5.0f;

// The pour into the bowl: the pot tipped -60 degrees at its pouring place; after 3 s it turns back in 0.2 s
// and returns to the stove in 0.3 s; the bowl's rice grows from 0.3 s in 3 s and the pot's fades from 0.5 s
// in 3 s; the bowl plate waits 0.5 s + 3 s (a scale to the 1 it already has) + 2 s and leaves in 0.7 s.
constexpr float kPourX = 388.0f, kPourY = 500.0f, kPourTurn = -60.0f;
constexpr float kPourHold = 3.0f, kTurnBack = 0.2f, kPotBack = 0.3f, kBowlRiceDelay = 0.3f,
                kBowlRiceGrow = 3.0f, kPotRiceDelay = 0.5f, kPotRiceFade = 3.0f, kBowlPlateWait = 0.5f,
                kBowlPlateHold = 3.0f, kBowlPlatePause = 2.0f, kBowlPlateLeave = 0.7f, kServeHintDelay = 3.0f;
constexpr eng::Vec2 kBowlPlateOut{-800, 0};

// The hints: from the tool plate's corner into the pot; from the pot to the bowl; taps on the button.
constexpr float kToolHintFromX = 875.0f, kToolHintFromY = 626.0f;
constexpr eng::Vec2 kToolHintTo{520, 471}, kServeHintFrom{535, 489}, kServeHintTo{142, 270};
constexpr float kHintScale = 0.6f, kFirstHintDelay = 1.5f, kSwitchHintDelay = 3.0f, kServeHintStart = 1.5f;
constexpr int kHintForever = -2, kRiceHintTurn = 2, kTapDy = 10;

eng::ParticleSystem* stoppedParticle(eng::Node* layer, const char* file, const eng::Vec2& at, int z) {
    eng::ParticleSystem* p = eng::ParticleSystem::create(file);
    p->setPosition(at);
    p->stopSystem();
    layer->addChild(p, z);
    return p;
}

}  // namespace

eng::Scene* PokeBowl_Stove::createScene() {
    return sceneWith<PokeBowl_Stove>();
}

eng::Vec2 PokeBowl_Stove::toolPlateHome() {
    return {kToolPlateHomeX + edgeOffset(), kToolPlateHomeY};
}

eng::Vec2 PokeBowl_Stove::bowlPlateStop() {
    return {kBowlPlateStopX - leftEdgeOffset(), kBowlPlateY};
}

eng::Vec2 PokeBowl_Stove::pourPlace() {
    return {kPourX - leftEdgeOffset(), kPourY};
}

eng::Vec2 PokeBowl_Stove::bowlStreamPlace() {
    return {kBowlStreamX - leftEdgeOffset(), kBowlStreamY};
}

bool PokeBowl_Stove::init() {
    if (!initFrame(Poke_stove_hint, Poke_stove_Setting)) return false;
    _background = addBackground("StoveView_BG.png");
    _switchBurst = stoppedParticle(this, kSwitchBurstFile, kSwitchBurstAt, 0);
    _button = createSprite(this, kButtonOff, kButtonAt, 1, 1, 0);
    _pan = createSprite(this, "StoveView_Stove.png", kPotAway, 1, 1, 0);
    _pan->setOpacity(254);
    for (int stage = 1; stage <= 3; ++stage)
        _rice[size_t(stage - 1)] =
            createSprite(_pan, kRicePictures[stage - 1], kRiceInPot[stage - 1], 1, 1, 0);
    _rice[0]->setScale(0);
    _rice[1]->setOpacity(0);
    _rice[2]->setOpacity(0);
    _potEggs = createSprite(this, "PokeBowl_EggPlate.png", kPotContents, 1, 1, 0);
    _potEggs->setVisible(false);
    _potWater = createSprite(this, "PokeBowl_water.png", kPotContents, 0, 0, 0);
    _panFront = createSprite(this, "StoveView_Stove_Up2.png", kPotAway, 1, 1, 0);
    _lid = createSprite(this, "StoveView_StoveUp.png", kLidAway, 1, 1, 0);
    addToolPlate(kToolPlateAway, 0);
    setToolPlateHome(toolPlateHome());
    buildTools();

    _bowlPlate = createSprite(this, kToolPlatePicture, kBowlPlateAway, 1, 1, 0);
    _bowlPlate->setFlippedX(true);
    _bowl = createSprite(_bowlPlate, "PokeBowl_Bowl.png", kBowlOnPlate, 1, 1, 0);
    _bowlRice = createSprite(_bowlPlate, "PokeBowl_BowlRice.png", kBowlOnPlate, 0, 0, 0);
    _bowlFront = createSprite(_bowlPlate, "PokeBowl_BowlUp.png", kBowlOnPlate, 1, 1, 0);

    _riceIntoPot = stoppedParticle(this, kRiceStreamFile, kPotStreamAt, 0);
    _riceIntoBowl = stoppedParticle(this, kRiceStreamFile, bowlStreamPlace(), kStreamZ);
    _waterStream = stoppedParticle(this, kWaterStreamFile, kWaterStreamAt, kStreamZ);
    _smoke = stoppedParticle(this, kSmokeFile, kSmokeAt, 0);

    if (Hand_Indication* hint = getHint())
        hint->Tap_Effect(kButtonAt, 0, kFirstHintDelay, kHintScale, kHintForever, 0, kTapDy);
    schedule(&ScreenBase::viewScale);
    finishFrame();
    return true;
}

void PokeBowl_Stove::buildTools() {
    for (int k = 1; k <= kTools; ++k) {
        const ToolRow& row = kToolRows[k - 1];
        eng::Sprite* item = createSprite(getToolPlate(), row.picture, row.onPlate, 1, 1, 0);
        item->setVisible(false);
        eng::Sprite* use = createSprite(this, row.picture, kParked, 1, 1, 0);
        use->setVisible(false);
        _items[size_t(k - 1)] = item;
        _uses[size_t(k - 1)] = use;
    }
    _items[0]->setVisible(true);
}

void PokeBowl_Stove::placePot(const eng::Vec2& at, float rotation, int z) {
    for (eng::Sprite* part : {_pan, _panFront}) {
        part->setPosition(at);
        part->setRotation(rotation);
        part->setLocalZOrder(z);
    }
}

// ---- Touches ----

bool PokeBowl_Stove::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    const eng::Vec2 at = layerPoint(touch);
    if (_button->getBoundingBox().containsPoint(at)) {
        if (_button->getOpacity() == 255)
            switchOn();
        else if (_button->getOpacity() == 253)
            riceReady();
    }
    const eng::Vec2 onPlate = pointIn(getToolPlate(), touch);
    for (int k = 1; k <= kTools; ++k) {
        if (isToolPlateMoving() || !canPick(_items[size_t(k - 1)], onPlate, true)) continue;
        playTapSound();
        _selected = k;
    }
    if (canPick(_pan, at)) {
        playTapSound();
        _potDrag = true;
    }
    return true;
}

void PokeBowl_Stove::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    if (_selected) dragTool(touch);
    if (_potDrag) dragPot(touch);
}

void PokeBowl_Stove::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    showPanel();
    if (_selected) {
        _items[size_t(_selected - 1)]->setVisible(true);
        _uses[size_t(_selected - 1)]->setVisible(false);
        _selected = 0;
    } else if (_potDrag) {
        placePot(kPotOnStove, _pan->getRotation(), 0);
        _potDrag = false;
    }
}

// ---- The stove button ----

void PokeBowl_Stove::switchOn() {
    playTapSound();
    _switchBurst->resetSystem();
    _button->setOpacity(254);
    _button->setTexture(kButtonOn);
    for (eng::Sprite* part : {_pan, _panFront})
        part->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kPotInDelay), eng::MoveTo::create(kPotIn, kPotOnStove)}));
    getToolPlate()->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kToolPlateInDelay), eng::MoveTo::create(kToolPlateIn, toolPlateHome())}));
    Hand_Indication* hint = getHint();
    if (hint) hint->HideHand();
    if (_secondCooking) {
        _items[kFirstJug - 1]->setVisible(false);
        _items[kSecondJug - 1]->setVisible(true);
    }
    if (hint)
        hint->OneWayMove({kToolHintFromX + edgeOffset(), kToolHintFromY}, kToolHintTo, 0, kSwitchHintDelay,
                         kHintScale, kHintForever);
}

void PokeBowl_Stove::riceReady() {
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    playTapSound();
    _button->setOpacity(254);
    _button->setTexture(kButtonOff);
    _lid->runAction(eng::MoveTo::create(kLidMove, kLidAway));
    _switchBurst->stopSystem();
    _bowlPlate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBowlPlateInDelay), eng::MoveTo::create(kBowlPlateIn, bowlPlateStop())}));
    _pan->setOpacity(255);
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove(kServeHintFrom, kServeHintTo, 0, kServeHintStart, kHintScale, kHintForever);
}

// ---- Tools ----

eng::Node* PokeBowl_Stove::targetOf(int k) const {
    return k == kEggs ? _potWater : _pan;
}

void PokeBowl_Stove::dragTool(const eng::Touch* touch) {
    const int k = _selected;
    eng::Sprite* use = _uses[size_t(k - 1)];
    _items[size_t(k - 1)]->setVisible(false);
    use->setVisible(true);
    use->setPosition(layerPoint(touch) + kToolLift);
    hidePanel();
    if (use->getBoundingBox().intersectsRect(targetOf(k)->getBoundingBox())) dropTool(k);
}

void PokeBowl_Stove::dropTool(int k) {
    showPanel();
    playEffectOnce(kDropSound);
    if (Hand_Indication* hint = getHint()) hint->HideHand();
    _items[size_t(k - 1)]->setOpacity(254);
    _selected = 0;
    switch (k) {
        case kRiceBag:
            riceIn();
            break;
        case kFirstJug:
            firstWaterIn();
            break;
        case kSecondJug:
            secondWaterIn();
            break;
        default:
            eggsIn();
            break;
    }
}

void PokeBowl_Stove::riceIn() {
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPourSoundDelay), SoundAction::create(kRicePourFile, kRicePourSound)}));
    eng::Sprite* bag = _uses[kRiceBag - 1];
    bag->setPosition(kRiceBagPours);
    bag->runAction(eng::Sequence::create({
        eng::RotateTo::create(kTipTime, kTipped),
        eng::CallFunc::create([this] { _riceIntoPot->resetSystem(); }),
        eng::DelayTime::create(kRicePour),
        eng::Hide::create(),
    }));
    _rice[0]->runAction(
        eng::Sequence::create({eng::DelayTime::create(kGrowDelay), eng::ScaleTo::create(kGrowTime, 1.0f)}));
    _items[kRiceBag - 1]->runAction(
        eng::Sequence::create({eng::DelayTime::create(kBackOnPlate), eng::Show::create()}));
    getToolPlate()->runAction(eng::Sequence::create({
        eng::DelayTime::create(kRicePlateLeave),
        eng::MoveTo::create(kToolPlateSlide, kToolPlateAway),
        eng::DelayTime::create(kPlateAwayPause),
        eng::CallFunc::create([this] {
            _items[kRiceBag - 1]->setVisible(false);
            _items[kFirstJug - 1]->setVisible(true);
        }),
        eng::MoveTo::create(kToolPlateSlide, toolPlateHome()),
    }));
    if (Hand_Indication* hint = getHint())
        hint->OneWayMove({kToolHintFromX + edgeOffset(), kToolHintFromY}, kToolHintTo, kRiceHintTurn,
                         kRiceHintDelay, kHintScale, kHintForever);
}

void PokeBowl_Stove::waterIn(int k) {
    eng::Sprite* jug = _uses[size_t(k - 1)];
    jug->setRotation(kTipped);
    jug->setPosition(kJugPours);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPourSoundDelay), SoundAction::create(kWaterPourFile, kWaterPourSound)}));
    jug->setLocalZOrder(kRaisedZ);
    _waterStream->resetSystem();
    _potWater->runAction(
        eng::Sequence::create({eng::DelayTime::create(kGrowDelay), eng::ScaleTo::create(kGrowTime, 1.0f)}));
    _items[size_t(k - 1)]->runAction(
        eng::Sequence::create({eng::DelayTime::create(kWaterPour), eng::Show::create()}));
    jug->runAction(eng::Sequence::create({eng::DelayTime::create(kWaterPour), eng::Hide::create(),
                                          eng::CallFunc::create([this] { _waterStream->stopSystem(); })}));
}

void PokeBowl_Stove::firstWaterIn() {
    waterIn(kFirstJug);
    // The plate stays away for the rest of the first cooking.
    getToolPlate()->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kWaterPlateLeave), eng::MoveTo::create(kToolPlateSlide, kToolPlateAway)}));
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->Tap_Effect(kButtonAt, 0, kReadyHintDelay, kHintScale, kHintForever, 0, kTapDy);
    }
    _lid->runAction(
        eng::Sequence::create({eng::DelayTime::create(kLidCloseDelay), eng::MoveTo::create(kLidMove, kLidOn),
                               eng::CallFunc::create([this] { _smoke->resetSystem(); })}));
    auto after = [](float delay, eng::Action* action) {
        return eng::Sequence::create({eng::DelayTime::create(delay), action});
    };
    _potWater->runAction(after(kStageOneAt, eng::FadeTo::create(kStageOneFade, 0)));
    _rice[0]->runAction(after(kStageOneAt, eng::FadeTo::create(kStageOneFade, 0)));
    _rice[1]->runAction(after(kStageOneAt, eng::FadeTo::create(kHalfComes, 255)));
    _rice[1]->runAction(after(kStageTwoAt, eng::FadeTo::create(kStageTwoFade, 0)));
    _rice[2]->runAction(
        eng::Sequence::create({eng::DelayTime::create(kStageTwoAt), eng::FadeTo::create(kStageTwoFade, 255),
                               eng::CallFunc::create([this] { _button->setOpacity(253); })}));
}

void PokeBowl_Stove::secondWaterIn() {
    _potWater->setOpacity(255);
    _potWater->setScale(0);
    waterIn(kSecondJug);
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->OneWayMove({kToolHintFromX + edgeOffset(), kToolHintFromY}, kToolHintTo, 0,
                         kSecondWaterHintDelay, kHintScale, kHintForever);
    }
    getToolPlate()->runAction(eng::Sequence::create({
        eng::DelayTime::create(kWaterPlateLeave),
        eng::MoveTo::create(kToolPlateSlide, kToolPlateAway),
        eng::DelayTime::create(kPlateAwayPause),
        eng::CallFunc::create([this] {
            _items[kSecondJug - 1]->setVisible(false);
            _items[kEggs - 1]->setVisible(true);
        }),
        eng::MoveTo::create(kToolPlateSlide, toolPlateHome()),
    }));
}

void PokeBowl_Stove::eggsIn() {
    _uses[kEggs - 1]->setVisible(false);
    _potEggs->setVisible(true);
    _smoke->setLocalZOrder(kRaisedZ);
    getToolPlate()->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kWaterPlateLeave), eng::MoveTo::create(kToolPlateSlide, kToolPlateAway),
         eng::CallFunc::create([this] { _smoke->resetSystem(); })}));
    if (Hand_Indication* hint = getHint()) hint->Particle({kEndBurstX, kEndBurstY}, kEndBurst, true);
    scheduleOnce(&CookingStepFrame::ReplaceScene, kEndPop);
}

// ---- The pot ----

void PokeBowl_Stove::dragPot(const eng::Touch* touch) {
    placePot(layerPoint(touch) + kPotLift, _pan->getRotation(), kPotDragZ);
    hidePanel();
    // The bowl lies on its plate: its box is taken into the layer's space, where the child sees it.
    if (_bowl->getOpacity() == 255 && _pan->getBoundingBox().intersectsRect(boxInLayer(_bowl)))
        pourIntoBowl();
}

void PokeBowl_Stove::pourIntoBowl() {
    showPanel();
    playEffectOnce(kDropSound);
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kPourSoundDelay), SoundAction::create(kRicePourFile, kRicePourSound)}));
    _pan->setOpacity(254);
    _bowl->setOpacity(254);
    placePot(pourPlace(), kPourTurn, 0);
    _potEggs->setLocalZOrder(kRaisedZ);
    _potWater->setLocalZOrder(kRaisedZ);
    _riceIntoBowl->resetSystem();
    _smoke->stopSystem();
    for (eng::Sprite* part : {_pan, _panFront})
        part->runAction(
            eng::Sequence::create({eng::DelayTime::create(kPourHold), eng::RotateTo::create(kTurnBack, 0.0f),
                                   eng::MoveTo::create(kPotBack, kPotOnStove)}));
    _bowlRice->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBowlRiceDelay), eng::ScaleTo::create(kBowlRiceGrow, 1.0f)}));
    _rice[2]->runAction(
        eng::Sequence::create({eng::DelayTime::create(kPotRiceDelay), eng::FadeTo::create(kPotRiceFade, 0)}));
    _bowlPlate->runAction(eng::Sequence::create({
        eng::DelayTime::create(kBowlPlateWait),
        eng::ScaleTo::create(kBowlPlateHold, 1.0f),
        eng::DelayTime::create(kBowlPlatePause),
        eng::MoveBy::create(kBowlPlateLeave, kBowlPlateOut),
        eng::CallFunc::create([this] {
            _secondCooking = true;
            _button->setOpacity(255);
        }),
    }));
    if (Hand_Indication* hint = getHint()) {
        hint->HideHand();
        hint->Tap_Effect(kButtonAt, 0, kServeHintDelay, kHintScale, kHintForever, 0, kTapDy);
    }
    _potDrag = false;
}
