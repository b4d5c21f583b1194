// A fixture that runs the real form and the real handlers headless, as the window would.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "board/handlers.h"
#include "tests/gbk.h"
#include "ui/runtime.h"

namespace qorvel::testing {

class HeadlessWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ui::StartServices(nullptr, board::Handlers());
        ui::LoadWindow(MainWindow);
    }
    void TearDown() override { ui::StopServices(); }

    static int Index(ControlId control) { return ui::Model().IndexOf(control); }
    static void Click(ControlId button) { ui::Model().Click(Index(button)); }
    static void Press(int h, int v, int keys = 0) { ui::Model().Press(Index(透明标签1), h, v, keys); }

    // A property text read back, no text as "".
    static std::string Read(ControlId control, int32_t number) {
        Text text = std::get<Text>(GetProperty(MainWindow, control, number));
        return text.value_or(std::string());
    }
    static bool Disabled(ControlId control) {
        return std::get<int32_t>(GetProperty(MainWindow, control, property::Disabled)) != 0;
    }
    static void Write(ControlId control, int32_t number, std::string_view gbk) {
        SetProperty(MainWindow, control, number, Text(std::string(gbk)));
    }
    // Puts texts into both coordinate boxes, as typing or pasting would.
    static void Enter(std::string_view xGbk, std::string_view yGbk) {
        Write(编辑框1, property::EditText, xGbk);
        Write(编辑框2, property::EditText, yGbk);
    }
    static std::string Board() { return Read(标签1, property::Caption); }
    static std::string Turn() { return Read(分组框1, property::Caption); }
    static const std::vector<ui::ShownMessageBox>& Boxes() { return ui::ShownMessageBoxes(); }

    // The board as 19 rows: "." for a line glyph, "X" black, "O" white, "?" anything else.
    static std::string Picture(std::string_view board) {
        std::string picture;
        for (int y = 1; y <= 19; ++y) {
            for (int x = 1; x <= 19; ++x) {
                const std::size_t at = static_cast<std::size_t>((y - 1) * 40 + 2 * x - 2);
                const std::string_view glyph = at + 1 < board.size() ? board.substr(at, 2) : "";
                picture += glyph == "\xA1\xF1" ? 'X' : glyph == "\xA1\xF0" ? 'O'
                         : (glyph.size() == 2 && (glyph[0] == '\xA8' || glyph[0] == '\xA9')) ? '.'
                                                                                              : '?';
            }
            picture += '\n';
        }
        return picture;
    }
};

}  // namespace qorvel::testing
