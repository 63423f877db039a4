#pragma once
// Sprites: a node showing one picture file. The picture's size comes from the PNG in the assets folder, else
// from the placeholder pack's size table, else a default size (one log line per unknown name).
#include <string>

#include "engine/core/node.h"

namespace eng {

class Sprite : public Node {
  public:
    // A sprite showing `picture`; never nullptr for a missing picture (it gets the default size).
    static Sprite* create(const std::string& picture);
    // An empty sprite: no picture, content size 0.
    static Sprite* create();
    bool init() override;
    bool init(const std::string& picture);

    // Shows another picture; the content size follows it. "" shows nothing (content size 0).
    void setTexture(const std::string& picture);
    // Shows the same picture as another sprite.
    void setTextureFrom(const Sprite* other);
    const std::string& getTextureName() const { return _picture; }

    // Mirrors the picture horizontally when drawn (boxes and hit tests are unchanged).
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedY() const { return _flippedY; }

    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the texture; flippedX and flippedY.
    void inspect(NodeInfo& info) const override;

  protected:
    std::string _picture;
    bool _flippedX = false;
    bool _flippedY = false;
};

}  // namespace eng
