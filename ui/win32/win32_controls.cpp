#include "ui/win32/win32_controls.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ui/codepage.h"
#include "ui/edit_rules.h"
#include "ui/glyphs.h"
#include "ui/label_layout.h"
#include "ui/readable_colours.h"
#include "ui/win32/win32_text.h"

namespace qorvel::ui::win32 {
namespace {

Colour FormColourOf(COLORREF colour) {
    return Colour{(static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
                  GetBValue(colour)};
}

bool HighContrastOn() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) != 0 &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// ---- Fonts and colours

LOGFONTW LogFontOf(const FontRecord& stored) {
    const FontRecord used = UsedFont(stored);
    LOGFONTW font{};
    font.lfHeight = used.height;
    font.lfWidth = used.width;
    font.lfEscapement = used.escapement;
    font.lfOrientation = used.orientation;
    font.lfWeight = used.weight;
    font.lfItalic = used.italic;
    font.lfUnderline = used.underline;
    font.lfStrikeOut = used.strikeOut;
    font.lfCharSet = used.charSet;
    font.lfOutPrecision = used.outPrecision;
    font.lfClipPrecision = used.clipPrecision;
    font.lfQuality = used.quality;
    font.lfPitchAndFamily = used.pitchAndFamily;
    // An empty face leaves the choice to the system's font matcher.
    const std::wstring face = Wide(used.Face());
    const std::size_t length = std::min(face.size(), std::size(font.lfFaceName) - 1);
    std::copy_n(face.begin(), length, font.lfFaceName);
    font.lfFaceName[length] = L'\0';
    return font;
}

// ---- Labels

// Metrics of the label's font on the paint DC.
class DcMeasure final : public TextMeasure {
public:
    explicit DcMeasure(HDC dc) : dc_(dc) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        lineHeight_ = metrics.tmHeight;
    }
    int LineHeight() const override { return lineHeight_; }
    int Width(std::u16string_view text) const override {
        SIZE size{};
        const std::wstring wide = WideOf(text);
        GetTextExtentPoint32W(dc_, wide.data(), static_cast<int>(wide.size()), &size);
        return size.cx;
    }

private:
    HDC dc_;
    int lineHeight_ = 0;
};

// One 16 x 16 premultiplied BGRA cell, reused for every stone of a paint.
class GlyphCell {
public:
    explicit GlyphCell(HDC target) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = kGlyphCell;
        info.bmiHeader.biHeight = -kGlyphCell;  // top-down, like the mask
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(target, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        pixels_ = static_cast<uint32_t*>(bits);
        dc_ = CreateCompatibleDC(target);
        if (dc_ != nullptr && bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
    }
    GlyphCell(const GlyphCell&) = delete;
    GlyphCell& operator=(const GlyphCell&) = delete;
    ~GlyphCell() {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) DeleteObject(bitmap_);
    }

    // Blends the mask in `colour` over whatever lies at (x, y) of `target`.
    void Draw(HDC target, int x, int y, const GlyphMask& mask, COLORREF colour) {
        if (pixels_ == nullptr || dc_ == nullptr) return;
        GdiFlush();
        const uint32_t red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
        const std::vector<uint8_t>& coverage = mask.Coverage();
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            const uint32_t a = coverage[i];
            pixels_[i] = (a << 24) | ((red * a / 255) << 16) | ((green * a / 255) << 8) | (blue * a / 255);
        }
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(target, x, y, kGlyphCell, kGlyphCell, dc_, 0, 0, kGlyphCell, kGlyphCell, blend);
    }

private:
    HBITMAP bitmap_ = nullptr;
    uint32_t* pixels_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

}  // namespace

std::wstring WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

