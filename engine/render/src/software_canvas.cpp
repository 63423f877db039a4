#include "engine/render/software_canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/director.h"
#include "engine/render/fonts.h"
#include "engine/render/picture_cache.h"
#include "engine/render/src/band_pool.h"
#include "engine/render/src/draw_command.h"
#include "engine/render/src/spans.h"
#include "engine/render/src/text_raster.h"

namespace eng {
namespace {
// Placeholder looks: fill alpha as a share of the opacity, outline width and name size (design units).
constexpr float kPlaceholderFill = 0.3f;
constexpr float kPlaceholderOutline = 2.0f;
constexpr float kPlaceholderNameSize = 11.0f;
constexpr float kPlaceholderMargin = 3.0f;
// Pictures with at least this many pixels are drawn in bands of rows, by several threads when there are.
constexpr size_t kBandedPixels = 160 * 120;
// Below this the name would be unreadable on small frames (pixels).
constexpr double kPlaceholderNameMinPixels = 9.0;

std::atomic<bool> g_wideLoops{true};

struct P2 {
    double x, y;
};

using spans::div255;

P2 applyD(const Affine& m, double x, double y) {
    return {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

// std::llround for the fixed-point texel coordinates (|v| well under 2^52, where truncation and the
// difference are exact); the library call costs more than the rest of a row's set-up.
int64_t roundToInt64(double v) {
    if (!(std::fabs(v) < 4.0e15)) return int64_t(std::llround(v));
    const int64_t t = int64_t(v);  // towards zero
    const double rest = v - double(t);
    if (rest >= 0.5) return t + 1;
    if (rest <= -0.5) return t - 1;
    return t;
}

// std::ceil(v - 0.5) clamped to [lo, hi]: the pixel whose centre is the first at or after v.
int firstCentreAt(double v, int lo, int hi) {
    const double c = v - 0.5;
    if (!(c > double(lo))) return lo;  // NaN lands low too
    if (c > double(hi)) return hi;
    const int t = int(c);  // towards zero: the ceiling unless c lies above it
    return c > double(t) ? t + 1 : t;
}

int clampToInt(double v, int lo, int hi) {
    if (!(v > double(lo))) return lo;  // NaN lands low too
    if (v > double(hi)) return hi;
    return int(v);
}

// Picture rows and columns: 16.16 fixed point.
constexpr double kFix = 65536.0;
// Pictures are drawn a band of rows at a time, so that the rows every command of the band blends over stay in
// the processor's cache: a band holds about this many bytes of pixels...
constexpr size_t kBandBytes = 192 * 1024;
// ...and at least this many rows, and there are at least this many bands per drawing thread, so that threads
// that finish early take more.
constexpr int kMinRowsPerBand = 8;
constexpr int kBandsPerThread = 8;

// Works out the rows and edges of the convex quad q (pixel space) under the clip: the rows whose pixel
// centres may lie inside, and for each side the rows it crosses and its slope. Centres on a shared edge
// belong to exactly one of two neighbouring quads.
void prepareQuad(const P2 (&q)[4], int cx0, int cy0, int cx1, int cy1, DrawCommand& cmd) {
    cmd.rowFirst = cmd.rowEnd = 0;
    double minY = q[0].y, maxY = q[0].y, minX = q[0].x, maxX = q[0].x;
    for (const P2& p : q) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    if (maxX <= cx0 || minX >= cx1 || maxY <= cy0 || minY >= cy1) return;
    cmd.rowFirst = firstCentreAt(minY, cy0, cy1);
    cmd.rowEnd = firstCentreAt(maxY, cy0, cy1);
    for (int i = 0; i < 4; ++i) {
        const P2& p = q[i];
        const P2& r = q[(i + 1) & 3];
        QuadEdge& e = cmd.edges[i];
        e.lo = std::min(p.y, r.y);
        e.hi = std::max(p.y, r.y);  // a level side crosses no row
        e.x0 = p.x;
        e.y0 = p.y;
        e.slope = e.hi > e.lo ? (r.x - p.x) / (r.y - p.y) : 0.0;
    }
}

// The rows of the command's quad within [y0, y1), a batch at a time: rows(top, count, x0, x1) gets rows
// top .. top + count - 1, the pixel centres of row top + k inside the quad being columns [x0[k], x1[k])
// within [cx0, cx1) (empty when x0[k] >= x1[k]). The spans of a batch are worked out in one loop whose rows
// do not wait for each other, before any is drawn.
constexpr int kRowBatch = 32;
template <class F>
void scanRowBatches(const DrawCommand& cmd, int cx0, int cx1, int y0, int y1, F&& rows) {
    y0 = std::max(y0, cmd.rowFirst);
    y1 = std::min(y1, cmd.rowEnd);
    int spanX0[kRowBatch], spanX1[kRowBatch];
    for (int top = y0; top < y1; top += kRowBatch) {
        const int count = std::min(kRowBatch, y1 - top);
        for (int k = 0; k < count; ++k) {
            const double yc = top + k + 0.5;
            double xl = 1e300, xr = -1e300;
            for (const QuadEdge& e : cmd.edges) {
                // Without branches: which sides a row crosses changes only at the corners' rows.
                const bool crosses = e.lo <= yc && yc < e.hi;
                const double x = e.x0 + (yc - e.y0) * e.slope;
                xl = std::min(xl, crosses ? x : 1e300);
                xr = std::max(xr, crosses ? x : -1e300);
            }
            const bool any = xl <= xr;
            spanX0[k] = any ? firstCentreAt(xl, cx0, cx1) : 0;
            spanX1[k] = any ? firstCentreAt(xr, cx0, cx1) : 0;
        }
        rows(top, count, spanX0, spanX1);
    }
}

// Calls row(y, x0, x1) for every pixel row of [y0, y1) whose pixel centres [x0, x1) lie inside the
// command's quad, within columns [cx0, cx1).
template <class F>
void scanRows(const DrawCommand& cmd, int cx0, int cx1, int y0, int y1, F&& row) {
    scanRowBatches(cmd, cx0, cx1, y0, y1, [&](int top, int count, const int* x0, const int* x1) {
        for (int k = 0; k < count; ++k)
            if (x0[k] < x1[k]) row(top + k, x0[k], x1[k]);
    });
}

void quadCorners(const Affine& m, const Rect& r, P2 (&q)[4]) {
    const double x0 = r.origin.x, y0 = r.origin.y;
    const double x1 = x0 + double(r.size.width), y1 = y0 + double(r.size.height);
    q[0] = applyD(m, x0, y0);
    q[1] = applyD(m, x1, y0);
    q[2] = applyD(m, x1, y1);
    q[3] = applyD(m, x0, y1);
}

// Whether every texel of a picture is opaque, asked once a picture (a background over the whole canvas)
// and remembered while the picture lives.
bool fullyOpaque(const std::shared_ptr<const Image>& img) {
    static std::mutex mutex;
    static std::unordered_map<const Image*, std::pair<std::weak_ptr<const Image>, bool>> known;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = known.find(img.get());
    if (it != known.end() && it->second.first.lock() == img) return it->second.second;
    if (known.size() >= 64)
        for (auto k = known.begin(); k != known.end();)
            k = k->second.first.expired() ? known.erase(k) : std::next(k);
    bool opaque = true;
    for (size_t i = 3; i < img->rgba.size() && opaque; i += 4) opaque = img->rgba[i] == 255;
    known[img.get()] = {img, opaque};
    return opaque;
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

void setWidePixelLoops(bool on) {
    g_wideLoops = on;
}

SoftwareCanvas::SoftwareCanvas(SoftwareCanvas&&) noexcept = default;
SoftwareCanvas& SoftwareCanvas::operator=(SoftwareCanvas&&) noexcept = default;
SoftwareCanvas::~SoftwareCanvas() = default;

Color4B SoftwareCanvas::pixelAt(int x, int y) const {
    flush();
    if (x < 0 || y < 0 || x >= _w || y >= _h) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &_pixels[(size_t(y) * size_t(_w) + size_t(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void SoftwareCanvas::clear(Color4B color) {
    _commands.clear();  // everything drawn so far is covered
    DrawCommand cmd;
    cmd.step.kind = RecordedStep::Clear;
    cmd.step.clipX0 = 0, cmd.step.clipY0 = 0, cmd.step.clipX1 = _w, cmd.step.clipY1 = _h;
    cmd.step.color = color;
    cmd.rowFirst = 0;
    cmd.rowEnd = _h;
    _commands.push_back(std::move(cmd));
}

void SoftwareCanvas::runClear(const DrawCommand& cmd, int y0, int y1, bool wide) const {
    const RecordedStep& s = cmd.step;
    const uint8_t px[4] = {s.color.r, s.color.g, s.color.b, s.color.a};
    y0 = std::max(y0, cmd.rowFirst);
    y1 = std::min(y1, cmd.rowEnd);
    for (int y = y0; y < y1; ++y) {
        uint8_t* d = _pixels.data() + (size_t(y) * size_t(_w) + size_t(s.clipX0)) * 4;
        if (wide)
            spans::avx2::fillOpaque(d, s.clipX1 - s.clipX0, px);
        else
            spans::fillOpaque(d, s.clipX1 - s.clipX0, px);
    }
}

bool SoftwareCanvas::coversCanvas(const DrawCommand& cmd) const {
    const RecordedStep& s = cmd.step;
    if (s.toPixels.b != 0.0 || s.toPixels.c != 0.0) return false;
    if (s.kind == RecordedStep::Fill && s.color.a != 255) return false;
    if (s.kind == RecordedStep::Picture && !(cmd.plain && cmd.upright)) return false;
    if (s.clipX0 != 0 || s.clipY0 != 0 || s.clipX1 != _w || s.clipY1 != _h) return false;
    if (cmd.rowFirst != 0 || cmd.rowEnd != _h) return false;
    // An upright quad spans the same columns on every row: look at the first and the last.
    bool all = true;
    int rows = 0;
    auto row = [&](int, int x0, int x1) {
        all = all && x0 == 0 && x1 == _w;
        ++rows;
    };
    scanRows(cmd, 0, _w, 0, 1, row);
    scanRows(cmd, 0, _w, _h - 1, _h, row);
    if (!all || rows != 2) return false;
    if (s.kind != RecordedStep::Picture) return true;
    // A picture writes every row only if its texel map stays sane over the canvas (see runPicture's
    // rowStart; the map is linear, so its ends say it), and hides what is under it only if it is opaque.
    for (double Y : {0.5, double(_h) - 0.5}) {
        const double u0 = cmd.u0 + 0.5 * cmd.dux + Y * cmd.duy, v0 = cmd.v0 + 0.5 * cmd.dvx + Y * cmd.dvy;
        if (!(std::fabs(u0) < 1e8) || !(std::fabs(v0) < 1e8)) return false;
    }
    return fullyOpaque(s.image);
}

void SoftwareCanvas::record(DrawCommand&& cmd) {
    RecordedStep& s = cmd.step;
    const Box& c = clip();
    s.clipX0 = c.x0, s.clipY0 = c.y0, s.clipX1 = c.x1, s.clipY1 = c.y1;
    if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    P2 q[4];
    quadCorners(s.toPixels, s.local, q);
    prepareQuad(q, c.x0, c.y0, c.x1, c.y1, cmd);
    if (cmd.rowFirst >= cmd.rowEnd) return;                                    // nothing of it shows
    if (s.kind == RecordedStep::Fill && coversCanvas(cmd)) _commands.clear();  // what was drawn is hidden
    if (s.kind == RecordedStep::Picture) {
        // Pixel -> texel as one affine map: pixel -> local -> fraction of the local rect -> source -> texel.
        const Image& img = *s.image;
        const Affine inv = s.toPixels.inverse();
        const Rect& local = s.local;
        const Rect& source = s.source;
        const bool flipX = s.flipX;
        const double iw = img.width, ih = img.height;
        auto texel = [&](double X, double Y) {
            const P2 l = applyD(inv, X, Y);
            double u = (l.x - local.origin.x) / local.size.width;
            const double t = (l.y - local.origin.y) / local.size.height;
            if (flipX) u = 1.0 - u;
            const double su = source.origin.x + u * source.size.width;
            const double sv = source.origin.y + t * source.size.height;
            return P2{su * iw, (1.0 - sv) * ih};
        };
        const P2 t0 = texel(0, 0), tx = texel(1, 0), ty = texel(0, 1);
        cmd.u0 = t0.x, cmd.v0 = t0.y;
        cmd.dux = tx.x - t0.x, cmd.dvx = tx.y - t0.y, cmd.duy = ty.x - t0.x, cmd.dvy = ty.y - t0.y;
        cmd.du = int64_t(std::llround(cmd.dux * kFix));
        cmd.dv = int64_t(std::llround(cmd.dvx * kFix));
        cmd.upright = cmd.dvx == 0.0 && cmd.duy == 0.0;
        cmd.plain = s.tint == Color3B::WHITE && s.opacity == 255;
        if (coversCanvas(cmd)) _commands.clear();  // an opaque background: what was drawn is hidden
    }
    _commands.push_back(std::move(cmd));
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
    DrawCommand cmd;
    cmd.step.kind = RecordedStep::Fill;
    cmd.step.toPixels = toPixels;
    cmd.step.local = local;
    cmd.step.color = color;
    record(std::move(cmd));
}

void SoftwareCanvas::runFill(const DrawCommand& cmd, int y0, int y1, bool wide) const {
    const RecordedStep& s = cmd.step;
    uint8_t* base = _pixels.data();
    const size_t stride = size_t(_w) * 4;
    const Color4B color = s.color;
    if (color.a == 255) {
        const uint8_t px[4] = {color.r, color.g, color.b, 255};
        scanRows(cmd, s.clipX0, s.clipX1, y0, y1, [&](int y, int x0, int x1) {
            uint8_t* d = base + size_t(y) * stride + size_t(x0) * 4;
            if (wide)
                spans::avx2::fillOpaque(d, x1 - x0, px);
            else
                spans::fillOpaque(d, x1 - x0, px);
        });
        return;
    }
    scanRows(cmd, s.clipX0, s.clipX1, y0, y1, [&](int y, int x0, int x1) {
        uint8_t* d = base + size_t(y) * stride + size_t(x0) * 4;
        if (wide)
            spans::avx2::blendSolid(d, x1 - x0, color.r, color.g, color.b, color.a);
        else
            spans::blendSolid(d, x1 - x0, color.r, color.g, color.b, color.a);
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
    DrawCommand cmd;
    cmd.step.kind = RecordedStep::Picture;
    cmd.step.toPixels = toPixels;
    cmd.step.local = local;
    cmd.step.source = source;
    cmd.step.tint = tint;
    cmd.step.opacity = opacity;
    cmd.step.flipX = flipX;
    cmd.step.image = std::move(img);
    record(std::move(cmd));
}

void SoftwareCanvas::runPicture(const DrawCommand& cmd, int y0, int y1, bool wide,
                                std::vector<int32_t>& columns) const {
    const RecordedStep& s = cmd.step;
    const Image& img = *s.image;
    const int64_t du = cmd.du, dv = cmd.dv;
    const int64_t maxU = img.width - 1, maxV = img.height - 1;
    const uint8_t* tex = img.rgba.data();
    const size_t rowBytes = size_t(img.width) * 4;
    const Color3B tint = s.tint;
    const uint8_t opacity = s.opacity;
    const bool plain = cmd.plain;
    uint8_t* base = _pixels.data();
    const size_t stride = size_t(_w) * 4;
    auto blend = [&](uint8_t* dst, const uint8_t* texels, int n) {
        if (wide)
            spans::avx2::blendTexels(dst, texels, n, tint.r, tint.g, tint.b, opacity, plain);
        else
            spans::blendTexels(dst, texels, n, tint.r, tint.g, tint.b, opacity, plain);
    };
    // Runs on the picture step in 32 bits there (pictures narrower and lower than 32768 texels).
    const bool wideGather = wide && img.width < 32768 && img.height < 32768;
    // The first texel of a row, in fixed point; false when the map has run off (a degenerate transform).
    auto rowStart = [&](int y, int x0, int64_t& u, int64_t& v) {
        const double X = x0 + 0.5, Y = y + 0.5;
        const double u0 = cmd.u0 + X * cmd.dux + Y * cmd.duy, v0 = cmd.v0 + X * cmd.dvx + Y * cmd.dvy;
        if (!std::isfinite(u0) || !std::isfinite(v0) || std::fabs(u0) > 1e9 || std::fabs(v0) > 1e9)
            return false;
        u = roundToInt64(u0 * kFix);
        v = roundToInt64(v0 * kFix);
        return true;
    };
    if (cmd.upright) {
        // Not turned: every row of the band starts at the same column and steps the same way, so the texel
        // columns are worked out once; a texel row serves the whole pixel row.
        int tableX0 = 0, tableX1 = 0;
        int64_t tableU = 0;
        bool haveTable = false;
        scanRows(cmd, s.clipX0, s.clipX1, y0, y1, [&](int y, int x0, int x1) {
            int64_t u = 0, v = 0;
            if (!rowStart(y, x0, u, v)) return;
            const int n = x1 - x0;
            const uint8_t* texRow = tex + size_t(std::clamp<int64_t>(v >> 16, 0, maxV)) * rowBytes;
            uint8_t* dst = base + size_t(y) * stride + size_t(x0) * 4;
            const int64_t first = u >> 16;
            if (du == 65536 && first >= 0 && first + n - 1 <= maxU) {
                // One texel a pixel: the texel row is blended (or, opaque, copied) straight.
                blend(dst, texRow + size_t(first) * 4, n);
                return;
            }
            if (!haveTable || x0 != tableX0 || x1 != tableX1 || u != tableU) {
                columns.resize(size_t(n));
                for (int k = 0; k < n; ++k)
                    columns[size_t(k)] = int32_t(std::clamp<int64_t>((u + du * k) >> 16, 0, maxU));
                tableX0 = x0, tableX1 = x1, tableU = u;
                haveTable = true;
            }
            if (wide)
                spans::avx2::blendColumns(dst, texRow, img.width, columns.data(), n, tint.r, tint.g, tint.b,
                                          opacity, plain);
            else
                spans::blendColumns(dst, texRow, columns.data(), n, tint.r, tint.g, tint.b, opacity, plain);
        });
        return;
    }
    auto onPicture = [maxU, maxV](int64_t u, int64_t v, int64_t uEnd, int64_t vEnd) {
        return std::min(u, uEnd) >= 0 && (std::max(u, uEnd) >> 16) <= maxU && std::min(v, vEnd) >= 0 &&
               (std::max(v, vEnd) >> 16) <= maxV;
    };
    // A row drawn a chunk at a time: nearest texels gathered (clamped to the picture where the row runs off
    // it), then blended.
    auto chunkedRow = [&](int y, int x0, int x1, int64_t u, int64_t v) {
        constexpr int kChunk = 64;
        uint32_t texels[kChunk];
        for (int x = x0; x < x1; x += kChunk) {
            const int m = std::min(kChunk, x1 - x);
            if (m > 1 && onPicture(u, v, u + du * (m - 1), v + dv * (m - 1))) {
                // The whole run stays on the picture: no clamping.
                for (int k = 0; k < m; ++k) {
                    const int64_t iu = (u + k * du) >> 16, iv = (v + k * dv) >> 16;
                    std::memcpy(&texels[k], tex + size_t(iv) * rowBytes + size_t(iu) * 4, 4);
                }
                u += du * m;
                v += dv * m;
            } else {
                for (int k = 0; k < m; ++k, u += du, v += dv) {
                    const int64_t iu = std::clamp<int64_t>(u >> 16, 0, maxU);
                    const int64_t iv = std::clamp<int64_t>(v >> 16, 0, maxV);
                    std::memcpy(&texels[k], tex + size_t(iv) * rowBytes + size_t(iu) * 4, 4);
                }
            }
            blend(base + size_t(y) * stride + size_t(x) * 4, reinterpret_cast<const uint8_t*>(texels), m);
        }
    };
    scanRowBatches(cmd, s.clipX0, s.clipX1, y0, y1, [&](int top, int count, const int* x0, const int* x1) {
        // The first texels of the batch's rows first, then the rows.
        int64_t us[kRowBatch], vs[kRowBatch];
        bool ok[kRowBatch];
        for (int k = 0; k < count; ++k) ok[k] = x0[k] < x1[k] && rowStart(top + k, x0[k], us[k], vs[k]);
        for (int k = 0; k < count; ++k) {
            if (!ok[k]) continue;
            const int y = top + k, n = x1[k] - x0[k];
            const int64_t u = us[k], v = vs[k];
            if (wideGather && onPicture(u, v, u + du * (n - 1), v + dv * (n - 1))) {
                // The whole row stays on the picture (the usual case): gathered and blended eight at a time.
                spans::avx2::blendRun(base + size_t(y) * stride + size_t(x0[k]) * 4, tex, img.width,
                                      int32_t(u), int32_t(v), int32_t(du), int32_t(dv), n, tint.r, tint.g,
                                      tint.b, opacity, plain);
                continue;
            }
            chunkedRow(y, x0[k], x1[k], u, v);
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
    // Big pictures are drawn in horizontal bands, one thread per band at a time; small ones at once. Each
    // command is listed once for every band its rows touch, in drawing order.
    const int threads = bandThreads();
    int bands = 1;
    if (size_t(_w) * size_t(_h) >= kBandedPixels) {
        const int cacheRows = std::max(kMinRowsPerBand, int(kBandBytes / (size_t(_w) * 4)));
        bands = std::max(_h / cacheRows, threads > 1 ? kBandsPerThread * threads : 1);
        bands = std::clamp(bands, 1, std::max(1, _h / kMinRowsPerBand));
    }
    auto bandTop = [this, bands](int band) { return int(int64_t(_h) * band / bands); };
    auto bandOf = [&](int row) {
        int b = int(int64_t(row) * bands / _h);
        while (b + 1 < bands && bandTop(b + 1) <= row) ++b;
        while (b > 0 && bandTop(b) > row) --b;
        return b;
    };
    std::vector<int> listStart(size_t(bands) + 1, 0);
    std::vector<uint32_t> lists;
    if (bands > 1) {
        for (const DrawCommand& cmd : _commands)
            for (int b = bandOf(cmd.rowFirst), last = bandOf(cmd.rowEnd - 1); b <= last; ++b)
                ++listStart[size_t(b) + 1];
        for (int b = 0; b < bands; ++b) listStart[size_t(b) + 1] += listStart[size_t(b)];
        lists.resize(size_t(listStart[size_t(bands)]));
        std::vector<int> fill(listStart.begin(), listStart.end() - 1);
        for (size_t i = 0; i < _commands.size(); ++i) {
            const DrawCommand& cmd = _commands[i];
            for (int b = bandOf(cmd.rowFirst), last = bandOf(cmd.rowEnd - 1); b <= last; ++b)
                lists[size_t(fill[size_t(b)]++)] = uint32_t(i);
        }
    }
    const bool wide = g_wideLoops && spans::haveAvx2();
    auto run = [this, wide](const DrawCommand& cmd, int y0, int y1, std::vector<int32_t>& scratch) {
        switch (cmd.step.kind) {
            case RecordedStep::Clear:
                runClear(cmd, y0, y1, wide);
                break;
            case RecordedStep::Fill:
                runFill(cmd, y0, y1, wide);
                break;
            case RecordedStep::Picture:
                runPicture(cmd, y0, y1, wide, scratch);
                break;
        }
    };
    if (bands == 1) {
        std::vector<int32_t> scratch;
        for (const DrawCommand& cmd : _commands) run(cmd, 0, _h, scratch);
    } else {
        runBands(bands, [&](int band) {
            std::vector<int32_t> scratch;
            const int y0 = bandTop(band), y1 = bandTop(band + 1);
            for (int i = listStart[size_t(band)]; i < listStart[size_t(band) + 1]; ++i)
                run(_commands[lists[size_t(i)]], y0, y1, scratch);
        });
    }
    _commands.clear();
}

std::vector<SoftwareCanvas::RecordedStep> SoftwareCanvas::recordedSteps() const {
    std::vector<RecordedStep> steps;
    steps.reserve(_commands.size());
    for (const DrawCommand& cmd : _commands) steps.push_back(cmd.step);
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
