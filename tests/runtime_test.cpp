// Start-up, shutdown, the message box rules and fatal failures of the form runtime.
#include <gtest/gtest.h>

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
    bool heldDuringBuild = false;
    ui::MessageBoxButton answer = ui::MessageBoxButton::Ok;

    bool Build(ui::ControlModel& model) override {
        heldDuringBuild = model.EventsHeld();
        model.Click(model.IndexOf(按钮1));  // an event while building is dropped
        calls.push_back("Build");
        return buildSucceeds;
    }
    void Show() override { calls.push_back("Show"); }
    void Update(int index, ui::Change) override {
        calls.push_back("Update " + std::string(ui::Model().Control(index).record->name));
    }
    Text ReadEditText(int) override { return std::string("1"); }
    ui::MessageBoxButton ShowMessageBox(std::string_view message, int32_t shownStyle,
                                        std::string_view caption) override {
        calls.push_back("Box " + std::string(message) + " " + std::to_string(shownStyle) + " " +
                        std::string(caption));
        return answer;
    }
    int RunMessageLoop() override {
        calls.push_back("Loop");
        ui::Model().Click(ui::Model().IndexOf(按钮1));
        return 0;
    }
    void Announce(std::string_view words) override { calls.push_back("Announce " + std::string(words)); }
    void Close() override { calls.push_back("Close"); }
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
                                            "Update 编辑框1", "Update 编辑框2", "Update 按钮4",
                                            "Update 按钮5", "Update 按钮3", "Update 按钮1",
                                            "Update 分组框1", "Announce " + Gbk("对局开始，黑方执子")};
    EXPECT_EQ(backend.calls, expected);
    EXPECT_FALSE(ui::WindowLoaded());
}

TEST(Runtime, EditTextIsReadFromTheNativeBox) {
    RecordingBackend backend;
    ui::StartServices(&backend, board::Handlers());
    ui::LoadWindow(MainWindow);
    EXPECT_EQ(std::get<Text>(GetProperty(MainWindow, 编辑框1, property::EditText)), "1");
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

}  // namespace
}  // namespace qorvel::testing
