#include "ui/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/accessible_texts.h"
#include "ui/announcement.h"
#include "ui/codepage.h"
#include "ui/edit_rules.h"
#include "ui/focus_order.h"
#include "ui/glyphs.h"
#include "ui/label_layout.h"
#include "ui/platform_backend.h"
#include "ui/readable_colours.h"
#include "ui/web/web_text.h"
#include "ui/window_rules.h"

// ---- The page's half (site/page.js, the global qorvelPage). Texts are UTF-8.

// clang-format off
EM_JS(double, qorvel_page_build_window, (const char* title, int width, int height), {
    return qorvelPage.buildWindow(UTF8ToString(title), width, height);
});
EM_JS(void, qorvel_page_make_control, (int index, int kind, const char* name, int parent, int x, int y,
                                       int width, int height, int fontPixels, const char* face,
                                       int textColour, int backColour, int tabStop, int centred, int digits), {
    qorvelPage.makeControl({index, kind, name: UTF8ToString(name), parent, x, y, width, height, fontPixels,
                            face: UTF8ToString(face), textColour, backColour, tabStop: tabStop != 0,
                            centred: centred != 0, digits: digits != 0});
});
EM_JS(void, qorvel_page_present, (int index, int role, int hidden, int readOnly, int labelledBy), {
    qorvelPage.present(index, role, hidden != 0, readOnly != 0, labelledBy);
});
EM_JS(void, qorvel_page_set_text, (int index, const char* text), {
    qorvelPage.setText(index, UTF8ToString(text));
});
EM_JS(void, qorvel_page_set_accessible, (int index, const char* name, const char* description), {
    qorvelPage.setAccessible(index, UTF8ToString(name), UTF8ToString(description));
});
EM_JS(void, qorvel_page_set_disabled, (int index, int disabled), { qorvelPage.setDisabled(index, disabled != 0); });
EM_JS(void, qorvel_page_set_visible, (int index, int visible), { qorvelPage.setVisible(index, visible != 0); });
EM_JS(void, qorvel_page_set_geometry, (int index, int x, int y, int width, int height), {
    qorvelPage.setGeometry(index, x, y, width, height);
});
EM_JS(void, qorvel_page_stack, (int index), { qorvelPage.raise(index); });
EM_JS(void, qorvel_page_show, (int focus), { qorvelPage.show(focus); });
EM_JS(void, qorvel_page_announce, (const char* words, const char* status), {
    qorvelPage.announce(UTF8ToString(words), UTF8ToString(status));
});
EM_JS(int, qorvel_page_text_width, (const char* font, const char* text), {
    return qorvelPage.textWidth(UTF8ToString(font), UTF8ToString(text));
});
EM_JS(int, qorvel_page_line_height, (const char* font), { return qorvelPage.lineHeight(UTF8ToString(font)); });
EM_JS(void, qorvel_page_label_begin, (int index, const char* font, int ink, int back), {
    qorvelPage.labelBegin(index, UTF8ToString(font), ink, back);
});
EM_JS(void, qorvel_page_label_text, (int index, int x, int y, int width, int height, const char* text), {
    qorvelPage.labelText(index, x, y, width, height, UTF8ToString(text));
});
// The pixels are lent, not copied: the page copies them into the label's canvas before it returns.
EM_JS(void, qorvel_page_label_pixels, (int index, const uint8_t* rgba, int left, int top, int width, int height), {
    qorvelPage.labelPixels(index, new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height),
                           left, top);
});
EM_JS(int, qorvel_page_face_colour, (), { return qorvelPage.faceColour(); });
EM_JS(int, qorvel_page_system_text_colour, (), { return qorvelPage.systemTextColour(); });
EM_JS(int, qorvel_page_high_contrast, (), { return qorvelPage.highContrast() ? 1 : 0; });
EM_JS(void, qorvel_page_close_window, (), { qorvelPage.closeWindow(); });
EM_JS(void, qorvel_page_fatal, (const char* what), { qorvelPage.fatal(UTF8ToString(what)); });
// The two waits: the next input event, and the button that closes a message box.
EM_ASYNC_JS(void, qorvel_page_next_event, (int32_t* event), {
    const next = await qorvelPage.nextEvent();
    for (let i = 0; i < 5; ++i) HEAP32[(event >> 2) + i] = next[i] | 0;
});
EM_ASYNC_JS(int, qorvel_page_message_box, (const char* message, int style, const char* caption), {
    return await qorvelPage.messageBox(UTF8ToString(message), style, UTF8ToString(caption));
});
// clang-format on

