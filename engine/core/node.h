#pragma once
// The scene graph's node: transform, tree, visibility, opacity and tint, actions, timers and listeners.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/base/ref.h"

namespace eng {

class Action;
class Canvas;
class Component;
class Scene;
struct ScheduledTimer;
class TouchListener;
class TouchesListener;
class KeyListener;
struct Touch;

// A timer's repeat count that never runs out. Any count handed over as unsigned (-1, -2) is practically the
// same.
constexpr unsigned kRepeatForever = 0xFFFFFFFFu;

// One track of a skeleton as the state dump shows it.
struct SkeletonTrackInfo {
    struct Entry {
        std::string animation;
        bool loop = false;
    };
    Entry current;              // animation "" when nothing plays on the track
    std::vector<Entry> queued;  // next first
};

// A skeleton's animation state as the state dump shows it.
struct SkeletonInfo {
    float timeScale = 1.0f;
    std::vector<SkeletonTrackInfo> tracks;                  // by track index, from 0
    std::vector<std::pair<std::string, float>> slotAlphas;  // every slot in draw order, alpha 0..1
};

// What a node shows, for the state dump and tests (filled by the node types that have it).
struct NodeInfo {
    std::string picture;                  // picture file shown ("" when none)
    std::string text;                     // text shown by labels
    std::optional<float> percent;         // progress bars: 0..100
    std::optional<bool> flippedX;         // sprites and image buttons
    std::optional<bool> flippedY;         // sprites
    std::optional<bool> enabled;          // image buttons, menus and menu items
    std::optional<bool> particlesActive;  // particle systems: emitting now
    std::optional<size_t> particleCount;  // particle systems: live particles
    std::optional<SkeletonInfo> skeleton;
};

// How a node bends what its children draw (a grid effect), for the renderer; nothing's position or box
// changes. The area (the node's own space, design units) is cut into columns x rows cells; offsets holds the
// displacement of each of the (columns + 1) x (rows + 1) vertices, in the node's space, row by row from the
// bottom left (vertex (i, j) at index j * (columns + 1) + i). Content outside the area is not bent.
struct GridWarp {
    Rect area;
    int columns = 0, rows = 0;
    std::vector<Vec2> offsets;
};

class Node : public Ref {
  public:
    // A member callback of a node class, for timers: void T::member(float dt).
    using Selector = void (Node::*)(float);

    static Node* create();
    // Build step; a subclass that fails its build returns false and create() yields nullptr.
    virtual bool init();
    ~Node() override;

    // ---- Transform (design units; rotation in degrees, clockwise positive) ----

    // Position of the anchor point in the parent's space. Game classes may override the setter to clamp;
    // the engine's own actions set positions through Node::setPosition, bypassing such overrides.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // Uniform scale (sets x and y); overridable like setPosition.
    virtual void setScale(float scale);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    void setRotation(float degrees) { _rotation = degrees; }
    float getRotation() const { return _rotation; }
    // A 3D rotation kept as data only (degrees); the 2D transform ignores it.
    void setRotation3D(const Vec3& degrees) { _rotation3D = degrees; }
    const Vec3& getRotation3D() const { return _rotation3D; }

    // The anchor as a fraction of the content size: (0, 0) lower left, (0.5, 0.5) centre.
    void setAnchorPoint(const Vec2& anchor) { _anchor = anchor; }
    const Vec2& getAnchorPoint() const { return _anchor; }
    // Content size in the node's own units (before scale).
    virtual void setContentSize(const Size& size) { _contentSize = size; }
    const Size& getContentSize() const { return _contentSize; }
    // Layers and scenes are placed by their lower-left corner and scaled and rotated about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorForPosition = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorForPosition; }

    // Local to parent, local to world, world to local. Always current after any setter.
    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same, relative to the anchor point instead of the lower-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // A touch's location (design units) in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle transformed into the parent's space; children excluded. Hidden nodes have one
    // too. Node types whose extent is not their content size (skeletons) override it.
    virtual Rect getBoundingBox() const;

