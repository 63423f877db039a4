#pragma once
// The engine's own rasteriser: a Canvas that draws into an RGBA8 picture of the frame size in pixels. The
// design space (1024 x 768 by default, y up) is stretched to fill the picture (row 0 at the top). Used for
// screenshots, golden tests and the window (which shows the picture).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/render/picture_cache.h"

namespace eng {

// Threads that draw one big picture, 1..8 (default: the machine's cores, at most 8). The picture is the same
// byte for byte whatever the number; benchmarks set it to compare.
void setDrawingThreads(int threads);
int drawingThreads();
// Whether drawing uses the eight-pixel (AVX2) loops where the processor has them (default on). The picture is
// the same byte for byte either way; tests compare the two.
void setWidePixelLoops(bool on);

// A recorded step with what drawing it needs worked out (private to the renderer).
struct DrawCommand;

class SoftwareCanvas : public Canvas {
  public:
    // A canvas of widthPixels x heightPixels showing the director's design size, cleared to transparent
    // black.
    SoftwareCanvas(int widthPixels, int heightPixels);
    // The same with an explicit design size (design units).
    SoftwareCanvas(int widthPixels, int heightPixels, const Size& designSize);
    // Movable (returned by value); not copied.
    SoftwareCanvas(SoftwareCanvas&&) noexcept;
    SoftwareCanvas& operator=(SoftwareCanvas&&) noexcept;
    ~SoftwareCanvas() override;

    // The picture size in pixels.
    int width() const { return _w; }
    int height() const { return _h; }
    // RGBA8 rows, not premultiplied, row 0 at the top: width() * height() * 4 bytes. Drawing is recorded and
    // carried out (on several threads for big pictures) when the pixels are read or flush() is called.
    const uint8_t* pixels() const;
    uint8_t* pixels();
    // Carries out everything drawn so far.
    void flush() const;
    // One pixel; x from the left, y from the top (pixels). Out of range gives transparent black.
    Color4B pixelAt(int x, int y) const;
    // Sets every pixel (the clip does not apply); what was drawn before is dropped.
    void clear(Color4B color);
    // Maps design units (y up) to pixels (y down).
    const Affine& designToPixels() const { return _designToPixels; }

    // Canvas: see engine/core/canvas.h.
    void fillRect(const Affine& toWorld, const Rect& local, Color4B color) override;
    void strokeRect(const Affine& toWorld, const Rect& local, Color4B color, float width) override;
    // A picture that is not in the asset folders (or does not decode) is drawn as a placeholder over `local`:
    // a translucent box with an outline, coloured from the file name, with the name in small type.
    // A negative source width or height mirrors that axis.
    void drawPicture(const Affine& toWorld, const std::string& picture, const Rect& local, const Rect& source,
                     Color3B tint, uint8_t opacity, bool flipX) override;
    // Lines break at "\n" only (labels wrap beforehand with wrapText). Drawn with the style's font when an
    // asset folder holds it, else the fallback font; placed in `box` by the style's alignment.
    void drawText(const Affine& toWorld, const std::string& text, const Rect& box, const TextStyle& style,
                  uint8_t opacity) override;
    // windowRect is in design units; clips nest (each one is cut by the ones below it).
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    // Placeholder colour for a picture name (stable across runs; alpha 255).
    static Color4B placeholderColor(const std::string& picture);

    // One recorded clear, fill or picture, in pixels, as it will be carried out: for tools that replay a
    // frame on another rasteriser (the renderer benchmark). Fills and pictures cover the pixel centres inside
    // toPixels(local); pictures map `source` (as in drawPicture) onto it, nearest texel.
    struct RecordedStep {
        enum Kind { Clear, Fill, Picture } kind = Fill;
        int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // pixels, half-open
        Affine toPixels;
        Rect local, source;
        Color4B color;  // clears and fills
        Color3B tint;   // pictures
        uint8_t opacity = 255;
        bool flipX = false;
        std::shared_ptr<const Image> image;
    };
    // What is drawn and not yet carried out, in drawing order.
    std::vector<RecordedStep> recordedSteps() const;

  private:
    struct Box {
        int x0, y0, x1, y1;  // pixels, half-open
    };
    void fillQuad(const Affine& toPixels, const Rect& local, Color4B color);
    void drawImage(const Affine& toPixels, std::shared_ptr<const Image> img, const Rect& local,
                   const Rect& source, Color3B tint, uint8_t opacity, bool flipX);
    // Records a step under the current clip, with its rows, edges and texel steps worked out.
    void record(DrawCommand&& cmd);
    // An opaque fill, or an upright untinted opaque picture, over every pixel of the canvas under no clip:
    // nothing drawn before it shows.
    bool coversCanvas(const DrawCommand& cmd) const;
    // Carry out one command inside a band of rows [y0, y1) (its clip cut to the band), with the eight-pixel
    // loops when wide; scratch is the band's own.
    void runClear(const DrawCommand& cmd, int y0, int y1, bool wide) const;
    void runFill(const DrawCommand& cmd, int y0, int y1, bool wide) const;
    void runPicture(const DrawCommand& cmd, int y0, int y1, bool wide, std::vector<int32_t>& scratch) const;
    // Draws text; maxWidth > 0 (local units) cuts the text off at that width instead of letting it run on;
    // unstretched keeps the glyphs' shape when the node is scaled more on one axis than the other.
    void drawTextIn(const Affine& toPixels, const std::string& text, const Rect& box, const TextStyle& style,
                    uint8_t opacity, float maxWidth, bool unstretched);
    void drawPlaceholder(const Affine& toWorld, const Affine& toPixels, const std::string& picture,
                         const Rect& local, Color3B tint, uint8_t opacity);
    const Box& clip() const { return _clips.back(); }

    int _w, _h;
    Size _design;
    Affine _designToPixels;
    mutable std::vector<uint8_t> _pixels;  // written when recorded drawing is carried out
    mutable std::vector<DrawCommand> _commands;
    std::vector<Box> _clips;
};

}  // namespace eng
