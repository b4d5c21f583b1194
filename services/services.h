// The control services: the one seam between the game logic and the form runtime.
//
// Handlers keep no state. They name a control by (window, control), read its properties
// with GetProperty, write them with SetProperty, give text copies back with ReleaseText and
// report bad input with ShowMessageBox. Nothing else of the runtime is visible to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qorvel {

// A GBK text as a property holds it. Reading an empty property yields no text (nullopt),
// never an empty copy; writing "" or no text both empty the property. A Text read from a
// property is the reader's own copy: changing or dropping it never touches the control.
using Text = std::optional<std::string>;

struct WindowId {
    uint32_t value;
    friend constexpr bool operator==(WindowId, WindowId) = default;
};

struct ControlId {
    uint32_t value;
    friend constexpr bool operator==(ControlId, ControlId) = default;
};

// Stored identities of the form; the controls are listed in creation order. They keep the
// names the form gives them, which say which control; what each is for is said beside it.
inline constexpr WindowId MainWindow{0x52010001};
inline constexpr ControlId 标签1{0x16010002};      // the board: its caption is the board text
inline constexpr ControlId 分组框1{0x1601000C};    // the target point's group; its caption says whose turn it is
inline constexpr ControlId 编辑框1{0x16010010};    // the target's x coordinate (column)
inline constexpr ControlId 编辑框2{0x1601000F};    // the target's y coordinate (row)
inline constexpr ControlId 标签2{0x1601000E};      // "横坐标", the caption naming the x box
inline constexpr ControlId 分组框2{0x16010011};    // the group of the game's two buttons
inline constexpr ControlId 按钮1{0x16010012};      // starts and stops a game
inline constexpr ControlId 按钮3{0x16010013};      // resets the board
inline constexpr ControlId 按钮4{0x16010015};      // places a stone at the target point
inline constexpr ControlId 按钮5{0x1601001A};      // removes the stone at the target point
inline constexpr ControlId 标签4{0x1601001C};      // the credits
inline constexpr ControlId 标签5{0x1601180B};      // "纵坐标", the caption naming the y box
inline constexpr ControlId 透明标签1{0x1601183E};  // the overlay over the board that takes its presses

// Property numbers. 0 to 7 are the same for every class; a class's own properties follow.
namespace property {
inline constexpr int32_t Left = 0;
inline constexpr int32_t Top = 1;
inline constexpr int32_t Width = 2;
inline constexpr int32_t Height = 3;
inline constexpr int32_t Tag = 4;           // text
inline constexpr int32_t Visible = 5;       // logical
inline constexpr int32_t Disabled = 6;      // logical
inline constexpr int32_t MousePointer = 7;  // integer
inline constexpr int32_t EditText = 8;      // EditBox: the text it shows
inline constexpr int32_t Caption = 8;       // Label, GroupBox, TransLabel
inline constexpr int32_t ButtonCaption = 10;  // Button
}  // namespace property

// A property value: a 32-bit integer (logicals read 0 or 1, any non-zero writes true) or a text.
using PropertyValue = std::variant<int32_t, Text>;

// Event numbers. Only Click (buttons) and LeftDown (with h, v, keys) are bound in this form.
namespace event {
inline constexpr int32_t Click = 0;
inline constexpr int32_t LeftDown = -1;
inline constexpr int32_t LeftUp = -2;
inline constexpr int32_t DoubleClick = -3;
inline constexpr int32_t RightDown = -4;
inline constexpr int32_t RightUp = -5;
inline constexpr int32_t MouseMove = -6;
inline constexpr int32_t FocusGained = -7;
inline constexpr int32_t FocusLost = -8;
inline constexpr int32_t KeyDown = -9;
inline constexpr int32_t KeyUp = -10;
inline constexpr int32_t CharTyped = -11;
inline constexpr int32_t Wheel = -12;
}  // namespace event

// Modifier bits of a press.
namespace keys {
inline constexpr int32_t Ctrl = 1;
inline constexpr int32_t Shift = 2;
inline constexpr int32_t Alt = 4;
}  // namespace keys

// Message box style bits the runtime itself looks at, and the style of every input message.
namespace style {
inline constexpr int32_t SystemModal = 0x1000;
inline constexpr int32_t TaskModal = 0x2000;
inline constexpr int32_t Warning = 48;  // exclamation icon, one OK button
}  // namespace style

// Reads a property. Texts come back as a fresh copy, or no text when the property is empty.
// A request the services cannot meet (unknown control or property, no window loaded) ends
// the program with an error box and exit code -1.
PropertyValue GetProperty(WindowId window, ControlId control, int32_t number);

// Writes a property; a text is copied into the control, the caller keeps what it passed.
void SetProperty(WindowId window, ControlId control, int32_t number, PropertyValue value);

// Gives back a text copy; afterwards the variable holds no text. No text is nothing to give back.
// A handler gives back every text it reads, also one whose bytes it has taken over for a value
// of its own, so each read is paired with its release in one way everywhere.
void ReleaseText(Text& text) noexcept;

// Shows a modal message box and returns the number of the button that closed it (OK 0,
// Cancel 1, Abort 2, Retry 3, Ignore 4, Yes 5, No 6). The box is task-modal unless the style
// asks for system-modal; without a caption it is titled "信息：".
int32_t ShowMessageBox(std::string_view message, int32_t style,
                       std::optional<std::string_view> caption = std::nullopt);

// Handler procedures, bound to events by name in the form description.
using ClickHandler = void (*)();
using PressHandler = void (*)(int32_t h, int32_t v, int32_t keys);
// A press handler that answers with a logical: false consumes the press (the control never
// sees it), true lets it go on as a handler without result does.
using PressFilter = int32_t (*)(int32_t h, int32_t v, int32_t keys);
// Puts what a caption shows into words for a screen reader: GBK caption in, GBK words out.
// Bound by name like a handler, it reads nothing but the caption it is given.
using Describer = std::string (*)(std::string_view caption);

struct HandlerEntry {
    std::string_view name;
    std::variant<ClickHandler, PressHandler, PressFilter, Describer> procedure;
};

}  // namespace qorvel
