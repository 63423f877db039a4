/*
 * Runs the hub of a cooking game: a customer orders one of four dishes, the player picks a dish in
 * a recipe book, cooks it step by step in scenes pushed on top, and drags the plate to the
 * customer or the bin. init builds the nodes once; touches, button callbacks and delayed calls
 * then show, hide and refill them. A book pick sets FoodId and opens the step popup, each step tap
 * pushes a scene and is later counted in FoodTaskCount, and the last count puts a plate on the
 * table with its dish in PlateId. Much state sits in the nodes themselves: opacity 254 or 255,
 * tags, visibility and running actions.
 */
#include "game/foodtruck/FoodTruck_MainView.h"

#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/media/animate.h"
#include "engine/media/label.h"
#include "engine/media/sprite.h"
#include "engine/platform/message_box.h"
#include "engine/skeleton/skeleton_animation.h"
#include "game/app/Globals.h"
#include "game/foodtruck/CookingStepTable.h"
#include "game/platform/Zorbix.h"
#include "game/shared/CoinManage.h"
#include "game/shared/CustomerOutfit.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

// The price is written out in the text, so it has to change together with kUnlockPrice.
const char* const FoodTruck_MainView::kUnlockMessage = "Unlock Item Required 200 Coins";
const char* const FoodTruck_MainView::kUnlockTitle = "Popup";

namespace {

// z orders of the shared layers, the book button and the two popups.
constexpr int kHintZ = 500, kWalletZ = 600, kPanelZ = 700, kBookButtonZ = 50, kPopupZ = 100;
// z of a plate while it is dragged.
constexpr int kDraggedPlateZ = 10;
// The layer's x scale on the wide-screen profile.
constexpr float kWideSqueeze = 0.8f;

const char* const kDishPicture = "FoodTruckMain_ItemPlat%d.png";

// The customers' homes off the window and their places at it, and the order bubbles' places.
const eng::Vec2 kCustomerHome[2] = {{1500, 220}, {-270, 220}};
// The walk code reads entry 0 of both tables: that customer slides left from x 1500 to x 615, and
// back again when served.
const eng::Vec2 kCustomerStand[2] = {{615, 308}, {420, 310}};
const eng::Vec2 kBubbleHome[2] = {{488, 642}, {548, 637}};
const eng::Vec2 kOrderInBubble[2] = {{48, 78}, {72, 76}};
constexpr float kCustomerScale = 0.4f;
// Seconds of the customer's walk in (after a pause), of the bubble's delay and growth, and of the serve.
constexpr float kWalkPause = 1.0f, kWalk = 1.0f, kBubbleDelay = 3.0f, kBubbleGrow = 0.3f;
// The exit starts 0.2 s after a serve and takes 1.0 + 1.0 s, so the walk off ends at 2.2 s, just
// when the next entry begins (0.2 + 2.0). A shorter kNextCustomer would cut that walk short, as
// the entry stops the customer's actions.
constexpr float kBubbleShrink = 0.2f, kExitDelay = 0.2f, kNextCustomer = 2.0f;

// Plates are numbered from 1 elsewhere, so plate n has its home in entry n - 1.
const eng::Vec2 kPlateHomes[FoodTruck_MainView::kPlates] = {{702, 175}, {827, 175}, {953, 175}};
constexpr float kPlateScale = 0.7f;
// How far above the finger a dragged plate rides.
const eng::Vec2 kPlateAboveFinger{0, 70};
const eng::Vec2 kDustbin{73, 271};
constexpr float kDustbinScale = 0.7f;
// A binned plate drops from over the bin's mouth into it.
const eng::Vec2 kBinMouth{74, 334};
constexpr float kBinFall = 0.3f;
const eng::Vec2 kBinFallBy{0, -100};
// Where the wallet's coins fly to, and where the next sprite comes in after a serve.
const eng::Vec2 kWalletPlace{740, 737};
const eng::Vec2 kNextSpriteAfterServe{1094, 600};

// The hint taps at the book button and at the book's open button.
constexpr float kTapHintDelay = 2.0f, kHintScale = 0.6f;
constexpr int kTapHintTimes = 100;
// The dustbin hint glides from plate 1 to the bin.
constexpr float kBinHintDelay = 0.3f;

// ---- Recipe book ----
constexpr float kBookScale = 0.3f, kBookCloseDelay = 0.3f;
const eng::Vec2 kBookPlace{508, 392};
const eng::Vec2 kOpenButtonPlace{952, 393};
const eng::Vec2 kCloseButtonPlace{947, 647};
const eng::Vec2 kDishItemPlaces[4] = {{155, 504}, {359, 502}, {646, 499}, {848, 500}};
const eng::Vec2 kComingSoonPlaces[2] = {{263, 290}, {754, 290}};
// Entry 0 belongs to dish 3 and entry 1 to dish 4, the two dishes that can be locked; the places
// follow the last two of kDishItemPlaces.
const eng::Vec2 kLockPlaces[2] = {{646, 498}, {847, 498}};
const eng::Vec2 kPriceCoinPlaces[2] = {{646, 569}, {848, 570}};
// The 200 coins fly from the wallet to the lock.
const eng::Vec2 kUnlockCoinsFrom{727, 762};
constexpr float kPriceCoinFrame = 0.3f;

// ---- Step popup ----
const eng::Vec2 kCapPlace{187, 659};
const eng::Vec2 kDishIconPlace{138, 540};
constexpr float kDishIconScale = 0.7f;
constexpr float kOpenStepZoom = 0.1f;

// One dish's layout in the step popup. Only the first count entries of each array are read, so a
// three-step dish pads the fourth with zeros.
struct DishSteps {
    int count;
    int pictures[4];
    eng::Vec2 buttons[4];
    eng::Vec2 numbers[4];
};

// Shared by the three four-step dishes and by the slots as they are first built.
const eng::Vec2 kFourStepButtons[4] = {{368, 474}, {770, 487}, {279, 266}, {748, 280}};

// Dishes 1 to 4: the steps, the picture number m of each step button ("FoodTruckMain_ProcessImg%d.png" and
// the overlay "FoodTruckMain_ProcessBImg%d.png") and the places of the buttons and their numbers.
const DishSteps kDishSteps[4] = {
    {3,
     {4, 3, 5, 0},
     {{537, 474}, {279, 270}, {762, 282}, {0, 0}},
     {{429, 487}, {428, 297}, {880, 297}, {0, 0}}},
    {4,
     {1, 6, 7, 3},
     {kFourStepButtons[0], kFourStepButtons[1], kFourStepButtons[2], kFourStepButtons[3]},
     {{526, 497}, {894, 498}, {397, 302}, {901, 305}}},
    {4,
     {1, 2, 4, 3},
     {kFourStepButtons[0], kFourStepButtons[1], kFourStepButtons[2], kFourStepButtons[3]},
     {{526, 497}, {899, 498}, {397, 302}, {901, 305}}},
    {4,
     {1, 2, 3, 4},
     {kFourStepButtons[0], kFourStepButtons[1], kFourStepButtons[2], kFourStepButtons[3]},
     {{526, 497}, {899, 498}, {410, 302}, {870, 305}}},
};
// The slots as the build leaves them, before the first dish fills them.
const int kBuildStepPictures[4] = {1, 4, 6, 3};

// The vegetable the first cutting scene cuts, by dish (0: the dish starts without cutting).
const int kFirstVegetable[4] = {0, 7, 3, 7};

// Guards the tables indexed by dish - 1; check a dish with this before reading kDishSteps or
// kFirstVegetable.
bool knownDish(int dish) {
    return dish >= 1 && dish <= 4;
}

std::string dishPicture(int dish) {
    return formatText(kDishPicture, dish);
}

// The tag is what the click handlers read back through tagOf, so it must be the dish, the step or
// one of the kTag values. A zoom of 0 keeps the button still when pressed.
eng::ImageButton* button(eng::Node* parent, const std::string& picture, const eng::Vec2& at, int z, int tag,
                         float zoom) {
    eng::ImageButton* b = eng::ImageButton::create(picture, "", "");
    b->setPosition(at);
    b->setTag(tag);
    b->setZoomScale(zoom);
    parent->addChild(b, z);
    return b;
}

// A full-window layer of the hub that starts shrunk to nothing and grows about the window's centre, with a
// touch blocker over the whole window that takes every touch its own buttons do not.
eng::Layer* popupLayer(eng::Node* hub, eng::ImageButton*& blocker) {
    eng::Layer* layer = eng::Layer::create();
    layer->setScale(0.0f);
    hub->addChild(layer, kPopupZ);
    const eng::Size win = eng::Director::get().getWinSize();
    // Added first at z 0, so siblings added later at the same z, such as the book's open button,
    // come after it. Its tag of -1 is neither a dish nor a step.
    blocker = button(layer, "Black_BG.png", {win.width / 2.0f, win.height / 2.0f}, 0, -1, 0.0f);
    // The picture is stretched from the 1024 by 768 design size to the window.
    blocker->setScaleX(win.width / 1024.0f);
    blocker->setScaleY(win.height / 768.0f);
    return layer;
}

// A sender that is no node gives 0, which lies outside the 1 to 4 that the handlers take for a
// dish or a step.
int tagOf(eng::Ref* sender) {
    const auto* node = dynamic_cast<eng::Node*>(sender);
    return node ? node->getTag() : 0;
}

}  // namespace

