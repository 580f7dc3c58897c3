// Resources by instance: strings, menus on the command bar, accelerator tables by number.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/ui.h"
#include "tests/platform/ui/recorder_window.h"

namespace ombrix::ui {
namespace {

using testing::RecorderWindow;

HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x4F00);

class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceSet set;
    // String 1 is the one the tests load. Item 32778 below starts greyed so that a refused click
    // can be tested.
    set.strings = {{1, u"Ombrix"}, {2, u"OMBRIX"}};
    set.menus = {{102,
                  {{.text = u"&File", .popup = {{.text = u"E&xit", .id = 40001}}},
                   {.text = u"Capture",
                    .popup = {{.text = u"Still Capture", .id = 32772},
                              {.text = u"Stop Capture", .id = 32778, .flags = MF_GRAYED}}}}}};
    set.accelerators = {{2, {{FVIRTKEY | FCONTROL | FNOINVERT, 'Q', 1}}}};
    RegisterResources(kInstance, set);
  }
  void TearDown() override { UnregisterResources(kInstance); }
};

TEST_F(Resources, LoadStringCutsAndTerminates) {
  struct Case {
    UINT id;
    int cchMax;
    int length;
    std::u16string text;
  };
  // The size counts the terminator: with 4 units "Ombrix" becomes "Omb" and the result is 3, with
  // 7 it just fits. A size of 1 leaves room for the terminator alone, and the absent string 99
  // gives 0 and an empty, terminated buffer.
  const Case cases[] = {
      {1, 100, 6, u"Ombrix"}, {1, 7, 6, u"Ombrix"}, {1, 4, 3, u"Omb"}, {1, 1, 0, u""}, {99, 100, 0, u""},
  };
  for (const Case& c : cases) {
    WCHAR buffer[101];  // one spare sentinel past the largest cchMax
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(kInstance, c.id, buffer, c.cchMax), c.length) << c.id << "/" << c.cchMax;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id << "/" << c.cchMax;
    // For the largest size, 100, this reads index 100, the last element of the array. For size 4
    // it shows that index 4 kept its filler.
    EXPECT_EQ(buffer[c.cchMax], u'#') << "wrote past the buffer";
  }
  // A different instance from the registered one, with a null buffer of size 0: the call must
  // return 0 and has nowhere to write.
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x4F04), 1, nullptr, 0), 0);
}

TEST_F(Resources, CommandBarCarriesTheMenuAndTheCloseBox) {
  RecorderWindow main;
  HWND bar = CommandBar_Create(kInstance, main.hwnd(), 1);
  ASSERT_TRUE(bar);
  ASSERT_TRUE(CommandBar_InsertMenubar(bar, kInstance, 102, 0));
  ASSERT_TRUE(CommandBar_AddAdornments(bar, 0, 0));
  EXPECT_EQ(CommandBar_Height(bar), kCommandBarHeight);
  EXPECT_EQ(FindCommandBar(main.hwnd()), bar);

  HMENU menu = CommandBar_GetMenu(bar, 0);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  WCHAR text[16];
  GetMenuStringW(GetSubMenu(menu, 0), 0, text, 16, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"E&xit");
  // Position 1 is the Capture popup and its first item is Still Capture, so nested items keep both
  // their order and their IDs.
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 0), 32772u);

  // The result tells whether the click was accepted. The command itself is looked for after the
  // queue has been drained below.
  EXPECT_TRUE(input::ClickMenuItem(main.hwnd(), 32772));
  EXPECT_FALSE(input::ClickMenuItem(main.hwnd(), 32778));  // greyed
  EXPECT_FALSE(input::ClickMenuItem(main.hwnd(), 12345));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  // One entry, so the two refused clicks sent nothing under this ID. The high word of a command
  // from a menu is 0, unlike an accelerator's, which is 1.
  ASSERT_EQ(main.CommandCodes(32772), std::vector<WORD>{0});

  EXPECT_TRUE(input::PressCloseBox(bar));
  EXPECT_FALSE(IsWindow(main.hwnd()));  // WM_CLOSE reached the parent, whose default destroys it
  EXPECT_FALSE(IsWindow(bar));
}

