/*
 * Runs a juice stall as one scene: a customer orders one of five fruits, and the child fetches it
 * from the fridge, has it cut, blends it with milk, pours the juice and serves the glass. The
 * steps at the blender are chained by tags: an indication method shows the hint and sets kWaiting
 * on the next item, onTouchBegan accepts the item with that tag, and the animation it starts calls
 * the next indication as it ends. stallLayer slides between the fridge side and the counter side,
 * so touches are converted both to its space and to the scene's. bowlFruit (what is blended) is
 * kept apart from orderedFruit (what is wanted), and the two meet in check_match_with_popup.
 * reseat_item puts the line back to its start, after a serving and after a full glass is binned.
 */
#include "game/stalls/QV_Juice_View.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/node_grid.h"
#include "engine/effects/particle_system.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/progress_timer.h"
#include "engine/media/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CoinPut_View.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SoundAction.h"
#include "game/shared/SpriteHelpers.h"
#include "game/stalls/Juice_FruitCutting.h"

using namespace eng;

namespace {

constexpr const char* kTag = "juice stall";

// Shared layers' z orders on the scene layer.
constexpr int kPanelZ = 2020, kWalletZ = 2010, kHintZ = 2000;
// The bubble's z while it stands at the customer's side (the answer) and at home.
constexpr int kBubbleAnswerZ = 5, kBubbleZ = 2;
// The placed glass's z, a binned thing's z, the poured bowl's z.
constexpr int kPlacedGlassZ = 5, kBinnedZ = 5, kPouredBowlZ = 3;

// The stall's places (design units).
const Vec2 kBubbleAnswerPlace(138, 455);
const Vec2 kOrderLayerPlace(101, 110);
const Vec2 kOrderFruitPlace(110, 90);
const Vec2 kFridgeHint(701, 279);
const Vec2 kPlateFruitOnPlate(154, 270);
const Vec2 kPlateFruitOnCounter(883, 272);
const Vec2 kPlateFruitOnBoard(860, 143);
const Vec2 kBinnedAt(206, 324), kBinnedTo(207, 297);
const Vec2 kDustbinBurst(185, 284);
const Vec2 kServePlace(587, 398);
const Vec2 kCoinFrom(632, 374), kCoinTo(740, 734);
const Vec2 kNextSpritePlace(1094, 710);
const Vec2 kGlassFillPlace(45, 55);
const Vec2 kSpoutPoint(557, 194);
const Vec2 kSpoutArrow(554, 178);
const Vec2 kJarArrow(456, 412);
const Vec2 kCapOpen(81, 5), kCapClosed(87, 243);
const Vec2 kMilkHintFrom(307, 250), kMilkHintTo(455, 381);
const Vec2 kBowlHintTo(456, 381);
const Vec2 kMilkPourPlace(528, 422);
const Vec2 kBowlPourPlace(555, 426);
const Vec2 kJarEntry(115, 103);
const Vec2 kSwitchHint(417, 230);
const Vec2 kPourButtonHint(549, 332);
const Vec2 kBowlHint(63, 462);
const Vec2 kCounterPlateHint(850, 150);

// The bubble's speech line.
constexpr const char* kSpeechFont = "BD_Cartoon_Shout.ttf";
constexpr float kSpeechSize = 18.0f, kSpeechWidth = 180.0f;
constexpr float kSpeechHeightShare = 1.37f;

// Sounds.
const char* const kPutSound = "put sound.mp3";

// The tag of a coin button's refill (push, wait, refill).
constexpr int kRefillActionTag = 7001;

// Pictures of the glass and the juice by fruit.
std::string juicePicture(int fruit) {
    return formatText("QV_JV_Glass_inside_part_%d.png", fruit);
}

// A fruit number for the stall's tables: 1..5 as it is, anything else 1.
int fruitIndex(int fruit) {
    // The tables have kFruits + 1 entries and a blank slot 0, so 0 or 6 reads entry 1 instead of
    // the blank or a place past the end.
    return fruit >= 1 && fruit <= QV_Juice_View::kFruits ? fruit : 1;
}

// The middle in the node's own space, without its scale, which is what a child's position needs: a
// 90 by 110 picture gives (45, 55).
Vec2 centreOf(const Node* node) {
    const Size& s = node->getContentSize();
    return Vec2(s.width / 2, s.height / 2);
}

// A box that is not empty holds the point (a used fridge fruit, at scale 0, holds none).
bool boxHolds(const Node* node, const Vec2& p) {
    // The box is in the parent's space, so the point must be too: the stall point for children of
    // stallLayer, the scene point for children of the scene. The two agree while stallLayer stands
    // at (0, 0), the counter side.
    const Rect box = node->getBoundingBox();
    return box.size.width > 0 && box.size.height > 0 && box.containsPoint(p);
}

// A piece's random look: the scale, then the rotation, both from the shared Mersenne Twister.
void randomLook(Sprite* piece) {
    Random& random = Random::get();
    piece->setScale(float(random.uniformReal(0.8, 0.97)));
    piece->setRotation(float(random.uniformInt(-10, 10)));
}

}  // namespace

// Home places, used both when the scene is built and when a thing is put back after a drag or an
// action, so changing one moves both.
const Vec2 QV_Juice_View::orderBubbleHome(421, 479);
const Vec2 QV_Juice_View::customerHome(629, 257);
const Vec2 QV_Juice_View::milkBottleHome(314, 217);
const Vec2 QV_Juice_View::counterBowlHome(700, 151);
const std::array<Vec2, 3> QV_Juice_View::glassStandPoints = {Vec2(), Vec2(63, 462), Vec2(951, 531)};

// Indexed [fruit][place] from 1, with row 0 and place 0 blank. The negative x puts the fruits left
// of the counter view, on the part of the stall that slideToFridge brings in.
const std::array<std::array<Vec2, QV_Juice_View::kRowFruits + 1>, QV_Juice_View::kFruits + 1>
    QV_Juice_View::fridgeFruitPoints = {{
        {},
        {{{}, {-434, 440}, {-470, 425}, {-398, 424}}},
        {{{}, {-275, 319}, {-254, 301}, {-296, 300}}},
        {{{}, {-285, 435}, {-310, 420}, {-258, 420}}},
        {{{}, {-427, 190}, {-373, 190}, {-320, 190}}},
        {{{}, {-428, 318}, {-404, 301}, {-454, 301}}},
    }};
const std::array<Vec2, QV_Juice_View::kFruits + 1> QV_Juice_View::coinButtonPoints = {
    Vec2(), Vec2(-437, 434), Vec2(-277, 316), Vec2(-287, 432), Vec2(-370, 167), Vec2(-436, 321)};

// A piece keeps its number from the bowl to the jar: as jar piece k appears, bowl piece k is
// hidden. Both tables therefore need the same length, with slot 0 blank.
const std::array<Vec2, QV_Juice_View::kPieces + 1> QV_Juice_View::bowlPiecePoints = {
    Vec2(),       Vec2(26, 65), Vec2(28, 53), Vec2(39, 58), Vec2(44, 70), Vec2(46, 48), Vec2(51, 61),
    Vec2(63, 71), Vec2(67, 46), Vec2(69, 59), Vec2(78, 68), Vec2(85, 52), Vec2(89, 62)};
const std::array<Vec2, QV_Juice_View::kPieces + 1> QV_Juice_View::jarPiecePoints = {
    Vec2(),       Vec2(33, 23), Vec2(56, 21), Vec2(76, 25), Vec2(90, 35), Vec2(62, 32), Vec2(36, 36),
    Vec2(47, 38), Vec2(65, 38), Vec2(81, 39), Vec2(84, 27), Vec2(24, 40), Vec2(96, 38)};

// Drop areas as x, y, width, height in the scene's space. A drop counts as soon as the dragged box
// overlaps the area, so the spout, x 529 to 579 and y 150 to 180, can be hit without aiming at its
// middle.
const Rect QV_Juice_View::spoutArea(529, 150, 50, 30);
const Rect QV_Juice_View::servingSquare(618, 442, 30, 30);
const Rect QV_Juice_View::dustbinMouth(185, 284, 50, 20);
const Rect QV_Juice_View::fridgePlateArea(103, 276, 100, 35);
const Rect QV_Juice_View::choppingBoardArea(800, 145, 100, 20);

const std::array<Color3B, QV_Juice_View::kFruits + 1> QV_Juice_View::juiceColours = {Color3B(),
                                                                                     Color3B(255, 24, 53),
                                                                                     Color3B(0, 129, 250),
                                                                                     Color3B(255, 121, 36),
                                                                                     Color3B(255, 193, 52),
                                                                                     Color3B(255, 59, 99)};

// Indexed by fruit number like juiceColours and fruitSounds; the three tables must keep the same
// order, or the bubble would name one fruit and the juice show another.
const std::array<const char*, QV_Juice_View::kFruits + 1> QV_Juice_View::fruitLines = {
    "",
    "Hmmm ... Apple!",
    "Hmmm ... Blackberry!",
    "Hmmm ... Orange!",
    "Hmmm ... Pineapple!",
    "Hmmm ... Strawberry!"};
