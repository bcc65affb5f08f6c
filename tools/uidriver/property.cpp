/*
 * Maps property names to the Property enum and reads one property of a window as the text the
 * driver prints. readProperty first checks that the handle still names a window, then formats the
 * value by kind. It throws Failure when the window cannot have the requested property.
 */
#include "tools/uidriver/property.h"

#include "tools/uidriver/errors.h"
#include "tools/uidriver/text.h"

namespace uidriver {
namespace {

std::wstring flag(bool value) {
    return value ? L"1" : L"0";
}

} // namespace

Property parseProperty(std::wstring_view name) {
    // Names are matched in any case against this table. Two names map to Text, and the error
    // message lists all of them.
    static const std::pair<const wchar_t*, Property> names[] = {
        {L"caption", Property::Text},    {L"text", Property::Text},
        {L"visible", Property::Visible}, {L"enabled", Property::Enabled},
        {L"checked", Property::Checked}, {L"items", Property::Items},
        {L"class", Property::Class},     {L"rect", Property::Rect},
    };
    for (const auto& [text, property] : names)
        if (equalNoCase(name, text))
            return property;
    throw UsageError(L"unknown property " + std::wstring(name) +
                     L" (caption, text, visible, enabled, checked, items, class, rect)");
}

std::wstring readProperty(const Window& window, Property property) {
    if (!IsWindow(window.hwnd))
        throw Failure(window.name + L" no longer exists");
    switch (property) {
    case Property::Text:
        return textOf(window);
    case Property::Visible:
        return flag(IsWindowVisible(window.hwnd));
    case Property::Enabled:
        return flag(IsWindowEnabled(window.hwnd));
    case Property::Checked:
        if (!isCheckable(window.hwnd))
            throw Failure(window.name + L" (class " + className(window.hwnd) +
                          L") has no check state");
        return flag(isChecked(window));
    case Property::Items: {
        if (!equalNoCase(className(window.hwnd), L"ComboBox"))
            throw Failure(window.name + L" (class " + className(window.hwnd) +
                          L") is not a ComboBox");
        const std::vector<std::wstring> items = comboItems(window);
        // Items are joined by "\n" with no trailing newline, so the items "a" and "b" give "a\nb"
        // and an empty combo gives "".
        std::wstring lines;
        for (std::size_t i = 0; i < items.size(); ++i)
            lines += (i ? L"\n" : L"") + items[i];
        return lines;
    }
    case Property::Class:
        return className(window.hwnd);
    case Property::Rect: {
        RECT rect{};
        if (!GetWindowRect(window.hwnd, &rect))
            throw Failure(window.name + L" no longer exists");
        // Width and height come from the edges: left 10, top 20, right 110, bottom 70 prints "10
        // 20 100 50".
        return std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
               std::to_wstring(rect.right - rect.left) + L" " +
               std::to_wstring(rect.bottom - rect.top);
    }
    }
    // Reached only for a value outside the enumerators, since every case returns or throws.
    throw Failure(L"unknown property");
}

} // namespace uidriver
