// The FLTK view on a real X server: a main window with a command bar and a dialog with every kind
// of control are drawn (checked on a screenshot), and xdotool clicks and keys arrive as the same
// core input a test's input::Click gives. Run under xvfb-run; skipped without DISPLAY.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/fltk/fltk_view.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/platform/ui/signal_from_outside.h"
#include "tests/support/view_pump.h"
#include "tests/support/x_tools.h"

namespace ombrix::ui::fltk {
namespace {

// Runs one main window and one modeless dialog, built once for the whole suite, through the FLTK
// view and compares what the X server shows with what the core holds. Input leaves as xdotool
// commands, comes back through the view while the test pumps, and ends in MainProc or DialogProc,
// which log it for the tests to poll. Output goes the other way: a test sets core state or
// presents a frame, takes a screenshot and checks pixels in rectangles that OnScreen derives.
// Windows, control state and logs are shared, so a test must set up the state it relies on and not
// assume an order.
const auto kInstance = reinterpret_cast<HINSTANCE>(0x7E57);
constexpr WCHAR kMainClass[] = u"DisplayTestMain";
constexpr WCHAR kPictureClass[] = u"DisplayTestPicture";
// Resources() registers the menu under this ID and CommandBar_InsertMenubar finds it by the same
// one. kBrightnessValue is also 102 without a clash, since one names a menu resource and the other
// a dialog control.
constexpr WORD kMenuId = 102;
constexpr UINT kStillCaptureCommand = 32772;

// The WORD base and the unscoped enum let these values go straight into Item, GetDlgItem and the
// comparisons with a WM_COMMAND's low word. They must stay distinct within the dialog; the OK
// button uses the standard IDOK instead.
enum ControlId : WORD {
  kBrightnessLabel = 100,
  kBrightnessTrackbar = 101,
  kBrightnessValue = 102,
  kBrightnessAuto = 103,
  kIntelliconnect = 104,
  kFileMux = 105,
  kDriverLabel = 106,
  kDriverCombo = 107,
  kFormatList = 108,
  kStillPattern = 109,
  kPreviewGroup = 110,
  kPreviewPicture = 111,
  kNotice = 112,
  kDefaultButton = 113,
  kApplyButton = 114,
};

// One WM_COMMAND taken apart. `window` is the window that received the message, not the control
// that sent it. BN_CLICKED and a menu choice both carry code 0, so only the window and ID tell
// them apart: a click on File Mux is {dialog_, 105, 0}, Still Capture is {main_, 32772, 0}.
struct Command {
  HWND window;
  WORD id;
  WORD code;
};
// Both window procedures append here, and SetUp empties it before each test. g_scrollCodes is not
// emptied there, so a test that counts scroll codes has to clear them itself.
std::vector<Command> g_commands;
std::vector<WORD> g_scrollCodes;  // WM_HSCROLL codes the dialog received

// Logs the command but still passes every message on. WM_CLOSE therefore gets its default
// handling, which destroys the window; the close button test depends on that.
LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back({hwnd, LOWORD(wParam), HIWORD(wParam)});
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// TRUE marks a message as handled; for WM_INITDIALOG it leaves the initial focus to the dialog
// manager. A trackbar reports to its parent by WM_HSCROLL with the code in the low word, and only
// that code is kept, as the tests read positions with TBM_GETPOS.
INT_PTR DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_HSCROLL) {
    g_scrollCodes.push_back(LOWORD(wParam));
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  g_commands.push_back({hwnd, LOWORD(wParam), HIWORD(wParam)});
  return TRUE;
}

// The order of titles and items matters: the menu test clicks at fixed pixel offsets and expects
// Capture as the third title with Still Capture as its first item. A longer title in front, or a
// new first item, would make that click choose something else.
ResourceSet Resources() {
  ResourceSet set;
  set.menus.push_back(MenuResource{
      kMenuId,
      {
          {u"&File", 0, 0, {{u"E&xit", 40001, 0, {}}}},
          {u"Options", 0, 0, {{u"Video Capture Pin", 32771, 0, {}}, {u"Video Property", 32773, 0, {}}}},
          {u"Capture", 0, 0, {{u"Still Capture", kStillCaptureCommand, 0, {}}, {u"Start Capture", 32776, 0, {}}}},
      }});
  return set;
}

// Positions and sizes are in dialog units, not pixels, so tests must ask the core for the real
// rectangle. WS_CHILD and WS_VISIBLE are added for every item; `style` holds only what is special
// to the control.
DialogItemTemplate Item(const char16_t* className, const char16_t* text, WORD id, DWORD style, short x, short y,
                        short cx, short cy) {
  DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = id;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// The template is visible from the start, so no ShowWindow is needed. The preview picture (12 to
// 112 across, 89 to 123 down) lies inside its group box (7 to 117, 78 to 128). A combo box's
// height in a template includes its dropped list, which is why the driver combo may span 42 to 72
// although the format list starts at 60. Intelliconnect is the one check box without automatic
// toggling, a difference the click test checks.
DialogTemplate PropertiesDialog() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  t.x = 220;
  t.y = 0;
  t.cx = 230;
  t.cy = 152;
  t.caption = u"Display Test Properties";
  t.fontName = u"MS Shell Dlg";
  t.pointSize = 8;
  t.items = {
      Item(u"STATIC", u"Brightness", kBrightnessLabel, SS_LEFT, 7, 8, 45, 8),
      Item(u"msctls_trackbar32", u"", kBrightnessTrackbar, TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, 55, 6, 90, 11),
      Item(u"EDIT", u"", kBrightnessValue, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 150, 6, 29, 12),
      Item(u"BUTTON", u"Auto", kBrightnessAuto, BS_AUTOCHECKBOX | WS_TABSTOP, 188, 6, 35, 11),
      Item(u"BUTTON", u"Intelliconnect", kIntelliconnect, BS_CHECKBOX | WS_TABSTOP, 7, 26, 70, 10),
      Item(u"BUTTON", u"File Mux", kFileMux, BS_AUTOCHECKBOX | WS_TABSTOP, 90, 26, 60, 10),
      Item(u"STATIC", u"Driver", kDriverLabel, SS_LEFT, 7, 44, 25, 8),
      Item(u"COMBOBOX", u"", kDriverCombo, CBS_DROPDOWN | WS_TABSTOP, 40, 42, 100, 30),
      Item(u"EDIT", u"test%d.jpg", kStillPattern, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 145, 42, 78, 12),
      Item(u"COMBOBOX", u"", kFormatList, CBS_DROPDOWNLIST | WS_TABSTOP, 40, 60, 183, 40),
      Item(u"BUTTON", u"Preview", kPreviewGroup, BS_GROUPBOX, 7, 78, 110, 50),
      Item(kPictureClass, u"", kPreviewPicture, 0, 12, 89, 100, 34),
      Item(u"STATIC", u"Verify Camera is Connected before recording.", kNotice, SS_LEFT, 125, 84, 98, 24),
      Item(u"BUTTON", u"Default", kDefaultButton, BS_PUSHBUTTON | WS_TABSTOP, 7, 132, 50, 14),
      Item(u"BUTTON", u"Apply", kApplyButton, BS_PUSHBUTTON | WS_TABSTOP, 115, 132, 50, 14),
      Item(u"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 172, 132, 50, 14),
  };
  return t;
}

// At 16 by 12 pixels the frame is much smaller than the pictures it is presented to, so it covers
// them only if the view scales it. The cast comes before the multiplication so that the product is
// computed as size_t.
std::shared_ptr<const Frame> SolidFrame(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto frame = std::make_shared<Frame>();
  frame->width = 16;
  frame->height = 12;
  frame->pixels.assign(static_cast<std::size_t>(frame->width) * frame->height, FramePixel(r, g, b));
  return frame;
}

using test_support::Pump;
using test_support::PumpUntil;
using test_support::xtools::Screenshot;
using test_support::xtools::XOrigin;

// Pixel statistics of a screen rectangle.
struct Region {
  int ink = 0;         // dark pixels: text, frames, marks
  int white = 0;       // field backgrounds
  int unlike = 0;      // pixels that differ clearly from `background`
  int pixels = 0;
};

// Clips the rectangle to the screenshot, so a control partly off the screen is judged by its
// visible pixels alone. One that lies wholly outside gives zero counts and so misses any minimum
// above zero.
Region Measure(const Screenshot& shot, RECT r, const unsigned char* background) {
  Region region;
  for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, shot.height); ++y) {
    for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, shot.width); ++x) {
      const unsigned char* p = shot.At(x, y);
      // Weights of 3, 6 and 1 out of 10 approximate brightness in integers, and a grey keeps its
      // own value: 109 is ink, 110 is not. Colours count by the same rule: the green 0x20, 0xB0,
      // 0x40 gives 1216 / 10 = 121 and is not ink, while the red 0xD0, 0x20, 0x20 gives 84 and is.
      const int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
      ++region.pixels;
      if (luma < 110) ++region.ink;
      if (p[0] > 250 && p[1] > 250 && p[2] > 250) ++region.white;
      if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 40) {
        ++region.unlike;
      }
    }
  }
  return region;
}

