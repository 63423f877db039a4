/*
 * Sets up window-sized scenes and layers, steps a scene's components, routes key events to a layer
 * and paints solid-colour layers. Both base init methods take their size from the Director, so its
 * window size must be set before either is created. A colour layer runs the base init first, then
 * replaces that size with its own.
 */
#include "engine/core/scene.h"

#include "engine/core/canvas.h"
#include "engine/core/director.h"
#include "engine/core/input.h"

namespace eng {

Scene* Scene::create() {
    return eng::create<Scene>();
}

bool Scene::init() {
    setContentSize(Director::get().getWinSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void Scene::stepPhysics(float dt) {
    // A retained snapshot: a component's step may remove components.
    std::vector<RefPtr<Component>> snapshot(getComponents().begin(), getComponents().end());
    // The owner check skips a component that an earlier one detached during this pass; components
    // added meanwhile wait for the next call.
    for (auto& c : snapshot)
        if (c->getOwner() == this) c->onPhysicsStep(dt);
}

// Without a name, children with z-orders -1, 0, 0 give the class name of the second.
std::string Scene::describe() const {
    if (!getName().empty()) return getName();
    if (!getChildren().empty()) {
        // The game's screen is the layer the scene was built around.
        for (Node* c : getChildren())
            if (c->getLocalZOrder() == 0) return c->getClassName();
        return getChildren().front()->getClassName();
    }
    return getClassName();
}

Layer* Layer::create() {
    return eng::create<Layer>();
}

bool Layer::init() {
    setContentSize(Director::get().getWinSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    // The listener pointer doubles as the enabled flag, so repeated calls never register a second
    // listener.
    if (enabled == (_keyListener != nullptr)) return;
    if (enabled) {
        KeyListener* l = KeyListener::create();
        l->onReleased = [this](KeyCode k) { onKeyReleased(k); };
        l->onPressed = [this](KeyCode k) { onKeyPressed(k); };
        addKeyListener(l);
        _keyListener = l;
    } else {
        removeListener(_keyListener);
        _keyListener = nullptr;
    }
}

void Layer::onKeyReleased(KeyCode) {}
void Layer::onKeyPressed(KeyCode) {}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::get().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new (std::nothrow) LayerColor();
    if (l && l->init(color, width, height)) {
        l->autorelease();
        return l;
    }
    // Reached when allocation gave null, which delete ignores, or when init failed.
    delete l;
    return nullptr;
}

bool LayerColor::init() {
    const Size win = Director::get().getWinSize();
    return init(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha is kept apart as opacity: (255, 0, 0, 128) becomes red plus 128, and draw() joins them
    // again.
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Canvas& canvas, const Affine& toWorld) {
    const Color3B c = getColor();
    canvas.fillRect(toWorld, Rect(0, 0, getContentSize().width, getContentSize().height),
                    Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace eng