const std::array<const char*, QV_Juice_View::kFruits + 1> QV_Juice_View::fruitSounds = {
    "", "Apple.mp3", "Blackberry.mp3", "orange.mp3", "pineapple.mp3", "strawberry.mp3"};

// init stores these three layers in globals as well as in members, so both are handed over here
// before the layers go with the scene.
QV_Juice_View::~QV_Juice_View() {
    clearLayerPointer(Setting_Panel_Juice_View, settingPanel);
    clearLayerPointer(Coin_Juice_View, wallet);
    clearLayerPointer(Hand_Juice_View, hint);
}

// The order of building matters: stallLayer comes before its children, a parent before the nodes
// hung on it, and Customer_enter near the end, because the callbacks given to customerLine write
// to the bubble, the label and the order layers.
bool QV_Juice_View::init() {
    if (!Layer::init()) return false;
    const Size win = Director::get().getWinSize();
    // Factors from the 1024 by 768 design to the window: a window 2048 wide and 768 high gives _sx
    // 2 and _sy 1. The add helper below reads them, so they are set before it is used.
    _sx = win.width / 1024.0f;
    _sy = win.height / 768.0f;

    bowlFruit = 1;
    level_for_IG_Counter = 0;
    how_open = 0;

    if ((settingPanel = eng::create<RZ_Setting_Panel>())) {
        Setting_Panel_Juice_View = settingPanel;
        addChild(settingPanel, kPanelZ);
    }
    if ((wallet = eng::create<CoinManage>())) {
        Coin_Juice_View = wallet;
        addChild(wallet, kWalletZ);
    }
    if ((hint = eng::create<Hand_Indication>())) {
        Hand_Juice_View = hint;
        addChild(hint, kHintZ);
    }

    // A window-scaled sprite (window width / 1024 by height / 768).
    auto add = [this](Node* parent, const std::string& file, const Vec2& at, int z) {
        return createSprite(parent, file, at, _sx, _sy, z);
    };

    // Placed beyond the right edge of the 1024 wide design, this sprite is a timer and not a
    // picture: runGuard puts a delay on it and guardFree asks whether one is still running.
    busyGuard = add(this, "QV_JV_Fruit_2_4.png", Vec2(1300, 384), 0);
    stallLayer = Layer::create();
    addChild(stallLayer, 0);

    // The customer: a girl first, then boys; the order is drawn and spoken as she enters.
    customerLine.build({stallLayer, 2, {customerHome}, {0}},
                       {[this](int) {
                            // Every order is a juice, whatever the difficulty.
                            orderKind = 1;
                            // Draws the fruit and fills orderImages first; Popup_Item_create then
                            // puts those pictures on the bubble's layers.
                            Image_String_Store();
                            Popup_Item_create();
                        },
                        [this](int) { setOrderLines(); }, [this](int) { Think_PopupOpen(); }});

    orderBubble = createSprite(stallLayer, "QV_JV_ThinkingPopup.png", orderBubbleHome, 0.0f, 0.0f, kBubbleZ);
    orderBubble->setFlippedX(true);
    // The bubble grows and shrinks about this point near its lower left and not about its middle;
    // its position refers to the same point.
    orderBubble->setAnchorPoint(Vec2(0.3f, 0.1f));
    orderBubble->runAction(EaseBackOut::create(ScaleTo::create(1.0f, 1.0f)));
    speechLabel = Label::createWithTTF("Abcd", kSpeechFont, kSpeechSize, Size(kSpeechWidth, 0),
                                       TextHAlignment::CENTER, TextVAlignment::TOP);
    speechLabel->setTextColor(Color4B(184, 0, 134, 255));
    speechLabel->setPosition(centreOf(orderBubble));
    orderBubble->addChild(speechLabel, 3);
    orderFruit = createSprite(orderBubble, "QV_JV_Fruit_2_4.png", kOrderFruitPlace, 1, 1, 0);
    orderFruit->setVisible(false);
    plainBubble = add(stallLayer, "ThinkingPopup.png", Vec2(333, 514), 3);
    plainBubble->setVisible(false);

    const std::array<Vec2, 4> backdropPlaces = {Vec2(), Vec2(512, 384), Vec2(512, 384), Vec2(-650, 384)};
    for (int k = 1; k <= 3; ++k)
        backdrops[size_t(k)] =
            add(stallLayer, formatText("QV_JV_BG_%d.png", k), backdropPlaces[size_t(k)], 0);
    // The first backdrop goes behind the bubble's home z of 2 and the other two in front of it.
    // That is why the bubble has to be raised to 5 when it speaks from the stall's side.
    stallLayer->reorderChild(backdrops[1], 1);
    stallLayer->reorderChild(backdrops[2], 3);
    stallLayer->reorderChild(backdrops[3], 3);

    fridge = add(stallLayer, "QV_JV_Fridge.png", Vec2(-558, 281), 4);
    for (int r = 1; r <= kFruits; ++r) {
        for (int i = 1; i <= kRowFruits; ++i)
            fridgeFruits[size_t(r)][size_t(i)] = add(stallLayer, formatText("QV_JV_Fruit_2_%d.png", r),
                                                     fridgeFruitPoints[size_t(r)][size_t(i)], 5);
        Sprite* coin = createSprite(stallLayer, "PopupCoinAnim1.png", coinButtonPoints[size_t(r)], 1, 1, 5);
        coin->setVisible(false);
        // This animation never ends, so a coin button always has a running action. tapCoinButton
        // therefore looks for kRefillActionTag and cannot simply count actions.
        coin->runAction(RepeatForever::create(
            Animate::create({"PopupCoinAnim1.png", "PopupCoinAnim2.png", "PopupCoinAnim3.png"}, 0.3f)));
        coinButtons[size_t(r)] = coin;
    }
    fridgeDoor = add(stallLayer, "QV_JV_Fridge_Door_Close.png", Vec2(-558, 281), 6);
    // The door's opacity doubles as its state: 255 is shut, 254 is open, a difference that can't
    // be seen. openFridge needs 255 and pickFridgeFruit needs 254, so any fade of the door would
    // break both tests.
    fridgeDoor->setOpacity(255);

    // The candy fridge is scenery: every order is a juice.
    candyFridgeSwitch = add(stallLayer, "QV_JV_Mini_Fridge_Switch.png", Vec2(876, 329), 4);
    candyFridge = add(stallLayer, "QV_JV_Mini_Fridge.png", Vec2(860, 318), 5);
    frostSmoke = ParticleSystem::create("QV_JV_FreezSmok.plist");
    frostSmoke->setPosition(768, 242);
    frostSmoke->setDuration(0.5f);
    frostSmoke->stopSystem();
    stallLayer->addChild(frostSmoke, 7);
    candyFridgeDoor = add(stallLayer, "QV_JV_Mini_Fridge_Door_Close.png", Vec2(860, 318), 7);

    // Both arrows use opacity as their switch: onTouchBegan accepts them at exactly 255 with no
    // action running. At 0, or halfway through a fade, they don't answer.
    fridgeButton = add(stallLayer, "QV_JV_Prev_Button.png", Vec2(77, 300), 4);
    fridgeButton->setOpacity(0);
    backButton = add(stallLayer, "QV_JV_Prev_Button.png", Vec2(-96, 300), 4);
    backButton->setFlippedX(true);
    backButton->setOpacity(0);
    dustbinBack = createSprite(stallLayer, "Coman_dustbinBack.png", Vec2(206, 300), 0.5f, 0.5f, 4);
    dustbinFront = createSprite(stallLayer, "Coman_dustbinFront.png", Vec2(206, 300), 0.5f, 0.5f, 6);

    // The blender with its jar: back, blade, milk, juice, the rippling milk surface, the pieces, the pour.
    blender = createSprite(stallLayer, "QV_JV_juice_machine.png", Vec2(493, 272), 1, 1, 4);
    jarBack = createSprite(blender, "QV_JV_machine_bowl_back.png", Vec2(87, 187), 1, 1, 0);
    jarBack->setAnchorPoint(Vec2(0.5f, 0.0f));
    jarBlade = createSprite(jarBack, "QV_JV_juice_chkri_1.png", Vec2(61, 8), 1, 1, 0);
    jarBlade->setAnchorPoint(Vec2(0.5f, 0.0f));
    // The bar grows from the bottom up: the midpoint sits on the lower edge and the change rate is
    // vertical, so 50 percent shows the lower half of the milk. glassFill below is set up the same
    // way.
    milkFill = ProgressTimer::create("QV_JV_Milk_3.png");
    milkFill->setType(ProgressTimer::Type::Bar);
    milkFill->setMidpoint(Vec2(0.5f, 0.0f));
    milkFill->setBarChangeRate(Vec2(0.0f, 1.0f));
    milkFill->setPercentage(0.0f);
    milkFill->setPosition(60, 45);
    jarBack->addChild(milkFill);
    jarJuice = createSprite(jarBack, "QV_JV_Mixture_Animation_4.png", Vec2(59, 58), 0.9f, 0.9f, 0);
    jarJuice->setVisible(false);
    milkWaves = NodeGrid::create();
    milkWaves->setScaleX(0.98f);
    milkWaves->setAnchorPoint(Vec2(0.5f, 0.5f));
    jarBack->addChild(milkWaves);
    milkSurface = createSprite(milkWaves, "QV_JV_Milk_3.png", Vec2(62, 45), 1, 1, 0);
    milkSurface->setVisible(false);
    {
        // Only the milk ripples, sideways.
        const Size s = milkSurface->getContentSize();
        // The rectangle is the milk picture's own box around (62, 45): a picture 100 wide would
        // span x 12 to 112. If the picture is moved or replaced, this must follow, or the ripple
        // would miss part of it.
        milkWaves->setGridRect(Rect(62 - s.width / 2, 45 - s.height / 2, s.width, s.height));
    }
    milkWaves->runAction(RepeatForever::create(WaveEffect::create(10.0f, Size(5, 10), 3, 2.0f, true, false)));
    for (int k = 1; k <= kPieces; ++k) {
        Sprite* piece = createSprite(jarBack, "QV_JV_Bowl_Fruit_5.png", jarPiecePoints[size_t(k)], 1, 1, 0);
        randomLook(piece);
        piece->setVisible(false);
        jarPieces[size_t(k)] = piece;
    }
    // Stopped here so that nothing pours at the start; milk_action restarts it. The duration of
    // 1.8 s matches the time in which milkFill rises.
    milkPour = ParticleSystem::create("QV_IC_milk.plist");
    milkPour->setScale(0.5f);
    milkPour->setDuration(1.8f);
    milkPour->setPosition(57, 101);
    milkPour->stopSystem();
    jarBack->addChild(milkPour);
    // What the jar holds hangs on jarBack. The front is a separate sprite at the same place, added
    // later, so milk and pieces appear between the two halves.
    jarFront = createSprite(blender, "QV_JV_machine_bowl_up.png", Vec2(87, 187), 1, 1, 0);
    jarFront->setAnchorPoint(Vec2(0.5f, 0.0f));
    jarCap = createSprite(blender, "QV_JV_machine_cap.png", kCapClosed, 1, 1, 200);
    jarCap->setAnchorPoint(Vec2(0.5f, 0.0f));
    spoutFlow = createSprite(blender, "QV_IC_hole_anim_1.png", Vec2(102, 136), 0.78f, 0.78f, 0);
    spoutFlow->setVisible(false);
    spout = createSprite(blender, "QV_IC_hole_round.png", Vec2(102, 135), 0.8f, 0.8f, 6);

    blenderSwitch = createSprite(stallLayer, "QV_IC_softy_machine_off.png", Vec2(417, 230), 0.6f, 0.6f, 4);
    pourButton = createSprite(stallLayer, "QV_JV_machine_button_1.png", Vec2(549, 323), 1, 1, 4);

    for (int i = 1; i <= 2; ++i) {
        Sprite* stand = add(stallLayer, "QV_JV_Glass_Back_Part.png", glassStandPoints[size_t(i)], 4);
        Sprite* middle = createSprite(stand, "QV_JV_Glass_Middle_Part.png", centreOf(stand), 1, 1, 1);
        Sprite* top = createSprite(stand, "QV_JV_Glass_Up_Part.png", centreOf(middle), 1, 1, 2);
        top->setVisible(false);
        glassStands[size_t(i)] = stand;
    }
    iceTray = createSprite(stallLayer, "QV_JV_ice_tray.png", Vec2(202, 172), 1, 1, 7);

    // The glass in the bubble and the carried glass, layer by layer.
    for (int k = 1; k <= kLayers; ++k) {
        // Layer 1 carries the others as children, so moving, scaling or hiding it takes the whole
        // glass along. It must be made first, since the later rounds use it as their parent.
        Node* orderParent = k == 1 ? static_cast<Node*>(orderBubble) : orderLayers[1];
        Sprite* order = createSprite(orderParent, "QV_IC_use_1_1_1.png", Vec2(), 1, 1, 0);
        // The layers above inherit this scale from layer 1; setting it on them as well would
        // enlarge them twice.
        if (k == 1) order->setScale(1.2f);
        order->setVisible(false);
        orderLayers[size_t(k)] = order;
        Sprite* item = k == 1 ? createSprite(stallLayer, "QV_IC_use_1_1_1.png", Vec2(), 1, 1, 4)
                              : createSprite(itemLayers[1], "QV_IC_use_1_1_1.png", Vec2(), 1, 1, 0);
        item->setVisible(false);
        itemLayers[size_t(k)] = item;
    }
    glassFill = ProgressTimer::create("QV_JV_Glass_inside_part_1.png");
    glassFill->setType(ProgressTimer::Type::Bar);
    glassFill->setMidpoint(Vec2(0.5f, 0.0f));
    glassFill->setBarChangeRate(Vec2(0.0f, 1.0f));
    glassFill->setPercentage(0.0f);
    glassFill->setPosition(kGlassFillPlace);
    glassFill->setVisible(false);
    itemLayers[1]->addChild(glassFill);
    juiceStream = ParticleSystem::create("QV_JV_Juice_Particle.plist");
    juiceStream->setDuration(1.8f);
    juiceStream->setPosition(555, 241);
    juiceStream->stopSystem();
    addChild(juiceStream, 4);
    handleSprite = createSprite(this, "QV_JV_handle.png", Vec2(553, 241), 1, 1, 4);
    handleSprite->setVisible(false);
    glassUnderSpout = add(this, "QV_JV_Glass_Up_Part.png", Vec2(557, 194), 5);
    glassUnderSpout->setVisible(false);
    // Candy is never ordered: its sprites stay hidden.
    candyUnderSpout = add(this, "QV_JV_Candy_5.png", Vec2(553, 199), 5);
    candyUnderSpout->setVisible(false);
    candyMould = add(this, "QV_JV_Candy_4.png", Vec2(553, 199), 5);
    candyMould->setVisible(false);

    choppingBoard = add(stallLayer, "QV_JV_choper.png", Vec2(867, 144), 5);
    knife = createSprite(choppingBoard, "QV_JV_knife.png", Vec2(113, 34), 1, 1, 0);
    knife->runAction(RepeatForever::create(
        Sequence::create({JumpBy::create(0.5f, Vec2(0, 5), 3.0f, 1),
                          JumpBy::create(0.5f, Vec2(0, -5), 3.0f, 1), Place::create(Vec2(103, 44))})));

    milkBottle = createSprite(stallLayer, "QV_IC_Zoom_Use_tool_2.png", milkBottleHome, 0.5f, 0.5f, 3);
    milkBottle->setAnchorPoint(Vec2(0.5f, 0.0f));
    createSprite(milkBottle, "QV_IC_Zoom_Use_tool_2.png", centreOf(milkBottle), 1, 1, -1);
    counterBowl = add(stallLayer, "QV_JV_Bowl_Back.png", counterBowlHome, 4);
    for (int k = 1; k <= kPieces; ++k) {
        Sprite* piece =
            createSprite(counterBowl, "QV_JV_Bowl_Fruit_5.png", bowlPiecePoints[size_t(k)], 1, 1, 0);
        randomLook(piece);
        piece->setVisible(false);
        bowlPieces[size_t(k)] = piece;
    }
    createSprite(counterBowl, "QV_JV_Bowl_Up.png", centreOf(counterBowl), 1, 1, 0);
    bowlShadow = createSprite(counterBowl, "QV_JV_Bowl_Shadow.png", centreOf(counterBowl), 1, 1, -1);

    fruitPlate = createSprite(this, "QV_JV_Fruit_Plate.png", Vec2(-500, 235), 1, 1, 5);
    fruitPlate->setFlippedX(true);
    fruitPlate->setVisible(false);
    plateFruit = createSprite(this, "QV_JV_Fruit_2_4.png", Vec2(-500, 260), 1, 1, 500);
    plateFruit->setVisible(false);
    // An unseen drop zone over the jar: the dot is stretched to 5 by 3 times its size, and its
    // bounding box decides whether the milk bottle or the bowl was dropped on the jar. The bursts
    // of both actions start from its middle too.
    pourZone = createSprite(this, "dummy_dot.png", Vec2(455, 345), 5, 3, 0);
    pourZone->setVisible(false);

    scheduleOnce(&ScreenBase::KeyBackOn, kBackKeySeconds);
    // A cancelled touch ends a drag exactly as a lift does.
    eng::listenTouches(this, &QV_Juice_View::onTouchBegan, &QV_Juice_View::onTouchMoved,
                       &QV_Juice_View::onTouchEnded, &QV_Juice_View::onTouchEnded);
    if (isIphon5) setScaleX(0.8f);

    Customer_enter();
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    return true;
}

