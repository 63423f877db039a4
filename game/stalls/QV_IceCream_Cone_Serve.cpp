/*
 * Runs an ice cream counter where customers in two slots order a cone with one scoop and the child
 * rebuilds each order by dragging. init builds the sprites and both popups, then an entry
 * animation plays while input is off. An arriving customer rolls an order, shows it in a bubble
 * and unlocks the stand; after that one stage unlocks the next: stand, cone machine, cone popup,
 * picked cone, scoop, serving. Sprite tags hold the locks, the two item layers hold what has been
 * built, and picture names are what orders are compared by. Serving correctly resets the counter
 * and calls the slot's next customer.
 */
#include "game/stalls/QV_IceCream_Cone_Serve.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/app/SceneTable.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"

using namespace eng;

namespace {

constexpr const char* kTag = "cone stall";

// Shared layers' z orders on the stall layer.
constexpr int kPanelZ = 2010, kWalletZ = 2000, kHintZ = 1000;
// Popups' z orders.
constexpr int kConePopupZ = 2200, kRefillPopupZ = 10000;
// The z a dragged stand or item is raised to, the item's z at rest, the binned thing's z.
constexpr int kDragZ = 1000, kItemZ = 2, kBinZ = 4;

// The order layers inside a bubble: the cone at (45, 48) scaled 0.5, the scoop inside it.
const Vec2 kOrderConePlace(45, 48);
// Scales multiply because the scoop is a child of the cone: 0.5 * 1.5 draws a bubble's scoop at
// 0.75 of its picture, before the bubble's own scale, and 0.7 * 1.3 draws the item's scoop at
// 0.91. Changing a cone scale therefore resizes its scoop too.
constexpr float kOrderConeScale = 0.5f, kOrderScoopScale = 1.5f;
// The item's scales: the cone and its scoop.
constexpr float kItemConeScale = 0.7f, kItemScoopScale = 1.3f;
// Where the refill popup waits before it first opens.
const Vec2 kRefillParked(145263, 145263);
// Where a binned thing goes and the dustbin's place.
const Vec2 kBinPlace(53, 556);
const Vec2 kDustbinPlace(54, 523);
// The hint scale and "repeat for ever".
constexpr float kHintScale = 0.4f;
constexpr int kEndless = -1;
// The entry sound and how long it plays with each move.
constexpr const char* kEntrySound = "entry_Sound.mp3";
constexpr float kEntrySoundSeconds = 0.24f;
constexpr const char* kPutSound = "put sound.mp3";
constexpr const char* kPopupSound = "Popup.mp3";
constexpr float kPopupSoundSeconds = 0.13f;

// The sprite that carries a scoop under the finger is put here and scaled to zero after a drag.
const Vec2 kParkedAt(QV_IceCream_Cone_Serve::kParked, QV_IceCream_Cone_Serve::kParked);

std::string conePicture(int cone) {
    return formatText("QV_IC_use_1_1_%d.png", cone);
}
// The same rule for the scoop: box 4 gives QV_IC_use_1_2_4.png, which is what Image_String_Store
// builds when part 2 of an order is 4.
std::string scoopPicture(int box) {
    return formatText("QV_IC_use_1_2_%d.png", box);
}
// The level picture of a box: count 1 full .. 5 empty.
std::string levelPicture(int box, int count) {
    // Box 3 after one scoop has count 2 and shows QV_IC_Flavour_1_3_2.png.
    return formatText("QV_IC_Flavour_%d_%d_%d.png", 1, box, count);
}

// Given in the node's own unscaled units, so a child placed here covers its parent exactly
// whatever scale the parent has.
Vec2 centreOf(const Node* node) {
    const Size& s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

// A move of the stall's entry that plays the entry sound with it.
Action* entryMove(float seconds, const Vec2& to) {
    // A Spawn lasts as long as its longest part. The sound's 0.24 s is shorter than the 0.3 s and
    // 0.5 s moves used below, so it never delays what follows.
    return Spawn::create({MoveTo::create(seconds, to), SoundAction::create(kEntrySound, kEntrySoundSeconds)});
}

}  // namespace

// These tables are counted from 1 and entry 0 is only a filler, so a box, bottle or slot number
// indexes them directly and also matches the number in the picture names.
const std::array<Vec2, QV_IceCream_Cone_Serve::kBoxes + 1> QV_IceCream_Cone_Serve::boxHomes = {
    Vec2(), Vec2(264, 373), Vec2(387, 365), Vec2(505, 362), Vec2(621, 365), Vec2(745, 373)};
const std::array<Vec2, QV_IceCream_Cone_Serve::kBottles + 1> QV_IceCream_Cone_Serve::bottleHomes = {
    Vec2(), Vec2(683, 242), Vec2(617, 222), Vec2(394, 220), Vec2(332, 237)};
const Vec2 QV_IceCream_Cone_Serve::standHome(827, 509);
const Vec2 QV_IceCream_Cone_Serve::standOnCounter(502, 139);
const Rect QV_IceCream_Cone_Serve::counterSpot(502, 139, 50, 50);
const Rect QV_IceCream_Cone_Serve::dustbinMouth(34, 498, 40, 40);
const std::array<Vec2, QV_IceCream_Cone_Serve::kSlots + 1> QV_IceCream_Cone_Serve::customerPlaces = {
    Vec2(), Vec2(357, 351), Vec2(760, 351)};
const std::array<Vec2, QV_IceCream_Cone_Serve::kSlots + 1> QV_IceCream_Cone_Serve::bubblePlaces = {
    Vec2(), Vec2(175, 558), Vec2(576, 558)};
// A second drop area for each slot: dropItem serves the customer when the item touches either the
// bubble or this spot.
const std::array<Rect, QV_IceCream_Cone_Serve::kSlots + 1> QV_IceCream_Cone_Serve::customerSpots = {
    Rect(), Rect(385, 540, 30, 30), Rect(774, 540, 50, 50)};
const std::array<Vec2, QV_IceCream_Cone_Serve::kSlots + 1> QV_IceCream_Cone_Serve::coinStarts = {
    Vec2(), Vec2(360, 531), Vec2(764, 531)};
const std::array<Vec2, QV_IceCream_Cone_Serve::kSlots + 1> QV_IceCream_Cone_Serve::serveTargets = {
    Vec2(), Vec2(355, 444), Vec2(763, 444)};
const Vec2 QV_IceCream_Cone_Serve::coinTarget(844, 607);
const Vec2 QV_IceCream_Cone_Serve::pickedConeHome(940, 489);

// init published these three layers through globals. They must not go on pointing at layers that
// go away with the stall.
QV_IceCream_Cone_Serve::~QV_IceCream_Cone_Serve() {
    clearLayerPointer(Setting_Panel_QV_IceCream, settingPanel);
    clearLayerPointer(Coin_QV_IceCream, wallet);
    clearLayerPointer(Hand_QV_IceCream_Cone_Serve, hint);
}

bool QV_IceCream_Cone_Serve::init() {
    if (!Layer::init()) return false;
    const Size win = Director::get().getWinSize();
    // Sprites are drawn for a 1024 by 768 screen and stretched on each axis separately: a 1280 by
    // 768 window gives _sx 1.25 and _sy 1.
    _sx = win.width / 1024.0f;
    _sy = win.height / 768.0f;

    level_for_IG_Counter = 0;
    how_open = 0;
    ad_upside = true;

    if ((settingPanel = eng::create<RZ_Setting_Panel>())) {
        Setting_Panel_QV_IceCream = settingPanel;
        addChild(settingPanel, kPanelZ);
    }
    if ((wallet = eng::create<CoinManage>())) {
        Coin_QV_IceCream = wallet;
        addChild(wallet, kWalletZ);
    }
    if ((hint = eng::create<Hand_Indication>())) {
        Hand_QV_IceCream_Cone_Serve = hint;
        addChild(hint, kHintZ);
    }
    if (wallet && wallet->coinPanel) wallet->coinPanel->setPosition(900, 600);
    if (settingPanel && settingPanel->gameListSprite) settingPanel->gameListSprite->setPosition(1094, 710);

    coneIndex = 1;
    // A count of 1 means a full box; each scoop put on a cone adds one.
    refillCount.fill(1);
    itemReady = isDragging = isServed = false;
    dragKind = DragKind::None;
    pickedBox = savedZ = clickedTag = servedSlot = 0;

    // A window-scaled sprite (k times window width / 1024 by height / 768) on the stall layer.
    auto add = [this](const std::string& file, const Vec2& at, int z, float k = 1.0f) {
        // Only the size follows the window, the place is passed on as it is. With _sx 1.25 and _sy
        // 1, a k of 0.4 gives scales of 0.5 and 0.4.
        return createSprite(this, file, at, k * _sx, k * _sy, z);
    };

    createSprite(this, "Comman_sky.png", Vec2(512, 651), 1.0f, 1.0f, 0);
    add("CottonCandy_BGBack.png", Vec2(519, 475), 0);

    customerLine.build({this, 0, {customerPlaces[1], customerPlaces[2]}, {0, 3}},
                       {[this](int slot) {
                            // The only order kind (a cone with one scoop), whatever the difficulty.
                            orderKind = 1;
                            // The roll has to come first, because Popup_Item_create reads the
                            // picture names it stores.
                            Image_String_Store();
                            Popup_Item_create(slot);
                        },
                        nullptr, [this](int slot) { Think_PopupOpen(slot); }});
    for (int slot = 1; slot <= kSlots; ++slot) {
        Sprite* bubble = createSprite(this, "ThinkingPopup.png", bubblePlaces[size_t(slot)], 0.0f, 0.0f, 1);
        // Anchored near the lower left corner, so the bubble grows out of that corner when its
        // scale runs from 0 to full size.
        bubble->setAnchorPoint(Vec2(0.0f, 0.1f));
        orderBubbles[size_t(slot)] = bubble;
    }

    // This background picture also serves as the input cooldown timer: runGuard runs a delay on it
    // and guardFree asks whether it has finished. Any other action run on this sprite would block
    // the popup buttons and the flavour boxes for as long as it lasts.
    busyGuard = add("QV_IC_bg.png", Vec2(512, 384), 0);
    add("QV_IC_bg_up.png", Vec2(512, 413), 0);
    standSprite = add("QV_IC_Stand.png", standHome, 1);
    standSprite->setTag(kLocked);
    // At z 3 this front piece covers the item at z 2, which in turn stands before the stand at z
    // 1, so the cone appears to sit inside the stand.
    standFront = add("QV_IC_Stand_Down.png", standOnCounter, 3);
    standFront->setVisible(false);
    coneMachine = add("QV_IC_cone_machine.png", Vec2(1500, 518), 0, 0.4f);
    createSprite(coneMachine, "QV_IC_cone_machine_shadow.png", Vec2(264, 58), 1.4f, 1.4f, -1);
    coneMachine->setTag(kLocked);
    add("QV_IC_cone_table_box.png", Vec2(486, 290), 0);
    boxTableInner = add("QV_IC_cone_table_box_in.png", Vec2(486, 150), 0);
    for (int k = 1; k <= kBoxes; ++k) {
        Sprite* box = add(formatText("QV_IC_icecream_box_%d.png", k), boxHomes[size_t(k)] - Vec2(0, 130), 0);
        boxFills[size_t(k)] = createSprite(box, levelPicture(k, 1), centreOf(box), 1.0f, 1.0f, 0);
        createSprite(box, formatText("QV_IC_icecream_box_up_%d.png", k), centreOf(box), 1.0f, 1.0f, 0);
        flavourBoxes[size_t(k)] = box;
        Sprite* shadow =
            createSprite(this, formatText("QV_IC_use_pick_shadow_%d.png", k), boxHomes[size_t(k)], 1, 1, 0);
        shadow->setOpacity(0);
        pickShadows[size_t(k)] = shadow;
    }
    add("QV_IC_cone_table_box_up.png", Vec2(486, 290), 0);
    trayThumbs[1] = add("QV_IC_decoration_thumb_1_1.png", Vec2(95, 357), 0);
    trayThumbs[2] = add("QV_IC_decoration_thumb_2_1.png", Vec2(918, 357), 0);
    trayThumbs[2]->setTag(kLocked);
    softyMachine = add("QV_IC_cone_softy_machine.png", Vec2(1500, 167), 0);
    createSprite(softyMachine, "QV_IC_cone_softy_machine_shadow.png", centreOf(softyMachine), 1, 1, -1);
    softyMachine->setTag(kLocked);
    golaMachine = add("QV_IC_gola_machine.png", Vec2(-500, 169), 0);
    createSprite(golaMachine, "QV_IC_gola_machine_shadow.png", centreOf(golaMachine), 1, 1, -1);
    golaMachine->setTag(kLocked);
    golaBowl = createSprite(this, "QV_IC_use_2_1_1.png", Vec2(-500, 107), 0.55f, 0.55f, 10);
    golaBowl->setTag(kLocked);
    create_cone_popup();
    tray = add("QV_IC_tray.png", Vec2(504, -500), 0, 0.8f);
    for (int j = 1; j <= kBottles; ++j)
        syrupBottles[size_t(j)] =
            add(formatText("QV_IC_Flavour_%d.png", j), bottleHomes[size_t(j)] - Vec2(0, 500), 0);
    syrupBottles[1]->setTag(kLocked);
    for (int slot = 1; slot <= kSlots; ++slot) {
        Sprite* cone = createSprite(orderBubbles[size_t(slot)], conePicture(1), Vec2(), 1, 1, 0);
        orderLayers[size_t(slot)][1] = cone;
        // The scoop is a child of its cone here and in the item below, so moving or scaling the
        // cone carries the scoop along and its place is relative to the cone.
        orderLayers[size_t(slot)][2] = createSprite(cone, conePicture(1), Vec2(), 1, 1, 0);
    }
    itemLayers[1] = createSprite(this, conePicture(1), Vec2(), 1, 1, kItemZ);
    itemLayers[2] = createSprite(itemLayers[1], conePicture(1), Vec2(), 1, 1, 0);
    // Never shown: only its bounding box is used, as the target over the stand for both the picked
    // cone and a scoop.
    dropZone = createSprite(this, conePicture(1), Vec2(502, 172), 1.2f, 1.2f, 0);
    dropZone->setVisible(false);
    pickedCone = createSprite(this, conePicture(1), pickedConeHome, 0.37f, 0.37f, 10);
    pickedCone->setVisible(false);
    pickedCone->setTag(kLocked);
    // The back at z 3 and the front at z 5 leave room for kBinZ, so a binned thing sinks between
    // them.
    dustbinBack = createSprite(this, "Coman_dustbinBack.png", kDustbinPlace, 0.5f, 0.5f, 3);
    dustbinFront = createSprite(this, "Coman_dustbinFront.png", kDustbinPlace, 0.5f, 0.5f, 5);
    handPart = Sprite::create();
    addChild(handPart, 500);
    refill_popup();

    // The slots start apart in time; from then on each one calls its own next customer at the end
    // of Think_PopupClose.
    runAction(Sequence::create({CallFunc::create([this] { Customer_enter(1); }),
                                DelayTime::create(kSecondCustomerSeconds),
                                CallFunc::create([this] { Customer_enter(2); })}));
    scheduleOnce(&ScreenBase::KeyBackOn, kBackKeySeconds);

    // A cancelled touch ends a drag exactly as a lift does.
    eng::listenTouches(this, &QV_IceCream_Cone_Serve::onTouchBegan, &QV_IceCream_Cone_Serve::onTouchMoved,
                       &QV_IceCream_Cone_Serve::onTouchEnded, &QV_IceCream_Cone_Serve::onTouchEnded);
    // Input stays off during the entry animation; entry_tool_first_time schedules Touch_Enable.
    Touch_Disable();

    entry_tool_first_time();
    if (isIphon5) setScaleX(0.8f);
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    return true;
}

void QV_IceCream_Cone_Serve::onKeyReleased(KeyCode) {}

// ---- Customers and orders ----

void QV_IceCream_Cone_Serve::Image_String_Store() {
    // Rolls the cone and the flavour independently. Parts 2 and 5 become QV_IC_use_1_1_2.png and
    // QV_IC_use_1_2_5.png. The result is shared by both slots and overwritten by the next roll, so
    // it has to be copied to a bubble straight away.
    Random& random = Random::get();
    orderParts[1] = random.uniformInt(1, kCones);
    orderParts[2] = random.uniformInt(1, kBoxes);
    for (int k = 1; k <= 2; ++k)
        orderImages[size_t(k)] = formatText("QV_IC_use_1_%d_%d.png", k, orderParts[size_t(k)]);
}

// Puts the stored pictures on the slot's bubble as texture and as name. The name is the lasting
// record of this slot's order, since orderImages changes when the other slot rolls. The item
// layers get no name here; theirs come from the Done button and from dropScoop.
void QV_IceCream_Cone_Serve::Popup_Item_create(int slot) {
    if (slot < 1 || slot > kSlots) return;
    for (int k = 1; k <= 2; ++k) {
        Sprite* order = orderLayers[size_t(slot)][size_t(k)];
        order->setVisible(true);
        order->setTexture(orderImages[size_t(k)]);
        order->setName(orderImages[size_t(k)]);
        itemLayers[size_t(k)]->setVisible(false);
        itemLayers[size_t(k)]->setTexture(orderImages[size_t(k)]);
    }
    Sprite* cone = orderLayers[size_t(slot)][1];
    cone->setScale(kOrderConeScale);
    cone->setPosition(kOrderConePlace);
    cone->setOpacity(255);
    Sprite* scoop = orderLayers[size_t(slot)][2];
    scoop->setPosition(Vec2(52, 165));
    scoop->setScale(kOrderScoopScale);
    scoop->setOpacity(255);
    itemLayers[1]->setScale(kItemConeScale);
    itemLayers[2]->setScale(kItemScoopScale);
}

// Opens the bubble from scale 0 with a slight overshoot and starts the customer's idle animation
// once it is open. Opening an order is also what unlocks the stand, through
// start_cone_stand_indication.
void QV_IceCream_Cone_Serve::Think_PopupOpen(int slot) {
    if (slot < 1 || slot > kSlots) return;
    slotOrderKind[size_t(slot)] = orderKind;
    Sprite* bubble = orderBubbles[size_t(slot)];
    bubble->setScale(0.0f);
    bubble->runAction(Sequence::create(
        {Show::create(), EaseBackOut::create(ScaleTo::create(0.2f, _sx, _sy)), CallFunc::create([this, slot] {
             customerLine.Customer_Ideal_Animation(customerLine.currentCustomer(slot), slot);
         })}));
    bubble->setName("order");
    if (slotOrderKind[1] == 1 || slotOrderKind[2] == 1) start_cone_stand_indication();
}

// Closes the loop of a slot: the bubble shrinks for 0.2 s, the customer cheers and is sent off,
// and 0.7 s later the next one enters, about 0.9 s after the call.
void QV_IceCream_Cone_Serve::Think_PopupClose(int slot) {
    if (slot < 1 || slot > kSlots) return;
    Sprite* bubble = orderBubbles[size_t(slot)];
    bubble->runAction(Sequence::create(
        {EaseBackIn::create(ScaleTo::create(0.2f, 0.0f)), CallFunc::create([this, slot] {
             customerLine.Customer_Happy_Animation(customerLine.currentCustomer(slot), slot);
         }),
         CallFunc::create(
             [this, slot] { customerLine.Customer_GoAnimation(customerLine.currentCustomer(slot), slot); }),
         DelayTime::create(0.7f), CallFunc::create([this, slot] { Customer_enter(slot); })}));
    bubble->setName("serve");
    matchCount = 0;
}

// Compares the item with the served slot's order, layer by layer, by name. An order of cone 2 and
// box 5 met by cone 2 with box 4 counts 1 and is refused; only a count of 2 pays. Each way out
// clears isServed, which dropItem relies on at the next drop.
void QV_IceCream_Cone_Serve::check_match_with_popup() {
    matchCount = 0;
    if (servedSlot < 1 || servedSlot > kSlots) {
        isServed = false;
        return;
    }
    const auto& order = orderLayers[size_t(servedSlot)];
    for (int k = 1; k <= 2; ++k) ENG_LOGD(kTag, "%s", itemLayers[size_t(k)]->getName().c_str());
    for (int k = 1; k <= 2; ++k) ENG_LOGD(kTag, "%s", order[size_t(k)]->getName().c_str());
    // Only a layer on show counts: a hidden scoop layer keeps the name of the last scoop put on, so a bare
    // cone would otherwise pass for the whole order.
    for (int k = 1; k <= 2; ++k)
        if (itemLayers[size_t(k)]->isVisible() &&
            itemLayers[size_t(k)]->getName() == order[size_t(k)]->getName())
            ++matchCount;
    ENG_LOGD(kTag, "counter=====%d", matchCount);

    if (matchCount == 2) {
        // Cleared before the serving animation starts, so the item cannot be dragged away from the
        // customer or binned meanwhile.
        itemReady = false;
        if (settingPanel && settingPanel->nextSprite) settingPanel->nextSprite->setPosition(984, 710);
        if (wallet) wallet->getCoin(kServeCoins, coinStarts[size_t(servedSlot)], coinTarget);
        ENG_LOGD(kTag, "Item match");
        // Copied because the last step below runs after this method has returned and must close
        // the bubble that was served.
        const int slot = servedSlot;
        // The item slides to the customer in 0.2 s, then eating starts and the counter is reset,
        // which already hides the item. The final scaling works on a hidden sprite: it holds the
        // bubble back another 0.2 s and leaves the item at scale 0, so the scale has to be set
        // again before the item is next shown.
        itemLayers[1]->runAction(Sequence::create(
            {MoveTo::create(0.2f, serveTargets[size_t(slot)]), CallFunc::create([this] {
                 customerLine.Customer_Eat_Animation(customerLine.currentCustomer(servedSlot), servedSlot);
             }),
             DelayTime::create(0.0f), CallFunc::create([this] { stand_go_back_to_position(); }),
             ScaleTo::create(0.2f, 0.0f), CallFunc::create([this, slot] { Think_PopupClose(slot); })}));
    } else {
        // A refused item goes back to the stand with itemReady still set, so the child can put
        // another scoop on it or bin it.
        customerLine.Customer_Angry_Animation(customerLine.currentCustomer(servedSlot), servedSlot);
        reorderChild(itemLayers[1], kItemZ);
        itemLayers[1]->setPosition(itemHome);
    }
    isServed = false;
}

// ---- Building the ice cream ----

void QV_IceCream_Cone_Serve::entry_tool_first_time() {
    trayThumbs[1]->setOpacity(254);
    trayThumbs[1]->setTexture("QV_IC_decoration_thumb_1_2.png");
    boxTableInner->runAction(MoveTo::create(0.5f, Vec2(486, 290)));
    for (int k = 1; k <= kBoxes; ++k)
        flavourBoxes[size_t(k)]->runAction(MoveTo::create(0.5f, boxHomes[size_t(k)]));
    for (int j = 1; j <= kBottles; ++j)
        syrupBottles[size_t(j)]->runAction(
            Sequence::create({DelayTime::create(0.2f * float(j)), entryMove(0.3f, bottleHomes[size_t(j)])}));
    golaMachine->runAction(Sequence::create({DelayTime::create(1.0f), entryMove(0.5f, Vec2(154, 169))}));
    golaBowl->runAction(Sequence::create({DelayTime::create(1.0f), MoveTo::create(0.5f, Vec2(64, 107))}));
    tray->runAction(Sequence::create({DelayTime::create(1.5f), entryMove(0.5f, Vec2(504, 103))}));
    softyMachine->runAction(Sequence::create({DelayTime::create(2.0f), entryMove(0.5f, Vec2(871, 167))}));
    coneMachine->runAction(Sequence::create({DelayTime::create(2.5f), entryMove(0.5f, Vec2(938, 518))}));
    standSprite->runAction(Sequence::create({DelayTime::create(3.0f), entryMove(0.5f, standHome)}));
    scheduleOnce(&ScreenBase::Touch_Enable, kInputLockSeconds);
}

// Built once and kept at scale 0, which is its closed state; opening and closing only animate the
// scale. Button tags are 1 for next, 2 for previous and 3 for done, and a tag of 0 leaves the
// backdrop without a listener.
void QV_IceCream_Cone_Serve::create_cone_popup() {
    conePopup = Layer::create();
    conePopup->setScale(0.0f);
    addChild(conePopup, kConePopupZ);
    auto button = [this](const std::string& file, const Vec2& at, int tag) {
        ImageButton* b = ImageButton::create(file);
        b->setPosition(at);
        b->setScaleX(_sx);
        b->setScaleY(_sy);
        b->setZoomScale(0.0f);
        if (tag != 0) {
            b->setTag(tag);
            b->addTouchEventListener(
                [this](Ref* sender, TouchEventType phase) { onButtonClick(sender, phase); });
        }
        conePopup->addChild(b);
        return b;
    };
    button("Black_BG.png", Vec2(512, 384), 0);
    createSprite(conePopup, "QV_IC_cone_Popup.png", Vec2(512, 384), _sx, _sy, 0);
    popupLight = createSprite(conePopup, "PopupLightAnim1.png", Vec2(527, 660), 1, 1, 0);
    popupLight->runAction(
        RepeatForever::create(Animate::create(Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.3f)));
    createSprite(conePopup, "QV_IC_cone_machine.png", Vec2(512, 384), _sx, _sy, 0);
    nextButton = button("QV_IC_cone_Previous.png", Vec2(604, 445), 1);
    nextButton->setFlippedX(true);
    // Opacity is the arrows' state: 255 can be tapped, anything else is refused in onButtonClick.
    // The previous arrow starts at 150 because cone 1 is showing.
    nextButton->setOpacity(255);
    prevButton = button("QV_IC_cone_Previous.png", Vec2(420, 445), 2);
    prevButton->setOpacity(150);
    doneButton = button("QV_IC_cone_done.png", Vec2(840, 615), 3);
    popupCone = createSprite(conePopup, conePicture(1), Vec2(518, 318), _sx, _sy, 0);
    createSprite(popupCone, "QV_IC_Cone_shadow.png", centreOf(popupCone), 1, 1, -1);
}

void QV_IceCream_Cone_Serve::cone_popup_open() {
    if (hint) hint->Blink(nextButton->getPosition(), 0, 0.6f, kHintScale, kEndless);
    conePopup->runAction(Spawn::create({EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)),
                                        SoundAction::create(kPopupSound, kPopupSoundSeconds)}));
}

