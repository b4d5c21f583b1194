// Property semantics and event delivery of the headless control model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/board_text.h"
#include "tests/headless.h"

namespace qorvel::testing {
namespace {

using ControlModel = HeadlessWindow;

TEST_F(ControlModel, EmptyTextReadsAsNoText) {
    EXPECT_EQ(std::get<Text>(GetProperty(MainWindow, 编辑框1, property::EditText)), std::nullopt);
    Write(编辑框2, property::EditText, "7");
    Write(编辑框2, property::EditText, "");
    EXPECT_EQ(std::get<Text>(GetProperty(MainWindow, 编辑框2, property::EditText)), std::nullopt);
    SetProperty(MainWindow, 编辑框2, property::EditText, Text{});
    EXPECT_EQ(std::get<Text>(GetProperty(MainWindow, 编辑框2, property::EditText)), std::nullopt);
}

TEST_F(ControlModel, ReadsAreFreshCopiesOwnedByTheReader) {
    Write(按钮1, property::ButtonCaption, Gbk("停止"));
    Text copy = std::get<Text>(GetProperty(MainWindow, 按钮1, property::ButtonCaption));
    ASSERT_EQ(copy, Gbk("停止"));
    copy->assign("changed");
    EXPECT_EQ(Read(按钮1, property::ButtonCaption), Gbk("停止"));
    ReleaseText(copy);
    EXPECT_EQ(copy, std::nullopt);
    EXPECT_EQ(Read(按钮1, property::ButtonCaption), Gbk("停止"));
    Text none;
    ReleaseText(none);  // no text is nothing to give back
    EXPECT_EQ(none, std::nullopt);
}

TEST_F(ControlModel, HandlerWritesAreNotLimited) {
    const std::string longText = "123456789" + Gbk("一二三");
    Write(编辑框1, property::EditText, longText);
    EXPECT_EQ(Read(编辑框1, property::EditText), longText);
}

TEST_F(ControlModel, DisabledFlagIsALogical) {
    const struct {
        int32_t written;
        int32_t read;
    } cases[] = {{1, 1}, {0, 0}, {5, 1}, {-1, 1}, {0, 0}, {INT32_MIN, 1}};
    for (const auto& c : cases) {
        SetProperty(MainWindow, 按钮4, property::Disabled, c.written);
        EXPECT_EQ(std::get<int32_t>(GetProperty(MainWindow, 按钮4, property::Disabled)), c.read)
            << "written " << c.written;
    }
}

// Before any handler runs, every property of every control reads what its form record holds.
TEST_F(ControlModel, EveryPropertyStartsAsTheFormRecordSaysIt) {
    const auto integer = [](ControlId id, int32_t number) {
        return std::get<int32_t>(GetProperty(MainWindow, id, number));
    };
    for (const ui::ControlRecord& record : ui::MainWindowForm().controls) {
        SCOPED_TRACE(std::string(record.name));
        const ControlId id = record.identity;
        EXPECT_EQ(integer(id, property::Left), record.rect.x);
        EXPECT_EQ(integer(id, property::Top), record.rect.y);
        EXPECT_EQ(integer(id, property::Width), record.rect.width);
        EXPECT_EQ(integer(id, property::Height), record.rect.height);
        EXPECT_EQ(integer(id, property::Visible), record.visible ? 1 : 0);
        EXPECT_EQ(integer(id, property::Disabled), record.disabled ? 1 : 0);
        EXPECT_EQ(integer(id, property::MousePointer), record.mousePointer);
        EXPECT_EQ(Read(id, property::Tag), record.tag);
        const int32_t text = record.controlClass == ui::ControlClass::Button ? property::ButtonCaption
                                                                             : property::Caption;
        EXPECT_EQ(Read(id, text), record.text);
    }
}

TEST_F(ControlModel, ClicksReachOnlyEnabledButtonsOutsideHolding) {
    Click(按钮4);  // disabled at start
    EXPECT_TRUE(Boxes().empty());
    SetProperty(MainWindow, 按钮4, property::Disabled, int32_t{0});
    ui::Model().HoldEvents(true);
    Click(按钮4);  // held: dropped, not queued
    ui::Model().HoldEvents(false);
    EXPECT_TRUE(Boxes().empty());
    Click(按钮4);  // enabled again: PlaceStone runs and finds the boxes empty
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].message, Gbk("请输入坐标"));
}