void QV_Juice_View::onKeyReleased(KeyCode) {}

// ---- The customer and the order ----

void QV_Juice_View::setOrderLines() {
    const int fruit = fruitIndex(orderedFruit);
    askLine = kAskLine;
    answerLine = kAnswerLine;
    askSound = kAskSound;
    answerSound = kAnswerSound;
    fruitLine = fruitLines[size_t(fruit)];
    fruitSound = fruitSounds[size_t(fruit)];
}

// Each call draws a new fruit without regard to the last, so two customers in a row may want the
// same one.
void QV_Juice_View::Image_String_Store() {
    orderedFruit = Random::get().uniformInt(1, kFruits);
    Use_Item_get_name();
}

void QV_Juice_View::Use_Item_get_name() {
    orderImages[1] = "QV_JV_Glass_Back_Part.png";
    // This is the ordered fruit's juice, also for the glass being carried.
    // fill_juice_glass_or_candy later replaces the carried glass's layer 2 with the juice that was
    // really blended.
    orderImages[2] = juicePicture(fruitIndex(orderedFruit));
    orderImages[3] = "QV_JV_Glass_Middle_Part.png";
    orderImages[4] = "QV_JV_Glass_Up_Part.png";
    orderImages[5] = "";
}

void QV_Juice_View::Popup_Item_create() {
    for (int k = 1; k <= 4; ++k) orderLayers[size_t(k)]->setVisible(false);
    orderLayers[1]->setPosition(kOrderLayerPlace);
    for (int k = 1; k <= 4; ++k) {
        Sprite* layer = orderLayers[size_t(k)];
        layer->setTexture(orderImages[size_t(k)]);
        // Layer 1 stays hidden, and with it the layers hung on it, although they are set visible
        // below. The glass appears in the bubble when show_bowl_fruit shows layer 1.
        if (k == 1) continue;
        layer->setPosition(centreOf(orderLayers[1]));
        layer->setVisible(true);
    }
}