// Shows the chosen cone and dims the arrow that would leave the range. At either end only one
// arrow is touched; the other was already restored on passing a cone in between, so this needs at
// least three cones.
void QV_IceCream_Cone_Serve::next_prev_action() {
    Jelly_effect(popupCone, 0.0f, 1);
    popupCone->setTexture(conePicture(coneIndex));
    if (coneIndex == 1) {
        prevButton->setOpacity(150);
    } else if (coneIndex == kCones) {
        nextButton->setOpacity(150);
    } else {
        nextButton->setOpacity(255);
        prevButton->setOpacity(255);
    }
}

// Serves both popups, so their tags must not overlap: 1 to 3 belong to the cone popup, 4 closes
// the refill popup and 5 upwards are its boxes. It acts on the release only and shares one
// cooldown with the flavour boxes.
void QV_IceCream_Cone_Serve::onButtonClick(Ref* sender, TouchEventType phase) {
    if (phase != TouchEventType::Ended) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    clickedTag = button->getTag();
    if (!guardFree()) return;
    runGuard(kButtonCooldown);
    const int tag = clickedTag;
    if (tag == 1 || tag == 2) {
        // This check is what keeps coneIndex between 1 and kCones, as the step below has no limit
        // of its own.
        if (button->getOpacity() != 255) return;
        playTapSound();
        if (hint) hint->HideHand();
        Jelly_effect(button, 0.0f, 1);
        coneIndex += tag == 1 ? 1 : -1;
        next_prev_action();
    } else if (tag == 3) {
        playTapSound();
        QV_IceCream_Cone_MainTain[1] = coneIndex;
        conePopup->runAction(Spawn::create({EaseBackOut::create(ScaleTo::create(0.3f, 0.0f)),
                                            SoundAction::create(kPopupSound, kPopupSoundSeconds)}));
        pickedCone->setVisible(true);
        pickedCone->setTag(kUnlocked);
        pickedCone->setTexture(conePicture(coneIndex));
        // Serving or binning leaves the item shrunk to 0 and away from the stand, so its scale and
        // place are set again here, while it is still hidden.
        itemLayers[1]->setScale(kItemConeScale);
        itemLayers[2]->setScale(kItemScoopScale);
        itemLayers[1]->setTexture(conePicture(coneIndex));
        // The name is what check_match_with_popup compares, so it has to change together with the
        // texture.
        itemLayers[1]->setName(conePicture(coneIndex));
        itemLayers[1]->setPosition(itemHome);
        if (hint) {
            hint->Particle(pickedCone->getPosition(), 0.4f, false);
            hint->OneWayMove(pickedCone->getPosition(), itemLayers[1]->getPosition(), 0, 0.5f, kHintScale,
                             kEndless);
        }
        itemReady = true;
    } else if (tag == 4) {
        playTapSound();
        refillPopup->runAction(Sequence::create({DelayTime::create(0.4f), ScaleTo::create(0.5f, 0.0f)}));
    } else if (tag >= 5 && tag <= 4 + kBoxes) {
        // Tag 7 is box 3.
        const int k = tag - 4;
        clickedTag = k;
        // The coin shows only over a box that has run empty, so tapping any other box does
        // nothing.
        if (!refillCoins[size_t(k)]->isVisible()) return;
        playTapSound();
        boxFills[size_t(k)]->runAction(Sequence::create(
            {CallFunc::create([] { Director::get().pushScene(CoinPut_View::createScene(), 1.0f); }),
             DelayTime::create(1.0f), CallFunc::create([this] {
                 // The box of the last button tapped, as it is when the refill ends.
                 const int box = clickedTag;
                 if (box < 1 || box > kBoxes) return;
                 boxFills[size_t(box)]->setTexture(levelPicture(box, 1));
                 refillFills[size_t(box)]->setTexture(levelPicture(box, 1));
                 refillCoins[size_t(box)]->setVisible(false);
                 if (hint) hint->Particle(flavourBoxes[size_t(box)]->getPosition(), 0.0f, false);
             })}));
        // The box can be used again and counts as full at once; only its pictures and the coin
        // wait for the sequence above.
        boxFills[size_t(k)]->setTag(kUnlocked);
        refillCount[size_t(k)] = 1;
    }
}

