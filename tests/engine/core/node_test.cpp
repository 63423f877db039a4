// Transforms, boxes, conversions and draw order.
#include <cmath>
#include <functional>

#include "engine/core/action.h"
#include "tests/engine/core/core_fixture.h"

using namespace eng;

using NodeTest = CoreTest;

TEST_F(NodeTest, SpriteAndLayerTransforms) {
    auto* n = Node::create();
    n->setAnchorPoint({0.5f, 0.5f});
    n->setContentSize({100, 50});
    n->setPosition(200, 100);
    n->setScale(2.0f);
    n->setRotation(90.0f);  // clockwise
    const Vec2 p = n->convertToWorldSpace({0, 0});
    EXPECT_NEAR(p.x, 150.0f, 1e-3f);
    EXPECT_NEAR(p.y, 200.0f, 1e-3f);
    const Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100.0f, 1e-3f);
    EXPECT_NEAR(box.size.height, 200.0f, 1e-3f);

    // The wide-screen squeeze: a layer scaled 0.8 in x about its centre.
    auto* layer = Layer::create();
    scene->addChild(layer);
    layer->setScaleX(0.8f);
    auto* child = Node::create();
    layer->addChild(child);
    child->setPosition(1094, 0);
    EXPECT_NEAR(child->convertToWorldSpace({0, 0}).x, 977.6f, 1e-2f);
    child->setPositionX(512);  // conversions are current right after a setter
    EXPECT_NEAR(child->convertToWorldSpace({0, 0}).x, 512.0f, 1e-3f);
    const Vec2 back = child->convertToNodeSpace({977.6f, 10.0f});
    EXPECT_NEAR(back.x, 582.0f, 1e-2f);
    EXPECT_NEAR(back.y, 10.0f, 1e-3f);
}

TEST_F(NodeTest, ParkedAndScaledToZeroNodesStayFinite) {
    for (float far : {1e8f, 1e10f, 10000.0f}) {
        auto* parent = Node::create();
        parent->setPosition(far, far);
        auto* n = Node::create();
        n->setContentSize({40, 40});
        parent->addChild(n);
        const Vec2 w = n->convertToWorldSpace({20, 20});
        const Vec2 l = n->convertToNodeSpace({0, 0});
        for (float v : {w.x, w.y, l.x, l.y, n->getBoundingBox().size.width})
            EXPECT_TRUE(std::isfinite(v)) << far;
        EXPECT_FALSE(Rect(0, 0, 40, 40).containsPoint(l));
    }
    auto* zero = Node::create();
    zero->setContentSize({40, 40});
    zero->setScale(0.0f);
    const Vec2 p = zero->convertToNodeSpace({0, 0});
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_FALSE(Rect(0, 0, 40, 40).containsPoint(p));          // nothing hits a node scaled to 0
    EXPECT_TRUE(zero->getBoundingBox().containsPoint({0, 0}));  // its box is a point and still counts
}

TEST_F(NodeTest, DrawOrderIsLocalZThenAdditionThenGlobalZ) {
    auto make = [&](const char* name, int z) {
        auto* n = Node::create();
        n->setName(name);
        scene->addChild(n, z);
        return n;
    };
    make("b", 1);
    make("a", -1);
    make("c", 1);
    Node* g = make("g", 0);
    g->setGlobalZOrder(5.0f);
    make("d", 0);
    g->addChild(Node::create(), -2);
    scene->getChildByName("c")->setVisible(false);
    std::vector<Node*> order;
    collectDrawOrder(scene, order, true);
    std::string names;
    for (Node* n : order) names += n->getName().empty() ? "." : n->getName();
    // a (z -1), the scene, g's child (z -2 under g), d, b; hidden c skipped; g's global z puts g alone last.
    EXPECT_EQ(names, "a..dbg");

    // Setting the z a node has keeps its place among equals; a new z puts it after the nodes already there.
    scene->getChildByName("b")->setLocalZOrder(1);
    scene->getChildByName("c")->setVisible(true);
    scene->getChildByName("d")->setLocalZOrder(1);
    order.clear();
    collectDrawOrder(scene, order, true);
    names.clear();
    for (Node* n : order) names += n->getName().empty() ? "." : n->getName();
    EXPECT_EQ(names, "a..bcdg");
}

