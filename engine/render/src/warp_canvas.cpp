#include "engine/render/src/warp_canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/picture_cache.h"

namespace eng {
namespace {
// A picture is cut into this many pieces a grid cell, so the bend between vertices looks smooth, and into
// at most kMaxPieces a side, however small the cells.
constexpr double kPiecesPerCell = 4.0;
constexpr int kMaxPieces = 48;
}  // namespace

WarpCanvas::WarpCanvas(Canvas& target, const GridWarp& warp, const Affine& gridToWorld)
    : _target(target), _warp(warp), _gridToWorld(gridToWorld), _worldToGrid(gridToWorld.inverse()) {}

Vec2 WarpCanvas::worldOffsetAt(const Vec2& world) const {
    const GridWarp& w = _warp;
    if (w.columns <= 0 || w.rows <= 0 || w.offsets.size() != size_t(w.columns + 1) * size_t(w.rows + 1))
        return Vec2();
    const Vec2 p = _worldToGrid.apply(world);
    const double u = (double(p.x) - w.area.origin.x) / w.area.size.width * w.columns;
    const double v = (double(p.y) - w.area.origin.y) / w.area.size.height * w.rows;
    if (!(u >= 0.0 && u <= w.columns && v >= 0.0 && v <= w.rows)) return Vec2();
    // Between the four vertices of the cell, weighted by the distance to each.
    const int i = std::min(int(u), w.columns - 1), j = std::min(int(v), w.rows - 1);
    const double fu = u - i, fv = v - j;
    auto at = [&w](int x, int y) { return w.offsets[size_t(y) * size_t(w.columns + 1) + size_t(x)]; };
    const Vec2 a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
    const double dx = (a.x * (1 - fu) + b.x * fu) * (1 - fv) + (c.x * (1 - fu) + d.x * fu) * fv;
    const double dy = (a.y * (1 - fu) + b.y * fu) * (1 - fv) + (c.y * (1 - fu) + d.y * fu) * fv;
    // The displacement is in the grid's space: turn it with the grid's transform, without the translation.
    const Affine& m = _gridToWorld;
    return {float(m.a * dx + m.c * dy), float(m.b * dx + m.d * dy)};
}

Affine WarpCanvas::moved(const Affine& toWorld, const Rect& local) const {
    const Vec2 centre = toWorld.apply(Vec2(local.getMidX(), local.getMidY()));
    const Vec2 off = worldOffsetAt(centre);
    return Affine::translation(off.x, off.y) * toWorld;
}

void WarpCanvas::drawPicture(const Affine& toWorld, const std::string& picture, const Rect& local,
                             const Rect& source, Color3B tint, uint8_t opacity, bool flipX) {
    if (picture.empty() || opacity == 0) return;
    if (!PictureCache::get().pixelsOf(picture)) {
        _target.drawPicture(moved(toWorld, local), picture, local, source, tint, opacity, flipX);
        return;
    }
    // How many cells the picture spans along each of its sides, measured in the grid's space.
    const Affine toGrid = _worldToGrid * toWorld;
    const Vec2 o = toGrid.apply(local.origin);
    const Vec2 ex = toGrid.apply(Vec2(local.getMaxX(), local.getMinY())) - o;
    const Vec2 ey = toGrid.apply(Vec2(local.getMinX(), local.getMaxY())) - o;
    const double cellW = _warp.area.size.width / std::max(1, _warp.columns);
    const double cellH = _warp.area.size.height / std::max(1, _warp.rows);
    auto pieces = [&](const Vec2& side) {
        const double n = std::ceil((std::fabs(side.x) / cellW + std::fabs(side.y) / cellH) * kPiecesPerCell);
        return std::isfinite(n) ? std::clamp(int(n), 1, kMaxPieces) : 1;
    };
    const int nx = pieces(ex), ny = pieces(ey);
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const float u0 = float(i) / float(nx), u1 = float(i + 1) / float(nx);
            const float v0 = float(j) / float(ny), v1 = float(j + 1) / float(ny);
            const Rect piece(local.origin.x + local.size.width * u0, local.origin.y + local.size.height * v0,
                             local.size.width * (u1 - u0), local.size.height * (v1 - v0));
            // A mirrored picture shows the mirrored part of its source in each piece.
            const float su0 = flipX ? 1.0f - u1 : u0;
            const Rect part(source.origin.x + source.size.width * su0,
                            source.origin.y + source.size.height * v0, source.size.width * (u1 - u0),
                            source.size.height * (v1 - v0));
            _target.drawPicture(moved(toWorld, piece), picture, piece, part, tint, opacity, flipX);
        }
    }
}

void WarpCanvas::fillRect(const Affine& toWorld, const Rect& local, Color4B color) {
    _target.fillRect(moved(toWorld, local), local, color);
}

void WarpCanvas::strokeRect(const Affine& toWorld, const Rect& local, Color4B color, float width) {
    _target.strokeRect(moved(toWorld, local), local, color, width);
}

void WarpCanvas::drawText(const Affine& toWorld, const std::string& text, const Rect& box,
                          const TextStyle& style, uint8_t opacity) {
    _target.drawText(moved(toWorld, box), text, box, style, opacity);
}

}  // namespace eng