// Plays the talk as one sequence with three bubbles: the question at the customer, the answer from
// the stall's side, then the fruit at the customer again. The callbacks between them run while the
// bubble is at scale 0, so the move, the flip and the new text aren't seen.
void QV_Juice_View::Think_PopupOpen() {
    speechLabel->setString(askLine);
    speechLabel->setVisible(true);
    orderBubble->setScale(0.0f);
    // Taken once, so that the later talk and idle callbacks address the customer who began this
    // order.
    SkeletonAnimation* customer = currentCustomer();
    auto grow = [this](float seconds) { return EaseBackOut::create(ScaleTo::create(seconds, _sx, _sy)); };
    auto shrink = [](float seconds) { return EaseBackOut::create(ScaleTo::create(seconds, 0.0f)); };
    auto talk = [this, customer] {
        return CallFunc::create([this, customer] { customerLine.Customer_Speech_Animation(customer, 1); });
    };
    orderBubble->runAction(Sequence::create({
        // The customer asks.
        Show::create(),
        grow(0.2f),
        talk(),
        SoundAction::create(askSound, 3.0f),
        DelayTime::create(1.5f),
        shrink(0.3f),
        // The answer, from the stall's side.
        CallFunc::create([this] {
            // At its home z of 2 the bubble would be hidden behind the second backdrop, which lies
            // at 3.
            stallLayer->reorderChild(orderBubble, kBubbleAnswerZ);
            orderBubble->setPosition(kBubbleAnswerPlace);
            orderBubble->setFlippedX(false);
            speechLabel->setString(answerLine);
        }),
        grow(0.2f),
        talk(),
        SoundAction::create(answerSound, 3.0f),
        DelayTime::create(2.0f),
        shrink(0.3f),
        // The fruit.
        CallFunc::create([this] {
            stallLayer->reorderChild(orderBubble, kBubbleZ);
            orderBubble->setPosition(orderBubbleHome);
            orderBubble->setFlippedX(true);
            speechLabel->setString(fruitLine);
            orderFruit->setVisible(true);
            orderFruit->setTexture(formatText("QV_JV_Fruit_2_%d.png", fruitIndex(orderedFruit)));
            // Lifts the line above the middle to share the bubble with the fruit: in a bubble 137
            // high it goes from y 68.5 to 100. reseat_item centres it again for the next customer.
            speechLabel->setPositionY(orderBubble->getContentSize().height / kSpeechHeightShare);
        }),
        grow(0.2f),
        talk(),
        SoundAction::create(fruitSound, 3.0f),
        DelayTime::create(1.0f),
        // The child may go to the fridge now.
        CallFunc::create([this] {
            // Full opacity is what lets the arrow answer, so the child can't leave for the fridge
            // before the fruit has been named.
            fridgeButton->setOpacity(255);
            if (hint) hint->Blink(fridgeButton->getPosition(), 0, 0.0f, kHintScale, kEndless);
        }),
        DelayTime::create(2.0f),
        CallFunc::create([this, customer] { customerLine.Customer_Ideal_Animation(customer, 1); }),
    }));
    orderBubble->setName("order");
}

// Called at the end of the glass's own sequence, when the glass has shrunk to nothing. The making
// line is reset at once, while the customer is still there; the next one enters 3.2 s later (0.2 s
// for the bubble, 2 s of joy, 1 s to walk off).
void QV_Juice_View::Think_PopupClose() {
    reseat_item();
    orderBubble->runAction(Sequence::create(
        {Spawn::create({EaseBackIn::create(ScaleTo::create(0.2f, 0.0f)), CallFunc::create([this] {
                            customerLine.Customer_Happy_Animation(currentCustomer(), 1);
                        })}),
         DelayTime::create(2.0f),
         CallFunc::create([this] { customerLine.Customer_GoAnimation(currentCustomer(), 1); }),
         DelayTime::create(1.0f), CallFunc::create([this] { Customer_enter(); }), DelayTime::create(1.0f)}));
    orderBubble->setName("serve");
}

void QV_Juice_View::Use_Item_create() {
    Use_Item_get_name();
    // The name is the switch here, so takeGlass has to set it before this call. Without it
    // spoutPoint would not be set, and dropGlass would place the glass wherever that point
    // happened to be.
    if (itemLayers[1]->getName() == "JUICE") spoutPoint = kSpoutPoint;
    for (int k = 1; k <= kLayers; ++k) {
        itemLayers[size_t(k)]->setTexture(orderImages[size_t(k)]);
        if (k > 1) itemLayers[size_t(k)]->setPosition(centreOf(itemLayers[1]));
    }
    glassFill->setPosition(kGlassFillPlace);
}

// Compares what was blended with what was ordered; both are fruit numbers. A match pays the coins
// straight away and lets the customer drink. A mismatch leaves glassReady set, so the same glass
// can be dragged again, for example to the bin.
void QV_Juice_View::check_match_with_popup() {
    if (orderKind != 1) return;
    if (bowlFruit == orderedFruit) {
        ENG_LOGD(kTag, "item_match");
        // Cleared before the glass moves, so it can't be picked up again on its way to the
        // customer.
        glassReady = false;
        // Swaps the still juice picture for the bar, which the pour has filled, so that the level
        // can be seen to fall.
        glassFill->setVisible(true);
        itemLayers[2]->setVisible(false);
        itemLayers[1]->runAction(
            Sequence::create({MoveTo::create(0.2f, kServePlace), CallFunc::create([this] {
                                  customerLine.Customer_Drink_Animation(currentCustomer(), 1);
                                  // The glass empties while the customer drinks.
                                  glassFill->runAction(ProgressTo::create(kDrinkSeconds, 0.0f));
                              }),
                              DelayTime::create(kDrinkSeconds), ScaleTo::create(0.3f, 0.0f),
                              CallFunc::create([this] { Think_PopupClose(); })}));
        if (wallet) wallet->getCoin(kServeCoins, kCoinFrom, kCoinTo);
        if (settingPanel && settingPanel->nextSprite) settingPanel->nextSprite->setPosition(kNextSpritePlace);
    } else {
        customerLine.Customer_Angry_Animation(currentCustomer(), 1);
        // Back under the spout with the z it had before the drag; without this the glass would
        // stay at the drag's high z.
        itemLayers[1]->setPosition(spoutPoint);
        stallLayer->reorderChild(itemLayers[1], savedZ);
    }
}

// Resets what the making line changes: flags, tags, pictures, scales and levels. The fridge is
// left out on purpose of the rules: used fruits stay used from one customer to the next, until a
// coin refills their row.
void QV_Juice_View::reseat_item() {
    orderBubble->setPosition(orderBubbleHome);
    speechLabel->setPosition(centreOf(orderBubble));
    backButton->setOpacity(0);
    returnPlateReady = bowlFilled = glassReady = false;
    itemLayers[1]->setTag(kIdle);
    // milk_action hides the stream after pouring; without this the next pour would not be seen.
    milkPour->setVisible(true);
    milkFill->setColor(Color3B(255, 255, 255));
    milkFill->setPercentage(0.0f);
    jarJuice->setVisible(false);
    milkSurface->setVisible(false);
    milkSurface->setColor(Color3B(255, 255, 255));
    for (int k = 1; k <= kPieces; ++k) {
        jarPieces[size_t(k)]->setVisible(false);
        // action_juice shrinks the jar's pieces to 0, so they need their size back or the next
        // fruit would fall in unseen.
        jarPieces[size_t(k)]->setScale(1.0f);
        Sprite* piece = bowlPieces[size_t(k)];
        piece->setPosition(bowlPiecePoints[size_t(k)]);
        randomLook(piece);
        piece->setVisible(false);
    }
    // With these tags idle no step at the blender answers a touch until its indication method has
    // opened it again.
    for (Sprite* step : {jarCap, milkBottle, counterBowl, blenderSwitch, pourButton}) step->setTag(kIdle);
    blenderSwitch->setTexture("QV_IC_softy_machine_off.png");
    pourButton->setTexture("QV_JV_machine_button_1.png");
    glassFill->setVisible(false);
    glassFill->setPercentage(0.0f);
    milkFill->setPercentage(0.0f);
    for (int k = 1; k <= kLayers; ++k) {
        itemLayers[size_t(k)]->setVisible(false);
        // The glass ends a serving or the bin at scale 0, so the size is restored here for the
        // next one.
        itemLayers[size_t(k)]->setScale(1.0f);
    }
    itemLayers[1]->setName("");
}

