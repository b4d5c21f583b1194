// The stored form: the values the handlers and both backends rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/gbk.h"
#include "ui/form.h"
#include "ui/form_tree.h"
#include "ui/form.h"
#include "ui/runtime.h"

namespace qorvel::testing {
namespace {

using ui::ControlClass;
using ui::MainWindowForm;

// Finds the control by identity instead of by position, so these tests do not depend on the
// creation order. The reference points into the stored form itself, not into a copy.
const ui::ControlRecord& Record(ControlId id) {
    const int index = ui::ControlIndex(MainWindowForm(), id);
    EXPECT_GE(index, 0);
    return MainWindowForm().controls[static_cast<std::size_t>(index)];
}

TEST(Form, WindowSettings) {
    const ui::WindowRecord& window = MainWindowForm().window;
    // The title is compared byte for byte in GBK, so the expected text, written here in UTF-8,
    // goes through the iconv helper first.
    EXPECT_EQ(window.title, Gbk("Qorvel V1.10 - Velmar技术组"));
    EXPECT_EQ(window.identity, MainWindow);
    EXPECT_EQ(window.outerWidth, 556);
    EXPECT_EQ(window.outerHeight, 348);
    EXPECT_TRUE(window.minimiseBox);
    EXPECT_FALSE(window.maximiseBox);
    EXPECT_TRUE(window.escCloses);
    EXPECT_FALSE(window.enterMovesFocus);
    // Signed division that drops the fraction, also on a screen smaller than the window.
    EXPECT_EQ(ui::CentredOrigin(1920, 556), 682);
    // (1081 - 348) / 2 is 366.5, and the half pixel is dropped.
    EXPECT_EQ(ui::CentredOrigin(1081, 348), 366);
    // A screen 56 pixels narrower than the window gives a negative origin, so the window sticks
    // out by 28 on both sides and is not clamped to 0.
    EXPECT_EQ(ui::CentredOrigin(500, 556), -28);
    // -1 / 2 truncates towards zero. An arithmetic right shift would round down and give -1, so
    // this case tells the two ways of halving apart.
    EXPECT_EQ(ui::CentredOrigin(555, 556), 0);
}

TEST(Form, ClientAreaOfAFixedFrame) {
    const ui::WindowRecord& stored = MainWindowForm().window;
    // The stored outer size is 556 by 348, so the fixed frame takes 6 pixels of width and 25 of
    // height.
    EXPECT_EQ(ui::ClientSizeInFixedFrame(stored), (ui::ClientSize{550, 323}));
    ui::WindowRecord other = stored;
    other.outerWidth = 100;
    other.outerHeight = 50;
    // The same 6 and 25 come off a much smaller window (100 - 6, 50 - 25), which shows that the
    // frame is a constant amount and not a share of the size.
    EXPECT_EQ(ui::ClientSizeInFixedFrame(other), (ui::ClientSize{94, 25}));
}

// ---- The layout's rules, checked over the whole form: each rule says what is wrong with a
// form that breaks it, so the same checks run on the real form and on broken copies of it.

using Faults = std::vector<std::string>;

bool Intersect(const ui::Rect& a, const ui::Rect& b) {
    // The comparisons are strict, so rectangles that only touch do not intersect: if a ends at 100
    // and b starts at 100, b.x < a.Right() is false. Neighbouring controls may therefore share an
    // edge.
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

std::string NameOf(const ui::FormDescription& form, ControlId id) {
    const int index = ui::ControlIndex(form, id);
    // An id that is not in the form still yields text, so a message about a broken reference can
    // be put together.
    return index < 0 ? "an unknown control" : std::string(form.controls[static_cast<std::size_t>(index)].name);
}

// Every control lies inside its parent's client area: the window's as its fixed frame leaves
// it, a group box's whole rectangle.
void CheckInsideParents(const ui::FormDescription& form, Faults& faults) {
    const ui::ClientSize client = ui::ClientSizeInFixedFrame(form.window);
    for (const ui::ControlRecord& control : form.controls) {
        int width = client.width;
        int height = client.height;
        // Rectangles are relative to the parent, so a child of a group box is measured against the
        // box's width and height alone; where the box stands in the window does not matter.
        if (control.parent != ui::kWindowParent) {
            const int parent = ui::ControlIndex(form, control.parent);
            if (parent < 0) {
                faults.push_back(std::string(control.name) + " has no parent in the form");
                // Without a parent there is no area to measure against, so the missing parent is
                // the one fault this check reports for the control.
                continue;
            }
            width = form.controls[static_cast<std::size_t>(parent)].rect.width;
            height = form.controls[static_cast<std::size_t>(parent)].rect.height;
        }
        const ui::Rect& r = control.rect;
        // Touching the far edge is allowed: in a width of 550, a control at 500 that is 50 wide
        // ends at 550 and fits, while one 51 wide does not. A control with no width or height
        // counts as a fault too.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.Right() > width || r.Bottom() > height) {
            faults.push_back(std::string(control.name) + " lies outside " + NameOf(form, control.parent) +
                             "'s client area");
        }
    }
}

// No two controls of one parent overlap, but for the one overlap the board needs: the
// transparent label over the label it takes the presses for, lying above it in the stacking
// order the form's tree gives the backends.
void CheckOverlapAndStacking(const ui::FormDescription& form, Faults& faults) {
    const auto order = ui::TreeOf(form).stacking;
    std::array<int, ui::kControlCount> height{};  // place in the stacking order, bottom 0
    // Inverts the stacking list, which holds control indexes from bottom to top. If order[0] is 5,
    // height[5] becomes 0, so two controls can then be compared by index without searching the
    // list.
    for (std::size_t at = 0; at < order.size(); ++at) height[static_cast<std::size_t>(order[at])] = static_cast<int>(at);
    for (std::size_t a = 0; a < form.controls.size(); ++a) {
        // Starting at a + 1 looks at each pair once and never compares a control with itself.
        for (std::size_t b = a + 1; b < form.controls.size(); ++b) {
            const ui::ControlRecord& first = form.controls[a];
            const ui::ControlRecord& second = form.controls[b];
            // Controls with different parents have different origins, so their coordinates cannot
            // be compared and the pair is skipped.
            if (first.parent != second.parent || !Intersect(first.rect, second.rect)) continue;
            const ui::ControlRecord& upper = height[a] > height[b] ? first : second;
            const ui::ControlRecord& lower = height[a] > height[b] ? second : first;
            // Both the classes and their order matter. The same two labels stacked the other way
            // round are a fault, reported with the upper control named first.
            if (upper.controlClass != ui::ControlClass::TransLabel || lower.controlClass != ui::ControlClass::Label) {
                faults.push_back(std::string(upper.name) + " overlaps " + std::string(lower.name));
            }
        }
    }
}

// The controls that take the focus are the edit boxes and the buttons; the model goes through
// them in creation order, which is the order of their tab-order numbers only while all are equal.
void CheckTabStops(const ui::FormDescription& form, Faults& faults) {
    for (const ui::ControlRecord& control : form.controls) {
        const bool takesFocus = control.controlClass == ui::ControlClass::EditBox ||
                                control.controlClass == ui::ControlClass::Button;
        // The inequality catches both directions: a focus-taking control left out of Tab, and a
        // control such as a label that is wrongly included.
        if (control.tabStop != takesFocus) {
            faults.push_back(std::string(control.name) + (takesFocus ? " is no tab stop" : " is a tab stop"));
        }
        // The first control's number is the reference, so any shared value passes. If the first
        // control is the odd one out, the others are the ones reported.
        if (control.tabOrder != form.controls.front().tabOrder) {
            faults.push_back(std::string(control.name) + " has a tab-order number of its own");
        }
    }
}

// Every edit box is named by a label, and a naming label names an edit box: the label of its
// own group box that stands nearest above it, at its left edge.
void CheckNamingLabels(const ui::FormDescription& form, Faults& faults) {
    for (const ui::ControlRecord& control : form.controls) {
        const ControlId label = control.accessible.labelledBy;
        const bool isBox = control.controlClass == ui::ControlClass::EditBox;
        // A zero id means that no label is set. That is a fault for an edit box and normal for
        // everything else.
        if (label == ControlId{0}) {
            if (isBox) faults.push_back(std::string(control.name) + " is named by no label");
            continue;
        }
        if (!isBox) {
            faults.push_back(NameOf(form, label) + " names " + std::string(control.name) + ", no edit box");
            continue;
        }
        const ui::ControlRecord* nearest = nullptr;
        for (const ui::ControlRecord& other : form.controls) {
            if (other.controlClass != ui::ControlClass::Label || other.parent != control.parent) continue;
            // A candidate must share the box's left edge exactly and end at or above its top. For
            // a box at y 64, a label ending at 64 counts and one ending at 65 does not.
            if (other.rect.x != control.rect.x || other.rect.Bottom() > control.rect.y) continue;
            // The lowest bottom edge wins: of labels ending at 20 and 60, the one at 60 is
            // nearest. On a tie the earlier control in the form stays.
            if (!nearest || other.rect.Bottom() > nearest->rect.Bottom()) nearest = &other;
        }
        // A box with no candidate label above it fails here as well, even though it names some
        // label.
        if (!nearest || nearest->identity != label) {
            faults.push_back(std::string(control.name) + " is named by " + NameOf(form, label) +
                             ", not by the label above it");
        }
    }
}

// The checks only append to the list, so one broken control can show up under several rules and
// none of them hides another's findings.
Faults LayoutFaults(const ui::FormDescription& form) {
    Faults faults;
    CheckInsideParents(form, faults);
    CheckOverlapAndStacking(form, faults);
    CheckTabStops(form, faults);
    CheckNamingLabels(form, faults);
    return faults;
}

::testing::AssertionResult NoFaults(const Faults& faults) {
    // Returning an AssertionResult lets EXPECT_TRUE print every fault on its own line, where a
    // plain bool would only say that the check failed.
    if (faults.empty()) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    for (const std::string& fault : faults) failure << fault << "\n";
    return failure;
}

TEST(FormLayout, TheFormKeepsEveryRule) { EXPECT_TRUE(NoFaults(LayoutFaults(MainWindowForm()))); }

// Gives write access to one control of a copied form. The id must belong to the form, since the
// index is used as it comes.
ui::ControlRecord& In(ui::FormDescription& form, ControlId id) {
    return form.controls[static_cast<std::size_t>(ui::ControlIndex(form, id))];
}

// Each rule catches the fault it is there for.
TEST(FormLayout, EachRuleCatchesABrokenForm) {
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers and each row can
        // carry its own way of breaking the form.
        void (*breakForm)(ui::FormDescription&);
        const char* fault;
    } cases[] = {
        {"a box sticking out of its group box", [](ui::FormDescription& f) { In(f, 编辑框1).rect.width = 200; },
         "编辑框1 lies outside 分组框1"},
        {"the credits below the client area", [](ui::FormDescription& f) { In(f, 标签4).rect.y = 280; },
         "标签4 lies outside"},
        {"a control off the left edge", [](ui::FormDescription& f) { In(f, 按钮1).rect.x = -1; },
         "按钮1 lies outside"},
        {"two buttons in one place", [](ui::FormDescription& f) { In(f, 按钮5).rect = In(f, 按钮4).rect; },
         "按钮5 overlaps 按钮4"},
        {"the credits over the board", [](ui::FormDescription& f) { In(f, 标签4).rect.x = 300; },
         "标签4 overlaps 标签1"},
        {"the overlay below the board", [](ui::FormDescription& f) { std::swap(f.controls.front(), f.controls.back()); },
         "标签1 overlaps 透明标签1"},
        {"a label taking the focus", [](ui::FormDescription& f) { In(f, 标签2).tabStop = true; },
         "标签2 is a tab stop"},
        {"a button left out of Tab", [](ui::FormDescription& f) { In(f, 按钮3).tabStop = false; },
         "按钮3 is no tab stop"},
        {"a tab-order number", [](ui::FormDescription& f) { In(f, 按钮4).tabOrder = 1; },
         "按钮4 has a tab-order number"},
        {"a box with no label", [](ui::FormDescription& f) { In(f, 编辑框2).accessible.labelledBy = ControlId{0}; },
         "编辑框2 is named by no label"},
        {"a label naming a button", [](ui::FormDescription& f) { In(f, 按钮4).accessible.labelledBy = 标签2; },
         "标签2 names 按钮4"},
        {"the boxes' labels swapped",
         [](ui::FormDescription& f) {
             // Each box still names an existing label after the swap, so only the nearest-label
             // comparison can notice it.
             In(f, 编辑框1).accessible.labelledBy = 标签5;
             In(f, 编辑框2).accessible.labelledBy = 标签2;
         },
         "编辑框1 is named by 标签5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh copy, so the breaks do not add up and the stored form
        // stays as it is for the other tests.
        ui::FormDescription form = MainWindowForm();
        c.breakForm(form);
        const Faults faults = LayoutFaults(form);
        // One break may cause further faults, so the expected text only has to be part of one of
        // them.
        const bool found = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.find(c.fault) != std::string::npos; });
        EXPECT_TRUE(found) << "expected \"" << c.fault << "\" among:\n" << ::testing::PrintToString(faults);
    }
}

