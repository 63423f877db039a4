#pragma once
// Text labels: TrueType labels (the game's .ttf/.otf through the asset folders, else the fallback font) and
// bitmap-font labels from AngelCode .fnt files. The content size comes from the font's metrics when its file
// is there and from an estimate otherwise, so layouts work without the art.
#include <string>
#include <vector>

#include "engine/core/canvas.h"
#include "engine/core/node.h"

namespace eng {

struct BMFont;

// How lines sit in a label's box, across and down.
enum class TextHAlignment { LEFT = 0, CENTER = 1, RIGHT = 2 };
enum class TextVAlignment { TOP = 0, CENTER = 1, BOTTOM = 2 };

// A node showing text; anchor (0.5, 0.5).
class Label : public Node {
  public:
    // A TrueType label. fontFile is the exact asset name (spaces allowed); fontSize in design units.
    // dimensions: a box in design units (width 0: one line per "\n", as wide as the text; height 0: as tall
    // as the text); text wraps at a box width > 0.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    // A bitmap-font label from a .fnt file; maxLineWidth 0 means no limit (design units).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlign = TextHAlignment::LEFT, float maxLineWidth = 0.0f);
    // A label in the fallback font (sizes are estimated).
    static Label* createWithSystemFont(const std::string& text, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    // Build steps (the create functions call them); an empty label in the fallback font, anchor (0.5, 0.5).
    bool init() override;
    bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    bool initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                        float maxLineWidth);

    // The text; lines break at "\n".
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The lines as drawn (after wrapping at the box width or the maximum line width).
    const std::vector<std::string>& getLines() const { return _lines; }

    // Text colour with alpha (the node's colour and opacity multiply it).
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _style.color; }
    // An outline `width` design units wide around every glyph (TrueType labels).
    void enableOutline(const Color4B& color, int width = 1);
    // A copy of the text in `color` drawn under it, moved by offset (design units, y up).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2.0f, -2.0f),
                      int blurRadius = 0);
    // Synthetic bold and slanted glyphs (TrueType labels and text in the fallback font).
    void enableBold();
    void enableItalics();
    // Turns outline, shadow, bold and italics off.
    void disableEffects();
    // The shadow as enableShadow set it, and the style the text is drawn with.
    bool isShadowEnabled() const { return _shadow; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    const TextStyle& getTextStyle() const { return _style; }

    // Where the lines sit in the label's box (each line aligned on its own horizontally).
    void setAlignment(TextHAlignment hAlign);
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, getVerticalAlignment()); }
    void setVerticalAlignment(TextVAlignment vAlign) { setAlignment(getHorizontalAlignment(), vAlign); }
    TextHAlignment getHorizontalAlignment() const { return TextHAlignment(_style.hAlign); }
    TextVAlignment getVerticalAlignment() const { return TextVAlignment(_style.vAlign); }

    // The text box in design units (0 = follow the text on that axis).
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    // Wraps lines longer than this (design units); 0: no limit.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }

    // TrueType font size (design units).
    void setFontSize(float size);
    float getFontSize() const { return _style.fontSize; }
    // Bitmap font size overriding the file's (design units; 0 = the file's own size).
    void setBMFontSize(float size);
    float getBMFontSize() const { return _bmFontSize; }

    // The font file as given ("" for the fallback font).
    const std::string& getFontFile() const { return _fontFile; }
    // True for labels made from a .fnt file.
    bool isBMFont() const { return _kind == Kind::BMFont; }
    // True when the content size comes from the font file's metrics, false when it is estimated.
    bool usesFontMetrics() const;

    // Draws the shadow copy, then the text, in the node's colour and opacity; inspect reports the text.
    void draw(Canvas& canvas, const Affine& toWorld) override;
    void inspect(NodeInfo& info) const override;

  private:
    enum class Kind { TTF, BMFont, System };

    void relayout();
    // The style the label draws and measures with when no bitmap font is usable.
    TextStyle textStyle() const;
    float bmScale() const;
    float bmLineWidth(const std::u32string& line) const;
    bool bmPagesPresent() const;
    std::string bmPagePicture(int page) const;
    void drawBMGlyphs(Canvas& canvas, const Affine& toWorld, Color3B tint, uint8_t opacity);

    Kind _kind = Kind::System;
    std::string _text;
    std::string _fontFile;
    TextStyle _style;
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 128};
    Size _shadowOffset{2.0f, -2.0f};
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    float _bmFontSize = 0.0f;
    const BMFont* _bm = nullptr;
    std::vector<std::string> _lines;
    Size _textSize;  // the text's own size, before the box
};

}  // namespace eng