eng::Scene* FoodTruck_MainView::createScene() {
    return sceneWith<FoodTruck_MainView>();
}

// init points three globals at children of this hub, so they are dealt with here, before the base
// class destructor runs.
FoodTruck_MainView::~FoodTruck_MainView() {
    clearLayerPointer(FoodTruckMain_hint, _hint);
    clearLayerPointer(FoodTruckMain_setting, _panel);
    clearLayerPointer(FoodTruckMain_CoinObj, _wallet);
}

// n runs from 1 to kPlates and is not checked; 0 would wrap to a huge index.
eng::Vec2 FoodTruck_MainView::plateHome(int n) {
    return kPlateHomes[size_t(n - 1)];
}

// The build calls must come before the rest: HideAll needs the customers, Character_Enter the
// first bubble and its order picture, and the tap hint the book button's position.
bool FoodTruck_MainView::init() {
    if (!Layer::init()) return false;

    // The hint, panel and wallet layers may each come back null, so every use of them in this
    // class is guarded, and the hub works on without them.
    _hint = eng::create<Hand_Indication>();
    FoodTruckMain_hint = _hint;
    if (_hint) addChild(_hint, kHintZ);
    _panel = eng::create<RZ_Setting_Panel>();
    FoodTruckMain_setting = _panel;
    if (_panel) {
        addChild(_panel, kPanelZ);
        // Outside the 1024-unit width: they show only where the layer is squeezed.
        if (_panel->menuSprite) _panel->menuSprite->setPosition(-70, 710);
        if (_panel->moreGamesSprite) _panel->moreGamesSprite->setPosition(-70, 600);
        if (_panel->gameListSprite) _panel->gameListSprite->setPosition(1094, 710);
    }
    _wallet = eng::create<CoinManage>();
    FoodTruckMain_CoinObj = _wallet;
    if (_wallet) addChild(_wallet, kWalletZ);

    buildHub();
    buildBook();
    buildStepPopup();

    // Every visit starts its first dish from the first step and the first vegetable, whatever an earlier
    // visit left half done.
    FoodId = 2;
    // Both counters are globals that outlive the hub. TaskCheck takes the finished step from
    // FoodTaskCount, so a leftover 2 would tick step 3 after the first step.
    FoodTaskCount = 0;
    VagitableCutCount = 0;

    HideAll();
    Character_Enter(1);

    if (_hint)
        _hint->Tap_Effect(_bookButton->getPosition(), 0, kTapHintDelay, kHintScale, kTapHintTimes, 0, 10);

    if (isIphon5) setScaleX(kWideSqueeze);
    scheduleOnce(&FoodTruck_MainView::KeyBackOn, 2.0f);
    // With the anchor at the middle of the top edge, scaling the layer keeps that point in place.
    setAnchorPoint({0.5f, 1.0f});
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    eng::listenTouches(this, &FoodTruck_MainView::onTouchesBegan, &FoodTruck_MainView::onTouchesMoved,
                       &FoodTruck_MainView::onTouchesEnded, &FoodTruck_MainView::onTouchesCancelled);
    return true;
}

