/*
 * Turns styled text into RGBA pictures with SDL_ttf and keeps the results in one process-wide map.
 * On a miss, each line is rendered in white and reduced to its alpha, then those masks are painted
 * in colour as shadow, outline and fill onto premultiplied layers, which are finally flattened to
 * straight alpha. Failures are kept too, as null pointers. The map takes no lock, so lookups and
 * drops must not run at the same time.
 */
#include "engine/render/src/text_raster.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {
namespace {
// Rendered texts kept; the whole cache is dropped when it grows past this (labels rarely change).
constexpr size_t kMaxCachedTexts = 1024;

std::unordered_map<std::string, std::shared_ptr<const TextBitmap>>& textCache() {
    static std::unordered_map<std::string, std::shared_ptr<const TextBitmap>> cache;
    return cache;
}

// The key holds every input that changes the rendered pixels, as raw bytes (cheap to build every frame).
std::string cacheKey(const std::string& text, const TextStyle& s, const std::string& path, int px) {
    struct Fixed {
        int px;
        uint8_t flags, hAlign;
        uint8_t color[4], outlineColor[4];
        float outline, shadowX, shadowY;
    } f;
    std::memset(&f, 0, sizeof f);  // padding bytes take part in the key
    f.px = px;
    f.flags = uint8_t((s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.shadow ? 4 : 0));
    f.hAlign = uint8_t(s.hAlign);
    const uint8_t color[4] = {s.color.r, s.color.g, s.color.b, s.color.a};
    const uint8_t outlineColor[4] = {s.outlineColor.r, s.outlineColor.g, s.outlineColor.b, s.outlineColor.a};
    std::memcpy(f.color, color, 4);
    std::memcpy(f.outlineColor, outlineColor, 4);
    // Relative to the font size, as the renderer scales them to pixels.
    f.outline = s.outlineWidth / s.fontSize;
    // With the shadow off its offsets count as zero, so styles that differ only in an unused
    // offset share one picture.
    f.shadowX = s.shadow ? s.shadowOffset.x / s.fontSize : 0.0f;
    f.shadowY = s.shadow ? s.shadowOffset.y / s.fontSize : 0.0f;
    std::string k;
    k.reserve(sizeof f + path.size() + text.size() + 1);
    k.append(reinterpret_cast<const char*>(&f), sizeof f);
    k += path;
    // The separator keeps path "a" with text "bc" apart from path "ab" with text "c"; the fixed
    // part needs none, as its size is constant.
    k += '\x1f';
    k += text;
    return k;
}

// The alpha plane of a rendered line.
struct Mask {
    // Rows are packed with no padding, w bytes each; a 0 x 0 mask stands for an empty or failed
    // line and paints nothing.
    int w = 0, h = 0;
    std::vector<uint8_t> a;
};

// Takes ownership of the surface and frees it on every path; null gives an empty mask.
Mask maskOf(SDL_Surface* s) {
    Mask m;
    if (!s) return m;
    // SDL_ttf renders blended text as ARGB8888; anything else is converted first.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = conv;
        if (!s) return m;
    }
    m.w = s->w;
    m.h = s->h;
    m.a.resize(size_t(m.w) * size_t(m.h));
    SDL_LockSurface(s);
    for (int y = 0; y < m.h; ++y) {
        // Rows are found by pitch, since SDL may pad them beyond w * 4 bytes.
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < m.w; ++x) {
            uint32_t px;
            std::memcpy(&px, row + size_t(x) * 4, 4);
            m.a[size_t(y) * size_t(m.w) + size_t(x)] = uint8_t(px >> 24);
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return m;
}

// Division by 255 rounded to nearest, without a divide, for products of two bytes: 100 * 200 =
// 20000 gives 78 (78.43).
inline uint32_t div255(uint32_t v) {
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Premultiplied RGBA8 layers painted one over the other, flattened into straight RGBA8 at the end.
struct Layers {
    int w, h;
    std::vector<uint8_t> px;
    Layers(int pw, int ph) : w(pw), h(ph), px(size_t(pw) * size_t(ph) * 4, 0) {}

    // Paints colour c through the mask placed with its top left at (ox, oy).
    void paint(const Mask& m, int ox, int oy, Color4B c) {
        if (c.a == 0) return;
        // Clips the mask to the layer: with ox = -3 the first three mask columns are skipped, and
        // whatever passes the right or bottom edge is cut.
        const int x0 = std::max(0, -ox), x1 = std::min(m.w, w - ox);
        const int y0 = std::max(0, -oy), y1 = std::min(m.h, h - oy);
        for (int y = y0; y < y1; ++y) {
            const uint8_t* mrow = &m.a[size_t(y) * size_t(m.w)];
            uint8_t* d = &px[(size_t(oy + y) * size_t(w) + size_t(ox + x0)) * 4];
            for (int x = x0; x < x1; ++x, d += 4) {
                if (mrow[x] == 0) continue;
                // Mask 128 with c.a 128 gives sa = 64 and keep = 191; a red of 200 then adds 50.
                // Since sa + keep is 255, no sum overflows a byte, and colour channels never
                // exceed the alpha, which flatten() relies on.
                const uint32_t sa = div255(uint32_t(mrow[x]) * c.a);
                const uint32_t keep = 255 - sa;
                d[0] = uint8_t(div255(c.r * sa) + div255(d[0] * keep));
                d[1] = uint8_t(div255(c.g * sa) + div255(d[1] * keep));
                d[2] = uint8_t(div255(c.b * sa) + div255(d[2] * keep));
                d[3] = uint8_t(sa + div255(d[3] * keep));
            }
        }
    }

    Image flatten() const {
        Image img;
        img.width = w;
        img.height = h;
        img.rgba = px;
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            uint8_t* d = &img.rgba[i];
            const uint32_t a = d[3];
            // Alpha 0 would divide by zero and its colours are already 0; at 255 both forms are
            // equal. Otherwise 50 at alpha 64 becomes 199.
            if (a == 0 || a == 255) continue;
            for (int ch = 0; ch < 3; ++ch)
                d[ch] = uint8_t(std::min<uint32_t>(255, (d[ch] * 255u + a / 2) / a));
        }
        return img;
    }
};

// Gives at least one line and keeps empty ones: "a\n" yields "a" and "", so a trailing newline
// still adds height.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
}  // namespace

