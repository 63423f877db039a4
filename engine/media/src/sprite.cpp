/*
 * Keeps a picture name and its size on a node and draws it as one rectangle. Both setters and the
 * picture initialiser pass through setTexture(), which keeps the name and content size in step.
 */
#include "engine/media/sprite.h"

#include "engine/core/canvas.h"
#include "engine/render/picture_cache.h"

namespace eng {

Sprite* Sprite::create(const std::string& picture) {
    return eng::create<Sprite>(picture);
}

Sprite* Sprite::create() {
    return eng::create<Sprite>();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::init(const std::string& picture) {
    // The base set-up comes first, as setTexture() changes the node's content size.
    if (!init()) return false;
    setTexture(picture);
    return true;
}

void Sprite::setTexture(const std::string& picture) {
    _picture = picture;
    setContentSize(picture.empty() ? Size::ZERO : PictureCache::get().sizeOf(picture));
    // Decoded while the scene is built, not at its first draw.
    PictureCache::get().prefetch(picture);
}

// Copies only the picture, not the flips; a null sprite clears it.
void Sprite::setTextureFrom(const Sprite* other) {
    setTexture(other ? other->_picture : std::string());
}

void Sprite::draw(Canvas& canvas, const Affine& toWorld) {
    if (_picture.empty()) return;
    const Size& s = getContentSize();
    // A source rectangle starting at 1 with height -1 reads the picture upside down.
    const Rect source = _flippedY ? Rect(0, 1, 1, -1) : Rect(0, 0, 1, 1);
    canvas.drawPicture(toWorld, _picture, Rect(0, 0, s.width, s.height), source, getColor(), getOpacity(),
                       _flippedX);
}

void Sprite::inspect(NodeInfo& info) const {
    info.picture = _picture;
    info.flippedX = _flippedX;
    info.flippedY = _flippedY;
}

}  // namespace eng
