/*
 * Plays the board's moves on the form itself: the stones sit in the caption of 标签1, the side to
 * move in that of 分组框1, and the caption of 按钮1 tells whether a game runs. Placing and removing
 * both get their point from ReadTargetPoint, which has already shown the warning when it returns
 * none, then edit two bytes of the board text and write it back whole. A press on the overlay only
 * fills the coordinate boxes; a button click must follow. Since captions double as state, changing
 * one of these texts changes the comparisons that steer the handlers.
 */
#include "board/handlers.h"

#include <array>

#include "board/board_text.h"
#include "board/text.h"
#include "services/board_glyphs.h"
#include "services/form_texts.h"

namespace qorvel::board {
namespace {

// The handlers' own texts, GBK; those the form stores too are in services/form_texts.h.
constexpr std::string_view kStop = "\xCD\xA3\xD6\xB9";   // 停止
constexpr std::string_view kEnterCoordinates = "\xC7\xEB\xCA\xE4\xC8\xEB\xD7\xF8\xB1\xEA";  // 请输入坐标
constexpr std::string_view kBoardIs19By19 =
    "\xC6\xE5\xC5\xCC\xB3\xDF\xB4\xE7\xCE\xAA" "19" "\xA1\xC1" "19";  // 棋盘尺寸为19×19
constexpr std::string_view kPointTaken = "\xB4\xCB\xB4\xA6\xD2\xD1\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处已有棋子
constexpr std::string_view kPointEmpty = "\xB4\xCB\xB4\xA6\xC3\xBB\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处没有棋子
constexpr std::string_view kMessageCaption = "Velmar";

// ---- Reading and writing properties. Every read is a fresh copy, given back once used.

Text ReadText(ControlId control, int32_t number) {
    return std::get<Text>(GetProperty(MainWindow, control, number));
}

bool IsDisabled(ControlId control) {
    return std::get<int32_t>(GetProperty(MainWindow, control, property::Disabled)) != 0;
}

void WriteText(ControlId control, int32_t number, std::string_view text) {
    SetProperty(MainWindow, control, number, Text(std::string(text)));
}

void WriteDisabled(ControlId control, bool disabled) {
    SetProperty(MainWindow, control, property::Disabled, int32_t{disabled ? 1 : 0});
}

void Warn(std::string_view message) { ShowMessageBox(message, style::Warning, kMessageCaption); }

// An absent text counts as empty, since CompareText views it that way.
bool TextEquals(ControlId control, int32_t number, std::string_view expected) {
    Text text = ReadText(control, number);
    const bool equal = CompareText(text, expected) == 0;
    ReleaseText(text);
    return equal;
}

// ---- The board, held as the caption of 标签1.

// The handler keeps the copy's bytes as its own board value and gives the copy back.
std::string ReadBoard() {
    Text copy = ReadText(标签1, property::Caption);
    std::string board;
    // The swap takes the bytes without copying them; an absent caption yields an empty board.
    if (copy) board.swap(*copy);
    ReleaseText(copy);
    return board;
}

void WriteBoard(std::string board) {
    SetProperty(MainWindow, 标签1, property::Caption, Text(std::move(board)));
}

void ClearCoordinateBoxes() {
    WriteText(编辑框1, property::EditText, "");
    WriteText(编辑框2, property::EditText, "");
}

// A box's text as a number, and the copy given back; its emptiness is checked before.
int32_t ToCoordinateAndRelease(Text& text) {
    // Full-width digits count as digits, and text without a leading number gives 0, which
    // ReadTargetPoint refuses as out of range.
    const int32_t value = TextToInt(text ? std::string_view(*text) : std::string_view());
    ReleaseText(text);
    return value;
}

// 按钮3 is switched opposite to the other four, and PickPoint relies on that to tell whether a game
// runs.
void SetGameControls(bool gameInProgress) {
    WriteDisabled(编辑框1, !gameInProgress);
    WriteDisabled(编辑框2, !gameInProgress);
    WriteDisabled(按钮4, !gameInProgress);
    WriteDisabled(按钮5, !gameInProgress);
    WriteDisabled(按钮3, gameInProgress);
}

}  // namespace

std::optional<TargetPoint> ReadTargetPoint() {
    Text xText = ReadText(编辑框1, property::EditText);
    if (CompareText(xText, "") == 0) {
        ReleaseText(xText);
        Warn(kEnterCoordinates);
        return std::nullopt;
    }
    Text yText = ReadText(编辑框2, property::EditText);
    if (CompareText(yText, "") == 0) {
        ReleaseText(xText);
        ReleaseText(yText);
        Warn(kEnterCoordinates);
        return std::nullopt;
    }
    // Both copies are given back before the range check, so its early return has nothing left to
    // release.
    const int32_t x = ToCoordinateAndRelease(xText);
    const int32_t y = ToCoordinateAndRelease(yText);
    // Must precede PointPosition: (20, 1) would give byte 39, the line break after the first row.
    if (x > kBoardSize || y > kBoardSize || x < 1 || y < 1) {
        Warn(kBoardIs19By19);
        return std::nullopt;
    }
    // For example (3, 4) gives 3 * 40 + 6 - 1 = 125.
    return TargetPoint{x, y, PointPosition(x, y)};
}

void PlaceStone() {
    const std::optional<TargetPoint> point = ReadTargetPoint();
    if (!point) return;
    std::string board = ReadBoard();
    if (HasStoneAt(board, point->position)) {
        Warn(kPointTaken);
        return;
    }
    // Read before the caption is flipped below; any text other than black's turn counts as
    // white's.
    const bool blackToMove = TextEquals(分组框1, property::Caption, texts::kBlackToMove);
    WriteText(分组框1, property::Caption, blackToMove ? texts::kWhiteToMove : texts::kBlackToMove);
    const BoardGlyph stone = blackToMove ? BoardGlyph::BlackStone : BoardGlyph::WhiteStone;
    WriteBoard(PutGlyph(board, point->position, GbkOf(stone)));
    ClearCoordinateBoxes();
}

void RemoveStone() {
    const std::optional<TargetPoint> point = ReadTargetPoint();
    if (!point) return;
    std::string board = ReadBoard();
    if (!HasStoneAt(board, point->position)) {
        Warn(kPointEmpty);
        return;
    }
    // Puts back the point's own glyph, so (4, 4) becomes a star point again. The side to move
    // stays unchanged.
    WriteBoard(PutGlyph(board, point->position, BoardGlyphAt(point->x, point->y)));
    ClearCoordinateBoxes();
}

// The button's caption decides the direction. Stones stay on the board either way, and each start
// gives black the first move.
void ToggleGame() {
    const bool start = TextEquals(按钮1, property::ButtonCaption, texts::kStartCaption);
    SetGameControls(start);
    WriteText(按钮1, property::ButtonCaption, start ? kStop : texts::kStartCaption);
    WriteText(分组框1, property::Caption, start ? texts::kBlackToMove : texts::kTargetCaption);
    if (!start) ClearCoordinateBoxes();
}

void ResetBoard() { WriteBoard(std::string(EmptyBoard())); }

// Adding 8 makes halves round up at cell borders: pixels 0 to 15 give 0.5 to 1.4375, so 1, and
// pixel 16 gives 1.5, so 2.
std::string PixelToPoint(int32_t pixel) {
    return NumberToText(RoundNumber((static_cast<double>(pixel) + 8.0) / 16.0));
}

void PickPoint(int32_t h, int32_t v, int32_t /*keys: not looked at*/) {
    // 按钮3 is enabled exactly while no game is in progress.
    if (!IsDisabled(按钮3)) return;
    WriteText(编辑框1, property::EditText, PixelToPoint(h));
    WriteText(编辑框2, property::EditText, PixelToPoint(v));
    // Pixels 304 and 305 of the 306-pixel overlay give 20: the far edge belongs to 19.
    if (TextEquals(编辑框1, property::EditText, "20")) WriteText(编辑框1, property::EditText, "19");
    if (TextEquals(编辑框2, property::EditText, "20")) WriteText(编辑框2, property::EditText, "19");
}

std::span<const HandlerEntry> Handlers() {
    // Static, because the returned span points into the table after the call ends.
    static const std::array<HandlerEntry, 6> table{{
        {"ToggleGame", ClickHandler{&ToggleGame}},
        {"ResetBoard", ClickHandler{&ResetBoard}},
        {"PlaceStone", ClickHandler{&PlaceStone}},
        {"RemoveStone", ClickHandler{&RemoveStone}},
        {"PickPoint", PressHandler{&PickPoint}},
        {"DescribeStones", Describer{&DescribeStones}},
    }};
    return table;
}

}  // namespace qorvel::board
