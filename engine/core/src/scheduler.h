#pragma once
// Internal: the timers and per-frame updates of all nodes.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace eng {

class Scheduler {
  public:
    struct Timer {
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
    };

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
    size_t size() const;

  private:
    Timer* find(const Node* target, Node::Selector selector, const std::string& key, bool isUpdate) const;
    void compact();
    std::vector<Timer*> _updates;
    std::vector<Timer*> _timers;
    uint64_t _nextGeneration = 1;
    int _depth = 0;
};

class ActionManager {
  public:
    void addTarget(Node* node);
    void removeTarget(Node* node);
    void update(double dt, uint64_t frame);
    void clear();
    // Actions attached to nodes, for benchmarks and tests.
    size_t targetCount() const;

  private:
    std::vector<Node*> _targets;  // insertion order; nullptr holes compacted after update
    bool _updating = false;
};

}  // namespace eng
