#pragma once
// Drawing through a grid node's bend: a Canvas that moves what is drawn on it by the grid's vertex
// displacements and hands it on to another canvas.
#include "engine/core/canvas.h"
#include "engine/core/node.h"

namespace eng {

class WarpCanvas : public Canvas {
  public:
    // `warp` is in the grid node's space, which gridToWorld maps to the window's design space. Both are
    // copied; `target` must outlive this canvas.
    WarpCanvas(Canvas& target, const GridWarp& warp, const Affine& gridToWorld);

    // A picture is cut into pieces a quarter of a grid cell a side, each moved by the bend at its centre; a
    // picture that is not on the machine is moved whole (its placeholder keeps one box and one label).
    void drawPicture(const Affine& toWorld, const std::string& picture, const Rect& local, const Rect& source,
                     Color3B tint, uint8_t opacity, bool flipX) override;
    // Rectangles and text move whole, by the bend at their centre.
    void fillRect(const Affine& toWorld, const Rect& local, Color4B color) override;
    void strokeRect(const Affine& toWorld, const Rect& local, Color4B color, float width) override;
    void drawText(const Affine& toWorld, const std::string& text, const Rect& box, const TextStyle& style,
                  uint8_t opacity) override;
    void pushClip(const Rect& windowRect) override { _target.pushClip(windowRect); }
    void popClip() override { _target.popClip(); }

  private:
    // The displacement, in the window's design space, of a world point (zero outside the grid's area).
    Vec2 worldOffsetAt(const Vec2& world) const;
    // toWorld moved by the bend at the centre of a local rectangle.
    Affine moved(const Affine& toWorld, const Rect& local) const;

    Canvas& _target;
    GridWarp _warp;
    Affine _gridToWorld;
    Affine _worldToGrid;
};

}  // namespace eng
