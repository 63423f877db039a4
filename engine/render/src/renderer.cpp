/*
 * Draws a tree of nodes onto a canvas and writes pixels out as PNG. The visible nodes are
 * flattened into a list, sorted by global Z and drawn; a node that clips or bends its children
 * draws them as a nested list, so global Z never moves a node across that border. drawFrame adds
 * the black background and the transition fade, and saveScreenshot runs it on a new software
 * canvas.
 */
#include "engine/render/renderer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/software_canvas.h"
#include "engine/render/src/warp_canvas.h"

namespace eng {
namespace {
constexpr const char* kTag = "render";

// Draw order of a subtree as collectDrawOrder builds it, except that the children of a clipping or bending
// node are left out: they are drawn with it, inside its clip or through its bend.
void collect(Node* n, std::vector<Node*>& out, bool descend) {
    // A hidden node hides its whole subtree.
    if (!n->isVisible()) return;
    const auto& kids = n->getChildren();
    size_t i = 0;
    const bool into = descend && !n->clipsChildren() && !n->gridWarp(nullptr);
    // Relies on the children being sorted by local Z: with -1, 0 and 2, the first is drawn before
    // the node and the others after it.
    if (into)
        for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], out, true);
    out.push_back(n);
    if (into)
        for (; i < kids.size(); ++i) collect(kids[i], out, true);
}

void sortByGlobalZ(std::vector<Node*>& list) {
    const bool any =
        std::any_of(list.begin(), list.end(), [](const Node* n) { return n->getGlobalZOrder() != 0.0f; });
    // The sort is stable, so nodes of equal global Z keep their tree order.
    if (any)
        std::stable_sort(list.begin(), list.end(), [](const Node* a, const Node* b) {
            return a->getGlobalZOrder() < b->getGlobalZOrder();
        });
}

void drawList(std::vector<Node*>& list, Canvas& canvas);

void drawNode(Node* n, Canvas& canvas) {
    const Affine toWorld = n->getNodeToWorldTransform();
    // Drawn before the clip is pushed, so a node's own content is not cut by it.
    n->draw(canvas, toWorld);
    if (n->getChildren().empty()) return;
    GridWarp warp;
    const bool clips = n->clipsChildren(), bends = n->gridWarp(&warp);
    if (!clips && !bends) return;
    if (clips) {
        const Size& s = n->getContentSize();
        canvas.pushClip(toWorld.applyToRect(Rect(0, 0, s.width, s.height)));
    }
    std::vector<Node*> inner;
    // All children come after the node here, even those with negative local Z.
    for (Node* child : n->getChildren()) collect(child, inner, true);
    if (bends) {
        WarpCanvas bent(canvas, warp, toWorld);
        drawList(inner, bent);
    } else {
        drawList(inner, canvas);
    }
    if (clips) canvas.popClip();
}

void drawList(std::vector<Node*>& list, Canvas& canvas) {
    sortByGlobalZ(list);
    for (Node* n : list) drawNode(n, canvas);
}
}  // namespace

void drawScene(Node* scene, Canvas& canvas) {
    if (!scene) return;
    std::vector<Node*> list;
    collect(scene, list, true);
    drawList(list, canvas);
}

void drawFrame(Canvas& canvas) {
    Director& d = Director::get();
    const Size win = d.getWinSize();
    const Rect all(0, 0, win.width, win.height);
    // On a software canvas clear also discards the commands recorded so far.
    if (auto* soft = dynamic_cast<SoftwareCanvas*>(&canvas))
        soft->clear(Color4B(0, 0, 0, 255));
    else
        canvas.fillRect(Affine::identity(), all, Color4B(0, 0, 0, 255));
    drawScene(d.getSceneToDraw(), canvas);
    const float fade = d.getTransitionFade();
    // A fade of 0.5 gives 127.5, rounded to alpha 128.
    const long alpha = std::lround(std::clamp(fade, 0.0f, 1.0f) * 255.0f);
    if (alpha > 0) canvas.fillRect(Affine::identity(), all, Color4B(0, 0, 0, uint8_t(alpha)));
    // The software canvas only records commands until it is flushed.
    if (auto* soft = dynamic_cast<SoftwareCanvas*>(&canvas)) soft->flush();
}

bool savePng(const std::string& path, int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) {
        ENG_LOGW(kTag, "savePng %s: nothing to write (%d x %d)", path.c_str(), width, height);
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width);
    img.height = png_uint_32(height);
    img.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are tightly packed, top row first.
    if (!png_image_write_to_file(&img, path.c_str(), 0, rgba, 0, nullptr)) {
        ENG_LOGW(kTag, "could not write %s (%s); check that the folder exists and is writable", path.c_str(),
                 img.message);
        png_image_free(&img);
        return false;
    }
    png_image_free(&img);
    return true;
}

bool saveScreenshot(const std::string& path) {
    const Size frame = Director::get().getFrameSize();
    const int w = int(std::lround(frame.width)), h = int(std::lround(frame.height));
    // The limit also bounds the canvas memory: 16384 x 16384 at 4 bytes a pixel is 1 GiB.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        ENG_LOGW(kTag, "screenshot %s: the frame size is %d x %d; set it with Director::setFrameSize",
                 path.c_str(), w, h);
        return false;
    }
    SoftwareCanvas canvas(w, h);
    drawFrame(canvas);
    return savePng(path, w, h, canvas.pixels());
}

}  // namespace eng
