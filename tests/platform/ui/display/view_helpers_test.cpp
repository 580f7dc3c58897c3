// The FLTK view's pure helpers: text for labels, keys, widget choice and frame scaling.
#include <gtest/gtest.h>

#include <FL/Enumerations.H>

#include "platform/ui/fltk/frame_mailbox.h"
#include "platform/ui/fltk/frame_scaler.h"
#include "platform/ui/fltk/key_map.h"
#include "platform/ui/fltk/label_text.h"
#include "platform/ui/fltk/widget_kind.h"
#include "platform/ui/fltk/window_manager_hints.h"
#include "platform/ui/ui.h"

namespace ombrix::ui::fltk {
namespace {

// FLTK reads @ in a label as the start of a symbol and @@ as a plain at sign. The & and && pass
// unchanged, because FLTK gives them the same meaning as the window text does.
TEST(LabelText, AtSignsAreDoubledAndMnemonicsKept) {
  EXPECT_EQ(LabelFromText(u"user@host"), "user@@host");
  EXPECT_EQ(LabelFromText(u"@"), "@@");
  EXPECT_EQ(LabelFromText(u"E&xit && more"), "E&xit && more");
  // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part of
  // \x9f.
  EXPECT_EQ(LabelFromText(u"Gr\u00fc\u00dfe"), "Gr\xc3\xbc\xc3\x9f" "e");
}

TEST(LabelText, Utf8OffsetCountsBytesAndClamps) {
  const std::u16string text = u"a\u00e9b";  // 'é' is two bytes in UTF-8
  EXPECT_EQ(Utf8Offset(text, 0), 0);
  // Two UTF-16 units, "a" and "é", take 1 + 2 = 3 bytes. Positions beyond the text give its full 4
  // bytes, and negative ones give 0.
  EXPECT_EQ(Utf8Offset(text, 2), 3);
  EXPECT_EQ(Utf8Offset(text, 3), 4);
  EXPECT_EQ(Utf8Offset(text, 99), 4);
  EXPECT_EQ(Utf8Offset(text, -5), 0);
}

// FLTK's byte positions back to the window text's, a character outside the BMP included.
TEST(LabelText, Utf16PositionCountsUnitsAndClamps) {
  const std::string utf8 = "a\xc3\xa9" "b\xf0\x9f\x98\x80";  // a, é (2 bytes), b, an emoji (4 bytes, 2 units)
  // The end at byte 8 is position 5: three units for "a", "é" and "b", then two for the emoji's
  // surrogate pair.
  for (auto [offset, position] : {std::pair{0, 0}, {1, 1}, {3, 2}, {4, 3}, {8, 5}, {99, 5}, {-1, 0}}) {
    EXPECT_EQ(Utf16Position(utf8, offset), static_cast<size_t>(position)) << offset;
  }
}

TEST(KeyMap, KeysBecomeVirtualKeysWithModifiers) {
  struct Case {
    int flKey;
    int flState;
    UINT vk;
    UINT modifiers;
  };
  // FLTK reports letters in lower case, while virtual keys use the capital. A keypad digit gives
  // the same key as the digit row, and function keys count up from VK_F1, so FL_F + 4 is VK_F1 +
  // 3.
  const Case cases[] = {
      {'q', FL_CTRL, 'Q', input::MOD_KEY_CONTROL},  // an accelerator: Ctrl+Q
      {'a', FL_CTRL | FL_SHIFT, 'A', input::MOD_KEY_CONTROL | input::MOD_KEY_SHIFT},
      {'7', 0, '7', 0},
      {FL_KP + '3', 0, '3', 0},
      {FL_KP_Enter, 0, VK_RETURN, 0},
      {FL_Tab, FL_SHIFT, VK_TAB, input::MOD_KEY_SHIFT},
      {FL_F + 1, FL_ALT, VK_F1, input::MOD_KEY_ALT},
      {FL_F + 4, 0, VK_F1 + 3, 0},
      {FL_Escape, 0, VK_ESCAPE, 0},
      {FL_Delete, 0, VK_DELETE, 0},
      {FL_Insert, FL_SHIFT, VK_INSERT, input::MOD_KEY_SHIFT},  // paste
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flKey);
    auto key = VirtualKeyFromFltk(c.flKey, c.flState);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->key, c.vk);
    EXPECT_EQ(key->modifiers, c.modifiers);
  }
  // A modifier pressed alone is not a key of its own; it only appears in the modifiers of the key
  // pressed with it.
  EXPECT_FALSE(VirtualKeyFromFltk(FL_Shift_L, FL_SHIFT).has_value());
  EXPECT_FALSE(VirtualKeyFromFltk(FL_Control_R, FL_CTRL).has_value());
}

