/*
 * Shows part of a sprite's picture according to a percentage, and provides two actions that
 * animate that percentage. The inner sprite supplies the picture, size, tint and flips, while this
 * node supplies the transform and does the drawing. getShownFraction() turns percentage, midpoint
 * and change rate into a rectangle of fractions, which draw() uses both for the place on the node
 * and for the part of the picture.
 */
#include "engine/media/progress_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/canvas.h"

namespace eng {
namespace {
// Written so that NaN fails the comparison and ends up as 0.
float clamp01(float v) {
    return v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
}  // NaN -> 0
uint8_t mulByte(uint8_t a, uint8_t b) {
    return uint8_t((unsigned(a) * unsigned(b) + 127u) / 255u);
}

template <class T>
T* pooled(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return eng::create<ProgressTimer>(sprite);
}

ProgressTimer* ProgressTimer::create(const std::string& picture) {
    return eng::create<ProgressTimer>(Sprite::create(picture));
}

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!init()) return false;
    setSprite(sprite);
    return true;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _rate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percent) {
    // Clamp to the exact bounds so a round that runs out reads back exactly 0.
    if (!(percent > 0.0f)) percent = 0.0f;
    if (percent > 100.0f) percent = 100.0f;
    _percentage = percent;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    syncContentSize();
}

// Creates the inner sprite on first use, so a bar made without one can still be given a picture.
void ProgressTimer::setTexture(const std::string& picture) {
    if (!_sprite) _sprite = Sprite::create();
    _sprite->setTexture(picture);
    syncContentSize();
}

void ProgressTimer::syncContentSize() {
    const Size s = _sprite ? _sprite->getContentSize() : Size::ZERO;
    // Sets the size only when it differs, since draw() calls this every time.
    if (s != getContentSize()) setContentSize(s);
}

Rect ProgressTimer::getShownFraction() const {
    const float alpha = _percentage / 100.0f;
    // A rate of 1 makes an axis follow the percentage and 0 keeps it full. At 25% with rate (1,
    // 0), the part is 0.25 wide and 1 high; it starts at 0, 0.375 or 0.75 for a midpoint x of 0,
    // 0.5 or 1.
    const float fw = (1.0f - _rate.x) + _rate.x * alpha;
    const float fh = (1.0f - _rate.y) + _rate.y * alpha;
    return Rect(_midpoint.x * (1.0f - fw), _midpoint.y * (1.0f - fh), fw, fh);
}

void ProgressTimer::draw(Canvas& canvas, const Affine& toWorld) {
    syncContentSize();  // the inner sprite may have been re-textured directly
    if (!_sprite || _sprite->getTextureName().empty()) return;
    const Rect f = getShownFraction();
    // An empty part, as at 0% with a rate of 1 on some axis, draws nothing.
    if (f.size.width <= 0.0f || f.size.height <= 0.0f) return;
    const Size& s = getContentSize();
    const Rect local(f.origin.x * s.width, f.origin.y * s.height, f.size.width * s.width,
                     f.size.height * s.height);
    Rect source = f;
    // Mirroring applies to the whole picture, so the shown part comes from the mirrored side.
    if (_sprite->isFlippedX()) source.origin.x = 1.0f - f.origin.x - f.size.width;
    // A vertical flip is given as a negative height starting from the upper edge: a part from 0 to
    // 0.25 reads the picture from 1 down to 0.75. The horizontal flip goes to the canvas as a
    // flag.
    if (_sprite->isFlippedY())
        source = Rect(source.origin.x, 1.0f - f.origin.y, source.size.width, -f.size.height);
    const Color3B a = getColor(), b = _sprite->getColor();
    const Color3B tint(mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b));
    canvas.drawPicture(toWorld, _sprite->getTextureName(), local, source, tint,
                       mulByte(getOpacity(), _sprite->getOpacity()), _sprite->isFlippedX());
}

void ProgressTimer::inspect(NodeInfo& info) const {
    info.picture = _sprite ? _sprite->getTextureName() : std::string();
    info.percent = _percentage;
}

// ---- Actions ----

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo(duration);
    a->_to = percent;
    return pooled(a);
}
Action* ProgressTo::clone() const {
    return ProgressTo::create(float(getDuration()), _to);
}
// The start value is read from the bar here and not at creation, so the action continues from
// whatever is shown when it begins. On a node of another type _bar is null and update() does
// nothing.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _bar = dynamic_cast<ProgressTimer*>(target);
    _from = _bar ? _bar->getPercentage() : 0.0f;
}
void ProgressTo::update(float t) {
    // The end is set directly, so float rounding cannot leave the bar just short of _to.
    if (_bar && _target) _bar->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* a = new ProgressFromTo(duration);
    a->_from = from;
    a->_to = to;
    return pooled(a);
}
Action* ProgressFromTo::clone() const {
    return ProgressFromTo::create(float(getDuration()), _from, _to);
}
// Both ends are known in advance, so reversing is a swap of the two.
Action* ProgressFromTo::reverse() const {
    return ProgressFromTo::create(float(getDuration()), _to, _from);
}
// Unlike ProgressTo, the bar's current value is ignored, and the first update jumps to _from.
void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _bar = dynamic_cast<ProgressTimer*>(target);
}
void ProgressFromTo::update(float t) {
    if (_bar && _target) _bar->setPercentage(t >= 1.0f ? _to : _from + (_to - _from) * t);
}

}  // namespace eng
