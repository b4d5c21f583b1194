// The form of MainWindow, as stored data. GBK texts are written as escaped bytes with the
// text they spell in the comment beside them.
#include <algorithm>

#include "services/form_texts.h"
#include "ui/form.h"

namespace qorvel::ui {
namespace {

// ---- Fonts.

constexpr FontRecord MakeFont(int32_t height, std::string_view face, uint8_t charSet,
                              uint8_t outPrecision, uint8_t clipPrecision, uint8_t quality,
                              uint8_t pitchAndFamily) {
    // Fields not assigned below keep the record's defaults. The copy loop writes only the
    // characters of the face name, so the bytes after them, the terminator included, come from
    // those defaults.
    FontRecord font;
    font.height = height;
    font.weight = 400;
    font.charSet = charSet;
    font.outPrecision = outPrecision;
    font.clipPrecision = clipPrecision;
    font.quality = quality;
    font.pitchAndFamily = pitchAndFamily;
    // The bound i + 1 < size keeps the last element unwritten, so a name that is too long is cut
    // and still ends in a zero. It counts bytes, not characters: the two characters of the board
    // font's face take four passes.
    for (std::size_t i = 0; i < face.size() && i + 1 < font.faceName.size(); ++i) {
        font.faceName[i] = face[i];
    }
    return font;
}

// 黑体 at a character height of 16, stored as GB2312, fixed pitch, modern family.
constexpr FontRecord kBoardFont = MakeFont(-16, "\xBA\xDA\xCC\xE5", 134, 3, 2, 1, 0x31);
// Every other control: no face (the system picks one), character height 14.
constexpr FontRecord kSmallFont = MakeFont(-14, "", 134, 3, 2, 1, 0);

// ---- Texts.

constexpr std::string_view kTitle =
    "Qorvel V1.10 - Velmar\xBC\xBC\xCA\xF5\xD7\xE9";  // Qorvel V1.10 - Velmar技术组
// Each Chinese character is two GBK bytes, so this caption is six bytes long. A \x escape swallows
// every hex digit after it, so a plain digit or a letter A to F directly behind one must be
// escaped as well, as the digits in kCredits are.
constexpr std::string_view kXCaption = "\xBA\xE1\xD7\xF8\xB1\xEA";              // 横坐标
constexpr std::string_view kYCaption = "\xD7\xDD\xD7\xF8\xB1\xEA";              // 纵坐标
constexpr std::string_view kControlCaption = "\xBF\xD8\xD6\xC6";                // 控制
constexpr std::string_view kResetCaption = "\xD6\xD8\xD6\xC3";                  // 重置
constexpr std::string_view kPlaceCaption = "\xC2\xE4\xD7\xD3";                  // 落子
constexpr std::string_view kRemoveCaption = "\xCC\xE1\xD7\xD3";                 // 提子
// Used only as the board's accessible name; the text the board's label starts with is
// texts::kEmptyBoard.
constexpr std::string_view kBoardName = "\xC6\xE5\xC5\xCC";                     // 棋盘
// 制作：Velmar技术组 / 作者：Qorvel开发组 / 电话：000-0000-0000
constexpr std::string_view kCredits =
    "\xD6\xC6\xD7\xF7\xA3\xBA\x56\x65\x6C\x6D\x61\x72\xBC\xBC\xCA\xF5\xD7\xE9\r\n"
    "\xD7\xF7\xD5\xDF\xA3\xBA\x51\x6F\x72\x76\x65\x6C\xBF\xAA\xB7\xA2\xD7\xE9\r\n"
    "\xB5\xE7\xBB\xB0\xA3\xBA\x30\x30\x30\x2D\x30\x30\x30\x30\x2D\x30\x30\x30\x30";

// ---- Event bindings.

constexpr EventBinding kToggleGameBinding[] = {{event::Click, "ToggleGame"}};
// The control records keep only a span over such an array, so the arrays need static storage and
// cannot be temporaries in the Button calls.
constexpr EventBinding kResetBoardBinding[] = {{event::Click, "ResetBoard"}};
constexpr EventBinding kPlaceStoneBinding[] = {{event::Click, "PlaceStone"}};
constexpr EventBinding kRemoveStoneBinding[] = {{event::Click, "RemoveStone"}};
// Bound to the press of the left button and not to a click, and attached to 透明标签1, not to 标签1,
// which draws the board.
constexpr EventBinding kPickPointBinding[] = {{event::LeftDown, "PickPoint"}};

// ---- Accessibility: the board is read as its stones, never as its lines; each coordinate
// box is named by the label beside it; the transparent label only takes presses for the board.

constexpr AccessibleSettings kBoardAccessible{.name = kBoardName, .describer = "DescribeStones"};
constexpr AccessibleSettings kTransLabelAccessible{.hidden = true};

// ---- Class settings.

constexpr EditSettings kCoordinateBox{.maxBytes = 2,
                                      .digitsOnly = true,
                                      .centred = true,
                                      .singleLine = true,
                                      .hideSelection = true,
                                      .thinBorder = true};

// With word wrap on, the vertical setting does not place the text; the layout applies it only when
// word wrap is off.
constexpr LabelSettings kBoardLabel{.horizontal = HorizontalAlignment::Centre,
                                    .vertical = VerticalAlignment::Centre,
                                    .wordWrap = true};
constexpr LabelSettings kCaptionLabel{.horizontal = HorizontalAlignment::Left,
                                      .vertical = VerticalAlignment::Centre,
                                      .wordWrap = false};
constexpr LabelSettings kCreditsLabel{.horizontal = HorizontalAlignment::Left,
                                      .vertical = VerticalAlignment::Top,
                                      .wordWrap = true};
constexpr LabelSettings kTransLabelSettings{.horizontal = HorizontalAlignment::Left,
                                      .vertical = VerticalAlignment::Centre,
                                      .wordWrap = false};

constexpr ControlRecord Label(std::string_view name, ControlId id, ControlId parent, Rect rect,
                              std::string_view caption, const FontRecord* font, Colour text,
                              LabelSettings settings, AccessibleSettings accessible = {}) {
    // Designated initialisers must follow the order in which ControlRecord declares its members,
    // here and in the other helpers. Members not listed keep their defaults.
    return {.name = name, .controlClass = ControlClass::Label, .identity = id, .parent = parent,
            .rect = rect, .text = caption, .font = font, .textColour = text, .label = settings,
            .accessible = accessible};
}

// The parent is fixed to 分组框1, so `rect` is relative to that group box. `label` may name a control
// that comes later in the list: 编辑框1 is third and its label 标签2 fifth.
constexpr ControlRecord EditBox(std::string_view name, ControlId id, Rect rect, ControlId label) {
    return {.name = name, .controlClass = ControlClass::EditBox, .identity = id,
            .parent = 分组框1, .rect = rect, .disabled = true, .tabStop = true,
            .font = &kSmallFont, .textColour = kBlack, .backColour = kWhite,
            .edit = kCoordinateBox, .accessible = {.labelledBy = label}};
}

// `bindings` must refer to an array that outlives the form. `disabled` is the starting state: 按钮4
// and 按钮5 start disabled, like both edit boxes, while 按钮1 and 按钮3 start enabled.
constexpr ControlRecord Button(std::string_view name, ControlId id, ControlId parent, Rect rect,
                               bool disabled, std::string_view caption,
                               std::span<const EventBinding> bindings) {
    return {.name = name, .controlClass = ControlClass::Button, .identity = id, .parent = parent,
            .rect = rect, .disabled = disabled, .tabStop = true, .text = caption,
            .font = &kSmallFont, .bindings = bindings};
}

// Takes no parent, so the record keeps the default, which is the window; group boxes made here
// cannot be nested.
constexpr ControlRecord GroupBox(std::string_view name, ControlId id, Rect rect,
                                 std::string_view caption) {
    return {.name = name, .controlClass = ControlClass::GroupBox, .identity = id, .rect = rect,
            .text = caption, .font = &kSmallFont};
}

// Order matters: a group box must come before its children, and a control's position is the index
// ControlIndex returns. Rectangles are x, y, width, height relative to the parent: 编辑框1 at 16, 40
// inside 分组框1 at 328, 16 lands at 344, 56 in the window.
constexpr FormDescription kMainWindowForm{
    .window = {.title = kTitle,
               .identity = MainWindow,
               .storedLeft = 50,
               .storedTop = 50,
               .outerWidth = 556,
               .outerHeight = 348},
    .controls = {{
        Label("标签1", 标签1, kWindowParent, {7, 8, 313, 310},
              texts::kEmptyBoard, &kBoardFont, kBlack,
              kBoardLabel, kBoardAccessible),
        GroupBox("分组框1", 分组框1, {328, 16, 208, 136}, texts::kTargetCaption),
        EditBox("编辑框1", 编辑框1, {16, 40, 80, 24}, 标签2),
        EditBox("编辑框2", 编辑框2, {16, 96, 80, 24}, 标签5),
        Label("标签2", 标签2, 分组框1, {16, 16, 48, 24}, kXCaption, &kSmallFont, kBlack,
              kCaptionLabel),
        GroupBox("分组框2", 分组框2, {328, 232, 208, 72}, kControlCaption),
        Button("按钮1", 按钮1, 分组框2, {16, 24, 80, 32}, false, texts::kStartCaption,
               kToggleGameBinding),
        Button("按钮3", 按钮3, 分组框2, {112, 24, 80, 32}, false, kResetCaption,
               kResetBoardBinding),
        Button("按钮4", 按钮4, 分组框1, {112, 32, 80, 32}, true, kPlaceCaption,
               kPlaceStoneBinding),
        Button("按钮5", 按钮5, 分组框1, {112, 88, 80, 32}, true, kRemoveCaption,
               kRemoveStoneBinding),
        Label("标签4", 标签4, kWindowParent, {336, 168, 192, 48}, kCredits, &kSmallFont, kRed,
              kCreditsLabel),
        Label("标签5", 标签5, 分组框1, {16, 72, 48, 24}, kYCaption, &kSmallFont, kBlack,
              kCaptionLabel),
        {.name = "透明标签1", .controlClass = ControlClass::TransLabel, .identity = 透明标签1,
         .rect = {10, 7, 306, 306}, .label = kTransLabelSettings, .bindings = kPickPointBinding,
         .accessible = kTransLabelAccessible},
    }},
};

// ---- Checks the compiler can make.

constexpr int IndexOf(ControlId id) {
    // Returns the first match, so the checks that use it mean something only while identities are
    // unique.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (kMainWindowForm.controls[i].identity == id) return static_cast<int>(i);
    }
    return -1;
}

constexpr bool IdentitiesUnique() {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const ControlId id = kMainWindowForm.controls[i].identity;
        // A control with this identity could not be told from the window when another control
        // names it as its parent.
        if (id == kWindowParent) return false;
        for (std::size_t j = i + 1; j < kControlCount; ++j) {
            if (kMainWindowForm.controls[j].identity == id) return false;
        }
    }
    return true;
}

