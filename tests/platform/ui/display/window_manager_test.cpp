// The FLTK view under a real window manager (openbox, started by the test under xvfb-run), checked
// from outside as a user's tools see it: xprop for title, icon, size hints, window type and owner,
// xdotool for positions and keys, screenshots for the menu highlight. The windows are the
// program's own: its icon, menu and accelerators, and a dialog made from each of its templates.
// Also: every label of those templates fits its control in the view's dialog font. Skipped
// without DISPLAY or without openbox.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's None macro would break its headers.
#include <FL/fl_draw.H>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "platform/ui/fltk/dialog_font.h"
#include "platform/ui/fltk/fltk_view.h"
#include "platform/ui/ui.h"
#include "platform/win/wstring.h"
#include "tests/support/view_pump.h"
#include "tests/support/x_tools.h"

extern char** environ;

namespace ombrix::ui::fltk {
namespace {

// Named apart from testing::Test::Run, which hides it inside fixtures.
std::string Shell(const std::string& command) { return test_support::xtools::Run(command); }
using test_support::Pump;
using test_support::PumpUntil;
using test_support::xtools::Screenshot;

const auto kInstance = reinterpret_cast<HINSTANCE>(0x7E58);
constexpr WCHAR kMainClass[] = u"WindowManagerTestMain";
constexpr char kMainTitle[] = "Ombrix WM Test";

std::vector<WORD> g_commands;  // WM_COMMAND IDs the main window received
struct SizeMessage {
  WPARAM kind;
  int w, h;
  bool operator==(const SizeMessage&) const = default;
};
std::vector<SizeMessage> g_sizes;  // WM_SIZE the main window received

LRESULT MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
  if (msg == WM_SIZE) g_sizes.push_back({wParam, LOWORD(lParam), HIWORD(lParam)});
  if (msg == WM_CLOSE) return 0;  // the suite's window stays for every test
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

INT_PTR TrivialDialogProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? TRUE : FALSE; }

// The X window with exactly this title, 0 when there is none.
unsigned long XWindowNamed(const std::string& title) {
  return std::strtoul(Shell("xdotool search --name '^" + title + "$' 2>/dev/null | head -1").c_str(), nullptr, 10);
}

std::string Xprop(unsigned long window, const std::string& property) {
  return Shell("xprop -id " + std::to_string(window) + " " + property + " 2>/dev/null");
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct Geometry {
  int x = -1, y = -1, w = 0, h = 0;  // the client area on the root window
  int centreX() const { return x + w / 2; }
  int centreY() const { return y + h / 2; }
};

// From xwininfo, whose absolute position is the client's own under a reparenting window manager.
Geometry GeometryOf(unsigned long window) {
  const std::string out = Shell("xwininfo -id " + std::to_string(window) + " 2>/dev/null");
  Geometry g;
  for (const auto& [key, field] : {std::pair{"Absolute upper-left X:", &g.x}, {"Absolute upper-left Y:", &g.y},
                                   {"Width:", &g.w}, {"Height:", &g.h}}) {
    const size_t at = out.find(key);
    if (at != std::string::npos) *field = std::atoi(out.c_str() + at + std::string(key).size());
  }
  return g;
}

// The frame the window manager drew around the client: left, right, top, bottom.
std::vector<int> FrameExtents(unsigned long window) {
  const std::string out = Xprop(window, "_NET_FRAME_EXTENTS");
  int l = -1, r = -1, t = -1, b = -1;
  const size_t at = out.find('=');
  if (at != std::string::npos) std::sscanf(out.c_str() + at + 1, "%d, %d, %d, %d", &l, &r, &t, &b);
  return {l, r, t, b};
}

// The owner X window named by WM_TRANSIENT_FOR, 0 when there is none.
unsigned long TransientFor(unsigned long window) {
  const std::string out = Xprop(window, "WM_TRANSIENT_FOR");
  const size_t at = out.find("# ");
  return at == std::string::npos ? 0 : std::strtoul(out.c_str() + at + 2, nullptr, 16);
}

// Fixed size: the program's minimum and maximum sizes are both the window's size.
bool HintsFixTheSize(unsigned long window) {
  const std::string hints = Xprop(window, "WM_NORMAL_HINTS");
  const Geometry g = GeometryOf(window);
  const std::string size = std::to_string(g.w) + " by " + std::to_string(g.h);
  return Has(hints, "minimum size: " + size) && Has(hints, "maximum size: " + size);
}

class FltkViewUnderWindowManager : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (std::getenv("DISPLAY") == nullptr || std::system("command -v openbox >/dev/null 2>&1") != 0) return;
    StartWindowManager();
    SetViewForTesting(CreateFltkView(DisplayNeed::Required));
    app::RegisterAppResources(kInstance);
    WNDCLASSW main{};
    main.lpfnWndProc = MainProc;
    main.hInstance = kInstance;
    main.hIcon = LoadIconW(kInstance, MAKEINTRESOURCE(IDI_APP_ICON));
    main.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    main.lpszClassName = kMainClass;
    RegisterClassW(&main);
    main_ = CreateWindowExW(0, kMainClass, u"Ombrix WM Test", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 480, 360,
                            nullptr, nullptr, kInstance, nullptr);
    bar_ = CommandBar_Create(kInstance, main_, 1);
    CommandBar_InsertMenubar(bar_, kInstance, IDR_MAIN_MENU, 0);
    CommandBar_AddAdornments(bar_, 0, 0);
  }

