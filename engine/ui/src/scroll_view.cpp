/*
 * Scrolls by changing the y of one inner node, which runs from topY (zero or less) up to 0. Finger
 * moves go through dragBy, while update advances at most one other motion a frame: a scrollTo*
 * tween first, then the spring back, then the glide after a release. These all end in
 * moveContentTo, which sets the position and reports the events. A new touch, a jump, a scrollTo*
 * or a new size calls stopMotion first, so an old motion does not pull against the new one.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/director.h"
#include "engine/core/input.h"

namespace eng {
namespace {
// Absorbs rounding in the summed frame times, so 18 frames of 1/60 s finish a 0.3 s tween instead
// of needing a nineteenth.
constexpr double kTimeEpsilon = 1e-6;
// Inertia: the speed left after one frame at 60 frames a second, and the speed below which it stops.
constexpr double kInertiaKeptPerFrame = 0.95;
constexpr float kMinSpeed = 20.0f;  // design units a second
// Beyond an end the content moves at half the finger's speed and brakes hard when gliding.
constexpr float kOverscrollResistance = 0.5f;
constexpr float kOverscrollBrakePerFrame = 0.5f;
constexpr double kBounceSeconds = 0.3;
// Finger moves of the last frames that make the release speed.
constexpr uint64_t kVelocityFrames = 4;

uint64_t currentFrame() {
    return Director::get().getFrameCount();
}
}  // namespace

ScrollView* ScrollView::create() {
    return eng::create<ScrollView>();
}

bool ScrollView::init() {
    if (!Widget::init()) return false;
    _inner = Node::create();
    // The base class call is needed here: the view's own addChild would put the node into _inner.
    Node::addChild(_inner, 0);
    _touchFront = Node::create();
    _touchFront->setName("scrollTouchFront");
    Node::addChild(_touchFront, INT_MAX);
    layOut();
    return true;
}

// ---- Sizes and positions ----

void ScrollView::setContentSize(const Size& viewSize) {
    Node::setContentSize(viewSize);
    // _inner is null until init has created it, and a size set before then is picked up by the
    // layOut call in init.
    if (_inner) layOut();
}

void ScrollView::setInnerContainerSize(const Size& size) {
    _requestedInner = size;
    layOut();
}

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

void ScrollView::layOut() {
    const Size& view = getContentSize();
    // The requested size stays untouched in _requestedInner, so it counts again when the view
    // changes. With a request of 200, a view 300 high gives content of 300, and shrinking the view
    // to 150 gives 200.
    _inner->setContentSize(
        Size(std::max(view.width, _requestedInner.width), std::max(view.height, _requestedInner.height)));
    _touchFront->setContentSize(view);
    stopMotion();
    // Set directly and not through moveContentTo, so a layout reports no event.
    _inner->setPosition(Vec2(0.0f, topY()));
}

float ScrollView::topY() const {
    return getContentSize().height - _inner->getContentSize().height;
}

float ScrollView::getScrolledPercentVertical() const {
    const double range = double(getContentSize().height) - double(_inner->getContentSize().height);
    // Avoids dividing by zero when nothing can scroll. With a view of 300 and content of 1000 the
    // range is -700: y = -350 gives 50, and y = 35, past the bottom, gives 105.
    if (range == 0.0) return 0.0f;
    return static_cast<float>(100.0 * (1.0 - double(_inner->getPositionY()) / range));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // Ends the running motions but not a held drag, which carries on from the new position.
    stopMotion();
    _inner->setPositionX(position.x);
    moveContentTo(position.y, true);
}

void ScrollView::jumpToTop() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), topY()));
}
void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(_inner->getPositionX(), bottomY()));
}

// ---- Moving the content ----

void ScrollView::emit(ScrollEventType type) {
    if (!_callback) return;
    RefPtr<ScrollView> keep(this);
    Callback callback = _callback;
    callback(this, type);
}

void ScrollView::moveContentTo(float y, bool reportEvenIfStill) {
    const float old = _inner->getPositionY();
    if (y == old && !reportEvenIfStill) return;
    _inner->setPositionY(y);
    RefPtr<ScrollView> keep(this);
    emit(ScrollEventType::Scrolling);
    // Read after the Scrolling callback, which may have resized the content.
    const float top = topY();
    if (top == bottomY()) return;
    // Fires only on crossing from inside: with top at -700, a move from -690 to -710 reports it,
    // but springing back from -710 to -700 does not.
    if (old > top && y <= top) emit(ScrollEventType::ScrollToTop);
    if (old < bottomY() && y >= bottomY()) emit(ScrollEventType::ScrollToBottom);
}

void ScrollView::stopMotion() {
    _velocity = 0.0f;
    _auto.active = false;
    _bounceBack.active = false;
}

void ScrollView::dragBy(float dy) {
    const float lo = topY(), hi = bottomY();
    const float y = _inner->getPositionY();
    float target = y + dy;
    if (!_bounce) {
        target = std::clamp(target, lo, hi);
    } else {
        // Inside the range the content follows the finger; beyond an end it follows at half speed.
        if (dy > 0.0f) {
            // With hi = 0, a drag of 30 from y = -10 uses 10 at full speed and halves the other
            // 20, ending at 10. From y = 10 the whole drag is halved, ending at 25. Dragging back
            // towards the range runs at full speed.
            if (y >= hi)
                target = y + dy * kOverscrollResistance;
            else if (target > hi)
                target = hi + (target - hi) * kOverscrollResistance;
        } else if (dy < 0.0f) {
            if (y <= lo)
                target = y + dy * kOverscrollResistance;
            else if (target < lo)
                target = lo + (target - lo) * kOverscrollResistance;
        }
        const float limit = getContentSize().height * 0.5f;
        target = std::clamp(target, lo - limit, hi + limit);
    }
    moveContentTo(target, false);
}

// Does not look at _bounce, so content that a jump left outside the range also springs back once a
// touch on it ends.
void ScrollView::startBounceIfOutside() {
    const float y = _inner->getPositionY();
    float target = y;
    ScrollEventType type = ScrollEventType::BounceTop;
    if (y < topY()) {
        target = topY();
    } else if (y > bottomY()) {
        target = bottomY();
        type = ScrollEventType::BounceBottom;
    } else {
        return;
    }
    // Stored before the event goes out, so a callback that jumps or starts a scrollTo* can still
    // stop it.
    _bounceBack = {true, y, target, 0.0, kBounceSeconds, true, currentFrame()};
    emit(type);
}

void ScrollView::startAutoscroll(float target, float seconds, bool attenuated) {
    stopMotion();
    // Negative times count as 0, and stepTween finishes such a tween on its first step without
    // dividing by the duration.
    _auto = {true,       _inner->getPositionY(), target, 0.0, std::max(0.0, double(seconds)),
             attenuated, currentFrame()};
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
    startAutoscroll(topY(), seconds, attenuated);
}
void ScrollView::scrollToBottom(float seconds, bool attenuated) {
    startAutoscroll(bottomY(), seconds, attenuated);
}

void ScrollView::onEnter() {
    Widget::onEnter();
    scheduleUpdate();
    // The view can enter again without a cleanup in between; the listener it has is kept, so there
    // is never a second one.
    if (_backstop) return;
    _backstop = TouchListener::create();
    _backstop->setSwallowTouches(true);
    // Does not look at _dragging, so a second finger that onTouchBegan refused is still swallowed
    // here.
    _backstop->onBegan = [this](Touch* t) {
        return isRunning() && isShownInWorld(this) && containsWorldPoint(this, t->getLocation());
    };
    addTouchListener(_backstop);
}

void ScrollView::cleanup() {
    Widget::cleanup();
    // Lets the next onEnter build a new listener.
    _backstop = nullptr;
}

void ScrollView::update(float dt) {
    RefPtr<ScrollView> keep(this);
    // Tweens step from the frame after the one they were started in.
    auto stepTween = [&](Tween& tw) {
        if (tw.startFrame == currentFrame()) return false;
        tw.elapsed += dt;
        const bool done = tw.elapsed >= tw.duration - kTimeEpsilon;
        const double t = done ? 1.0 : tw.elapsed / tw.duration;
        // Attenuated tweens start fast and slow down: half the time covers 0.75 of the way.
        const double eased = tw.attenuated ? 1.0 - (1.0 - t) * (1.0 - t) : t;
        const float y = done ? tw.to : static_cast<float>(tw.from + (double(tw.to) - tw.from) * eased);
        // Cleared before the move is reported, so a scrollTo* started from that callback is not
        // switched off again here.
        if (done) tw.active = false;
        moveContentTo(y, false);
        return done;
    };
    if (_auto.active) {
        if (stepTween(_auto)) emit(ScrollEventType::AutoscrollEnded);
        return;
    }
    if (_bounceBack.active) {
        stepTween(_bounceBack);
        return;
    }
    if (_velocity == 0.0f || _dragging) return;

    const float lo = topY(), hi = bottomY();
    float y = _inner->getPositionY() + _velocity * dt;
    if (!_bounce) {
        if (y < lo || y > hi) {
            y = std::clamp(y, lo, hi);
            _velocity = 0.0f;
        }
    } else if (y < lo || y > hi) {
        const float limit = getContentSize().height * 0.5f;
        if (y < lo - limit || y > hi + limit) {
            y = std::clamp(y, lo - limit, hi + limit);
            _velocity = 0.0f;
        }
        // Applied once per update, whatever dt is. Together with the usual slowdown, 600 units a
        // second becomes 285 after one frame at 60 frames a second.
        _velocity *= kOverscrollBrakePerFrame;
    }
    // Scaled by time, so one frame of 1/30 s keeps 0.9025, the same as two of 1/60 s.
    _velocity *= static_cast<float>(std::pow(kInertiaKeptPerFrame, double(dt) * 60.0));
    moveContentTo(y, false);
    // A speed set to zero at a clamp above also ends here, so content stopped beyond an end
    // springs back.
    if (std::fabs(_velocity) < kMinSpeed) {
        _velocity = 0.0f;
        startBounceIfOutside();
    }
}

// ---- The finger ----

bool ScrollView::onTouchBegan(Touch* touch) {
    if (_dragging || _direction == ScrollDirection::None) return false;
    if (!isRunning() || !isShownInWorld(this) || !containsWorldPoint(this, touch->getLocation()))
        return false;
    _dragging = true;
    _scrolling = false;
    _touchId = touch->getId();
    _recentMoves.clear();
    stopMotion();  // the finger catches the content
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!isTrackingTouch(touch->getId())) return;
    RefPtr<ScrollView> keep(this);
    // Measured from where the touch began and only vertically, so a sideways drag leaves the
    // buttons their touch.
    if (!_scrolling && std::fabs(touch->getLocation().y - touch->getStartLocation().y) > kDragThreshold) {
        _scrolling = true;
        cancelWidgetsHolding(touch->getId());
    }
    // Checked again because a callback run by the cancel above may have ended this drag. Movement
    // before the threshold is not made up for, so the content does not jump when scrolling starts.
    if (!_scrolling || !_dragging) return;
    // Finger moves in the view's own space, so a scaled view scrolls under the finger.
    const float dy =
        convertToNodeSpace(touch->getLocation()).y - convertToNodeSpace(touch->getPreviousLocation()).y;
    const uint64_t frame = currentFrame();
    _recentMoves.push_back({frame, dy});
    // Keeps the last four frames: at frame 10, moves from frames 7 to 10 stay and those from 6 go.
    _recentMoves.erase(std::remove_if(_recentMoves.begin(), _recentMoves.end(),
                                      [frame](const Move& m) { return m.frame + kVelocityFrames <= frame; }),
                       _recentMoves.end());
    dragBy(dy);
}

void ScrollView::endDrag(bool withInertia) {
    const bool scrolled = _scrolling;
    _dragging = _scrolling = false;
    float velocity = 0.0f;
    if (scrolled && withInertia && _inertiaEnabled) {
        // The finger's speed over the last frames, in fixed frame time so runs repeat exactly.
        const uint64_t frame = currentFrame();
        float sum = 0.0f;
        // Filtered again, since the finger may have rested after its last move. The divisor is
        // always four frames, so 40 units at 1/60 s a frame give 600 a second, and a rest of four
        // frames gives 0.
        for (const Move& m : _recentMoves)
            if (m.frame + kVelocityFrames > frame) sum += m.dy;
        velocity =
            static_cast<float>(sum / (double(kVelocityFrames) * Director::get().getAnimationInterval()));
    }
    _recentMoves.clear();
    // A fast release beyond an end glides first, and update starts the spring back when the glide
    // dies down.
    if (std::fabs(velocity) >= kMinSpeed) {
        _velocity = velocity;
    } else {
        startBounceIfOutside();
    }
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (isTrackingTouch(touch->getId())) endDrag(true);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (isTrackingTouch(touch->getId())) endDrag(false);
}

void ScrollView::cancelTouch() {
    if (_dragging) endDrag(false);
}

// Walks the whole tree under _inner and collects the holders before cancelling any. The callbacks
// that cancelTouch runs may remove nodes, which would upset the walk, and the references keep the
// collected widgets alive.
void ScrollView::cancelWidgetsHolding(int touchId) {
    std::vector<RefPtr<Widget>> holders;
    std::vector<Node*> stack{_inner};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (auto* w = dynamic_cast<Widget*>(n); w && w->isTrackingTouch(touchId)) holders.emplace_back(w);
        for (Node* c : n->getChildren()) stack.push_back(c);
    }
    for (auto& w : holders) w->cancelTouch();
}

// ---- Children ----

void ScrollView::addChild(Node* child) {
    // Being a child of _inner is what makes a node move with the content.
    _inner->addChild(child);
}
void ScrollView::addChild(Node* child, int localZOrder) {
    _inner->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _inner->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

}  // namespace eng