namespace qorvel::ui {
namespace web {
namespace {

// The page's event kinds (page.js, EventKind).
enum EventKind : int32_t { kClick = 1, kPress = 2, kDoubleClick = 3, kClose = 4 };

WebBackend* active = nullptr;

int ColourValue(Colour colour) {
    return colour.IsFaceColour() ? qorvel_page_face_colour() : static_cast<int>(colour.value & 0xFFFFFF);
}

// The CSS font of a control: the page's own face, which is the face the Linux program draws the
// record's face with, then the record's face for what the page's face lacks, at the record's
// character height, which is CSS's em size; no record, the page's default font. The page's face
// goes first: a family the system lacks (the form's faces are Windows faces) costs a search of
// the system's fonts each time a font naming it first is resolved.
std::string CssFont(const FontRecord* record) {
    std::string families = "\"Qorvel Labels\", sans-serif";
    int pixels = 12;
    int weight = 400;
    bool italic = false;
    if (record != nullptr) {
        const FontRecord used = UsedFont(*record);
        if (!used.Face().empty()) families = "\"Qorvel Labels\", \"" + Utf8FromGbk(used.Face()) + "\", sans-serif";
        if (used.height != 0) pixels = std::abs(used.height);
        if (used.weight > 0) weight = used.weight;
        italic = used.italic != 0;
    }
    return std::string(italic ? "italic " : "") + std::to_string(weight) + " " + std::to_string(pixels) + "px " + families;
}

class PageMeasure final : public TextMeasure {
public:
    explicit PageMeasure(const std::string& font) : font_(font) {}
    int LineHeight() const override {
        if (lineHeight_ < 0) lineHeight_ = qorvel_page_line_height(font_.c_str());
        return lineHeight_;
    }
    int Width(std::u16string_view text) const override {
        return qorvel_page_text_width(font_.c_str(), Utf8Of(text).c_str());
    }

private:
    const std::string& font_;
    mutable int lineHeight_ = -1;
};

// How the desktop composes a glyph's coverage over the label's background: premultiplied
// source over, each product divided by 255 rounding to nearest, as Qt's raster engine does.
constexpr int DivideBy255(int value) { return (value + (value >> 8) + 0x80) >> 8; }

uint8_t Over(int ink, int back, int coverage) {
    if (coverage == 255) return static_cast<uint8_t>(ink);
    return static_cast<uint8_t>(DivideBy255(ink * coverage) + DivideBy255(back * (255 - coverage)));
}

int PageRole(AccessibleRole role) { return static_cast<int>(role); }

}  // namespace

WebBackend::WebBackend() { active = this; }

WebBackend::~WebBackend() {
    if (active == this) active = nullptr;
}

bool WebBackend::Build(ControlModel& model) {
    model_ = &model;
    tree_ = TreeOf(model.Form());
    const WindowRecord& window = model.Form().window;
    const ClientSize client = ClientSizeInFixedFrame(window);
    // The device pixels per window pixel the window will be shown at, so that the labels are
    // painted for them once, not once more when it is shown.
    const double ratio = qorvel_page_build_window(Utf8FromGbk(window.title).c_str(), client.width, client.height);
    ratio_ = ratio > 0 ? ratio : 1.0;
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        const ControlState& control = model.Control(index);
        const ControlRecord& record = *control.record;
        const int fontPixels = record.font != nullptr ? std::abs(UsedFont(*record.font).height) : 12;
        qorvel_page_make_control(index, static_cast<int>(record.controlClass), std::string(record.name).c_str(),
                                 tree_.ParentOf(index), control.rect.x, control.rect.y, control.rect.width,
                                 control.rect.height, fontPixels, CssFont(record.font).c_str(),
                                 ColourValue(record.textColour), ColourValue(record.backColour),
                                 record.tabStop ? 1 : 0, record.edit.centred ? 1 : 0, record.edit.digitsOnly ? 1 : 0);
    }
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        const AccessiblePresentation presentation = Presentation(model, index);
        qorvel_page_present(index, PageRole(presentation.role), presentation.hidden ? 1 : 0,
                            presentation.readOnly ? 1 : 0, NamingLabel(model, index));
        const ControlState& control = model.Control(index);
        if (control.record->controlClass != ControlClass::Label) {
            qorvel_page_set_text(index, Utf8FromGbk(control.text).c_str());
        }
        qorvel_page_set_disabled(index, control.disabled ? 1 : 0);
    }
    for (const int index : tree_.stacking) qorvel_page_stack(index);
    built_ = true;
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        ApplyAccessibleTexts(index);
        if (model.Control(index).record->controlClass == ControlClass::Label) PaintLabel(index);
        qorvel_page_set_visible(index, model.Control(index).visible ? 1 : 0);
    }
    return true;
}