std::shared_ptr<const TextBitmap> renderTextBitmap(const std::string& text, const TextStyle& style,
                                                   const std::string& fontPath, int pixelSize) {
    if (text.empty() || pixelSize <= 0 || style.fontSize <= 0.0f) return nullptr;
    auto& cache = textCache();
    const std::string key = cacheKey(text, style, fontPath, pixelSize);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    if (cache.size() >= kMaxCachedTexts) cache.clear();

    const int ttfStyle = (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0);
    TTF_Font* font = openFont(fontPath, pixelSize, ttfStyle, 0);
    if (!font) {
        // Remembering the failure spares later frames another attempt to open the font, until the
        // cache is cleared.
        cache[key] = nullptr;
        return nullptr;
    }
    const float pxPerUnit = float(pixelSize) / style.fontSize;
    // At 48 pixels for font size 24 a width of 1.5 becomes 3 pixels; a width of 0.1 would round to
    // 0 and is raised to 1 so the outline stays visible.
    int outline = style.outlineWidth > 0.0f && style.outlineColor.a > 0
                      ? std::max(1, int(std::lround(style.outlineWidth * pxPerUnit)))
                      : 0;
    TTF_Font* outlined = outline > 0 ? openFont(fontPath, pixelSize, ttfStyle, outline) : nullptr;
    // Without the outlined font the text is drawn plain; the zero also keeps the code below from
    // indexing the empty outlines list.
    if (!outlined) outline = 0;
    const SDL_Color white{255, 255, 255, 255};
    const std::vector<std::string> lines = splitLines(text);
    std::vector<Mask> fills, outlines;
    for (const std::string& l : lines) {
        // Empty lines get an empty mask so that fills and outlines stay in step with lines.
        fills.push_back(l.empty() ? Mask() : maskOf(TTF_RenderUTF8_Blended(font, l.c_str(), white)));
        if (outlined)
            outlines.push_back(l.empty() ? Mask()
                                         : maskOf(TTF_RenderUTF8_Blended(outlined, l.c_str(), white)));
    }
    const int skip = TTF_FontLineSkip(font);
    int blockW = 0;
    for (const Mask& m : fills) blockW = std::max(blockW, m.w + 2 * outline);
    // Height follows the font's line skip, not the masks: three lines at skip 20 with outline 2
    // take 64 pixels.
    const int blockH = skip * int(lines.size()) + 2 * outline;
    if (blockW <= 0 || blockH <= 0) {
        cache[key] = nullptr;
        return nullptr;
    }
    int shadowX = 0, shadowY = 0;
    if (style.shadow) {
        shadowX = int(std::lround(style.shadowOffset.x * pxPerUnit));
        shadowY =
            int(std::lround(-style.shadowOffset.y * pxPerUnit));  // design y points up, picture rows down
    }
    auto bmp = std::make_shared<TextBitmap>();
    // A shadow to the left or above pushes the block inwards: shadowX = -4 puts the block at
    // column 4 and the shadow at column 0.
    bmp->blockX = std::max(0, -shadowX);
    bmp->blockY = std::max(0, -shadowY);
    bmp->blockW = blockW;
    bmp->blockH = blockH;
    Layers layers(blockW + std::abs(shadowX), blockH + std::abs(shadowY));
    const Color4B shadowColor(0, 0, 0, uint8_t(style.color.a / 2));
    // Shadow, outline, fill: each pass covers all lines before the next starts, so one line's
    // shadow or outline cannot cover a neighbour's fill.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0 && !style.shadow) continue;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int lineW = fills[i].w + 2 * outline;
            int x = 0;
            // In a block 100 wide, a line of 60 starts at 20 when centred and at 40 for value 2;
            // other values start at 0.
            if (style.hAlign == 1) x = (blockW - lineW) / 2;
            if (style.hAlign == 2) x = blockW - lineW;
            const int ox = bmp->blockX + x + (pass == 0 ? shadowX : 0);
            const int oy = bmp->blockY + int(i) * skip + (pass == 0 ? shadowY : 0);
            if (pass == 0) {
                if (outline > 0)
                    layers.paint(outlines[i], ox, oy, shadowColor);
                else
                    layers.paint(fills[i], ox, oy, shadowColor);
            } else if (pass == 1) {
                if (outline > 0) layers.paint(outlines[i], ox, oy, style.outlineColor);
            } else {
                // The outlined glyphs reach outline pixels further on each side, so the fill is
                // inset by that much to sit centred in them.
                layers.paint(fills[i], ox + outline, oy + outline, style.color);
            }
        }
    }
    bmp->image = layers.flatten();
    cache[key] = bmp;
    return bmp;
}

// Pictures still held by callers stay alive through their shared pointers; remembered failures go
// as well, so those texts are tried again.
void dropRenderedTexts() {
    textCache().clear();
}

}  // namespace eng