  static void TearDownTestSuite() {
    if (main_ != nullptr) DestroyWindow(main_);
    if (wm_ > 0) {
      SetViewForTesting(nullptr);
      kill(wm_, SIGTERM);
      waitpid(wm_, nullptr, 0);
    }
  }

  // openbox, started here and ended by its process ID; ready once it runs its start-up command,
  // which it does after it has taken over the screen.
  static void StartWindowManager() {
    const std::string ready = std::string(OMBRIX_SHOT_DIR) + "/openbox-ready";
    std::remove(ready.c_str());
    const std::string startup = "touch " + ready;
    const char* argv[] = {"openbox", "--startup", startup.c_str(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&wm_, "openbox", &files, nullptr, const_cast<char**>(argv), environ) != 0) wm_ = 0;
    posix_spawn_file_actions_destroy(&files);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (wm_ > 0 && !std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
      Shell("sleep 0.05");  // another process's start-up: nothing of ours to wait on
    }
  }

  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display (run under xvfb-run)";
    if (wm_ <= 0) GTEST_SKIP() << "openbox is not installed (scripts/install-deps installs it)";
    ASSERT_NE(main_, nullptr);
    ASSERT_TRUE(PumpUntil([] { return (mainX_ = XWindowNamed(kMainTitle)) != 0 && FrameExtents(mainX_)[2] > 0; }));
    Shell("xdotool windowactivate --sync " + std::to_string(mainX_) + " 2>/dev/null");
    Pump(50);
    g_commands.clear();
  }

  // Presses keys on the focused window as a user does, and pumps until the main window got `id`.
  static bool KeysChoose(const std::string& keys, WORD id) {
    // In the background, its output elsewhere so nothing waits for it: the view must pump (and a
    // menu run its loop) while the keys arrive one by one.
    std::system(("xdotool key --delay 200 " + keys + " >/dev/null 2>&1 &").c_str());
    if (PumpUntil([&] { return std::find(g_commands.begin(), g_commands.end(), id) != g_commands.end(); })) return true;
    std::system("xdotool key Escape Escape >/dev/null 2>&1 &");  // close what a failed case left open
    Pump(300);
    return false;
  }

  static inline pid_t wm_ = 0;
  static inline HWND main_ = nullptr;
  static inline HWND bar_ = nullptr;
  static inline unsigned long mainX_ = 0;
};

