// How the form's controls nest and stack, as every backend builds them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "services/services.h"
#include "ui/form_tree.h"

namespace qorvel::testing {
namespace {

// Backends put each control under the parent the tree gives; a form whose control names no
// group box made before it cannot be built, and the tree says which control it is.
TEST(FormTree, AControlLiesInTheWindowOrInAGroupBoxMadeBeforeIt) {
    const ui::FormDescription& real = ui::MainWindowForm();
    const int box = ui::ControlIndex(real, 编辑框1);
    EXPECT_EQ(ui::TreeOf(real).misplaced, "");
    const struct {
        const char* name;
        ControlId parent;
        int placedUnder;
        std::string_view misplaced;
    } cases[] = {
        {"window", ui::kWindowParent, -1, ""},
        {"groupBoxMadeBefore", 分组框1, ui::ControlIndex(real, 分组框1), ""},
        {"groupBoxMadeLater", 分组框2, -1, "编辑框1"},
        {"notAGroupBox", 按钮1, -1, "编辑框1"},
        {"unknown", ControlId{0x16019999}, -1, "编辑框1"},
    };
    for (const auto& c : cases) {
        ui::FormDescription form = real;
        form.controls[static_cast<std::size_t>(box)].parent = c.parent;
        const ui::FormTree tree = ui::TreeOf(form);
        EXPECT_EQ(tree.ParentOf(box), c.placedUnder) << c.name;
        EXPECT_EQ(tree.misplaced, c.misplaced) << c.name;
    }
}

// The overlay must lie above the board label, or the label takes the presses over the board;
// among the children of one parent the control made later lies higher.
TEST(FormTree, StackingPutsTheOverlayOnTopAndTheBoardLowest) {
    const ui::FormDescription& form = ui::MainWindowForm();
    const ui::FormTree tree = ui::TreeOf(form);
    std::vector<std::string> windowChildren;  // top to bottom
    const auto& order = tree.stacking;
    for (auto at = order.rbegin(); at != order.rend(); ++at) {
        if (tree.ParentOf(*at) < 0) windowChildren.emplace_back(form.controls[static_cast<std::size_t>(*at)].name);
    }
    ASSERT_FALSE(windowChildren.empty());
    EXPECT_EQ(windowChildren.front(), "透明标签1");
    EXPECT_EQ(windowChildren.back(), "标签1");
    for (std::size_t lower = 0; lower < order.size(); ++lower) {
        for (std::size_t higher = lower + 1; higher < order.size(); ++higher) {
            if (tree.ParentOf(order[lower]) == tree.ParentOf(order[higher])) {
                EXPECT_LT(order[lower], order[higher]) << "made later lies higher";
            }
        }
    }
}

}  // namespace
}  // namespace qorvel::testing
