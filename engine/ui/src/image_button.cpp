/*
 * Draws one of three pictures chosen from the enabled and highlighted flags, and turns one
 * finger's touch into the phases a callback hears. onTouchBegan stores the touch id, and the later
 * handlers ignore a touch with another id. A release or a cancel clears the tracking flags before
 * it calls emit. wouldTakeTouchAt is the hit test for the start, the moves and the release alike,
 * so a button that is disabled while held answers its release with Cancelled.
 */
#include "engine/ui/image_button.h"

#include "engine/core/canvas.h"
#include "engine/core/input.h"
#include "engine/ui/src/picture_size.h"

namespace eng {

ImageButton* ImageButton::create(const std::string& normal, const std::string& pressed,
                                 const std::string& disabled) {
    return eng::create<ImageButton>(normal, pressed, disabled);
}

bool ImageButton::init() {
    return init("", "", "");
}

bool ImageButton::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    loadTextures(normal, pressed, disabled);
    return true;
}

void ImageButton::loadTextureNormal(const std::string& file) {
    _normal = file;
    _normalSize = pictureSizeOf(file);
    // Only the normal picture sets the content size; draw centres the others on that box.
    setContentSize(_normalSize);
}

void ImageButton::loadTexturePressed(const std::string& file) {
    _pressed = file;
    _pressedSize = pictureSizeOf(file);
}

void ImageButton::loadTextureDisabled(const std::string& file) {
    _disabled = file;
    _disabledSize = pictureSizeOf(file);
}

void ImageButton::loadTextures(const std::string& normal, const std::string& pressed,
                               const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

const std::string& ImageButton::getCurrentPicture() const {
    if (!_enabled) return _disabled.empty() ? _normal : _disabled;
    if (isHighlighted() && !_pressed.empty()) return _pressed;
    return _normal;
}

const Size& ImageButton::currentSize() const {
    const std::string& current = getCurrentPicture();
    // The comparison is by address: getCurrentPicture returns a reference to one of the members,
    // so two looks that share a file name are still told apart.
    if (&current == &_disabled) return _disabledSize;
    if (&current == &_pressed) return _pressedSize;
    return _normalSize;
}

bool ImageButton::wouldTakeTouchAt(const Vec2& worldPoint) const {
    return _enabled && _touchEnabled && isRunning() && isShownInWorld(this) &&
           containsWorldPoint(this, worldPoint);
}

void ImageButton::emit(TouchEventType type) {
    if (!_callback) return;
    // The callback may drop the last reference to this button or replace the callback itself.
    RefPtr<ImageButton> keep(this);
    // A copy runs, because a callback that replaces _callback would otherwise destroy the function
    // while it is executing.
    Callback callback = _callback;
    callback(this, type);
}

bool ImageButton::onTouchBegan(Touch* touch) {
    if (!wouldTakeTouchAt(touch->getLocation())) return false;
    // A second finger on a held button is taken and swallowed too (blockers stay tight), but not followed.
    if (_tracking) return true;
    _tracking = true;
    _highlighted = true;
    _touchId = touch->getId();
    emit(TouchEventType::Began);
    return true;
}

void ImageButton::onTouchMoved(Touch* touch) {
    if (!isTrackingTouch(touch->getId())) return;
    // Sliding off drops the pressed look but keeps the touch, so sliding back on restores it.
    _highlighted = wouldTakeTouchAt(touch->getLocation());
    emit(TouchEventType::Moved);
}

void ImageButton::onTouchEnded(Touch* touch) {
    if (!isTrackingTouch(touch->getId())) return;
    // Cleared first, so a callback that calls cancelTouch finds nothing held and no second
    // Cancelled follows.
    _tracking = _highlighted = false;
    emit(wouldTakeTouchAt(touch->getLocation()) ? TouchEventType::Ended : TouchEventType::Cancelled);
}

void ImageButton::onTouchCancelled(Touch* touch) {
    if (isTrackingTouch(touch->getId())) cancelTouch();
}

void ImageButton::cancelTouch() {
    if (!_tracking) return;
    _tracking = _highlighted = false;
    emit(TouchEventType::Cancelled);
}

void ImageButton::draw(Canvas& canvas, const Affine& toWorld) {
    const std::string& picture = getCurrentPicture();
    if (picture.empty()) return;
    const Size& size = currentSize();
    const float scale = (_enabled && isHighlighted()) ? 1.0f + _zoom : 1.0f;
    const Size& box = getContentSize();
    // With zoom 0.1, a 100 x 40 picture on a box of its own size is drawn 110 x 44 from (-5, -2),
    // so it grows about the centre.
    const float w = size.width * scale, h = size.height * scale;
    const Rect local(box.width * 0.5f - w * 0.5f, box.height * 0.5f - h * 0.5f, w, h);
    canvas.drawPicture(toWorld, picture, local, Rect(0, 0, 1, 1), getColor(), getOpacity(), _flippedX);
}

void ImageButton::inspect(NodeInfo& info) const {
    info.picture = getCurrentPicture();
    info.flippedX = _flippedX;
    info.enabled = _enabled;
}

}  // namespace eng