TEST_F(FltkViewUnderWindowManager, TheWindowManagerPlacesAndKeepsTheWindowWhileItsTitleChanges) {
  // Placed with its whole frame on the screen (the core thinks it sits at 0,0).
  const Geometry placed = GeometryOf(mainX_);
  const std::vector<int> frame = FrameExtents(mainX_);
  EXPECT_GE(placed.x - frame[0], 0);
  EXPECT_GE(placed.y - frame[2], 0) << "the title bar is on the screen";

  // Where the user moves it, it stays through a title change and a move in the core.
  Shell("xdotool windowmove --sync " + std::to_string(mainX_) + " 150 120");
  Pump(100);
  const Geometry moved = GeometryOf(mainX_);
  SetWindowTextW(main_, u"Caméra");
  SetWindowPos(main_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(PumpUntil([] { return Has(Xprop(mainX_, "WM_NAME"), "\"Caméra\""); })) << Xprop(mainX_, "WM_NAME");
  EXPECT_TRUE(Has(Xprop(mainX_, "_NET_WM_NAME"), "\"Caméra\""));
  Pump(100);
  const Geometry after = GeometryOf(mainX_);
  EXPECT_EQ(after.x, moved.x);
  EXPECT_EQ(after.y, moved.y);
  SetWindowTextW(main_, u"Ombrix WM Test");
  EXPECT_TRUE(PumpUntil([] { return XWindowNamed(kMainTitle) == mainX_; }));
}

// Asks the window manager to maximise or restore a window, as a pager or a title-bar button does
// (_NET_WM_STATE, sent to the root window).
void RequestMaximized(unsigned long window, bool maximized) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = maximized ? 1 : 0;  // add, remove
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
  event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
  event.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XCloseDisplay(display);
}

SIZE CoreClient(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return SIZE{r.right, r.bottom};
}