// Clears the cone and scoop and returns the popup to cone 1. It leaves the stand where it is and
// locks the cone machine, so the caller decides when the machine opens again: binThing does it at
// once, while after serving it waits for the stand to be put down.
void QV_IceCream_Cone_Serve::reseat_item() {
    coneIndex = 1;
    coneMachine->setTag(kLocked);
    pickedCone->setPosition(pickedConeHome);
    pickedCone->setVisible(false);
    reorderChild(pickedCone, 10);
    pickedCone->setScale(0.37f);
    nextButton->setOpacity(255);
    prevButton->setOpacity(150);
    popupCone->setTexture(conePicture(1));
    for (int k = 1; k <= 2; ++k) {
        itemLayers[size_t(k)]->setVisible(false);
        itemLayers[size_t(k)]->getParent()->reorderChild(itemLayers[size_t(k)], kItemZ);
    }
}

// The reset after serving. The stand keeps its put-down tag here, so it cannot be dragged until an
// opening bubble unlocks it.
void QV_IceCream_Cone_Serve::stand_go_back_to_position() {
    standFront->setVisible(false);
    standSprite->setPosition(standHome);
    pickedCone->setPosition(pickedConeHome);
    pickedCone->setVisible(false);
    reseat_item();
}

// ---- Unlocks and hints ----