// ---- The fridge ----

void QV_Juice_View::check_for_coin() {
    for (int r = 1; r <= kFruits; ++r) {
        usedCount = 0;
        for (int i = 1; i <= kRowFruits; ++i)
            if (fridgeFruits[size_t(r)][size_t(i)]->getScaleX() == 0.0f) ++usedCount;
        if (usedCount == kRowFruits) coinButtons[size_t(r)]->setVisible(true);
    }
}

// Follows the cutting scene: fills the bowl, gives the jar's pieces the same pictures in advance,
// and changes the bubble from the fruit and its line to the finished glass.
void QV_Juice_View::show_bowl_fruit() {
    plateFruit->setVisible(false);
    plate_right_out();
    // Opens takeGlass, which refuses a glass until the bowl is filled.
    bowlFilled = true;
    const std::string pieces = formatText("QV_JV_Bowl_Fruit_%d.png", fruitIndex(bowlFruit));
    for (int k = 1; k <= kPieces; ++k) {
        bowlPieces[size_t(k)]->setTexture(pieces);
        jarPieces[size_t(k)]->setTexture(pieces);
        bowlPieces[size_t(k)]->setVisible(true);
    }
    jarJuice->setColor(juiceColours[size_t(fruitIndex(bowlFruit))]);
    orderFruit->setVisible(false);
    orderLayers[1]->setVisible(true);
    speechLabel->setVisible(false);
    // Every order is a juice: the next step is a glass under the spout.
    if (hint) hint->OneWayMove(kBowlHint, kSpoutPoint, 0, 1.0f, kHintScale, kEndless);
}

// The plate and its fruit are children of the scene and don't slide with stallLayer, so they need
// moves of their own. The fruit travels hidden; picking one in the fridge shows it.
void QV_Juice_View::plate_in() {
    fruitPlate->setFlippedX(true);
    plateFruit->setVisible(false);
    // A binned fruit was shrunk to 0, and this same sprite carries the next pick.
    plateFruit->setScale(1.0f);
    fruitPlate->setPosition(-500, 235);
    plateFruit->setPosition(-500, 270);
    fruitPlate->runAction(
        Sequence::create({DelayTime::create(0.1f), Show::create(), MoveTo::create(0.3f, Vec2(40, 235))}));
    plateFruit->runAction(
        Sequence::create({DelayTime::create(0.1f), MoveTo::create(0.3f, kPlateFruitOnPlate)}));
}

// Leaves on the left as the stall slides back. A fruit lying on the plate goes along, and
// plate_right_in then brings both in from the right, as if they had been carried round.
void QV_Juice_View::plate_out() {
    fruitPlate->runAction(MoveTo::create(0.3f, Vec2(-500, 235)));
    plateFruit->runAction(MoveTo::create(0.3f, Vec2(-500, 260)));
}

void QV_Juice_View::plate_right_in() {
    fruitPlate->setFlippedX(false);
    fruitPlate->setPosition(1500, 235);
    plateFruit->setPosition(1500, 260);
    fruitPlate->setVisible(false);
    plateFruit->setVisible(false);
    // Marks the fruit as having reached the counter. From here pickUpLast may lift it and the
    // chopping board and the bin accept it; without the tag dropPlateFruit would treat it as a
    // fresh pick from the fridge.
    plateFruit->setTag(kWaiting);
    fruitPlate->runAction(
        Sequence::create({DelayTime::create(0.1f), Show::create(), MoveTo::create(0.3f, Vec2(996, 235))}));
    plateFruit->runAction(Sequence::create(
        {DelayTime::create(0.1f), Show::create(), MoveTo::create(0.3f, kPlateFruitOnCounter)}));
    if (hint) hint->OneWayMove(kPlateFruitOnCounter, kCounterPlateHint, 0, 1.0f, kHintScale, kEndless);
    returnPlateReady = true;
}

void QV_Juice_View::plate_right_out() {
    fruitPlate->runAction(
        Sequence::create({DelayTime::create(0.1f), Show::create(), MoveTo::create(0.3f, Vec2(1500, 235))}));
}

// Null while nothing has been picked or the numbers are out of range, so callers must test the
// result before using it.
Sprite* QV_Juice_View::pickedFridgeFruit() const {
    if (which_fruit_fridge < 1 || which_fruit_fridge > kFruits || pickedSlot < 1 || pickedSlot > kRowFruits)
        return nullptr;
    return fridgeFruits[size_t(which_fruit_fridge)][size_t(pickedSlot)];
}

// Pushing keeps this scene underneath, and its actions stand still until the cutting scene is
// popped. That is what makes the rest of the sequence in dropPlateFruit wait.
void QV_Juice_View::openFruitCutting() {
    Director::get().pushScene(Juice_FruitCutting::createScene());
}

// ---- The making line ----

void QV_Juice_View::show_mixture_cap_tap_indication() {
    if (hint) hint->ArrowHint(kJarArrow, 0, 0.0f, kHintScale, kEndless);
    // The tag opens the step, not the arrow. It is set outside the test for hint, so the game goes
    // on even without the hint layer.
    jarCap->setTag(kWaiting);
}

void QV_Juice_View::show_milk_indication() {
    if (hint) hint->OneWayMove(kMilkHintFrom, kMilkHintTo, 0, 0.0f, kHintScale, kEndless);
    milkBottle->setTag(kWaiting);
}

// The form with a float is the one scheduleOnce can call; openCap uses it to delay the hint.
void QV_Juice_View::show_milk_indication(float) {
    show_milk_indication();
}

// Three nodes run in step. The bottle tilts for 0.5 s, pours for 1.8 s and is home at 3.1 s, when
// the bowl's hint starts. milkFill rises from 0.5 to 2.3 s and is then hidden; milkSurface is
// already shown at 2.0 s, so the jar doesn't look empty in between.
void QV_Juice_View::milk_action() {
    milkBottle->setTag(kIdle);
    // A copy, because savedZ is shared by the drags: another pick-up during the 0.5 s tilt would
    // overwrite it before the callback runs.
    const int z = savedZ;
    milkBottle->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.5f, kMilkPourPlace), RotateTo::create(0.5f, -75.0f)}),
         CallFunc::create([this, z] {
             stallLayer->reorderChild(milkBottle, z);
             milkPour->resetSystem();
             playEffectOnce("pour_milk.mp3");
         }),
         DelayTime::create(1.8f), CallFunc::create([this] {
             // Stopping ends the supply of new drops; hiding removes those still in the air.
             milkPour->stopSystem();
             milkPour->setVisible(false);
         }),
         RotateTo::create(0.5f, 0.0f), DelayTime::create(0.3f), Place::create(milkBottleHome),
         CallFunc::create([this] { show_bowl_indication(); })}));
    milkFill->runAction(
        Sequence::create({DelayTime::create(0.5f), ProgressTo::create(1.8f, 100.0f), Hide::create()}));
    milkSurface->runAction(Sequence::create({DelayTime::create(2.0f), Show::create()}));
    if (hint) hint->Particle(pourZone->getPosition(), 2.0f, false);
}

void QV_Juice_View::show_bowl_indication() {
    if (hint) hint->OneWayMove(counterBowl->getPosition(), kBowlHintTo, 0, 0.0f, kHintScale, kEndless);
    counterBowl->setTag(kWaiting);
}

// The bowl tilts for 0.2 s and stays tilted until 2.0 s. Piece k sets off at 0.2 + 0.1 k s, so the
// twelfth leaves at 1.4 s, well before the bowl is set upright. With more pieces the 1.8 s wait
// would have to grow.
void QV_Juice_View::bowl_action() {
    counterBowl->setTag(kUsed);
    counterBowl->runAction(Sequence::create(
        {Spawn::create({MoveTo::create(0.2f, kBowlPourPlace), RotateTo::create(0.2f, -45.0f)}),
         CallFunc::create([this] { stallLayer->reorderChild(counterBowl, kPouredBowlZ); }),
         DelayTime::create(1.8f), RotateTo::create(0.1f, 0.0f), Place::create(counterBowlHome),
         CallFunc::create([this] {
             // The lid closes only after the bowl is home, and the switch is opened with it, so
             // the blender can't be started while pieces are still falling.
             jarCap->runAction(MoveTo::create(0.2f, kCapClosed));
             show_mixture_on_btn_indication();
         })}));
    if (hint) hint->Particle(pourZone->getPosition(), 2.8f, false);
    for (int k = 1; k <= kPieces; ++k) {
        Sprite* piece = jarPieces[size_t(k)];
        // The pieces start at the jar's mouth, still hidden; each is shown as its turn comes and
        // its twin in the bowl is hidden at the same moment.
        piece->setPosition(kJarEntry);
        piece->runAction(Sequence::create(
            {DelayTime::create(0.2f), DelayTime::create(0.1f * float(k)), Show::create(),
             CallFunc::create([this, k] { bowlPieces[size_t(k)]->setVisible(false); }),
             Spawn::create(
                 {MoveTo::create(0.1f, jarPiecePoints[size_t(k)]), SoundAction::create(kPutSound, 0.3f)}),
             CallFunc::create([piece] {
                 // The pieces bob in the milk until the blender runs.
                 piece->runAction(
                     RepeatForever::create(Sequence::create({JumpBy::create(3.0f, Vec2(0, 2), 5.0f, 1),
                                                             JumpBy::create(3.0f, Vec2(0, -2), 5.0f, 1)})));
             })}));
    }
}

