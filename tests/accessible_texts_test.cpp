// What a screen reader is told of each control, read from the headless control model with
// the real handlers: names, descriptions, review texts and the where-am-I context.
#include <gtest/gtest.h>

#include <string_view>

#include "tests/headless.h"
#include "ui/accessible_texts.h"

namespace qorvel::testing {
namespace {

class AccessibleTexts : public HeadlessWindow {
protected:
    static void Place(std::string_view x, std::string_view y) {
        Enter(x, y);
        Click(按钮4);
    }
};

// What a screen reader is told of each control: names from captions (the coordinate boxes from
// their labels), the board as its stones, the overlay not at all.
TEST_F(AccessibleTexts, AccessibleNamesDescriptionsAndTheHiddenOverlay) {
    const ui::ControlModel& model = ui::Model();
    const struct {
        ControlId control;
        const char* name;
        const char* description;
        bool hidden;
    } cases[] = {
        {标签1, "棋盘", "空棋盘", false},      {分组框1, "目标位置", "", false},
        {编辑框1, "横坐标", "", false},       {编辑框2, "纵坐标", "", false},
        {标签2, "横坐标", "", false},         {分组框2, "控制", "", false},
        {按钮1, "开始", "", false},           {按钮3, "重置", "", false},
        {按钮4, "落子", "", false},           {按钮5, "提子", "", false},
        {标签5, "纵坐标", "", false},         {透明标签1, "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::AccessibleName(model, Index(c.control)), Gbk(c.name));
        EXPECT_EQ(ui::AccessibleDescription(model, Index(c.control)), Gbk(c.description));
        EXPECT_EQ(ui::AccessibleHidden(model, Index(c.control)), c.hidden);
    }
    EXPECT_EQ(ui::AccessibleName(model, Index(标签4)), Read(标签4, property::Caption)) << "the credits";
    EXPECT_EQ(ui::NamingLabel(model, Index(编辑框1)), Index(标签2));
    EXPECT_EQ(ui::NamingLabel(model, Index(按钮4)), -1);

    // The names and the board's stones in words follow the captions as the game changes them.
    Click(按钮1);
    Enter("4", "4");
    Click(按钮4);
    EXPECT_EQ(ui::AccessibleDescription(model, Index(标签1)), Gbk("黑 4,4"));
    EXPECT_EQ(ui::AccessibleName(model, Index(分组框1)), Gbk("目标位置（白方执子）"));
    EXPECT_EQ(ui::AccessibleName(model, Index(编辑框1)), Gbk("横坐标")) << "a box's text is no name";
    Write(标签2, property::Caption, Gbk("列"));
    EXPECT_EQ(ui::AccessibleName(model, Index(编辑框1)), Gbk("列"));
}


TEST_F(AccessibleTexts, BoardReviewTextIsItsNameAndStones) {
    const ui::ControlModel& model = ui::Model();
    EXPECT_EQ(ui::AccessibleReviewText(model, Index(标签1)), Gbk("棋盘：空棋盘"));
    Click(按钮1);
    Place("16", "16");
    Place("4", "4");
    EXPECT_EQ(ui::AccessibleReviewText(model, Index(标签1)), Gbk("棋盘：白 4,4；黑 16,16")) << "reading order";
    EXPECT_EQ(ui::AccessibleReviewText(model, Index(分组框1)), "") << "only a described control has one";
}

}  // namespace
}  // namespace qorvel::testing