void QV_IceCream_Cone_Serve::start_cone_stand_indication() {
    if (hint) {
        hint->HideHand();
        hint->OneWayMove(standHome, standOnCounter, 45, 1.0f, kHintScale, kEndless);
    }
    standSprite->setTag(kUnlocked);
    itemHome = Vec2(502, 157);
    scoopOffset = Vec2(52, 165);
}

// Unlocks the cone machine whether or not there is a hint layer; without this call a tap on it
// does nothing.
void QV_IceCream_Cone_Serve::show_cone_machinetap_indication() {
    coneMachine->setTag(kUnlocked);
    if (hint) hint->Blink(coneMachine->getPosition(), 0, 0.0f, kHintScale, kEndless);
}

// Points from a flavour box to the cone. The box comes from the order rolled last, whichever slot
// that was for, with box 1 standing in if the stored number is out of range.
void QV_IceCream_Cone_Serve::show_icecream_tap_indication() {
    if (!hint) return;
    hint->HideHand();
    const int box = orderParts[2] >= 1 && orderParts[2] <= kBoxes ? orderParts[2] : 1;
    hint->OneWayMove(flavourBoxes[size_t(box)]->getPosition(), itemLayers[1]->getPosition(), 0, 0.0f,
                     kHintScale, kEndless);
}

