// Arbitrary event sequences through the headless runtime with the real form and handlers.
//
// Before each event the fuzzer works out, from what the controls show, what the event must
// leave behind; after it, the controls must show exactly that, the board must still be a
// well-formed board text and the game state must hang together. Any difference aborts.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "board/board_text.h"
#include "board/handlers.h"
#include "board/text.h"
#include "ui/runtime.h"

namespace {

using namespace qorvel;

constexpr std::string_view kNoGame = "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3";  // 目标位置
constexpr std::string_view kBlackToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xBA\xDA\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（黑方执子）
constexpr std::string_view kWhiteToMove =
    "\xC4\xBF\xB1\xEA\xCE\xBB\xD6\xC3\xA3\xA8\xB0\xD7\xB7\xBD\xD6\xB4\xD7\xD3\xA3\xA9";  // 目标位置（白方执子）
constexpr std::string_view kStart = "\xBF\xAA\xCA\xBC";  // 开始
constexpr std::string_view kStop = "\xCD\xA3\xD6\xB9";   // 停止
constexpr std::string_view kEnterCoordinates = "\xC7\xEB\xCA\xE4\xC8\xEB\xD7\xF8\xB1\xEA";  // 请输入坐标
constexpr std::string_view kOutsideBoard =
    "\xC6\xE5\xC5\xCC\xB3\xDF\xB4\xE7\xCE\xAA" "19" "\xA1\xC1" "19";  // 棋盘尺寸为19×19
constexpr std::string_view kPointTaken = "\xB4\xCB\xB4\xA6\xD2\xD1\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处已有棋子
constexpr std::string_view kPointEmpty = "\xB4\xCB\xB4\xA6\xC3\xBB\xD3\xD0\xC6\xE5\xD7\xD3";  // 此处没有棋子
constexpr std::string_view kBlack = "\xA1\xF1";  // ●
constexpr std::string_view kWhite = "\xA1\xF0";  // ○

void Require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

// Bytes of the GBK character at `at`: a lead byte of 80 hex or more takes the byte after it.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) >= 0x80 && at + 1 < text.size() ? 2 : 1;
}

// ---- What the controls show, read through the services as a handler reads it.

std::string ReadText(ControlId control, int32_t number) {
    const PropertyValue value = GetProperty(MainWindow, control, number);
    Require(std::holds_alternative<Text>(value), "a text property reads as a text");
    const Text& text = std::get<Text>(value);
    Require(!text || !text->empty(), "an empty property reads as no text, not an empty copy");
    return text.value_or(std::string());
}

bool ReadDisabled(ControlId control) {
    const PropertyValue value = GetProperty(MainWindow, control, property::Disabled);
    Require(std::holds_alternative<int32_t>(value), "the disabled flag reads as a number");
    const int32_t flag = std::get<int32_t>(value);
    Require(flag == 0 || flag == 1, "a logical reads as 0 or 1");
    return flag != 0;
}

constexpr std::array<ControlId, 5> kGameControls{编辑框1, 编辑框2, 按钮4, 按钮5, 按钮3};

struct Snapshot {
    std::string board;
    std::string turn;
    std::string toggleCaption;
    std::string x;
    std::string y;
    std::array<bool, kGameControls.size()> disabled{};
    friend bool operator==(const Snapshot&, const Snapshot&) = default;

    bool InGame() const { return toggleCaption == kStop; }
};

Snapshot Take() {
    Snapshot s;
    s.board = ReadText(标签1, property::Caption);
    s.turn = ReadText(分组框1, property::Caption);
    s.toggleCaption = ReadText(按钮1, property::ButtonCaption);
    s.x = ReadText(编辑框1, property::EditText);
    s.y = ReadText(编辑框2, property::EditText);
    for (std::size_t i = 0; i < kGameControls.size(); ++i) s.disabled[i] = ReadDisabled(kGameControls[i]);
    return s;
}

// ---- The invariants every state keeps.

std::string_view Slot(std::string_view board, int32_t x, int32_t y) {
    return board.substr(static_cast<std::size_t>(board::PointPosition(x, y) - 1), 2);
}

void CheckBoardText(std::string_view board) {
    Require(board.size() == board::kBoardTextBytes, "the board is 758 bytes");
    for (std::size_t row = 1; row < 19; ++row) {
        Require(board.substr(row * 40 - 2, 2) == "\r\n", "the 18 CR LF stay in place");
    }
    for (int32_t y = 1; y <= 19; ++y) {
        for (int32_t x = 1; x <= 19; ++x) {
            // A line glyph can only be the one the empty board has at that point.
            const std::string_view glyph = Slot(board, x, y);
            Require(glyph == kBlack || glyph == kWhite ||
                        glyph == Slot(board::EmptyBoard(), x, y),
                    "every slot holds a stone or its own board glyph");
        }
    }
}

