/*
 * Defines the shared constants and the two larger Affine operations, inversion and the bounding
 * box of a transformed rectangle. The matrix arithmetic stays in double, and the box is narrowed
 * to float only when it is returned.
 */
#include "engine/base/geometry.h"

#include <algorithm>

namespace eng {

const Vec2 Vec2::ZERO{0.0f, 0.0f};
const Size Size::ZERO{0.0f, 0.0f};
const Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};
const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};

Affine Affine::inverse() const {
    const double det = a * d - b * c;
    Affine r;
    if (det == 0.0 || !std::isfinite(det)) {
        // A node scaled to 0 covers no point: send every point far away so no hit test matches.
        r.a = r.b = r.c = r.d = 0.0;
        // Large, yet still within float range, so apply() yields a finite point.
        r.tx = r.ty = 1e30;
        return r;
    }
    const double inv = 1.0 / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Undoes the translation in the inverted axes: with scale 2 and tx 10 this gives -20 * 0.25 =
    // -5, so 14 maps back to 7 - 5 = 2.
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

Rect Affine::applyToRect(const Rect& rect) const {
    const double x0 = rect.origin.x, y0 = rect.origin.y;
    const double x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    // Rotation or a negative scale can make any corner the extreme one, so all four are
    // transformed.
    const double xs[4] = {a * x0 + c * y0 + tx, a * x1 + c * y0 + tx, a * x0 + c * y1 + tx,
                          a * x1 + c * y1 + tx};
    const double ys[4] = {b * x0 + d * y0 + ty, b * x1 + d * y0 + ty, b * x0 + d * y1 + ty,
                          b * x1 + d * y1 + ty};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    return Rect(static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX),
                static_cast<float>(maxY - minY));
}

}  // namespace eng
