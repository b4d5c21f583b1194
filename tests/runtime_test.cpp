// Start-up, shutdown, the message box rules and fatal failures of the form runtime.
#include <gtest/gtest.h>

#include <new>

#include "board/handlers.h"
#include "tests/gbk.h"
#include "ui/runtime.h"

namespace qorvel::testing {
namespace {

// A backend that records what the runtime asks of it, in order.
class RecordingBackend : public ui::Backend {
public:
    std::vector<std::string> calls;
    bool buildSucceeds = true;
    // Where memory runs out: the backend's call throws std::bad_alloc, as an allocation that
    // fails inside it would.
    enum class Exhausted { Never, Building, Looping } exhausted = Exhausted::Never;
    bool heldDuringBuild = false;
    ui::MessageBoxButton answer = ui::MessageBoxButton::Ok;

    bool Build(ui::ControlModel& model) override {
        heldDuringBuild = model.EventsHeld();
        model.Click(model.IndexOf(按钮1));  // an event while building is dropped
        calls.push_back("Build");
        if (exhausted == Exhausted::Building) throw std::bad_alloc();
        return buildSucceeds;
    }
    void Show() override { calls.push_back("Show"); }
    void Update(int index, ui::Change change) override {
        calls.push_back("Update " + std::string(ui::Model().Control(index).record->name) + " " +
                        ChangeName(change));
    }
    static const char* ChangeName(ui::Change change) {
        switch (change) {
            case ui::Change::Text: return "Text";
            case ui::Change::Disabled: return "Disabled";
            case ui::Change::Visible: return "Visible";
            case ui::Change::Geometry: return "Geometry";
            case ui::Change::AccessibleTexts: return "AccessibleTexts";
        }
        return "?";
    }
    ui::MessageBoxButton ShowMessageBox(std::string_view message, int32_t shownStyle,
                                        std::string_view caption) override {
        calls.push_back("Box " + std::string(message) + " " + std::to_string(shownStyle) + " " +
                        std::string(caption));
        return answer;
    }
    int RunMessageLoop() override {
        calls.push_back("Loop");
        if (exhausted == Exhausted::Looping) throw std::bad_alloc();
        ui::Model().Click(ui::Model().IndexOf(按钮1));
        return 0;
    }
    void Announce(std::string_view words) override { calls.push_back("Announce " + std::string(words)); }
    void ReportFatalError(std::string_view what) override {
        std::fprintf(stderr, "error box: %.*s\n", static_cast<int>(what.size()), what.data());
    }
};

TEST(Runtime, ProgramBuildsWhileHeldThenShowsRunsAndExitsWithZero) {
    RecordingBackend backend;
    EXPECT_EQ(ui::RunProgram(&backend, board::Handlers()), 0);
    EXPECT_TRUE(backend.heldDuringBuild);
    // The click during Build was dropped; the one in the loop ran ToggleGame, which is
    // announced once, after all it wrote.
    const std::vector<std::string> expected{"Build", "Show", "Loop",
                                            "Update 编辑框1 Disabled", "Update 编辑框2 Disabled",
                                            "Update 按钮4 Disabled", "Update 按钮5 Disabled",
                                            "Update 按钮3 Disabled", "Update 按钮1 Text",
                                            "Update 按钮1 AccessibleTexts", "Update 分组框1 Text",
                                            "Update 分组框1 AccessibleTexts",
                                            "Announce " + Gbk("对局开始，黑方执子")};
    EXPECT_EQ(backend.calls, expected);
    EXPECT_FALSE(ui::WindowLoaded());
}

// A written text reaches the backend as a change of that control and, decided by the model, as
// a change of what a screen reader says for every control whose name or description is made
// from it: a label's caption names the box it labels.
TEST(Runtime, AWrittenTextNotifiesEveryControlItNamesOrDescribes) {
    const struct {
        const char* name;
        ControlId control;
        int32_t number;
        std::vector<std::string> updates;
    } cases[] = {
        {"labelOfTheXBox", 标签2, property::Caption,
         {"Update 标签2 Text", "Update 编辑框1 AccessibleTexts", "Update 标签2 AccessibleTexts"}},
        {"labelOfTheYBox", 标签5, property::Caption,
         {"Update 标签5 Text", "Update 编辑框2 AccessibleTexts", "Update 标签5 AccessibleTexts"}},
        {"boardIsDescribedByItsCaption", 标签1, property::Caption,
         {"Update 标签1 Text", "Update 标签1 AccessibleTexts"}},
        {"buttonIsNamedByItsCaption", 按钮3, property::ButtonCaption,
         {"Update 按钮3 Text", "Update 按钮3 AccessibleTexts"}},
        {"editTextIsAValueNotAName", 编辑框1, property::EditText, {"Update 编辑框1 Text"}},
        {"tagIsShownNowhere", 标签2, property::Tag, {}},
    };
    for (const auto& c : cases) {
        RecordingBackend backend;
        ui::StartServices(&backend, board::Handlers());
        ui::LoadWindow(MainWindow);
        backend.calls.clear();
        SetProperty(MainWindow, c.control, c.number, Text("9"));
        EXPECT_EQ(backend.calls, c.updates) << c.name;
        ui::StopServices();
    }
}

// The model owns the boxes' texts: a read asks the backend nothing, and what the backend
// reported of its box is what a read returns. A report of the text the model wrote (the echo
// of the backend's own write) changes nothing and is passed to nobody.
TEST(Runtime, EditTextIsWhatTheBoxReportedAndAReadAsksTheBackendNothing) {
    RecordingBackend backend;
    ui::StartServices(&backend, board::Handlers());
    ui::LoadWindow(MainWindow);
    const int box = ui::Model().IndexOf(编辑框1);
    const auto read = [] { return std::get<Text>(GetProperty(MainWindow, 编辑框1, property::EditText)); };
    const struct {
        const char* name;
        std::string reported;
        Text read;
    } cases[] = {
        {"typed", "1", "1"},
        {"typedAgain", "12", "12"},
        {"fullWidth", Gbk("１"), Gbk("１")},
        {"emptied", "", std::nullopt},
    };
    for (const auto& c : cases) {
        backend.calls.clear();
        ui::Model().BoxTextChanged(box, c.reported);
        EXPECT_EQ(read(), c.read) << c.name;
        EXPECT_EQ(read(), c.read) << c.name << ", read twice";
        EXPECT_EQ(backend.calls, std::vector<std::string>{}) << c.name;
    }
    SetProperty(MainWindow, 编辑框1, property::EditText, Text("7"));
    backend.calls.clear();
    ui::Model().BoxTextChanged(box, "7");
    EXPECT_EQ(read(), "7");
    EXPECT_EQ(backend.calls, std::vector<std::string>{}) << "the echo of a write";
    // A label is no box: what a backend says of its text is not taken.
    ui::Model().BoxTextChanged(ui::Model().IndexOf(标签2), "x");
    EXPECT_EQ(std::get<Text>(GetProperty(MainWindow, 标签2, property::Caption)), Gbk("横坐标"));
    ui::StopServices();
}

TEST(Runtime, MessageBoxStyleCaptionAndResult) {
    const struct {
        const char* name;
        int32_t style;
        std::optional<std::string_view> caption;
        ui::MessageBoxButton answer;
        int32_t shownStyle;
        std::string shownCaption;
        int32_t result;
    } cases[] = {
        {"warningIsTaskModal", 48, "Velmar", ui::MessageBoxButton::Ok, 0x2030, "Velmar", 0},
        {"systemModalStays", 0x1030, "Velmar", ui::MessageBoxButton::Ok, 0x1030, "Velmar", 0},
        {"defaultCaption", 0, std::nullopt, ui::MessageBoxButton::Cancel, 0x2000, Gbk("信息："), 1},
        {"yesNo", 4, "", ui::MessageBoxButton::No, 0x2004, "", 6},
        {"retry", 5, "x", ui::MessageBoxButton::Retry, 0x2005, "x", 3},
        {"otherButton", 0, "x", ui::MessageBoxButton::Other, 0x2000, "x", 0},
    };
    for (const auto& c : cases) {
        RecordingBackend backend;
        backend.answer = c.answer;
        ui::StartServices(&backend, board::Handlers());
        ui::LoadWindow(MainWindow);
        backend.calls.clear();
        EXPECT_EQ(ShowMessageBox("m", c.style, c.caption), c.result) << c.name;
        const std::vector<std::string> shown{"Box m " + std::to_string(c.shownStyle) + " " + c.shownCaption};
        EXPECT_EQ(backend.calls, shown) << c.name;
        // A real window keeps no record of its boxes: only a headless run has nobody to look.
        EXPECT_TRUE(ui::ShownMessageBoxes().empty()) << c.name;
        ui::StopServices();
        ui::StartServices(nullptr, board::Handlers());
        ui::LoadWindow(MainWindow);
        EXPECT_EQ(ShowMessageBox("m", c.style, c.caption), 0) << c.name;
        ASSERT_EQ(ui::ShownMessageBoxes().size(), 1u) << c.name;
        EXPECT_EQ(ui::ShownMessageBoxes()[0], (ui::ShownMessageBox{"m", c.shownStyle, c.shownCaption}))
            << c.name;
        ui::StopServices();
    }
}

TEST(Runtime, LoopReturnsAtOnceWithoutAWindow) {
    ui::StartServices(nullptr, board::Handlers());
    EXPECT_EQ(ui::RunMessageLoop(), 0);
    ui::StopServices();
}

using RuntimeDeathTest = ::testing::Test;

TEST_F(RuntimeDeathTest, FailuresOfTheServicesEndWithMinusOneAndAnErrorReport) {
    const auto exitsWithMinusOne = ::testing::ExitedWithCode(255);
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, board::Handlers());
            GetProperty(MainWindow, 标签1, property::Caption);
        },
        exitsWithMinusOne, "not loaded");
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, board::Handlers());
            ui::LoadWindow(MainWindow);
            GetProperty(MainWindow, ControlId{0x1234}, property::Caption);
        },
        exitsWithMinusOne, "unknown control");
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, board::Handlers());
            ui::LoadWindow(MainWindow);
            SetProperty(MainWindow, 按钮1, property::Caption, Text("x"));  // a button's is 10
        },
        exitsWithMinusOne, "does not have");
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, board::Handlers());
            ui::LoadWindow(MainWindow);
            SetProperty(MainWindow, 按钮1, property::Disabled, Text("1"));
        },
        exitsWithMinusOne, "wrong kind");
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, board::Handlers());
            ui::LoadWindow(WindowId{1});
        },
        exitsWithMinusOne, "window");
    EXPECT_EXIT(
        {
            RecordingBackend backend;
            backend.buildSucceeds = false;
            ui::RunProgram(&backend, board::Handlers());
        },
        exitsWithMinusOne, "error box: the main window could not be built");
    EXPECT_EXIT(
        {
            ui::StartServices(nullptr, std::span<const HandlerEntry>());
        },
        exitsWithMinusOne, "handler");
}