void CheckState(const Snapshot& s) {
    CheckBoardText(s.board);
    Require(s.toggleCaption == kStart || s.toggleCaption == kStop, "按钮1 shows 开始 or 停止");
    if (s.InGame()) {
        Require(s.turn == kBlackToMove || s.turn == kWhiteToMove, "in a game 分组框1 names the side to move");
    } else {
        Require(s.turn == kNoGame, "between games 分组框1 shows 目标位置");
    }
    const bool game = s.InGame();
    Require(s.disabled == std::array<bool, 5>{!game, !game, !game, !game, game},
            "the disabled flags follow the game state");
}

// ---- What an event must do, worked out from the state before it.

struct Outcome {
    Snapshot after;
    std::optional<std::string_view> message;
};

struct TargetPoint {
    int32_t x;
    int32_t y;
};

// The point the boxes name, or the message that refuses them.
std::variant<TargetPoint, std::string_view> Target(const Snapshot& s) {
    if (s.x.empty() || s.y.empty()) return kEnterCoordinates;
    const int32_t x = board::TextToInt(s.x);
    const int32_t y = board::TextToInt(s.y);
    if (x < 1 || x > 19 || y < 1 || y > 19) return kOutsideBoard;
    return TargetPoint{x, y};
}

void PutAt(std::string& board, TargetPoint p, std::string_view glyph) {
    board.replace(static_cast<std::size_t>(board::PointPosition(p.x, p.y) - 1), 2, glyph);
}

Outcome ExpectedClick(const Snapshot& s, ControlId button) {
    Outcome o{s, std::nullopt};
    if (button == 按钮1) {
        const bool start = !s.InGame();
        o.after.toggleCaption = start ? kStop : kStart;
        o.after.turn = start ? kBlackToMove : kNoGame;
        o.after.disabled = {!start, !start, !start, !start, start};
        if (!start) o.after.x = o.after.y = "";
    } else if (button == 按钮3) {
        if (!s.InGame()) o.after.board = board::EmptyBoard();
    } else if ((button == 按钮4 || button == 按钮5) && s.InGame()) {
        const auto target = Target(s);
        if (const auto* refusal = std::get_if<std::string_view>(&target)) {
            o.message = *refusal;
            return o;
        }
        const TargetPoint p = std::get<TargetPoint>(target);
        const std::string_view glyph = Slot(s.board, p.x, p.y);
        const bool stone = glyph == kBlack || glyph == kWhite;
        if (button == 按钮4 && stone) {
            o.message = kPointTaken;
        } else if (button == 按钮5 && !stone) {
            o.message = kPointEmpty;
        } else if (button == 按钮4) {
            const bool black = s.turn == kBlackToMove;
            PutAt(o.after.board, p, black ? kBlack : kWhite);
            o.after.turn = black ? kWhiteToMove : kBlackToMove;
            o.after.x = o.after.y = "";
        } else {
            PutAt(o.after.board, p, board::BoardGlyphAt(p.x, p.y));
            o.after.x = o.after.y = "";
        }
    }
    return o;
}

// The point number a press coordinate gives, as the boxes then show it.
std::string PressedPoint(int32_t coordinate) {
    const int32_t point = (coordinate & 0xFFFF) / 16 + 1;
    return point == 20 ? "19" : std::to_string(point);
}

// ---- The events.