TEST_F(NodeTest, OpacityAndColourDoNotCascadeAndTagsDefault) {
    auto* parent = Node::create();
    auto* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(100);
    parent->setColor({10, 20, 30});
    EXPECT_EQ(child->getOpacity(), 255);
    EXPECT_EQ(child->getColor(), Color3B::WHITE);
    EXPECT_EQ(child->getTag(), -1);
    EXPECT_EQ(child->getName(), "");
    EXPECT_EQ(child->getScene(), nullptr);
    scene->addChild(parent);
    EXPECT_EQ(child->getScene(), scene);
    EXPECT_TRUE(child->isRunning());
}

// ---- Removal from inside the removal ----

namespace {

// A node that runs a hook when it leaves the running tree and counts how many of its kind were destroyed.
class HookedNode : public Node {
  public:
    static HookedNode* make(std::function<void(HookedNode*)> onExitHook) {
        HookedNode* n = eng::create<HookedNode>();
        n->exitHook = std::move(onExitHook);
        return n;
    }
    ~HookedNode() override { ++destroyed; }
    void onExit() override {
        Node::onExit();
        if (exitHook) exitHook(this);
    }
    std::function<void(HookedNode*)> exitHook;
    static inline int destroyed = 0;
};

// An action whose stop hook removes its node from the tree.
class RemoveOnStop : public ActionInterval {
  public:
    static RemoveOnStop* make() {
        auto* a = new RemoveOnStop();
        a->autorelease();
        return a;
    }
    Action* clone() const override { return make(); }
    void update(float) override {}
    void stop() override {
        Node* target = getTarget();
        ActionInterval::stop();
        if (target) target->removeFromParent();
    }

  private:
    RemoveOnStop() : ActionInterval(10.0) {}
};

}  // namespace

TEST_F(NodeTest, AChildThatRemovesItselfWhileBeingRemovedIsReleasedOnce) {
    struct Case {
        const char* how;
        bool byStopHook;
    };
    for (const Case& c : {Case{"its exit hook", false}, Case{"a stop hook of its action", true}}) {
        SCOPED_TRACE(c.how);
        HookedNode::destroyed = 0;
        auto* parent = Node::create();
        scene->addChild(parent);
        HookedNode* child = HookedNode::make(nullptr);
        if (!c.byStopHook) child->exitHook = [](HookedNode* self) { self->removeFromParent(); };
        parent->addChild(child);
        if (c.byStopHook) child->runAction(RemoveOnStop::make());
        frames(1);  // the pool lets go: the parent holds the child's only reference
        ASSERT_EQ(child->getReferenceCount(), 1u);

        parent->removeChild(child);  // the inner removal releases; the outer one must not release again
        EXPECT_EQ(HookedNode::destroyed, 1);
        EXPECT_EQ(parent->getChildrenCount(), 0u);
        frames(1);
        EXPECT_EQ(HookedNode::destroyed, 1);
    }
}

TEST_F(NodeTest, AnExitHookThatRemovesASiblingLeavesTheOthersSafe) {
    // Removing every child, cleaning a subtree up and destroying a replaced scene all walk the children
    // while the first one's hook takes the second away.
    struct Case {
        const char* how;
        std::function<void(Node* parent, Scene* own)> remove;
    };
    const Case cases[] = {
        {"removeAllChildren", [](Node* parent, Scene*) { parent->removeAllChildren(); }},
        {"removeFromParent of the parent", [](Node* parent, Scene*) { parent->removeFromParent(); }},
        {"the scene replaced", [](Node*, Scene*) { Director::get().replaceScene(Scene::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HookedNode::destroyed = 0;
        Scene* own = Scene::create();
        Director::get().replaceScene(own);
        frames(1);
        auto* parent = Node::create();
        own->addChild(parent);
        HookedNode* second = HookedNode::make(nullptr);
        HookedNode* first = HookedNode::make([second](HookedNode*) { second->removeFromParent(); });
        parent->addChild(first, 0);
        parent->addChild(second, 1);
        frames(1);
        c.remove(parent, own);
        frames(2);
        EXPECT_EQ(HookedNode::destroyed, 2);
    }
}