// Most of these sprites share z 0, so the order of creation is the drawing order: sky, scenery,
// customers and bubbles first, then the truck's interior over them, then the tables.
void FoodTruck_MainView::buildHub() {
    const eng::Size win = eng::Director::get().getWinSize();
    const float sx = win.width / 1024.0f, sy = win.height / 768.0f;
    _sky = createSprite(this, "Comman_sky.png", {512, 384}, 1.0f, 1.0f, 0);
    _scenery = createSprite(this, "CottonCandy_BGBack.png", {512, 541}, sx, sy, 0);

    // Entry 0 is the girl and entry 1 the boy; HideAll relies on this order when it dresses them.
    const char* const files[2][2] = {{"GirlDance.json", "GirlDance.atlas"}, {"Boy.json", "Boy.atlas"}};
    for (size_t i = 0; i < 2; ++i) {
        eng::SkeletonAnimation* customer = eng::SkeletonAnimation::createWithFile(files[i][0], files[i][1]);
        customer->setPosition(kCustomerHome[i]);
        customer->setScale(kCustomerScale);
        customer->setToSetupPose();
        customer->clearTracks();
        customer->setAnimation(0, "Idle", true);
        addChild(customer, 0);
        _customers[i] = customer;
    }
    for (size_t i = 0; i < 2; ++i) {
        // A bubble starts at scale 0 and stays unseen until Character_Enter grows it.
        _bubbles[i] = createSprite(this, "FoodTruck_ThinkingPopup.png", kBubbleHome[i], 0.0f, 0.0f, 0);
        // The two low bits give 0 to 3, plus 1 makes a dish from 1 to 4: a random 10 has low bits
        // 2 and gives dish 3.
        const int dish = int(eng::Random::get().arc4random() & 3) + 1;
        _orders[i] = dish;
        _orderPictures[i] = createSprite(_bubbles[i], dishPicture(dish), kOrderInBubble[i], 0.5f, 0.5f, 0);
    }
    _bubbles[1]->setFlippedX(true);

    _interior = createSprite(this, "FoodTruckMain_BG.png", {512, 384}, 1.0f, 1.0f, 0);
    _dustbinBack = createSprite(this, "Coman_dustbinBack.png", kDustbin, kDustbinScale, kDustbinScale, 1);
    // The front is at z 7 and the back at z 1, so a plate put at z 1 falls between them, while a
    // dragged plate at z 10 passes over both.
    _dustbinFront = createSprite(this, "Coman_dustbinFront.png", kDustbin, kDustbinScale, kDustbinScale, 7);
    // Opacity 254 means the bin is shut and 255 that it is open. The eye cannot tell them apart,
    // but dustbinOpen reads the difference.
    _dustbinFront->setOpacity(254);
    _itemTable = createSprite(this, "FoodTruckMain_ItemTable.png", {891, 115}, 1.0f, 1.0f, 0);
    _counter = createSprite(this, "FoodTruckMain_Table.png", {343, 135}, 1.0f, 1.0f, 0);
    for (int n = 1; n <= kPlates; ++n) {
        // The picture is only a stand-by: BackView sets the cooked dish's texture before it shows
        // a plate. A hidden plate counts as a free place.
        eng::Sprite* plate = createSprite(this, dishPicture(n), plateHome(n), kPlateScale, kPlateScale, 1);
        plate->setVisible(false);
        _plates[size_t(n - 1)] = plate;
    }
    _bookButton = createSprite(this, "FoodTruckMain_BookBtn.png", {165.0f - float(I5Width), 713}, 1.0f, 1.0f,
                               kBookButtonZ);
}

