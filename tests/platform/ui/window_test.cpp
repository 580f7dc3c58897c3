// Classes, creation and destruction of windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/ui/ui.h"

namespace ombrix::ui {
namespace {

// Records the order of WM_DESTROY across windows; WM_CREATE answers what `createResult` says.
std::vector<HWND> g_destroyed;
// 0 lets a creation go on and -1 makes it fail. SetUp puts it back to 0, so one test's failing
// answer does not reach the next.
LRESULT g_createResult = 0;

// WM_CREATE is answered here without the default procedure; WM_DESTROY is noted first and then
// handled by default like the rest.
LRESULT TrackingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CREATE) return g_createResult;
  if (msg == WM_DESTROY) g_destroyed.push_back(hwnd);
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The tests share one window class and the two globals above. Nothing here destroys windows, so
// each test destroys those it makes; one left over could be found by the FindWindowW check on a
// failed creation.
class Windows : public ::testing::Test {
 protected:
  // Once for the whole suite, because registering the same name again fails.
  static void SetUpTestSuite() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = TrackingProc;
    wc.lpszClassName = u"UiTestTracking";
    RegisterClassW(&wc);
  }
  void SetUp() override {
    g_destroyed.clear();
    g_createResult = 0;
  }
  // A parent turns the window into a child by adding WS_CHILD; without one it is a top-level
  // window. Passing a style replaces the default WS_VISIBLE.
  HWND Make(HWND parent, DWORD style = WS_VISIBLE, int x = 0, int y = 0, int cx = 50, int cy = 50) {
    return CreateWindowExW(0, u"UiTestTracking", u"t", style | (parent ? WS_CHILD : 0), x, y, cx, cy, parent, nullptr,
                           nullptr, nullptr);
  }
};

TEST_F(Windows, RegisteringAClassTwiceFails) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = TrackingProc;
  wc.lpszClassName = u"uitesttracking";  // names compare without case
  // Cleared first, so the code read below can only come from this registration.
  SetLastError(0);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
}

TEST_F(Windows, CreationFailsAndLeavesNoWindowWhenCreateAnswersMinusOne) {
  g_createResult = -1;
  SetLastError(0);
  EXPECT_EQ(Make(nullptr), nullptr);
  // The window procedure hears WM_DESTROY even though creation failed. That is how the test learns
  // the handle, which CreateWindowExW did not return.
  ASSERT_EQ(g_destroyed.size(), 1u);
  EXPECT_FALSE(IsWindow(g_destroyed[0]));
  EXPECT_EQ(FindWindowW(u"UiTestTracking", nullptr), nullptr);
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenAfterIt) {
  HWND top = Make(nullptr);
  HWND child = Make(top);
  HWND grandchild = Make(child);
  HWND sibling = Make(top);
  ASSERT_TRUE(DestroyWindow(top));
  // Depth first, the parent before its children: `grandchild` goes right after `child` and before
  // `sibling`, which was made later than `child`.
  EXPECT_EQ(g_destroyed, (std::vector<HWND>{top, child, grandchild, sibling}));
  for (HWND h : {top, child, grandchild, sibling}) EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(DestroyWindow(top));
}

// A streaming thread may present one more frame after its window is gone; nothing may keep it.
TEST_F(Windows, AFrameForADestroyedWindowIsNotKept) {
  HWND video = Make(nullptr);
  auto frame = std::make_shared<Frame>(Frame{2, 2, std::vector<std::uint32_t>(4, FramePixel(0x80, 0x80, 0x80))});
  PresentFrame(video, frame);
  // Compares pointers, so it must be the very frame presented and not a copy with equal pixels.
  EXPECT_EQ(LastPresentedFrame(video), frame);
  ASSERT_TRUE(DestroyWindow(video));
  EXPECT_EQ(LastPresentedFrame(video), nullptr);

  // Watches the frame without owning it. The move below gives up the test's own reference, so the
  // frame can only live on if something behind PresentFrame kept it.
  std::weak_ptr<const Frame> late = frame;
  PresentFrame(video, std::move(frame));
  EXPECT_EQ(LastPresentedFrame(video), nullptr);
  EXPECT_TRUE(late.expired());
}

