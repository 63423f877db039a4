#include "engine/render/software_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/director.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "engine/render/src/band_pool.h"
#include "engine/render/src/spans.h"
#include "engine/render/src/text_raster.h"

namespace eng {
namespace {
// Placeholder looks: fill alpha as a share of the opacity, outline width and name size (design units).
constexpr float kPlaceholderFill = 0.3f;
constexpr float kPlaceholderOutline = 2.0f;
constexpr float kPlaceholderNameSize = 11.0f;
constexpr float kPlaceholderMargin = 3.0f;
// Pictures with at least this many pixels are drawn by several threads.
constexpr size_t kParallelPixels = 160 * 120;
// Below this the name would be unreadable on small frames (pixels).
constexpr double kPlaceholderNameMinPixels = 9.0;

struct P2 {
    double x, y;
};

using spans::div255;

P2 applyD(const Affine& m, double x, double y) {
    return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

int clampToInt(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo;  // NaN lands low too
    if (v > double(hi)) return hi;
    return int(v);
}

// Calls row(y, x0, x1) for every pixel row of the clip whose pixel centres [x0, x1) lie inside the convex
// quad q (pixel space). Centres on a shared edge belong to exactly one of two neighbouring quads.
template <class F>
void scanQuad(const P2 (&q)[4], int cx0, int cy0, int cx1, int cy1, F&& row) {
    double minY = q[0].y, maxY = q[0].y, minX = q[0].x, maxX = q[0].x;
    for (const P2& p : q) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    if (maxX <= cx0 || minX >= cx1 || maxY <= cy0 || minY >= cy1) return;
    const int y0 = clampToInt(std::ceil(minY - 0.5), cy0, cy1);
    const int y1 = clampToInt(std::ceil(maxY - 0.5), cy0, cy1);
    for (int y = y0; y < y1; ++y) {
        const double yc = y + 0.5;
        double xl = 1e300, xr = -1e300;
        for (int i = 0; i < 4; ++i) {
            const P2& p = q[i];
            const P2& r = q[(i + 1) & 3];
            if ((p.y <= yc && r.y > yc) || (r.y <= yc && p.y > yc)) {
                const double x = p.x + (yc - p.y) * (r.x - p.x) / (r.y - p.y);
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
        }
        if (xl > xr) continue;
        const int x0 = clampToInt(std::ceil(xl - 0.5), cx0, cx1);
        const int x1 = clampToInt(std::ceil(xr - 0.5), cx0, cx1);
        if (x0 < x1) row(y, x0, x1);
    }
}

void quadCorners(const Affine& m, const Rect& r, P2 (&q)[4]) {
    const double x0 = r.origin.x, y0 = r.origin.y;
    const double x1 = x0 + double(r.size.width), y1 = y0 + double(r.size.height);
    q[0] = applyD(m, x0, y0);
    q[1] = applyD(m, x1, y0);
    q[2] = applyD(m, x1, y1);
    q[3] = applyD(m, x0, y1);
}

uint8_t mulByte(uint8_t a, uint8_t b) {
    return uint8_t(div255(uint32_t(a) * b));
}
}  // namespace

SoftwareCanvas::SoftwareCanvas(int widthPixels, int heightPixels)
    : SoftwareCanvas(widthPixels, heightPixels, Director::get().getWinSize()) {}

SoftwareCanvas::SoftwareCanvas(int widthPixels, int heightPixels, const Size& designSize)
    : _w(std::max(1, widthPixels)), _h(std::max(1, heightPixels)), _design(designSize) {
    if (_design.width <= 0.0f || _design.height <= 0.0f) _design = Size(1024.0f, 768.0f);
    _designToPixels.a = double(_w) / double(_design.width);
    _designToPixels.d = -double(_h) / double(_design.height);
    _designToPixels.ty = double(_h);
    _pixels.assign(size_t(_w) * size_t(_h) * 4, 0);
    _clips.push_back(Box{0, 0, _w, _h});
}

Color4B SoftwareCanvas::pixelAt(int x, int y) const {
    flush();
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_w) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void SoftwareCanvas::clear(Color4B color) {
    _commands.clear();  // everything drawn so far is covered
    Command cmd;
    cmd.kind = Command::Clear;
    cmd.clip = Box{0, 0, _w, _h};
    cmd.color = color;
    _commands.push_back(std::move(cmd));
}

void SoftwareCanvas::runClear(const Command& cmd, const Box& c) const {
    const uint8_t px[4] = {cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a};
    for (int y = c.y0; y < c.y1; ++y)
        spans::fillOpaque(_pixels.data() + (size_t(y) * size_t(_w) + size_t(c.x0)) * 4, c.x1 - c.x0, px);
}

Color4B SoftwareCanvas::placeholderColor(const std::string& picture) {
    uint32_t h = 2166136261u;  // FNV-1a: stable for a name on every machine
    for (unsigned char c : picture) h = (h ^ c) * 16777619u;
    const float hue = float(h % 360u) / 60.0f;
    const float s = 0.55f + float((h >> 9) % 30u) / 100.0f, v = 0.95f;
    const float c = v * s, x = c * (1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f)), m = v - c;
    float r = 0, g = 0, b = 0;
    switch (int(hue)) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    auto byte = [m](float f) { return uint8_t(std::lround((f + m) * 255.0f)); };
    return Color4B(byte(r), byte(g), byte(b), 255);
}

void SoftwareCanvas::fillQuad(const Affine& toPixels, const Rect& local, Color4B color) {
    if (color.a == 0) return;
    Command cmd;
    cmd.kind = Command::Fill;
    cmd.clip = clip();
    cmd.toPixels = toPixels;
    cmd.local = local;
    cmd.color = color;
    _commands.push_back(std::move(cmd));
}

void SoftwareCanvas::runFill(const Command& cmd, const Box& c) const {
    P2 q[4];
    quadCorners(cmd.toPixels, cmd.local, q);
    uint8_t* base = _pixels.data();
    const size_t stride = size_t(_w) * 4;
    const Color4B color = cmd.color;
    if (color.a == 255) {
        const uint8_t px[4] = {color.r, color.g, color.b, 255};
        scanQuad(q, c.x0, c.y0, c.x1, c.y1, [&](int y, int x0, int x1) {
            spans::fillOpaque(base + size_t(y) * stride + size_t(x0) * 4, x1 - x0, px);
        });
        return;
    }
    scanQuad(q, c.x0, c.y0, c.x1, c.y1, [&](int y, int x0, int x1) {
        spans::blendSolid(base + size_t(y) * stride + size_t(x0) * 4, x1 - x0, color.r, color.g, color.b,
                          color.a);
    });
}

void SoftwareCanvas::fillRect(const Affine& toWorld, const Rect& local, Color4B color) {
    fillQuad(_designToPixels * toWorld, local, color);
}

void SoftwareCanvas::strokeRect(const Affine& toWorld, const Rect& local, Color4B color, float width) {
    if (width <= 0.0f || color.a == 0) return;
    // Edge thickness in local units, so the outline is `width` design units wide on screen.
    const double sx = std::hypot(toWorld.a, toWorld.b), sy = std::hypot(toWorld.c, toWorld.d);
    if (sx <= 0.0 || sy <= 0.0) return;
    const Affine m = _designToPixels * toWorld;
    // At least one pixel, so a thin outline never falls between pixel centres.
    const double pxX = std::hypot(m.a, m.b), pxY = std::hypot(m.c, m.d);
    const float w = std::fabs(local.size.width), h = std::fabs(local.size.height);
    const float tx = std::min(float(std::max(width / sx, 1.0 / pxX)), w / 2.0f);
    const float ty = std::min(float(std::max(width / sy, 1.0 / pxY)), h / 2.0f);
    const float x = std::min(local.getMinX(), local.getMaxX()),
                y = std::min(local.getMinY(), local.getMaxY());
    fillQuad(m, Rect(x, y, w, ty), color);
    fillQuad(m, Rect(x, y + h - ty, w, ty), color);
    fillQuad(m, Rect(x, y + ty, tx, h - 2 * ty), color);
    fillQuad(m, Rect(x + w - tx, y + ty, tx, h - 2 * ty), color);
}

void SoftwareCanvas::drawImage(const Affine& toPixels, std::shared_ptr<const Image> img, const Rect& local,
                               const Rect& source, Color3B tint, uint8_t opacity, bool flipX) {
    if (!img || opacity == 0 || img->width <= 0 || img->height <= 0 || local.size.width == 0.0f ||
        local.size.height == 0.0f)
        return;
    const double det = toPixels.a * toPixels.d - toPixels.b * toPixels.c;
    if (!(std::fabs(det) > 1e-12)) return;
    Command cmd;
    cmd.kind = Command::Picture;
    cmd.clip = clip();
    cmd.toPixels = toPixels;
    cmd.local = local;
    cmd.source = source;
    cmd.tint = tint;
    cmd.opacity = opacity;
    cmd.flipX = flipX;
    cmd.image = std::move(img);
    _commands.push_back(std::move(cmd));
}

void SoftwareCanvas::runPicture(const Command& cmd, const Box& c) const {
    const Image& img = *cmd.image;
    const Affine& toPixels = cmd.toPixels;
    const Rect& local = cmd.local;
    const Rect& source = cmd.source;
    const Color3B tint = cmd.tint;
    const uint8_t opacity = cmd.opacity;
    const bool flipX = cmd.flipX;
    // Pixel -> texel as one affine map: pixel -> local -> fraction of the local rect -> source -> texel.
    const Affine inv = toPixels.inverse();
    const double iw = img.width, ih = img.height;
    auto texel = [&](double X, double Y) {
        const P2 l = applyD(inv, X, Y);
        double s = (l.x - local.origin.x) / local.size.width;
        const double t = (l.y - local.origin.y) / local.size.height;
        if (flipX) s = 1.0 - s;
        const double u = source.origin.x + s * source.size.width;
        const double v = source.origin.y + t * source.size.height;
        return P2{u * iw, (1.0 - v) * ih};
    };
    const P2 t0 = texel(0, 0), tx = texel(1, 0), ty = texel(0, 1);
    const double dux = tx.x - t0.x, dvx = tx.y - t0.y, duy = ty.x - t0.x, dvy = ty.y - t0.y;
    constexpr double kFix = 65536.0;
    const int64_t du = int64_t(std::llround(dux * kFix)), dv = int64_t(std::llround(dvx * kFix));
    const int64_t maxU = img.width - 1, maxV = img.height - 1;
    const uint8_t* tex = img.rgba.data();
    const bool plain = tint == Color3B::WHITE && opacity == 255;
    uint8_t* base = _pixels.data();
    const size_t stride = size_t(_w) * 4;
    P2 q[4];
    quadCorners(toPixels, local, q);
    scanQuad(q, c.x0, c.y0, c.x1, c.y1, [&](int y, int x0, int x1) {
        const double X = x0 + 0.5, Y = y + 0.5;
        const double u0 = t0.x + X * dux + Y * duy, v0 = t0.y + X * dvx + Y * dvy;
        if (!std::isfinite(u0) || !std::isfinite(v0) || std::fabs(u0) > 1e9 || std::fabs(v0) > 1e9) return;
        int64_t u = int64_t(std::llround(u0 * kFix)), v = int64_t(std::llround(v0 * kFix));
        // Nearest texels are gathered a chunk at a time, then blended four pixels at a time.
        constexpr int kChunk = 64;
        uint32_t texels[kChunk];
        for (int x = x0; x < x1; x += kChunk) {
            const int n = std::min(kChunk, x1 - x);
            const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
            if (std::min(u, uEnd) >= 0 && (std::max(u, uEnd) >> 16) <= maxU && std::min(v, vEnd) >= 0 &&
                (std::max(v, vEnd) >> 16) <= maxV && n > 1) {
                // The whole run stays on the picture (the usual case): no clamping, 32-bit steps.
                const int32_t u32 = int32_t(u), v32 = int32_t(v);
                const int32_t du32 = int32_t(du), dv32 = int32_t(dv);
                const size_t rowTexels = size_t(img.width);
                for (int k = 0; k < n; ++k) {
                    const uint32_t iu = uint32_t(u32 + k * du32) >> 16, iv = uint32_t(v32 + k * dv32) >> 16;
                    std::memcpy(&texels[k], tex + (size_t(iv) * rowTexels + iu) * 4, 4);
                }
                u += du * n;
                v += dv * n;
            } else {
                for (int k = 0; k < n; ++k, u += du, v += dv) {
                    const int64_t iu = std::clamp<int64_t>(u >> 16, 0, maxU);
                    const int64_t iv = std::clamp<int64_t>(v >> 16, 0, maxV);
                    std::memcpy(&texels[k], tex + (size_t(iv) * size_t(img.width) + size_t(iu)) * 4, 4);
                }
            }
            spans::blendTexels(base + size_t(y) * stride + size_t(x) * 4, texels, n, tint.r, tint.g, tint.b,
                               opacity, plain);
        }
    });
}

void SoftwareCanvas::drawPicture(const Affine& toWorld, const std::string& picture, const Rect& local,
                                 const Rect& source, Color3B tint, uint8_t opacity, bool flipX) {
    if (picture.empty() || opacity == 0) return;
    const Affine m = _designToPixels * toWorld;
    if (std::shared_ptr<const Image> img = PictureCache::get().sharedPixelsOf(picture)) {
        drawImage(m, std::move(img), local, source, tint, opacity, flipX);
        return;
    }
    drawPlaceholder(toWorld, m, picture, local, tint, opacity);
}

void SoftwareCanvas::drawPlaceholder(const Affine& toWorld, const Affine& toPixels,
                                     const std::string& picture, const Rect& local, Color3B tint,
                                     uint8_t opacity) {
    const Color4B base = placeholderColor(picture);
    const Color4B c(mulByte(base.r, tint.r), mulByte(base.g, tint.g), mulByte(base.b, tint.b), opacity);
    fillQuad(toPixels, local,
             Color4B(c.r, c.g, c.b, uint8_t(std::lround(kPlaceholderFill * float(opacity)))));
    strokeRect(toWorld, local, c, kPlaceholderOutline);

    // The name in small type at the top left, the same size on screen whatever the node's scale, cut off at
    // the box's right edge.
    const double sx = std::hypot(toWorld.a, toWorld.b), sy = std::hypot(toWorld.c, toWorld.d);
    const double pxY = std::hypot(toPixels.c, toPixels.d);
    if (sx <= 0.0 || sy <= 0.0 || pxY <= 0.0) return;
    const float w = std::fabs(local.size.width), h = std::fabs(local.size.height);
    const float size = float(std::max(double(kPlaceholderNameSize) / sy, kPlaceholderNameMinPixels / pxY));
    const float marginX = float(kPlaceholderMargin / sx), marginY = float(kPlaceholderMargin / sy);
    if (h < size * kEstimatedLineHeight + marginY || w < 2.0f * marginX + size) return;
    TextStyle style;
    style.fontSize = size;
    style.color = Color4B(255, 255, 255, 255);
    style.shadow = true;
    style.shadowOffset = Vec2(float(1.0 / sy), float(-1.0 / sy));  // one pixel or so, in text units
    const float x = std::min(local.getMinX(), local.getMaxX()),
                y = std::min(local.getMinY(), local.getMaxY());
    drawTextIn(toPixels, picture, Rect(x + marginX, y, w - 2.0f * marginX, h - marginY), style, opacity,
               w - 2.0f * marginX, true);
}

void SoftwareCanvas::drawText(const Affine& toWorld, const std::string& text, const Rect& box,
                              const TextStyle& style, uint8_t opacity) {
    drawTextIn(_designToPixels * toWorld, text, box, style, opacity, 0.0f, false);
}

void SoftwareCanvas::drawTextIn(const Affine& toPixels, const std::string& text, const Rect& box,
                                const TextStyle& style, uint8_t opacity, float maxWidth, bool unstretched) {
    if (text.empty() || opacity == 0 || !(style.fontSize > 0.0f)) return;
    const double pxPerUnit = std::hypot(toPixels.c, toPixels.d);
    const double px = double(style.fontSize) * pxPerUnit;
    if (!(px >= 1.0) || px > 1024.0) return;
    const std::string font = FontCache::get().drawingFontPath(style.fontFile);
    if (font.empty()) return;
    const std::shared_ptr<const TextBitmap> bmp = renderTextBitmap(text, style, font, int(std::lround(px)));
    if (!bmp) return;
    // One text pixel is one screen pixel vertically; the rendered size differs from the asked one by under
    // half a pixel, and drawing 1:1 keeps glyphs crisp. Horizontally the text follows the node's own
    // stretch, unless asked to stay unstretched (placeholder names on squashed bars).
    const double pxPerUnitX = std::hypot(toPixels.a, toPixels.b);
    const float k = float(1.0 / pxPerUnit);
    const float kx = unstretched && pxPerUnitX > 0.0 ? float(1.0 / pxPerUnitX) : k;
    const float bw = float(bmp->blockW) * kx, bh = float(bmp->blockH) * k;
    float bx = box.getMinX(), by = box.getMaxY() - bh;
    if (style.hAlign == 1) bx = box.getMidX() - bw / 2.0f;
    if (style.hAlign == 2) bx = box.getMaxX() - bw;
    if (style.vAlign == 1) by = box.getMidY() - bh / 2.0f;
    if (style.vAlign == 2) by = box.getMinY();
    const float left = bx - float(bmp->blockX) * kx;
    const float top = by + bh + float(bmp->blockY) * k;
    float imgW = float(bmp->image.width) * kx;
    const float imgH = float(bmp->image.height) * k;
    Rect source(0, 0, 1, 1);
    if (maxWidth > 0.0f && left + imgW > box.getMinX() + maxWidth) {
        const float keep = std::max(0.0f, box.getMinX() + maxWidth - left);
        source.size.width = keep / imgW;
        imgW = keep;
    }
    Affine m = toPixels;
    if (m.b == 0.0 && m.c == 0.0) {
        // Unrotated: snap the picture's corner to the pixel grid so every text pixel lands on one screen
        // pixel.
        const P2 corner = applyD(m, left, top);
        m = Affine::translation(std::round(corner.x) - corner.x, std::round(corner.y) - corner.y) * m;
    }
    drawImage(m, std::shared_ptr<const Image>(bmp, &bmp->image), Rect(left, top - imgH, imgW, imgH), source,
              Color3B::WHITE, opacity, false);
}

const uint8_t* SoftwareCanvas::pixels() const {
    flush();
    return _pixels.data();
}

uint8_t* SoftwareCanvas::pixels() {
    flush();
    return _pixels.data();
}

void SoftwareCanvas::flush() const {
    if (_commands.empty()) return;
    // Big pictures are drawn in horizontal bands, one thread per band; small ones at once.
    const int rowsPerBand = 32;
    int bands = 1;
    if (size_t(_w) * size_t(_h) >= kParallelPixels)
        bands = std::clamp(_h / rowsPerBand, 1, 4 * bandThreads());
    auto drawBand = [this, bands](int band) {
        const int y0 = int(int64_t(_h) * band / bands), y1 = int(int64_t(_h) * (band + 1) / bands);
        for (const Command& cmd : _commands) {
            const Box c{cmd.clip.x0, std::max(cmd.clip.y0, y0), cmd.clip.x1, std::min(cmd.clip.y1, y1)};
            if (c.y0 >= c.y1 || c.x0 >= c.x1) continue;
            switch (cmd.kind) {
                case Command::Clear:
                    runClear(cmd, c);
                    break;
                case Command::Fill:
                    runFill(cmd, c);
                    break;
                case Command::Picture:
                    runPicture(cmd, c);
                    break;
            }
        }
    };
    runBands(bands, drawBand);
    _commands.clear();
}

std::vector<SoftwareCanvas::RecordedStep> SoftwareCanvas::recordedSteps() const {
    std::vector<RecordedStep> steps;
    steps.reserve(_commands.size());
    for (const Command& cmd : _commands) {
        RecordedStep s;
        s.kind = cmd.kind == Command::Clear  ? RecordedStep::Clear
                 : cmd.kind == Command::Fill ? RecordedStep::Fill
                                             : RecordedStep::Picture;
        s.clipX0 = cmd.clip.x0, s.clipY0 = cmd.clip.y0, s.clipX1 = cmd.clip.x1, s.clipY1 = cmd.clip.y1;
        s.toPixels = cmd.toPixels;
        s.local = cmd.local;
        s.source = cmd.source;
        s.color = cmd.color;
        s.tint = cmd.tint;
        s.opacity = cmd.opacity;
        s.flipX = cmd.flipX;
        s.image = cmd.image;
        steps.push_back(std::move(s));
    }
    return steps;
}

void SoftwareCanvas::pushClip(const Rect& windowRect) {
    const P2 a = applyD(_designToPixels, windowRect.getMinX(), windowRect.getMaxY());
    const P2 b = applyD(_designToPixels, windowRect.getMaxX(), windowRect.getMinY());
    const Box& top = clip();
    Box box{clampToInt(std::round(std::min(a.x, b.x)), top.x0, top.x1),
            clampToInt(std::round(std::min(a.y, b.y)), top.y0, top.y1),
            clampToInt(std::round(std::max(a.x, b.x)), top.x0, top.x1),
            clampToInt(std::round(std::max(a.y, b.y)), top.y0, top.y1)};
    _clips.push_back(box);
}

void SoftwareCanvas::popClip() {
    if (_clips.size() > 1) _clips.pop_back();  // the whole picture stays as the last clip
}

}  // namespace eng