// Builds the book closed: only the cover and the open button show, and the rest stays hidden until
// OpenBook.
void FoodTruck_MainView::buildBook() {
    _bookLayer = popupLayer(this, _bookBlocker);
    auto onBook = [this](eng::Ref* sender, eng::TouchEventType event) { onButtonClickBottle(sender, event); };

    _book = createSprite(_bookLayer, "FoodTruckMain_Book1.png", kBookPlace, 1.0f, 1.0f, 1);
    // This button is not hidden while the book is open; the click handler turns it down by the
    // book's opacity instead.
    _openButton = button(_bookLayer, "BookOpen.png", kOpenButtonPlace, 0, kTagOpen, 0.0f);
    _openButton->addTouchEventListener(onBook);
    _closeButton = button(_bookLayer, "popup_close_button.png", kCloseButtonPlace, 1, kTagClose, 0.1f);
    _closeButton->addTouchEventListener(onBook);
    _closeButton->setVisible(false);
    for (int dish = 1; dish <= 4; ++dish) {
        // The tag is the dish number. Dishes 3 and 4, the ones with a lock, do not zoom when
        // pressed.
        eng::ImageButton* item = button(_bookLayer, dishPicture(dish), kDishItemPlaces[dish - 1], 1, dish,
                                        dish >= 3 ? 0.0f : 0.1f);
        item->addTouchEventListener(onBook);
        item->setVisible(false);
        _dishItems[size_t(dish - 1)] = item;
    }
    for (size_t i = 0; i < 2; ++i) {
        _comingSoon[i] =
            createSprite(_bookLayer, "FoodTruckMain_CommingItem.png", kComingSoonPlaces[i], 1, 1, 1);
        _comingSoon[i]->setVisible(false);
    }
    for (size_t i = 0; i < 2; ++i) {
        _locks[i] = createSprite(_bookLayer, "FoodTruckMain_BookLock.png", kLockPlaces[i], 1, 1, 2);
        _locks[i]->setVisible(false);
    }
    for (size_t i = 0; i < 2; ++i) {
        eng::Sprite* coin = createSprite(_bookLayer, "PopupCoinAnim1.png", kPriceCoinPlaces[i], 1, 1, 2);
        coin->setVisible(false);
        // The coin keeps spinning from here on, hidden or not, so opening and closing the book
        // only switches its visibility.
        coin->runAction(eng::RepeatForever::create(eng::Animate::create(
            eng::Animate::numberedFrames("PopupCoinAnim%d.png", 1, 3), kPriceCoinFrame)));
        _priceCoins[i] = coin;
    }
}

// Makes the four step slots once. FoodProcessPopup refills them for each picked dish instead of
// creating new nodes.
void FoodTruck_MainView::buildStepPopup() {
    _stepPopup = popupLayer(this, _popupBlocker);
    _popupBackground = createSprite(_stepPopup, "FoodTruckMain_Process_BG.png", {512, 384}, 1, 1, 1);
    _cap = createSprite(_stepPopup, "FoodTruckMain_Cap.png", kCapPlace, 1, 1, 1);
    // The cap rests half a second, then hops twice, 30 units high, within one second. The move is
    // {0, 0}, so it lands where it started and does not drift over the repeats.
    _cap->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::DelayTime::create(0.5f), eng::JumpBy::create(1.0f, {0, 0}, 30.0f, 2)})));

    for (int k = 1; k <= 4; ++k) {
        StepSlot& slot = _steps[size_t(k - 1)];
        const int m = kBuildStepPictures[k - 1];
        const eng::Vec2 at = kFourStepButtons[k - 1];
        slot.buttonPicture = formatText("FoodTruckMain_ProcessImg%d.png", m);
        slot.overlayPicture = formatText("FoodTruckMain_ProcessBImg%d.png", m);
        slot.button = button(_stepPopup, slot.buttonPicture, at, 1, k, 0.0f);
        slot.button->addTouchEventListener(
            [this](eng::Ref* sender, eng::TouchEventType event) { onButtonClickBottle2(sender, event); });
        slot.button->setVisible(false);
        slot.overlay = createSprite(_stepPopup, slot.overlayPicture, at, 1, 1, 1);
        slot.overlay->setVisible(false);
        slot.number = eng::Label::createWithTTF(formatText("%d", k), "BD_Cartoon_Shout.ttf", 50);
        slot.number->setTextColor(eng::Color4B(0, 0, 0, 255));
        // Dish 2's number places serve until the first popup sets those of the picked dish.
        slot.number->setPosition(kDishSteps[1].numbers[k - 1]);
        slot.number->setVisible(false);
        _stepPopup->addChild(slot.number, 2);
        slot.tick = eng::SkeletonAnimation::createWithFile("IH_Right.json", "IH_Right.atlas");
        slot.tick->setToSetupPose();
        slot.tick->setPosition(at);
        slot.tick->setVisible(false);
        // At z 10 the tick lies over the button, its overlay and the number.
        _stepPopup->addChild(slot.tick, 10);
    }
    // Step 1 is the open one: it has no overlay and zooms when pressed.
    _steps[0].button->setZoomScale(kOpenStepZoom);
    _steps[0].overlay->setVisible(false);
}

// ---- Customers ----

void FoodTruck_MainView::HideAll() {
    // Puts both customers in plain dress; nothing is hidden here. The indices follow the file
    // order in buildHub.
    dressPlain(_customers[1], CustomerKind::Boy);
    dressPlain(_customers[0], CustomerKind::Girl);
}

// Sends in customer 0 with a fresh order; index counts from 1, and any value but 1 does nothing.
void FoodTruck_MainView::Character_Enter(int index) {
    if (index != 1) return;
    // Orders do not look at the unlocks: a customer may wait for a dish whose recipe is still locked.
    for (int& order : _orders) order = int(eng::Random::get().arc4random() & 3) + 1;
    const std::string picture = dishPicture(_orders[0]);
    _orderPictures[0]->setTexture(picture);
    _orderPictures[0]->setName(picture);
    // The tag is the order that a dragged plate is compared with. Setting it here makes the
    // customer servable again after servePlate cleared it to 0.
    _orderPictures[0]->setTag(_orders[0]);

    eng::SkeletonAnimation* customer = _customers[0];
    // The walk off of the last visit may still be running, and two moves at once would pull the
    // customer both ways.
    customer->stopAllActions();
    customer->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kWalkPause), eng::MoveTo::create(kWalk, kCustomerStand[0])}));
    // The customer arrives after 2 s; the bubble starts to grow at 3 s and is full size at 3.3 s.
    _bubbles[0]->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBubbleDelay), eng::ScaleTo::create(kBubbleGrow, 1.0f)}));
}

