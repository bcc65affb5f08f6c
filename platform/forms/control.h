#pragma once

#include "platform/forms/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Container;
class Form;

enum class ControlKind {
    Form,
    Label,
    Button,
    Edit,
    ComboBox,
    CheckBox,
    RadioButton,
    GroupBox,
    Panel,
    Image,
    Gauge,
    Chart,
};

// What changed on a control, so that its peer updates only that.
enum class Property {
    Caption,
    Visible,
    Enabled,
    Checked,
    Items,
    ItemIndex,
    Bounds,
    Font,
    Color,
    Selection,
    Picture,
    ZOrder,
    Progress,
    Series,
    ReadOnly,
};

// The backend's side of a control: a real window, or nothing in headless runs.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void changed(Property what) = 0;
};

using Event = std::function<void()>;
// A character key the operator pressed in a text box ('\r' for Enter); keys outside ASCII are
// not reported.
using KeyEvent = std::function<void(char)>;

// The retained state of one control. Setters tell the peer; the peer reports what the
// operator did through the peer... methods, which update the state without echoing it back.
class Control {
public:
    Control(Container* parent, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& name() const { return name_; }
    ControlKind kind() const { return kind_; }
    Container* parent() const { return parent_; }
    Form* form();

    const std::string& caption() const { return caption_; }
    void setCaption(std::string caption);

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    // Visible itself and every container up to its form.
    bool showing() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    const Bounds& bounds() const { return bounds_; }
    void setBounds(Bounds bounds);
    void setWidth(int width);
    void setHeight(int height);

    const Font& font() const { return font_; }
    void setFont(Font font);
    void setFontName(std::string name);
    void setFontHeight(int height);
    void setFontCharset(int charset);

    Color color() const { return color_; }
    void setColor(Color color);
    bool transparent() const { return transparent_; }
    void setTransparent(bool transparent);

    // Pop-up hint of the design, shown as a tool tip.
    const std::string& hint() const { return hint_; }
    void setHint(std::string hint) { hint_ = std::move(hint); }

    ControlPeer* peer() const { return peer_.get(); }
    void attachPeer(std::unique_ptr<ControlPeer> peer);
    void detachPeer();

protected:
    void notify(Property what);
    // State changes reported by the peer (the operator typed or clicked): no echo.
    void setCaptionFromPeer(std::string caption) { caption_ = std::move(caption); }

private:
    Container* parent_;
    std::string name_;
    ControlKind kind_;
    std::string caption_;
    bool visible_ = true;
    bool enabled_ = true;
    Bounds bounds_;
    Font font_;
    Color color_ = colors::btnFace;
    bool transparent_ = false;
    std::string hint_;
    std::unique_ptr<ControlPeer> peer_;
};

// A control that holds others (forms, group boxes, panels). Children keep their order of
// creation; their positions are relative to the container's client area.
class Container : public Control {
public:
    using Control::Control;
    const std::vector<Control*>& children() const { return children_; }
    Control* find(const std::string& name);

private:
    friend class Control;
    std::vector<Control*> children_;
};

class Label : public Control {
public:
    Label(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Label) {}
};

class Button : public Control {
public:
    Button(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Button) {}
    Event onClick;
    // What a click by the operator (or the driver) does.
    void click();
};

class Edit : public Control {
public:
    Edit(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::Edit) {}
    const std::string& text() const { return caption(); }
    void setText(std::string text);
    // Caret position in bytes, as the framework's SelStart.
    int selStart() const { return selStart_; }
    void setSelStart(int position);
    // Shown, selectable, but not typed into.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on);
    void textFromPeer(std::string text);
    Event onChange;
    // Typed letters become capitals; a design property, taken when the window is made.
    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool on) { upperCase_ = on; }
    void keyPress(char key);
    KeyEvent onKeyPress;

private:
    int selStart_ = 0;
    bool readOnly_ = false;
    bool upperCase_ = false;
};

class ComboBox : public Control {
public:
    ComboBox(Container* parent, std::string name)
        : Control(parent, std::move(name), ControlKind::ComboBox) {}
    const std::string& text() const { return caption(); }
    void setText(std::string text);
    const std::vector<std::string>& items() const { return items_; }
    void setItems(std::vector<std::string> items);
    void addItem(std::string item);
    void clearItems();
    // -1 when no item is selected.
    int itemIndex() const { return itemIndex_; }
    void setItemIndex(int index);
    void textFromPeer(std::string text);
    void selectFromPeer(int index);
    Event onChange;
    // Typed letters become capitals; a design property, taken when the window is made.
    bool upperCase() const { return upperCase_; }
    void setUpperCase(bool on) { upperCase_ = on; }
    void keyPress(char key);
    KeyEvent onKeyPress;

private:
    std::vector<std::string> items_;
    int itemIndex_ = -1;
    bool upperCase_ = false;
};

// Check boxes and radio buttons share the checked state. Changing it in code runs the click
// handler, as the framework does; the operator's click takes the same path.
class CheckControl : public Control {
public:
    using Control::Control;
    bool checked() const { return checked_; }
    virtual void setChecked(bool checked) = 0;
    // The operator's click: a check box toggles, a radio button becomes checked.
    virtual void click() = 0;
    Event onClick;

protected:
    // Returns whether the state changed.
    bool storeChecked(bool checked);
    void fireClick();

private:
    bool checked_ = false;
};

class CheckBox : public CheckControl {
public:
    CheckBox(Container* parent, std::string name)
        : CheckControl(parent, std::move(name), ControlKind::CheckBox) {}
    void setChecked(bool checked) override;
    void click() override { setChecked(!checked()); }
    // Shows a state kept elsewhere (a saved setting) without running the click handler,
    // which would take it for the operator's choice; the peer shows it all the same.
    void setCheckedQuietly(bool checked) { storeChecked(checked); }
};

// Checking one radio button unchecks its siblings in the same container.
class RadioButton : public CheckControl {
public:
    RadioButton(Container* parent, std::string name)
        : CheckControl(parent, std::move(name), ControlKind::RadioButton) {}
    void setChecked(bool checked) override;
    void click() override { setChecked(true); }
};

class GroupBox : public Container {
public:
    GroupBox(Container* parent, std::string name)
        : Container(parent, std::move(name), ControlKind::GroupBox) {}
};

class Panel : public Container {
public:
    Panel(Container* parent, std::string name)
        : Container(parent, std::move(name), ControlKind::Panel) {}
};

} // namespace platform
