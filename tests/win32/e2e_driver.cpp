// End-to-end driver of qorvel.exe: starts the real program, drives it with real input
// (SendInput) and checks its windows, texts, enabled states, pixels and exit code.
//
//   qorvel_e2e.exe <program> <capture folder> <expected code page>
//   qorvel_e2e.exe <program> --capture <file prefix>   the window at start and in a game, as
//                                                        <prefix>start.bmp and <prefix>game.bmp
//
// Prints one line per failed check and closes with "N passed, N failed"; exits 1 on any
// failure. Every expected value is written out here, in UTF-16, not taken from the program's
// code or its form, so a wrong byte or number in either shows up.
#include "tests/win32/e2e_session.h"

#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qorvel::e2e {
namespace {

constexpr int kOuterWidth = 556;
constexpr int kOuterHeight = 348;

constexpr const wchar_t* kNoGame = L"目标位置";
constexpr const wchar_t* kBlackToMove = L"目标位置（黑方执子）";
constexpr const wchar_t* kWhiteToMove = L"目标位置（白方执子）";
constexpr const wchar_t* kStart = L"开始";
constexpr const wchar_t* kStop = L"停止";
constexpr const wchar_t* kNeedPoint = L"请输入坐标";
constexpr const wchar_t* kOffBoard = L"棋盘尺寸为19×19";
constexpr const wchar_t* kOccupied = L"此处已有棋子";
constexpr const wchar_t* kNoStone = L"此处没有棋子";
constexpr wchar_t kBlackStone = L'●';
constexpr wchar_t kWhiteStone = L'○';

// The empty board: a double-line frame and grid, a heavy cross at each of the nine star points.
wchar_t EmptyGlyph(int x, int y) {
    const bool top = y == 1, bottom = y == 19, left = x == 1, right = x == 19;
    if (top && left) return L'╔';
    if (top && right) return L'╗';
    if (bottom && left) return L'╚';
    if (bottom && right) return L'╝';
    if (top) return L'╦';
    if (bottom) return L'╩';
    if (left) return L'╠';
    if (right) return L'╣';
    const auto star = [](int k) { return k == 4 || k == 10 || k == 16; };
    return star(x) && star(y) ? L'╋' : L'╬';
}

std::wstring EmptyBoard() {
    std::wstring board;
    for (int y = 1; y <= 19; ++y) {
        if (y > 1) board += L"\r\n";
        for (int x = 1; x <= 19; ++x) board += EmptyGlyph(x, y);
    }
    return board;
}

std::size_t PointIndex(int x, int y) { return static_cast<std::size_t>((y - 1) * 21 + (x - 1)); }

// ---- Checks shared by the scenarios

struct GameState {
    std::wstring board, turn, boxX, boxY, startStop;
};

GameState Snapshot(const Session& s) {
    return {s.Text(kBoard), s.Text(kTargetGroup), s.Text(kBoxX), s.Text(kBoxY), s.Text(kStartStop)};
}

void ExpectUnchanged(Session& s, const GameState& before, const std::string& after) {
    const GameState now = Snapshot(s);
    s.report_.Expect(now.board == before.board, "board unchanged " + after, "the board text changed");
    s.report_.ExpectText(before.turn, now.turn, "turn caption unchanged " + after);
    s.report_.ExpectText(before.boxX, now.boxX, "编辑框1 unchanged " + after);
    s.report_.ExpectText(before.boxY, now.boxY, "编辑框2 unchanged " + after);
    s.report_.ExpectText(before.startStop, now.startStop, "按钮1 unchanged " + after);
}

std::string Name(int control) { return kControls[static_cast<std::size_t>(control)].name; }

std::wstring WideKind(Kind kind) {
    switch (kind) {
        case Kind::Label: return L"QorvelLabel";
        case Kind::GroupBox:
        case Kind::Button: return L"Button";
        case Kind::EditBox: return L"Edit";
        case Kind::TransLabel: return L"QorvelTransLabel";
    }
    return L"";
}

// Each control's caption with no game in progress or at the start of one; the credits are
// checked by their three lines and the maker's name instead.
std::wstring Caption(int control, bool gameStarted) {
    switch (control) {
        case kBoard: return EmptyBoard();
        case kTargetGroup: return gameStarted ? kBlackToMove : kNoGame;
        case kLabelX: return L"横坐标";
        case kControlGroup: return L"控制";
        case kStartStop: return gameStarted ? kStop : kStart;
        case kReset: return L"重置";
        case kPlace: return L"落子";
        case kRemove: return L"提子";
        case kLabelY: return L"纵坐标";
        default: return L"";
    }
}

void CheckControls(Session& s, bool gameStarted, const std::string& when) {
    for (int i = 0; i < kControlCount; ++i) {
        const ExpectedControl& e = kControls[static_cast<std::size_t>(i)];
        HWND control = s.At(i);
        const std::wstring cls = ClassOf(control);
        s.report_.Expect(SameClass(cls, WideKind(e.kind)), Name(i) + " class", Utf8(cls));
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        if (e.kind == Kind::GroupBox || e.kind == Kind::Button) {
            const LONG type = style & BS_TYPEMASK;
            const LONG wanted = e.kind == Kind::GroupBox ? BS_GROUPBOX : BS_PUSHBUTTON;
            s.report_.Expect(type == wanted, Name(i) + " button type (group box or plain push button)",
                             "type " + Number(type));
        }
        HWND parent = e.parent == kWindowParent ? s.Window() : s.At(e.parent);
        s.report_.Expect(GetParent(control) == parent, Name(i) + " parent " + when,
                         Utf8(ClassOf(GetParent(control))) + " " + Quoted(TextOf(GetParent(control)).substr(0, 20)));
        const RECT r = RectInParent(control);
        s.report_.Expect(r.left == e.x && r.top == e.y && r.right - r.left == e.width && r.bottom - r.top == e.height,
                         Name(i) + " rectangle " + when + " (" + Number(e.x) + "," + Number(e.y) + " " + Number(e.width) + "x" +
                             Number(e.height) + ")",
                         Number(r.left) + "," + Number(r.top) + " " + Number(r.right - r.left) + "x" +
                             Number(r.bottom - r.top));
        s.report_.Expect(IsWindowVisible(control) != FALSE, Name(i) + " visible " + when, "hidden");
        if (i == kCredits) {
            const std::wstring credits = s.Text(i);
            std::size_t breaks = 0;
            for (std::size_t at = credits.find(L"\r\n"); at != std::wstring::npos; at = credits.find(L"\r\n", at + 2)) ++breaks;
            s.report_.Expect(breaks == 2 && credits.find(L"Velmar") != std::wstring::npos,
                             "标签4 shows three credit lines naming the maker " + when, Quoted(credits));
        } else if (i != kBoard) {
            s.report_.ExpectText(Caption(i, gameStarted), s.Text(i), Name(i) + " caption " + when);
        }
    }
}

// Enabled states: at rest (no game) and during a game.
void CheckEnabled(Session& s, bool inGame, const std::string& when) {
    for (int i = 0; i < kControlCount; ++i) {
        bool expected = kControls[static_cast<std::size_t>(i)].enabledAtStart;
        if (inGame && (i == kBoxX || i == kBoxY || i == kPlace || i == kRemove)) expected = true;
        if (inGame && i == kReset) expected = false;
        const bool enabled = IsWindowEnabled(s.At(i)) != FALSE;
        s.report_.Expect(enabled == expected, Name(i) + (expected ? " enabled " : " disabled ") + when,
                         enabled ? "enabled" : "disabled");
    }
}

void CheckWindow(Session& s) {
    HWND w = s.Window();
    s.report_.ExpectText(kTitle, TextOf(w), "window title");
    RECT outer{};
    GetWindowRect(w, &outer);
    const int width = outer.right - outer.left, height = outer.bottom - outer.top;
    s.report_.Expect(width == kOuterWidth && height == kOuterHeight, "outer size 556x348",
                     Number(width) + "x" + Number(height));
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int left = (screenWidth - kOuterWidth) / 2, top = (screenHeight - kOuterHeight) / 2;
    s.report_.Expect(outer.left == left && outer.top == top,
                     "centred on the primary screen at " + Number(left) + "," + Number(top),
                     Number(outer.left) + "," + Number(outer.top));
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(w, GWL_EXSTYLE);
    s.report_.Expect((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) != 0, "caption and system menu",
                     "style " + Number(style));
    s.report_.Expect((style & WS_MINIMIZEBOX) != 0, "minimise box", "none");
    s.report_.Expect((style & WS_MAXIMIZEBOX) == 0, "no maximise box", "present");
    s.report_.Expect((style & WS_THICKFRAME) == 0, "fixed frame", "sizing frame");
    s.report_.Expect((exStyle & WS_EX_TOPMOST) == 0, "not kept above other windows", "topmost");
    s.report_.Expect(GetWindow(w, GW_OWNER) == nullptr, "no owner window (in the taskbar)", "owned");
    // Movable: dragging the caption moves the window, and dragging back restores it.
    const POINT client = ClientToScreenPoint(w, 0, 0);
    const POINT grip{outer.left + 150, (outer.top + client.y) / 2};
    Drag(grip, {grip.x + 40, grip.y + 30});
    WaitUntil([&] {
        RECT now{};
        GetWindowRect(w, &now);
        return now.left == outer.left + 40 && now.top == outer.top + 30;
    }, 3000);
    RECT moved{};
    GetWindowRect(w, &moved);
    s.report_.Expect(moved.left == outer.left + 40 && moved.top == outer.top + 30 && moved.right - moved.left == kOuterWidth,
                     "dragging the caption moves the window by (40,30)",
                     Number(moved.left - outer.left) + "," + Number(moved.top - outer.top));
    Drag({grip.x + 40, grip.y + 30}, grip);
    WaitUntil([&] {
        RECT now{};
        GetWindowRect(w, &now);
        return now.left == outer.left && now.top == outer.top;
    }, 3000);
}

// The window's icon as its caption shows it: the program file's own small image, found pixel
// for pixel in the caption strip (the icon is fully opaque, so the strip's colour does not
// matter). A window without its icon shows the system's default one.
void CheckCaptionIcon(Session& s, const std::wstring& program) {
    const int size = GetSystemMetrics(SM_CXSMICON);
    HMODULE file = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    HICON icon = file != nullptr ? static_cast<HICON>(LoadImageW(file, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0)) : nullptr;
    if (!s.report_.Expect(icon != nullptr, "the program file holds icon 1", "no icon")) {
        if (file != nullptr) FreeLibrary(file);
        return;
    }
    std::vector<COLORREF> image(static_cast<std::size_t>(size * size));
    {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
        HGDIOBJ previous = SelectObject(memory, bitmap);
        DrawIconEx(memory, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) image[static_cast<std::size_t>(y * size + x)] = GetPixel(memory, x, y);
        }
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    DestroyIcon(icon);
    FreeLibrary(file);

    WaitForPaints(s.Window());
    RECT outer{};
    GetWindowRect(s.Window(), &outer);
    const POINT client = ClientToScreenPoint(s.Window(), 0, 0);
    const Capture strip = Capture::OfScreen({outer.left, outer.top, outer.right, client.y});
    const auto close = [](COLORREF a, COLORREF b) {
        return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
               std::abs(GetBValue(a) - GetBValue(b)) <= 8;
    };
    bool found = false;
    for (int oy = 0; oy + size <= strip.Height() && !found; ++oy) {
        for (int ox = 0; ox + size <= strip.Width() / 4 && !found; ++ox) {
            bool all = true;
            for (int i = 0; i < size * size && all; ++i) {
                all = close(strip.At(ox + i % size, oy + i / size), image[static_cast<std::size_t>(i)]);
            }
            found = all;
        }
    }
    s.report_.Expect(found, "the caption shows the program's own icon", "not found in the caption strip");
}

// Children of each parent, top of the stacking order first: the reverse of creation order.
void CheckStacking(Session& s) {
    const std::vector<std::pair<int, std::vector<int>>> stacks{
        {kWindowParent, {kOverlay, kCredits, kControlGroup, kTargetGroup, kBoard}},
        {kTargetGroup, {kLabelY, kRemove, kPlace, kLabelX, kBoxY, kBoxX}},
        {kControlGroup, {kReset, kStartStop}},
    };
    for (const auto& [parent, order] : stacks) {
        std::vector<HWND> expected;
        for (int control : order) expected.push_back(s.At(control));
        const std::vector<HWND> seen = ChildrenOf(parent == kWindowParent ? s.Window() : s.At(parent));
        std::string names;
        for (HWND child : seen) names += Number(GetDlgCtrlID(child)) + " ";
        s.report_.Expect(seen == expected, "stacking order under " + (parent == kWindowParent ? std::string("the window") : Name(parent)), names);
    }
}

void CheckClassSettings(Session& s) {
    for (int box : {kBoxX, kBoxY}) {
        const LONG style = GetWindowLongW(s.At(box), GWL_STYLE);
        s.report_.Expect((style & ES_CENTER) != 0 && (style & ES_AUTOHSCROLL) != 0 && (style & ES_MULTILINE) == 0,
                         Name(box) + " single-line, centred, scrolling", "style " + Number(style));
        s.report_.Expect((GetWindowLongW(s.At(box), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) == 0,
                         Name(box) + " has no sunken 3-D edge", "WS_EX_CLIENTEDGE");
        s.report_.Expect((style & ES_NOHIDESEL) == 0, Name(box) + " hides its selection without focus", "ES_NOHIDESEL");
        s.report_.Expect((style & WS_TABSTOP) != 0, Name(box) + " tab stop", "no WS_TABSTOP");
    }
    for (int button : {kStartStop, kReset, kPlace, kRemove}) {
        const LONG style = GetWindowLongW(s.At(button), GWL_STYLE);
        s.report_.Expect((style & BS_MULTILINE) != 0 && (style & BS_CENTER) == BS_CENTER && (style & BS_VCENTER) == BS_VCENTER,
                         Name(button) + " caption centred both ways, multi-line", "style " + Number(style));
        s.report_.Expect((style & WS_TABSTOP) != 0, Name(button) + " tab stop", "no WS_TABSTOP");
    }
    const LONG_PTR overlayClass = GetClassLongPtrW(s.At(kOverlay), GCL_STYLE);
    s.report_.Expect((overlayClass & CS_DBLCLKS) != 0, "透明标签1 takes double-clicks", "no CS_DBLCLKS");
    s.report_.Expect((GetWindowLongW(s.At(kOverlay), GWL_EXSTYLE) & WS_EX_TRANSPARENT) != 0,
                     "透明标签1 painted after what lies beneath it", "no WS_EX_TRANSPARENT");
}

// ---- Pixels of the board

COLORREF BackgroundOf(const Capture& capture) { return capture.At(2, 2); }
int Brightness(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }

// A cell pixel of point (x, y) at offset (dx, dy) of its 16 x 16 cell, in window client terms.
COLORREF CellPixel(const Capture& capture, int x, int y, int dx, int dy) {
    return capture.At(16 * x - 5 + dx, 16 * y - 8 + dy);
}

enum class Shown { Empty, Black, White };

// The centre of a cell is lit only by a black stone; the ring probe at (14, 7) is lit by
// either stone and is background in an ordinary interior point.
Shown ShownAt(const Capture& capture, int x, int y, std::string& saw) {
    const COLORREF centre = CellPixel(capture, x, y, 8, 8);
    const COLORREF ring = CellPixel(capture, x, y, 14, 7);
    saw = "centre brightness " + Number(Brightness(centre)) + ", ring " + Number(Brightness(ring)) +
          ", background " + Number(Brightness(BackgroundOf(capture)));
    const bool centreLit = Brightness(centre) < 96, ringLit = Brightness(ring) < 96;
    if (centreLit && ringLit) return Shown::Black;
    if (ringLit) return Shown::White;
    return Shown::Empty;
}

// Labels draw their captions in their own colours over the face colour: red credits, black
// coordinate captions. Counts the pixels of a colour inside a control's rectangle.
int CountPixels(const Session& s, const Capture& capture, int control, bool (*match)(COLORREF)) {
    RECT r{};
    GetWindowRect(s.At(control), &r);
    MapWindowPoints(HWND_DESKTOP, s.Window(), reinterpret_cast<POINT*>(&r), 2);
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) count += match(capture.At(x, y)) ? 1 : 0;
    }
    return count;
}

