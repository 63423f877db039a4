/*
 * Wraps, measures and draws text, either with bitmap font glyphs or through the canvas's text
 * drawing. Changes that affect size go through relayout(), which fills _lines and _textSize and
 * sets the content size; draw() then works from those stored lines. Colour, shadow and alignment
 * are read at draw time and need no new layout. A bitmap label whose font or page pictures cannot
 * be loaded is drawn as ordinary text.
 */
#include "engine/media/label.h"

#include <algorithm>

#include "engine/media/bmfont.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"

namespace eng {
namespace {
// Multiplies two bytes as fractions of 255, rounded to nearest: 255 leaves the other value
// unchanged, and 128 by 128 gives 64.
uint8_t mulByte(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u);
}
}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = eng::create<Label>();
    if (l && !l->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign)) return nullptr;
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                               float maxLineWidth) {
    Label* l = eng::create<Label>();
    if (l && !l->initWithBMFont(fntFile, text, hAlign, maxLineWidth)) return nullptr;
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, float fontSize, const Size& dimensions,
                                   TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = eng::create<Label>();
    if (!l) return nullptr;
    l->_style.fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_style.hAlign = int(hAlign);
    l->_style.vAlign = int(vAlign);
    l->_text = text;
    l->relayout();
    return l;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    relayout();
    return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    _kind = Kind::TTF;
    _fontFile = fontFile;
    _style.fontFile = fontFile;
    _style.fontSize = std::max(0.0f, fontSize);
    _style.hAlign = int(hAlign);
    _style.vAlign = int(vAlign);
    _dimensions = dimensions;
    _text = text;
    relayout();
    return true;
}

bool Label::initWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                           float maxLineWidth) {
    _kind = Kind::BMFont;
    // bmPagePicture() uses both _fontFile and _bm, so they are set before the pages are
    // prefetched.
    _fontFile = fntFile;
    _bm = loadBMFont(fntFile);
    if (_bm)
        for (size_t i = 0; i < _bm->pages.size(); ++i) PictureCache::get().prefetch(bmPagePicture(int(i)));
    _style.hAlign = int(hAlign);
    _maxLineWidth = std::max(0.0f, maxLineWidth);
    _text = text;
    relayout();
    return true;
}

void Label::setString(const std::string& text) {
    // Unchanged text skips the wrap and measure, so setting the same string every frame is cheap.
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    _style.color = color;
}

void Label::enableOutline(const Color4B& color, int width) {
    _style.outlineColor = color;
    _style.outlineWidth = float(std::max(0, width));
    // The outline width is part of the style that text is measured with, so the size is worked out
    // again.
    relayout();
}

// The shadow does not enlarge the content size, and the blur radius is ignored.
void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
}

void Label::enableBold() {
    _style.bold = true;
    relayout();
}

void Label::enableItalics() {
    _style.italic = true;
    relayout();
}

void Label::disableEffects() {
    _shadow = false;
    _style.bold = _style.italic = false;
    _style.outlineWidth = 0.0f;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlign) {
    setAlignment(hAlign, getVerticalAlignment());
}

// Alignment moves lines inside the box but changes neither the wrapping nor the box, so there is
// no relayout.
void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    _style.hAlign = int(hAlign);
    _style.vAlign = int(vAlign);
}

// A zero on either axis means that axis is not fixed and follows the measured text.
void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setMaxLineWidth(float width) {
    _maxLineWidth = std::max(0.0f, width);
    relayout();
}

void Label::setFontSize(float size) {
    _style.fontSize = std::max(0.0f, size);
    relayout();
}

// Zero selects the font's own size.
void Label::setBMFontSize(float size) {
    _bmFontSize = std::max(0.0f, size);
    relayout();
}

// Tells whether a loaded bitmap font or a found font file backs the label, as opposed to the
// fallback font.
bool Label::usesFontMetrics() const {
    if (_kind == Kind::BMFont) return _bm != nullptr;
    if (_kind == Kind::TTF) return !FontCache::get().gameFontPath(_fontFile).empty();
    return false;
}