TEST(Form, CreditsAreThreeLinesNamingTheMaker) {
    const std::string_view credits = Record(标签4).text;
    std::size_t breaks = 0;
    // The search resumes two characters on, past the whole line break, so each break is counted
    // once.
    for (std::size_t at = credits.find("\r\n"); at != std::string_view::npos;
         at = credits.find("\r\n", at + 2)) {
        ++breaks;
    }
    EXPECT_EQ(breaks, 2u);
    EXPECT_NE(credits.find(Gbk("Velmar技术组")), std::string_view::npos);
    EXPECT_EQ(Record(标签4).textColour, ui::kRed);
}

TEST(Form, BindingsByHandlerName) {
    const struct {
        ControlId id;
        int32_t event;
        std::string_view handler;
    } expected[] = {{按钮1, event::Click, "ToggleGame"}, {按钮3, event::Click, "ResetBoard"},
                    {按钮4, event::Click, "PlaceStone"}, {按钮5, event::Click, "RemoveStone"},
                    {透明标签1, event::LeftDown, "PickPoint"}};
    std::size_t bound = 0;
    for (const ui::ControlRecord& control : MainWindowForm().controls) bound += control.bindings.size();
    // The total over the form, together with exactly one binding on each listed control, proves
    // that no other control has a handler.
    EXPECT_EQ(bound, std::size(expected));
    for (const auto& e : expected) {
        const ui::ControlRecord& control = Record(e.id);
        // Fatal on purpose: the next two lines read bindings[0].
        ASSERT_EQ(control.bindings.size(), 1u);
        EXPECT_EQ(control.bindings[0].event, e.event);
        EXPECT_EQ(control.bindings[0].handler, e.handler);
    }
}