TEST_F(ControlModel, PressesUnpackSixteenBitPositionsAndKeys) {
    Click(按钮1);
    Press(0x10000 + 40, 0x20000 + 20, keys::Ctrl | keys::Shift | 0x40);
    EXPECT_EQ(Read(编辑框1, property::EditText), "3");
    EXPECT_EQ(Read(编辑框2, property::EditText), "2");
    ui::Model().HoldEvents(true);
    Press(200, 200);
    ui::Model().HoldEvents(false);
    EXPECT_EQ(Read(编辑框1, property::EditText), "3");
    // The board label has no binding: a press there runs nothing, and the label keeps it.
    EXPECT_EQ(ui::Model().Press(Index(标签1), 200, 200, 0), ui::PointerDecision::Consume);
    EXPECT_EQ(Read(编辑框1, property::EditText), "3");
}

// A press handler answering with a logical decides whether the control sees the press.
int32_t gLastKeys = -1;
int32_t Consume(int32_t, int32_t, int32_t keysHeld) {
    gLastKeys = keysHeld;
    return 0;
}
int32_t PassOn(int32_t, int32_t, int32_t keysHeld) {
    gLastKeys = keysHeld;
    return 1;
}
void Nothing() {}
void Ignores(int32_t, int32_t, int32_t keysHeld) { gLastKeys = keysHeld; }

// On a button, which has a press behaviour of its own, so the handler's answer shows.
TEST(ControlModelPressRule, FalseConsumesThePressTrueAndNothingLetItGoOn) {
    ui::FormDescription form = ui::MainWindowForm();
    const int button = ui::ControlIndex(form, 按钮1);
    const ui::EventBinding pressBinding[] = {{event::LeftDown, "Filter"}};
    form.controls[static_cast<std::size_t>(button)].bindings = pressBinding;
    const struct {
        const char* name;
        HandlerEntry filter;
        ui::PointerDecision decision;
    } cases[] = {
        {"false", {"Filter", &Consume}, ui::PointerDecision::Consume},
        {"true", {"Filter", &PassOn}, ui::PointerDecision::PassOn},
        {"nothing", {"Filter", &Ignores}, ui::PointerDecision::PassOn},
    };
    for (const auto& c : cases) {
        const HandlerEntry handlers[] = {{"ResetBoard", &Nothing}, {"PlaceStone", &Nothing},
                                         {"RemoveStone", &Nothing}, {"PickPoint", &Ignores},
                                         {"DescribeStones", &board::DescribeStones}, c.filter};
        ui::ControlModel model(form, handlers, &ui::FatalFailure);
        ASSERT_EQ(model.UnboundHandler(), "") << c.name;
        gLastKeys = -1;
        EXPECT_EQ(model.Press(button, 1, 2, keys::Alt), c.decision) << c.name;
        EXPECT_EQ(gLastKeys, keys::Alt) << c.name;
    }
}

int gDoubleClicks = 0;
int gPresses = 0;
void CountDoubleClick() { ++gDoubleClicks; }
void CountPress(int32_t, int32_t, int32_t) { ++gPresses; }

TEST(ControlModelBinding, DoubleClickRunsOnlyItsOwnBinding) {
    ui::FormDescription form = ui::MainWindowForm();
    const int overlay = ui::ControlIndex(form, 透明标签1);
    const ui::EventBinding bindings[] = {{event::LeftDown, "Press"}, {event::DoubleClick, "Twice"}};
    const HandlerEntry handlers[] = {{"ToggleGame", &Nothing}, {"ResetBoard", &Nothing},
                                     {"PlaceStone", &Nothing}, {"RemoveStone", &Nothing},
                                     {"PickPoint", &CountPress}, {"Press", &CountPress},
                                     {"Twice", &CountDoubleClick},
                                     {"DescribeStones", &board::DescribeStones}};
    {
        ui::ControlModel model(form, handlers, &ui::FatalFailure);  // the real form binds no double-click
        model.DoubleClick(overlay);
        EXPECT_EQ(gPresses, 0);
    }
    form.controls[static_cast<std::size_t>(overlay)].bindings = bindings;
    ui::ControlModel model(form, handlers, &ui::FatalFailure);
    model.Press(overlay, 1, 1, 0);
    model.DoubleClick(overlay);
    EXPECT_EQ(gPresses, 1);
    EXPECT_EQ(gDoubleClicks, 1);
    model.HoldEvents(true);
    model.DoubleClick(overlay);
    EXPECT_EQ(gDoubleClicks, 1);
}

// A handler that cannot finish ends the program through the routine the model is handed;
// nothing is thrown across the window system's delivery.
void Throws() { throw std::runtime_error("handler failed"); }
int32_t ThrowsOnPress(int32_t, int32_t, int32_t) { throw std::bad_alloc(); }
[[noreturn]] void ExitWithReason(std::string_view what) {
    std::fprintf(stderr, "ended: %.*s\n", static_cast<int>(what.size()), what.data());
    std::exit(3);
}
std::string gFailure;
void RecordFailure(std::string_view what) { gFailure = what; }