void QV_Juice_View::show_mixture_on_btn_indication() {
    if (hint) hint->Blink(kSwitchHint, 0, 0.2f, kHintScale, kEndless);
    blenderSwitch->setTag(kWaiting);
}

// The mixing is timed on separate nodes: the jar shakes for 2.5 s (5 times 0.5 s), the twelfth
// piece is gone at 1.3 s, and the milk takes the juice's colour at 1.0 s. The pour button opens at
// 3.0 s, when the jar is still again.
void QV_Juice_View::action_juice() {
    if (hint) hint->HideHand();
    blenderSwitch->setTag(kUsed);
    const Color3B tint = juiceColours[size_t(fruitIndex(bowlFruit))];
    runAction(Repeat::create(SoundAction::create("pour_cakemix.mp3", 1.59f), 2));
    for (int k = 1; k <= kPieces; ++k) {
        Sprite* piece = jarPieces[size_t(k)];
        // Ends the endless bobbing from bowl_action. Otherwise it would go on after the pieces
        // have vanished, and the next juice would add a second one on top.
        piece->stopAllActions();
        piece->runAction(Sequence::create(
            {DelayTime::create(0.1f * float(k)), EaseBackOut::create(ScaleTo::create(0.1f, 0.0f))}));
    }
    jarJuice->setColor(tint);
    jarJuice->runAction(Sequence::create(
        {Show::create(),
         Repeat::create(
             Animate::create(Animate::numberedFrames("QV_JV_Mixture_Animation_%d.png", 1, 5), 0.1f, 1, true),
             5),
         Hide::create()}));
    milkSurface->runAction(Sequence::create(
        {DelayTime::create(1.0f), CallFunc::create([this, tint] { milkSurface->setColor(tint); }),
         DelayTime::create(2.0f), CallFunc::create([this] { show_juice_liquid_out_indication(); })}));
    // The three parts have their anchors at the bottom, so they stretch upwards from where they
    // stand. Milk and pieces stretch along as children of jarBack.
    for (Sprite* part : {jarBack, jarFront, jarCap})
        part->runAction(Repeat::create(
            Sequence::create({ScaleTo::create(0.25f, 1.0f, 1.1f), ScaleTo::create(0.25f, 1.0f, 1.0f)}), 5));
}

void QV_Juice_View::show_juice_liquid_out_indication() {
    if (hint) hint->Blink(kPourButtonHint, 0, 0.0f, kHintScale, kEndless);
    pourButton->setTag(kWaiting);
}

// Pours what was blended, taken from bowlFruit, even when the customer ordered something else.
// Stream, handle, spout glass and the sinking milk share a length of 1.8 s; changing one means
// changing the others.
void QV_Juice_View::fill_juice_glass_or_candy() {
    const int fruit = fruitIndex(bowlFruit);
    const Color3B tint = juiceColours[size_t(fruit)];
    const std::string juice = juicePicture(fruit);
    runAction(SoundAction::create("coffee-processor.mp3", 1.8f));
    // Touches are taken away for kPourLockSeconds, since a drag in the middle of the pour would
    // pull the glass from under the stream.
    Touch_Disable();
    scheduleOnce(&ScreenBase::Touch_Enable, kPourLockSeconds);
    pourButton->setTag(kUsed);
    glassFill->setTexture(juice);
    glassFill->setVisible(true);
    // The bar needs 2.3 s but is hidden at 1.8 s, when it stands at about 78 percent, and the full
    // picture in layer 2 takes over. It rises on to 100 unseen, so the drink later starts from a
    // full glass.
    glassFill->runAction(ProgressTo::create(2.3f, 100.0f));
    juiceStream->setVisible(true);
    juiceStream->resetSystem();
    juiceStream->setTexture(juice);
    juiceStream->runAction(Sequence::create({DelayTime::create(1.8f), CallFunc::create([this] {
                                                 juiceStream->setVisible(false);
                                                 juiceStream->stopSystem();
                                             })}));
    handleSprite->runAction(
        Sequence::create({Show::create(), DelayTime::create(1.8f), Hide::create(), CallFunc::create([this] {
                              juiceStream->setVisible(false);
                              glassFill->setVisible(false);
                              itemLayers[2]->setVisible(true);
                          })}));
    spoutFlow->setColor(tint);
    spoutFlow->runAction(Sequence::create(
        {Show::create(),
         Repeat::create(Animate::create(Animate::numberedFrames("QV_IC_hole_anim_%d.png", 1, 6), 0.1f), 3),
         Hide::create()}));
    // The bar was hidden at 100 percent once the milk was in. It returns in the juice's colour and
    // drains in place of milkSurface, which can't show a falling level.
    milkFill->setVisible(true);
    milkFill->setOpacity(255);
    milkFill->setColor(tint);
    milkFill->runAction(ProgressTo::create(1.8f, 0.0f));
    milkSurface->setVisible(false);
    itemLayers[2]->setTexture(juice);
    glassUnderSpout->runAction(Sequence::create({Show::create(), DelayTime::create(1.8f), Hide::create()}));
    // Set as the pour starts, not when it ends. The glass node runs no action of its own
    // meanwhile, so pickUpLast would accept it; the touch lock above is what holds it back.
    glassReady = true;
}

// ---- Touches ----

bool QV_Juice_View::guardFree() const {
    return busyGuard->getNumberOfRunningActions() == 0;
}

// Delays add no time to each other; they run side by side. With 0.5 s and 0.2 s started together
// the guard is free after 0.5 s.
void QV_Juice_View::runGuard(float seconds) {
    busyGuard->runAction(DelayTime::create(seconds));
}

// The node's position in the scene's space with its full picture size around it, whatever its
// scale or anchor. A 40 by 60 node at (100, 200) gives x 80 to 120 and y 170 to 230. The milk
// bottle, drawn at half size, thus has a wider reach than it shows.
Rect QV_Juice_View::dragBox(const Node* node) const {
    const Node* parent = node->getParent();
    const Vec2 world = parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const Vec2 p = convertToNodeSpace(world);
    const Size& s = node->getContentSize();
    return Rect(p.x - s.width / 2, p.y - s.height / 2, s.width, s.height);
}

// Works from the top down: the arrows end the touch at once, then at most one button of the fridge
// or blender answers, then a new drag may start. It returns true in every case, so the moves and
// the lift that follow arrive here as well.
bool QV_Juice_View::onTouchBegan(Touch* touch) {
    const Vec2 stallPoint = stallLayer->convertTouchToNodeSpace(touch);
    const Vec2 scenePoint = convertTouchToNodeSpace(touch);

    // The arrows, the fridge and the blender's buttons answer even during a drag.
    if (boxHolds(fridgeButton, stallPoint) && fridgeButton->getNumberOfRunningActions() == 0 &&
        fridgeButton->getOpacity() == 255) {
        slideToFridge();
        return true;
    }
    if (boxHolds(backButton, stallPoint) && backButton->getNumberOfRunningActions() == 0 &&
        backButton->getOpacity() == 255) {
        slideToCounter();
        return true;
    }
    if (boxHolds(fridge, stallPoint) && fridgeDoor->getOpacity() == 255 &&
        stallLayer->getNumberOfRunningActions() == 0) {
        openFridge();
    } else if (Object_Touch(this, jarCap, scenePoint) && jarCap->getTag() == kWaiting) {
        // The cap hangs on the blender, so its bounding box is in the blender's space and boxHolds
        // would fit neither point; the test goes through Object_Touch with the scene point.
        openCap();
    } else if (boxHolds(blenderSwitch, stallPoint) && blenderSwitch->getTag() == kWaiting) {
        switchBlenderOn();
    } else if (boxHolds(pourButton, stallPoint) && pourButton->getTag() == kWaiting) {
        pressPourButton();
    }
    // A second finger may still press the buttons above, but it can't begin another drag: dragKind
    // and savedZ hold one item at a time.
    if (dragging) return true;

    takeGlass(scenePoint);
    for (int r = 1; r <= kFruits; ++r) {
        // The result isn't needed: a pick puts a delay on busyGuard, so the rows that follow
        // refuse a fruit lying under the same point.
        pickFridgeFruit(r, stallPoint, scenePoint);
        if (tapCoinButton(r, stallPoint)) break;
    }
    pickUpLast(stallPoint, scenePoint);
    return true;
}

