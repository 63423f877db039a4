/*
 * Lets a running wave action bend a grid laid over a node. WaveEffect registers itself with the
 * NodeGrid it starts on, turns its progress into a phase in update(), and withdraws in stop(). In
 * between, gridWarp() asks the registered effect for the offset of every grid vertex. The node
 * holds only the rectangle and the current effect; grid size, amplitude and directions come from
 * the effect.
 */
#include "engine/effects/node_grid.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/core/director.h"

namespace eng {
namespace {
constexpr double kTwoPi = 6.28318530717958647692;
// Neighbouring vertices are a quarter wave apart.
constexpr double kVertexPhaseStep = kTwoPi / 4.0;
// Grids beyond this many cells a side are a caller's mistake, not a reason to allocate.
constexpr int kMaxCells = 256;

bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Drops the fraction and caps the result: 12.7 gives 12 and 300 gives 256. Anything below 1 or not
// finite gives 0, which gridWarp() takes as no warp.
int cells(float n) {
    if (!std::isfinite(n) || n < 1.0f) return 0;
    return n > float(kMaxCells) ? kMaxCells : int(n);
}
}  // namespace

NodeGrid* NodeGrid::create() {
    return eng::create<NodeGrid>();
}

bool NodeGrid::init() {
    return Node::init();
}

void NodeGrid::setGridRect(const Rect& rect) {
    if (!finite(rect)) {
        ENG_LOGW("effects", "grid rectangle (%g, %g, %g, %g) refused: give finite numbers",
                 double(rect.origin.x), double(rect.origin.y), double(rect.size.width),
                 double(rect.size.height));
        return;
    }
    _gridRect = rect;
    _hasGridRect = true;
}

Rect NodeGrid::getGridRect() const {
    if (_hasGridRect) return _gridRect;
    const Size win = Director::get().getWinSize();
    return Rect(0, 0, win.width, win.height);
}

// A null warp only asks whether there is anything to bend. When the answer is false, the caller's
// warp is left untouched.
bool NodeGrid::gridWarp(GridWarp* warp) const {
    if (!_effect) return false;
    const Rect area = getGridRect();
    const int columns = cells(_effect->getGridSize().width), rows = cells(_effect->getGridSize().height);
    const float amplitude = _effect->getAmplitude();
    if (columns == 0 || rows == 0 || !std::isfinite(amplitude) || amplitude == 0.0f ||
        !(_effect->isHorizontal() || _effect->isVertical()) || area.size.width <= 0.0f ||
        area.size.height <= 0.0f)
        return false;
    if (!warp) return true;
    warp->area = area;
    warp->columns = columns;
    warp->rows = rows;
    warp->offsets.clear();
    // Vertices outnumber cells by one each way, so 4 by 3 cells need 5 * 4 = 20 offsets. They are
    // stored row by row: vertex (i, j) is at j * (columns + 1) + i.
    warp->offsets.reserve(size_t(columns + 1) * size_t(rows + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) warp->offsets.push_back(_effect->offsetAt(i, j));
    return true;
}

WaveEffect* WaveEffect::create(float duration, const Size& gridSize, int waves, float amplitude) {
    return create(duration, gridSize, waves, amplitude, true, true);
}

WaveEffect* WaveEffect::create(float duration, const Size& gridSize, int waves, float amplitude,
                               bool horizontal, bool vertical) {
    auto* a = new WaveEffect(duration);
    a->_gridSize = gridSize;
    a->_waves = waves;
    a->_amplitude = std::isfinite(amplitude) ? amplitude : 0.0f;
    a->_horizontal = horizontal;
    a->_vertical = vertical;
    a->autorelease();
    return a;
}

Action* WaveEffect::clone() const {
    WaveEffect* a = create(float(getDuration()), _gridSize, _waves, _amplitude, _horizontal, _vertical);
    // create() takes no amplitude rate, so it has to be copied separately.
    a->_amplitudeRate = _amplitudeRate;
    return a;
}

void WaveEffect::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _phase = 0.0f;
    // A target of another type gives null: the phase still advances, but no grid is bent. On a
    // NodeGrid, the effect started last replaces the one before it.
    _grid = dynamic_cast<NodeGrid*>(target);
    if (_grid) _grid->_effect = this;
}

void WaveEffect::update(float t) {
    // Two waves at t = 0.25 give half a turn (pi). With a whole number of waves, t = 1 lands on a
    // full turn, so the sines end where they began.
    _phase = float(double(t) * _waves * kTwoPi);
}

void WaveEffect::stop() {
    // Clears the grid only if this effect is still the registered one; otherwise stopping an old
    // wave would switch off a newer one.
    if (_grid && _grid->_effect == this) _grid->_effect = nullptr;
    _grid = nullptr;
    ActionInterval::stop();
}

Vec2 WaveEffect::offsetAt(int gridX, int gridY) const {
    // With amplitude 10 and phase 0, rows 0 to 3 shift sideways by about 0, 10, 0 and -10, then
    // the pattern repeats.
    const double a = double(getAmplitude());
    // Rows sway sideways with their height in the grid, columns bob with their place across it.
    const float dx = _horizontal ? float(std::sin(double(_phase) + gridY * kVertexPhaseStep) * a) : 0.0f;
    const float dy = _vertical ? float(std::sin(double(_phase) + gridX * kVertexPhaseStep) * a) : 0.0f;
    return {dx, dy};
}

}  // namespace eng
