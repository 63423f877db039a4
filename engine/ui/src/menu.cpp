/*
 * Lets one menu widget handle the touches for its picture items. itemAt finds the item under a new
 * touch, and _held keeps it, with the touch id beside it, until the release or cancel. Moves
 * switch the held item's pressed look on and off, and a release still on that item runs its
 * callback through activate. The test in takes is repeated at each step, because the item or the
 * menu can be disabled, hidden or removed in between.
 */
#include "engine/ui/menu.h"

#include "engine/core/canvas.h"
#include "engine/core/director.h"
#include "engine/core/input.h"
#include "engine/ui/src/picture_size.h"

namespace eng {

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return eng::create<MenuItemImage>(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    return eng::create<MenuItemImage>(normal, selected, disabled, std::move(callback));
}

bool MenuItemImage::init() {
    return init("", "", "", nullptr);
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         Callback callback) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    _callback = std::move(callback);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& file) {
    _normal = file;
    _normalSize = pictureSizeOf(file);
    setContentSize(_normalSize);
}

void MenuItemImage::setSelectedImage(const std::string& file) {
    _selected = file;
    _selectedSize = pictureSizeOf(file);
}

void MenuItemImage::setDisabledImage(const std::string& file) {
    _disabled = file;
    _disabledSize = pictureSizeOf(file);
}

const std::string& MenuItemImage::getCurrentPicture() const {
    if (!_enabled) return _disabled.empty() ? _normal : _disabled;
    if (_isSelected && !_selected.empty()) return _selected;
    return _normal;
}

const Size& MenuItemImage::currentSize() const {
    const std::string& current = getCurrentPicture();
    // Compared by address, so equal file names do not confuse the looks. A disabled item without a
    // disabled picture falls through to the normal size.
    if (&current == &_disabled) return _disabledSize;
    if (&current == &_selected) return _selectedSize;
    return _normalSize;
}

void MenuItemImage::setEnabled(bool enabled) {
    _enabled = enabled;
    // Drops the pressed look, so an item enabled again does not come back looking pressed.
    if (!enabled) _isSelected = false;
}

void MenuItemImage::activate() {
    if (!_callback) return;
    // The callback may remove the item or set a new callback; the extra reference and the copy
    // keep both alive until the call returns.
    RefPtr<MenuItemImage> keep(this);
    Callback callback = _callback;
    callback(this);
}

void MenuItemImage::draw(Canvas& canvas, const Affine& toWorld) {
    const std::string& picture = getCurrentPicture();
    if (picture.empty()) return;
    // A selected or disabled picture of another size is centred on the item's box.
    const Size& size = currentSize();
    const Size& box = getContentSize();
    const Rect local((box.width - size.width) * 0.5f, (box.height - size.height) * 0.5f, size.width,
                     size.height);
    canvas.drawPicture(toWorld, picture, local, Rect(0, 0, 1, 1), getColor(), getOpacity(), false);
}

void MenuItemImage::inspect(NodeInfo& info) const {
    info.picture = getCurrentPicture();
    info.enabled = _enabled;
}

// ---- Menu ----

Menu* Menu::create() {
    return eng::create<Menu>();
}
Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    return create(std::vector<MenuItemImage*>(items));
}
Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
    return eng::create<Menu>(items);
}

bool Menu::init() {
    return init({});
}

bool Menu::init(const std::vector<MenuItemImage*>& items) {
    if (!Widget::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::get().getWinSize());
    setPosition(Vec2(0, 0));
    for (MenuItemImage* item : items) addChild(item);
    return true;
}

bool Menu::takes(const MenuItemImage* item, const Vec2& worldPoint) const {
    // The parent check rejects a held item that was taken out of this menu during the touch. A
    // null item gives false, which itemAt relies on when its cast fails.
    return _enabled && item && item->getParent() == this && item->isEnabled() && isRunning() &&
           isShownInWorld(item) && containsWorldPoint(item, worldPoint);
}

MenuItemImage* Menu::itemAt(const Vec2& worldPoint) const {
    // Searched from the last child to the first, so where two items overlap the later one in the
    // list wins.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (auto* item = dynamic_cast<MenuItemImage*>(*it); takes(item, worldPoint)) return item;
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    MenuItemImage* item = itemAt(touch->getLocation());
    if (!item) return false;
    if (_held) return true;  // a second finger on an item: swallowed, not followed
    // _held owns a reference, so the item outlives its removal from the menu during the touch.
    _held = item;
    _touchId = touch->getId();
    item->setSelected(true);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!isTrackingTouch(touch->getId())) return;
    // Only the held item is tested: sliding onto a neighbour does not select it, and sliding back
    // selects the held one again.
    _held->setSelected(takes(_held.get(), touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!isTrackingTouch(touch->getId())) return;
    // The touch is over before the callback runs: _held is empty and the pressed look is off, so a
    // callback that calls cancelTouch changes nothing. The local reference keeps the item alive.
    RefPtr<MenuItemImage> item = _held;
    _held.reset();
    item->setSelected(false);
    if (takes(item.get(), touch->getLocation())) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (isTrackingTouch(touch->getId())) cancelTouch();
}

void Menu::inspect(NodeInfo& info) const {
    info.enabled = _enabled;
}

void Menu::cancelTouch() {
    if (!_held) return;
    // A cancel runs no callback; the item just loses its pressed look.
    _held->setSelected(false);
    _held.reset();
}

}  // namespace eng