// ---- Refill popup ----

void QV_IceCream_Cone_Serve::refill_popup() {
    refillPopup = Layer::create();
    refillPopup->setScale(0.0f);
    refillPopup->setPosition(kRefillParked);
    addChild(refillPopup, kRefillPopupZ);

    ImageButton* blocker = ImageButton::create("Black_BG.png");
    blocker->setPosition(512, 384);
    blocker->setScaleX(_sx);
    blocker->setScaleY(_sy);
    blocker->setZoomScale(0.0f);
    refillPopup->addChild(blocker);
    createSprite(refillPopup, "QV_IC_refill_popup.png", Vec2(510, 344), 1, 1, 0);
    createSprite(refillPopup, "QV_IC_cone_table_box.png", Vec2(496, 300), 0.85f * _sx, 0.85f * _sy, 0);
    createSprite(refillPopup, "QV_IC_cone_table_box_in.png", Vec2(496, 300), 0.85f * _sx, 0.85f * _sy, 0);

    const std::array<Vec2, kBoxes + 1> places = {Vec2(),         Vec2(305, 370), Vec2(413, 365),
                                                 Vec2(516, 364), Vec2(618, 365), Vec2(721, 371)};
    auto onClick = [this](Ref* sender, TouchEventType phase) { onButtonClick(sender, phase); };
    for (int k = 1; k <= kBoxes; ++k) {
        ImageButton* b = ImageButton::create(formatText("QV_IC_icecream_box_%d.png", k));
        b->setPosition(places[size_t(k)]);
        b->setScaleX(0.85f * _sx);
        b->setScaleY(0.85f * _sy);
        b->setZoomScale(0.0f);
        // Shifted by 4 to stay clear of the cone popup's tags and the close button, since all of
        // them reach onButtonClick.
        b->setTag(k + 4);
        b->addTouchEventListener(onClick);
        refillPopup->addChild(b);
        refillFills[size_t(k)] = createSprite(b, levelPicture(k, 1), centreOf(b), 1, 1, 0);
        createSprite(b, formatText("QV_IC_icecream_box_up_%d.png", k), centreOf(b), 1, 1, 0);
        refillButtons[size_t(k)] = b;
    }
    for (int k = 1; k <= kBoxes; ++k) {
        Sprite* coin =
            createSprite(refillPopup, "PopupCoinAnim1.png", places[size_t(k)] + Vec2(0, 70), 1, 1, 0);
        // More than decoration: onButtonClick reads this visibility to decide whether the box may
        // be refilled.
        coin->setVisible(false);
        coin->runAction(RepeatForever::create(
            Animate::create({"PopupCoinAnim1.png", "PopupCoinAnim2.png", "PopupCoinAnim3.png"}, 0.3f)));
        refillCoins[size_t(k)] = coin;
    }
    Sprite* light = createSprite(refillPopup, "PopupLightAnim1.png", Vec2(522, 613), 1, 1, 0);
    light->runAction(
        RepeatForever::create(Animate::create(Animate::numberedFrames("PopupLightAnim%d.png", 1, 6), 0.1f)));

    closeButton = ImageButton::create("popup_close_button.png");
    closeButton->setPosition(863, 606);
    closeButton->setScale((_sx + _sy) / 2.0f);
    closeButton->setTag(4);
    closeButton->addTouchEventListener(onClick);
    refillPopup->addChild(closeButton);
}

