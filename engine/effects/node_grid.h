#pragma once
// A grid node and the wave effect run on it. The engine keeps the effect as data (amplitude, phase and the
// bent grid for the renderer, which draws the children rippling in the window and in screenshots);
// nothing's position or box ever changes.
#include "engine/core/action.h"
#include "engine/core/node.h"

namespace eng {

class WaveEffect;

// A node whose children a grid effect bends when drawn. Children are added and laid out as usual.
class NodeGrid : public Node {
  public:
    // An empty grid node.
    static NodeGrid* create();
    bool init() override;

    // The wave effect running on this node, or nullptr (set by the effect while it runs).
    const WaveEffect* getGridEffect() const { return _effect; }
    // Whether an effect distorts the grid now.
    bool isGridActive() const { return _effect != nullptr; }

    // The rectangle whose content the effect bends, in the node's own space (design units). By default the
    // window: (0, 0) with the design size. A rectangle with a non-finite number is refused (one log line).
    void setGridRect(const Rect& rect);
    Rect getGridRect() const;
    // Back to the default rectangle.
    void resetGridRect() { _hasGridRect = false; }

    // True while a wave with a non-zero amplitude runs on a grid of at least one cell; fills the bent
    // vertices of the grid rectangle.
    bool gridWarp(GridWarp* warp) const override;

  private:
    friend class WaveEffect;
    const WaveEffect* _effect = nullptr;
    Rect _gridRect;
    bool _hasGridRect = false;
};

// A wave running over a grid of gridSize cells (columns x rows): `waves` full waves over the duration, with
// an amplitude in design units. Horizontal moves the rows sideways, vertical moves the columns up and down;
// neighbouring vertices are a quarter wave apart. Run it on a NodeGrid (on any other node it keeps its data
// but bends nothing).
class WaveEffect : public ActionInterval {
  public:
    // duration in seconds, gridSize in cells, amplitude in design units; moving both ways.
    static WaveEffect* create(float duration, const Size& gridSize, int waves, float amplitude);
    // The same with each direction switched on or off.
    static WaveEffect* create(float duration, const Size& gridSize, int waves, float amplitude,
                              bool horizontal, bool vertical);
    Action* clone() const override;
    // Marks the target grid as distorted by this effect until it stops.
    void startWithTarget(Node* target) override;
    // Moves the phase to progress t (0..1).
    void update(float t) override;
    void stop() override;

    // The grid's cells and the number of waves over the duration.
    const Size& getGridSize() const { return _gridSize; }
    int getWaves() const { return _waves; }
    // The wave's height, design units; the amplitude rate (0..1) scales it.
    float getAmplitude() const { return _amplitude * _amplitudeRate; }
    void setAmplitude(float amplitude) { _amplitude = amplitude; }
    // A factor 0..1 on the amplitude (1 by default).
    void setAmplitudeRate(float rate) { _amplitudeRate = rate; }
    float getAmplitudeRate() const { return _amplitudeRate; }
    // The directions the wave moves the grid in.
    bool isHorizontal() const { return _horizontal; }
    bool isVertical() const { return _vertical; }
    // The wave's phase in radians: 0 at the start, waves x 2 pi at the end.
    float getPhase() const { return _phase; }
    // The displacement of grid vertex (gridX, gridY) (design units), for the renderer: x only when
    // horizontal, y only when vertical.
    Vec2 offsetAt(int gridX, int gridY) const;

  private:
    explicit WaveEffect(double duration) : ActionInterval(duration) {}
    Size _gridSize;
    int _waves = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
    bool _horizontal = true;
    bool _vertical = true;
    float _phase = 0.0f;
    NodeGrid* _grid = nullptr;
};

}  // namespace eng