void FoodTruck_MainView::Charecter_Exit(int index) {
    if (index != 1) return;
    eng::SkeletonAnimation* customer = _customers[0];
    // Queued behind the animation now on track 0 rather than replacing it at once.
    customer->addAnimation(0, "Full_Happy", false);
    customer->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kWalkPause), eng::MoveTo::create(kWalk, kCustomerHome[0])}));
}

// ---- Hub touches ----

bool FoodTruck_MainView::dustbinOpen() const {
    // The bin opens in BackView when all plates are full, and shuts when a plate is binned or the
    // last shown plate is served.
    return _dustbinFront->getOpacity() == 255;
}

bool FoodTruck_MainView::anyPlateShown() const {
    for (const eng::Sprite* plate : _plates)
        if (plate->isVisible()) return true;
    return false;
}

// Opens the book or picks up a plate. The point is converted to this layer's own space, so it can
// be compared with the children's boxes even when the layer is squeezed.
bool FoodTruck_MainView::onTouchesBegan(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    // The book stays shut while it is still moving and while the bin is open. An open bin means
    // all places are taken, so a further dish would find no free plate.
    if (_bookButton->getBoundingBox().containsPoint(_lastTouch) &&
        _bookLayer->getNumberOfRunningActions() == 0 && !dustbinOpen()) {
        if (_hint) _hint->HideHand();
        playTapSound();
        Scale_In_out(_bookButton, 0.1f, 1);
        _bookLayer->runAction(eng::ScaleTo::create(kBookScale, 1.0f));
        // Moves the tap hint on to the next thing to press, the open button inside the book.
        if (_hint) _hint->Tap_Effect(kOpenButtonPlace, 0, kTapHintDelay, kHintScale, kTapHintTimes, 0, 10);
    }
    for (int n = 1; n <= kPlates; ++n) {
        eng::Sprite* plate = _plates[size_t(n - 1)];
        // A plate on its way into the bin is gone already.
        if (!plate->isVisible() || plate->getNumberOfRunningActions() > 0) continue;
        if (!plate->getBoundingBox().containsPoint(_lastTouch)) continue;
        playTapSound();
        // The loop goes on after a hit, so where two plates overlap the one with the higher number
        // is taken.
        _selectedPlate = n;
    }
    // Claims the touch, so that its moves and its end are reported here too.
    return true;
}

// Serving and binning happen during the drag, as soon as the plate touches its target, and not
// when the finger lifts.
void FoodTruck_MainView::onTouchesMoved(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    // 0 means no plate is held. Serving or binning sets it in mid-drag, so the rest of that
    // finger's moves do nothing.
    if (!_selectedPlate) return;
    const int n = _selectedPlate;
    eng::Sprite* plate = _plates[size_t(n - 1)];
    plate->setPosition(_lastTouch + kPlateAboveFinger);
    reorderChild(plate, kDraggedPlateZ);

    const eng::Rect box = plate->getBoundingBox();
    // An order picture's tag is its dish until the serve takes it (0) and the next customer orders anew.
    const int order = _orderPictures[0]->getTag();
    // The bubble is tested first, so a plate touching both bubble and bin is served if it matches
    // the order. PlateId is indexed by plate number, from 1.
    if (box.intersectsRect(_bubbles[0]->getBoundingBox()) && order >= 1 && order == PlateId[n]) {
        servePlate(n);
    } else if (box.intersectsRect(_dustbinFront->getBoundingBox()) && dustbinOpen()) {
        binPlate(n);
    }
}

// A plate let go anywhere else returns home, below the bin's front again. A served or binned plate
// has already cleared _selectedPlate, so the fall into the bin is not disturbed here.
void FoodTruck_MainView::onTouchesEnded(eng::Touch* touch) {
    _lastTouch = convertTouchToNodeSpace(touch);
    if (!_selectedPlate) return;
    const int n = _selectedPlate;
    _selectedPlate = 0;
    eng::Sprite* plate = _plates[size_t(n - 1)];
    plate->setPosition(plateHome(n));
    reorderChild(plate, n);
}

// A touch taken away by the system counts as a release; otherwise the plate would stay hanging and
// remain selected.
void FoodTruck_MainView::onTouchesCancelled(eng::Touch* touch) {
    onTouchesEnded(touch);
}

// Pays for a plate whose dish matches the order and starts the change of customer. Hiding the
// plate also frees its place for the next cooked dish.
void FoodTruck_MainView::servePlate(int n) {
    eng::Sprite* plate = _plates[size_t(n - 1)];
    const int dish = PlateId[n];
    plate->setVisible(false);
    plate->setPosition(plateHome(n));
    // The order is taken: no second plate of the dish is paid before the next customer orders.
    _orderPictures[0]->setTag(0);

    const eng::Vec2 bubble = _bubbles[0]->getPosition();
    if (_hint) _hint->Particle(bubble, 0.0f, false);
    _bubbles[0]->runAction(eng::ScaleTo::create(kBubbleShrink, 0.0f));
    // Runs on the hub and not on the customer, because Character_Enter stops all of the customer's
    // actions.
    runAction(eng::Sequence::create({
        eng::DelayTime::create(kExitDelay),
        eng::CallFunc::create([this] { Charecter_Exit(1); }),
        eng::DelayTime::create(kNextCustomer),
        eng::CallFunc::create([this] { Character_Enter(1); }),
    }));
    if (_panel && _panel->nextSprite) _panel->nextSprite->setPosition(kNextSpriteAfterServe);
    // Dishes 3 and 4, the unlockable ones, pay kPayDear, dishes 1 and 2 kPayCheap; any other
    // number pays nothing.
    const int pay = (dish == 3 || dish == 4) ? kPayDear : (dish == 1 || dish == 2) ? kPayCheap : 0;
    if (_wallet && pay > 0) _wallet->getCoin(pay, bubble, kWalletPlace);
    _selectedPlate = 0;

    // Serving the last full plate leaves nothing for an open bin to take: it closes, or the book would stay
    // shut for good.
    if (dustbinOpen() && !anyPlateShown()) {
        _dustbinFront->setOpacity(254);
        if (_hint) _hint->HideHand();
    }
}

