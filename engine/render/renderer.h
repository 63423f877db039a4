#pragma once
// Drawing whole scenes and frames onto a Canvas, and the off-screen screenshot path.
#include <cstdint>
#include <string>

#include "engine/core/canvas.h"

namespace eng {

class Node;

// Draws a scene (or any subtree) back to front: draw order as collectDrawOrder gives it, hidden subtrees left
// out; a node whose clipsChildren() is true draws itself, then its children clipped to its content box (they
// are drawn over it, whatever their z); a node whose gridWarp() answers true draws its children the same way,
// through its bend (each piece moved by the displacement of the grid under it). Each node draws with
// node->getNodeToWorldTransform().
void drawScene(Node* scene, Canvas& canvas);
// One frame as the window shows it: black, the director's scene to draw, and the black overlay of a
// transition (alpha getTransitionFade()).
void drawFrame(Canvas& canvas);
// Writes RGBA8 rows (row 0 at the top) as a PNG file; false and one log line on failure.
bool savePng(const std::string& path, int width, int height, const uint8_t* rgba);
// Renders the current frame off-screen at the director's frame size (pixels) and writes it as a PNG: the
// settings panel's share picture and the runner's screenshot key. False and one log line on failure.
bool saveScreenshot(const std::string& path);

}  // namespace eng
