#pragma once
// A menu of picture items: each item shows its selected picture while pressed and calls back when a touch
// that began on it is released on it.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/ui/widget.h"

namespace eng {

// One item of a menu: a normal, a selected and an optional disabled picture and a callback.
class MenuItemImage : public Node {
  public:
    // The callback gets the item as sender.
    using Callback = std::function<void(Ref* sender)>;

    // An item showing `normal`; content size = the normal picture's size; anchor (0.5, 0.5). An empty
    // `selected` or `disabled` name means none (the normal picture shows instead).
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback);
    bool init() override;
    bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
              Callback callback);

    // Replaces the normal picture; the content size follows it.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);
    const std::string& getNormalImage() const { return _normal; }
    const std::string& getSelectedImage() const { return _selected; }
    const std::string& getDisabledImage() const { return _disabled; }
    // The picture shown now: disabled, else selected (while pressed), else normal.
    const std::string& getCurrentPicture() const;

    void setCallback(Callback callback) { _callback = std::move(callback); }
    // A disabled item shows its disabled picture and takes no touches (the touch goes on to what lies
    // behind).
    void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // The pressed look; the menu sets it while a touch is held on the item.
    void setSelected(bool selected) { _isSelected = selected; }
    bool isSelected() const { return _isSelected; }
    // Runs the callback (what a release on the item does).
    void activate();

    void draw(Canvas& canvas, const Affine& toWorld) override;
    // picture = the current picture; enabled.
    void inspect(NodeInfo& info) const override;

  private:
    const Size& currentSize() const;

    std::string _normal, _selected, _disabled;
    Size _normalSize, _selectedSize, _disabledSize;
    Callback _callback;
    bool _enabled = true;
    bool _isSelected = false;
};

// Holds the items (its MenuItemImage children) and handles their touches. Placed at (0, 0) with the window's
// size by default, so items sit at their own positions in window space until the menu is moved.
class Menu : public Widget {
  public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* create(const std::vector<MenuItemImage*>& items);
    bool init() override;
    bool init(const std::vector<MenuItemImage*>& items);

    // A disabled menu takes no touches; a touch already held on an item then calls nothing at release.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // The item a touch would take at this world point (design units): the front-most visible, enabled item
    // whose box holds the point, while the menu itself is shown and enabled; nullptr when none.
    MenuItemImage* itemAt(const Vec2& worldPoint) const;

    void cancelTouch() override;
    bool isTrackingTouch(int touchId) const override { return _held && _touchId == touchId; }
    // enabled.
    void inspect(NodeInfo& info) const override;

  protected:
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

  private:
    bool takes(const MenuItemImage* item, const Vec2& worldPoint) const;

    bool _enabled = true;
    RefPtr<MenuItemImage> _held;
    int _touchId = 0;
};

}  // namespace eng