void CheckLabelColours(Session& s) {
    const Capture capture = Capture::OfClient(s.Window());
    const auto red = [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80; };
    const auto dark = [](COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; };
    struct Case {
        const char* check;
        int control;
        bool (*match)(COLORREF);
        bool expected;
    };
    const Case cases[] = {
        {"标签4 draws its credits in red", kCredits, red, true},
        {"标签4 draws nothing black", kCredits, dark, false},
        {"标签2 draws its caption in black", kLabelX, dark, true},
        {"标签5 draws its caption in black", kLabelY, dark, true},
        {"标签2 draws nothing red", kLabelX, red, false},
    };
    for (const Case& c : cases) {
        const int count = CountPixels(s, capture, c.control, c.match);
        s.report_.Expect((count > 0) == c.expected, c.check, Number(count) + " such pixels");
    }
}

// Every text of the window is whole. The program makes each control's font with no face
// name at a 14-pixel character height; made here in the same prefix, the font mapper gives the
// same face. That face must draw every character of the captions, with a line of at most 16
// pixels, and each caption must fit its control; on the screen each credit line, the third
// included, must show its red ink out to the width the face gives it.
void CheckTextsWhole(Session& s) {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"");
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    const int line = metrics.tmHeight;
    s.report_.Expect(line <= 16, "the interface face has a line of at most 16 pixels at a 14-pixel character height",
                     Utf8(face) + ", " + Number(line) + " pixels");
    const auto width = [&](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    const auto drawsAll = [&](const std::wstring& text) {
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        for (const WORD glyph : glyphs) {
            if (glyph == 0xFFFF) return false;
        }
        return true;
    };
    // The room a caption has: the control's width and height less what its frame takes.
    struct Room {
        std::wstring text;
        int control, inset, height;
    };
    std::vector<Room> rooms = {
        {L"横坐标", kLabelX, 0, 24}, {L"纵坐标", kLabelY, 0, 24}, {kStart, kStartStop, 6, 32}, {kStop, kStartStop, 6, 32},
        {L"重置", kReset, 6, 32},    {L"落子", kPlace, 6, 32},    {L"提子", kRemove, 6, 32},   {L"控制", kControlGroup, 16, 72},
        {kNoGame, kTargetGroup, 16, 136}, {kBlackToMove, kTargetGroup, 16, 136}, {kWhiteToMove, kTargetGroup, 16, 136},
    };
    std::vector<std::wstring> credits;
    const std::wstring shown = s.Text(kCredits);
    for (std::size_t start = 0;;) {
        const std::size_t end = shown.find(L"\r\n", start);
        credits.push_back(shown.substr(start, end - start));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    for (const std::wstring& credit : credits) rooms.push_back({credit, kCredits, 0, 48});
    for (const Room& room : rooms) {
        const ExpectedControl& e = kControls[static_cast<std::size_t>(room.control)];
        s.report_.Expect(drawsAll(room.text), "the interface face draws every character of " + Utf8(room.text), Utf8(face));
        s.report_.Expect(width(room.text) <= e.width - room.inset && line <= room.height,
                         Name(room.control) + ": " + Utf8(room.text) + " fits " + Number(e.width - room.inset) + " pixels",
                         Number(width(room.text)) + " x " + Number(line));
    }
    s.report_.Expect(static_cast<int>(credits.size()) * line <= kControls[kCredits].height,
                     "标签4: its " + Number(static_cast<long>(credits.size())) + " lines fit its height",
                     Number(static_cast<long>(credits.size())) + " x " + Number(line));
    std::vector<int> creditWidths;
    for (const std::wstring& credit : credits) creditWidths.push_back(width(credit));
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);

    const Capture capture = Capture::OfClient(s.Window());
    RECT r{};
    GetWindowRect(s.At(kCredits), &r);
    MapWindowPoints(HWND_DESKTOP, s.Window(), reinterpret_cast<POINT*>(&r), 2);
    const auto red = [](COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 150 && GetBValue(c) < 150; };
    for (std::size_t i = 0; i < credits.size(); ++i) {
        int rightmost = -1;
        for (int y = r.top + static_cast<int>(i) * line; y < std::min<int>(r.bottom, r.top + static_cast<int>(i + 1) * line); ++y) {
            for (int x = r.left; x < r.right; ++x) {
                if (red(capture.At(x, y))) rightmost = std::max(rightmost, static_cast<int>(x - r.left));
            }
        }
        // The last character's ink ends a pixel or two short of its advance.
        s.report_.Expect(rightmost >= creditWidths[i] - 4,
                         "标签4 shows credit line " + Number(static_cast<long>(i + 1)) + " whole on the screen",
                         "red ink to x " + Number(rightmost) + " of " + Number(creditWidths[i]));
    }
    // A line cut off at the bottom leaves its ink on the label's last row.
    int cut = 0;
    for (int x = r.left; x < r.right; ++x) cut += red(capture.At(x, r.bottom - 1)) ? 1 : 0;
    s.report_.Expect(cut == 0, "标签4: no credit line is cut off at its bottom edge", Number(cut) + " red pixels there");
}

