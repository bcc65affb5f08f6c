/*
 * Keeps each control's retained state in a parent-and-children tree and reports changes to the
 * backend. Most setters compare against the stored value and, only on a real change, call notify
 * with one Property, so the peer updates just that part. The FromPeer methods take state the
 * operator already produced and skip the notify. ComboBox keeps itemIndex in step with its text,
 * and radio buttons uncheck their siblings.
 */
#include "platform/forms/control.h"

#include "platform/forms/form.h"

#include <algorithm>

namespace platform {

// The control joins its parent's children and copies the parent's font as it is now. A later
// change to the parent's font does not reach children that already exist.
Control::Control(Container* parent, std::string name, ControlKind kind)
    : parent_(parent), name_(std::move(name)), kind_(kind) {
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
        font_ = parent_->font();
    }
}

Control::~Control() {
    // The backend side is dropped first, while the control is still in its parent's list.
    peer_.reset();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// This walks up to the root. It returns nullptr when the root is not a Form, for example a panel
// built with no parent.
Form* Control::form() {
    Control* c = this;
    while (c->parent_ != nullptr) {
        c = c->parent_;
    }
    return c->kind_ == ControlKind::Form ? static_cast<Form*>(c) : nullptr;
}

// Without a peer, whether not yet realized or headless, a change lives only in the fields.
void Control::notify(Property what) {
    if (peer_) {
        peer_->changed(what);
    }
}

void Control::setCaption(std::string caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    notify(Property::Caption);
}

void Control::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    notify(Property::Visible);
}

// For example, a visible button inside a hidden panel is not showing.
bool Control::showing() const {
    for (const Control* c = this; c != nullptr; c = c->parent_) {
        if (!c->visible_) {
            return false;
        }
    }
    return true;
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    notify(Property::Enabled);
}

void Control::setBounds(Bounds bounds) {
    if (bounds == bounds_) {
        return;
    }
    bounds_ = bounds;
    notify(Property::Bounds);
}

// This goes through setBounds, so setting the same width sends nothing.
void Control::setWidth(int width) {
    Bounds b = bounds_;
    b.width = width;
    setBounds(b);
}

void Control::setHeight(int height) {
    Bounds b = bounds_;
    b.height = height;
    setBounds(b);
}

void Control::setFont(Font font) {
    if (font == font_) {
        return;
    }
    font_ = std::move(font);
    notify(Property::Font);
}

// The partial font setters copy the whole font, so setFont's equality test decides whether a
// notify happens.
void Control::setFontName(std::string name) {
    Font f = font_;
    f.name = std::move(name);
    setFont(std::move(f));
}

void Control::setFontHeight(int height) {
    Font f = font_;
    f.height = height;
    setFont(std::move(f));
}

void Control::setFontCharset(int charset) {
    Font f = font_;
    f.charset = charset;
    setFont(std::move(f));
}

void Control::setColor(Color color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    notify(Property::Color);
}

// Transparency reports Color, since both decide how the background is painted.
void Control::setTransparent(bool transparent) {
    if (transparent == transparent_) {
        return;
    }
    transparent_ = transparent;
    notify(Property::Color);
}

void Control::attachPeer(std::unique_ptr<ControlPeer> peer) {
    peer_ = std::move(peer);
}

void Control::detachPeer() {
    peer_.reset();
}

// The search is depth-first in creation order and tests a child before its descendants. The first
// match wins when names repeat, and the container's own name is not tested.
Control* Container::find(const std::string& name) {
    for (Control* child : children_) {
        if (child->name() == name) {
            return child;
        }
        if (auto* inner = dynamic_cast<Container*>(child)) {
            if (Control* found = inner->find(name)) {
                return found;
            }
        }
    }
    return nullptr;
}

void Button::click() {
    if (onClick) {
        onClick();
    }
}