// Drops the plate into the bin and shuts the bin at once, so one opening takes one plate and the
// book can be opened again.
void FoodTruck_MainView::binPlate(int n) {
    eng::Sprite* plate = _plates[size_t(n - 1)];
    if (_hint) _hint->HideHand();
    _dustbinFront->setOpacity(254);
    if (_hint) _hint->Particle(kDustbin, 0.0f, false);
    plate->setPosition(kBinMouth);
    // Back to z 1, so that the plate sinks behind the bin's front instead of in front of it.
    reorderChild(plate, 1);
    // The plate stays visible until the fall ends, which is why onTouchesBegan skips plates with
    // running actions. Hide then frees the place, and the plate goes home unseen.
    plate->runAction(eng::Sequence::create({
        eng::Spawn::create({eng::ScaleTo::create(kBinFall, 0.0f), eng::MoveBy::create(kBinFall, kBinFallBy)}),
        eng::Hide::create(),
        eng::ScaleTo::create(0.0f, 1.0f),
        eng::Place::create(plateHome(n)),
    }));
    _selectedPlate = 0;
}

// ---- Recipe book ----

void FoodTruck_MainView::onButtonClickBottle(eng::Ref* sender, eng::TouchEventType event) {
    // One handler serves the whole book and acts on the release of a button; the tag tells close,
    // open and dish apart.
    if (event != eng::TouchEventType::Ended) return;
    const int tag = tagOf(sender);
    // Kept for FoodProcessPopup, which runs kPopupDelay after a pick and takes the dish from here.
    _lastBookTag = tag;
    const bool bookIdle = _bookLayer->getNumberOfRunningActions() == 0;
    if (tag == kTagClose) {
        if (!bookIdle) return;
        playTapSound();
        _bookLayer->runAction(eng::Sequence::create(
            {eng::DelayTime::create(kBookCloseDelay), eng::ScaleTo::create(kBookScale, 0.0f)}));
        // The pages are put away at once, while the layer itself waits 0.3 s and then shrinks.
        ColseBook();
        return;
    }
    if (tag == kTagOpen) {
        // The book's opacity is its state: 255 with the cover closed, 254 when open. A second
        // press on the open button therefore does nothing.
        if (!bookIdle || _book->getOpacity() != 255) return;
        if (_hint) _hint->HideHand();
        _book->setOpacity(254);
        playTapSound();
        OpenBook();
        return;
    }
    if (tag < 1 || tag > 4) return;
    // The pick cooldown runs on the scenery.
    if (_scenery->getNumberOfRunningActions() > 0) return;
    // Dishes 1 and 2 have no lock and are picked straight away.
    if (tag <= 2) {
        pickDish(false);
        return;
    }
    // Unlock flags count from 1 and the lock sprites from 0: dish 3 has flag 1 and lock 0, dish 4
    // has flag 2 and lock 1.
    const int flag = tag - 2;
    eng::ImageButton* item = _dishItems[size_t(tag - 1)];
    // Buys the recipe when it is still locked and the coins suffice; exactly kUnlockPrice is
    // enough. The same tap then picks the dish.
    if (TotalCoin >= kUnlockPrice && !FoodItemUnlock[flag]) {
        if (_hint) _hint->Particle(item->getPosition(), 0.0f, false);
        FoodItemUnlock[flag] = true;
        // Stored under FoodItemUnlock1 or FoodItemUnlock2, beside the flag in memory that OpenBook
        // reads.
        storeBool(formatText("FoodItemUnlock%d", flag), true);
        eng::Sprite* lock = _locks[size_t(flag - 1)];
        lock->setVisible(false);
        if (_wallet) _wallet->reduceCoin(kUnlockPrice, kUnlockCoinsFrom, lock->getPosition());
        pickDish(true);
    } else if (FoodItemUnlock[flag]) {
        if (_hint) _hint->Particle(item->getPosition(), 0.0f, false);
        pickDish(true);
    } else {
        playTapSound();
        eng::showMessageBox(kUnlockMessage, kUnlockTitle);
        // Touches are off for kRefusalLock, so repeated taps do not stack up message boxes.
        Touch_Disable();
        scheduleOnce(&FoodTruck_MainView::Touch_Enable, kRefusalLock);
    }
}

// Shared end of every accepted pick: it starts the cooldown, schedules the step popup and blocks
// touches for kPickLock. extraBurst is set for dishes 3 and 4.
void FoodTruck_MainView::pickDish(bool extraBurst) {
    if (extraBurst && _hint) _hint->Particle(_lastTouch, 0.0f, false);
    playTapSound();
    // This delay shows nothing. Its running on the scenery is the cooldown that
    // onButtonClickBottle checks, so other actions on the scenery would block picks as well.
    _scenery->runAction(eng::DelayTime::create(kPickCooldown));
    scheduleOnce(&FoodTruck_MainView::FoodProcessPopup, kPopupDelay);
    _book->setOpacity(255);
    Touch_Disable();
    scheduleOnce(&FoodTruck_MainView::Touch_Enable, kPickLock);
}

