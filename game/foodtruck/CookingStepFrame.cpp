/*
 * Carries the shared mechanics of a cooking step: a table of draggable tools, a sliding tool
 * plate, and the final burst and pop. Between initFrame() and finishFrame() a scene adds its own
 * sprites and tools. A touch then runs through onTouchBegan(), which sets _selected, and
 * dragSelected(), which calls dropSelected() at the first overlap with the target;
 * releaseSelected() sends an undropped tool back. An item's opacity doubles as its state, since
 * 255 means ready and a drop lowers it to 254. Scenes chain their steps from onDrop, mostly
 * through the plate slides, and close with finishStep().
 */
#include "game/foodtruck/CookingStepFrame.h"

#include "engine/core/actions.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/effects/particle_system.h"
#include "engine/media/sprite.h"
#include "game/app/Globals.h"
#include "game/platform/Zorbix.h"
#include "game/shared/Hand_Indication.h"
#include "game/shared/RZ_Setting_Panel.h"
#include "game/shared/ScreenHelpers.h"
#include "game/shared/SpriteHelpers.h"

const char* const CookingStepFrame::kToolPlatePicture = "Jucie_FruitPlate.png";
const char* const CookingStepFrame::kDropSound = "Puzzle Put.mp3";

namespace {

// The layer's x scale on the wide-screen profile.
constexpr float kWideSqueeze = 0.8f;

}  // namespace

CookingStepFrame::~CookingStepFrame() {
    // The slots are globals that outlive the scene. They are still null here when initFrame()
    // failed at the layer's init.
    if (_hintSlot) clearLayerPointer(*_hintSlot, _hint);
    if (_panelSlot) clearLayerPointer(*_panelSlot, _panel);
}

float CookingStepFrame::edgeOffset() {
    return isIphon5 ? float(I5Width) : 0.0f;
}

float CookingStepFrame::leftEdgeOffset() {
    return float(I5Width);
}

bool CookingStepFrame::initFrame(Hand_Indication*& hintSlot, RZ_Setting_Panel*& panelSlot, int hintZ,
                                 int panelZ) {
    if (!Layer::init()) return false;
    // Overwrites the home, so setToolPlateHome() has an effect only after initFrame().
    _plateHome = {kPlateHomeX + edgeOffset(), kPlateHomeY};
    _hintSlot = &hintSlot;
    _panelSlot = &panelSlot;
    _hint = eng::create<Hand_Indication>();
    hintSlot = _hint;
    if (_hint) addChild(_hint, hintZ);
    _panel = eng::create<RZ_Setting_Panel>();
    panelSlot = _panel;
    if (_panel) addChild(_panel, panelZ);
    // Also true when the hint or the panel could not be created, which is why their uses test the
    // pointers.
    return true;
}

void CookingStepFrame::finishFrame() {
    if (isIphon5) setScaleX(kWideSqueeze);
    scheduleOnce(&CookingStepFrame::KeyBackOn, kBackKeyDelay);
    setAnchorPoint({0.5f, 1.0f});
    viewGetScale(this);
    Zorbix::removeZorbixRewardListener();
    // Registered at the end of the build, when the tools are already in the table.
    eng::listenTouches(this, &CookingStepFrame::onTouchBegan, &CookingStepFrame::onTouchMoved,
                       &CookingStepFrame::onTouchEnded, &CookingStepFrame::onTouchCancelled);
}

eng::Sprite* CookingStepFrame::addBackground(const std::string& picture) {
    const eng::Size win = eng::Director::get().getWinSize();
    // Assumes a picture of 1024 x 768: a window 1280 wide and 768 high gives scales of 1.25 and 1.
    return createSprite(this, picture, {win.width / 2.0f, win.height / 2.0f}, win.width / 1024.0f,
                        win.height / 768.0f, 0);
}

eng::Sprite* CookingStepFrame::addToolPlate(const eng::Vec2& start, int z) {
    _plate = createSprite(this, kToolPlatePicture, start, 1.0f, 1.0f, z);
    return _plate;
}

int CookingStepFrame::addTool(const Tool& tool) {
    ToolState state;
    state.spec = tool;
    // The home is kept in the parent's space, so an item on the plate returns to its spot wherever
    // the plate has moved.
    if (tool.item) state.home = tool.item->getPosition();
    _tools.push_back(state);
    // Numbers start at 1 because 0 in _selected means that nothing is picked; tool 1 sits at index
    // 0.
    return int(_tools.size());
}

// ---- Touch handlers ----