void WebBackend::Show() {
    if (!built_) return;
    qorvel_page_show(NextTabStop(*model_, -1, true));
}

void WebBackend::Update(int index, Change change) {
    if (!built_) return;
    const ControlState& control = model_->Control(index);
    switch (change) {
        case Change::Text:
            switch (control.record->controlClass) {
                case ControlClass::Label:
                case ControlClass::TransLabel: PaintLabel(index); break;
                case ControlClass::Button: qorvel_page_set_text(index, Utf8FromGbk(control.text).c_str()); break;
                case ControlClass::GroupBox: qorvel_page_set_text(index, Utf8FromGbk(control.text).c_str()); break;
                case ControlClass::EditBox: qorvel_page_set_text(index, Utf8FromGbk(control.text).c_str()); break;
            }
            break;
        case Change::AccessibleTexts: ApplyAccessibleTexts(index); break;
        case Change::Disabled: qorvel_page_set_disabled(index, control.disabled ? 1 : 0); break;
        case Change::Visible: qorvel_page_set_visible(index, control.visible ? 1 : 0); break;
        case Change::Geometry:
            qorvel_page_set_geometry(index, control.rect.x, control.rect.y, control.rect.width, control.rect.height);
            if (control.record->controlClass == ControlClass::Label) PaintLabel(index);
            break;
    }
}

void WebBackend::ApplyAccessibleTexts(int index) {
    qorvel_page_set_accessible(index, Utf8FromGbk(AccessibleName(*model_, index)).c_str(),
                               Utf8FromGbk(AccessibleDescription(*model_, index)).c_str());
}

// The words are said once; the window's status, which a screen reader's status command reads,
// holds them with the side to move, as the Linux program's status bar does.
void WebBackend::Announce(std::string_view words) {
    qorvel_page_announce(Utf8FromGbk(words).c_str(), Utf8FromGbk(StatusWords(words, *model_)).c_str());
}

void WebBackend::BoxChanged(int index, std::string_view shown) {
    if (!built_ || index < 0 || index >= static_cast<int>(kControlCount)) return;
    if (model_->Control(index).record->controlClass != ControlClass::EditBox) return;
    model_->BoxTextChanged(index, GbkFromUtf8(shown));
}

MessageBoxButton WebBackend::ShowMessageBox(std::string_view message, int32_t style, std::string_view caption) {
    const int button = qorvel_page_message_box(Utf8FromGbk(message).c_str(), style, Utf8FromGbk(caption).c_str());
    switch (button) {
        case 0: return MessageBoxButton::Ok;
        case 1: return MessageBoxButton::Cancel;
        case 2: return MessageBoxButton::Abort;
        case 3: return MessageBoxButton::Retry;
        case 4: return MessageBoxButton::Ignore;
        case 5: return MessageBoxButton::Yes;
        case 6: return MessageBoxButton::No;
        default: return MessageBoxButton::Other;
    }
}

int WebBackend::RunMessageLoop() {
    if (!built_) return 0;
    for (;;) {
        int32_t event[5] = {};
        qorvel_page_next_event(event);
        const int index = event[1];
        const bool addressed = index >= 0 && index < static_cast<int>(kControlCount);
        switch (event[0]) {
            case kClick:
                if (addressed) model_->Click(index);
                break;
            case kPress:
                if (addressed) model_->Press(index, event[2], event[3], event[4]);
                break;
            case kDoubleClick:
                if (addressed) model_->DoubleClick(index);
                break;
            case kClose:
                // The window is destroyed: its controls are gone from here on.
                built_ = false;
                qorvel_page_close_window();
                model_ = nullptr;
                return 0;
            default: break;
        }
    }
}

void WebBackend::ReportFatalError(std::string_view what) {
    const std::string text(what);
    std::fprintf(stderr, "qorvel: %s\n", text.c_str());
    qorvel_page_fatal(text.c_str());
}