void QV_Juice_View::slideToFridge() {
    playTapSound();
    if (hint) hint->HideHand();
    Jelly_effect(fridgeButton, 0.0f, 1);
    stallLayer->runAction(
        Sequence::create({MoveTo::create(kSlideSeconds, Vec2(kFridgeSideX, 0)), CallFunc::create([this] {
                              fridgeButton->setOpacity(0);
                              // The arrow back answers once the fade has reached 255 and ended, so
                              // the stall can't be sent back while it is still arriving.
                              backButton->runAction(FadeTo::create(kArrowFadeSeconds, 255));
                              if (hint) hint->Blink(kFridgeHint, 0, 0.1f, kHintScale, kEndless);
                          })}));
}

// Shuts the fridge and sends the plate off first, then slides. On arrival the visible plateFruit
// is the sign that a fruit lies on the plate, because one dropped elsewhere on the fridge side has
// been hidden.
void QV_Juice_View::slideToCounter() {
    playTapSound();
    if (hint) hint->HideHand();
    Jelly_effect(backButton, 0.0f, 1);
    fridgeDoor->setTexture("QV_JV_Fridge_Door_Close.png");
    fridgeDoor->setOpacity(255);
    playEffectOnce("door close.mp3");
    plate_out();
    stallLayer->runAction(
        Sequence::create({MoveTo::create(kSlideSeconds, Vec2(0, 0)), CallFunc::create([this] {
                              backButton->setOpacity(0);
                              if (plateFruit->isVisible()) {
                                  // The fruit rides to the counter: its fridge place is used now.
                                  plate_right_in();
                                  // Scale 0 is the mark for a used place: check_for_coin counts it
                                  // and boxHolds finds nothing there to touch.
                                  if (Sprite* fruit = pickedFridgeFruit()) fruit->setScale(0.0f);
                                  // With a fruit at the counter the way to the fridge stays
                                  // closed, so a second one can't be fetched before this one is
                                  // cut or binned.
                                  fridgeButton->setOpacity(0);
                              } else {
                                  fridgeButton->runAction(FadeTo::create(kArrowFadeSeconds, 255));
                              }
                          })}));
}

void QV_Juice_View::openFridge() {
    // Must come before the door is marked open. The same touch goes on to pickFridgeFruit
    // afterwards, and without the guard it would take the fruit behind the spot where the door was
    // tapped.
    runGuard(kFridgeCooldown);
    playTapSound();
    check_for_coin();
    if (hint) hint->HideHand();
    fridgeDoor->setTexture("QV_JV_Fridge_Door_open.png");
    playEffectOnce("opendoor.mp3");
    fridgeDoor->setOpacity(254);
    plate_in();
}

void QV_Juice_View::openCap() {
    if (hint) hint->HideArrow();
    // Closes this step at once, so a second tap during the move neither plays the sound again nor
    // schedules a second hint.
    jarCap->setTag(kIdle);
    jarCap->runAction(MoveTo::create(0.2f, kCapOpen));
    playEffectOnce("bottle_open.mp3");
    // As long as the lid's move, so the milk may be lifted once the jar is open.
    scheduleOnce(&QV_Juice_View::show_milk_indication, 0.2f);
}

void QV_Juice_View::switchBlenderOn() {
    blenderSwitch->setTexture("QV_IC_softy_machine_on.png");
    playTapSound();
    if (hint) hint->HideHand();
    action_juice();
}

void QV_Juice_View::pressPourButton() {
    playTapSound();
    pourButton->setTexture("QV_JV_machine_button_2.png");
    if (hint) hint->HideHand();
    fill_juice_glass_or_candy();
}

// Takes a new empty glass from either stand. It refuses while the cool-down runs, before the bowl
// is filled, and while a glass stands under the spout (tag kWaiting), so there is one glass at a
// time.
bool QV_Juice_View::takeGlass(const Vec2& scenePoint) {
    Sprite* glass = itemLayers[1];
    for (int i = 1; i <= 2; ++i) {
        Sprite* stand = glassStands[size_t(i)];
        if (!boxHolds(stand, scenePoint) || !guardFree() || orderKind != 1 || !bowlFilled ||
            glass->getTag() == kWaiting)
            continue;
        if (hint) hint->HideHand();
        runGuard(kGlassCooldown);
        playTapSound();
        dragging = true;
        dragKind = kDragGlass;
        // An empty glass let go a moment ago may still glide back to its stand, which ends by hiding it.
        glass->stopAllActions();
        glass->setPosition(scenePoint);
        glass->setName("JUICE");
        // Where an empty glass glides back to if it is dropped away from the spout; it differs for
        // the two stands.
        pickupPoint = stand->getPosition();
        Use_Item_create();
        // Layer 2, the juice, is left out: the glass is still empty. The pour shows it at its end.
        for (int k = 1; k <= kLayers; ++k) itemLayers[size_t(k)]->setVisible(k == 1 || k == 3 || k == 4);
        savedZ = glass->getLocalZOrder();
        stallLayer->reorderChild(glass, kDragZ);
        if (hint) hint->ArrowHint(kSpoutArrow, 0, 0.0f, kHintScale, kEndless);
        return true;
    }
    return false;
}

// Lifts a fruit by hiding it in its place and showing plateFruit under the finger instead. The
// fruit itself doesn't move, so a failed drop needs no more than showing it again.
bool QV_Juice_View::pickFridgeFruit(int row, const Vec2& stallPoint, const Vec2& scenePoint) {
    for (int i = 1; i <= kRowFruits; ++i) {
        Sprite* fruit = fridgeFruits[size_t(row)][size_t(i)];
        if (!boxHolds(fruit, stallPoint) || !guardFree() || fridgeDoor->getOpacity() != 254) continue;
        playTapSound();
        runGuard(kPickCooldown);
        dragging = true;
        dragKind = kDragPlateFruit;
        // A new pick puts the earlier one back.
        if (which_fruit_fridge > 0 && pickedSlot > 0)
            if (Sprite* earlier = pickedFridgeFruit()) earlier->setVisible(true);
        // Written after the earlier pick has been shown again, because pickedFridgeFruit reads
        // these two numbers. If the earlier fruit is already used, its scale of 0 keeps it unseen.
        which_fruit_fridge = row;
        pickedSlot = i;
        plateFruit->setVisible(true);
        plateFruit->setPosition(scenePoint);
        plateFruit->setTexture(formatText("QV_JV_Fruit_1_%d.png", row));
        fruit->setVisible(false);
        if (hint) hint->ArrowHint(kPlateFruitOnPlate, 0, 0.0f, kHintScale, kEndless);
        return true;
    }
    return false;
}

// True means the touch hit a coin button, also when a running refill made it do nothing; the
// caller then stops looking through the rows.
bool QV_Juice_View::tapCoinButton(int row, const Vec2& stallPoint) {
    Sprite* coin = coinButtons[size_t(row)];
    if (!coin->isVisible() || !boxHolds(coin, stallPoint)) return false;
    // The push comes a frame after the touch: a second finger on this or another coin button meanwhile pays
    // nothing more (the refill's end refills the row tapped last).
    for (int r = 1; r <= kFruits; ++r)
        if (coinButtons[size_t(r)]->getActionByTag(kRefillActionTag)) return true;
    playTapSound();
    refillRow = row;
    // No balance test here: the insert-coin scene takes 5 coins only when the wallet holds them.
    Action* refill = Sequence::create(
        {CallFunc::create([] { Director::get().pushScene(CoinPut_View::createScene(), 1.0f); }),
         DelayTime::create(kRefillSeconds), CallFunc::create([this] { refillTappedRow(); })});
    // The tag is what the test above finds. It stays on the button until the sequence has ended,
    // which covers the time in the pushed scene as well.
    refill->setTag(kRefillActionTag);
    coin->runAction(refill);
    return true;
}

void QV_Juice_View::refillTappedRow() {
    const int r = refillRow;
    if (r < 1 || r > kFruits) return;
    coinButtons[size_t(r)]->setVisible(false);
    for (int i = 1; i <= kRowFruits; ++i) {
        // Full scale turns the places back into unused ones, and showing them undoes the hiding
        // done when they were picked; both are needed.
        fridgeFruits[size_t(r)][size_t(i)]->setScale(1.0f);
        fridgeFruits[size_t(r)][size_t(i)]->setVisible(true);
    }
    if (hint) hint->Particle(coinButtons[size_t(r)]->getPosition(), 0.0f, false);
}

