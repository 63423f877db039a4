#include "engine/ui/widget.h"

#include "engine/core/input.h"

namespace eng {

bool isShownInWorld(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible() || n->getScaleX() == 0.0f || n->getScaleY() == 0.0f) return false;
    return node != nullptr;
}

bool containsWorldPoint(const Node* node, const Vec2& worldPoint) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n != node && !n->clipsChildren()) continue;
        const Size& size = n->getContentSize();
        if (!Rect(0, 0, size.width, size.height).containsPoint(n->convertToNodeSpace(worldPoint)))
            return false;
    }
    return node != nullptr;
}

void Widget::onEnter() {
    Node::onEnter();
    if (_listener) return;
    auto* listener = TouchListener::create();
    listener->setSwallowTouches(swallowsTouches());
    // The listener lives on one of this widget's nodes and is dropped with it, so `this` outlives it.
    listener->onBegan = [this](Touch* t) {
        RefPtr<Node> keep(this);
        return onTouchBegan(t);
    };
    listener->onMoved = [this](Touch* t) {
        RefPtr<Node> keep(this);
        onTouchMoved(t);
    };
    listener->onEnded = [this](Touch* t) {
        RefPtr<Node> keep(this);
        onTouchEnded(t);
    };
    listener->onCancelled = [this](Touch* t) {
        RefPtr<Node> keep(this);
        onTouchCancelled(t);
    };
    listenerNode()->addTouchListener(listener);
    _listener = listener;
}

void Widget::cleanup() {
    // Node::cleanup drops the listeners of the whole subtree, ours included.
    Node::cleanup();
    _listener = nullptr;
}

}  // namespace eng