class Session {
public:
    Session() {
        ui::StartServices(nullptr, board::Handlers());
        ui::LoadWindow(MainWindow);
        Require(ui::ShownMessageBoxes().empty(), "start-up shows no message box");
        state_ = Take();
        Require(state_.board == board::EmptyBoard() && !state_.InGame() && state_.x.empty() &&
                    state_.y.empty(),
                "every start shows the empty board with no game");
        CheckState(state_);
    }
    ~Session() { ui::StopServices(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Step(FuzzedDataProvider& in) {
        const int index = in.ConsumeIntegralInRange<int>(0, static_cast<int>(ui::kControlCount) - 1);
        const ControlId control = ui::MainWindowForm().controls[static_cast<std::size_t>(index)].identity;
        Outcome expected{state_, std::nullopt};
        switch (in.ConsumeIntegralInRange<int>(0, 7)) {
            case 0: {
                if (!held_ && ui::Model().IsEffectivelyEnabled(index)) expected = ExpectedClick(state_, control);
                ui::Model().Click(index);
                break;
            }
            case 1: {
                const int overlay = ui::Model().IndexOf(透明标签1);
                const int pressed = in.ConsumeBool() ? overlay : index;
                const int32_t h = in.ConsumeIntegral<int32_t>();
                const int32_t v = in.ConsumeIntegral<int32_t>();
                const bool enabled = ui::Model().IsEffectivelyEnabled(pressed);
                if (pressed == overlay && enabled && !held_ && state_.InGame()) {
                    expected.after.x = PressedPoint(h);
                    expected.after.y = PressedPoint(v);
                }
                const bool goesOn = ui::Model().Press(pressed, h, v, in.ConsumeIntegral<int32_t>());
                Require(goesOn == enabled, "a press goes on to an enabled control and no other");
                break;
            }
            case 2: ui::Model().DoubleClick(index); break;
            case 3: Edit(in, index, control, /*paste=*/false); return;
            case 4: Edit(in, index, control, /*paste=*/true); return;
            case 5: {
                const ControlId box = in.ConsumeBool() ? 编辑框1 : 编辑框2;
                // A handler writes zero-ended texts: what follows a NUL is not part of it.
                std::string text = in.ConsumeRandomLengthString(8);
                text = text.substr(0, text.find('\0'));
                (box == 编辑框1 ? expected.after.x : expected.after.y) = text;
                Text written = text.empty() && in.ConsumeBool() ? Text() : Text(text);
                SetProperty(MainWindow, box, property::EditText, written);
                break;
            }
            case 6: {
                // Point numbers as a player types them, to reach real moves quickly; mostly a
                // few points near the corner, so that moves meet stones already there.
                const int top = in.ConsumeBool() ? 3 : 21;
                expected.after.x = std::to_string(in.ConsumeIntegralInRange<int>(-1, top));
                expected.after.y = std::to_string(in.ConsumeIntegralInRange<int>(-1, top));
                SetProperty(MainWindow, 编辑框1, property::EditText, Text(expected.after.x));
                SetProperty(MainWindow, 编辑框2, property::EditText, Text(expected.after.y));
                break;
            }
            default:
                held_ = in.ConsumeBool();
                ui::Model().HoldEvents(held_);
                break;
        }
        Settle(expected);
    }

private:
    // Typing keeps digits and "-" within two bytes; pasting takes whole characters within two
    // bytes up to a NUL. Disabled boxes and other controls take nothing.
    void Edit(FuzzedDataProvider& in, int index, ControlId control, bool paste) {
        const std::string input = in.ConsumeRandomLengthString(6);
        const bool isBox = control == 编辑框1 || control == 编辑框2;
        const std::string before = control == 编辑框1 ? state_.x : control == 编辑框2 ? state_.y : "";
        const bool enabled = isBox && ui::Model().IsEffectivelyEnabled(index);
        const std::size_t accepted =
            paste ? ui::Model().PasteText(index, input) : ui::Model().TypeText(index, input);
        Outcome expected{state_, std::nullopt};
        Require(enabled || accepted == 0, "only an enabled edit box takes input");
        const Snapshot now = Take();
        if (isBox) {
            const std::string& text = control == 编辑框1 ? now.x : now.y;
            Require(text.size() == before.size() + accepted && text.starts_with(before),
                    "input is added at the end of the box");
            Require(accepted == 0 || text.size() <= 2, "input never makes a box hold more than two bytes");
            const std::string_view added = std::string_view(text).substr(before.size());
            if (paste) {
                // What the pasted text is: everything up to its first NUL.
                const std::string_view pasted = std::string_view(input).substr(0, input.find('\0'));
                Require(pasted.starts_with(added), "pasting takes the start of the pasted text");
                std::size_t whole = 0;
                while (whole < added.size()) whole += CharacterLength(pasted, whole);
                Require(whole == added.size(), "pasting takes whole characters");
                if (enabled && added.size() < pasted.size()) {
                    const std::size_t next = CharacterLength(pasted, added.size());
                    Require(before.size() + added.size() + next > 2, "pasting stops only at the limit");
                }
            } else {
                for (const char c : added) {
                    Require((c >= '0' && c <= '9') || c == '-', "typing takes digits and '-' only");
                }
                bool digitTyped = false;
                for (std::size_t at = 0; at < input.size(); at += CharacterLength(input, at)) {
                    const char c = input[at];
                    const bool single = CharacterLength(input, at) == 1;
                    digitTyped = digitTyped || (single && ((c >= '0' && c <= '9') || c == '-'));
                }
                Require(!enabled || before.size() >= 2 || !digitTyped || accepted > 0,
                        "a box with room takes a typed digit");
            }
            (control == 编辑框1 ? expected.after.x : expected.after.y) = text;
        }
        Settle(expected);
    }

    void Settle(const Outcome& expected) {
        const Snapshot now = Take();
        const auto& boxes = ui::ShownMessageBoxes();
        if (expected.message) {
            Require(boxes.size() == shown_ + 1, "a refused input shows one message box");
            const ui::ShownMessageBox& box = boxes.back();
            Require(box.message == *expected.message, "the message names what is wrong with the input");
            Require(box.style == 0x2030 && box.caption == "Velmar",
                    "a message box is task-modal with the exclamation icon, titled Velmar");
            Require(now == state_, "a message box leaves everything as it was");
        } else {
            Require(boxes.size() == shown_, "no message box without bad input");
        }
        shown_ = boxes.size();
        Require(now == expected.after, "the event changes what it must and nothing else");
        CheckState(now);
        state_ = now;
    }

    Snapshot state_;
    std::size_t shown_ = 0;
    bool held_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Session session;
    for (int events = 0; events < 512 && in.remaining_bytes() > 0; ++events) session.Step(in);
    return 0;
}
