/*
 * Steps a sprite through a list of pictures as a timed action. create() turns the per-frame delay
 * into one total duration, the base class feeds update() a progress from 0 to 1, and update()
 * turns that into a frame index for show(). startWithTarget() must run first: it finds the sprite
 * and saves the picture that update() or stop() may put back.
 */
#include "engine/media/animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/media/sprite.h"
#include "engine/render/picture_cache.h"

namespace eng {
namespace {
constexpr const char* kTag = "animate";
// Frame boundaries are sums of 1/60 s steps; a boundary reached within this share of a frame counts as
// reached.
constexpr double kFrameEpsilon = 1e-4;
}  // namespace

Animate* Animate::create(const std::vector<std::string>& pictures, float delayPerFrame, unsigned loops,
                         bool restoreOriginalFrame) {
    // Zero loops count as one, and a negative or NaN delay as 0. Four pictures at 0.1 s with 2
    // loops last 0.8 s.
    const unsigned rounds = std::max(1u, loops);
    const double delay = delayPerFrame > 0.0f ? double(delayPerFrame) : 0.0;
    auto* a = new Animate(delay * double(pictures.size()) * double(rounds));
    a->_frames = pictures;
    // Every frame decoded before the animation first shows it.
    PictureCache::get().prefetch(pictures);
    a->_delay = float(delay);
    a->_loops = rounds;
    a->_restore = restoreOriginalFrame;
    a->autorelease();
    return a;
}

std::vector<std::string> Animate::numberedFrames(const std::string& pattern, int first, int last) {
    // Finds the integer field: '%', an optional '0', an optional width, 'd'.
    size_t at = std::string::npos, fieldEnd = 0;
    bool zeroPad = false;
    int width = 0;
    // The first field that matches wins; a '%' followed by something else is passed over as plain
    // text.
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t j = i + 1;
        bool zero = false;
        if (pattern[j] == '0') {
            zero = true;
            ++j;
        }
        int w = 0;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && w < 100)
            w = w * 10 + (pattern[j++] - '0');
        if (j < pattern.size() && pattern[j] == 'd') {
            at = i;
            fieldEnd = j + 1;
            zeroPad = zero;
            width = w;
            break;
        }
    }
    std::vector<std::string> out;
    if (at == std::string::npos) {
        ENG_LOGW(kTag, "frame pattern \"%s\" has no %%d field; write e.g. \"coin_%%d.png\"", pattern.c_str());
        return out;
    }
    const int step = first <= last ? 1 : -1;
    // Both ends are included and the count may run down: 3 to 1 gives 3, 2, 1. The wide type lets
    // the lowest int be negated.
    for (long long n = first;; n += step) {
        std::string num = std::to_string(n < 0 ? -n : n);
        if (int(num.size()) < width) num.insert(0, size_t(width) - num.size(), zeroPad ? '0' : ' ');
        // The sign goes on after padding and does not count towards the width, so -5 with "%03d"
        // becomes "-005".
        if (n < 0) num.insert(0, 1, '-');
        out.push_back(pattern.substr(0, at) + num + pattern.substr(fieldEnd));
        if (n == last) break;
    }
    return out;
}

Action* Animate::clone() const {
    return Animate::create(_frames, _delay, _loops, _restore);
}

Action* Animate::reverse() const {
    std::vector<std::string> frames(_frames.rbegin(), _frames.rend());
    return Animate::create(frames, _delay, _loops, _restore);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _sprite = dynamic_cast<Sprite*>(target);
    // No frame is shown yet, so show(0) below cannot be skipped as a repeat from an earlier run.
    _shown = -1;
    if (!_sprite) {
        ENG_LOGW(kTag, "frame animation run on a %s; it only animates sprites",
                 target ? target->getClassName().c_str() : "null node");
        return;
    }
    // Must be read before show(0) replaces the picture.
    _original = _sprite->getTextureName();
    if (!_frames.empty()) show(0);
}

void Animate::show(int index) {
    if (index == _shown || !_sprite) return;
    _shown = index;
    _sprite->Sprite::setTexture(_frames[size_t(index)]);
}

void Animate::update(float t) {
    if (!_sprite || !_target || _frames.empty()) return;
    const size_t total = _frames.size() * size_t(_loops);
    if (t >= 1.0f) {
        if (_restore) {
            // The sprite leaves the frame list here, so the index is forgotten and a later show()
            // of the same frame still takes effect.
            _shown = -1;
            _sprite->Sprite::setTexture(_original);
        } else {
            show(int(_frames.size()) - 1);
        }
        return;
    }
    // With 4 frames and 2 loops, t = 0.5 gives step 4, which is frame 0 of the second round. The
    // cap below keeps the added epsilon from reaching step 8.
    const double k = std::floor(std::max(0.0, double(t)) * double(total) + kFrameEpsilon);
    const size_t step = std::min(total - 1, size_t(k));
    show(int(step % _frames.size()));
}

void Animate::stop() {
    // Also covers an animation stopped before its end. It reads _target, so it comes ahead of the
    // base class's stop().
    if (_restore && _sprite && _target) {
        _shown = -1;
        _sprite->Sprite::setTexture(_original);
    }
    _sprite = nullptr;
    ActionInterval::stop();
}

}  // namespace eng