void QV_IceCream_Cone_Serve::refill_popup_open() {
    refillPopup->setPosition(0, 0);
    refillPopup->runAction(Spawn::create(
        {EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)), SoundAction::create("popup_open.mp3", 1.06f)}));
}

// Copies the counts into the popup, which is needed at each opening because scoops have been used
// since the last one. It only ever turns coins on; the refill sequence turns them off.
void QV_IceCream_Cone_Serve::set_texture_in_refill_popup() {
    for (int k = 1; k <= kBoxes; ++k) {
        refillFills[size_t(k)]->setTexture(levelPicture(k, refillCount[size_t(k)]));
        if (refillCount[size_t(k)] > 4) refillCoins[size_t(k)]->setVisible(true);
    }
}

// Looks the scene up by name and pushes it. An unknown name or an entry without a factory is
// logged and returns false, leaving the stall on screen.
bool QV_IceCream_Cone_Serve::open_machine(const std::string& sceneClass) {
    const SceneClass* machine = findSceneClass(sceneClass);
    if (!machine || !machine->factory) {
        ENG_LOGW(kTag, "the machine %s is not built yet; nothing opens", sceneClass.c_str());
        return false;
    }
    Director::get().pushScene(machine->factory());
    return true;
}

// ---- Touches ----

bool QV_IceCream_Cone_Serve::guardFree() const {
    return busyGuard->getNumberOfRunningActions() == 0;
}