// The stamps order windows across processes, so they must come from the shared monotonic clock.
TEST_F(Windows, CreationStampsFollowTheMonotonicClockAndEndWithTheWindow) {
  // Nanoseconds of the steady clock, the same unit as the stamps, so both can be compared
  // directly.
  const auto now = [] {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
  };
  const std::uint64_t before = now();
  HWND first = Make(nullptr);
  HWND second = Make(nullptr);
  const std::uint64_t after = now();
  const auto firstStamp = WindowCreationTimeNs(first);
  const auto secondStamp = WindowCreationTimeNs(second);
  // Both must hold a value before they are dereferenced below.
  ASSERT_TRUE(firstStamp && secondStamp);
  EXPECT_LE(before, *firstStamp);
  // Strictly less: two windows made one right after the other must still get different stamps, or
  // their order would be lost.
  EXPECT_LT(*firstStamp, *secondStamp);
  EXPECT_LE(*secondStamp, after);

  ASSERT_TRUE(DestroyWindow(first));
  EXPECT_EQ(WindowCreationTimeNs(first), std::nullopt);
  // The end of one window leaves the other's stamp unchanged.
  EXPECT_EQ(WindowCreationTimeNs(second), secondStamp);
  EXPECT_EQ(WindowCreationTimeNs(nullptr), std::nullopt);
  DestroyWindow(second);
}

TEST_F(Windows, DefaultGeometryAndScreenPositions) {
  HWND top = CreateWindowExW(0, u"UiTestTracking", u"t", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  RECT r{};
  GetWindowRect(top, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 640, 506}));  // the whole screen
  SetWindowPos(top, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // A child's position counts from its parent's client area: 10 + 5 = 15 and 20 + 6 = 26 on the
  // screen, and with 30x40 the far corner is 45, 66.
  HWND child = Make(top, WS_VISIBLE, 5, 6, 30, 40);
  GetWindowRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{15, 26, 45, 66}));
  // Client coordinates start at the window's own corner, so the place on the screen drops out.
  GetClientRect(child, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 30, 40}));
  DestroyWindow(top);
}

TEST_F(Windows, WindowDataSlots) {
  HWND top = Make(nullptr);
  // For a WS_CHILD window the menu argument carries the control's id, here 77. WS_VISIBLE is left
  // out for the visibility check below.
  HWND child = CreateWindowExW(0, u"UiTestTracking", u"", WS_CHILD, 0, 0, 1, 1, top, reinterpret_cast<HMENU>(77),
                               nullptr, nullptr);
  EXPECT_EQ(GetDlgCtrlID(child), 77);
  EXPECT_EQ(GetWindowLongW(child, GWL_ID), 77);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_FALSE(IsWindowVisible(child));
  // Needs more than 32 bits, so a slot that kept only a LONG would fail.
  const LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCLL);
  SetWindowLongPtrW(top, GWL_USERDATA, big);
  EXPECT_EQ(GetWindowLongPtrW(top, GWL_USERDATA), big);
  // Setting a slot returns its former value, here the class's procedure. From now on `top` no
  // longer runs TrackingProc, so its end is not recorded in g_destroyed.
  EXPECT_EQ(SetWindowLongPtrW(top, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW)),
            reinterpret_cast<LONG_PTR>(TrackingProc));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(top, GWL_STYLE)) & WS_VISIBLE, WS_VISIBLE);
  SetWindowTextW(top, u"Ombrix");
  // Room for three letters and the terminator; the returned length leaves the terminator out.
  WCHAR name[4];
  EXPECT_EQ(GetWindowTextW(top, name, 4), 3);  // cut to the buffer and terminated
  EXPECT_EQ(std::u16string(name), u"Omb");
  // Titles are matched whole and without case, so this also shows that only the copy was cut, not
  // the window's text.
  EXPECT_EQ(FindWindowW(nullptr, u"OMBRIX"), top);
  DestroyWindow(top);
}

}  // namespace
}  // namespace ombrix::ui
