#include "engine/effects/node_grid.h"

#include <cmath>

namespace eng {
namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}  // namespace

NodeGrid* NodeGrid::create() {
    return eng::create<NodeGrid>();
}

bool NodeGrid::init() {
    return Node::init();
}

WaveEffect* WaveEffect::create(float duration, const Size& gridSize, int waves, float amplitude) {
    auto* a = new WaveEffect(duration);
    a->_gridSize = gridSize;
    a->_waves = waves;
    a->_amplitude = std::isfinite(amplitude) ? amplitude : 0.0f;
    a->autorelease();
    return a;
}

Action* WaveEffect::clone() const {
    WaveEffect* a = create(float(getDuration()), _gridSize, _waves, _amplitude);
    a->_amplitudeRate = _amplitudeRate;
    return a;
}

void WaveEffect::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _phase = 0.0f;
    _grid = dynamic_cast<NodeGrid*>(target);
    if (_grid) _grid->_effect = this;
}

void WaveEffect::update(float t) {
    _phase = float(double(t) * _waves * kTwoPi);
}

void WaveEffect::stop() {
    if (_grid && _grid->_effect == this) _grid->_effect = nullptr;
    _grid = nullptr;
    ActionInterval::stop();
}

float WaveEffect::offsetAt(int gridX, int gridY) const {
    // The wave runs diagonally over the grid: neighbouring vertices are a little out of phase.
    return float(std::sin(double(_phase) + double(gridX + gridY) * 0.01)) * getAmplitude();
}

}  // namespace eng
