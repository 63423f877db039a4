#pragma once
// A button drawn from picture files: normal, pressed and disabled pictures, a zoom while pressed and a touch
// callback that hears every phase of the touch it takes.
#include <functional>
#include <string>

#include "engine/ui/widget.h"

namespace eng {

// The phases a button's callback hears. Ended comes only for a release on the button (where it would take
// a new touch); a release anywhere else, a cancelled touch, or a drag that scrolls the list the button is in
// gives Cancelled.
enum class TouchEventType { Began, Moved, Ended, Cancelled };

class ImageButton : public Widget {
  public:
    // The callback gets the button as sender and the phase.
    using Callback = std::function<void(Ref* sender, TouchEventType type)>;

    // A button showing `normal`; an empty `pressed` or `disabled` name means none (the normal picture shows
    // instead). Content size = the normal picture's size; anchor (0.5, 0.5).
    static ImageButton* create(const std::string& normal, const std::string& pressed = "",
                               const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);

    // New pictures; the content size follows the normal picture.
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const std::string& getNormalPicture() const { return _normal; }
    const std::string& getPressedPicture() const { return _pressed; }
    const std::string& getDisabledPicture() const { return _disabled; }
    // The picture shown now: disabled, else pressed (while a touch is held on the button), else normal.
    const std::string& getCurrentPicture() const;

    // Extra size while pressed, as a fraction: the picture is drawn at scale 1 + zoom about the button's
    // centre while a touch is held on it. 0 = no zoom; default 0.1. The touch box does not change.
    void setZoomScale(float zoom) { _zoom = zoom; }
    float getZoomScale() const { return _zoom; }

    // Mirrors the drawn picture horizontally; the touch box does not change.
    void setFlippedX(bool flipped) { _flippedX = flipped; }
    bool isFlippedX() const { return _flippedX; }

    // A disabled button shows its disabled picture and takes no touches. A touch held while the button is
    // disabled (or hidden) ends as Cancelled.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // While off the button takes no touches but looks as usual.
    void setTouchEnabled(bool enabled) { _touchEnabled = enabled; }
    bool isTouchEnabled() const { return _touchEnabled; }

    // Replaces the callback (nullptr: none; the button still takes and swallows touches).
    void addTouchEventListener(Callback callback) { _callback = std::move(callback); }

    // A touch is held on the button now (the pressed look shows).
    bool isHighlighted() const { return _tracking && _highlighted; }
    // Whether a touch at this world point (design units) would be taken now.
    bool wouldTakeTouchAt(const Vec2& worldPoint) const;

    void cancelTouch() override;
    bool isTrackingTouch(int touchId) const override { return _tracking && _touchId == touchId; }

    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the current picture; flippedX; enabled.
    void inspect(NodeInfo& info) const override;

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

  private:
    void emit(TouchEventType type);
    const Size& currentSize() const;

    std::string _normal, _pressed, _disabled;
    Size _normalSize, _pressedSize, _disabledSize;
    float _zoom = 0.1f;
    bool _flippedX = false;
    bool _enabled = true;
    bool _touchEnabled = true;
    Callback _callback;
    bool _tracking = false;
    bool _highlighted = false;
    int _touchId = 0;
};

}  // namespace eng