// The glyph block starts at window pixel (11, 8) with a 16-pixel pitch: the corner glyphs'
// strokes lie on exactly these pixels of the cells of (1, 1) and (19, 19), and their
// neighbours outside the strokes are background.
void CheckBoardGeometry(Session& s) {
    const Capture capture = Capture::OfClient(s.Window());
    struct Probe {
        const char* what;
        int x, y, dx, dy;
        bool lit;
    };
    const Probe probes[] = {
        {"(1,1) corner pixel", 1, 1, 6, 6, true},      {"(1,1) top stroke end", 1, 1, 15, 6, true},
        {"(1,1) left stroke end", 1, 1, 6, 15, true},  {"(1,1) left of the corner", 1, 1, 5, 6, false},
        {"(1,1) above the corner", 1, 1, 6, 5, false}, {"(1,1) gap inside the corner", 1, 1, 7, 7, false},
        {"(19,19) corner pixel", 19, 19, 9, 9, true},  {"(19,19) bottom stroke start", 19, 19, 0, 9, true},
        {"(19,19) right stroke start", 19, 19, 9, 0, true}, {"(19,19) right of the corner", 19, 19, 10, 9, false},
        {"(19,19) below the corner", 19, 19, 9, 10, false}, {"(19,19) gap inside the corner", 19, 19, 8, 8, false},
    };
    for (const Probe& p : probes) {
        const int brightness = Brightness(CellPixel(capture, p.x, p.y, p.dx, p.dy));
        const bool lit = brightness < 96;
        s.report_.Expect(lit == p.lit, std::string("board geometry: ") + p.what + (p.lit ? " lit" : " background"),
                         "brightness " + Number(brightness));
    }
}

