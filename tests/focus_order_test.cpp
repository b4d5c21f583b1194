// Where Tab and Shift+Tab move the focus, read from the headless control model.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "tests/headless.h"
#include "ui/focus_order.h"

namespace qorvel::testing {
namespace {

using FocusOrder = HeadlessWindow;

// Tab order: the visible, enabled tab stops in creation order, wrapping both ways.
std::vector<std::string_view> TabCycle(bool forward) {
    std::vector<std::string_view> names;
    int at = ui::NextTabStop(ui::Model(), -1, forward);
    for (int i = 0; i < 8 && at >= 0; ++i) {
        names.push_back(ui::Model().Control(at).record->name);
        at = ui::NextTabStop(ui::Model(), at, forward);
    }
    return names;
}

TEST_F(FocusOrder, TabVisitsEnabledTabStopsInCreationOrder) {
    using Names = std::vector<std::string_view>;
    EXPECT_EQ(TabCycle(true), (Names{"按钮1", "按钮3", "按钮1", "按钮3", "按钮1", "按钮3", "按钮1", "按钮3"}));
    Click(按钮1);
    EXPECT_EQ(TabCycle(true),
              (Names{"编辑框1", "编辑框2", "按钮1", "按钮4", "按钮5", "编辑框1", "编辑框2", "按钮1"}));
    EXPECT_EQ(TabCycle(false),
              (Names{"按钮5", "按钮4", "按钮1", "编辑框2", "编辑框1", "按钮5", "按钮4", "按钮1"}));
}

}  // namespace
}  // namespace qorvel::testing
