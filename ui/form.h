// The form description: the window and its controls as constant data.
//
// Every value a backend needs to build the window comes from here: place, size, parent,
// flags, captions, fonts, colours, class settings and event bindings. Backends hold no
// layout numbers of their own. Texts are GBK bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "services/services.h"

namespace qorvel::ui {

enum class ControlClass { EditBox, Label, Button, GroupBox, TransLabel };

// Position relative to the parent's client area (a group box's client area is its whole
// rectangle); the size is the outer size, border included.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int Right() const { return x + width; }
    constexpr int Bottom() const { return y + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// 24-bit RGB as 0xRRGGBB, or the marker for the system's button-face colour, looked up
// whenever it is used.
struct Colour {
    uint32_t value = 0;
    constexpr bool IsFaceColour() const { return value == 0xFF000000u; }
    constexpr int Red() const { return static_cast<int>((value >> 16) & 0xFF); }
    constexpr int Green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int Blue() const { return static_cast<int>(value & 0xFF); }
    friend constexpr bool operator==(Colour, Colour) = default;
};
inline constexpr Colour kFaceColour{0xFF000000u};
inline constexpr Colour kBlack{0x000000u};
inline constexpr Colour kWhite{0xFFFFFFu};
inline constexpr Colour kRed{0xFF0000u};

// A stored font request, laid out field for field like the 60-byte Windows LOGFONTA record.
// The face name is GBK and ends at the first NUL; bytes after it mean nothing.
struct FontRecord {
    int32_t height = 0;  // negative: character height in pixels without internal leading
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName{};

    constexpr std::string_view Face() const {
        std::size_t n = 0;
        while (n < faceName.size() && faceName[n] != '\0') ++n;
        return {faceName.data(), n};
    }
};
static_assert(sizeof(FontRecord) == 60, "the font record is the 60-byte LOGFONTA layout");

// The font a control actually gets: its record with the character set, both precisions,
// the quality and the pitch-and-family replaced by these values.
inline constexpr uint8_t kUsedCharSet = 1;         // default character set
inline constexpr uint8_t kUsedOutPrecision = 0;    // default
inline constexpr uint8_t kUsedClipPrecision = 0;   // default
inline constexpr uint8_t kUsedQuality = 2;         // proof
inline constexpr uint8_t kUsedPitchAndFamily = 0;  // default pitch, any family
constexpr FontRecord UsedFont(FontRecord record) {
    record.charSet = kUsedCharSet;
    record.outPrecision = kUsedOutPrecision;
    record.clipPrecision = kUsedClipPrecision;
    record.quality = kUsedQuality;
    record.pitchAndFamily = kUsedPitchAndFamily;
    return record;
}

enum class HorizontalAlignment { Left = 0, Centre = 1, Right = 2 };
enum class VerticalAlignment { Top = 0, Centre = 1, Bottom = 2 };

struct LabelSettings {
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = false;
    // Stored and all off in this form; the display needs none of them.
    int32_t borderStyle = 0;
    int32_t textEffect = 0;
    bool gradientBorder = false;
    bool gradientBackground = false;
    bool backgroundPicture = false;
};

struct EditSettings {
    int maxBytes = 0;          // typing or pasting never makes the box hold more GBK bytes
    bool digitsOnly = false;   // typed characters other than "0"-"9" and "-" are refused
    bool centred = false;
    bool singleLine = true;    // scrolls horizontally, no scroll bars
    bool hideSelection = true; // selection hidden while the box has no focus
    bool thinBorder = true;
};

struct EventBinding {
    int32_t event = 0;
    std::string_view handler{};  // name of a procedure in the handler table
};

// How the platform's accessibility layer presents a control to a screen reader. Without
// settings a control is named by its own caption (an edit box, whose text is its value, by
// nothing).
struct AccessibleSettings {
    std::string_view name{};       // GBK; said in place of the caption when not empty
    ControlId labelledBy{0};       // a label whose caption names the control; 0 for none
    std::string_view describer{};  // procedure in the handler table that puts the caption in words
    bool hidden = false;           // only takes input for another control: presented to nobody
};

// The window's identity stands for "no group box": the control is a child of the window.
inline constexpr ControlId kWindowParent{MainWindow.value};

struct ControlRecord {
    std::string_view name{};  // the control's name as the form stores it (UTF-8)
    ControlClass controlClass = ControlClass::Label;
    ControlId identity{0};
    ControlId parent = kWindowParent;
    Rect rect{};
    bool visible = true;
    bool disabled = false;
    bool tabStop = false;
    int32_t tabOrder = 0;
    int32_t mousePointer = 0;  // 0: the default pointer
    std::string_view tag{};    // GBK, empty for every control here
    std::string_view text{};   // caption or text, GBK
    const FontRecord* font = nullptr;  // no record: the system's default GUI font
    Colour textColour = kBlack;
    Colour backColour = kFaceColour;
    LabelSettings label{};
    EditSettings edit{};
    std::span<const EventBinding> bindings{};
    AccessibleSettings accessible{};
};

struct WindowRecord {
    std::string_view title{};  // GBK
    WindowId identity{0};
    int storedLeft = 0;      // not used at start: the window opens centred
    int storedTop = 0;
    int outerWidth = 0;
    int outerHeight = 0;
    bool centredOnPrimaryScreen = true;
    bool fixedFrame = true;
    bool captionBar = true;
    bool systemMenu = true;
    bool minimiseBox = true;
    bool maximiseBox = false;
    bool movable = true;
    bool inTaskbar = true;
    bool topMost = false;
    Colour background = kFaceColour;
    bool escCloses = true;
    bool enterMovesFocus = false;
    int iconResource = 1;
};

inline constexpr std::size_t kControlCount = 13;

struct FormDescription {
    WindowRecord window;
    std::array<ControlRecord, kControlCount> controls;  // in creation order
};

// The window's stored position when centred: signed division that drops the fraction.
constexpr int CentredOrigin(int screenExtent, int windowExtent) {
    return (screenExtent - windowExtent) / 2;
}

// What a fixed Windows frame draws around the client area: 3 px on each side, a 22 px
// caption bar with its top frame, 3 px at the bottom (the figures Wine's fixed frame shows).
// Where the window manager owns the frame (the Linux program), the window fixes its client
// area to what this frame leaves of the stored outer size instead.
struct FrameMargins {
    int side = 0;
    int top = 0;
    int bottom = 0;
};
inline constexpr FrameMargins kFixedFrame{.side = 3, .top = 22, .bottom = 3};

struct ClientSize {
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const ClientSize&, const ClientSize&) = default;
};

// The client area a fixed frame leaves of the window's outer size: 550 x 323 of 556 x 348.
constexpr ClientSize ClientSizeInFixedFrame(const WindowRecord& window) {
    return {window.outerWidth - 2 * kFixedFrame.side,
            window.outerHeight - kFixedFrame.top - kFixedFrame.bottom};
}

// The form of MainWindow.
const FormDescription& MainWindowForm();

// Index of a control in creation order, or -1 when the form has no such control.
int ControlIndex(const FormDescription& form, ControlId id);

}  // namespace qorvel::ui
