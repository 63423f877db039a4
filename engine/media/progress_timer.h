#pragma once
// Bar-type progress sprites (timers, fill gauges) and the actions that move them.
#include <string>

#include "engine/base/ref.h"
#include "engine/core/action.h"
#include "engine/core/node.h"
#include "engine/media/sprite.h"

namespace eng {

// Shows the part of a sprite's picture given by a percentage. The bar grows from `midpoint` (fractions of
// the picture, (0, y): from the left, (1, y): from the right, 0.5: from the middle out) along the axes
// whose bar change rate is 1; an axis with rate 0 always shows in full. Defaults: midpoint (0.5, 0.5),
// change rate (1, 1), percentage 0, anchor (0.5, 0.5). The node's colour and opacity multiply the sprite's.
class ProgressTimer : public Node {
  public:
    // Only bars are drawn.
    enum class Type { Bar };

    // A bar over `sprite`'s picture (the sprite is retained; its own transform is not used).
    static ProgressTimer* create(Sprite* sprite);
    // A bar over a new sprite of that picture.
    static ProgressTimer* create(const std::string& picture);
    // Build steps (create() calls them).
    bool init() override;
    bool init(Sprite* sprite);

    // The kind of progress shown (bars only).
    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    // Where the bar starts, as fractions 0..1 of the picture (origin bottom left).
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Which axes the percentage changes, each 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _rate; }
    // 0..100; values outside are clamped (reading back gives exactly 0 or 100); NaN counts as 0.
    void setPercentage(float percent);
    float getPercentage() const { return _percentage; }

    // Replaces the sprite (retained); nullptr shows nothing. The content size follows its picture.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }
    // Re-textures the inner sprite; the content size follows the new picture.
    void setTexture(const std::string& picture);

    // The part of the picture shown, as fractions of its width and height (origin bottom left).
    Rect getShownFraction() const;

    // Draws the shown part through Canvas::drawPicture's source rectangle; inspect reports picture and
    // percent.
    void draw(Canvas& canvas, const Affine& toWorld) override;
    void inspect(NodeInfo& info) const override;

  private:
    void syncContentSize();

    RefPtr<Sprite> _sprite;
    Type _type = Type::Bar;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _rate{1.0f, 1.0f};
    float _percentage = 0.0f;
};

// Moves a progress bar's percentage from its value when the action starts to `percent` over `duration`
// seconds. On a node that is not a ProgressTimer it does nothing.
class ProgressTo : public ActionInterval {
  public:
    static ProgressTo* create(float duration, float percent);
    // The usual action hooks (see ActionInterval).
    Action* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit ProgressTo(double d) : ActionInterval(d) {}
    ProgressTimer* _bar = nullptr;
    float _from = 0.0f, _to = 0.0f;
};

// Moves a progress bar's percentage from `from` to `to` over `duration` seconds.
class ProgressFromTo : public ActionInterval {
  public:
    static ProgressFromTo* create(float duration, float from, float to);
    // The usual action hooks; the reverse runs from `to` back to `from`.
    Action* clone() const override;
    Action* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

  private:
    explicit ProgressFromTo(double d) : ActionInterval(d) {}
    ProgressTimer* _bar = nullptr;
    float _from = 0.0f, _to = 0.0f;
};

}  // namespace eng