TextStyle Label::textStyle() const {
    TextStyle st = _style;
    if (_kind != Kind::TTF) st.fontFile.clear();
    if (_kind == Kind::BMFont) {
        // Gives fallback text about the same size as the bitmap font: the requested size, else the
        // font's stated size, else its line height. Without a loaded font or a requested size, the
        // style's own size stands.
        if (_bmFontSize > 0.0f)
            st.fontSize = _bmFontSize;
        else if (_bm)
            st.fontSize = _bm->size > 0.0f ? _bm->size : float(_bm->lineHeight);
    }
    return st;
}

float Label::bmScale() const {
    if (!_bm || _bmFontSize <= 0.0f) return 1.0f;
    // A size 32 font asked for at 16 gives 0.5. The parser guarantees a positive line height, so
    // the divisor is never zero.
    const float native = _bm->size > 0.0f ? _bm->size : float(_bm->lineHeight);
    return _bmFontSize / native;
}

// Width in unscaled font units; _bm must not be null. Advances of 20 and 18 with a kerning of -3
// give 35. The steps must match the pen movement in drawBMGlyphs(), or wrapping and alignment
// would disagree with what is drawn.
float Label::bmLineWidth(const std::u32string& line) const {
    float pen = 0.0f;
    char32_t prev = 0;
    for (char32_t cp : line) {
        if (prev) pen += float(_bm->kerningFor(prev, cp));
        // A character without a glyph adds no advance but still counts as the previous one for
        // kerning.
        if (const BMFontGlyph* g = _bm->glyph(cp)) pen += float(g->xadvance);
        prev = cp;
    }
    return pen;
}

void Label::relayout() {
    // A fixed width takes precedence over the maximum line width.
    const float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    if (_kind == Kind::BMFont && _bm) {
        const float scale = bmScale();
        // The wrapper measures candidate lines in scaled units, the same units as wrapWidth.
        _lines = wrapTextWith(_text, wrapWidth, [this, scale](const std::string& l) {
            return bmLineWidth(decodeUtf8(l)) * scale;
        });
        float w = 0.0f;
        for (const std::string& l : _lines) w = std::max(w, bmLineWidth(decodeUtf8(l)) * scale);
        // Three lines at line height 40 and scale 0.5 are 60 high.
        _textSize = Size(w, float(_bm->lineHeight) * scale * float(_lines.size()));
    } else {
        const TextStyle st = textStyle();
        _lines = wrapText(_text, st, wrapWidth);
        _textSize = measureText(joinLines(_lines), st, 0.0f);
    }
    // Each axis is chosen separately: dimensions of 200 by 0 give a width of 200 and the height of
    // the text.
    setContentSize(Size(_dimensions.width > 0.0f ? _dimensions.width : _textSize.width,
                        _dimensions.height > 0.0f ? _dimensions.height : _textSize.height));
}

std::string Label::bmPagePicture(int page) const {
    if (!_bm || page < 0 || size_t(page) >= _bm->pages.size() || _bm->pages[size_t(page)].empty()) return "";
    // Page names are relative to the .fnt file's folder: "fonts/a.fnt" with page "a_0.png" gives
    // "fonts/a_0.png".
    const size_t slash = _fontFile.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : _fontFile.substr(0, slash + 1);
    return folder + _bm->pages[size_t(page)];
}

bool Label::bmPagesPresent() const {
    if (!_bm || _bm->pages.empty()) return false;
    for (size_t i = 0; i < _bm->pages.size(); ++i) {
        const std::string page = bmPagePicture(int(i));
        // Unnamed gaps in the page list are passed over. One named page without pixels is enough
        // to send the whole label to the fallback, so no text appears with only some of its
        // glyphs.
        if (!page.empty() && !PictureCache::get().sharedPixelsOf(page)) return false;
    }
    return true;
}