void ExpectShown(Session& s, int x, int y, Shown expected, const std::string& check) {
    const Capture capture = Capture::OfClient(s.Window());
    std::string saw;
    const Shown shown = ShownAt(capture, x, y, saw);
    s.report_.Expect(shown == expected, check, saw);
}

// An enabled box: a one-pixel line on each side, white inside it.
void CheckEditBorders(Session& s) {
    const Capture capture = Capture::OfClient(s.Window());
    for (int box : {kBoxX, kBoxY}) {
        RECT r{};
        GetWindowRect(s.At(box), &r);
        MapWindowPoints(HWND_DESKTOP, s.Window(), reinterpret_cast<POINT*>(&r), 2);
        const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
        struct Side {
            const char* name;
            POINT line, inside, deeper;
        };
        const Side sides[] = {
            {"left", {r.left, midY}, {r.left + 1, midY}, {r.left + 2, midY}},
            {"right", {r.right - 1, midY}, {r.right - 2, midY}, {r.right - 3, midY}},
            {"top", {midX, r.top}, {midX, r.top + 1}, {midX, r.top + 2}},
            {"bottom", {midX, r.bottom - 1}, {midX, r.bottom - 2}, {midX, r.bottom - 3}},
        };
        for (const Side& side : sides) {
            const COLORREF line = capture.At(side.line.x, side.line.y);
            const COLORREF inside = capture.At(side.inside.x, side.inside.y);
            const COLORREF deeper = capture.At(side.deeper.x, side.deeper.y);
            s.report_.Expect(line != inside && inside == RGB(255, 255, 255) && deeper == inside,
                             Name(box) + " thin single border on the " + side.name,
                             "edge " + Number(static_cast<long>(line)) + ", next " + Number(static_cast<long>(inside)) +
                                 ", then " + Number(static_cast<long>(deeper)));
        }
    }
}

// ---- As a screen reader reads the window: MSAA's objects for each control's client area.