TEST(Form, FontRecordsAndTheFontAsUsed) {
    const ui::FontRecord& board = *Record(标签1).font;
    unsigned char bytes[60];
    // Copying the record out as raw bytes checks its memory layout as well as its field values.
    // Offsets 0, 23 and 27 are where the Win32 LOGFONTA structure keeps height, character set, and
    // pitch and family.
    std::memcpy(bytes, &board, sizeof bytes);
    const int32_t height = -16;
    EXPECT_EQ(std::memcmp(bytes, &height, 4), 0);
    EXPECT_EQ(board.weight, 400);
    EXPECT_EQ(bytes[23], 134);   // GB2312 character set, stored
    EXPECT_EQ(bytes[27], 0x31);  // fixed pitch, modern family, stored
    EXPECT_EQ(std::string(board.Face()), Gbk("黑体"));

    // The font as used differs from the stored one: the character set goes from 134 to 1 and the
    // pitch and family from 0x31 to 0, while height and face name pass through unchanged.
    const ui::FontRecord used = ui::UsedFont(board);
    EXPECT_EQ(used.charSet, 1);
    EXPECT_EQ(used.outPrecision, 0);
    EXPECT_EQ(used.clipPrecision, 0);
    EXPECT_EQ(used.quality, 2);
    EXPECT_EQ(used.pitchAndFamily, 0);
    EXPECT_EQ(used.height, -16);
    EXPECT_EQ(used.Face(), board.Face());

    for (ControlId id : {分组框1, 编辑框1, 编辑框2, 标签2, 分组框2, 按钮1, 按钮3, 按钮4, 按钮5, 标签4, 标签5}) {
        const ui::FontRecord* font = Record(id).font;
        // Stops the test before the pointer is followed, because a control may have no font
        // record, as the overlay below shows.
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->height, -14);
        EXPECT_EQ(font->weight, 400);
        EXPECT_TRUE(font->Face().empty());
    }
    EXPECT_EQ(Record(透明标签1).font, nullptr);
}

