#pragma once
// Private to the renderer: SDL_ttf font handles and text rendered into cached RGBA pictures.
#include <SDL_ttf.h>

#include <memory>
#include <string>

#include "engine/core/canvas.h"
#include "engine/render/picture_cache.h"

namespace eng {

// An open font at a pixel size with a TTF_STYLE_* style and an outline (pixels), shared and kept until
// FontCache::reset(); nullptr when the file does not load. Callers never change its style or outline.
TTF_Font* openFont(const std::string& path, int pixelSize, int style, int outline);
// Closes every font and drops every rendered text.
void closeAllFonts();
// Drops every rendered text (fonts stay open).
void dropRenderedTexts();

// A block of text rendered at a pixel size with its colours, outline and shadow baked in.
struct TextBitmap {
    Image image;
    // Where the text block (lines and outline, no shadow) lies in the image, in pixels from the top left.
    int blockX = 0, blockY = 0, blockW = 0, blockH = 0;
};

// Renders lines (separated by "\n", never wrapped here) with the style at `pixelSize` pixels per em in font
// `fontPath`; lines are aligned inside the block by style.hAlign. Cached (shared, so a frame being drawn
// keeps it); nullptr when nothing can be drawn.
std::shared_ptr<const TextBitmap> renderTextBitmap(const std::string& text, const TextStyle& style,
                                                   const std::string& fontPath, int pixelSize);

}  // namespace eng