int WebBackend::DecideKeyFor(int windowKey, int32_t modifiers, int focused) const {
    if (!built_) return kKeyPassOn;
    const WindowKey key = windowKey == 0   ? WindowKey::Escape
                          : windowKey == 1 ? WindowKey::Tab
                          : windowKey == 2 ? WindowKey::Enter
                                           : WindowKey::Other;
    switch (DecideKey(model_->Form().window, key, modifiers)) {
        case KeyDecision::PassOn: return kKeyPassOn;
        case KeyDecision::CloseWindow: return kKeyClose;
        case KeyDecision::Consume: return kKeyConsume;
        case KeyDecision::FocusNext:
        case KeyDecision::FocusPrevious: {
            const int next = NextTabStop(*model_, focused, DecideKey(model_->Form().window, key, modifiers) ==
                                                              KeyDecision::FocusNext);
            return next >= 0 ? next : kKeyConsume;
        }
    }
    return kKeyPassOn;
}

std::string WebBackend::Accept(int index, std::string_view kept, std::string_view inserted, int how) const {
    if (!built_ || index < 0 || index >= static_cast<int>(kControlCount)) return {};
    const ControlState& control = model_->Control(index);
    if (control.record->controlClass != ControlClass::EditBox || !model_->IsEffectivelyEnabled(index)) return {};
    const InsertionKind kind = how == 0 ? InsertionKind::Typed : how == 1 ? InsertionKind::Committed : InsertionKind::Pasted;
    const std::size_t keptBytes = GbkFromUtf8(kept).size();
    return Utf8Of(AcceptInsertion(control.record->edit, keptBytes, Utf16Of(inserted), kind).utf16);
}

void WebBackend::SetPixelRatio(double ratio) {
    const double given = ratio > 0 ? ratio : 1.0;
    // The labels' pixels depend on the ratio alone of what a layout changes: the page moves
    // them itself, so the same ratio again (each layout reports it) needs no new pixels.
    if (given == ratio_) return;
    ratio_ = given;
    if (!built_) return;
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        if (model_->Control(index).record->controlClass == ControlClass::Label) PaintLabel(index);
    }
}

void WebBackend::ColoursChanged() {
    if (!built_) return;
    for (int index = 0; index < static_cast<int>(kControlCount); ++index) {
        if (model_->Control(index).record->controlClass == ControlClass::Label) PaintLabel(index);
    }
}

void WebBackend::WindowOrigin(int index, int& x, int& y) const {
    x = 0;
    y = 0;
    for (int at = index; at >= 0; at = tree_.ParentOf(at)) {
        x += model_->Control(at).rect.x;
        y += model_->Control(at).rect.y;
    }
}

