// The window's keyboard and mouse rules, as both backends apply them.
#include <gtest/gtest.h>

#include "tests/headless.h"
#include "ui/window_rules.h"

namespace qorvel::testing {
namespace {

using ui::KeyDecision;
using ui::PointerDecision;
using ui::WindowKey;

TEST(WindowRules, KeysAsTheWindowRecordSays) {
    const struct {
        const char* name;
        WindowKey key;
        int32_t modifiers;
        KeyDecision stored;       // the window record as the form stores it
        KeyDecision otherRecord;  // Esc does not close, Enter moves the focus
    } cases[] = {
        {"esc", WindowKey::Escape, 0, KeyDecision::CloseWindow, KeyDecision::PassOn},
        {"shiftEsc", WindowKey::Escape, keys::Shift, KeyDecision::PassOn, KeyDecision::PassOn},
        {"ctrlEsc", WindowKey::Escape, keys::Ctrl, KeyDecision::PassOn, KeyDecision::PassOn},
        {"altEsc", WindowKey::Escape, keys::Alt, KeyDecision::PassOn, KeyDecision::PassOn},
        {"systemKeyEsc", WindowKey::Escape, ui::kSystemKey, KeyDecision::PassOn, KeyDecision::PassOn},
        {"tab", WindowKey::Tab, 0, KeyDecision::FocusNext, KeyDecision::FocusNext},
        {"shiftTab", WindowKey::Tab, keys::Shift, KeyDecision::FocusPrevious, KeyDecision::FocusPrevious},
        {"ctrlTab", WindowKey::Tab, keys::Ctrl, KeyDecision::PassOn, KeyDecision::PassOn},
        {"ctrlShiftTab", WindowKey::Tab, keys::Ctrl | keys::Shift, KeyDecision::PassOn, KeyDecision::PassOn},
        {"altTab", WindowKey::Tab, keys::Alt, KeyDecision::PassOn, KeyDecision::PassOn},
        {"enter", WindowKey::Enter, 0, KeyDecision::Consume, KeyDecision::FocusNext},
        {"ctrlEnter", WindowKey::Enter, keys::Ctrl, KeyDecision::Consume, KeyDecision::FocusNext},
        {"otherKey", WindowKey::Other, 0, KeyDecision::PassOn, KeyDecision::PassOn},
    };
    const ui::WindowRecord& stored = ui::MainWindowForm().window;
    ui::WindowRecord other = stored;
    other.escCloses = false;
    other.enterMovesFocus = true;
    for (const auto& c : cases) {
        EXPECT_EQ(ui::DecideKey(stored, c.key, c.modifiers), c.stored) << c.name;
        EXPECT_EQ(ui::DecideKey(other, c.key, c.modifiers), c.otherRecord) << c.name;
    }
}

using WindowMouseRules = HeadlessWindow;

// A press reaches the control it lands on; the native control sees it only when it has a
// behaviour of its own and the press goes on.
TEST_F(WindowMouseRules, WhichNativeControlSeesAPress) {
    const struct {
        ControlId control;
        PointerDecision idle;  // no game: the boxes, 按钮4 and 按钮5 are disabled
        PointerDecision inGame;
    } cases[] = {
        {按钮1, PointerDecision::PassOn, PointerDecision::PassOn},
        {按钮3, PointerDecision::PassOn, PointerDecision::Consume},
        {按钮4, PointerDecision::Consume, PointerDecision::PassOn},
        {编辑框1, PointerDecision::Consume, PointerDecision::PassOn},
        {分组框1, PointerDecision::PassOn, PointerDecision::PassOn},
        {标签1, PointerDecision::Consume, PointerDecision::Consume},
        {标签2, PointerDecision::Consume, PointerDecision::Consume},
        {透明标签1, PointerDecision::Consume, PointerDecision::Consume},
    };
    for (const bool inGame : {false, true}) {
        if (inGame) Click(按钮1);
        for (const auto& c : cases) {
            EXPECT_EQ(ui::Model().Press(Index(c.control), 40, 56, 0), inGame ? c.inGame : c.idle)
                << ui::Model().Control(Index(c.control)).record->name << (inGame ? " in a game" : " idle");
        }
    }
    // The overlay's press was delivered: PickPoint filled the boxes.
    EXPECT_EQ(Read(编辑框1, property::EditText), "3");
    EXPECT_EQ(Read(编辑框2, property::EditText), "4");
}

// A double-click delivers its own event (bound to nothing here) and never a second press;
// buttons and boxes see it as their own double-click, labels and the overlay keep it.
TEST_F(WindowMouseRules, WhatADoubleClickDelivers) {
    Click(按钮1);
    const struct {
        ControlId control;
        PointerDecision decision;
    } cases[] = {
        {按钮4, PointerDecision::PassOn},   {编辑框2, PointerDecision::PassOn},
        {分组框2, PointerDecision::PassOn}, {标签1, PointerDecision::Consume},
        {标签4, PointerDecision::Consume},  {透明标签1, PointerDecision::Consume},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::Model().DoubleClick(Index(c.control)), c.decision)
            << ui::Model().Control(Index(c.control)).record->name;
    }
    EXPECT_EQ(Read(编辑框1, property::EditText), "");
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace qorvel::testing