TEST(Form, ClassSettings) {
    for (ControlId id : {编辑框1, 编辑框2}) {
        const ui::ControlRecord& box = Record(id);
        // Two bytes of digits admit numbers up to 99, more than the 19 lines of the board, so
        // these settings alone do not keep an entry on it.
        EXPECT_EQ(box.edit.maxBytes, 2);
        EXPECT_TRUE(box.edit.digitsOnly);
        EXPECT_TRUE(box.edit.centred);
        EXPECT_TRUE(box.edit.singleLine);
        EXPECT_TRUE(box.edit.hideSelection);
        EXPECT_EQ(box.textColour, ui::kBlack);
        EXPECT_EQ(box.backColour, ui::kWhite);
    }
    const ui::ControlRecord& board = Record(标签1);
    EXPECT_EQ(board.label.horizontal, ui::HorizontalAlignment::Centre);
    EXPECT_EQ(board.label.vertical, ui::VerticalAlignment::Centre);
    EXPECT_TRUE(board.label.wordWrap);
    EXPECT_TRUE(board.backColour.IsFaceColour());
    for (ControlId id : {标签2, 标签5}) {
        EXPECT_EQ(Record(id).label.horizontal, ui::HorizontalAlignment::Left);
        EXPECT_EQ(Record(id).label.vertical, ui::VerticalAlignment::Centre);
        EXPECT_FALSE(Record(id).label.wordWrap);
    }
    EXPECT_TRUE(Record(标签4).label.wordWrap);
}

}  // namespace
}  // namespace qorvel::testing