std::string Hex(long value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

// The role a screen reader is told for each kind of control. The program says every one
// itself: Wine's own objects would present the buttons and group boxes as plain clients.
long RoleOf(Kind kind) {
    switch (kind) {
        case Kind::Label: return ROLE_SYSTEM_STATICTEXT;
        case Kind::GroupBox: return ROLE_SYSTEM_GROUPING;
        case Kind::EditBox: return ROLE_SYSTEM_TEXT;
        case Kind::Button: return ROLE_SYSTEM_PUSHBUTTON;
        case Kind::TransLabel: return ROLE_SYSTEM_CLIENT;
    }
    return 0;
}

// Names come from the captions shown, the coordinate boxes' from their labels; the board is
// named "棋盘", described by its stones, and its value is both, as a review reads it
// ("棋盘：黑 3,4"); the overlay is presented to nobody.
void CheckAccessible(Session& s, const std::wstring& boardWords, const std::string& when) {
    for (int i = 0; i < kControlCount; ++i) {
        const AccessibleView view = ReadAccessible(s.At(i));
        if (!s.report_.Expect(view.found, Name(i) + " has an accessible object " + when, "none")) continue;
        const Kind kind = kControls[static_cast<std::size_t>(i)].kind;
        std::wstring name = s.Text(i);
        if (i == kBoard) name = L"棋盘";
        if (i == kBoxX) name = s.Text(kLabelX);
        if (i == kBoxY) name = s.Text(kLabelY);
        if (kind == Kind::TransLabel) {
            s.report_.Expect((view.state & STATE_SYSTEM_INVISIBLE) != 0, Name(i) + " is presented to nobody " + when,
                             "state " + Hex(view.state));
            continue;
        }
        s.report_.ExpectText(name, view.name, Name(i) + " accessible name " + when);
        s.report_.Expect(view.role == RoleOf(kind), Name(i) + " accessible role " + when, "role " + Number(view.role));
        const bool disabled = IsWindowEnabled(s.At(i)) == FALSE;
        s.report_.Expect(((view.state & STATE_SYSTEM_UNAVAILABLE) != 0) == disabled,
                         Name(i) + (disabled ? " said unavailable " : " said available ") + when, "state " + Hex(view.state));
        s.report_.Expect(((view.state & STATE_SYSTEM_READONLY) != 0) == (kind == Kind::Label),
                         Name(i) + (kind == Kind::Label ? " said read-only " : " not said read-only ") + when,
                         "state " + Hex(view.state));
        if (kind == Kind::EditBox) s.report_.ExpectText(s.Text(i), view.value, Name(i) + " value is its text " + when);
        if (i == kBoard) {
            s.report_.ExpectText(boardWords, view.description, "the board's description " + when);
            s.report_.ExpectText(L"棋盘：" + boardWords, view.value, "the board's value, as a review reads it, " + when);
        }
    }
}

// ---- Steps of a game

// Types into a box by the keyboard: empties it first with End and Backspace.
void TypeInto(Session& s, int box, const std::wstring& text) {
    Click(s, box);
    // Keys go to wherever the focus is: typing before the click has been taken loses them.
    const bool focused = WaitUntil([&] { return FocusOf(s.Thread()) == s.At(box); }, 10000);
    s.report_.Expect(focused, "a click on " + Name(box) + " gives it the focus", "focus elsewhere");
    PressKey(VK_END);
    for (int i = 0; i < 3; ++i) PressKey(VK_BACK);
    // Emptied first: a box that already held the text would otherwise pass the wait below
    // before the keys were even read.
    WaitText(s, box, L"", "emptied " + Name(box) + " to type into it");
    TypeText(text);
    WaitText(s, box, text, "typed " + Quoted(text) + " into " + Name(box));
}

// Answers the message box the last step opened, checking what it shows and that the window
// is disabled while it is open and enabled after.
void AnswerMessage(Session& s, const std::wstring& message, const GameState& before) {
    std::vector<HWND> boxes;
    const bool opened = WaitUntil([&] { return (boxes = s.MessageBoxes()).size() == 1; });
    if (!s.report_.Expect(opened, "message box " + Quoted(message) + " opens", Number(static_cast<long>(boxes.size())) + " boxes")) return;
    HWND box = boxes.front();
    s.report_.ExpectText(L"Velmar", TextOf(box), "message box caption");
    HWND text = GetDlgItem(box, 0xFFFF);
    s.report_.ExpectText(message, text != nullptr ? TextOf(text) : L"<no text>", "message box text");
    s.report_.Expect(GetWindow(box, GW_OWNER) == nullptr, "message box has no owner", "owned");
    s.report_.Expect(IsWindowEnabled(s.Window()) == FALSE, "main window disabled while the box is open", "enabled");
    std::vector<HWND> buttons;
    for (HWND child : ChildrenOf(box)) {
        if (SameClass(ClassOf(child), L"Button") && IsWindowVisible(child)) buttons.push_back(child);
    }
    s.report_.Expect(buttons.size() == 1, "message box has a single button", Number(static_cast<long>(buttons.size())));
    if (buttons.empty()) return;
    // Input to the disabled window runs nothing: a click on 按钮1 and a press on the board,
    // wherever the box does not cover them. ExpectUnchanged below sees their effects.
    RECT boxRect{};
    GetWindowRect(box, &boxRect);
    RECT startStop{};
    GetWindowRect(s.At(kStartStop), &startStop);
    for (POINT target : {POINT{(startStop.left + startStop.right) / 2, (startStop.top + startStop.bottom) / 2},
                         BoardPoint(s, 40, 40)}) {
        if (!PtInRect(&boxRect, target)) ClickAt(target);
    }
    Settle(s.Window());
    s.report_.Expect(s.MessageBoxes().size() == 1, "the box stays open while the window is clicked", "closed");
    ClickCentreOf(buttons.front());
    const bool closed = WaitUntil([&] { return s.MessageBoxes().empty(); });
    s.report_.Expect(closed, "message box closes on its button", "still open");
    const bool enabled = WaitUntil([&] { return IsWindowEnabled(s.Window()) != FALSE; });
    s.report_.Expect(enabled, "main window enabled again after the box", "still disabled");
    const bool active = WaitUntil([&] { return GetForegroundWindow() == s.Window(); });
    s.report_.Expect(active, "main window active again after the box", "another window or none");
    ExpectUnchanged(s, before, "after " + Quoted(message));
}

// A click on a button that must answer with this message and change nothing.
void ClickExpectingMessage(Session& s, int button, const std::wstring& message) {
    const GameState before = Snapshot(s);
    Click(s, button);
    AnswerMessage(s, message, before);
}

// Tab and Shift+Tab visit `cycle` in order from wherever the focus is.
void CheckTabCycle(Session& s, const std::vector<int>& cycle, const std::string& when) {
    for (bool forward : {true, false}) {
        for (std::size_t step = 0; step < cycle.size() + 1; ++step) {
            const HWND before = FocusOf(s.Thread());
            std::size_t at = cycle.size();
            for (std::size_t i = 0; i < cycle.size(); ++i) {
                if (s.At(cycle[i]) == before) at = i;
            }
            std::size_t next = 0;
            if (at == cycle.size()) {
                next = forward ? 0 : cycle.size() - 1;
            } else {
                next = forward ? (at + 1) % cycle.size() : (at + cycle.size() - 1) % cycle.size();
            }
            if (forward) {
                PressKey(VK_TAB);
            } else {
                PressKey(VK_TAB, {VK_SHIFT});
            }
            HWND expected = s.At(cycle[next]);
            WaitUntil([&] { return FocusOf(s.Thread()) == expected; }, 3000);
            HWND focus = FocusOf(s.Thread());
            const int seen = GetDlgCtrlID(focus);
            std::string seenName = "id " + Number(seen);
            for (int i = 0; i < kControlCount; ++i) {
                if (s.At(i) == focus) seenName = Name(i);
            }
            if (!s.report_.Expect(focus == expected,
                                  std::string(forward ? "Tab" : "Shift+Tab") + " " + when + " moves to " + Name(cycle[next]),
                                  seenName)) {
                return;
            }
        }
    }
}

// ---- Scenarios

void CheckStartState(Session& s, const std::wstring& program) {
    CheckWindow(s);
    CheckAccessible(s, L"空棋盘", "at start");
    CheckCaptionIcon(s, program);
    CheckControls(s, false, "at start");
    s.report_.ExpectText(EmptyBoard(), s.Text(kBoard), "标签1 shows the empty board");
    CheckEnabled(s, false, "at start");
    CheckStacking(s);
    CheckClassSettings(s);
    ExpectShown(s, 3, 4, Shown::Empty, "empty board drawn at (3,4)");
    CheckLabelColours(s);
    CheckTextsWhole(s);
    CheckBoardGeometry(s);
}

// Keyboard with no game: Tab between the two enabled buttons, Enter presses nothing, Space
// presses the focused button.
void KeyboardAtRest(Session& s) {
    CheckTabCycle(s, {kStartStop, kReset}, "with no game");
    WaitUntil([&] {
        if (FocusOf(s.Thread()) == s.At(kStartStop)) return true;
        PressKey(VK_TAB);
        Settle(s.Window());
        return false;
    });
    PressKey(VK_RETURN);
    Settle(s.Window());
    s.report_.ExpectText(kStart, s.Text(kStartStop), "Enter on the focused 按钮1 presses nothing");
    s.report_.Expect(s.MessageBoxes().empty(), "Enter opens nothing", "a box opened");
    PressKey(VK_SPACE);
    WaitText(s, kStartStop, kStop, "Space on the focused 按钮1 starts a game");
    PressKey(VK_SPACE);
    WaitText(s, kStartStop, kStart, "Space again stops it");
}

void PressWithoutGame(Session& s) {
    ClickAt(BoardPoint(s, 100, 100));
    Settle(s.Window());
    s.report_.ExpectText(L"", s.Text(kBoxX), "a press with no game leaves 编辑框1 empty");
    s.report_.ExpectText(L"", s.Text(kBoxY), "a press with no game leaves 编辑框2 empty");
}

void StartGame(Session& s) {
    Click(s, kStartStop);
    WaitText(s, kStartStop, kStop, "按钮1 reads 停止 once a game runs");
    s.report_.ExpectText(kBlackToMove, s.Text(kTargetGroup), "black moves first");
    CheckControls(s, true, "during a game");
    CheckEnabled(s, true, "during a game");
    CheckEditBorders(s);
}

void TypingRules(Session& s) {
    Click(s, kBoxX);
    WaitUntil([&] { return FocusOf(s.Thread()) == s.At(kBoxX); }, 3000);
    // Refused characters are followed by accepted ones, so the final text shows both.
    TypeText(L"a+1");
    WaitText(s, kBoxX, L"1", "\"a\" and \"+\" refused, \"1\" accepted");
    TypeText(L"9");
    WaitText(s, kBoxX, L"19", "\"9\" accepted as the second character");
    TypeText(L"5");
    PressKey(VK_BACK);
    WaitText(s, kBoxX, L"1", "a third character refused (Backspace then leaves one)");
    PressKey(VK_BACK);
    TypeText(L"-7");
    WaitText(s, kBoxX, L"-7", "\"-\" accepted");
    PressKey(VK_BACK);
    PressKey(VK_BACK);
    WaitText(s, kBoxX, L"", "Backspace passes the filter");
    // An input method's commit reaches the box as one WM_IME_CHAR per character.
    for (const wchar_t c : std::wstring_view(L"4x2")) SendMessageW(s.At(kBoxX), WM_IME_CHAR, c, 1);
    WaitText(s, kBoxX, L"42", "a commit of \"4x2\" gives \"42\"");
    PressKey(VK_BACK);
    PressKey(VK_BACK);
    WaitText(s, kBoxX, L"", "the commit erased again");
}

// Pasting is not filtered but is held to two GBK bytes: a Chinese character takes both.
void PastingRules(Session& s) {
    struct Case {
        const char* name;
        std::wstring clipboard;
        std::wstring expected;
    };
    const std::vector<Case> cases{
        {"digits cut to two bytes", L"12345", L"12"},
        {"one two-byte character fills the box", L"中文", L"中"},
        {"a letter and a two-byte character: only the letter fits", L"a中", L"a"},
        {"the first line only", L"1\r\n2", L"1"},
        {"an emoji after a digit stays whole", L"5\U0001F600", L"5\U0001F600"},
    };
    for (const Case& c : cases) {
        if (!OpenClipboard(nullptr)) {
            s.report_.Expect(false, std::string("paste ") + c.name, "clipboard not available");
            continue;
        }
        EmptyClipboard();
        const std::size_t bytes = (c.clipboard.size() + 1) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
        std::memcpy(GlobalLock(memory), c.clipboard.c_str(), bytes);
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
        CloseClipboard();
        Click(s, kBoxY);
        PressKey(VK_END);
        for (int unit = 0; unit < 3; ++unit) PressKey(VK_BACK);  // an emoji may go unit by unit
        WaitText(s, kBoxY, L"", "box empty before pasting");
        PressKey('V', {VK_CONTROL});
        WaitText(s, kBoxY, c.expected, std::string("paste: ") + c.name);
    }
    PressKey(VK_END);
    for (int unit = 0; unit < 3; ++unit) PressKey(VK_BACK);
    WaitText(s, kBoxY, L"", "box emptied after pasting");
}

void PlayByTyping(Session& s, std::wstring& board) {
    // Both boxes empty.
    ClickExpectingMessage(s, kPlace, kNeedPoint);
    TypeInto(s, kBoxX, L"3");
    ClickExpectingMessage(s, kPlace, kNeedPoint);
    TypeInto(s, kBoxY, L"4");
    CheckAccessible(s, L"空棋盘", "with (3,4) typed in");
    AccessibleEvents events(s.Process());
    Click(s, kPlace);
    board[PointIndex(3, 4)] = kBlackStone;
    WaitUntil([&] { return s.Text(kBoard) == board; });
    s.report_.Expect(s.Text(kBoard) == board, "落子 puts a black stone at (3,4)", "board " + Quoted(s.Text(kBoard).substr(0, 100)));
    WaitText(s, kTargetGroup, kWhiteToMove, "turn passes to white");
    s.report_.ExpectText(L"", s.Text(kBoxX), "编辑框1 emptied after placing");
    s.report_.ExpectText(L"", s.Text(kBoxY), "编辑框2 emptied after placing");
    ExpectShown(s, 3, 4, Shown::Black, "black stone drawn in the cell of (3,4)");
    s.report_.Expect(events.WaitFor(EVENT_OBJECT_DESCRIPTIONCHANGE, s.At(kBoard)),
                     "the changed board is announced as a description change", events.Seen());
    CheckAccessible(s, L"黑 3,4", "after the black stone at (3,4)");

    TypeInto(s, kBoxX, L"3");
    TypeInto(s, kBoxY, L"4");
    events.Clear();
    ClickExpectingMessage(s, kPlace, kOccupied);
    s.report_.Expect(!events.WaitFor(EVENT_OBJECT_DESCRIPTIONCHANGE, s.At(kBoard), 300),
                     "a refused move announces no change of the board", events.Seen());
    Click(s, kRemove);
    board[PointIndex(3, 4)] = EmptyGlyph(3, 4);
    WaitUntil([&] { return s.Text(kBoard) == board; });
    s.report_.Expect(s.Text(kBoard) == board, "提子 gives (3,4) its board glyph back", "board " + Quoted(s.Text(kBoard).substr(0, 100)));
    s.report_.ExpectText(kWhiteToMove, s.Text(kTargetGroup), "removal keeps the turn");
    s.report_.Expect(events.WaitFor(EVENT_OBJECT_DESCRIPTIONCHANGE, s.At(kBoard)),
                     "the removal is announced as a description change", events.Seen());
    CheckAccessible(s, L"空棋盘", "after the removal");
    s.report_.ExpectText(L"", s.Text(kBoxX), "编辑框1 emptied after removing");
    ExpectShown(s, 3, 4, Shown::Empty, "cell of (3,4) drawn empty again");

    TypeInto(s, kBoxX, L"3");
    TypeInto(s, kBoxY, L"4");
    ClickExpectingMessage(s, kRemove, kNoStone);
    TypeInto(s, kBoxX, L"20");
    TypeInto(s, kBoxY, L"1");
    ClickExpectingMessage(s, kPlace, kOffBoard);
    TypeInto(s, kBoxX, L"0");
    ClickExpectingMessage(s, kRemove, kOffBoard);
}

// A press on the board fills both boxes with the point under the pointer.
void PlayByClicking(Session& s, std::wstring& board) {
    struct Press {
        const char* name;
        int overlayX, overlayY;
        const wchar_t* x;
        const wchar_t* y;
    };
    const std::vector<Press> presses{
        {"centre of the cell of (5,6)", 16 * 5 - 8 + 2, 16 * 6 - 8 + 2, L"5", L"6"},
        {"overlay corner (0,0)", 0, 0, L"1", L"1"},
        {"bottom-right pixel of the cell of (1,1)", 16, 16, L"2", L"2"},
        {"overlay's last pixel (305,305)", 305, 305, L"19", L"19"},
        {"first pixel of column 19 (288,150)", 288, 150, L"19", L"10"},
    };
    for (const Press& p : presses) {
        Sleep(600);  // apart in time, so no two presses make a double-click
        ClickAt(BoardPoint(s, p.overlayX, p.overlayY));
        WaitUntil([&] { return s.Text(kBoxX) == p.x && s.Text(kBoxY) == p.y; });
        s.report_.ExpectText(p.x, s.Text(kBoxX), std::string("press at ") + p.name + ": 编辑框1");
        s.report_.ExpectText(p.y, s.Text(kBoxY), std::string("press at ") + p.name + ": 编辑框2");
    }
    Sleep(600);
    ClickAt(BoardPoint(s, 16 * 5 - 8 + 2, 16 * 6 - 8 + 2));
    WaitUntil([&] { return s.Text(kBoxX) == L"5" && s.Text(kBoxY) == L"6"; });
    Click(s, kPlace);
    board[PointIndex(5, 6)] = kWhiteStone;
    WaitUntil([&] { return s.Text(kBoard) == board; });
    s.report_.Expect(s.Text(kBoard) == board, "white stone placed at the pressed point (5,6)", "board " + Quoted(s.Text(kBoard).substr(0, 140)));
    WaitText(s, kTargetGroup, kBlackToMove, "turn passes back to black");
    ExpectShown(s, 5, 6, Shown::White, "white stone drawn in the cell of (5,6)");

    // Outside the overlay, on the board label's own strip: nothing happens.
    Sleep(600);
    ClickAt(BoardPoint(s, 12 * 16, 20));
    WaitUntil([&] { return s.Text(kBoxX) == L"13" && s.Text(kBoxY) == L"2"; });
    const GameState before = Snapshot(s);
    Sleep(600);
    const RECT label = RectInParent(s.At(kBoard));
    ClickAt(ClientToScreenPoint(s.Window(), label.left + 1, 150));
    Settle(s.Window());
    ExpectUnchanged(s, before, "after a press left of the overlay");
    ClickAt(ClientToScreenPoint(s.Window(), 150, label.bottom - 2));
    Settle(s.Window());
    ExpectUnchanged(s, before, "after a press below the overlay");
}

// Two clicks in one burst a pixel apart make a double-click: only the first runs PickPoint.
// The same two clicks far apart in time are two presses.
void DoubleClickVersusSlowPresses(Session& s) {
    const POINT first = BoardPoint(s, 15, 40), second = BoardPoint(s, 16, 40);  // columns 1 and 2, row 3
    Sleep(600);
    const POINT ended = DoubleClickAt(first, second);
    s.report_.Expect(ended.x == second.x && ended.y == second.y, "the pointer moved one pixel between the two clicks",
                     Number(ended.x - first.x) + "," + Number(ended.y - first.y) + " from the first");
    WaitUntil([&] { return s.Text(kBoxX) == L"1"; });
    Settle(s.Window());
    Sleep(200);
    Settle(s.Window());
    s.report_.ExpectText(L"1", s.Text(kBoxX), "double-click: the first press picks column 1, the second runs nothing");
    s.report_.ExpectText(L"3", s.Text(kBoxY), "double-click: row 3");
    Sleep(700);
    ClickAt(first);
    Sleep(700);
    ClickAt(second);
    WaitUntil([&] { return s.Text(kBoxX) == L"2"; });
    s.report_.ExpectText(L"2", s.Text(kBoxX), "two slow presses: the second picks column 2");
}

// The window can be told it is active again while a click is under way: Wine does so when the
// window system's focus event for the window arrives late, after a message box has closed.
// The click must still count: the focus stays on the button being clicked.
void ClickThroughLateActivation(Session& s, std::wstring& board) {
    TypeInto(s, kBoxX, L"2");
    TypeInto(s, kBoxY, L"3");
    ClickExpectingMessage(s, kRemove, kNoStone);  // the focus comes back to 提子 after the box
    RECT place{};
    GetWindowRect(s.At(kPlace), &place);
    const POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ButtonDownAt(centre);
    const bool pressed = WaitUntil([&] { return FocusOf(s.Thread()) == s.At(kPlace); }, 3000);
    s.report_.Expect(pressed, "a press on 落子 gives it the focus", "focus elsewhere");
    DWORD_PTR result = 0;
    SendMessageTimeoutW(s.Window(), WM_ACTIVATE, WA_ACTIVE, 0, SMTO_ABORTIFHUNG, 2000, &result);
    ButtonUpAt(centre);
    board[PointIndex(2, 3)] = kBlackStone;
    WaitUntil([&] { return s.Text(kBoard) == board; });
    s.report_.Expect(s.Text(kBoard) == board, "a click on 落子 counts though the window was activated during it",
                     "board " + Quoted(s.Text(kBoard).substr(0, 100)));
    s.report_.Expect(FocusOf(s.Thread()) == s.At(kPlace), "the focus stays on the clicked button", "moved");
}

void StopAndReset(Session& s, std::wstring& board) {
    Click(s, kStartStop);
    WaitText(s, kStartStop, kStart, "按钮1 reads 开始 after stopping");
    s.report_.ExpectText(kNoGame, s.Text(kTargetGroup), "turn caption cleared after stopping");
    s.report_.ExpectText(L"", s.Text(kBoxX), "stopping empties 编辑框1");
    s.report_.ExpectText(L"", s.Text(kBoxY), "stopping empties 编辑框2");
    s.report_.Expect(s.Text(kBoard) == board, "stopping keeps the stones", "board changed");
    CheckEnabled(s, false, "after stopping");
    Click(s, kReset);
    board = EmptyBoard();
    WaitUntil([&] { return s.Text(kBoard) == board; });
    s.report_.Expect(s.Text(kBoard) == board, "重置 restores the empty board", "board " + Quoted(s.Text(kBoard).substr(0, 140)));
    ExpectShown(s, 5, 6, Shown::Empty, "cell of (5,6) drawn empty after the reset");
}

void CheckEscape(Session& s) {
    Click(s, kStartStop);
    WaitText(s, kStartStop, kStop, "a new game starts");
    s.report_.ExpectText(kBlackToMove, s.Text(kTargetGroup), "black moves first in the new game");
    CheckTabCycle(s, {kBoxX, kBoxY, kStartStop, kPlace, kRemove}, "during a game");
    Click(s, kBoxX);
    WaitUntil([&] { return FocusOf(s.Thread()) == s.At(kBoxX); }, 3000);
    struct Case {
        const char* name;
        WORD modifier;
    };
    for (const Case& c : {Case{"Shift+Esc", VK_SHIFT}, Case{"Ctrl+Esc", VK_CONTROL}}) {
        PressKey(VK_ESCAPE, {c.modifier});
        Settle(s.Window());
        s.report_.Expect(s.Running() && IsWindow(s.Window()), std::string(c.name) + " does not close the window", "closed");
    }
    TypeText(L"7");
    WaitText(s, kBoxX, L"7", "the box keeps the focus after the modified Esc keys");
    PressKey(VK_ESCAPE);
    const std::optional<DWORD> code = s.WaitForExit(10000);
    s.report_.Expect(code.has_value(), "Esc with the focus in 编辑框1 closes the window and ends the program", "still running");
    if (code) s.report_.Expect(*code == 0, "exit code 0", Number(static_cast<long>(*code)));
}

void MainSession(Report& report, const std::wstring& program) {
    Session s(report, program);
    if (!s.Start()) return;
    std::wstring board = EmptyBoard();
    CheckStartState(s, program);
    KeyboardAtRest(s);
    PressWithoutGame(s);
    StartGame(s);
    TypingRules(s);
    PastingRules(s);
    PlayByTyping(s, board);
    PlayByClicking(s, board);
    DoubleClickVersusSlowPresses(s);
    ClickThroughLateActivation(s, board);
    StopAndReset(s, board);
    CheckEscape(s);
}

// ---- Announcements: what the program raises as UI Automation notification events, where
// the system has them. Wine 8 has not, so run-e2e.sh gives the program a stand-in
// uiautomationcore.dll (tests/win32/uia_stand_in.cpp) that writes each notification it is
// handed to the file QORVEL_UIA_LOG names.

struct Notification {
    std::string window;  // the window hosting the element, in hex, "0" for none
    std::string kind;
    std::string processing;
    std::wstring words;
    std::wstring activity;
};

std::wstring FromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

std::vector<Notification> ReadNotifications(const std::wstring& path) {
    std::vector<Notification> seen;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return seen;
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    CloseHandle(file);
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        std::vector<std::string> fields;
        std::size_t from = at;
        for (std::size_t tab; (tab = text.find('\t', from)) < end; from = tab + 1) fields.push_back(text.substr(from, tab - from));
        fields.push_back(text.substr(from, end - from));
        at = end + 1;
        fields.resize(5);
        seen.push_back({fields[0], fields[1], fields[2], FromUtf8(fields[3]), FromUtf8(fields[4])});
    }
    return seen;
}