TEST_F(FltkViewUnderWindowManager, TheWindowCarriesItsClassIconAndIsResizedAndMaximisedByTheUser) {
  EXPECT_TRUE(Has(Xprop(mainX_, "_NET_WM_ICON"), "Icon (32 x 32)")) << "icon 101 of the class";
  const std::string hints = Xprop(mainX_, "WM_NORMAL_HINTS");
  EXPECT_TRUE(Has(hints, "minimum size: 320 by 240")) << hints;
  EXPECT_FALSE(Has(hints, "maximum size")) << hints;
  const std::string actions = Xprop(mainX_, "_NET_WM_ALLOWED_ACTIONS");
  for (const char* action : {"_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_RESIZE"}) {
    EXPECT_TRUE(Has(actions, action)) << action << " in " << actions;
  }
  g_sizes.clear();

  // A drag of the frame (the window manager sizes the client) reaches the core as WM_SIZE.
  Shell("xdotool windowsize --sync " + std::to_string(mainX_) + " 700 500");
  EXPECT_TRUE(PumpUntil([] { return CoreClient(main_).cx == 700 && CoreClient(main_).cy == 500; }))
      << CoreClient(main_).cx << "x" << CoreClient(main_).cy;
  ASSERT_FALSE(g_sizes.empty());
  EXPECT_EQ(g_sizes.back(), (SizeMessage{SIZE_RESTORED, 700, 500}));
  // Never below the minimum, whatever is asked.
  Shell("xdotool windowsize --sync " + std::to_string(mainX_) + " 100 80");
  Pump(200);
  EXPECT_GE(GeometryOf(mainX_).w, 320);
  EXPECT_GE(CoreClient(main_).cy, 240);

  // Maximised: the whole work area, said as SIZE_MAXIMIZED; restored: back to SIZE_RESTORED. The
  // state comes with the size that goes with it (openbox announces the state before it resizes).
  const SIZE restored = CoreClient(main_);
  g_sizes.clear();
  RequestMaximized(mainX_, true);
  EXPECT_TRUE(PumpUntil([] { return !g_sizes.empty() && g_sizes.back().kind == SIZE_MAXIMIZED; }));
  Pump(200);
  const Geometry maximized = GeometryOf(mainX_);
  EXPECT_GT(maximized.w, 900) << "on a 1024-wide screen";
  EXPECT_EQ(CoreClient(main_).cx, maximized.w);
  EXPECT_EQ(CoreClient(main_).cy, maximized.h);
  for (const SizeMessage& size : g_sizes) {
    EXPECT_NE(size, (SizeMessage{SIZE_MAXIMIZED, restored.cx, restored.cy})) << "maximised at the restored size";
  }
  EXPECT_NE(GetWindowLongW(main_, GWL_STYLE) & WS_MAXIMIZE, 0);
  Screenshot::Take("wm-main-maximised");
  g_sizes.clear();
  RequestMaximized(mainX_, false);
  EXPECT_TRUE(PumpUntil([] { return !g_sizes.empty() && g_sizes.back().kind == SIZE_RESTORED; }));
  Pump(200);
  EXPECT_EQ(CoreClient(main_).cx, GeometryOf(mainX_).w);
  EXPECT_EQ(CoreClient(main_).cy, GeometryOf(mainX_).h);
  for (const SizeMessage& size : g_sizes) {
    EXPECT_NE(size, (SizeMessage{SIZE_RESTORED, maximized.w, maximized.h})) << "restored at the maximised size";
  }
  EXPECT_EQ(GetWindowLongW(main_, GWL_STYLE) & WS_MAXIMIZE, 0);

  // The program's own size change still reaches the X window.
  SetWindowPos(main_, nullptr, 0, 0, 480, 360, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(PumpUntil([] { return GeometryOf(mainX_).w == 480 && GeometryOf(mainX_).h == 360; }));
}

TEST_F(FltkViewUnderWindowManager, MenuKeysOpenTheMenusAndChooseTheirItems) {
  struct Case {
    const char* what;
    const char* keys;
    WORD command;
  };
  const Case cases[] = {
      {"Alt+F, then the item's mnemonic", "alt+f x", IDM_EXIT},
      {"F10, then to the next title and down its items", "F10 Right Down Return", IDM_VIDEO_CAPTURE_PIN},
      {"F10, Escape, F10 again, to the third title", "F10 Escape F10 Right Right Down Return", IDM_STILL_CAPTURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_commands.clear();
    EXPECT_TRUE(KeysChoose(c.keys, c.command));
    EXPECT_EQ(g_commands.size(), 1u) << "one choice";
  }
}

TEST_F(FltkViewUnderWindowManager, AnOpenMenuMarksItsTitleAndItemInAClearHighlight) {
  // Alt+F opens File; Down marks its first item; the shot is taken while the menu is open, then
  // Escape closes it. All from another process, since the open menu runs its loop in the pump.
  const std::string png = Screenshot::PathOf("wm-menu-file");
  std::remove(png.c_str());
  std::system(("(xdotool key alt+f; sleep 0.6; xdotool key Down; sleep 0.6; import -window root " + png +
               ".tmp.png && mv " + png + ".tmp.png " + png + "; xdotool key Escape) >/dev/null 2>&1 &")
                  .c_str());
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(png); }, std::chrono::seconds(10)));
  Pump(300);
  const Screenshot shot = Screenshot::Load("wm-menu-file");
  ASSERT_TRUE(shot.Valid());

  // The marks are the bands of dark highlight rows below the window's top: the open title first,
  // then the marked item in the popup under it.
  const Geometry client = GeometryOf(mainX_);
  const auto isHighlight = [](const unsigned char* p) { return p[2] > 120 && p[0] < 90 && p[2] - p[0] > 80; };
  const auto isWhite = [](const unsigned char* p) { return p[0] > 230 && p[1] > 230 && p[2] > 230; };
  struct Band {
    int rows = 0, highlight = 0, white = 0, firstHighlight = -1, firstWhite = -1;
  };
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = client.y; y < client.y + 120; ++y) {
    Band row;
    for (int x = client.x; x < client.x + 160; ++x) {
      const unsigned char* p = shot.At(x, y);
      if (isHighlight(p)) {
        ++row.highlight;
        if (row.firstHighlight < 0) row.firstHighlight = x;
      } else if (isWhite(p) && row.highlight > 0) {
        ++row.white;
        if (row.firstWhite < 0) row.firstWhite = x;
      }
    }
    if (row.highlight == 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.push_back({});
    inBand = true;
    Band& band = bands.back();
    ++band.rows;
    band.highlight += row.highlight;
    band.white += row.white;
    if (band.firstHighlight < 0 || row.firstHighlight < band.firstHighlight) band.firstHighlight = row.firstHighlight;
    if (row.firstWhite >= 0 && (band.firstWhite < 0 || row.firstWhite < band.firstWhite))
      band.firstWhite = row.firstWhite;
  }
  // A line or two of the window manager's blue frame may touch the client's top edge.
  std::erase_if(bands, [](const Band& band) { return band.rows < 4; });
  ASSERT_GE(bands.size(), 2u) << "a marked title and a marked item; see " << png;
  const Band& title = bands[0];
  const Band& item = bands[1];
  EXPECT_GT(title.highlight, 200) << "the open title is marked";
  EXPECT_GT(title.white, 15) << "its text is white on the mark";
  EXPECT_GT(item.highlight, 200) << "the item under the keys is marked";
  EXPECT_GT(item.white, 15) << "white text on a dark mark, not white on light grey";
  EXPECT_GE(item.firstWhite - item.firstHighlight, 10) << "the item text keeps clear of the popup's border";
}

