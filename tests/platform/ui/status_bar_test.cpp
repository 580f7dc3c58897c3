// The status bar's model: its place along the parent's bottom, its parts, their texts and
// rectangles, and the window text that joins them.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// The recorder window's client area.
constexpr int kParentWidth = 400;
constexpr int kParentHeight = 300;

RECT RectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT origin{0, 0};
  ClientToScreen(GetParent(child), &origin);
  return RECT{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
  return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + "}";
}

std::u16string PartText(HWND bar, int part) {
  std::u16string text(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0)) + 1u, u'?');
  const LRESULT r = SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
  text.resize(LOWORD(r));
  return text;
}

std::u16string WindowText(HWND hwnd) {
  std::u16string text(GetWindowTextLengthW(hwnd) + 1u, u'?');
  text.resize(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

void SetParts(HWND bar, std::vector<int> rights) {
  ASSERT_TRUE(SendMessageW(bar, SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data())));
}

TEST(StatusBar, PlacesItselfAlongTheParentsBottomAtCreationAndOnEachSize) {
  RecorderWindow parent;
  // The geometry given at creation is not kept, whichever way the bar is made.
  HWND made = CreateWindowExW(0, STATUSCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE, 5, 6, 70, 80, parent.hwnd(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(3)), nullptr, nullptr);
  HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"Ready", parent.hwnd(), 2);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(bar, nullptr);
  const RECT bottom{0, kParentHeight - kStatusBarHeight, kParentWidth, kParentHeight};
  EXPECT_TRUE(SameRect(RectInParent(made), bottom)) << Show(RectInParent(made));
  EXPECT_TRUE(SameRect(RectInParent(bar), bottom)) << Show(RectInParent(bar));
  EXPECT_EQ(GetDlgCtrlID(bar), 2);
  EXPECT_EQ(GetDlgItem(parent.hwnd(), 2), bar);

  // The parent changes size and forwards its WM_SIZE, whatever size that message names.
  SetWindowPos(parent.hwnd(), nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(SameRect(RectInParent(bar), bottom)) << "moved before it was told";
  SendMessageW(bar, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
  EXPECT_TRUE(SameRect(RectInParent(bar), RECT{0, 480 - kStatusBarHeight, 640, 480})) << Show(RectInParent(bar));
}

TEST(StatusBar, KeepsATextPerPartAndJoinsThemIntoItsWindowText) {
  RecorderWindow parent;
  HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"start", parent.hwnd(), 2);
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 0, 0), 1);
  EXPECT_EQ(WindowText(bar), u"start");  // one part: part 0's text, as the platform has it

  SetParts(bar, {100, 250, -1});
  EXPECT_EQ(WindowText(bar), u"start\t\t") << "part 0 keeps its text";
  EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"640x480")));
  EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 2 | SBT_POPOUT, reinterpret_cast<LPARAM>(u"REC 00:12")));
  EXPECT_TRUE(SendMessageW(bar, SB_SETTEXTW, 0, 0));  // null clears
  EXPECT_EQ(PartText(bar, 1), u"640x480");
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTLENGTHW, 2, 0), MAKELONG(9, SBT_POPOUT));
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, 2, 0), MAKELONG(9, SBT_POPOUT)) << "a null buffer only measures";
  EXPECT_EQ(WindowText(bar), u"\t640x480\tREC 00:12");
  EXPECT_TRUE(SendMessageW(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"CAM1:")));
  EXPECT_EQ(PartText(bar, 0), u"CAM1:");

  // Another thread reads the stored line without asking the bar's thread.
  std::u16string fromOtherThread;
  std::thread([&] { fromOtherThread = WindowText(bar); }).join();
  EXPECT_EQ(fromOtherThread, u"CAM1:\t640x480\tREC 00:12");

  // A part that does not exist is refused and changes nothing; fewer parts keep the first texts.
  EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 3, reinterpret_cast<LPARAM>(u"x")));
  EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 255, reinterpret_cast<LPARAM>(u"x")));
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTLENGTHW, 3, 0), 0);
  SetParts(bar, {100, -1});
  EXPECT_EQ(WindowText(bar), u"CAM1:\t640x480");
}

TEST(StatusBar, RefusesBadPartListsAndReportsItsOwn) {
  RecorderWindow parent;
  HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", parent.hwnd(), 2);
  SetParts(bar, {60, 120, -1});
  std::vector<int> many(kStatusBarMaxParts + 1, -1);
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 0, reinterpret_cast<LPARAM>(many.data())));
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, many.size(), reinterpret_cast<LPARAM>(many.data())));
  EXPECT_FALSE(SendMessageW(bar, SB_SETPARTS, 2, 0));
  // A smaller array gets only what fits; the sentinel beyond it stays.
  int rights[3] = {0, 0, 12345};
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 2, reinterpret_cast<LPARAM>(rights)), 3);
  EXPECT_EQ(rights[0], 60);
  EXPECT_EQ(rights[1], 120);
  EXPECT_EQ(rights[2], 12345);
}

TEST(StatusBar, PartRectanglesFollowTheEdgesAndTheBarsWidth) {
  RecorderWindow parent;
  HWND bar = CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", parent.hwnd(), 2);
  struct Case {
    std::vector<int> rights;
    int parentWidth;
    std::vector<RECT> rects;
  };
  const int h = kStatusBarHeight;
  const Case cases[] = {
      {{-1}, kParentWidth, {{0, 2, kParentWidth, h}}},
      {{100, 250, -1}, kParentWidth, {{0, 2, 100, h}, {102, 2, 250, h}, {252, 2, kParentWidth, h}}},
      // The last part takes what a wider parent gives.
      {{100, 250, -1}, 600, {{0, 2, 100, h}, {102, 2, 250, h}, {252, 2, 600, h}}},
      // Edges beyond the bar are cut at its end; a part left with no room is empty.
      {{100, 500, -1}, kParentWidth, {{0, 2, 100, h}, {102, 2, kParentWidth, h}, {kParentWidth, 2, kParentWidth, h}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rights.size() << " parts in a parent " << c.parentWidth << " wide");
    SetWindowPos(parent.hwnd(), nullptr, 0, 0, c.parentWidth, kParentHeight, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(bar, WM_SIZE, 0, 0);
    SetParts(bar, c.rights);
    for (size_t i = 0; i < c.rects.size(); ++i) {
      RECT r{};
      ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, i, reinterpret_cast<LPARAM>(&r)));
      EXPECT_TRUE(SameRect(r, c.rects[i])) << "part " << i << ": " << Show(r);
    }
    RECT untouched{7, 7, 7, 7};
    EXPECT_FALSE(SendMessageW(bar, SB_GETRECT, c.rects.size(), reinterpret_cast<LPARAM>(&untouched)));
    EXPECT_TRUE(SameRect(untouched, RECT{7, 7, 7, 7}));
  }
}

}  // namespace
}  // namespace ombrix::ui