std::string Hex(HWND window) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(window)));
    return text;
}

// Runs `step` and checks that it raised exactly the notification `words` (none when empty),
// from the main window, and that the board reads `review` as a screen reader reviews it.
void ExpectAnnouncement(Session& s, const std::wstring& log, const std::string& what, const std::function<void()>& step,
                        const std::wstring& words, const std::wstring& review) {
    const std::size_t before = ReadNotifications(log).size();
    step();
    std::vector<Notification> seen;
    if (words.empty()) {
        Settle(s.Window());
        Sleep(300);  // a notification has nothing on screen to wait for
        seen = ReadNotifications(log);
    } else {
        WaitUntil([&] { return (seen = ReadNotifications(log)).size() > before; });
        Settle(s.Window());
        seen = ReadNotifications(log);
    }
    const std::size_t expected = words.empty() ? 0 : 1;
    std::string saw;
    for (std::size_t i = before; i < seen.size(); ++i) saw += (saw.empty() ? "" : "; ") + Quoted(seen[i].words);
    if (!s.report_.Expect(seen.size() - before == expected,
                          what + (words.empty() ? " is announced by nothing but its message box" : " is announced once"),
                          saw.empty() ? "none" : saw)) {
        return;
    }
    if (!words.empty()) {
        const Notification& said = seen.back();
        s.report_.ExpectText(words, said.words, what + ": the words said");
        s.report_.Expect(said.window == Hex(s.Window()), what + ": raised from the main window", "window " + said.window);
        s.report_.Expect(said.kind == "2" && said.processing == "1", what + ": an action completed, the latest said first",
                         "kind " + said.kind + ", processing " + said.processing);
        s.report_.ExpectText(L"Qorvel.Game", said.activity, what + ": the game's activity");
    }
    s.report_.ExpectText(review, ReadAccessible(s.At(kBoard)).value, what + ": the board's value as a review reads it");
}