TEST(ControlModelFailure, AHandlerThatCannotFinishGoesToTheFailureRoutine) {
    const HandlerEntry handlers[] = {{"ToggleGame", &Throws}, {"ResetBoard", &Nothing},
                                     {"PlaceStone", &Nothing}, {"RemoveStone", &Nothing},
                                     {"PickPoint", &ThrowsOnPress}};
    const auto& form = ui::MainWindowForm();
    {
        ui::ControlModel model(form, handlers, &ExitWithReason);
        EXPECT_EXIT(model.Click(ui::ControlIndex(form, 按钮1)), ::testing::ExitedWithCode(3),
                    "ended: an event handler failed");
    }
    // A routine that returns leaves the press taken, with nothing passed on.
    ui::ControlModel model(form, handlers, &RecordFailure);
    EXPECT_EQ(model.Press(ui::ControlIndex(form, 透明标签1), 1, 1, 0), ui::PointerDecision::Consume);
    EXPECT_EQ(gFailure, "out of memory while handling an event");
}

TEST(ControlModelBinding, MissingHandlerIsReported) {
    const HandlerEntry handlers[] = {{"ToggleGame", &Nothing}, {"DescribeStones", &board::DescribeStones}};
    ui::ControlModel model(ui::MainWindowForm(), handlers, &ui::FatalFailure);
    EXPECT_EQ(model.UnboundHandler(), "ResetBoard");
    // A describer is bound by name like a handler, and a click handler of its name is no describer.
    const HandlerEntry withoutDescriber[] = {{"ToggleGame", &Nothing}, {"ResetBoard", &Nothing},
                                             {"PlaceStone", &Nothing}, {"RemoveStone", &Nothing},
                                             {"PickPoint", &CountPress}, {"DescribeStones", &Nothing}};
    EXPECT_EQ(ui::ControlModel(ui::MainWindowForm(), withoutDescriber, &ui::FatalFailure).UnboundHandler(), "DescribeStones");
}

// What a user types, commits or pastes into 编辑框1, by the one insertion rule the backends run.
TEST_F(ControlModel, InsertionKeepsTheBoxRules) {
    using ui::InsertionKind;
    const struct {
        const char* name;
        std::string before;
        InsertionKind how;
        std::u16string inserted;
        std::string shown;
    } cases[] = {
        {"typedDigits", "", InsertionKind::Typed, u"19", "19"},
        {"typedMinus", "", InsertionKind::Typed, u"-5", "-5"},
        {"typedLetterAndPlusRefused", "", InsertionKind::Typed, u"a+7", "7"},
        {"typedThirdCharacterRefused", "", InsertionKind::Typed, u"123", "12"},
        {"typedFullWidthDigitRefused", "", InsertionKind::Typed, u"１2", "2"},
        {"typedControlKeysEditNothing", "", InsertionKind::Typed, u"\b\t1", "1"},
        // A commit is taken as one keystroke per character, as a Windows box gets it.
        {"committedLetterBetweenDigits", "", InsertionKind::Committed, u"4x2", "42"},
        {"committedCutToTheLimit", "", InsertionKind::Committed, u"123", "12"},
        {"pastedFullWidthFills", "", InsertionKind::Pasted, u"１２", Gbk("１")},
        {"pastedNotFiltered", "", InsertionKind::Pasted, u"ab", "ab"},
        {"pastedDoubleByteDoesNotSplit", "1", InsertionKind::Pasted, u"１", "1"},
        {"pastedStopsAtNul", "", InsertionKind::Pasted, std::u16string(u"1\0" "2", 3), "1"},
        {"pastedStopsAtLineBreak", "", InsertionKind::Pasted, u"1\r\n2", "1"},
        {"pastedCharacterGbkLacksIsOneQuestionMark", "", InsertionKind::Pasted, u"5\U0001F600", "5?"},
    };
    Click(按钮1);
    for (const auto& c : cases) {
        Write(编辑框1, property::EditText, c.before);
        const std::size_t gained = ui::Model().InsertText(Index(编辑框1), c.inserted, c.how);
        EXPECT_EQ(Read(编辑框1, property::EditText), c.shown) << c.name;
        EXPECT_EQ(gained, c.shown.size() - c.before.size()) << c.name;
    }
}

TEST_F(ControlModel, DisabledBoxesTakeNoTyping) {
    EXPECT_EQ(ui::Model().InsertText(Index(编辑框1), u"1", ui::InsertionKind::Typed), 0u);
    EXPECT_EQ(ui::Model().InsertText(Index(编辑框2), u"1", ui::InsertionKind::Pasted), 0u);
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
}

}  // namespace
}  // namespace qorvel::testing