// All locks are shown first and those of bought dishes hidden again, so a recipe bought since the
// last opening shows without its lock.
void FoodTruck_MainView::OpenBook() {
    _closeButton->setVisible(true);
    _book->setTexture("FoodTruckMain_Book2.png");
    for (eng::ImageButton* item : _dishItems) item->setVisible(true);
    for (eng::Sprite* mark : _comingSoon) mark->setVisible(true);
    for (eng::Sprite* lock : _locks) lock->setVisible(true);
    for (eng::Sprite* coin : _priceCoins) coin->setVisible(true);
    if (FoodItemUnlock[1]) _locks[0]->setVisible(false);
    if (FoodItemUnlock[2]) _locks[1]->setVisible(false);
}

void FoodTruck_MainView::ColseBook() {
    _closeButton->setVisible(false);
    _book->setTexture("FoodTruckMain_Book1.png");
    for (eng::ImageButton* item : _dishItems) item->setVisible(false);
    for (eng::Sprite* mark : _comingSoon) mark->setVisible(false);
    for (eng::Sprite* lock : _locks) lock->setVisible(false);
    for (eng::Sprite* coin : _priceCoins) coin->setVisible(false);
    // Marks the cover as closed again, without which the open button would not answer.
    _book->setOpacity(255);
}

// ---- Step popup ----

void FoodTruck_MainView::setStepSlots(int dish) {
    // The dish must be 1 to 4, which the caller has checked. Only the names are set here;
    // FoodProcessPopup hands them to the nodes. For dish 1, with three steps, slot 4 keeps its old
    // names.
    const DishSteps& steps = kDishSteps[dish - 1];
    _stepCount = steps.count;
    for (int k = 1; k <= steps.count; ++k) {
        StepSlot& slot = _steps[size_t(k - 1)];
        const int m = steps.pictures[k - 1];
        slot.buttonPicture = formatText("FoodTruckMain_ProcessImg%d.png", m);
        slot.overlayPicture = formatText("FoodTruckMain_ProcessBImg%d.png", m);
    }
}

// Takes over the picked dish, swaps the book for the step popup and lays out the dish's steps with
// just the first one open.
void FoodTruck_MainView::FoodProcessPopup() {
    // A dish tag outside 1..4 cannot come from the book; keep the dish as it was.
    if (knownDish(_lastBookTag)) FoodId = _lastBookTag;
    if (!knownDish(FoodId)) {
        ENG_LOGW("food truck", "dish %d has no steps; the step popup stays shut", FoodId);
        return;
    }
    setStepSlots(FoodId);
    const DishSteps& steps = kDishSteps[FoodId - 1];

    ColseBook();
    _bookLayer->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBookCloseDelay), eng::ScaleTo::create(kBookScale, 0.0f)}));
    // Same delay and length as the book's shrinking, so one goes as the other comes; both are done
    // after 0.6 s.
    _stepPopup->runAction(eng::Sequence::create(
        {eng::DelayTime::create(kBookCloseDelay), eng::ScaleTo::create(kBookScale, 1.0f)}));

    // One icon at a time: the last dish's goes.
    if (_dishIcon) _dishIcon->removeFromParent();
    _dishIcon = createSprite(_stepPopup, formatText("FoodTruckMain_ItemIcon%d.png", FoodId), kDishIconPlace,
                             kDishIconScale, kDishIconScale, 1);

    for (int k = 1; k <= 4; ++k) {
        StepSlot& slot = _steps[size_t(k - 1)];
        if (k <= steps.count) {
            const eng::Vec2 at = steps.buttons[k - 1];
            slot.button->loadTextureNormal(slot.buttonPicture);
            slot.button->setPosition(at);
            slot.button->setVisible(true);
            slot.overlay->setTexture(slot.overlayPicture);
            slot.overlay->setPosition(at);
            // A visible overlay means the step is locked: onButtonClickBottle2 turns it down until
            // TaskCheck lifts the overlay.
            slot.overlay->setVisible(true);
            slot.number->setPosition(steps.numbers[k - 1]);
            slot.number->setVisible(true);
            // Only moved, not shown; TaskCheck shows the tick when the step is counted.
            slot.tick->setPosition(at);
        } else {
            // Happens for slot 4 of dish 1, which may still show a step of an earlier four-step
            // dish.
            slot.button->setVisible(false);
            slot.overlay->setVisible(false);
            slot.number->setVisible(false);
            slot.tick->setVisible(false);
        }
    }
    // Must follow the loop, which has just covered every step in use, the first included.
    _steps[0].overlay->setVisible(false);
    _steps[0].button->setZoomScale(kOpenStepZoom);
}

// Form taking the scheduler's time argument, which the popup has no need of.
void FoodTruck_MainView::FoodProcessPopup(float) {
    FoodProcessPopup();
}