void CookingStepFrame::recordTouch(const eng::Touch* touch) {
    _lastTouch = layerPoint(touch);
    _lastPlateTouch = _plate ? pointIn(_plate, touch) : _lastTouch;
}

bool CookingStepFrame::onTouchBegan(eng::Touch* touch) {
    recordTouch(touch);
    for (size_t i = 0; i < _tools.size(); ++i) {
        const Tool& tool = _tools[i].spec;
        if (!tool.item || !tool.item->getParent()) continue;
        if (tool.plateMustBeIdle && isToolPlateMoving()) continue;
        // The point is converted anew for each item, since tools may have different parents.
        if (!canPick(tool.item, pointIn(tool.item->getParent(), touch), tool.mustBeVisible)) continue;
        // A later tool under the same point takes the pick from an earlier one.
        playTapSound();
        _selected = int(i) + 1;
    }
    // Claimed even when nothing was picked.
    return true;
}

void CookingStepFrame::onTouchMoved(eng::Touch* touch) {
    recordTouch(touch);
    if (_selected) dragSelected(touch);
}

void CookingStepFrame::onTouchEnded(eng::Touch* touch) {
    recordTouch(touch);
    // No hit test here: a drop happens only during a move, so lifting the finger just releases.
    releaseSelected();
}

void CookingStepFrame::onTouchCancelled(eng::Touch* touch) {
    onTouchEnded(touch);
}

void CookingStepFrame::dragSelected(const eng::Touch* touch) {
    const Tool& tool = _tools[size_t(_selected - 1)].spec;
    if (!tool.item || !tool.item->getParent()) return;
    eng::Rect hit;
    // A tool without a usable use sprite falls through to the item drag.
    if (tool.style == DragStyle::UseSprite && tool.use && tool.use->getParent()) {
        tool.item->setVisible(false);
        tool.use->setVisible(true);
        tool.use->setPosition(pointIn(tool.use->getParent(), touch) + tool.offset);
        if (_hint) _hint->HideHand();
        if (_panel) _panel->hide_setting_panal();
        // The use sprite is tested with its bounding box, not with the unscaled rectangle of an
        // item drag.
        hit = boxInLayer(tool.use);
    } else {
        // The hand stays visible in this kind of drag until the drop hides it.
        tool.item->setPosition(pointIn(tool.item->getParent(), touch));
        if (_panel) _panel->hide_setting_panal();
        hit = itemDragRect(tool.item);
    }
    // Must remain the last step: onDrop may add tools and move the table, which would leave the
    // reference `tool` dangling.
    if (tool.target && tool.target->getParent() && hit.intersectsRect(boxInLayer(tool.target)))
        dropSelected();
}

// ---- Helpers ----

eng::Vec2 CookingStepFrame::layerPoint(const eng::Touch* touch) const {
    return convertTouchToNodeSpace(touch);
}

eng::Vec2 CookingStepFrame::pointIn(const eng::Node* space, const eng::Touch* touch) {
    return space ? space->convertTouchToNodeSpace(touch) : touch->getLocation();
}

bool CookingStepFrame::canPick(const eng::Node* item, const eng::Vec2& pointInParent, bool mustBeVisible) {
    // Exactly 255 is required. A used tool at 254 looks the same but can no longer be picked.
    if (!item || item->getOpacity() != 255) return false;
    if (mustBeVisible && !item->isVisible()) return false;
    return item->getBoundingBox().containsPoint(pointInParent);
}

eng::Rect CookingStepFrame::boxInLayer(const eng::Node* node) const {
    if (!node) return eng::Rect::ZERO;
    const eng::Node* parent = node->getParent();
    // The bounding box is already in the parent's space, so a direct child of the layer needs no
    // conversion.
    if (!parent || parent == this) return node->getBoundingBox();
    // Goes from the parent to the world and from there into the layer. If that amounts to a shift
    // by (100, 50), a box at (10, 20) lands at (110, 70).
    const eng::Affine parentToLayer = getWorldToNodeTransform() * parent->getNodeToWorldTransform();
    return parentToLayer.applyToRect(node->getBoundingBox());
}

eng::Rect CookingStepFrame::itemDragRect(const eng::Node* item) const {
    if (!item) return eng::Rect::ZERO;
    const eng::Node* parent = item->getParent();
    const eng::Vec2 world = parent ? parent->convertToWorldSpace(item->getPosition()) : item->getPosition();
    const eng::Vec2 at = convertToNodeSpace(world);
    const eng::Size size = item->getContentSize();
    // An item of 200 x 100 at (500, 300) gives a rectangle from (400, 250) to (600, 350).
    return eng::Rect(at.x - size.width / 2.0f, at.y - size.height / 2.0f, size.width, size.height);
}

