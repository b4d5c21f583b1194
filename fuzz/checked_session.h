// A headless session of the real form and handlers in which every event is checked against
// what it must do.
//
// The session keeps its own account of what the controls must show, worked out from the
// events alone. After each event it reads back only what that event may have written (the
// board slot it names, the captions, box texts and flags it may change); at the end of an
// input it reads everything and checks the whole state. A difference aborts the process.
//
// This file's code is built without coverage instrumentation: the fuzzer should steer by the
// program's branches, and a full check of every state after every event cost it most of its
// time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/services.h"

namespace qorvel::fuzz {

// What the controls show, as a handler reads them through the services.
struct Shown {
    std::string board;
    std::string turn;
    std::string toggleCaption;
    std::string x;
    std::string y;
    std::array<bool, 5> disabled{};  // 编辑框1, 编辑框2, 按钮4, 按钮5, 按钮3
    friend bool operator==(const Shown&, const Shown&) = default;

    bool InGame() const;
};

class CheckedSession {
public:
    // Starts the services and loads the window; checks the start shows the empty board with
    // no game and no message box.
    CheckedSession();
    ~CheckedSession();
    CheckedSession(const CheckedSession&) = delete;
    CheckedSession& operator=(const CheckedSession&) = delete;

    // The events, by control index (creation order) where a control is named.
    void Click(int index);
    void Press(int index, int32_t h, int32_t v, int32_t keys);
    void DoubleClick(int index);
    void Type(int index, std::string_view gbk);
    void Paste(int index, std::string_view gbk);
    // A handler's write of a box text (no NUL in it); `asNoText` writes no text rather than "".
    void WriteBox(ControlId box, std::string_view text, bool asNoText);
    void WritePoint(std::string_view x, std::string_view y);
    void HoldEvents(bool hold);

    // Reads every control and checks the whole state against the session's account.
    void CheckEverything() const;

private:
    // What one event may have written, to be read back after it.
    struct Touched {
        bool turn = false;
        bool toggle = false;
        bool x = false;
        bool y = false;
        bool flags = false;
        bool board = false;            // the whole board
        std::optional<int32_t> slot;   // one glyph slot, by its byte position
        std::optional<std::string_view> message;
    };

    void Edit(int index, std::string_view bytes, bool paste);
    Touched ExpectClick(ControlId button);
    void Verify(const Touched& touched);

    Shown expected_;
    std::size_t shown_ = 0;  // message boxes shown so far
    bool held_ = false;
};

}  // namespace qorvel::fuzz
