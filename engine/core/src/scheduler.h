#pragma once
// Internal: the timers and per-frame updates of all nodes, and the list of nodes with actions.
//
// Timers are found by node and member (or key) through a hash, and each node holds a list of its own, so
// arming, cancelling and dropping a node's timers cost the same however many timers there are.
// The frame runs them from lists in the order they were armed; a cancelled timer stays in its list, marked,
// until the list is compacted (at the end of a frame, or once marked timers are the larger part).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/node.h"

namespace eng {

class Action;

// One timer or per-frame update of a node.
struct ScheduledTimer {
    Node* target = nullptr;
    Node::Selector selector = nullptr;  // member timers
    std::string key;                    // closure timers
    std::function<void(float)> callback;
    bool isUpdate = false;
    double interval = 0.0;
    unsigned repeat = 0;
    double delay = 0.0;
    double elapsed = 0.0;
    uint64_t calls = 0;
    uint64_t armedFrame = 0;
    uint64_t generation = 0;
    bool dead = false;
    // The other live timers of the same node (the node holds the first).
    ScheduledTimer* prevOfTarget = nullptr;
    ScheduledTimer* nextOfTarget = nullptr;
};

class Scheduler {
  public:
    using Timer = ScheduledTimer;

    void arm(Node* target, Node::Selector selector, const std::string& key, std::function<void(float)> cb,
             double interval, unsigned repeat, double delay);
    void disarm(Node* target, Node::Selector selector, const std::string& key);
    bool isArmed(const Node* target, Node::Selector selector, const std::string& key) const;
    void armUpdate(Node* target);
    void disarmUpdate(Node* target);
    bool isUpdateArmed(const Node* target) const;
    void disarmAll(Node* target);
    void update(double dt, uint64_t frame);
    void clear();
    // Live timers and per-frame updates.
    size_t size() const;

  private:
    // What identifies a timer: its node, and its member, its key or being the per-frame update. The key
    // views the timer's own string (or, for a look-up, the caller's).
    struct Key {
        const Node* target;
        Node::Selector selector;
        std::string_view key;
        bool isUpdate;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    Timer* find(const Node* target, Node::Selector selector, const std::string& key, bool isUpdate) const;
    Timer* add(Node* target, Node::Selector selector, const std::string& key, bool isUpdate);
    // Marks a live timer dead and forgets it: it is no longer found, and its node no longer lists it.
    void kill(Timer* t);
    // Deletes dead timers now when they are the larger part of the lists (never during update()).
    void compactIfWorth();
    void compact();

    std::vector<Timer*> _updates;  // in the order armed, dead ones included until compacted
    std::vector<Timer*> _timers;
    std::unordered_map<Key, Timer*, KeyHash> _index;    // live timers
    std::unordered_map<const Node*, Timer*> _byTarget;  // first live timer of each node
    size_t _dead = 0;                                   // dead timers still in the lists
    uint64_t _nextGeneration = 1;
    int _depth = 0;
};

// The nodes with running actions, stepped in the order they first ran one, and the set of every running
// action (so that a node can tell in constant time whether a pointer it is handed is one of its actions).
class ActionManager {
  public:
    void addTarget(Node* node);
    void removeTarget(Node* node);
    void track(const Action* action);
    void forget(const Action* action);
    bool isTracked(const Action* action) const;
    // The node whose actions are being stepped (its list must keep its places until the step is over).
    bool isStepping(const Node* node) const;
    void update(double dt, uint64_t frame);
    void clear();
    // Actions attached to nodes, for benchmarks and tests.
    size_t targetCount() const;

  private:
    std::vector<Node*> _targets;  // insertion order; nullptr holes compacted after update
    // Running actions; kept through clear(), as nodes outside any scene may still hold theirs.
    std::unordered_set<const Action*> _running;
    const Node* _stepping = nullptr;
};

}  // namespace eng