void Label::drawBMGlyphs(Canvas& canvas, const Affine& toWorld, Color3B tint, uint8_t opacity) {
    const float scale = bmScale();
    const float lineHeight = float(_bm->lineHeight) * scale;
    const Size& box = getContentSize();
    const float textHeight = lineHeight * float(_lines.size());
    // The y axis points up, so `top` is the upper edge of the first line. In a box 100 high with
    // 60 of text, the three cases give 100, 80 and 60.
    float top = box.height;
    if (_style.vAlign == 1) top = (box.height + textHeight) / 2.0f;
    if (_style.vAlign == 2) top = textHeight;
    for (size_t i = 0; i < _lines.size(); ++i) {
        const std::u32string line = decodeUtf8(_lines[i]);
        const float width = bmLineWidth(line) * scale;
        float pen = 0.0f;
        // Each line is aligned by its own width: 120 wide in a 200 box starts at 40 when centred
        // and at 80 when set right.
        if (_style.hAlign == 1) pen = (box.width - width) / 2.0f;
        if (_style.hAlign == 2) pen = box.width - width;
        const float lineTop = top - float(i) * lineHeight;
        char32_t prev = 0;
        for (char32_t cp : line) {
            if (prev) pen += float(_bm->kerningFor(prev, cp)) * scale;
            prev = cp;
            const BMFontGlyph* g = _bm->glyph(cp);
            if (!g) continue;
            const std::string page = bmPagePicture(g->page);
            const std::shared_ptr<const Image> img =
                page.empty() ? nullptr : PictureCache::get().sharedPixelsOf(page);
            // Glyphs with no area, such as a space, draw nothing but still move the pen below.
            if (img && g->width > 0 && g->height > 0) {
                const float pw = float(img->width), ph = float(img->height);
                // yoffset runs down from the top of the line, so the lower edge sits yoffset +
                // height below it.
                const Rect local(pen + float(g->xoffset) * scale,
                                 lineTop - float(g->yoffset + g->height) * scale, float(g->width) * scale,
                                 float(g->height) * scale);
                // The font file measures y down from the top of the page, while the source
                // rectangle uses fractions measured upwards. With y 10 and height 30 on a 128 high
                // page, the lower edge is 1 - 40/128 = 0.6875.
                const Rect source(float(g->x) / pw, 1.0f - float(g->y + g->height) / ph, float(g->width) / pw,
                                  float(g->height) / ph);
                canvas.drawPicture(toWorld, page, local, source, tint, opacity, false);
            }
            pen += float(g->xadvance) * scale;
        }
    }
}

void Label::draw(Canvas& canvas, const Affine& toWorld) {
    if (_text.empty()) return;
    const Color3B node = getColor();
    const uint8_t opacity = getOpacity();
    // The offset is applied in the label's own space, so the shadow turns and scales with the
    // label.
    const Affine shadowWorld = toWorld * Affine::translation(_shadowOffset.width, _shadowOffset.height);
    if (_kind == Kind::BMFont && bmPagesPresent()) {
        const Color4B c = _style.color;
        // Drawn first so that the text covers it. Its alpha combines the shadow's, the text's and
        // the node's opacity.
        if (_shadow)
            drawBMGlyphs(canvas, shadowWorld, Color3B(_shadowColor.r, _shadowColor.g, _shadowColor.b),
                         mulByte(opacity, mulByte(_shadowColor.a, c.a)));
        drawBMGlyphs(canvas, toWorld,
                     Color3B(mulByte(c.r, node.r), mulByte(c.g, node.g), mulByte(c.b, node.b)),
                     mulByte(opacity, c.a));
        return;
    }
    TextStyle st = textStyle();
    // Alpha is left without the node's opacity, which is passed to drawText() separately and would
    // otherwise count twice.
    st.color = Color4B(mulByte(st.color.r, node.r), mulByte(st.color.g, node.g), mulByte(st.color.b, node.b),
                       st.color.a);
    // The shadow is a draw call of its own below, so the style must not ask for another.
    st.shadow = false;
    const std::string text = joinLines(_lines);
    const Size& s = getContentSize();
    const Rect box(0, 0, s.width, s.height);
    if (_shadow) {
        TextStyle shadow = st;
        shadow.color =
            Color4B(_shadowColor.r, _shadowColor.g, _shadowColor.b, mulByte(_shadowColor.a, st.color.a));
        // Outline and fill share one colour, so the shadow is a plain silhouette.
        shadow.outlineColor = shadow.color;
        canvas.drawText(shadowWorld, text, box, shadow, opacity);
    }
    canvas.drawText(toWorld, text, box, st, opacity);
}

void Label::inspect(NodeInfo& info) const {
    info.text = _text;
}

}  // namespace eng
