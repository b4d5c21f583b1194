// What the real form presents to a screen reader, as both backends take it from ui/: rules
// that each control's role, name and state must keep together, checked over every control at
// rest and during a game, so a change of the form or of the presentation that breaks one
// shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/headless.h"
#include "ui/accessible_presentation.h"
#include "ui/accessible_texts.h"

namespace qorvel::testing {
namespace {

using ui::AccessiblePresentation;
using ui::AccessibleRole;
using ui::NameSource;

class AccessiblePresentationOfTheForm : public HeadlessWindow {
protected:
    static const ui::ControlModel& Model() { return ui::Model(); }
    static AccessiblePresentation Of(int index) { return ui::Presentation(Model(), index); }
    static std::string NameOf(int index) { return std::string(Model().Control(index).record->name); }
    static int Count() { return static_cast<int>(ui::kControlCount); }

    // The checks are run at rest and again with a game in progress and stones on the board.
    template <typename Check>
    void AtRestAndDuringAGame(Check check) {
        {
            SCOPED_TRACE("at rest");
            check();
        }
        Click(按钮1);
        Enter("4", "4");
        Click(按钮4);
        Enter("16", "16");
        Click(按钮4);
        {
            SCOPED_TRACE("during a game with two stones");
            check();
        }
    }
};

// A screen reader meets every presented control by a name; a hidden one has nothing to say.
TEST_F(AccessiblePresentationOfTheForm, EveryPresentedControlHasANameAndNoHiddenOneHas) {
    AtRestAndDuringAGame([] {
        for (int i = 0; i < Count(); ++i) {
            SCOPED_TRACE(NameOf(i));
            if (Of(i).hidden) {
                EXPECT_EQ(Of(i).name, NameSource::None);
                EXPECT_EQ(ui::AccessibleName(Model(), i), "");
            } else {
                EXPECT_NE(ui::AccessibleName(Model(), i), "");
            }
        }
    });
}

// The keyboard reaches exactly the controls presented as something to operate, so what the
// screen reader calls a button or an edit box can be reached with Tab, and nothing else can.
TEST_F(AccessiblePresentationOfTheForm, TabStopsAreExactlyThePresentedControlsToOperate) {
    for (int i = 0; i < Count(); ++i) {
        SCOPED_TRACE(NameOf(i));
        const AccessiblePresentation p = Of(i);
        const bool operated = !p.hidden && (p.role == AccessibleRole::PushButton || p.role == AccessibleRole::EditableText);
        EXPECT_EQ(Model().Control(i).record->tabStop, operated);
    }
}

// Read-only is said of a text exactly when the user cannot type into it.
TEST_F(AccessiblePresentationOfTheForm, ATextIsReadOnlyExactlyWhenTypingIntoItChangesNothing) {
    Click(按钮1);  // the coordinate boxes take typing only during a game
    for (int i = 0; i < Count(); ++i) {
        SCOPED_TRACE(NameOf(i));
        const AccessiblePresentation p = Of(i);
        if (p.hidden || (p.role != AccessibleRole::StaticText && p.role != AccessibleRole::EditableText)) {
            EXPECT_FALSE(p.readOnly) << "only a text is read-only";
            continue;
        }
        const std::string before = Model().Control(i).text;
        const bool typed = ui::Model().InsertText(i, u"1", ui::InsertionKind::Typed) > 0;
        EXPECT_EQ(p.readOnly, !typed);
        EXPECT_EQ(Model().Control(i).text != before, typed);
    }
}

// A control left out of the presentation only takes input for one that is presented: it lies
// over a presented control below it in the same parent (nine tenths of its area or more; the
// overlay reaches one pixel past the board's top edge), which the screen reader finds in its
// place.
TEST_F(AccessiblePresentationOfTheForm, AHiddenControlLiesOverThePresentedControlItStandsFor) {
    int hidden = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!Of(i).hidden) continue;
        ++hidden;
        SCOPED_TRACE(NameOf(i));
        const ui::ControlRecord& over = *Model().Control(i).record;
        bool covered = false;
        for (int below = 0; below < i; ++below) {  // created earlier: lower in the stacking
            const ui::ControlRecord& under = *Model().Control(below).record;
            if (Of(below).hidden || under.parent != over.parent) continue;
            const ui::Rect& a = over.rect;
            const ui::Rect& b = under.rect;
            const long width = std::max(0, std::min(a.Right(), b.Right()) - std::max(a.x, b.x));
            const long height = std::max(0, std::min(a.Bottom(), b.Bottom()) - std::max(a.y, b.y));
            if (10 * width * height >= 9L * a.width * a.height) covered = true;
        }
        EXPECT_TRUE(covered) << "nothing presented lies beneath it";
    }
    EXPECT_GT(hidden, 0) << "the pointer overlay is presented to nobody";
}

// A box named by a label is read after that label: the label is presented text in the same
// group, before the box in reading order (to its left on the same line, or above it).
TEST_F(AccessiblePresentationOfTheForm, ANamingLabelIsPresentedTextBeforeTheBoxItNames) {
    for (int i = 0; i < Count(); ++i) {
        if (Of(i).name != NameSource::NamingLabel) continue;
        SCOPED_TRACE(NameOf(i));
        const int label = ui::NamingLabel(Model(), i);
        ASSERT_GE(label, 0);
        const ui::ControlRecord& box = *Model().Control(i).record;
        const ui::ControlRecord& naming = *Model().Control(label).record;
        EXPECT_EQ(Of(label).role, AccessibleRole::StaticText);
        EXPECT_FALSE(Of(label).hidden);
        EXPECT_EQ(naming.parent, box.parent);
        const bool leftOnTheSameLine = naming.rect.Right() <= box.rect.x && naming.rect.y < box.rect.Bottom() &&
                                       box.rect.y < naming.rect.Bottom();
        const bool above = naming.rect.Bottom() <= box.rect.y;
        EXPECT_TRUE(leftOnTheSameLine || above);
    }
}

// Two presented controls of the same role never share a name: the player can tell the two
// buttons, the two boxes and the two groups apart by ear.
TEST_F(AccessiblePresentationOfTheForm, NoTwoPresentedControlsOfOneRoleShareAName) {
    AtRestAndDuringAGame([] {
        for (int i = 0; i < Count(); ++i) {
            for (int j = i + 1; j < Count(); ++j) {
                if (Of(i).hidden || Of(j).hidden || Of(i).role != Of(j).role) continue;
                EXPECT_NE(ui::AccessibleName(Model(), i), ui::AccessibleName(Model(), j)) << NameOf(i) << " and " << NameOf(j);
            }
        }
    });
}

// The board is read as its name and its stones in reading order; no other control has such a
// review text.
TEST_F(AccessiblePresentationOfTheForm, TheBoardIsReviewedAsItsStonesInReadingOrder) {
    const int board = Index(标签1);
    EXPECT_TRUE(Of(board).described);
    EXPECT_EQ(ui::AccessibleReviewText(Model(), board), Gbk("棋盘：空棋盘"));
    Click(按钮1);
    Enter("16", "16");
    Click(按钮4);
    Enter("4", "4");
    Click(按钮4);
    // Black played 16,16 first; reading order puts row 4 first.
    EXPECT_EQ(ui::AccessibleReviewText(Model(), board), Gbk("棋盘：白 4,4；黑 16,16"));
    for (int i = 0; i < Count(); ++i) {
        if (i == board) continue;
        EXPECT_FALSE(Of(i).described) << NameOf(i);
        EXPECT_EQ(ui::AccessibleReviewText(Model(), i), "") << NameOf(i);
    }
}

}  // namespace
}  // namespace qorvel::testing