// Every parent is the window or a group box created earlier, and every child lies inside
// its parent's client area.
constexpr bool ChildrenInsideParents() {
    for (const ControlRecord& control : kMainWindowForm.controls) {
        const Rect& r = control.rect;
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0) return false;
        // Children of the window have no group box to be measured against; ReachIsAsStored bounds
        // them instead.
        if (control.parent == kWindowParent) continue;
        const int parent = IndexOf(control.parent);
        // Rejects an unknown parent (-1), a control that is its own parent (equal indices) and a
        // parent listed later. 按钮4 passes with parent index 1 and own index 8.
        if (parent < 0 || parent >= IndexOf(control.identity)) return false;
        const ControlRecord& group = kMainWindowForm.controls[static_cast<std::size_t>(parent)];
        if (group.controlClass != ControlClass::GroupBox) return false;
        // Touching the edge is allowed. 按钮5 ends at 112 + 80 = 192 of 208 and at 88 + 32 = 120 of
        // 136.
        if (r.Right() > group.rect.width || r.Bottom() > group.rect.height) return false;
    }
    return true;
}

// The window's controls reach x 536 and y 318 of its client area.
constexpr bool ReachIsAsStored() {
    int right = 0;
    int bottom = 0;
    for (const ControlRecord& control : kMainWindowForm.controls) {
        // Children of group boxes are skipped because their coordinates start at the group box,
        // not at the window.
        if (control.parent != kWindowParent) continue;
        right = std::max(right, control.rect.Right());
        bottom = std::max(bottom, control.rect.Bottom());
    }
    // The group boxes give 328 + 208 = 536 and 标签1 gives 8 + 310 = 318. Equality makes the build
    // fail when a control moves the outer edge either way.
    return right == 536 && bottom == 318;
}