// Searches the whole log, so other notifications may arrive before or after the wanted one. For
// the same reason the log must be cleared before the action under test, or an older click would
// satisfy it.
bool Notified(HWND window, WORD id, WORD code) {
  for (const Command& c : g_commands) {
    if (c.window == window && c.id == id && c.code == code) return true;
  }
  return false;
}

// The X windows are found by title, so these two must stay equal to the caption in
// PropertiesDialog and the title given to CreateWindowExW in SetUpTestSuite.
constexpr char kDialogTitle[] = "Display Test Properties";
constexpr char kMainTitle[] = "Ombrix Display Test";

class FltkViewOnX : public ::testing::Test {
 protected:
  // The order counts: the view is installed before any window exists, the menu resource is
  // registered before the command bar asks for it, and the picture class before the dialog, whose
  // template names it. Without a display nothing is created and SetUp skips each test.
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr) return;
    SetViewForTesting(CreateFltkView(DisplayNeed::Required));
    RegisterResources(kInstance, Resources());
    WNDCLASSW main{};
    main.style = CS_HREDRAW | CS_VREDRAW;
    main.lpfnWndProc = MainProc;
    main.hInstance = kInstance;
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    main.lpszClassName = kMainClass;
    RegisterClassW(&main);
    // Takes over the main class and changes only what differs. With DefWindowProcW as its
    // procedure a picture adds nothing to g_commands, and its black background stands apart from
    // the frames presented later.
    WNDCLASSW picture = main;
    picture.lpfnWndProc = DefWindowProcW;
    picture.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    picture.lpszClassName = kPictureClass;
    RegisterClassW(&picture);

    main_ = CreateWindowExW(0, kMainClass, u"Ombrix Display Test", WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                            kInstance, nullptr);
    bar_ = CommandBar_Create(kInstance, main_, 1);
    CommandBar_InsertMenubar(bar_, kInstance, kMenuId, 0);
    CommandBar_AddAdornments(bar_, 0, 0);
    // The picture takes the client area left under the bar, from barHeight down to 240, so the two
    // never overlap.
    const int barHeight = CommandBar_Height(bar_);
    video_ = CreateWindowExW(0, kPictureClass, u"", WS_CHILD | WS_VISIBLE, 0, barHeight, 320, 240 - barHeight, main_,
                             nullptr, kInstance, nullptr);

    static const DialogTemplate dialogTemplate = PropertiesDialog();
    // There is no owner, so destroying the main window would not take the dialog along;
    // TearDownTestSuite destroys it separately.
    dialog_ = CreateDialogIndirectParamW(kInstance, &dialogTemplate, nullptr, DialogProc, 0);
    // The range of 0 to 100 is also what the drag test assumes when it turns a position into a
    // pixel, so the two must change together.
    SendDlgItemMessageW(dialog_, kBrightnessTrackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendDlgItemMessageW(dialog_, kBrightnessTrackbar, TBM_SETPOS, TRUE, 70);
    SetDlgItemTextW(dialog_, kBrightnessValue, u"70");
    CheckDlgButton(dialog_, kBrightnessAuto, BST_CHECKED);
    for (const char16_t* camera : {u"CAM1:", u"CAM2:"}) {
      SendDlgItemMessageW(dialog_, kDriverCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(camera));
    }
    SendDlgItemMessageW(dialog_, kDriverCombo, CB_SETCURSEL, 0, 0);
    for (const char16_t* format : {u"640x480 YUY2 @ 30 fps", u"320x240 MJPG @ 15 fps"}) {
      SendDlgItemMessageW(dialog_, kFormatList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format));
    }
    SendDlgItemMessageW(dialog_, kFormatList, CB_SETCURSEL, 0, 0);
    // The two pictures get clearly different colours, so a frame drawn into the wrong one shows up
    // on the screenshot.
    PresentFrame(video_, SolidFrame(0x20, 0xB0, 0x40));
    PresentFrame(GetDlgItem(dialog_, kPreviewPicture), SolidFrame(0xD0, 0x20, 0x20));
  }

  static void TearDownTestSuite() {
    if (std::getenv("DISPLAY") == nullptr) return;
    // Both windows go while the view that shows them is still installed; only then is the view
    // removed.
    DestroyWindow(dialog_);
    DestroyWindow(main_);
    SetViewForTesting(nullptr);
  }

  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    ASSERT_NE(main_, nullptr);
    ASSERT_NE(dialog_, nullptr);
    // Whichever test runs first finds both windows on the X server.
    ASSERT_TRUE(PumpUntil([] { return XOrigin(kMainTitle) && XOrigin(kDialogTitle); }));
    // Cleared after the wait, so notifications that arrive while the windows come up do not count
    // for the test. A failed assertion or a skip above keeps GoogleTest from running the test
    // body.
    g_commands.clear();
  }

  // A control's rectangle on the screen, from the core's geometry and the X window's position.
  static RECT OnScreen(HWND top, const std::string& title, HWND control) {
    // A window that X does not know yet gives the origin -1, -1. The rectangle is then meaningless
    // but harmless to measure, and a polling caller simply tries again.
    const POINT origin = XOrigin(title).value_or(POINT{-1, -1});
    RECT topRect{};
    RECT rect{};
    GetWindowRect(top, &topRect);
    GetWindowRect(control, &rect);
    // Only the difference between the two core rectangles is used, because the core's idea of
    // where the top window sits may differ from its place on the screen. With the top window at
    // 10, 20 in the core, a control at 110, 30 and an X origin of 200, 50, the control starts at
    // 300, 60 on the screen. Passing the top window as the control gives the whole window.
    return RECT{origin.x + rect.left - topRect.left, origin.y + rect.top - topRect.top,
                origin.x + rect.right - topRect.left, origin.y + rect.bottom - topRect.top};
  }

  // Dark pixels in a check box's square.
  static int SquareInk(const Screenshot& shot, WORD id, const unsigned char* background) {
    RECT r = OnScreen(dialog_, kDialogTitle, GetDlgItem(dialog_, id));
    // Eighteen pixels from the left edge take in the square and leave out the label, whose dark
    // text would otherwise swamp the mark.
    r.right = r.left + 18;
    return Measure(shot, r, background).ink;
  }

  // Blocks until xdotool has finished, and the view is not pumped meanwhile. The click waits in
  // the X connection until the caller pumps, so a test must follow this with PumpUntil before it
  // looks at any result.
  static void ClickAt(int x, int y) {
    std::system(("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str());
  }

  static inline HWND main_ = nullptr;
  static inline HWND bar_ = nullptr;
  static inline HWND video_ = nullptr;
  static inline HWND dialog_ = nullptr;
};

TEST_F(FltkViewOnX, DrawsTheMainWindowAndEveryKindOfControl) {
  // The state this test looks at, whatever an earlier test clicked, dragged or drew.
  PresentFrame(video_, SolidFrame(0x20, 0xB0, 0x40));
  SendDlgItemMessageW(dialog_, kBrightnessTrackbar, TBM_SETPOS, TRUE, 70);
  CheckDlgButton(dialog_, kBrightnessAuto, BST_CHECKED);
  CheckDlgButton(dialog_, kFileMux, BST_UNCHECKED);
  CheckDlgButton(dialog_, kIntelliconnect, BST_UNCHECKED);
  // A click on the main window raises it over the dialog: put the dialog back on top.
  test_support::xtools::Run(std::string("xdotool search --name '^") + kDialogTitle + "$' windowraise");
  // The control is looked up through a function pointer at the time of measuring. The lambdas in
  // the table can convert to one because they capture nothing: dialog_ is a static member.
  struct Expectation {
    const char* what;
    HWND (*control)();
    int minInk;    // dark pixels: text, frames, marks
    int minWhite;  // white field pixels
  };
  // Only the edits and combo boxes ask for white pixels, since they alone have a white field; the
  // other controls stand on the dialog's own background. The numbers are lower limits, which
  // leaves room for differences between fonts.
  const Expectation expectations[] = {
      {"static label", [] { return GetDlgItem(dialog_, kBrightnessLabel); }, 15, 0},
      {"trackbar", [] { return GetDlgItem(dialog_, kBrightnessTrackbar); }, 15, 0},
      {"value edit", [] { return GetDlgItem(dialog_, kBrightnessValue); }, 15, 100},
      {"auto check box", [] { return GetDlgItem(dialog_, kBrightnessAuto); }, 20, 0},
      {"plain check box", [] { return GetDlgItem(dialog_, kIntelliconnect); }, 20, 0},
      {"drop-down combo box", [] { return GetDlgItem(dialog_, kDriverCombo); }, 20, 300},
      {"drop-down list", [] { return GetDlgItem(dialog_, kFormatList); }, 40, 600},
      {"pattern edit", [] { return GetDlgItem(dialog_, kStillPattern); }, 20, 300},
      {"group box", [] { return GetDlgItem(dialog_, kPreviewGroup); }, 20, 0},
      {"wrapped static", [] { return GetDlgItem(dialog_, kNotice); }, 40, 0},
      {"push button", [] { return GetDlgItem(dialog_, kApplyButton); }, 20, 0},
      {"default button", [] { return GetDlgItem(dialog_, IDOK); }, 40, 0},
  };

  Screenshot shot;
  // Drawing happens some time after the state changes, so each attempt takes a new screenshot and
  // accepts it only if every condition holds in that one picture. The accepted picture stays in
  // `shot`, and all checks after the wait read it instead of taking another.
  const auto allDrawn = [&] {
    shot = Screenshot::Take("fltk-view-controls");
    if (!shot.Valid()) return false;
    const RECT corner = OnScreen(dialog_, kDialogTitle, dialog_);
    // Samples the dialog's own colour near its lower left corner, where no control reaches: the
    // lowest ones end at 146 of 152 dialog units and the leftmost start at 7.
    const unsigned char* background = shot.At(corner.left + 2, corner.bottom - 3);
    for (const Expectation& e : expectations) {
      const Region r = Measure(shot, OnScreen(dialog_, kDialogTitle, e.control()), background);
      if (r.ink < e.minInk || r.white < e.minWhite) return false;
    }
    // The state set above is drawn: the green frame, and the mark only in the checked box.
    const RECT video = OnScreen(main_, kMainTitle, video_);
    // The presented green is 0xB0, or 176, so 140 leaves some slack. The margin of 8 dark pixels
    // keeps small differences between two empty squares from passing as a check mark.
    return shot.At((video.left + video.right) / 2, (video.top + video.bottom) / 2)[1] > 140 &&
           SquareInk(shot, kBrightnessAuto, background) > SquareInk(shot, kFileMux, background) + 8;
  };
  ASSERT_TRUE(PumpUntil(allDrawn)) << "see " << OMBRIX_SHOT_DIR << "/fltk-view-controls.png";

  const RECT dialogRect = OnScreen(dialog_, kDialogTitle, dialog_);
  const unsigned char* background = shot.At(dialogRect.left + 2, dialogRect.bottom - 3);
  EXPECT_GT(background[0], 200) << "a light dialog background";

  // The checked automatic box shows a mark in its square; the unchecked plain one does not.
  EXPECT_GT(SquareInk(shot, kBrightnessAuto, background), SquareInk(shot, kFileMux, background) + 8);

  // The frames presented to the two pictures fill them, scaled.
  auto centre = [&](RECT r) { return shot.At((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
  const unsigned char* red = centre(OnScreen(dialog_, kDialogTitle, GetDlgItem(dialog_, kPreviewPicture)));
  EXPECT_GT(red[0], 180);
  EXPECT_LT(red[1], 80);
  const RECT videoRect = OnScreen(main_, kMainTitle, video_);
  const unsigned char* green = centre(videoRect);
  EXPECT_GT(green[1], 140);
  EXPECT_LT(green[0], 80);
  const unsigned char* videoCorner = shot.At(videoRect.right - 2, videoRect.bottom - 2);
  EXPECT_GT(videoCorner[1], 140) << "the frame is scaled to the whole client area";

  // The command bar shows its menu titles on the left and the close box at the right.
  const RECT barRect = OnScreen(main_, kMainTitle, bar_);
  const unsigned char white[3] = {255, 255, 255};
  // The bar is as wide as the 320-pixel main window, so the first 160 pixels with the titles and
  // the last 26 with the close box cannot overlap, and ink in one never counts for the other.
  const Region titles = Measure(shot, RECT{barRect.left, barRect.top, barRect.left + 160, barRect.bottom}, white);
  const Region closeBox = Measure(shot, RECT{barRect.right - 26, barRect.top, barRect.right, barRect.bottom}, white);
  EXPECT_GT(titles.ink, 60);
  EXPECT_GT(closeBox.ink, 15);
}

TEST_F(FltkViewOnX, XdotoolClicksOnCheckBoxesArriveAsCoreClicks) {
  struct Case {
    WORD id;
    UINT checkedAfter;  // the automatic box toggles itself; the plain one only notifies
  };
  const Case cases[] = {{kFileMux, BST_CHECKED}, {kIntelliconnect, BST_UNCHECKED}};
  // Both boxes start unchecked whatever ran before, so BST_CHECKED afterwards proves a toggle and
  // BST_UNCHECKED proves there was none.
  for (const Case& c : cases) CheckDlgButton(dialog_, c.id, BST_UNCHECKED);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_commands.clear();
    const RECT r = OnScreen(dialog_, kDialogTitle, GetDlgItem(dialog_, c.id));
    ClickAt(r.left + 6, (r.top + r.bottom) / 2);
    // Waiting for the notification is enough before reading the state, since an automatic check
    // box changes its mark before it tells its parent.
    ASSERT_TRUE(PumpUntil([&] { return Notified(dialog_, c.id, BN_CLICKED); }));
    EXPECT_EQ(IsDlgButtonChecked(dialog_, c.id), c.checkedAfter);
  }
}

TEST_F(FltkViewOnX, XdotoolDragOfATrackbarTracksThenEndsOnce) {
  // A user's drag: thumb-track for the moves, and one thumb-position and end-track at the release.
  g_scrollCodes.clear();
  HWND trackbar = GetDlgItem(dialog_, kBrightnessTrackbar);
  const LONG before = static_cast<LONG>(SendMessageW(trackbar, TBM_GETPOS, 0, 0));
  const RECT r = OnScreen(dialog_, kDialogTitle, trackbar);
  const int y = (r.top + r.bottom) / 2;
  // Estimates the thumb's place from the position on the 0 to 100 range. Multiplying before
  // dividing keeps the integer result useful: on a trackbar 135 pixels wide, position 70 gives
  // 9450 / 100 = 94 pixels from the left. The position is read from the control because an earlier
  // test may have moved it.
  const int thumbX = r.left + static_cast<int>((r.right - r.left) * before / 100);
  // In the background, so the view is pumped while the hand moves, as with a real user.
  std::system(("(xdotool mousemove --sync " + std::to_string(thumbX) + " " + std::to_string(y) +
               " mousedown 1 sleep 0.1 mousemove --sync " + std::to_string(r.left + 20) + " " + std::to_string(y) +
               " sleep 0.1 mousemove --sync " + std::to_string(r.left + 5) + " " + std::to_string(y) +
               " sleep 0.1 mouseup 1) &").c_str());
  const auto count = [](WORD code) { return std::count(g_scrollCodes.begin(), g_scrollCodes.end(), code); };
  ASSERT_TRUE(PumpUntil([&] { return count(TB_ENDTRACK) > 0; }));
  // The wait ends at the first end-track. Pumping a little longer gives a repeated message time to
  // arrive, without which the exact counts of one would prove little.
  Pump(100);
  EXPECT_GE(count(TB_THUMBTRACK), 1);
  EXPECT_EQ(count(TB_THUMBPOSITION), 1);
  EXPECT_EQ(count(TB_ENDTRACK), 1);
  EXPECT_EQ(g_scrollCodes.back(), TB_ENDTRACK);
  EXPECT_LT(SendMessageW(trackbar, TBM_GETPOS, 0, 0), before);
}

TEST_F(FltkViewOnX, AClosedComboBoxShowsTheStartOfAnItemTooLongForIt) {
  // Its one word at the start, then blanks far past the box's end: a box scrolled to the end
  // would show a blank field.
  const std::u16string item = u"Start" + std::u16string(80, u' ');
  const HWND combo = GetDlgItem(dialog_, kDriverCombo);
  // With the focus on a button, no caret in the combo box can add dark pixels to the measured
  // area.
  SetFocus(GetDlgItem(dialog_, kApplyButton));
  const RECT r = OnScreen(dialog_, kDialogTitle, combo);
  const RECT start{r.left + 3, r.top + 3, r.left + 40, r.top + 19};
  const unsigned char white[3] = {255, 255, 255};
  const auto startInk = [&] { return Measure(Screenshot::Take("fltk-view-long-combo-item"), start, white).ink; };
  // From an empty box, so the item's own text is what shows up.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(combo, u"");
  ASSERT_TRUE(PumpUntil([&] { return startInk() <= 2; }));
  const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // The result is kept and checked only after the long item has been removed, so a failure here
  // does not leave it in the combo box for other tests. The item is deleted by the index
  // CB_ADDSTRING returned.
  const bool shown = PumpUntil([&] { return startInk() > 10; }, std::chrono::seconds(2));
  SendMessageW(combo, CB_DELETESTRING, static_cast<WPARAM>(index), 0);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(shown) << "see " << OMBRIX_SHOT_DIR << "/fltk-view-long-combo-item.png";
}

TEST_F(FltkViewOnX, XdotoolTypingGoesIntoTheFocusedEdit) {
  const RECT r = OnScreen(dialog_, kDialogTitle, GetDlgItem(dialog_, kStillPattern));
  ClickAt(r.right - 4, (r.top + r.bottom) / 2);
  // Typed keys go to whatever has the focus, so nothing is typed until the core reports that the
  // click has moved it to this edit.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(dialog_, kStillPattern); }));
  std::system("xdotool type --delay 20 'X1'");
  auto text = [] {
    WCHAR buffer[64] = {};
    GetDlgItemTextW(dialog_, kStillPattern, buffer, 64);
    return std::u16string(buffer);
  };
  // Searches for the typed characters anywhere in the text, as they join what the edit already
  // held at the caret's position.
  EXPECT_TRUE(PumpUntil([&] { return text().find(u"X1") != std::u16string::npos; }))
      << "text now: " << WideToUtf8(text());
}

// Pixels of the selection's highlight (a clear blue) in a rectangle.
int Highlighted(const Screenshot& shot, RECT r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const unsigned char* p = shot.At(x, y);
      // The green limits on both sides pick out a mid blue. A pixel of 51, 153, 255 counts; white
      // fails on its red, and dark text fails on its blue.
      if (p[2] > 200 && p[0] < 120 && p[1] > 100 && p[1] < 200) ++count;
    }
  }
  return count;
}

// What another program reads from a board; run in the background, as this program must keep
// pumping to answer it.
class BoardReader {
 public:
  explicit BoardReader(const char* board) : path_(Screenshot::PathOf(std::string("board-") + board) + ".txt") {
    // The old answer is removed first so that it cannot be taken for the new one. xclip then
    // writes to a .part file that is renamed when it ends, so the final name appears only with
    // complete contents. The rename follows even if xclip fails, which leaves an empty file.
    std::remove(path_.c_str());
    std::system(("(xclip -o -selection " + std::string(board) + " > " + path_ + ".part 2>/dev/null; mv " + path_ +
                 ".part " + path_ + ") &")
                    .c_str());
  }
  // No value means that the reader has not finished yet; an empty string means that it finished
  // and got nothing.
  std::optional<std::string> Text() const {
    FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) return std::nullopt;
    std::string text;
    char buffer[256];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
    return text;
  }

 private:
  std::string path_;
};

