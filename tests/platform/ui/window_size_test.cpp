// WM_SIZE: what a window hears when its size changes, from the program (SetWindowPos, MoveWindow)
// or from the user's frame (input::ResizeFrame).
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/input.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// One WM_SIZE taken apart: `kind` is the wParam, the low word of lParam the width, the high word
// the height. The defaulted comparison lets a test compare whole lists, so the count and order of
// messages are checked along with their values.
struct SizeMessage {
  WPARAM kind;
  int width, height;
  bool operator==(const SizeMessage&) const = default;
};

// Keeps the order in which the window heard the messages. The words are unsigned 16-bit values, so
// a size is read as 0 to 65535 and never as negative.
std::vector<SizeMessage> SizesOf(const RecorderWindow& window) {
  std::vector<SizeMessage> out;
  for (const auto& r : window.Of(WM_SIZE)) out.push_back({r.wParam, LOWORD(r.lParam), HIWORD(r.lParam)});
  return out;
}

// In screen coordinates; right and bottom lie just outside the window, so right - left is the
// width.
RECT RectOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}

TEST(WindowSize, ProgramMovesSendWmSizeOnlyWhenTheSizeChanges) {
  RecorderWindow window;  // 400x300
  window.Clear();
  // SWP_NOSIZE makes the two zeros after the position count for nothing.
  SetWindowPos(window.hwnd(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // The window already has this place and size, so this call changes nothing at all.
  MoveWindow(window.hwnd(), 30, 40, 400, 300, TRUE);
  EXPECT_TRUE(SizesOf(window).empty()) << "a move alone is no size change";

  MoveWindow(window.hwnd(), 0, 0, 500, 320, TRUE);
  // Only the width changes, 500 to 250; one changed side is enough for a message.
  SetWindowPos(window.hwnd(), nullptr, 0, 0, 250, 320, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(SizesOf(window), (std::vector<SizeMessage>{{SIZE_RESTORED, 500, 320}, {SIZE_RESTORED, 250, 320}}));
}

TEST(WindowSize, TheUsersFrameResizesTheCoreWindowInPlaceAndTellsMaximisedFromRestored) {
  RecorderWindow window;
  // A place away from the origin, so that the last check can tell a kept position from one reset
  // to 0, 0.
  SetWindowPos(window.hwnd(), nullptr, 12, 34, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  window.Clear();

  ASSERT_TRUE(input::ResizeFrame(window.hwnd(), 800, 600, input::FrameState::Restored));
  ASSERT_TRUE(input::ResizeFrame(window.hwnd(), 1280, 990, input::FrameState::Maximized));
  // Read here because the later return to Restored clears the style bit again.
  EXPECT_NE(GetWindowLongW(window.hwnd(), GWL_STYLE) & WS_MAXIMIZE, 0);
  // A program's size change of a maximised window still says maximised.
  MoveWindow(window.hwnd(), 12, 34, 1280, 980, TRUE);
  ASSERT_TRUE(input::ResizeFrame(window.hwnd(), 800, 600, input::FrameState::Restored));
  // Nothing changed: nothing said.
  ASSERT_TRUE(input::ResizeFrame(window.hwnd(), 800, 600, input::FrameState::Restored));
  EXPECT_EQ(GetWindowLongW(window.hwnd(), GWL_STYLE) & WS_MAXIMIZE, 0);

  // Five size calls but four messages: the repeated 800x600 Restored adds none.
  EXPECT_EQ(SizesOf(window), (std::vector<SizeMessage>{{SIZE_RESTORED, 800, 600},
                                                       {SIZE_MAXIMIZED, 1280, 990},
                                                       {SIZE_MAXIMIZED, 1280, 980},
                                                       {SIZE_RESTORED, 800, 600}}));
  // The frame calls carry no position, so the corner stays at 12, 34 and the far one is 12 + 800 =
  // 812, 34 + 600 = 634.
  const RECT r = RectOf(window.hwnd());
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{12, 34, 812, 634}))
      << "the position is the core's own";
}

TEST(WindowSize, MaximisingAtTheSameSizeStillTellsTheNewState) {
  RecorderWindow window;  // 400x300
  window.Clear();
  // The size is the one the window was made with, so the changed state alone must cause the
  // message.
  ASSERT_TRUE(input::ResizeFrame(window.hwnd(), 400, 300, input::FrameState::Maximized));
  EXPECT_EQ(SizesOf(window), (std::vector<SizeMessage>{{SIZE_MAXIMIZED, 400, 300}}));
}

TEST(WindowSize, ResizeFrameRefusesChildrenUnknownWindowsAndEmptySizes) {
  RecorderWindow window;
  // A real window, so its refusal below comes from being a child and not from an unknown handle.
  HWND child = window.AddControl(u"STATIC", 0, 7);
  window.Clear();
  EXPECT_FALSE(input::ResizeFrame(child, 10, 10, input::FrameState::Restored));
  EXPECT_FALSE(input::ResizeFrame(reinterpret_cast<HWND>(0x7777), 10, 10, input::FrameState::Restored));
  // One side at fault is enough: a zero width here, a negative height next, whatever the state
  // asked for.
  EXPECT_FALSE(input::ResizeFrame(window.hwnd(), 0, 10, input::FrameState::Restored));
  EXPECT_FALSE(input::ResizeFrame(window.hwnd(), 10, -1, input::FrameState::Maximized));
  EXPECT_TRUE(SizesOf(window).empty());
  // A refused call must leave the window as it was, not just keep silent.
  const RECT r = RectOf(window.hwnd());
  EXPECT_EQ(r.right - r.left, 400);
}

TEST(WindowSize, ADisabledWindowFollowsItsFrameAsWell) {
  RecorderWindow window;
  // Disabling keeps the user's mouse and keyboard input from a window; size changes must still
  // reach it.
  EnableWindow(window.hwnd(), FALSE);  // its modal dialog runs
  window.Clear();
  EXPECT_TRUE(input::ResizeFrame(window.hwnd(), 700, 500, input::FrameState::Restored));
  EXPECT_EQ(SizesOf(window), (std::vector<SizeMessage>{{SIZE_RESTORED, 700, 500}}));
}

TEST(WindowSize, ACommandBarToldItsParentsSizeSpansItsNewWidth) {
  RecorderWindow window;  // 400x300
  HWND bar = CommandBar_Create(nullptr, window.hwnd(), 1);
  ASSERT_NE(bar, nullptr);
  input::ResizeFrame(window.hwnd(), 720, 500, input::FrameState::Restored);
  EXPECT_EQ(RectOf(bar).right - RectOf(bar).left, 400) << "a bar follows only when told";
  // The test passes the message on as a program's own WM_SIZE handler would. The bar takes the
  // width, 720, but not the height of 500: it stays kCommandBarHeight tall at the parent's top
  // left.
  SendMessageW(bar, WM_SIZE, SIZE_RESTORED, MAKELPARAM(720, 500));
  const RECT r = RectOf(bar);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
            (std::vector<LONG>{0, 0, 720, kCommandBarHeight}));
}

}  // namespace
}  // namespace ombrix::ui