// The last chance of a touch to start a drag, with the four things that are already on the
// counter. The first match wins, so where two overlap, the plate's fruit goes before the bottle,
// the bowl and the glass.
void QV_Juice_View::pickUpLast(const Vec2& stallPoint, const Vec2& scenePoint) {
    // The tag is set when the fruit arrives at the counter, so a fruit lying on the plate at the
    // fridge side can't be lifted again from here.
    if (boxHolds(plateFruit, scenePoint) && guardFree() && plateFruit->getTag() == kWaiting &&
        plateFruit->isVisible()) {
        playTapSound();
        runGuard(kPickCooldown);
        if (hint) hint->HideHand();
        dragging = true;
        dragKind = kDragPlateFruit;
    } else if (boxHolds(milkBottle, stallPoint) && milkBottle->getTag() == kWaiting) {
        playTapSound();
        dragKind = kDragMilk;
        if (hint) hint->HideHand();
        dragging = true;
        // Read before the reorder below, or the drag's own z would be saved and the bottle would
        // stay in front after the drop.
        savedZ = milkBottle->getLocalZOrder();
        stallLayer->reorderChild(milkBottle, kDragZ);
        if (hint) hint->ArrowHint(kJarArrow, 0, 0.0f, kHintScale, kEndless);
    } else if (boxHolds(counterBowl, stallPoint) && counterBowl->getTag() == kWaiting) {
        playTapSound();
        dragKind = kDragBowl;
        if (hint) hint->HideHand();
        dragging = true;
        savedZ = counterBowl->getLocalZOrder();
        stallLayer->reorderChild(counterBowl, kDragZ);
        // The shadow is a child of the bowl and would float along with it through the air.
        bowlShadow->setVisible(false);
        if (hint) hint->ArrowHint(kJarArrow, 0, 0.0f, kHintScale, kEndless);
    } else if (boxHolds(itemLayers[1], scenePoint) && itemLayers[1]->getNumberOfRunningActions() == 0 &&
               glassReady) {
        playTapSound();
        dragKind = kDragGlass;
        if (hint) hint->HideHand();
        dragging = true;
        savedZ = itemLayers[1]->getLocalZOrder();
        stallLayer->reorderChild(itemLayers[1], kDragZ);
    }
}

// Sets the position in the space of the item's parent: the bottle and the bowl follow the stall
// point, the plate's fruit the scene point. The glass uses the scene point too, which fits since
// it is dragged on the counter side, where both are equal.
void QV_Juice_View::onTouchMoved(Touch* touch) {
    if (!dragging) return;
    // The panel is put away during a drag and comes back in onTouchEnded, which shows it before
    // testing whether there was a drag.
    if (settingPanel) settingPanel->hide_setting_panal();
    const Vec2 stallPoint = stallLayer->convertTouchToNodeSpace(touch);
    const Vec2 scenePoint = convertTouchToNodeSpace(touch);
    switch (dragKind) {
        case kDragGlass:
            itemLayers[1]->setPosition(scenePoint + Vec2(0, kGlassLift));
            break;
        case kDragPlateFruit:
            plateFruit->setPosition(scenePoint + Vec2(0, kCarryLift));
            break;
        case kDragMilk:
            milkBottle->setPosition(stallPoint + Vec2(0, kCarryLift));
            break;
        case kDragBowl:
            counterBowl->setPosition(stallPoint + Vec2(0, kCarryLift));
            break;
        default:
            break;
    }
}

void QV_Juice_View::onTouchEnded(Touch*) {
    if (settingPanel) settingPanel->show_setting_panal();
    if (!dragging) return;
    if (hint) hint->HideArrow();
    // The drag is over before the drop is judged, while dragKind is kept until the switch has read
    // it.
    dragging = false;
    switch (dragKind) {
        case kDragGlass:
            dropGlass();
            break;
        case kDragPlateFruit:
            dropPlateFruit();
            break;
        case kDragMilk:
            dropMilkBottle();
            break;
        case kDragBowl:
            dropCounterBowl();
            break;
        default:
            break;
    }
    dragKind = kDragNone;
}

// The tests run in order and the first hit decides. An empty glass can go under the spout or back
// to its stand; a full one goes to the customer, into the bin, or back under the spout.
void QV_Juice_View::dropGlass() {
    Sprite* glass = itemLayers[1];
    const Rect box = dragBox(glass);
    // The glass keeps kWaiting from its placing until reseat_item, so a full glass let go near the
    // spout skips this branch and doesn't start the cap step a second time.
    if (box.intersectsRect(spoutArea) && glass->getTag() != kWaiting) {
        if (hint) hint->Particle(spoutPoint, 0.0f, false);
        playEffectOnce(kPutSound);
        glass->setPosition(spoutPoint);
        stallLayer->reorderChild(glass, kPlacedGlassZ);
        glass->setTag(kWaiting);
        show_mixture_cap_tap_indication();
    } else if (box.intersectsRect(dragBox(orderBubble)) && glassReady) {
        check_match_with_popup();
    } else if (box.intersectsRect(servingSquare) && glassReady) {
        check_match_with_popup();
    } else if (box.intersectsRect(dustbinMouth) && glassReady) {
        // Binned: the line starts again once the glass has gone in; the customer keeps the order.
        glassReady = false;
        playEffectOnce(kPutSound);
        glass->setPosition(kBinnedAt);
        stallLayer->reorderChild(glass, kBinnedZ);
        glass->runAction(
            Sequence::create({Spawn::create({MoveTo::create(0.2f, kBinnedTo), ScaleTo::create(0.2f, 0.0f)}),
                              CallFunc::create([this] { reseat_item(); })}));
        // The customer still waits for the same juice, so the way to the fridge opens again for a
        // new fruit.
        fridgeButton->setOpacity(255);
        if (hint) hint->Particle(kDustbinBurst, 0.5f, false);
    } else if (glassReady) {
        // A full glass is never lost by a bad drop: it stands under the spout again and can be
        // picked up anew.
        glass->setPosition(spoutPoint);
        stallLayer->reorderChild(glass, savedZ);
    } else {
        // An empty glass goes back to its stand.
        stallLayer->reorderChild(glass, savedZ);
        glass->runAction(Sequence::create({MoveTo::create(0.2f, pickupPoint), Hide::create()}));
    }
}

// The tag tells which side the fruit is on. Without kWaiting it comes fresh from the fridge and
// fits the plate there; with it, it lies at the counter and fits the board or the bin.
void QV_Juice_View::dropPlateFruit() {
    const Rect box = plateFruit->getBoundingBox();
    const int tag = plateFruit->getTag();
    if (box.intersectsRect(fridgePlateArea) && tag != kWaiting) {
        playEffectOnce(kPutSound);
        plateFruit->setPosition(kPlateFruitOnPlate);
        if (hint) hint->Particle(kPlateFruitOnPlate, 0.0f, false);
    } else if (box.intersectsRect(choppingBoardArea) && tag == kWaiting) {
        playEffectOnce(kPutSound);
        // From here on bowlFruit decides the pieces, the colours and the match with the order. It
        // isn't compared with the order yet, so a wrong fruit is noticed when the glass is served.
        bowlFruit = which_fruit_fridge;
        // Takes the fruit out of play, so it can't be lifted from the board while the sequence
        // runs.
        plateFruit->setTag(kIdle);
        // The wait and the bowl complete after the cutting scene has popped.
        plateFruit->runAction(Sequence::create(
            {Place::create(kPlateFruitOnBoard), CallFunc::create([this] { openFruitCutting(); }),
             DelayTime::create(0.1f), CallFunc::create([this] { show_bowl_fruit(); })}));
    } else if (box.intersectsRect(dustbinMouth) && tag == kWaiting && returnPlateReady) {
        playEffectOnce(kPutSound);
        plateFruit->setPosition(kBinnedAt);
        reorderChild(plateFruit, kBinnedZ);
        // Gone into the bin, it is hidden too: a shown fruit would ride the next slide home as if on the
        // plate.
        plateFruit->runAction(
            Sequence::create({Spawn::create({ScaleTo::create(0.2f, 0.0f), MoveTo::create(0.2f, kBinnedTo)}),
                              DelayTime::create(0.5f), Hide::create()}));
        returnPlateReady = false;
        // Any tag but kWaiting will do for the next round: the sprite is used again, and its next
        // pick must count as fresh from the fridge.
        plateFruit->setTag(kBinned);
        plate_right_out();
        if (hint) hint->Particle(kDustbinBurst, 0.5f, false);
        // The fruit's place in the fridge stays used; the child has to go back for another one.
        fridgeButton->runAction(FadeTo::create(kBinnedFruitFadeSeconds, 255));
    } else if (tag == kWaiting) {
        plateFruit->setPosition(kPlateFruitOnCounter);
    } else {
        // A fresh pick dropped off the plate goes back into the fridge.
        if (Sprite* fruit = pickedFridgeFruit()) fruit->setVisible(true);
        // Hidden also for slideToCounter, which then finds no fruit on the plate and offers the
        // way to the fridge again.
        plateFruit->setVisible(false);
    }
}

void QV_Juice_View::dropMilkBottle() {
    if (dragBox(milkBottle).intersectsRect(pourZone->getBoundingBox()) && milkBottle->getTag() == kWaiting) {
        // The bottle keeps the drag's high z here; milk_action lowers it once the tilt is done.
        milk_action();
    } else {
        milkBottle->setPosition(milkBottleHome);
        stallLayer->reorderChild(milkBottle, savedZ);
    }
}

// Works like the milk's drop, tested against the same zone over the jar. A miss has to undo three
// things from the pick-up: the hidden shadow, the place and the z. The tag stays kWaiting, so the
// bowl can be tried again.
void QV_Juice_View::dropCounterBowl() {
    if (dragBox(counterBowl).intersectsRect(pourZone->getBoundingBox()) &&
        counterBowl->getTag() == kWaiting) {
        bowl_action();
    } else {
        bowlShadow->setVisible(true);
        counterBowl->setPosition(counterBowlHome);
        stallLayer->reorderChild(counterBowl, savedZ);
    }
}