void CookingStepFrame::dropSelected() {
    if (!_selected) return;
    // Copied: the tool's effect may add tools, which moves the table.
    const Tool tool = _tools[size_t(_selected - 1)].spec;
    if (_panel) _panel->show_setting_panal();
    if (_hint) _hint->HideHand();
    if (tool.dropSound) playEffectOnce(tool.dropSound);
    // Set before onDrop runs, so an effect that wants the tool to be usable again can put 255
    // back.
    if (tool.item) tool.item->setOpacity(254);
    // Cleared before the effect, so later moves of this touch drag nothing and its end does not
    // send the item home. Where the item goes after a drop is up to onDrop.
    _selected = 0;
    if (tool.onDrop) tool.onDrop();
}

void CookingStepFrame::releaseSelected() {
    // Comes before the selection test, because after a drop or an empty touch the panel must show
    // as well.
    if (_panel) _panel->show_setting_panal();
    if (!_selected) return;
    const ToolState& state = _tools[size_t(_selected - 1)];
    _selected = 0;
    if (state.spec.style == DragStyle::UseSprite && state.spec.use) {
        // In this style the item stayed in place and was just hidden, so there is no position to
        // restore.
        state.spec.use->setVisible(false);
        if (state.spec.item) state.spec.item->setVisible(true);
    } else if (state.spec.item) {
        state.spec.item->setPosition(state.home);
    }
}

eng::ParticleSystem* CookingStepFrame::addStoppedParticle(const std::string& file, const eng::Vec2& position,
                                                          int z) {
    eng::ParticleSystem* system = eng::ParticleSystem::create(file);
    system->setPosition(position);
    system->stopSystem();
    addChild(system, z);
    return system;
}

eng::Action* CookingStepFrame::afterDelay(float delay, eng::Action* action) {
    return eng::Sequence::create({eng::DelayTime::create(delay), action});
}

void CookingStepFrame::showPanel() {
    if (_panel) _panel->show_setting_panal();
}

void CookingStepFrame::hidePanel() {
    if (_panel) _panel->hide_setting_panal();
}

// ---- Tool plate ----

bool CookingStepFrame::isToolPlateMoving() const {
    // Delays count too, as they are part of the running sequence: a changeTool(0.6f) keeps this
    // true for 0.6 + 0.7 + 0.5 + 0.7 = 2.5 s.
    return _plate && _plate->getNumberOfRunningActions() > 0;
}

void CookingStepFrame::slideToolPlateIn(float delay) {
    if (!_plate) return;
    // The home is read at the call; a setToolPlateHome() during the delay does not redirect this
    // slide.
    _plate->runAction(
        eng::Sequence::create({eng::DelayTime::create(delay), eng::MoveTo::create(kPlateSlide, _plateHome)}));
}

void CookingStepFrame::slideToolPlateOut(float delay) {
    if (!_plate) return;
    _plate->runAction(eng::Sequence::create(
        {eng::DelayTime::create(delay), eng::MoveTo::create(kPlateSlide, {kPlateParkedX, kPlateParkedY})}));
}

void CookingStepFrame::changeTool(float delay, std::function<void()> showNext) {
    // Without a plate showNext does not run either, so a scene that chains its steps through it
    // stops here.
    if (!_plate) return;
    _plate->runAction(eng::Sequence::create({
        eng::DelayTime::create(delay),
        eng::MoveTo::create(kPlateSlide, {kPlateParkedX, kPlateParkedY}),
        eng::CallFunc::create([next = std::move(showNext)] {
            if (next) next();
        }),
        eng::DelayTime::create(kPlatePause),
        eng::MoveTo::create(kPlateSlide, _plateHome),
    }));
}

// ---- The end ----

void CookingStepFrame::finishStep(float endDelay, float burstDelay) {
    if (_hint) _hint->Particle({kEndBurstX, kEndBurstY}, burstDelay, true);
    // Independent of the hint layer: without one the burst is lost, but the scene still pops.
    scheduleOnce(&CookingStepFrame::ReplaceScene, endDelay);
}

void CookingStepFrame::ReplaceScene() {
    // A second pop would take away the scene below, the hub, as well.
    if (_popped) return;
    _popped = true;
    eng::Director::get().popScene();
}
