/*
 * Drives the headless form with clicks, presses, text input and direct box writes, and aborts at
 * the first result that differs from the prediction. For clicks and presses the prediction comes
 * first, since the enabled state must be read before the handlers change it. Edit instead drives
 * the model first and adopts what the box then holds, once the input rules are shown to hold for
 * it. Events end in Verify, which reads back the fields flagged in a Touched and stores the
 * message box count that the next event is compared with. CheckEverything rereads the whole form,
 * so it finds changes that no flag covered.
 */
#include "fuzz/checked_session.h"

#include <cstdio>
#include <cstdlib>
#include <variant>

#include "board/board_text.h"
#include "board/handlers.h"
#include "board/text.h"
#include "ui/codepage.h"
#include "ui/runtime.h"
#include "ui/utf16.h"

namespace qorvel::fuzz {
namespace {

// The captions are spelled as GBK bytes so that they compare directly with what ReadText returns,
// whatever encoding the source is compiled in.
constexpr std::string_view kNoGame = "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3";  // 目标位置
// Begins with the eight bytes of kNoGame, so a turn caption has to be compared whole; a prefix
// test could not tell a running game from none.
constexpr std::string_view kBlackToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xBA\xDA\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（黑方执子）
constexpr std::string_view kWhiteToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xB0\xD7\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（白方执子）
constexpr std::string_view kStart = "\xBF\xAA\xCA\xBC";  // 开始
constexpr std::string_view kStop = "\xCD\xA3\xD6\xB9";   // 停止
constexpr std::string_view kEnterCoordinates = "\xC7\xEB\xCA\xE4\xC8\xEB\xD7\xF8\xB1\xEA";  // 请输入坐标
// The literal is split before each 19 because a hex escape swallows every hex digit after it:
// \xAA19 would be a single, out-of-range escape.
constexpr std::string_view kOutsideBoard =
    "\xC6\xE5\xC5\xCC\xB3\xDF\xB4\xE7\xCE\xAA" "19" "\xA1\xC1" "19";  // 棋盘尺寸为19×19
constexpr std::string_view kPointTaken = "\xB4\xCB\xB4\xA6\xD2\xD1\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处已有棋子
constexpr std::string_view kPointEmpty = "\xB4\xCB\xB4\xA6\xC3\xBB\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处没有棋子
constexpr std::string_view kBlack = "\xA1\xF1";  // ●
constexpr std::string_view kWhite = "\xA1\xF0";  // ○

// This order is shared with Shown::disabled and FlagsFor; a change here has to be made in both.
// 按钮3 comes last because its flag is the opposite of the other four.
constexpr std::array<ControlId, 5> kGameControls{编辑框1, 编辑框2, 按钮4, 按钮5, 按钮3};

// Aborting makes libFuzzer stop and keep the input that led here.
void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

// Bytes of the GBK character at `at`: a lead byte of 80 hex or more takes the byte after it.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    // `at` must lie inside the text. A lead byte that ends the text counts as one byte, so
    // stepping by this length cannot run past the end.
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

bool IsTypedDigit(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// ---- Reading what the controls show, as a handler reads it.

std::string ReadText(ControlId control, int32_t number) {
    const PropertyValue value = GetProperty(MainWindow, control, number);
    Require(std::holds_alternative<Text>(value), "a text property reads as a text");
    const Text& text = std::get<Text>(value);
    Require(!text || !text->empty(), "an empty property reads as no text, not an empty copy");
    // Shown holds plain strings, so no text becomes "" here. The line above has already ruled out
    // an empty text stored as a copy, so nothing is hidden by this.
    return text.value_or(std::string());
}

std::string ReadBoard() { return ReadText(标签1, property::Caption); }
std::string ReadTurn() { return ReadText(分组框1, property::Caption); }
std::string ReadToggle() { return ReadText(按钮1, property::ButtonCaption); }
std::string ReadBox(ControlId box) { return ReadText(box, property::EditText); }

bool ReadDisabled(ControlId control) {
    const PropertyValue value = GetProperty(MainWindow, control, property::Disabled);
    Require(std::holds_alternative<int32_t>(value), "the disabled flag reads as a number");
    const int32_t flag = std::get<int32_t>(value);
    Require(flag == 0 || flag == 1, "a logical reads as 0 or 1");
    return flag != 0;
}

std::array<bool, 5> ReadFlags() {
    std::array<bool, 5> flags{};
    for (std::size_t i = 0; i < kGameControls.size(); ++i) flags[i] = ReadDisabled(kGameControls[i]);
    return flags;
}

// The initialisers follow the member order of Shown. Five of them are strings, so swapping two
// would still compile.
Shown ReadEverything() {
    return Shown{ReadBoard(), ReadTurn(), ReadToggle(), ReadBox(编辑框1), ReadBox(编辑框2), ReadFlags()};
}

// In a game the boxes, 按钮4 and 按钮5 are enabled and 按钮3 is disabled: true gives {false, false,
// false, false, true}. Between games each flag is reversed.
std::array<bool, 5> FlagsFor(bool inGame) { return {!inGame, !inGame, !inGame, !inGame, inGame}; }

// ---- The invariants every state keeps.

std::string_view SlotAt(std::string_view board, int32_t position) {
    return board.substr(static_cast<std::size_t>(position - 1), 2);
}

void CheckBoardText(std::string_view board) {
    // 19 rows of 19 two-byte glyphs take 722 bytes and 18 line breaks 36 more, which makes 758.
    // The size is checked first because the offsets below rely on it.
    Require(board.size() == board::kBoardTextBytes, "the board is 758 bytes");
    for (std::size_t row = 1; row < 19; ++row) {
        // A row is 38 bytes plus 2 for its line break, so the first break is at offset 38 and the
        // eighteenth at 718.
        Require(board.substr(row * 40 - 2, 2) == "\r\n", "the 18 CR LF stay in place");
    }
    for (int32_t y = 1; y <= 19; ++y) {
        for (int32_t x = 1; x <= 19; ++x) {
            // A line glyph can only be the one the empty board has at that point.
            const int32_t at = board::PointPosition(x, y);
            const std::string_view glyph = SlotAt(board, at);
            Require(glyph == kBlack || glyph == kWhite || glyph == SlotAt(board::EmptyBoard(), at),
                    "every slot holds a stone or its own board glyph");
        }
    }
}

// Tests the fields against each other and not against the session's account, so it also finds a
// state that the account and the handlers get wrong in the same way.
void CheckState(const Shown& s) {
    CheckBoardText(s.board);
    Require(s.toggleCaption == kStart || s.toggleCaption == kStop, "按钮1 shows 开始 or 停止");
    if (s.InGame()) {
        Require(s.turn == kBlackToMove || s.turn == kWhiteToMove, "in a game 分组框1 names the side to move");
    } else {
        Require(s.turn == kNoGame, "between games 分组框1 shows 目标位置");
    }
    Require(s.disabled == FlagsFor(s.InGame()), "the disabled flags follow the game state");
}

struct TargetPoint {
    int32_t x;
    int32_t y;
};

// The point the boxes name, or the message that refuses them.
std::variant<TargetPoint, std::string_view> Target(const Shown& s) {
    // Emptiness has to be tested before parsing: TextToInt gives 0 for an empty text, which would
    // draw the message for a point outside the board. A box holding just "-" is not empty, reads
    // as 0 and does get that message.
    if (s.x.empty() || s.y.empty()) return kEnterCoordinates;
    const int32_t x = board::TextToInt(s.x);
    const int32_t y = board::TextToInt(s.y);
    if (x < 1 || x > 19 || y < 1 || y > 19) return kOutsideBoard;
    return TargetPoint{x, y};
}

// The point number a press coordinate gives, as the boxes then show it.
std::string PressedPoint(int32_t coordinate) {
    // The low 16 bits count, so 37 gives point 3 and -1 becomes 65535 and gives 4096. Pixels 304
    // to 319 come out as 20 and are shown as 19; 320 gives 21, which stays as it is and is refused
    // later, when a move is tried.
    const int32_t point = (coordinate & 0xFFFF) / 16 + 1;
    return point == 20 ? "19" : std::to_string(point);
}

}  // namespace

// The button names what its next click does, so 停止 means that a game is running. No separate flag
// is kept that could drift from the caption.
bool Shown::InGame() const { return toggleCaption == kStop; }

CheckedSession::CheckedSession() {
    ui::StartServices(nullptr, board::Handlers());
    ui::LoadWindow(MainWindow);
    expected_ = Shown{std::string(board::EmptyBoard()), std::string(kNoGame), std::string(kStart),
                      "", "", FlagsFor(false)};
    // shown_ starts at 0, so a box left in the list by an earlier session would upset the counts
    // of the whole run.
    Require(ui::ShownMessageBoxes().empty(), "start-up shows no message box");
    // The fuzzer runs many inputs in one process, so this also tests that no stone, text or
    // running game of the previous session survived.
    Require(ReadEverything() == expected_, "every start shows the empty board with no game");
}

CheckedSession::~CheckedSession() { ui::StopServices(); }

void CheckedSession::Click(int index) {
    Touched touched;
    // Must be asked before the click, because the click can change the flags: 按钮1 starts a game
    // and thereby disables 按钮3. With events held or the control disabled, touched stays empty and
    // expected_ unchanged, though the model still gets the click.
    if (!held_ && ui::Model().IsEffectivelyEnabled(index)) {
        touched = ExpectClick(ui::MainWindowForm().controls[static_cast<std::size_t>(index)].identity);
    }
    ui::Model().Click(index);
    Verify(touched);
}

// Changes expected_ as the button's handler must change the controls, and returns what to read
// back. Call it just for a click that reaches its handler. A refused move leaves expected_ alone.
CheckedSession::Touched CheckedSession::ExpectClick(ControlId button) {
    Touched touched;
    if (button == 按钮1) {
        const bool start = !expected_.InGame();
        expected_.toggleCaption = start ? kStop : kStart;
        expected_.turn = start ? kBlackToMove : kNoGame;
        expected_.disabled = FlagsFor(start);
        // Stopping empties the boxes while starting keeps their texts; both are read back either
        // way, so a start that clears them is noticed. The stones stay through both, and a new
        // game goes on from the board the last one left.
        if (!start) expected_.x = expected_.y = "";
        touched.toggle = touched.turn = touched.flags = touched.x = touched.y = true;
    } else if (button == 按钮3) {
        // The board is emptied between games; in a game 按钮3 carries a disabled flag.
        if (!expected_.InGame()) expected_.board = board::EmptyBoard();
        touched.board = true;
    } else if ((button == 按钮4 || button == 按钮5) && expected_.InGame()) {
        // Flagged ahead of the refusals, so that the early return below also has the turn and both
        // boxes read back and found unchanged.
        touched.turn = touched.x = touched.y = true;
        const auto target = Target(expected_);
        if (const auto* refusal = std::get_if<std::string_view>(&target)) {
            touched.message = *refusal;
            return touched;
        }
        const TargetPoint p = std::get<TargetPoint>(target);
        const int32_t at = board::PointPosition(p.x, p.y);
        // Set before the stone test, so a move refused because of what the point holds is also
        // checked to leave that point as it was.
        touched.slot = at;
        const std::string_view glyph = SlotAt(expected_.board, at);
        const bool stone = glyph == kBlack || glyph == kWhite;
        if (button == 按钮4 && stone) {
            touched.message = kPointTaken;
        } else if (button == 按钮5 && !stone) {
            touched.message = kPointEmpty;
        } else {
            const bool black = expected_.turn == kBlackToMove;
            const std::string_view written = button == 按钮5 ? board::BoardGlyphAt(p.x, p.y)
                                             : black         ? kBlack
                                                             : kWhite;
            // `at` counts from 1 and replace from 0. Two bytes go in for two, which keeps the 758
            // bytes and the line breaks in place. Taking a stone off restores the point's own line
            // glyph and does not pass the turn.
            expected_.board.replace(static_cast<std::size_t>(at - 1), 2, written);
            if (button == 按钮4) expected_.turn = black ? kWhiteToMove : kBlackToMove;
            expected_.x = expected_.y = "";
        }
    }
    return touched;
}

void CheckedSession::Press(int index, int32_t h, int32_t v, int32_t keys) {
    const bool enabled = ui::Model().IsEffectivelyEnabled(index);
    Touched touched;
    if (index == ui::Model().IndexOf(透明标签1) && enabled && !held_ && expected_.InGame()) {
        // The press replaces whatever the box held. It can write up to four bytes, as in "4096",
        // because the limit of two applies to typed and pasted input.
        expected_.x = PressedPoint(h);
        expected_.y = PressedPoint(v);
        touched.x = touched.y = true;
    }
    // No handler of this form consumes a press; labels and the overlay keep every press.
    const ui::ControlClass kind = ui::MainWindowForm().controls[static_cast<std::size_t>(index)].controlClass;
    const bool native = kind != ui::ControlClass::Label && kind != ui::ControlClass::TransLabel;
    const bool goesOn = ui::Model().Press(index, h, v, keys) == ui::PointerDecision::PassOn;
    // held_ plays no part here: holding events keeps the overlay's handler from filling the boxes,
    // but does not alter where a press goes.
    Require(goesOn == (enabled && native), "a press goes on to an enabled native control and no other");
    Verify(touched);
}

// No control is expected to react, so just the message count is compared here; a changed control
// shows up when it is next read.
void CheckedSession::DoubleClick(int index) {
    ui::Model().DoubleClick(index);
    Verify(Touched{});
}

void CheckedSession::Type(int index, std::string_view gbk) { Edit(index, gbk, /*paste=*/false); }
void CheckedSession::Paste(int index, std::string_view gbk) { Edit(index, gbk, /*paste=*/true); }

// Typing keeps digits and "-" within two bytes; pasting takes whole characters within two
// bytes of the text's first line, up to a NUL. Disabled boxes and other controls take nothing.
void CheckedSession::Edit(int index, std::string_view bytes, bool paste) {
    // The text as a window system holds it, and its GBK form, which the checks read.
    const std::u16string wide = ui::GbkToUtf16(bytes);
    // Arbitrary bytes need not survive the trip through UTF-16, so the digits are looked for in
    // what came back and not in `bytes`.
    const std::string input = ui::Utf16ToGbk(wide);
    const ControlId control = ui::MainWindowForm().controls[static_cast<std::size_t>(index)].identity;
    const bool isBox = control == 编辑框1 || control == 编辑框2;
    const bool enabled = isBox && ui::Model().IsEffectivelyEnabled(index);
    const std::size_t accepted =
        ui::Model().InsertText(index, wide, paste ? ui::InsertionKind::Pasted : ui::InsertionKind::Typed);
    Require(enabled || accepted == 0, "only an enabled edit box takes input");
    Touched touched;
    if (!isBox) {
        Verify(touched);
        return;
    }
    std::string& box = control == 编辑框1 ? expected_.x : expected_.y;
    (control == 编辑框1 ? touched.x : touched.y) = true;
    const std::string before = box;
    const std::string text = ReadBox(control);
    // With nothing accepted this demands exactly the old text, which covers disabled boxes.
    Require(text.size() == before.size() + accepted && text.starts_with(before),
            "input is added at the end of the box");
    // A press or WriteBox may have left more than two bytes in the box, so the length is tested
    // just when something went in: "123" may stay, but must take nothing more.
    Require(accepted == 0 || text.size() <= 2, "input never makes a box hold more than two bytes");
    const std::string_view added = std::string_view(text).substr(before.size());
    if (paste) {
        // What the pasted text is: everything up to its first NUL or line break. The box takes
        // whole characters of it (a surrogate pair is one), each as its GBK form, which for the
        // euro sign is the one byte 0x80.
        const std::u16string_view pasted =
            std::u16string_view(wide).substr(0, wide.find_first_of(std::u16string_view(u"\0\r\n", 3)));
        std::string taken;
        std::size_t at = 0;
        // Collects characters until they make up the bytes the box gained. Had the box cut a pair
        // in half, taken would be one byte longer than added and the comparison would fail.
        while (at < pasted.size() && taken.size() < added.size()) {
            const std::size_t length = ui::Utf16CharacterAt(pasted, at).length;
            taken += ui::Utf16ToGbk(pasted.substr(at, length));
            at += length;
        }
        Require(taken == added, "pasting takes whole characters from the start of the pasted text");
        // With "1" in the box and "2中" pasted, "2" goes in and 中 would need two more bytes: 1 + 1
        // + 2 is over 2, so stopping there was right.
        if (enabled && at < pasted.size()) {
            // The limit counts the rest's bytes as a text does: 0x80 or more opens a pair.
            const std::string rest = ui::Utf16ToGbk(pasted.substr(at));
            Require(before.size() + added.size() + CharacterLength(rest, 0) > 2, "pasting stops only at the limit");
        }
    } else {
        for (const char c : added) Require(IsTypedDigit(c), "typing takes digits and '-' only");
        bool digitTyped = false;
        for (std::size_t at = 0; at < input.size(); at += CharacterLength(input, at)) {
            digitTyped = digitTyped || (CharacterLength(input, at) == 1 && IsTypedDigit(input[at]));
        }
        // Asks that something went in, not how much. A box with a free byte must take the first
        // typed digit, even if refused characters stand before it.
        Require(!enabled || before.size() >= 2 || !digitTyped || accepted > 0,
                "a box with room takes a typed digit");
    }
    // How much goes in is not predicted, so the account adopts the box's text, and does so after
    // the checks above have passed.
    box = text;
    Verify(touched);
}

void CheckedSession::WriteBox(ControlId box, std::string_view text, bool asNoText) {
    const std::string written(text);
    (box == 编辑框1 ? expected_.x : expected_.y) = written;
    // Both forms of an empty write must read back as no text, which ReadText turns into "", so the
    // account does not tell them apart. Neither the two-byte limit, a disabled box nor held events
    // stop such a write.
    SetProperty(MainWindow, box, property::EditText, written.empty() && asNoText ? Text() : Text(written));
    Touched touched;
    (box == 编辑框1 ? touched.x : touched.y) = true;
    Verify(touched);
}

// Works between games too. As starting a game keeps the box texts, a point written beforehand can
// serve the first move.
void CheckedSession::WritePoint(std::string_view x, std::string_view y) {
    expected_.x = x;
    expected_.y = y;
    SetProperty(MainWindow, 编辑框1, property::EditText, Text(expected_.x));
    SetProperty(MainWindow, 编辑框2, property::EditText, Text(expected_.y));
    Touched touched;
    touched.x = touched.y = true;
    Verify(touched);
}

void CheckedSession::HoldEvents(bool hold) {
    // Kept beside the model's own state because Click and Press need it for their predictions.
    // Releasing changes nothing in the account: events that came while held are dropped, not
    // replayed.
    held_ = hold;
    ui::Model().HoldEvents(hold);
    Verify(Touched{});
}

// Has to run once after each event. If it were skipped, a box shown by one event would be counted
// against the next.
void CheckedSession::Verify(const Touched& touched) {
    const auto& boxes = ui::ShownMessageBoxes();
    if (touched.message) {
        Require(boxes.size() == shown_ + 1, "a refused input shows one message box");
        const ui::ShownMessageBox& box = boxes.back();
        Require(box.message == *touched.message, "the message names what is wrong with the input");
        Require(box.style == 0x2030 && box.caption == "Velmar",
                "a message box is task-modal with the exclamation icon, titled Velmar");
    } else {
        Require(boxes.size() == shown_, "no message box without bad input");
    }
    shown_ = boxes.size();
    const char* what = touched.message ? "a message box leaves everything as it was"
                                       : "the event changes what it must";
    if (touched.turn) Require(ReadTurn() == expected_.turn, what);
    if (touched.toggle) Require(ReadToggle() == expected_.toggleCaption, what);
    if (touched.x) Require(ReadBox(编辑框1) == expected_.x, what);
    if (touched.y) Require(ReadBox(编辑框2) == expected_.y, what);
    if (touched.flags) Require(ReadFlags() == expected_.disabled, what);
    if (touched.board) {
        Require(ReadBoard() == expected_.board, what);
    } else if (touched.slot) {
        const std::string board = ReadBoard();
        // The size is tested first because SlotAt throws on a text that ends before the slot. The
        // rest of the board is left to CheckEverything.
        Require(board.size() == board::kBoardTextBytes &&
                    SlotAt(board, *touched.slot) == SlotAt(expected_.board, *touched.slot),
                what);
    }
}

void CheckedSession::CheckEverything() const {
    const Shown now = ReadEverything();
    Require(ui::ShownMessageBoxes().size() == shown_, "no message box without bad input");
    Require(now == expected_, "the events changed what they must and nothing else");
    // By now the controls equal the account, so a failure here means that both agree on a state
    // that must not exist.
    CheckState(now);
}

}  // namespace qorvel::fuzz