TEST_F(FltkViewUnderWindowManager, MessageBoxesAreDialogsCentredOverTheirOwnerAndEscapeAnswers) {
  struct Case {
    const char* what;
    bool owned;
  };
  struct Seen {
    bool found = false;
    std::string type;
    unsigned long owner = 0;
    bool fixed = false;
    Geometry box;
  };
  static Seen seen;
  const auto look = [](HWND, UINT, UINT_PTR id, DWORD) {
    const unsigned long box = XWindowNamed("WM Test Box");
    if (box == 0 || FrameExtents(box)[2] <= 0) return;
    KillTimer(nullptr, id);
    seen = {true, Xprop(box, "_NET_WM_WINDOW_TYPE"), TransientFor(box), HintsFixTheSize(box), GeometryOf(box)};
    Screenshot::Take("wm-message-box");
    Shell("xdotool windowactivate --sync " + std::to_string(box) + " key Escape");
  };
  for (const Case& c : {Case{"owned by the main window", true}, Case{"without an owner", false}}) {
    SCOPED_TRACE(c.what);
    seen = {};
    SetTimer(nullptr, 0, 100, look);
    EXPECT_EQ(MessageBoxW(c.owned ? main_ : nullptr, u"Verify Camera is Connected", u"WM Test Box", MB_OK), IDOK)
        << "Escape answers as the close box";
    ASSERT_TRUE(seen.found);
    EXPECT_TRUE(Has(seen.type, "_NET_WM_WINDOW_TYPE_DIALOG")) << seen.type;
    EXPECT_EQ(seen.owner, c.owned ? mainX_ : 0);
    EXPECT_TRUE(seen.fixed);
    int screenW = 0, screenH = 0;
    std::sscanf(Shell("xdotool getdisplaygeometry").c_str(), "%d %d", &screenW, &screenH);
    const Geometry around = c.owned ? GeometryOf(mainX_) : Geometry{0, 0, screenW, screenH};
    EXPECT_NEAR(seen.box.centreX(), around.centreX(), 30);
    EXPECT_NEAR(seen.box.centreY(), around.centreY(), 40);
  }
}