// Records which windows the view was told had changed.
class ChangeRecordingView : public IWindowView {
 public:
  // The test owns the vector and declares it ahead of the view, so it is still there when the view
  // is replaced.
  explicit ChangeRecordingView(std::vector<HWND>& changed) : changed_(changed) {}
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND hwnd) override { changed_.push_back(hwnd); }
  void PumpInput(DWORD) override {}
  void Wake() override {}
  void PresentFrame(HWND, std::shared_ptr<const Frame>) override {}

 private:
  std::vector<HWND>& changed_;
};

TEST_F(Resources, GreyingOrCheckingAMenuItemRedrawsTheCommandBar) {
  std::vector<HWND> changed;
  SetViewForTesting(std::make_unique<ChangeRecordingView>(changed));
  RecorderWindow main;
  HWND bar = CommandBar_Create(kInstance, main.hwnd(), 1);
  ASSERT_TRUE(CommandBar_InsertMenubar(bar, kInstance, 102, 0));
  HMENU capture = GetSubMenu(CommandBar_GetMenu(bar, 0), 1);
  // Drains the queue before counting, since a change may reach the view as a queued message. The
  // list is never cleared, so the result is a running total and the checks compare it with an
  // earlier one.
  const auto barChanges = [&] {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);  // delivers queued notices
    return std::count(changed.begin(), changed.end(), bar);
  };

  const auto before = barChanges();
  // The return value is the state before the call, here enabled, while the new state is checked at
  // the end.
  EXPECT_EQ(EnableMenuItem(capture, 32772, MF_GRAYED), static_cast<UINT>(MF_ENABLED));
  EXPECT_GT(barChanges(), before);
  // Counted afresh so that the check mark has to cause a redraw of its own and cannot pass on the
  // one from greying.
  const auto afterGrey = barChanges();
  EXPECT_EQ(CheckMenuItem(capture, 32772, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_GT(barChanges(), afterGrey);
  EXPECT_EQ(EnableMenuItem(capture, 4242, MF_GRAYED), 0xFFFFFFFFu);  // no such item: nothing to redraw
  // Both bits are set together: checking the item must not undo the greying before it.
  EXPECT_EQ(GetMenuState(capture, 32772, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED), static_cast<UINT>(MF_GRAYED | MF_CHECKED));
  // The window goes while the recording view is still installed. The window object's destructor
  // runs later and finds nothing left to destroy.
  DestroyWindow(main.hwnd());
  SetViewForTesting(nullptr);
}

// Builds the chain bar, File, Recent, then tries to close it into a loop from below.
TEST(Menus, APopupCannotJoinAMenuBelowItself) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File"));
  ASSERT_TRUE(AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"Recent"));
  // Each of these would make a cycle: the menu itself, its parent, its grandparent.
  EXPECT_FALSE(AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"Self"));
  EXPECT_FALSE(AppendMenuW(recent, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"Parent"));
  EXPECT_FALSE(AppendMenuW(recent, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), u"Root"));
  // Refused appends must leave no entry behind; Recent is still empty after two of them.
  EXPECT_EQ(GetMenuItemCount(recent), 0);
  // A popup has no command ID, so asking for one yields all bits set.
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);  // lookups still end
  EXPECT_TRUE(DestroyMenu(bar));                  // and so does destruction, taking the popups along
  // Recent hangs two levels below the bar, so this shows that destruction goes down the whole
  // chain.
  EXPECT_FALSE(IsMenu(recent));
}

TEST_F(Resources, AcceleratorsLoadByNumber) {
  HACCEL table = LoadAcceleratorsW(kInstance, MAKEINTRESOURCE(2));
  ASSERT_TRUE(table);
  EXPECT_EQ(LoadAcceleratorsW(kInstance, MAKEINTRESOURCE(3)), nullptr);
  RecorderWindow window;
  // The message is built by hand, without pressing a key, so the keyboard state holds no Ctrl. The
  // table entry has the right key but also asks for Ctrl, and must not match on the key alone.
  MSG keyDown{window.hwnd(), WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
  EXPECT_FALSE(TranslateAcceleratorW(window.hwnd(), table, &keyDown));  // Ctrl is not down
}

}  // namespace
}  // namespace ombrix::ui