void FoodTruck_MainView::onButtonClickBottle2(eng::Ref* sender, eng::TouchEventType event) {
    if (event != eng::TouchEventType::Ended) return;
    const int k = tagOf(sender);
    if (k < 1 || k > 4) return;
    // From a step's tap until it is counted no step answers: a second tap would count a step uncooked.
    if (_stepUnderWay) return;
    // While the popup grows or shrinks away no step answers: the finished dish's first step takes touches
    // again as the popup closes, and a tap then would start it once more unseen and leave the next dish's
    // first step ticked and dead.
    if (_stepPopup->getNumberOfRunningActions() > 0) return;
    // ReplaceScene runs kPushDelay later and takes the step from here.
    _lastStepTag = k;
    StepSlot& slot = _steps[size_t(k - 1)];
    // Still covered, so the steps before it are not done.
    if (slot.overlay->isVisible()) return;
    // Set only after every refusal above, because nothing but TaskCheck clears it; a refused tap
    // that set it would lock all the steps.
    _stepUnderWay = true;
    playTapSound();
    if (_hint) _hint->Particle(slot.button->getPosition(), 0.0f, false);
    scheduleOnce(&FoodTruck_MainView::ReplaceScene, kPushDelay);
    Touch_Disable();
    scheduleOnce(&FoodTruck_MainView::Touch_Enable, kStepLock);
}

// Pushes the tapped step's scene over the hub, which stays below with its popup and counters as
// they are.
void FoodTruck_MainView::ReplaceScene() {
    const int dish = FoodId, step = _lastStepTag;
    const CookingStepEntry* entry = cookingStep(dish, step);
    if (entry && entry->sceneClass) {
        // Only a first step sets the vegetable: 7 for dishes 2 and 4, 3 for dish 3. Dish 1 has 0
        // in the table and leaves WhichVagitable alone.
        if (step == 1 && knownDish(dish) && kFirstVegetable[dish - 1])
            WhichVagitable = kFirstVegetable[dish - 1];
        // A step can be in the table while its scene has no factory; then a warning is logged and
        // the hub stays on screen.
        if (SceneFactory factory = cookingStepFactory(dish, step)) {
            if (eng::Scene* scene = factory()) eng::Director::get().pushScene(scene, kPushFade);
        } else {
            ENG_LOGW("food truck", "step %d of dish %d (%s) is not built yet; nothing is pushed", step, dish,
                     entry->sceneClass);
        }
    } else {
        ENG_LOGW("food truck", "dish %d has no step %d; nothing is pushed", dish, step);
    }
    // Scheduled on every path, even when no scene was pushed. Otherwise _stepUnderWay would stay
    // set and no step would answer again.
    scheduleOnce(&FoodTruck_MainView::TaskCheck, kTaskCheckDelay);
}

// Counts one finished step, ticks it and opens the next. With a count of 0, s is 1: slot 0 gets
// its tick and slot 1 loses its overlay.
void FoodTruck_MainView::TaskCheck() {
    const int c = FoodTaskCount;
    FoodTaskCount = c + 1;
    // Cleared before the early returns, so that steps answer again whatever the count is.
    _stepUnderWay = false;
    if (!knownDish(FoodId)) return;
    const int last = kDishSteps[FoodId - 1].count;
    const int s = c + 1;
    if (s < 1 || s > last) return;

    StepSlot& slot = _steps[size_t(s - 1)];
    // A counted step takes no more touches until BackView resets the popup; its overlay is gone
    // and would not stop a second tap.
    slot.button->setTouchEnabled(false);
    if (s < last) {
        // s counts from 1 and the array from 0, so index s is the step after the finished one.
        StepSlot& next = _steps[size_t(s)];
        next.overlay->setVisible(false);
        // The cupcake and the burger meal zoom their later steps on press; the pizza and the poke bowl not.
        if (FoodId == 1 || FoodId == 2) next.button->setZoomScale(kOpenStepZoom);
    }
    slot.tick->setVisible(true);
    slot.tick->setAnimation(0, "Right", false);
    slot.tick->setAnimation(0, "Right_Stop", true);
    // After the last step the tick stays in view for kBackViewDelay before the popup closes.
    if (s == last) scheduleOnce(&FoodTruck_MainView::BackView, kBackViewDelay);
}

void FoodTruck_MainView::TaskCheck(float) {
    TaskCheck();
}

// Ends a dish: closes the popup, resets the slots and counters for the next one, and puts the
// cooked plate in the first free place.
void FoodTruck_MainView::BackView() {
    _bookLayer->runAction(eng::ScaleTo::create(kBookScale, 0.0f));
    _stepPopup->runAction(eng::ScaleTo::create(kBookScale, 0.0f));
    for (StepSlot& slot : _steps) {
        slot.tick->setVisible(false);
        slot.button->setTouchEnabled(true);
        slot.button->setZoomScale(0.0f);
    }
    _steps[0].button->setZoomScale(kOpenStepZoom);
    _steps[0].overlay->setVisible(false);

    // The next dish counts its steps from here, so leaving the old number would tick the wrong
    // slot.
    FoodTaskCount = 0;
    VagitableCutCount = 0;

    for (int n = 1; n <= kPlates; ++n) {
        eng::Sprite* plate = _plates[size_t(n - 1)];
        // With plates 1 and 3 still standing, the new dish goes to place 2. The loop stops at the
        // first free place, so one dish fills one plate.
        if (plate->isVisible()) continue;
        if (knownDish(FoodId)) plate->setTexture(dishPicture(FoodId));
        plate->setVisible(true);
        // servePlate and the order check read the dish from here, not from the plate's picture.
        PlateId[n] = FoodId;
        break;
    }
    for (const eng::Sprite* plate : _plates)
        if (!plate->isVisible()) return;
    // Reached only when all plates are shown. The open bin also keeps the book shut, so a plate
    // must be served or binned before cooking goes on.
    _dustbinFront->setOpacity(255);
    if (_hint) _hint->OneWayMove(plateHome(1), kDustbin, 0, kBinHintDelay, kHintScale, -1);
}

void FoodTruck_MainView::BackView(float) {
    BackView();
}