// Shift is part of typing, but Ctrl and Alt make the key a command. Control characters, such as
// Enter, Backspace and Delete produce, are refused even without modifiers. The length is in bytes,
// so "é" has 2, and null text is accepted with length 0.
TEST(KeyMap, OnlyPrintableTextWithoutCommandModifiersIsTyped) {
  EXPECT_TRUE(IsTypedText(0, "a", 1));
  EXPECT_TRUE(IsTypedText(FL_SHIFT, "%", 1));
  EXPECT_TRUE(IsTypedText(0, "\xc3\xa9", 2));
  EXPECT_FALSE(IsTypedText(FL_CTRL, "a", 1));
  EXPECT_FALSE(IsTypedText(FL_ALT, "f", 1));
  EXPECT_FALSE(IsTypedText(0, "\r", 1));
  EXPECT_FALSE(IsTypedText(0, "\b", 1));
  EXPECT_FALSE(IsTypedText(0, "\x7f", 1));
  EXPECT_FALSE(IsTypedText(0, "", 0));
  EXPECT_FALSE(IsTypedText(0, nullptr, 0));
}

TEST(WidgetKind, ClassAndStyleChooseTheWidget) {
  struct Case {
    std::u16string_view className;
    DWORD style;
    WidgetKind kind;
  };
  // The class name is matched whole and without regard to case, so "BUTTONS" is not a button. Any
  // class not known becomes a Panel. For the known ones the type is picked out of the style,
  // whatever other flags are set beside it.
  const Case cases[] = {
      {u"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, WidgetKind::PushButton},
      {u"Button", BS_DEFPUSHBUTTON, WidgetKind::DefaultButton},
      {u"button", BS_AUTOCHECKBOX | BS_LEFTTEXT, WidgetKind::CheckBox},
      {u"BUTTON", BS_CHECKBOX, WidgetKind::CheckBox},
      {u"BUTTON", BS_AUTORADIOBUTTON, WidgetKind::RadioButton},
      {u"BUTTON", BS_GROUPBOX, WidgetKind::GroupBox},
      {u"STATIC", SS_CENTER | SS_NOPREFIX, WidgetKind::Static},
      {u"STATIC", SS_ICON, WidgetKind::Icon},
      {u"EDIT", ES_AUTOHSCROLL | WS_BORDER, WidgetKind::Edit},
      {u"COMBOBOX", CBS_DROPDOWN | WS_VSCROLL, WidgetKind::ComboDropDown},
      {u"ComboBox", CBS_DROPDOWNLIST | CBS_SORT, WidgetKind::ComboDropList},
      {u"msctls_trackbar32", TBS_BOTH | TBS_NOTICKS, WidgetKind::Trackbar},
      {u"CommandBar", 0, WidgetKind::CommandBar},
      {u"MSCTLS_STATUSBAR32", SBARS_SIZEGRIP, WidgetKind::StatusBar},
      {u"VideoRenderer", 0, WidgetKind::Panel},
      {u"BUTTONS", BS_PUSHBUTTON, WidgetKind::Panel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.className.begin(), c.className.end()));
    EXPECT_EQ(ClassifyWindow(c.className, c.style), c.kind);
  }
}

// Pixel i has red i, green i + 100 and blue i + 200, so the red byte of a scaled pixel tells which
// source pixel it came from. Blue wraps beyond 255 from i = 56 on; the frames here have 16 pixels
// at most.
Frame MakeFrame(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  for (int i = 0; i < width * height; ++i) {
    frame.pixels.push_back(FramePixel(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 100),
                                      static_cast<std::uint8_t>(i + 200)));
  }
  return frame;
}

TEST(FrameScaler, NearestNeighbourUpAndDown) {
  const Frame twoByTwo = MakeFrame(2, 2);
  // Each target position maps to position * source size / target size, cut to a whole number. For
  // (0, 2) that is row 2 * 2 / 4 = 1 and column 0, which is source pixel 2.
  const auto up = ScaleNearest(twoByTwo, 4, 4);
  ASSERT_EQ(up.size(), 4u * 4u);
  auto pixel = [&](const std::vector<std::uint32_t>& image, int width, int x, int y) {
    return RedOf(image[static_cast<size_t>(y * width + x)]);
  };
  // Source pixel index (its red byte) at each target position.
  EXPECT_EQ(pixel(up, 4, 0, 0), 0);
  EXPECT_EQ(pixel(up, 4, 1, 1), 0);
  EXPECT_EQ(pixel(up, 4, 2, 0), 1);
  EXPECT_EQ(pixel(up, 4, 3, 3), 3);
  EXPECT_EQ(pixel(up, 4, 0, 2), 2);
  EXPECT_EQ(BlueOf(up[3 * 4 + 3]), 203);

  // Going from 4 columns to 2, target column 1 takes source column 1 * 4 / 2 = 2. The single row
  // takes source row 0.
  const auto down = ScaleNearest(MakeFrame(4, 4), 2, 1);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(RedOf(down[0]), 0);
  EXPECT_EQ(RedOf(down[1]), 2);
}

