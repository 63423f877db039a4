#pragma once
// Private to the renderer: a recorded step of the software canvas and what drawing it needs, worked out once
// when it is recorded, so that every band of rows it touches only walks its own rows.
#include <cstdint>

#include "engine/render/software_canvas.h"

namespace eng {

// One side of a quad in pixels: it crosses the rows whose centre yc has lo <= yc < hi, at
// x = x0 + (yc - y0) * slope.
struct QuadEdge {
    double lo = 0.0, hi = 0.0;
    double x0 = 0.0, y0 = 0.0, slope = 0.0;
};

struct DrawCommand {
    SoftwareCanvas::RecordedStep step;
    // Rows [rowFirst, rowEnd) may hold covered pixel centres (within the clip); none when equal.
    int rowFirst = 0, rowEnd = 0;
    QuadEdge edges[4];
    // Pictures: the texel (in texels, row 0 at the top) under pixel centre (X, Y) is
    // (u0 + X * dux + Y * duy, v0 + X * dvx + Y * dvy); du, dv are the steps along a row in 16.16 fixed
    // point.
    double u0 = 0.0, v0 = 0.0, dux = 0.0, dvx = 0.0, duy = 0.0, dvy = 0.0;
    int64_t du = 0, dv = 0;
    // The picture is not turned: the texel column depends on x alone and the texel row on y alone.
    bool upright = false;
    // Tint white and opacity 255: texels are blended as they are.
    bool plain = false;
};

}  // namespace eng