constexpr bool EveryBindingNamed() {
    for (const ControlRecord& control : kMainWindowForm.controls) {
        for (const EventBinding& binding : control.bindings) {
            // Only an empty name is caught; a misspelt handler passes. Controls without bindings
            // pass too.
            if (binding.handler.empty()) return false;
        }
    }
    return true;
}

// A control is named by a label of this form, and is described only through a named procedure.
constexpr bool AccessibleSettingsResolve() {
    for (const ControlRecord& control : kMainWindowForm.controls) {
        const ControlId label = control.accessible.labelledBy;
        // Zero means that no label names the control.
        if (label == ControlId{0}) continue;
        const int index = IndexOf(label);
        // Must come before the cast below, which would turn -1 into a huge index. The label's
        // position in the list does not matter.
        if (index < 0) return false;
        if (kMainWindowForm.controls[static_cast<std::size_t>(index)].controlClass != ControlClass::Label) {
            return false;
        }
    }
    return true;
}

static_assert(IdentitiesUnique(), "control identities must be unique");
static_assert(AccessibleSettingsResolve(), "a control is named only by a label of the form");
static_assert(ChildrenInsideParents(), "each child must lie inside a group box made before it");
static_assert(ReachIsAsStored(), "the window's controls must reach x 536 and y 318");
static_assert(EveryBindingNamed(), "every event binding names its handler");
// Four bytes show that the board font's face was copied whole, and the empty face leaves the
// choice to the system.
static_assert(kBoardFont.Face().size() == 4 && kSmallFont.Face().empty());

}  // namespace

// The form is a compile-time constant with static storage, so the reference stays valid for the
// whole run and can be used during static initialisation.
const FormDescription& MainWindowForm() { return kMainWindowForm; }

// The run-time counterpart of IndexOf for a form passed in. Callers must test for -1 before using
// the result as an index.
int ControlIndex(const FormDescription& form, ControlId id) {
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].identity == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace qorvel::ui
