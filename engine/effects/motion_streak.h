#pragma once
// A fading trail behind a moving point (the knife trails). Visual only: its box stays empty and it moves
// nothing; the game moves the streak node and the trail follows its position.
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace eng {

class MotionStreak : public Node {
  public:
    // fadeSeconds: how long a trail point lives; minSegment: distance (design units) the node must move
    // before a new point is laid; strokeWidth: trail width (design units); color: the trail's tint;
    // pictureFile: the trail picture (kept for the renderer).
    static MotionStreak* create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& pictureFile);
    // Build steps (never fail).
    bool init() override;
    bool init(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
              const std::string& pictureFile);

    // Forgets the trail laid so far.
    void reset() { _points.clear(); }
    // Trail points alive (newest last).
    size_t getPointCount() const { return _points.size(); }
    // The values given to create() (seconds, design units).
    float getFadeTime() const { return _fade; }
    float getMinSegment() const { return _minSegment; }
    float getStrokeWidth() const { return _stroke; }
    // The trail picture by file name.
    const std::string& getTextureName() const { return _picture; }
    void setTexture(const std::string& pictureFile) { _picture = pictureFile; }

    // Arms the per-frame update.
    void onEnter() override;
    // Ages the trail and lays a point where the node now is.
    void update(float dt) override;
    // Draws each trail point as a small square fading with its age.
    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the trail picture.
    void inspect(NodeInfo& info) const override;

  private:
    struct Point {
        Vec2 at;  // parent space
        float age = 0.0f;
    };
    float _fade = 0.0f;
    float _minSegment = 0.0f;
    float _stroke = 1.0f;
    std::string _picture;
    std::vector<Point> _points;
};

}  // namespace eng