// A property of a window or control the form lacks, read or written, ends the program with
// the request named.
TEST_F(RuntimeDeathTest, PropertiesOfWhatTheFormLacksEndTheProgram) {
    const struct {
        const char* name;
        void (*request)();
        const char* report;
    } cases[] = {
        {"read of an unknown window", [] { GetProperty(WindowId{1}, 标签1, property::Caption); }, "unknown window"},
        {"write of an unknown window", [] { SetProperty(WindowId{1}, 标签1, property::Caption, Text("x")); },
         "unknown window"},
        {"write of an unknown control",
         [] { SetProperty(MainWindow, ControlId{0x1234}, property::Caption, Text("x")); }, "unknown control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                ui::StartServices(nullptr, board::Handlers());
                ui::LoadWindow(MainWindow);
                c.request();
            },
            ::testing::ExitedWithCode(255), c.report);
    }
}

// Memory that runs out anywhere in the program's life outside a handler (a handler's own
// failure is the model's to report) ends it like any other failure of the services: the
// error box says so, and the exit code is -1.
TEST_F(RuntimeDeathTest, RunningOutOfMemoryEndsWithTheErrorBoxAndMinusOne) {
    using Exhausted = RecordingBackend::Exhausted;
    for (const Exhausted where : {Exhausted::Building, Exhausted::Looping}) {
        EXPECT_EXIT(
            {
                RecordingBackend backend;
                backend.exhausted = where;
                ui::RunProgram(&backend, board::Handlers());
            },
            ::testing::ExitedWithCode(255), "error box: out of memory\n")
            << (where == Exhausted::Building ? "building the window" : "in the message loop");
    }
}

}  // namespace
}  // namespace qorvel::testing