// A label as the desktop paints it: LayOutLabel places the runs; text runs become text of the
// label's face on the page, board glyphs are drawn from the built-in masks into the label's
// pixels at the screen's device pixels, never stretched.
void WebBackend::PaintLabel(int index) {
    const ControlState& control = model_->Control(index);
    const ControlRecord& record = *control.record;
    if (record.controlClass != ControlClass::Label) return;
    const std::string font = CssFont(record.font);
    const Colour face{static_cast<uint32_t>(qorvel_page_face_colour())};
    const Colour back = record.backColour.IsFaceColour() ? face : record.backColour;
    const Colour ink = ReadableInk(record.textColour, back, Colour{static_cast<uint32_t>(qorvel_page_system_text_colour())},
                                   qorvel_page_high_contrast() != 0);
    // A page's text is held to the guidelines' contrast for text, which the credits' red on the
    // light face misses; the board's lines keep the desktop's ink, pixel for pixel.
    const Colour textInk = InkWithContrast(ink, back, kLeastTextContrast);
    qorvel_page_label_begin(index, font.c_str(), static_cast<int>(textInk.value), static_cast<int>(back.value));
    if (control.text.empty()) return;
    const PageMeasure measure(font);
    const std::vector<LabelRun> runs =
        LayOutLabel(GbkToUtf16(control.text), control.rect.width, control.rect.height, record.label, measure);
    const bool anyGlyph = std::any_of(runs.begin(), runs.end(), [](const LabelRun& run) { return run.boardGlyph; });
    // The label's pixels: from the device pixel its corner falls in to the one its far edge does.
    int originX = 0;
    int originY = 0;
    WindowOrigin(index, originX, originY);
    const int left = static_cast<int>(std::lround(originX * ratio_));
    const int top = static_cast<int>(std::lround(originY * ratio_));
    const int width = static_cast<int>(std::lround((originX + control.rect.width) * ratio_)) - left;
    const int height = static_cast<int>(std::lround((originY + control.rect.height) * ratio_)) - top;
    // The label's background, row by row, then each glyph's coverage over it. The buffer is
    // kept from one paint to the next, as the board is painted again after every move.
    std::vector<uint8_t>& pixels = pixels_;
    pixels.clear();
    const uint8_t backRed = static_cast<uint8_t>(back.Red());
    const uint8_t backGreen = static_cast<uint8_t>(back.Green());
    const uint8_t backBlue = static_cast<uint8_t>(back.Blue());
    if (anyGlyph && width > 0 && height > 0) {
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        pixels.resize(row * static_cast<std::size_t>(height));
        const uint8_t backPixel[4] = {backRed, backGreen, backBlue, 255};
        for (std::size_t at = 0; at < row; at += 4) std::memcpy(&pixels[at], backPixel, 4);
        for (std::size_t at = row; at < pixels.size(); at += row) std::memcpy(&pixels[at], pixels.data(), row);
    }
    // The ink over the background at each coverage, worked out once: nearly every pixel a
    // glyph covers is still the background's.
    std::array<std::array<uint8_t, 3>, 256> overBack{};
    if (!pixels.empty()) {
        for (int coverage = 1; coverage < 256; ++coverage) {
            overBack[static_cast<std::size_t>(coverage)] = {Over(ink.Red(), backRed, coverage),
                                                            Over(ink.Green(), backGreen, coverage),
                                                            Over(ink.Blue(), backBlue, coverage)};
        }
    }
    const int side = GlyphCellPixels(ratio_);
    for (const LabelRun& run : runs) {
        if (!run.boardGlyph || run.text.empty()) {
            qorvel_page_label_text(index, run.x, run.y, run.width, run.height, Utf8Of(run.text).c_str());
            continue;
        }
        const GlyphMask* mask = BoardGlyphMask(StoneAsDrawn(run.text.front(), ink, back), side);
        if (mask == nullptr || pixels.empty()) continue;
        // Each cell starts at the device pixel its window position falls on, so neighbours join.
        const int cellX = static_cast<int>(std::lround((originX + run.x) * ratio_)) - left;
        const int cellY = static_cast<int>(std::lround((originY + run.y) * ratio_)) - top;
        // The part of the cell inside the label.
        const int firstX = std::max(0, -cellX);
        const int lastX = std::min(side, width - cellX);
        const int firstY = std::max(0, -cellY);
        const int lastY = std::min(side, height - cellY);
        for (int y = firstY; y < lastY; ++y) {
            const uint8_t* coverageRow = mask->Coverage().data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(side);
            uint8_t* pixel = &pixels[(static_cast<std::size_t>(cellY + y) * static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(cellX + firstX)) * 4];
            for (int x = firstX; x < lastX; ++x, pixel += 4) {
                const int coverage = coverageRow[x];
                if (coverage == 0) continue;
                if (pixel[0] == backRed && pixel[1] == backGreen && pixel[2] == backBlue) {
                    std::memcpy(pixel, overBack[static_cast<std::size_t>(coverage)].data(), 3);
                    continue;
                }
                pixel[0] = Over(ink.Red(), pixel[0], coverage);
                pixel[1] = Over(ink.Green(), pixel[1], coverage);
                pixel[2] = Over(ink.Blue(), pixel[2], coverage);
            }
        }
    }
    if (!pixels.empty()) qorvel_page_label_pixels(index, pixels.data(), left, top, width, height);
}

// ---- What the page calls between events.

extern "C" {

EMSCRIPTEN_KEEPALIVE int qorvel_decide_key(int windowKey, int modifiers, int focused) {
    return active != nullptr ? active->DecideKeyFor(windowKey, modifiers, focused) : kKeyPassOn;
}

// Returns a text the page reads at once; it stays until the next call.
EMSCRIPTEN_KEEPALIVE const char* qorvel_accept(int index, const char* kept, const char* inserted, int how) {
    static std::string accepted;
    accepted = active != nullptr ? active->Accept(index, kept, inserted, how) : std::string();
    return accepted.c_str();
}

EMSCRIPTEN_KEEPALIVE void qorvel_set_pixel_ratio(double ratio) {
    if (active != nullptr) active->SetPixelRatio(ratio);
}

EMSCRIPTEN_KEEPALIVE void qorvel_colours_changed() {
    if (active != nullptr) active->ColoursChanged();
}

EMSCRIPTEN_KEEPALIVE void qorvel_box_changed(int index, const char* shown) {
    if (active != nullptr) active->BoxChanged(index, shown);
}

}  // extern "C"

}  // namespace web

std::unique_ptr<Backend> CreatePlatformBackend(int, char**) { return std::make_unique<web::WebBackend>(); }

}  // namespace qorvel::ui