void QV_IceCream_Cone_Serve::runGuard(float seconds) {
    busyGuard->runAction(DelayTime::create(seconds));
}

// The layer itself may be scaled in init, so touches are brought into its own space, where its
// children's bounding boxes are measured.
Vec2 QV_IceCream_Cone_Serve::touchPoint(const Touch* touch) const {
    return convertTouchToNodeSpace(touch);
}

// Picks what a touch grabs: the stand, then the picked cone, then the finished item, each only in
// its proper state, and after that a flavour box. The drag state is read before any of this, so a
// second finger cannot start another drag, though it can still tap the cone machine. It returns
// true whatever was hit.
bool QV_IceCream_Cone_Serve::onTouchBegan(Touch* touch) {
    const Vec2 p = touchPoint(touch);
    const bool wasDragging = isDragging;
    auto inside = [&p](const Node* node) { return node->getBoundingBox().containsPoint(p); };

    if (!wasDragging) {
        if (inside(standSprite) && standSprite->getTag() == kUnlocked) {
            playTapSound();
            isDragging = true;
            dragKind = DragKind::Stand;
            savedZ = standSprite->getLocalZOrder();
            reorderChild(standSprite, kDragZ);
            if (hint) {
                hint->HideHand();
                hint->ArrowHint(standOnCounter, 0, 0.0f, kHintScale, kEndless);
            }
        } else if (inside(pickedCone) && pickedCone->getTag() == kUnlocked && pickedCone->isVisible()) {
            // Only a cone the child can see is picked up: a binned one waits hidden, still unlocked.
            playTapSound();
            isDragging = true;
            dragKind = DragKind::PickedCone;
            if (hint) {
                hint->HideHand();
                hint->ArrowHint(itemLayers[1]->getPosition(), 0, 0.0f, kHintScale, kEndless);
            }
        } else if (inside(itemLayers[1]) && itemReady && itemLayers[1]->isVisible()) {
            // Only an item on the stand is picked up: after Done it waits hidden until the cone is put on.
            playTapSound();
            isDragging = true;
            dragKind = DragKind::Item;
            if (hint) hint->HideHand();
            savedZ = itemLayers[1]->getLocalZOrder();
            reorderChild(itemLayers[1], kDragZ);
        }
        for (int k = 1; k <= kBoxes; ++k) {
            // Scoops need a cone on the stand, and the cooldown keeps quick taps from picking
            // twice.
            if (!inside(flavourBoxes[size_t(k)]) || !guardFree() || !itemLayers[1]->isVisible()) continue;
            runGuard(kBoxCooldown);
            playTapSound();
            // A locked fill means the box is empty, so the tap opens the refill popup instead of
            // starting a drag.
            if (boxFills[size_t(k)]->getTag() == kLocked) {
                refill_popup_open();
                set_texture_in_refill_popup();
                break;
            }
            // A scoop drag has no DragKind of its own: the move and end handlers know it by
            // DragKind::None together with a pickedBox of 1 or more.
            pickedBox = k;
            isDragging = true;
            if (hint)
                hint->ArrowHint(itemLayers[1]->getPosition() + Vec2(0, 30), 0, 0.4f, kHintScale, kEndless);
            handPart->setPosition(p);
            handPart->setScale(1.0f);
            if (hint) hint->HideHand();
            handPart->setTexture(scoopPicture(k));
            handPart->setName(scoopPicture(k));
            Sprite* shadow = pickShadows[size_t(k)];
            shadow->stopAllActions();
            shadow->runAction(Sequence::create(
                {FadeTo::create(1.0f, 255), DelayTime::create(0.2f), FadeTo::create(1.0f, 0)}));
            break;
        }
    }
    if (inside(coneMachine) && coneMachine->getTag() == kUnlocked) {
        playTapSound();
        if (hint) hint->HideHand();
        cone_popup_open();
        // Locked once the popup opens, so further taps do not open it again; binning a cone or
        // putting the stand down for a later order unlocks it.
        coneMachine->setTag(kLocked);
    }
    // The machines stay locked for the whole visit; an unlocked one would open its scene.
    if (inside(softyMachine) && softyMachine->getTag() == kUnlocked)
        open_machine("QV_IceCream_Softy_Machine");
    if (inside(golaMachine) && golaMachine->getTag() == kUnlocked) open_machine("QV_IceCream_Gola_Machine");
    return true;
}

// Moves the dragged sprite with a fixed vertical offset from the finger. The drops test the
// sprite's box and not the finger, so this offset counts towards where a thing lands.
void QV_IceCream_Cone_Serve::onTouchMoved(Touch* touch) {
    if (!isDragging) return;
    if (settingPanel) settingPanel->hide_setting_panal();
    const Vec2 p = touchPoint(touch);
    switch (dragKind) {
        case DragKind::Stand:
            standSprite->setPosition(p + Vec2(0, kDragLift));
            break;
        case DragKind::PickedCone:
            pickedCone->setPosition(p + Vec2(0, kDragLift));
            break;
        case DragKind::Item:
            itemLayers[1]->setPosition(p + Vec2(0, kDragLift));
            break;
        case DragKind::None:
            if (pickedBox >= 1) handPart->setPosition(p + Vec2(0, kScoopLift));
            break;
    }
}

