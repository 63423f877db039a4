#pragma once
// A grid node and the wave effect run on it. The engine keeps the effect as data (amplitude and phase for
// the renderer and tests); nothing's position or box ever changes.
#include "engine/core/action.h"
#include "engine/core/node.h"

namespace eng {

class WaveEffect;

// A node whose children a grid effect distorts when drawn. Children are added and laid out as usual.
class NodeGrid : public Node {
  public:
    // An empty grid node.
    static NodeGrid* create();
    bool init() override;

    // The wave effect running on this node, or nullptr (set by the effect while it runs).
    const WaveEffect* getGridEffect() const { return _effect; }
    // Whether an effect distorts the grid now.
    bool isGridActive() const { return _effect != nullptr; }

  private:
    friend class WaveEffect;
    const WaveEffect* _effect = nullptr;
};

// A wave running over a grid of gridSize cells: `waves` full waves over the duration, with an amplitude in
// design units. Run it on a NodeGrid (on any other node it keeps its data but marks no grid).
class WaveEffect : public ActionInterval {
  public:
    // duration in seconds, gridSize in cells, amplitude in design units.
    static WaveEffect* create(float duration, const Size& gridSize, int waves, float amplitude);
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
    // The wave's phase in radians: 0 at the start, waves x 2 pi at the end.
    float getPhase() const { return _phase; }
    // The height of the wave at a grid vertex (design units), for the renderer.
    float offsetAt(int gridX, int gridY) const;

  private:
    explicit WaveEffect(double duration) : ActionInterval(duration) {}
    Size _gridSize;
    int _waves = 0;
    float _amplitude = 0.0f;
    float _amplitudeRate = 1.0f;
    float _phase = 0.0f;
    NodeGrid* _grid = nullptr;
};

}  // namespace eng