namespace {

const ControlRecord* LabelRecord(HWND label) {
    return reinterpret_cast<const ControlRecord*>(GetWindowLongPtrW(label, GWLP_USERDATA));
}

// Fills the area to repaint with the background, then draws the caption laid out by the
// label rules: text runs with the label's font, board glyphs built in.
void PaintLabel(HWND label, HDC dc, RECT area) {
    RECT client{};
    GetClientRect(label, &client);
    if (!IntersectRect(&area, &area, &client)) return;
    const ControlRecord* record = LabelRecord(label);
    if (record == nullptr) return;

    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    FillRect(dc, &area, MakeColourBrush(record->backColour).Get());

    const std::wstring caption = WindowText(label);
    if (!caption.empty()) {
        const Font font = MakeControlFont(record->font);
        SelectObject(dc, font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        const COLORREF colour = InkColour(*record);
        SetTextColor(dc, colour);
        // Whether the ink is the lighter decides which stone is drawn filled.
        const Colour inkColour = FormColourOf(colour);
        const Colour backColour = FormColourOf(SystemColour(record->backColour));
        const DcMeasure measure(dc);
        const std::vector<LabelRun> runs =
            LayOutLabel(Utf16(caption), client.right, client.bottom, record->label, measure);
        GlyphCell cell(dc);
        const Brush ink(CreateSolidBrush(colour), true);
        for (const LabelRun& run : runs) {
            const char32_t glyph = run.boardGlyph && !run.text.empty() ? StoneAsDrawn(run.text[0], inkColour, backColour) : U'\0';
            const std::vector<GlyphBox> boxes = BoardGlyphBoxes(glyph);
            if (!boxes.empty()) {
                // Line glyphs as GDI rectangles: with GDI scaling on a high-density display
                // the system draws these for the device pixels, where a bitmap is stretched.
                for (const GlyphBox& box : boxes) {
                    const RECT fill{run.x + box.left, run.y + box.top, run.x + box.right + 1, run.y + box.bottom + 1};
                    FillRect(dc, &fill, ink.Get());
                }
            } else if (const GlyphMask* mask = BoardGlyphMask(glyph); mask != nullptr) {
                cell.Draw(dc, run.x, run.y, *mask, colour);  // the stones need their soft edges
            } else {
                const std::wstring text = WideOf(run.text);
                TextOutW(dc, run.x, run.y, text.data(), static_cast<int>(text.size()));
            }
        }
        RestoreDC(dc, saved);  // the font is deselected before it is released
        return;
    }
    RestoreDC(dc, saved);
}

LRESULT CALLBACK LabelProcedure(HWND label, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;  // the paint fills its own background
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            HDC dc = BeginPaint(label, &paint);
            if (!IsRectEmpty(&paint.rcPaint)) PaintLabel(label, dc, paint.rcPaint);
            EndPaint(label, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: {
            RECT client{};
            GetClientRect(label, &client);
            PaintLabel(label, reinterpret_cast<HDC>(wParam), client);
            return 0;
        }
        case WM_SETTEXT: {
            const LRESULT result = DefWindowProcW(label, message, wParam, lParam);
            InvalidateRect(label, nullptr, FALSE);
            return result;
        }
        default: return DefWindowProcW(label, message, wParam, lParam);
    }
}

// ---- The transparent label: draws nothing, hides nothing; its input is taken by the
// message loop before it is dispatched here.

LRESULT CALLBACK TransLabelProcedure(HWND transLabel, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            BeginPaint(transLabel, &paint);
            EndPaint(transLabel, &paint);
            return 0;
        }
        case WM_PRINTCLIENT: return 0;
        default: return DefWindowProcW(transLabel, message, wParam, lParam);
    }
}

// ---- Edit boxes

constexpr UINT_PTR kEditSubclassId = 1;
constexpr UINT_PTR kGroupBoxSubclassId = 2;

// The GBK length of the box's text less its selection: what an insertion replaces it with
// comes on top.
std::size_t KeptBytes(HWND edit) {
    std::wstring text = WindowText(edit);
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
    end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
    text.erase(start, end - start);
    return Gbk(text).size();
}

// Whether one typed or committed character may go in: control keys are edit commands the box
// carries out itself, any other character is for the insertion rule.
bool Accepts(HWND edit, const EditSettings& settings, wchar_t c, InsertionKind how) {
    const std::u16string character(1, static_cast<char16_t>(c));
    if (IsControlCharacter(Utf16ToGbk(character))) return true;
    return !AcceptInsertion(settings, KeptBytes(edit), character, how).utf16.empty();
}

std::wstring ClipboardText(HWND owner) {
    std::wstring text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

void PasteWithinLimit(HWND edit, const EditSettings& settings) {
    const AcceptedText accepted =
        AcceptInsertion(settings, KeptBytes(edit), Utf16(ClipboardText(edit)), InsertionKind::Pasted);
    const std::wstring inserted = WideOf(accepted.utf16);
    if (!inserted.empty()) SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(inserted.c_str()));
}

LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR data) {
    const auto* record = reinterpret_cast<const ControlRecord*>(data);
    switch (message) {
        case WM_CHAR:
            if (!Accepts(edit, record->edit, static_cast<wchar_t>(wParam), InsertionKind::Typed)) return 0;
            break;
        // An input method's commit, one character a message; the box would take it unfiltered.
        case WM_IME_CHAR:
            if (!Accepts(edit, record->edit, static_cast<wchar_t>(wParam), InsertionKind::Committed)) return 0;
            break;
        case WM_PASTE:
            PasteWithinLimit(edit, record->edit);
            return 0;
        case WM_NCDESTROY:
            RemoveWindowSubclass(edit, EditProcedure, id);
            break;
        default: break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT CALLBACK GroupBoxProcedure(HWND groupBox, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR data) {
    switch (message) {
        case WM_COMMAND:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            return SendMessageW(reinterpret_cast<HWND>(data), message, wParam, lParam);
        case WM_NCDESTROY:
            RemoveWindowSubclass(groupBox, GroupBoxProcedure, id);
            break;
        default: break;
    }
    return DefSubclassProc(groupBox, message, wParam, lParam);
}

}  // namespace

Font MakeControlFont(const FontRecord* record) {
    if (record != nullptr) {
        const LOGFONTW font = LogFontOf(*record);
        if (HFONT made = CreateFontIndirectW(&font)) return {made, true};
    }
    return {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), false};
}

COLORREF SystemColour(Colour colour) {
    if (colour.IsFaceColour()) return GetSysColor(COLOR_BTNFACE);
    return RGB(colour.Red(), colour.Green(), colour.Blue());
}

COLORREF InkColour(const ControlRecord& record) {
    const Colour ink = ReadableInk(FormColourOf(SystemColour(record.textColour)),
                                   FormColourOf(SystemColour(record.backColour)),
                                   FormColourOf(GetSysColor(COLOR_BTNTEXT)), HighContrastOn());
    return RGB(ink.Red(), ink.Green(), ink.Blue());
}

void KeepCaptionReadable(HWND groupBox, const ControlRecord& record) {
    // A visual style draws the caption in the style's own text colour, whatever colour the
    // parent hands it; without one the system draws it in that colour. A class list that
    // names no class turns the style off (Wine refuses the empty one).
    if (InkColour(record) != SystemColour(record.textColour)) SetWindowTheme(groupBox, L" ", L" ");
}

Brush MakeColourBrush(Colour colour) {
    if (colour.IsFaceColour()) return {GetSysColorBrush(COLOR_BTNFACE), false};
    return {CreateSolidBrush(SystemColour(colour)), true};
}

bool RegisterControlClasses(HINSTANCE instance) {
    WNDCLASSEXW label{};
    label.cbSize = sizeof(label);
    label.lpfnWndProc = LabelProcedure;
    label.hInstance = instance;
    label.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    label.lpszClassName = kLabelClass;
    WNDCLASSEXW transLabel{};
    transLabel.cbSize = sizeof(transLabel);
    transLabel.style = CS_DBLCLKS;
    transLabel.lpfnWndProc = TransLabelProcedure;
    transLabel.hInstance = instance;
    transLabel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    transLabel.lpszClassName = kTransLabelClass;
    return RegisterClassExW(&label) != 0 && RegisterClassExW(&transLabel) != 0;
}

void AttachLabelRecord(HWND label, const ControlRecord* record) {
    SetWindowLongPtrW(label, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
}

bool SubclassEditBox(HWND edit, const ControlRecord* record) {
    return SetWindowSubclass(edit, EditProcedure, kEditSubclassId, reinterpret_cast<DWORD_PTR>(record)) != FALSE;
}

bool SubclassGroupBox(HWND groupBox, HWND owner) {
    return SetWindowSubclass(groupBox, GroupBoxProcedure, kGroupBoxSubclassId,
                             reinterpret_cast<DWORD_PTR>(owner)) != FALSE;
}

}  // namespace qorvel::ui::win32