TEST(FrameScaler, MalformedFramesAndEmptyTargetsDrawNothing) {
  Frame shortBuffer = MakeFrame(4, 4);
  shortBuffer.pixels.resize(4 * 4 - 1);  // one pixel short: must not be read past its end
  Frame negative = MakeFrame(2, 2);
  negative.width = -2;
  const Frame empty{};
  // IsDrawable and ScaleNearest must agree: a frame whose sizes are not positive or do not fit its
  // buffer gives an empty image instead of a read outside it.
  for (const Frame* frame : std::initializer_list<const Frame*>{&shortBuffer, &negative, &empty}) {
    EXPECT_FALSE(IsDrawable(*frame));
    EXPECT_TRUE(ScaleNearest(*frame, 8, 8).empty());
  }
  // These frames are sound; here it is the target that has no area.
  EXPECT_TRUE(ScaleNearest(MakeFrame(2, 2), 0, 8).empty());
  EXPECT_TRUE(ScaleNearest(MakeFrame(2, 2), 8, -1).empty());
}

TEST(FrameMailbox, KeepsTheNewestFramePerWindowAndAsksForOneWakePerBatch) {
  FrameMailbox mailbox;
  // The handles are only keys of the mailbox, so made-up values are enough.
  auto a = reinterpret_cast<HWND>(0x10);
  auto b = reinterpret_cast<HWND>(0x20);
  auto first = std::make_shared<const Frame>(MakeFrame(1, 1));
  auto second = std::make_shared<const Frame>(MakeFrame(2, 2));
  // True means that the mailbox was empty and the caller has to wake the reader. The next two
  // posts return false because that wake is still due and will fetch their frames too.
  EXPECT_TRUE(mailbox.Post(a, first));
  EXPECT_FALSE(mailbox.Post(a, second));
  EXPECT_FALSE(mailbox.Post(b, first));
  auto taken = mailbox.TakeAll();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken.at(a), second);
  EXPECT_EQ(taken.at(b), first);
  EXPECT_EQ(first.use_count(), 2);  // here and in the batch: the one it replaced for `a` is released
  EXPECT_TRUE(mailbox.TakeAll().empty());
  // Taking the batch ends the pending wake, so the next post has to ask for a new one.
  EXPECT_TRUE(mailbox.Post(a, first));
}

TEST(FirstPlacement, DialogsCentreOverTheirOwnerOrTheScreenAndStayOnIt) {
  const Area screen{0, 0, 1024, 768};
  struct Case {
    const char* what;
    TopLevelKind kind;
    std::optional<Area> owner;
    int width, height;
    std::optional<Area> placed;
  };
  // Over the owner, x is 100 + (400 - 200) / 2 = 200. Near the right bottom, centring gives 850,
  // 650, which is pulled back to 1024 - 300 = 724 and 768 - 200 = 568. When a dialog is larger
  // than the screen, the left top limit wins over the right bottom one, so that its caption stays
  // within reach.
  const Case cases[] = {
      {"an ordinary window is the window manager's to place", TopLevelKind::Normal, Area{100, 100, 400, 300}, 200, 100,
       std::nullopt},
      {"over the owner", TopLevelKind::Dialog, Area{100, 100, 400, 300}, 200, 100, Area{200, 200, 200, 100}},
      {"on the screen without one", TopLevelKind::Dialog, std::nullopt, 224, 68, Area{400, 350, 224, 68}},
      {"kept on the screen near its left top", TopLevelKind::Dialog, Area{-300, -50, 200, 100}, 400, 300,
       Area{0, 0, 400, 300}},
      {"kept on the screen near its right bottom", TopLevelKind::Dialog, Area{900, 700, 200, 100}, 300, 200,
       Area{724, 568, 300, 200}},
      {"larger than the screen: its left top on it", TopLevelKind::Dialog, std::nullopt, 1200, 900,
       Area{0, 0, 1200, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<Area> placed = FirstPlacement(c.kind, c.owner, screen, c.width, c.height);
    // Both must be set or both empty before either is read below.
    ASSERT_EQ(placed.has_value(), c.placed.has_value());
    if (!placed) continue;
    EXPECT_EQ((std::vector<int>{placed->x, placed->y, placed->w, placed->h}),
              (std::vector<int>{c.placed->x, c.placed->y, c.placed->w, c.placed->h}));
  }
}

}  // namespace
}  // namespace ombrix::ui::fltk