    // ---- Looks ----

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    // 0..255, stored exactly; never cascades to children.
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity; }
    uint8_t getOpacity() const { return _opacity; }
    // Colour tint; never cascades to children.
    virtual void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }

    // ---- Tree ----

    void addChild(Node* child);
    void addChild(Node* child, int localZOrder);
    void addChild(Node* child, int localZOrder, int tag);
    void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getParent() const { return _parent; }
    // Children in draw order: local z, then order of addition.
    const std::vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Removes this node from its parent; cleanup stops its actions, timers and listeners (whole subtree).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZ; }
    // Nodes with a non-zero global z are drawn (and hit) after all nodes of lower global z in the scene.
    void setGlobalZOrder(float z) { _globalZ = z; }
    float getGlobalZOrder() const { return _globalZ; }
    // Default tag -1, default name "".
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }

    // The scene this node is in, or nullptr.
    Scene* getScene() const;
    // True between onEnter and onExit (the node is in a running scene).
    bool isRunning() const { return _running; }
    // True while the node's scene is covered by a pushed scene (actions, timers, listeners stand still).
    bool isSuspended() const { return _suspended; }
    // Running and not suspended: actions, timers and listeners of the node are live.
    bool isActive() const { return _running && !_suspended; }

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions (their stop hooks run), drops timers and listeners of this node and its subtree.
    virtual void cleanup();

    // ---- Actions ----

    // Starts an action on this node. It counts as running at once and takes its first step at the next
    // frame's action step. Returns the action.
    Action* runAction(Action* action);
    // Stops every running action of this node (stop hooks run); children's actions keep running.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions running (or waiting for their first step) on this node: the game's "busy" test.
    size_t getNumberOfRunningActions() const { return _runningActions; }

    // ---- Timers ----

    // Calls update(dt) every frame from the next frame on.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    // Per-frame hook; dt in seconds.
    virtual void update(float dt);

    // Calls member every `interval` seconds (0: every frame); with a repeat count r it makes r + 1 calls; the
    // first call comes `delay` seconds after arming, or one interval after arming when delay is 0. Arming a
    // member that is already armed starts it anew with the new values.
    template <class T>
    void schedule(void (T::*member)(float), float interval = 0.0f, unsigned repeat = kRepeatForever,
                  float delay = 0.0f) {
        scheduleSelector(static_cast<Selector>(member), interval, repeat, delay);
    }
    // One call of member `delay` seconds from now; re-arming restarts the delay.
    template <class T>
    void scheduleOnce(void (T::*member)(float), float delay) {
        scheduleSelector(static_cast<Selector>(member), 0.0f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*member)(float)) {
        unscheduleSelector(static_cast<Selector>(member));
    }
    template <class T>
    bool isScheduled(void (T::*member)(float)) const {
        return isSelectorScheduled(static_cast<Selector>(member));
    }
    // The same with a closure identified by a key (unique per node).
    void schedule(std::function<void(float)> callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key) {
        schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
    }
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Drops every timer and the per-frame update of this node.
    void unscheduleAllCallbacks();

    void scheduleSelector(Selector member, float interval, unsigned repeat, float delay);
    void unscheduleSelector(Selector member);
    bool isSelectorScheduled(Selector member) const;

    // ---- Listeners (bound to this node: scene-graph priority, removed with the node) ----

    void addTouchListener(TouchListener* listener);
    void addTouchesListener(TouchesListener* listener);
    void addKeyListener(KeyListener* listener);
    void removeListener(Ref* listener);
    void removeAllListeners();
    const std::vector<Ref*>& getListenersForInput() const { return _listeners; }

    // ---- Components (the physics body, a scene's physics world) ----

    void addComponent(Component* component);
    void removeComponent(Component* component);
    const std::vector<Component*>& getComponents() const { return _components; }
    template <class T>
    T* getComponent() const {
        for (Component* c : _components)
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // ---- Drawing and inspection ----

    // Draws this node alone (not its children); toWorld maps local space to the window's design space.
    virtual void draw(Canvas& canvas, const Affine& toWorld);
    // A node that clips its children to its content rectangle (the scroll view) answers true.
    virtual bool clipsChildren() const { return false; }
    // A node whose children are drawn bent now (a grid node running a wave) answers true and, when `warp` is
    // given, fills it in. The renderer asks every frame it draws.
    virtual bool gridWarp(GridWarp* warp) const {
        (void)warp;
        return false;
    }
    // What the node shows, for the state dump.
    virtual void inspect(NodeInfo& info) const;
    // The node's class name without namespace ("Sprite", "QV_Coin_Earn").
    std::string getClassName() const;

    // Order of addition among siblings (draw-order tie break).
    uint64_t getOrderOfArrival() const { return _arrival; }

    Node();

  private:
    friend class ActionManager;
    friend class Scheduler;
    friend class Director;
    friend class InputDispatcher;

    void insertChild(Node* child, int z);
    // Takes a running action off this node's list (its place is left empty until the list is compacted) and
    // clears its owner; neither stops nor releases it.
    void detachAction(Action* action);
    // Closes the empty places of the list of actions.
    void compactActions();
    void detachChild(Node* child, bool cleanup);
    void setSuspendedRecursive(bool suspended);

    Vec2 _position;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotation = 0.0f;
    Vec3 _rotation3D;
    Vec2 _anchor;
    Size _contentSize;
    bool _ignoreAnchorForPosition = false;
    bool _visible = true;
    uint8_t _opacity = 255;
    Color3B _color;
    int _localZ = 0;
    float _globalZ = 0.0f;
    int _tag = -1;
    std::string _name;
    uint64_t _arrival = 0;

    Node* _parent = nullptr;
    std::vector<Node*> _children;
    bool _running = false;
    bool _suspended = false;

    std::vector<Action*> _actions;          // retained, in the order run; nullptr where one has left
    size_t _runningActions = 0;             // the actions in _actions
    int _actionSlot = -1;                   // index in the action manager's target list
    ScheduledTimer* _firstTimer = nullptr;  // the first of this node's timers (the scheduler links the rest)
    std::vector<Ref*> _listeners;           // retained
    std::vector<Component*> _components;    // retained
};

// Every node of a tree in draw order (back to front): children with negative z, the node, the rest; then a
// stable sort by global z. With visibleOnly, hidden subtrees are left out.
void collectDrawOrder(Node* root, std::vector<Node*>& out, bool visibleOnly);

// Something attached to a node that lives and dies with it (a physics body, a scene's physics world).
class Component : public Ref {
  public:
    Node* getOwner() const { return _owner; }
    virtual void onAdded() {}
    virtual void onRemoved() {}
    virtual void onEnter() {}
    virtual void onExit() {}
    // Called on components of live scenes in the frame's physics step (seconds).
    virtual void onPhysicsStep(float dt) { (void)dt; }

  protected:
    Component() = default;

  private:
    friend class Node;
    Node* _owner = nullptr;
};

}  // namespace eng
