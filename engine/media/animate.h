#pragma once
// Frame animation: a sprite shows a list of picture files in turn.
#include <string>
#include <vector>

#include "engine/core/action.h"

namespace eng {

class Sprite;

// Shows pictures[k] from k x delay seconds on, for `loops` rounds (duration = frames x delay x loops). The
// list may repeat names (1, 2, 3, 4, 3, 4). The sprite's content size follows the frame shown. At the end the
// last frame stays, or with restoreOriginalFrame the picture the sprite had when the action started comes
// back (also when the action is stopped early). On a node that is not a Sprite it does nothing.
class Animate : public ActionInterval {
  public:
    // delayPerFrame in seconds; loops 0 counts as 1.
    static Animate* create(const std::vector<std::string>& pictures, float delayPerFrame, unsigned loops = 1,
                           bool restoreOriginalFrame = false);
    // File names from a pattern with one integer field ("coin_%d.png", "coin_%02d.png"), first to last
    // inclusive (counting down when first > last). A pattern without a field gives an empty list and a log
    // line.
    static std::vector<std::string> numberedFrames(const std::string& pattern, int first, int last);

    Action* clone() const override;
    // The frames in reverse order.
    Action* reverse() const override;
    // The usual action hooks; starting shows the first frame at once.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

    // The settings it was made with.
    const std::vector<std::string>& getFrames() const { return _frames; }
    float getDelayPerFrame() const { return _delay; }
    unsigned getLoops() const { return _loops; }
    bool restoresOriginalFrame() const { return _restore; }
    // Index into getFrames() of the frame shown, -1 before the first.
    int getCurrentFrameIndex() const { return _shown; }

  private:
    Animate(double duration) : ActionInterval(duration) {}
    void show(int index);

    std::vector<std::string> _frames;
    float _delay = 0.0f;
    unsigned _loops = 1;
    bool _restore = false;
    Sprite* _sprite = nullptr;
    std::string _original;
    int _shown = -1;
};

}  // namespace eng
