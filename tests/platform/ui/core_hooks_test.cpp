// The windowing core's hooks: the display view it is given (or not) and the observer of its first
// top-level window. Each case runs in a process of its own, where no window exists and no view
// has been chosen yet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/ui/core_hooks.h"
#include "platform/ui/headless_view.h"
#include "platform/ui/ui.h"

namespace ombrix::ui {
namespace {

class CoreHooksDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Inside a child process only: sets the display variables and makes the core choose its view.
void ChooseViewWith(const char* mode, const char* display) {
  setenv("OMBRIX_DISPLAY", mode, 1);
  setenv("DISPLAY", display, 1);
  SetViewForTesting(nullptr);
  CurrentView();
}

int g_calls = 0;

TEST_F(CoreHooksDeathTest, WithoutDisplayViewAutoRunsHeadlessAndX11Exits) {
  EXPECT_EXIT(
      {
        ChooseViewWith("auto", ":4711");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^ombrix: this program has no display view; running headless, no window is shown: "
                                    "end it with Ctrl\\+C, or from outside with 'postmsg TARGET WM_CLOSE' .*\n$");
  EXPECT_EXIT(ChooseViewWith("x11", ":4711"), ::testing::ExitedWithCode(1),
              "^ombrix: OMBRIX_DISPLAY=x11 but this program has no display view\n$");
}

TEST_F(CoreHooksDeathTest, InstalledDisplayViewIsAskedOnceWithTheNeedOfTheMode) {
  struct Case {
    const char* mode;
    int expectedExit;  // 10 + the DisplayNeed the view was asked with
  };
  for (const Case& c : {Case{"auto", 10 + static_cast<int>(DisplayNeed::Optional)},
                        Case{"x11", 10 + static_cast<int>(DisplayNeed::Required)}}) {
    SCOPED_TRACE(c.mode);
    EXPECT_EXIT(
        {
          static DisplayNeed asked;
          InstallDisplayView([](DisplayNeed need) -> std::unique_ptr<IWindowView> {
            asked = need;
            ++g_calls;
            return std::make_unique<HeadlessView>();
          });
          ChooseViewWith(c.mode, ":4711");
          CurrentView();  // chosen once, kept after
          std::exit(g_calls == 1 ? 10 + static_cast<int>(asked) : 1);
        },
        ::testing::ExitedWithCode(c.expectedExit), "^$");
  }
}

TEST_F(CoreHooksDeathTest, AutoWithoutADisplayRunsHeadlessNamingTheDisplayTried) {
  struct Case {
    const char* mode;
    const char* display;  // null: unset
    const char* line;     // the one line on stderr, as a regular expression
  };
  const Case cases[] = {
      {"auto", ":4711", "^ombrix: cannot open X display \":4711\"; running headless, no window is shown: end it .*\n$"},
      {"auto", "", "^ombrix: cannot open X display \"\" \\(DISPLAY is empty\\); running headless, .*\n$"},
      {"auto", nullptr, "^ombrix: cannot open X display \\(DISPLAY is not set\\); running headless, .*\n$"},
      {"headless", ":4711", "^ombrix: running headless, no window is shown: end it with Ctrl\\+C, .*\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + (c.display ? c.display : "(unset)"));
    EXPECT_EXIT(
        {
          InstallDisplayView([](DisplayNeed) -> std::unique_ptr<IWindowView> { return nullptr; });
          setenv("OMBRIX_DISPLAY", c.mode, 1);
          c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
          SetViewForTesting(nullptr);
          CurrentView();
          CurrentView();  // said once
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), c.line);
  }
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND MakeWindow(DWORD style, HWND parent) {
  return CreateWindowExW(0, u"HookTest", u"", style, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
}

TEST_F(CoreHooksDeathTest, ObserverIsCalledForTheFirstTopLevelWindowOnly) {
  // Exits with the number of calls: a child, a second top-level window and one created after the
  // first is gone must not call it again.
  EXPECT_EXIT(
      {
        InstallFirstTopLevelWindowObserver([] { ++g_calls; });
        setenv("OMBRIX_DISPLAY", "headless", 1);
        WNDCLASSW wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = u"HookTest";
        RegisterClassW(&wc);
        HWND first = MakeWindow(WS_OVERLAPPED, nullptr);
        MakeWindow(WS_CHILD, first);
        MakeWindow(WS_OVERLAPPED, nullptr);
        DestroyWindow(first);
        MakeWindow(WS_OVERLAPPED, nullptr);
        std::exit(g_calls);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace ombrix::ui