// The game a blind player plays, with the words each action must make the screen reader say.
void AnnouncementSession(Report& report, const std::wstring& program, const std::wstring& log) {
    DeleteFileW(log.c_str());
    Session s(report, program);
    if (!s.Start()) return;
    const auto place = [&](const wchar_t* x, const wchar_t* y, int button) {
        return [&s, x, y, button] {
            TypeInto(s, kBoxX, x);
            TypeInto(s, kBoxY, y);
            Click(s, button);
        };
    };
    s.report_.Expect(ReadNotifications(log).empty(), "the program says nothing as it starts", "something");
    // The game button keeps the focus as it is renamed, so a screen reader says its new name
    // as the focused control's (Windows raises that name change itself; Wine 8 does not).
    const auto keepsFocus = [&](const std::string& what) {
        s.report_.Expect(FocusOf(s.Thread()) == s.At(kStartStop), what + ": 按钮1 keeps the focus", "elsewhere");
    };
    ExpectAnnouncement(s, log, "开始", [&] { Click(s, kStartStop); }, L"对局开始，黑方执子", L"棋盘：空棋盘");
    keepsFocus("开始");
    ExpectAnnouncement(s, log, "black 4,4", place(L"4", L"4", kPlace), L"黑 4,4，白方执子", L"棋盘：黑 4,4");
    ExpectAnnouncement(s, log, "white 16,16", place(L"16", L"16", kPlace), L"白 16,16，黑方执子",
                       L"棋盘：黑 4,4；白 16,16");
    ExpectAnnouncement(
        s, log, "4,4 again, refused",
        [&] {
            TypeInto(s, kBoxX, L"4");
            TypeInto(s, kBoxY, L"4");
            ClickExpectingMessage(s, kPlace, kOccupied);
        },
        L"", L"棋盘：黑 4,4；白 16,16");
    ExpectAnnouncement(s, log, "removing 16,16", place(L"16", L"16", kRemove), L"白 16,16 已提走", L"棋盘：黑 4,4");
    ExpectAnnouncement(s, log, "停止", [&] { Click(s, kStartStop); }, L"对局停止", L"棋盘：黑 4,4");
    keepsFocus("停止");
    ExpectAnnouncement(s, log, "重置", [&] { Click(s, kReset); }, L"棋盘：空棋盘", L"棋盘：空棋盘");
    PressKey(VK_ESCAPE);
    const std::optional<DWORD> code = s.WaitForExit(10000);
    s.report_.Expect(code == DWORD{0}, "Esc ends the program with exit code 0 after the announced game",
                     code ? "exit code " + Number(static_cast<long>(*code)) : "still running");
}

