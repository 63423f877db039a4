#pragma once
// The drawing surface nodes draw themselves on. The renderer module implements it (off-screen RGBA
// picture, the window); nodes only describe what to draw, in their local space under a transform.
#include <cstdint>
#include <string>

#include "engine/base/geometry.h"

namespace eng {

// How a piece of text is drawn (labels fill it in).
struct TextStyle {
    std::string fontFile;    // a TrueType or .fnt file name; "" for the fallback font
    float fontSize = 24.0f;  // design units
    Color4B color{255, 255, 255, 255};
    Color4B outlineColor{0, 0, 0, 0};
    float outlineWidth = 0.0f;  // 0: no outline
    bool bold = false;
    bool italic = false;
    bool shadow = false;
    Vec2 shadowOffset{2.0f, -2.0f};
    int hAlign = 0;  // 0 left, 1 centre, 2 right
    int vAlign = 0;  // 0 top, 1 centre, 2 bottom
};

class Canvas {
  public:
    virtual ~Canvas() = default;

    // Fills a rectangle of local space, mapped to the window by toWorld.
    virtual void fillRect(const Affine& toWorld, const Rect& local, Color4B color) = 0;
    // Outlines a rectangle of local space; width in design units.
    virtual void strokeRect(const Affine& toWorld, const Rect& local, Color4B color, float width) = 0;
    // Draws a picture file stretched over a local rectangle. `source` is the part of the picture to use, as
    // fractions 0..1 of its width and height (origin bottom left). A missing picture is drawn as a
    // placeholder box labelled with its name. `opacity` 0..255; `tint` multiplies the colours; flipX mirrors
    // horizontally.
    virtual void drawPicture(const Affine& toWorld, const std::string& picture, const Rect& local,
                             const Rect& source, Color3B tint, uint8_t opacity, bool flipX) = 0;
    // Draws text inside a local box with the given style; opacity 0..255 multiplies the style's alphas.
    virtual void drawText(const Affine& toWorld, const std::string& text, const Rect& box,
                          const TextStyle& style, uint8_t opacity) = 0;
    // Restricts drawing to a window-space rectangle until the matching popClip().
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;
};

}  // namespace eng