// Unchanged text returns before onChange runs. The caret is pulled back to the new length, for
// example selStart 8 with the text "abc" becomes 3.
void Edit::setText(std::string text) {
    if (text == caption()) {
        return;
    }
    setCaption(std::move(text));
    selStart_ = std::min<int>(selStart_, static_cast<int>(caption().size()));
    if (onChange) {
        onChange();
    }
}

// The position is clamped, so -5 becomes 0 and 99 becomes the text length. The notify is sent even
// when the value is the same.
void Edit::setSelStart(int position) {
    selStart_ = std::clamp<int>(position, 0, static_cast<int>(caption().size()));
    notify(Property::Selection);
}

void Edit::setReadOnly(bool on) {
    if (on == readOnly_) {
        return;
    }
    readOnly_ = on;
    notify(Property::ReadOnly);
}

// Typed text is already on screen, so only the state and the handler are updated.
void Edit::textFromPeer(std::string text) {
    if (text == caption()) {
        return;
    }
    setCaptionFromPeer(std::move(text));
    if (onChange) {
        onChange();
    }
}

void Edit::keyPress(char key) {
    if (onKeyPress) {
        onKeyPress(key);
    }
}

// The index becomes the first item equal to the text, or -1. For example, items {"A","B","B"} with
// the text "B" give 1.
void ComboBox::setText(std::string text) {
    int index = -1;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == text) {
            index = static_cast<int>(i);
            break;
        }
    }
    itemIndex_ = index;
    setCaption(std::move(text));
    notify(Property::ItemIndex);
}

// The selection is reset but the caption is kept.
void ComboBox::setItems(std::vector<std::string> items) {
    items_ = std::move(items);
    itemIndex_ = -1;
    notify(Property::Items);
}

void ComboBox::addItem(std::string item) {
    items_.push_back(std::move(item));
    notify(Property::Items);
}

void ComboBox::clearItems() {
    setItems({});
}

// Any index outside -1..size-1 becomes -1 and clears the text. For example, 5 with three items
// gives -1 and "".
void ComboBox::setItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(items_.size())) {
        index = -1;
    }
    itemIndex_ = index;
    setCaption(index >= 0 ? items_[index] : std::string());
    notify(Property::ItemIndex);
}

// Free typing deselects, even when the typed text matches an item.
void ComboBox::textFromPeer(std::string text) {
    if (text == caption()) {
        return;
    }
    setCaptionFromPeer(std::move(text));
    itemIndex_ = -1;
    if (onChange) {
        onChange();
    }
}

// Unlike setItemIndex, an out-of-range index is ignored rather than mapped to -1. No notify is
// sent.
void ComboBox::selectFromPeer(int index) {
    if (index < 0 || index >= static_cast<int>(items_.size())) {
        return;
    }
    itemIndex_ = index;
    setCaptionFromPeer(items_[index]);
    if (onChange) {
        onChange();
    }
}

void ComboBox::keyPress(char key) {
    if (onKeyPress) {
        onKeyPress(key);
    }
}

// Every real change notifies Checked, including quiet and sibling changes.
bool CheckControl::storeChecked(bool checked) {
    if (checked == checked_) {
        return false;
    }
    checked_ = checked;
    notify(Property::Checked);
    return true;
}

void CheckControl::fireClick() {
    if (onClick) {
        onClick();
    }
}

void CheckBox::setChecked(bool checked) {
    if (storeChecked(checked)) {
        fireClick();
    }
}

// Unchecking, or checking an already checked button, returns without a click.
void RadioButton::setChecked(bool checked) {
    if (!storeChecked(checked) || !checked) {
        return;
    }
    // Only direct siblings are unchecked, not radio buttons in nested containers. storeChecked
    // updates their peers but runs none of their click handlers.
    if (parent() != nullptr) {
        for (Control* sibling : parent()->children()) {
            if (sibling != this && sibling->kind() == ControlKind::RadioButton) {
                static_cast<RadioButton*>(sibling)->storeChecked(false);
            }
        }
    }
    // The handler runs after the group is consistent.
    fireClick();
}

} // namespace platform