TEST_F(FltkViewUnderWindowManager, EveryDialogTemplateIsADialogOfItsOwner) {
  for (UINT id : {IDD_VIDEO_PROPERTIES, IDD_CAMERA_PROPERTIES, IDD_CAPTURE_PIN, IDD_CAPTURE_PARAMETERS}) {
    SCOPED_TRACE(id);
    HWND dialog = CreateDialogParamW(kInstance, MAKEINTRESOURCE(id), main_, TrivialDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    WCHAR caption[128] = {};
    GetWindowTextW(dialog, caption, 128);
    unsigned long x = 0;
    ASSERT_TRUE(PumpUntil([&] { return (x = XWindowNamed(WideToUtf8(caption))) != 0 && FrameExtents(x)[2] > 0; }));
    Pump(200);
    Screenshot::Take("wm-dialog-" + std::to_string(id));
    EXPECT_TRUE(Has(Xprop(x, "_NET_WM_WINDOW_TYPE"), "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_EQ(TransientFor(x), mainX_);
    EXPECT_TRUE(HintsFixTheSize(x)) << Xprop(x, "WM_NORMAL_HINTS");
    const Geometry box = GeometryOf(x);
    const Geometry owner = GeometryOf(mainX_);
    EXPECT_NEAR(box.centreX(), owner.centreX(), 30);
    // The core keeps the template's size; on the screen a narrow dialog is widened for its title
    // (the window manager draws its buttons beside it), never narrowed.
    RECT core{};
    GetWindowRect(dialog, &core);
    EXPECT_GE(box.w, core.right - core.left);
    if (id == IDD_CAPTURE_PARAMETERS) {
      EXPECT_GT(box.w, core.right - core.left) << "room for \"CaptureParameters\"";
    }
    DestroyWindow(dialog);
    Pump(50);
  }
}

// The pixels a control of this kind leaves for its label's text: a check box gives the front to its
// square (as high as the font, with its margins), a push button keeps clear of its frame, and a
// one-line static may run on up to the next control on its row (into a trackbar's free margin),
// or to the dialog's edge.
int LabelRoom(const DialogTemplate& dialog, const DialogItemTemplate& item, SIZE base, Fl_Fontsize size) {
  const RECT px = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
  if (item.classAtom == kStaticAtom) {
    int right = DialogUnitsToPixels(RECT{0, 0, dialog.cx, 0}, base).right;
    for (const DialogItemTemplate& other : dialog.items) {
      const bool sameRow = other.y < item.y + item.cy && item.y < other.y + other.cy;
      if (&other == &item || !sameRow || other.x <= item.x || !(other.style & WS_VISIBLE)) continue;
      const int margin = other.className == TRACKBAR_CLASSW ? 4 : 0;
      right = std::min(right, static_cast<int>(DialogUnitsToPixels(RECT{other.x, 0, 0, 0}, base).left) + margin);
    }
    return right - px.left;
  }
  const int width = px.right - px.left;
  if (item.classAtom != kButtonAtom) return width;
  const DWORD type = item.style & BS_TYPEMASK;
  const bool box =
      type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  return box ? width - (size + 5) : width - 4;
}

TEST_F(FltkViewUnderWindowManager, EveryLabelOfTheProgramsDialogsFitsItsControlInTheDialogFont) {
  const DialogFont font = DialogTextFont();
  EXPECT_NE(font.face, FL_HELVETICA) << "a condensed face was found through fontconfig";
  for (const DialogResource& resource : app::DialogTemplates()) {
    const DialogTemplate& dialog = resource.dialog;
    const SIZE base = DialogBaseUnits(dialog.pointSize);
    EXPECT_EQ(AverageCharWidth(font), base.cx) << "the font keeps the dialog units' average character";
    for (const DialogItemTemplate& item : dialog.items) {
      if (item.text.empty() || (item.classAtom != kStaticAtom && item.classAtom != kButtonAtom)) continue;
      const std::string text = WideToUtf8(item.text);
      SCOPED_TRACE(std::to_string(resource.id) + " \"" + text + "\"");
      // Every label at the font's own size, as its neighbours are drawn.
      fl_font(font.face, font.size);
      EXPECT_LE(fl_width(text.c_str()), LabelRoom(dialog, item, base, font.size));
    }
  }
}

}  // namespace
}  // namespace ombrix::ui::fltk