// Whether this system's uiautomationcore.dll raises notification events at all.
bool SystemHasNotifications() {
    HMODULE library = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (library == nullptr) return false;
    const bool found = GetProcAddress(library, "UiaRaiseNotificationEvent") != nullptr;
    FreeLibrary(library);
    return found;
}

// ---- Captures to measure: the window at start and in a game with one stone of each colour
// and a point picked, for the contrast of every text and of the board under a colour scheme.

void CaptureSession(Report& report, const std::wstring& program, const std::string& prefix) {
    Session s(report, program);
    if (!s.Start()) return;
    const auto save = [&](const std::string& name) {
        const Capture capture = Capture::OfClient(s.Window());
        report.Expect(!capture.Empty() && capture.SaveBmp(prefix + name + ".bmp"), "capture " + name + " saved",
                      prefix + name + ".bmp");
    };
    save("start");
    Click(s, kStartStop);
    WaitText(s, kStartStop, kStop, "按钮1 reads 停止 once a game runs");
    std::wstring board = EmptyBoard();
    for (const auto& [x, y, stone] : {std::tuple{4, 4, kBlackStone}, std::tuple{16, 4, kWhiteStone}}) {
        Sleep(600);  // apart in time, so no two presses make a double-click
        ClickAt(BoardPoint(s, 16 * x - 8 + 2, 16 * y - 8 + 2));
        WaitUntil([&] { return s.Text(kBoxX) == std::to_wstring(x) && s.Text(kBoxY) == std::to_wstring(y); });
        Click(s, kPlace);
        board[PointIndex(x, y)] = stone;
        WaitUntil([&] { return s.Text(kBoard) == board; });
    }
    report.Expect(s.Text(kBoard) == board, "two stones placed", "board " + Quoted(s.Text(kBoard).substr(0, 140)));
    Sleep(600);
    ClickAt(BoardPoint(s, 16 * 11 - 8 + 2, 16 * 11 - 8 + 2));
    WaitUntil([&] { return s.Text(kBoxX) == L"11" && s.Text(kBoxY) == L"11"; });
    MoveTo(ClientToScreenPoint(s.Window(), 300, 330));  // the pointer off every text
    save("game");
    PressKey(VK_ESCAPE);
    const std::optional<DWORD> code = s.WaitForExit(10000);
    report.Expect(code.has_value() && *code == 0, "Esc closes the window with exit code 0",
                  code ? Number(static_cast<long>(*code)) : "still running");
}

// Esc on a button (and Alt+Esc before it, which must not close), with no game.
void EscapeOnButtonSession(Report& report, const std::wstring& program) {
    Session s(report, program);
    if (!s.Start()) return;
    WaitUntil([&] {
        if (FocusOf(s.Thread()) == s.At(kReset)) return true;
        PressKey(VK_TAB);
        Settle(s.Window());
        return false;
    });
    s.report_.Expect(FocusOf(s.Thread()) == s.At(kReset), "Tab reaches 按钮3", "elsewhere");
    PressKey(VK_ESCAPE, {VK_MENU});
    Settle(s.Window());
    s.report_.Expect(s.Running(), "Alt+Esc does not close the window", "closed");
    ClickAt(ClientToScreenPoint(s.Window(), 500, 5));  // the window's own client area, no control
    Settle(s.Window());
    PressKey(VK_ESCAPE);
    const std::optional<DWORD> code = s.WaitForExit(10000);
    s.report_.Expect(code.has_value(), "Esc on the window closes it and ends the program", "still running");
    if (code) s.report_.Expect(*code == 0, "exit code 0 after Esc", Number(static_cast<long>(*code)));
}

}  // namespace
}  // namespace qorvel::e2e

int main() {
    using namespace qorvel::e2e;
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv != nullptr && argc == 4 && std::wstring_view(argv[2]) == L"--announcements") {
        const std::wstring full = FullPath(argv[1]);
        wchar_t log[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"QORVEL_UIA_LOG", log, MAX_PATH) == 0) {
            std::fprintf(stderr, "qorvel_e2e: --announcements needs QORVEL_UIA_LOG, the stand-in's log file\n");
            return 2;
        }
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Report report(Utf8(argv[3]), "announcements");
        report.Expect(SystemHasNotifications(), "the program finds UiaRaiseNotificationEvent (the stand-in's)", "absent");
        AnnouncementSession(report, full, log);
        std::printf("%d passed, %d failed\n", report.Passed(), report.Failed());
        return report.Failed() == 0 ? 0 : 1;
    }
    if (argv != nullptr && argc == 4 && std::wstring_view(argv[2]) == L"--capture") {
        const std::wstring full = FullPath(argv[1]);
        Report report("", "capture");
        CaptureSession(report, full, Utf8(argv[3]));
        std::printf("%d passed, %d failed\n", report.Passed(), report.Failed());
        return report.Failed() == 0 ? 0 : 1;
    }
    if (argv == nullptr || argc != 4) {
        std::fprintf(stderr, "usage: qorvel_e2e <program> <capture folder> <expected code page>\n"
                             "       qorvel_e2e <program> --announcements <capture folder>\n"
                             "       qorvel_e2e <program> --capture <capture file prefix>\n");
        return 2;
    }
    const std::wstring program = FullPath(argv[1]);
    const std::string captures = Utf8(argv[2]);
    const unsigned expectedCodePage = static_cast<unsigned>(std::wcstoul(argv[3], nullptr, 10));
    // The program's accessible objects reach this process through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Report report(captures, "cp" + std::to_string(expectedCodePage));
    report.Expect(GetACP() == expectedCodePage, "system code page " + std::to_string(expectedCodePage),
                  std::to_string(GetACP()));
    // Where the system raises no notification events (Wine 8), the program must start and
    // play all the same: the whole run below is that case.
    if (!SystemHasNotifications()) std::printf("note: no UiaRaiseNotificationEvent here: the program runs without notifications\n");
    MainSession(report, program);
    EscapeOnButtonSession(report, program);
    std::printf("%d passed, %d failed\n", report.Passed(), report.Failed());
    return report.Failed() == 0 ? 0 : 1;
}
