// Menu keys: Alt with a title's mnemonic and F10 ask the view to open that popup of the command
// bar, after the accelerators had their turn; other keys and titles without a mnemonic do not.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/menu_keys.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

// A made-up handle value that serves as the key under which the fixture registers, loads and
// unregisters its resources.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x4F10);
constexpr UINT kAltOCommand = 7;

struct MenuOpening {
  HWND bar;
  int position;
  friend bool operator==(const MenuOpening&, const MenuOpening&) = default;
};

class MenuRecordingView : public IWindowView {
 public:
  // The view is handed over as a unique_ptr, so the test keeps no pointer to it and reads the
  // results through this vector instead. The vector must outlive the view.
  explicit MenuRecordingView(std::vector<MenuOpening>& opened) : opened_(opened) {}
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND) override {}
  void PumpInput(DWORD) override {}
  void Wake() override {}
  void PresentFrame(HWND, std::shared_ptr<const Frame>) override {}
  // Recording replaces opening: no popup appears, so Pump goes on to the next message and the test
  // sees which bar and position were asked for.
  void OpenMenu(HWND bar, int position) override { opened_.push_back({bar, position}); }

 private:
  std::vector<MenuOpening>& opened_;
};

class MenuKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceSet set;
    // The order of these titles gives the positions the tests expect: File is 0, Options is 1,
    // "Save && &Capture" is 2. Options has no mnemonic, and the doubled ampersand in the third
    // title stands for a literal one, which leaves C as its mnemonic.
    set.menus = {{102,
                  {{.text = u"&File", .popup = {{.text = u"E&xit", .id = 40001}}},
                   {.text = u"Options", .popup = {{.text = u"Video Property", .id = 32773}}},
                   {.text = u"Save && &Capture", .popup = {{.text = u"Still Capture", .id = 32772}}}}}};
    // Alt+O is taken by an accelerator, so it never reaches the menu (no title has it anyway).
    set.accelerators = {{2, {{FVIRTKEY | FALT | FNOINVERT, 'O', kAltOCommand}}}};
    RegisterResources(kInstance, set);
    // Installed before the bar exists and before any key is pressed. The main window is older: it
    // is a fixture member, built before SetUp runs.
    SetViewForTesting(std::make_unique<MenuRecordingView>(opened));
    bar = CommandBar_Create(kInstance, main.hwnd(), 1);
    ASSERT_TRUE(CommandBar_InsertMenubar(bar, kInstance, 102, 0));
    button = main.AddControl(u"BUTTON", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, u"Go", 0, 40);
  }
  void TearDown() override {
    // The window goes first, while the recording view is still installed. The vector that view
    // writes to is a fixture member and is still alive here.
    DestroyWindow(main.hwnd());
    SetViewForTesting(nullptr);
    UnregisterResources(kInstance);
  }

  // Runs what the keys queued through the loop a program runs: accelerators first.
  void Pump() {
    HACCEL accelerators = LoadAcceleratorsW(kInstance, MAKEINTRESOURCE(2));
    MSG msg;
    // Peeking instead of GetMessageW ends the loop once the queue is empty, where GetMessageW
    // would block the test.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A consumed key skips translation and dispatch, so it can neither produce a character nor
      // reach the menu handling. The command goes to the main window even when the button has the
      // focus.
      if (TranslateAcceleratorW(main.hwnd(), accelerators, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }

  std::vector<MenuOpening> opened;
  RecorderWindow main;
  HWND bar = nullptr;
  HWND button = nullptr;
};

TEST_F(MenuKeys, AltWithAMnemonicOrF10OpensThatPopup) {
  struct Case {
    const char* what;
    UINT key;
    UINT modifiers;
    int position;  // -1: no menu opens
  };
  const Case cases[] = {
      {"Alt+F", 'F', input::MOD_KEY_ALT, 0},
      {"Alt+Shift+F", 'F', input::MOD_KEY_ALT | input::MOD_KEY_SHIFT, 0},
      {"Alt+C after a literal &&", 'C', input::MOD_KEY_ALT, 2},
      {"F10", VK_F10, 0, 0},
      {"Alt+X is an item's mnemonic, not a title's", 'X', input::MOD_KEY_ALT, -1},
      {"Alt+O is an accelerator", 'O', input::MOD_KEY_ALT, -1},
      {"F alone", 'F', 0, -1},
      {"Ctrl+F", 'F', input::MOD_KEY_CONTROL, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opened.clear();
    // The queue is emptied after each press, so a key is handled while the focus it was meant for
    // is still in place.
    for (HWND focus : {main.hwnd(), button}) {  // from the window or from a control in it
      SetFocus(focus);
      ASSERT_TRUE(input::PressKey(c.key, c.modifiers));
      Pump();
    }
    // Two equal entries, one per focus: Alt+C must give {bar, 2} twice. A negative position
    // expects an empty list, so a single stray opening fails the case.
    const std::vector<MenuOpening> expected =
        c.position < 0 ? std::vector<MenuOpening>{} : std::vector<MenuOpening>{{bar, c.position}, {bar, c.position}};
    EXPECT_EQ(opened, expected);
  }
  // Alt+O was pressed once per focus, hence two commands. Clearing the openings between cases
  // leaves the window's own record untouched, so the count can wait until after the loop.
  EXPECT_EQ(main.CommandCodes(kAltOCommand).size(), 2u) << "the accelerator got Alt+O";
}

// F10 opens position 0 when the bar is visible, so the empty list here comes from hiding it.
TEST_F(MenuKeys, AHiddenBarOpensNothing) {
  CommandBar_Show(bar, FALSE);
  ASSERT_TRUE(input::PressKey(VK_F10));
  Pump();
  EXPECT_TRUE(opened.empty());
}

// Asks the lookup directly, without window, view or key input. The titles take positions 0 to 4 in
// the order listed.
TEST(MenuMnemonics, FoundOnTitlesInAnyCase) {
  HMENU menu = CreateMenu();
  for (const char16_t* title : {u"&File", u"No mnemonic", u"Tools &&", u"&&Literal &view", u"Trailing&"}) {
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), title);
  }
  // It sits at position 5 and does have a mnemonic, but 'i' must still give -1 because it opens no
  // popup.
  AppendMenuW(menu, MF_STRING, 9, u"&Item");  // not a popup
  struct Case {
    WCHAR ch;
    int position;
  };
  // 'v' gives 3 because the doubled ampersand before "Literal" is passed over and the later single
  // one counts, which is also why 'l' gives -1. '&' must not match the pair in "Tools &&", nor 0
  // the end of the string after "Trailing&".
  for (const Case& c : {Case{u'f', 0}, Case{u'F', 0}, Case{u'v', 3}, Case{u'l', -1}, Case{u'i', -1}, Case{u'&', -1},
                        Case{0, -1}}) {
    EXPECT_EQ(detail::PopupWithMnemonic(menu, c.ch), c.position) << static_cast<int>(c.ch);
  }
  DestroyMenu(menu);
}

}  // namespace
}  // namespace ombrix::ui