// Starts one reader and polls it while pumping, because this program itself may own the selection
// and has to answer the request. If the wait times out the result has no value, which compares
// unequal to any expected text.
std::optional<std::string> ReadBoard(const char* board) {
  BoardReader reader(board);
  std::optional<std::string> text;
  PumpUntil([&] { return (text = reader.Text()).has_value(); });
  return text;
}

// A drag across the still pattern selects it in the core; the view draws the highlight, offers it
// as the primary selection, and Ctrl+C, Ctrl+A and Ctrl+V work with the X clipboard.
TEST_F(FltkViewOnX, XdotoolDragSelectsAndTheClipboardIsTheDesktops) {
  if (std::system("command -v xclip >/dev/null") != 0) GTEST_SKIP() << "xclip is not installed (scripts/install-deps)";
  HWND edit = GetDlgItem(dialog_, kStillPattern);
  // Resets the text an earlier test may have typed into; the selection offsets below rely on these
  // ten characters.
  SetWindowTextW(edit, u"test%d.jpg");
  const RECT r = OnScreen(dialog_, kDialogTitle, edit);
  const std::string y = std::to_string((r.top + r.bottom) / 2);
  const RECT inside{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
  Pump(50);
  // Counts the blue already present without a selection, so that the later check measures only
  // what the highlight adds.
  const int before = Highlighted(Screenshot::Take("fltk-view-edit-unselected"), inside);

  // From before the first character to past the last one.
  std::system(("(xdotool mousemove --sync " + std::to_string(r.left + 2) + " " + y + " mousedown 1 sleep 0.1 mousemove --sync " +
               std::to_string(r.left + 40) + " " + y + " sleep 0.1 mousemove --sync " + std::to_string(r.right - 4) +
               " " + y + " sleep 0.1 mouseup 1) &")
                  .c_str());
  auto selection = [&] {
    DWORD from = 0, to = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return std::pair<DWORD, DWORD>(from, to);
  };
  ASSERT_TRUE(PumpUntil([&] { return selection() == std::pair<DWORD, DWORD>(0, 10); }))
      << selection().first << ".." << selection().second;
  EXPECT_EQ(GetFocus(), edit);
  Screenshot shot;
  EXPECT_TRUE(PumpUntil([&] {
    shot = Screenshot::Take("fltk-view-edit-selection");
    return shot.Valid() && Highlighted(shot, inside) > before + 200;
  })) << "see " << OMBRIX_SHOT_DIR << "/fltk-view-edit-selection.png";
  EXPECT_EQ(ReadBoard("primary"), "test%d.jpg");

  // A double click past the end takes the last word. (Moved a little: --sync waits for a move.)
  std::system(("xdotool mousemove --sync " + std::to_string(r.right - 8) + " " + y + " click --repeat 2 --delay 80 1")
                  .c_str());
  // "test%d." fills offsets 0 to 6, so the last word, "jpg", is the range from 7 to 10.
  EXPECT_TRUE(PumpUntil([&] { return selection() == std::pair<DWORD, DWORD>(7, 10); }))
      << selection().first << ".." << selection().second;

  std::system("xdotool key ctrl+a ctrl+c");
  EXPECT_TRUE(PumpUntil([&] { return selection() == std::pair<DWORD, DWORD>(0, 10); }));
  // Copying changes nothing in the core that could be polled, so a short pump gives Ctrl+C time to
  // be handled before the clipboard is read.
  Pump(100);
  EXPECT_EQ(ReadBoard("clipboard"), "test%d.jpg");

  // The shell's printf turns %% into % and \n into a line break, so the clipboard holds two lines.
  // Ctrl+A selects the old text for replacement, and the single-line edit is expected to take only
  // the part before the break.
  std::system("printf 'shot%%d.jpg\\nsecond line' | xclip -selection clipboard");
  std::system("xdotool key ctrl+a ctrl+v");
  auto text = [&] {
    WCHAR buffer[64] = {};
    GetWindowTextW(edit, buffer, 64);
    return std::u16string(buffer);
  };
  EXPECT_TRUE(PumpUntil([&] { return text() == u"shot%d.jpg"; })) << WideToUtf8(text());
}

TEST_F(FltkViewOnX, XdotoolMenuChoiceReachesTheMainWindow) {
  const RECT bar = OnScreen(main_, kMainTitle, bar_);
  // "Capture" is the third title; open it and pick its first item in one go, as a user would.
  const std::string x = std::to_string(bar.left + 120);
  const std::string y = std::to_string((bar.top + bar.bottom) / 2);
  const std::string itemY = std::to_string(bar.bottom + 12);
  std::system(("xdotool mousemove --sync " + x + " " + y + " click 1 mousemove --sync " + x + " " + itemY +
               " click 1").c_str());
  EXPECT_TRUE(PumpUntil([&] { return Notified(main_, kStillCaptureCommand, 0); }));
}

TEST_F(FltkViewOnX, FramesFromAnotherThreadAreDrawn) {
  // A streaming thread presents a new picture; the view draws it.
  std::thread streamer([] { PresentFrame(video_, SolidFrame(0x20, 0x40, 0xE0)); });
  // The join guarantees that the frame has been handed over before the first screenshot. Drawing
  // it is still left to this thread's pumping.
  streamer.join();

  const auto blue = [] {
    const Screenshot shot = Screenshot::Take("fltk-view-frame");
    const RECT r = OnScreen(main_, kMainTitle, video_);
    if (!shot.Valid()) return false;
    const unsigned char* p = shot.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The new frame has 0xE0 (224) in blue and 0x40 (64) in green. The green limit of 100 rules
    // out the suite's usual green frame with its 176.
    return p[2] > 180 && p[1] < 100;
  };
  EXPECT_TRUE(PumpUntil(blue));
}

TEST_F(FltkViewOnX, AFrameOfThePicturesOwnSizeIsDrawnPixelForPixel) {
  // Four quadrants of distinct colours (red and blue apart, so swapped channels show), with a
  // one-pixel white border, at the picture's exact client size: drawn unscaled, rows top down.
  RECT client{};
  GetClientRect(video_, &client);
  auto frame = std::make_shared<Frame>();
  frame->width = client.right;
  frame->height = client.bottom;
  const std::uint8_t colours[4][3] = {{0xE0, 0x30, 0x10}, {0x10, 0x30, 0xE0}, {0x20, 0xC0, 0x50}, {0x90, 0x90, 0x20}};
  for (int y = 0; y < frame->height; ++y) {
    for (int x = 0; x < frame->width; ++x) {
      const bool border = x == 0 || y == 0 || x == frame->width - 1 || y == frame->height - 1;
      // The row half counts 2 and the column half 1, so the colours run top left, top right,
      // bottom left, bottom right. The bottom left pixel, for example, takes 1 * 2 + 0 = 2.
      const std::uint8_t* c = colours[(y >= frame->height / 2) * 2 + (x >= frame->width / 2)];
      frame->pixels.push_back(border ? FramePixel(0xFF, 0xFF, 0xFF) : FramePixel(c[0], c[1], c[2]));
    }
  }
  PresentFrame(video_, frame);

  Screenshot shot;
  const auto matches = [&](const unsigned char* p, const std::uint8_t* c) {
    return std::abs(p[0] - c[0]) <= 2 && std::abs(p[1] - c[1]) <= 2 && std::abs(p[2] - c[2]) <= 2;
  };
  // Waits for two opposite quadrants, 5 pixels in from the corners and so clear of the white
  // border. The finer checks that follow use the same screenshot.
  const auto quadrantsDrawn = [&] {
    shot = Screenshot::Take("fltk-view-exact-frame");
    const RECT r = OnScreen(main_, kMainTitle, video_);
    return shot.Valid() && matches(shot.At(r.left + 5, r.top + 5), colours[0]) &&
           matches(shot.At(r.right - 6, r.bottom - 6), colours[3]);
  };
  ASSERT_TRUE(PumpUntil(quadrantsDrawn)) << "see " << OMBRIX_SHOT_DIR << "/fltk-view-exact-frame.png";
  const RECT r = OnScreen(main_, kMainTitle, video_);
  // Column width / 2 is the first of the right half: with a width of 320, column 159 still has the
  // left colour and 160 the right one. Any scaling or shift by a pixel would move that boundary.
  const int midX = r.left + frame->width / 2;
  const int midY = r.top + frame->height / 2;
  EXPECT_TRUE(matches(shot.At(midX - 1, midY - 1), colours[0]));
  EXPECT_TRUE(matches(shot.At(midX, midY - 1), colours[1])) << "the halves meet at the middle column";
  EXPECT_TRUE(matches(shot.At(midX - 1, midY), colours[2])) << "the top row is drawn at the top";
  EXPECT_TRUE(matches(shot.At(midX, midY), colours[3]));
  const std::uint8_t white[3] = {0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(matches(shot.At(r.left, r.top), white)) << "no pixel is lost at the edges";
  EXPECT_TRUE(matches(shot.At(r.right - 1, r.bottom - 1), white));
  // Puts the suite's usual green frame back in the shared picture.
  PresentFrame(video_, SolidFrame(0x20, 0xB0, 0x40));
}

TEST_F(FltkViewOnX, CloseButtonOfTheCommandBarClosesItsWindow) {
  // A window of its own, so closing it leaves the suite's windows to the other tests in any order.
  const std::string title = "Ombrix Close Test";
  HWND window = CreateWindowExW(0, kMainClass, u"Ombrix Close Test", WS_VISIBLE, 0, 0, 240, 120, nullptr, nullptr,
                                kInstance, nullptr);
  HWND bar = CommandBar_Create(kInstance, window, 1);
  CommandBar_InsertMenubar(bar, kInstance, kMenuId, 0);
  CommandBar_AddAdornments(bar, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return XOrigin(title).has_value(); }));
  Pump(100);

  const RECT barRect = OnScreen(window, title, bar);
  // Twelve pixels from the right edge lands inside the close box, which lies in the bar's last 26
  // pixels.
  ClickAt(barRect.right - 12, (barRect.top + barRect.bottom) / 2);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
  Pump(0);
  EXPECT_FALSE(XOrigin(title)) << "the FLTK window went with it";
  // Runs only when the click did not close the window, so that a failure leaves no extra window on
  // the screen for the tests after it.
  if (IsWindow(window)) DestroyWindow(window);
}

TEST_F(FltkViewOnX, ATerminationSignalEndsTheViewsWait) {
  CloseProgramOnTerminationSignals();
  const auto began = std::chrono::steady_clock::now();
  {
    ombrix::ui::testing::SignalFromOutside sender(SIGTERM);
    // The wait may last 30 seconds, and the check below allows 20, so it passes only if something
    // ended the wait early. That leaves plenty of time for a slow machine to deliver the signal.
    CurrentView().PumpInput(30000);
  }
  const auto waited = std::chrono::steady_clock::now() - began;
  // Taken here, before the message loop would close the suite's windows for it.
  EXPECT_TRUE(detail::TakeTerminationRequest());
  RestoreTerminationSignals();
  EXPECT_LT(waited, std::chrono::seconds(20)) << "the wait ran to its time-out";
}

}  // namespace
}  // namespace ombrix::ui::fltk