// The settings panel returns even after a touch that dragged nothing. The drop handlers run before
// the state is cleared because dropScoop still needs pickedBox.
void QV_IceCream_Cone_Serve::onTouchEnded(Touch*) {
    if (settingPanel) settingPanel->show_setting_panal();
    if (!isDragging) return;
    switch (dragKind) {
        case DragKind::Stand:
            dropStand();
            break;
        case DragKind::PickedCone:
            dropPickedCone();
            break;
        case DragKind::Item:
            dropItem();
            break;
        case DragKind::None:
            if (pickedBox >= 1 && pickedBox <= kBoxes) dropScoop();
            break;
    }
    isDragging = false;
    pickedBox = 0;
    dragKind = DragKind::None;
    if (hint) hint->HideArrow();
    handPart->setPosition(kParkedAt);
    handPart->setScale(0.0f);
}

// Touching the counter spot is enough; the stand then snaps into place. Its new tag stops further
// drags, while a miss sends it home still unlocked.
void QV_IceCream_Cone_Serve::dropStand() {
    if (standSprite->getBoundingBox().intersectsRect(counterSpot)) {
        standSprite->setTag(kPutDown);
        reorderChild(standSprite, savedZ);
        playEffectOnce(kPutSound);
        Jelly_effect(standSprite, 0.0f, 1);
        standSprite->setPosition(standOnCounter);
        if (hint) hint->Particle(standSprite->getPosition(), 0.1f, false);
        // The front piece appears after 1 s and the cone machine unlocks only then.
        standFront->runAction(
            Sequence::create({DelayTime::create(1.0f), Show::create(),
                              CallFunc::create([this] { show_cone_machinetap_indication(); })}));
    } else {
        standSprite->setPosition(standHome);
        reorderChild(standSprite, savedZ);
    }
}

// The dragged cone and the cone on the stand are separate sprites: a hit hides the first and shows
// the second, which Done has already given the same picture. Its scoop layer is still hidden, so
// it starts bare. A miss sends the cone back to the machine.
void QV_IceCream_Cone_Serve::dropPickedCone() {
    const Rect box = pickedCone->getBoundingBox();
    if (box.intersectsRect(dropZone->getBoundingBox())) {
        pickedCone->setTag(kPutDown);
        playEffectOnce(kPutSound);
        itemLayers[1]->setVisible(true);
        Jelly_effect(itemLayers[1], 0.0f, 1);
        if (hint) hint->Particle(itemLayers[1]->getPosition(), 0.1f, false);
        pickedCone->setVisible(false);
        pickedCone->runAction(Sequence::create(
            {DelayTime::create(1.0f), CallFunc::create([this] { show_icecream_tap_indication(); })}));
    } else if (box.intersectsRect(dustbinMouth) && itemReady) {
        binThing(pickedCone, 0.5f);
    } else {
        pickedCone->setPosition(pickedConeHome);
    }
}

// Decides in order: serve, bin, or return to the stand. Slot 1 is tested first and the search
// stops at the first customer touched, so an item overlapping both goes to slot 1.
void QV_IceCream_Cone_Serve::dropItem() {
    Sprite* item = itemLayers[1];
    const Rect box = item->getBoundingBox();
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (!box.intersectsRect(orderBubbles[size_t(slot)]->getBoundingBox()) &&
            !box.intersectsRect(customerSpots[size_t(slot)]))
            continue;
        // An item that is still animating is not handed over; isServed stays false and the drop
        // falls through to the bin test or back to the stand.
        if (item->getNumberOfRunningActions() == 0) {
            playEffectOnce(kPutSound);
            servedSlot = slot;
            isServed = true;
        }
        break;
    }
    if (isServed) {
        check_match_with_popup();
    } else if (box.intersectsRect(dustbinMouth) && itemReady) {
        playEffectOnce(kPutSound);
        binThing(item, 0.0f);
    } else {
        reorderChild(item, savedZ);
        item->setPosition(itemHome);
    }
}

// A scoop dropped beside the cone costs nothing, since it returns before the count changes. One
// that lands takes the carried picture and its name, and a second scoop replaces the first in the
// same layer.
void QV_IceCream_Cone_Serve::dropScoop() {
    if (!handPart->getBoundingBox().intersectsRect(dropZone->getBoundingBox())) return;
    const int box = pickedBox;
    playEffectOnce(kPutSound);
    if (hint) hint->HideHand();
    handPart->setPosition(kParkedAt);
    if (hint) hint->Particle(itemLayers[1]->getPosition(), 0.0f, false);
    QV_IceCream_Cone_MainTain[2] = box;
    Sprite* scoop = itemLayers[2];
    scoop->setVisible(true);
    scoop->setPosition(scoopOffset);
    scoop->setTextureFrom(handPart);
    scoop->setName(handPart->getName());
    // Replacing a scoop uses up the box as well. From 1, four scoops bring the count to 5, and the
    // refill popup shows a coin for counts above 4.
    refillCount[size_t(box)] += 1;
    ENG_LOGD(kTag, "Refill Varialbe[%d][%d]=%d", 1, box, refillCount[size_t(box)]);
    boxFills[size_t(box)]->setTexture(levelPicture(box, refillCount[size_t(box)]));
    // From here a tap on this box opens the refill popup until the box has been refilled.
    if (refillCount[size_t(box)] >= kEmptyCount) boxFills[size_t(box)]->setTag(kLocked);
}

// Drops a picked cone or a finished item into the bin and starts over from the cone machine; the
// stand stays on the counter and the customers keep their orders. The reset comes after the 0.5 s
// fall plus the wait, so 1 s for a picked cone and 0.5 s for an item.
void QV_IceCream_Cone_Serve::binThing(Sprite* thing, float wait) {
    // Cleared first, so neither an item drag nor a second binning can start before Done sets it
    // again.
    itemReady = false;
    thing->setPosition(kBinPlace);
    reorderChild(thing, kBinZ);
    thing->runAction(
        Sequence::create({Spawn::create({ScaleTo::create(0.5f, 0.0f), MoveBy::create(0.5f, Vec2(0, -70))}),
                          DelayTime::create(wait), CallFunc::create([this] {
                              reseat_item();
                              // This must follow reseat_item, which locks the machine; the other
                              // way round the child could not choose a new cone.
                              coneMachine->setTag(kUnlocked);
                              if (hint)
                                  hint->Blink(coneMachine->getPosition(), 0, 0.0f, kHintScale, kEndless);
                          })}));
    if (hint) hint->Particle(kDustbinPlace, 0.1f, false);
}
