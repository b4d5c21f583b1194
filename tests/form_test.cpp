// The stored form: the values the handlers and both backends rely on.
#include <gtest/gtest.h>

#include <cstring>

#include "board/board_text.h"
#include "tests/gbk.h"
#include "ui/form.h"

namespace qorvel::testing {
namespace {

using ui::ControlClass;
using ui::MainWindowForm;

const ui::ControlRecord& Record(ControlId id) {
    const int index = ui::ControlIndex(MainWindowForm(), id);
    EXPECT_GE(index, 0);
    return MainWindowForm().controls[static_cast<std::size_t>(index)];
}

TEST(Form, WindowSettings) {
    const ui::WindowRecord& window = MainWindowForm().window;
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
    EXPECT_EQ(ui::CentredOrigin(1081, 348), 366);
    EXPECT_EQ(ui::CentredOrigin(500, 556), -28);
    EXPECT_EQ(ui::CentredOrigin(555, 556), 0);
}

TEST(Form, ClientAreaOfAFixedFrame) {
    const ui::WindowRecord& stored = MainWindowForm().window;
    EXPECT_EQ(ui::ClientSizeInFixedFrame(stored), (ui::ClientSize{550, 323}));
    ui::WindowRecord other = stored;
    other.outerWidth = 100;
    other.outerHeight = 50;
    EXPECT_EQ(ui::ClientSizeInFixedFrame(other), (ui::ClientSize{94, 25}));
    // The window's own controls fit inside what the frame leaves.
    for (const ui::ControlRecord& control : MainWindowForm().controls) {
        if (control.parent != ui::kWindowParent) continue;
        EXPECT_LE(control.rect.Right(), 550) << control.name;
        EXPECT_LE(control.rect.Bottom(), 323) << control.name;
    }
}

TEST(Form, ControlsInCreationOrderWithTheirPlaces) {
    const struct {
        ControlId id;
        ControlClass controlClass;
        ControlId parent;
        ui::Rect rect;
        bool disabled;
        bool tabStop;
        std::string text;
    } expected[] = {
        {标签1, ControlClass::Label, ui::kWindowParent, {7, 8, 313, 310}, false, false,
         std::string(board::EmptyBoard())},
        {分组框1, ControlClass::GroupBox, ui::kWindowParent, {328, 16, 208, 136}, false, false, Gbk("目标位置")},
        {编辑框1, ControlClass::EditBox, 分组框1, {16, 40, 80, 24}, true, true, ""},
        {编辑框2, ControlClass::EditBox, 分组框1, {16, 96, 80, 24}, true, true, ""},
        {标签2, ControlClass::Label, 分组框1, {16, 16, 48, 24}, false, false, Gbk("横坐标")},
        {分组框2, ControlClass::GroupBox, ui::kWindowParent, {328, 232, 208, 72}, false, false, Gbk("控制")},
        {按钮1, ControlClass::Button, 分组框2, {16, 24, 80, 32}, false, true, Gbk("开始")},
        {按钮3, ControlClass::Button, 分组框2, {112, 24, 80, 32}, false, true, Gbk("重置")},
        {按钮4, ControlClass::Button, 分组框1, {112, 32, 80, 32}, true, true, Gbk("落子")},
        {按钮5, ControlClass::Button, 分组框1, {112, 88, 80, 32}, true, true, Gbk("提子")},
        {标签4, ControlClass::Label, ui::kWindowParent, {336, 168, 192, 48}, false, false, ""},
        {标签5, ControlClass::Label, 分组框1, {16, 72, 48, 24}, false, false, Gbk("纵坐标")},
        {透明标签1, ControlClass::TransLabel, ui::kWindowParent, {10, 7, 306, 306}, false, false, ""},
    };
    const auto& controls = MainWindowForm().controls;
    ASSERT_EQ(std::size(expected), controls.size());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::ControlRecord& control = controls[i];
        SCOPED_TRACE(std::string(control.name));
        EXPECT_EQ(control.identity, expected[i].id);
        EXPECT_EQ(control.controlClass, expected[i].controlClass);
        EXPECT_EQ(control.parent, expected[i].parent);
        EXPECT_EQ(control.rect, expected[i].rect);
        EXPECT_TRUE(control.visible);
        EXPECT_EQ(control.disabled, expected[i].disabled);
        EXPECT_EQ(control.tabStop, expected[i].tabStop);
        EXPECT_EQ(control.tabOrder, 0);
        if (control.identity != 标签4) {
            EXPECT_EQ(control.text, expected[i].text);
        }
    }
}

TEST(Form, CreditsAreThreeLinesNamingTheMaker) {
    const std::string_view credits = Record(标签4).text;
    std::size_t breaks = 0;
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
    EXPECT_EQ(bound, std::size(expected));
    for (const auto& e : expected) {
        const ui::ControlRecord& control = Record(e.id);
        ASSERT_EQ(control.bindings.size(), 1u);
        EXPECT_EQ(control.bindings[0].event, e.event);
        EXPECT_EQ(control.bindings[0].handler, e.handler);
    }
}

TEST(Form, FontRecordsAndTheFontAsUsed) {
    const ui::FontRecord& board = *Record(标签1).font;
    unsigned char bytes[60];
    std::memcpy(bytes, &board, sizeof bytes);
    const int32_t height = -16;
    EXPECT_EQ(std::memcmp(bytes, &height, 4), 0);
    EXPECT_EQ(board.weight, 400);
    EXPECT_EQ(bytes[23], 134);   // GB2312 character set, stored
    EXPECT_EQ(bytes[27], 0x31);  // fixed pitch, modern family, stored
    EXPECT_EQ(std::string(board.Face()), Gbk("黑体"));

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
