// The two camera property dialogs, headless, on a camera double whose ranges, values and modes
// come from a table; every gesture goes through the windowing core's input entry points.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_globals.h"
#include "app/camera_properties_dialog.h"
#include "app/resources/app_resources.h"
#include "app/resources/resource_ids.h"
#include "app/video_properties_dialog.h"
#include "platform/kernel/debug_output.h"
#include "platform/ui/controls.h"
#include "platform/ui/input.h"
#include "platform/ui/resources.h"
#include "tests/app/modal_dialog_script.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/property_doubles.h"

namespace {

using ombrix::capture::testing::FakeCameraControl;
using ombrix::capture::testing::FakeProperty;
using ombrix::capture::testing::FakeVideoProcAmp;
using ombrix::capture::testing::PropertyCalls;
using ombrix::kernel::testing::DebugOutputCapture;
namespace input = ombrix::ui::input;
using Rows = std::array<PropertyControlRow, 8>;

// Only its address is used, as an instance handle that is not null and unique within the process.
char g_instanceAnchor;
HINSTANCE TestInstance() { return reinterpret_cast<HINSTANCE>(&g_instanceAnchor); }

// What a test needs to know of one dialog.
struct DialogCase {
  // Lets one set of tests run against both dialogs. Controls are found by row, while the camera
  // double logs calls by property index, and layoutOrder translates between the two.
  const char* name;
  void (*open)(HWND owner);
  const char16_t* caption;
  CameraPropertySet set;
  Rows* rows;
  std::vector<LONG> layoutOrder;  // the property index of each row, top to bottom
  int defaultId, okId, cancelId, applyId;
  friend void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }
};

// The indices skip 6, so the last two rows hold properties 7 and 8.
const DialogCase kVideoDialog{"Video",
                              ombrix::app::OpenVideoPropertiesDialog,
                              u"Camera Video  Properties",
                              PROPERTY_VIDPROCAMP,
                              &g_VideoPropertyRows,
                              {0, 1, 2, 3, 4, 5, 7, 8},
                              IDC_VIDEO_PROPERTIES_DEFAULT,
                              IDC_OK_BUTTON,
                              IDC_VIDEO_PROPERTIES_CANCEL,
                              IDC_VIDEO_PROPERTIES_APPLY};
// Rows 4 and 5 hold properties 5 and 4, so here a row number cannot stand in for a property index.
const DialogCase kCameraDialog{"Camera",
                               ombrix::app::OpenCameraPropertiesDialog,
                               u"Camera Control  Properties",
                               PROPERTY_CAMERACONTROL,
                               &g_CameraPropertyRows,
                               {0, 1, 2, 3, 5, 4, 6, 7},
                               IDC_CAMERA_PROPERTIES_DEFAULT,
                               IDC_CAMERA_PROPERTIES_OK,
                               IDC_CAMERA_PROPERTIES_CANCEL,
                               IDC_CAMERA_PROPERTIES_APPLY};

std::u16string TextOf(HWND dialog, int id) {
  WCHAR text[64] = {};
  GetDlgItemTextW(dialog, id, text, 64);
  return text;
}
bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
LONG Position(HWND dialog, int trackbarId) {
  return static_cast<LONG>(SendDlgItemMessageW(dialog, trackbarId, TBM_GETPOS, 0, 0));
}

// Puts camera doubles behind the process-wide framework and opens a real dialog on them. A test
// shapes Properties() first, then Run opens the dialog and performs the gestures, and afterwards
// the doubles' logs are compared. The doubles live as long as the test, so values and logs carry
// over from one Run to the next within it.
class PropertyDialogTest : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    ombrix::app::RegisterAppResources(TestInstance());
    g_hInstance = TestInstance();
    // The dialogs change these process-wide tables, for instance by leaving a row out for good
    // once it was found unsupported. Without the copy, one test's unsupported row would be missing
    // in the next.
    savedVideoRows_ = g_VideoPropertyRows;
    savedCameraRows_ = g_CameraPropertyRows;
    inspect_.CameraControl() = cameraControl_.Get();
    inspect_.VideoProcAmp() = videoProcAmp_.Get();
    // Every row of the dialog's set supported in manual mode, value 50 of 0..100.
    for (LONG index : Dialog().layoutOrder) Properties()[index] = FakeProperty{};
  }
  void TearDown() override {
    g_VideoPropertyRows = savedVideoRows_;
    g_CameraPropertyRows = savedCameraRows_;
    // The framework outlives the test, so its references to the doubles are released here.
    inspect_.CameraControl().Reset();
    inspect_.VideoProcAmp().Reset();
    ombrix::ui::UnregisterResources(TestInstance());
  }

  const DialogCase& Dialog() const { return GetParam(); }
  // Keyed by property index. An index missing from the map is a property the camera does not
  // support, which is how tests take rows away.
  std::map<LONG, FakeProperty>& Properties() {
    return Dialog().set == PROPERTY_VIDPROCAMP ? videoProcAmp_->properties : cameraControl_->properties;
  }
  const PropertyCalls& Calls() {
    return Dialog().set == PROPERTY_VIDPROCAMP ? videoProcAmp_->calls : cameraControl_->calls;
  }
  PropertyCalls Writes() {
    return Dialog().set == PROPERTY_VIDPROCAMP ? videoProcAmp_->Writes() : cameraControl_->Writes();
  }
  // The property and controls of row r.
  LONG Index(int r) const { return Dialog().layoutOrder[r]; }
  const PropertyControlRow& Row(int r) const { return (*Dialog().rows)[r]; }
  // The writes to row r's property, in order.
  PropertyCalls WritesOf(int r) {
    PropertyCalls writes;
    // The space after the index ends the number, so a search for index 1 could not match a longer
    // number starting with 1.
    for (const std::string& write : Writes())
      if (write.rfind("set " + std::to_string(Index(r)) + " ", 0) == 0) writes.push_back(write);
    return writes;
  }
  // Spells a write as the doubles log it: property index, value, mode flag. Flag 1 is automatic
  // and 2 is manual, so "set 0 70 2" sets property 0 to 70 by hand.
  std::string Write(int r, LONG value, LONG flags) const {
    return "set " + std::to_string(Index(r)) + " " + std::to_string(value) + " " + std::to_string(flags);
  }

  // Opens the dialog and runs the steps on it; true when they closed it.
  bool Run(std::vector<ModalDialogScript::Step> steps) {
    // Returns only after the dialog has ended, so the writes can be compared right after it.
    return ModalDialogScript::Run([this] { Dialog().open(nullptr); }, Dialog().caption, std::move(steps));
  }
  void Press(HWND dialog, int id) { ASSERT_TRUE(input::Click(GetDlgItem(dialog, id))); }

  ComPtr<FakeCameraControl> cameraControl_ = FakeCameraControl::Make();
  ComPtr<FakeVideoProcAmp> videoProcAmp_ = FakeVideoProcAmp::Make();
  CaptureFrameworkInspector inspect_{g_CaptureFramework};
  DebugOutputCapture output_;
  Rows savedVideoRows_{};
  Rows savedCameraRows_{};
};

TEST_P(PropertyDialogTest, SetUpReadsEachRowInLayoutOrderAtTheScreensCorner) {
  // The fields are minimum, maximum, default, supported modes, value and current mode. Supported
  // modes add up: 1 is automatic, 2 manual, 3 both.
  Properties()[Index(3)] = FakeProperty{-64, 64, 0, 2, -10, 2};
  EXPECT_TRUE(Run({[&](HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    for (int r = 0; r < 8; ++r) {
      EXPECT_TRUE(Enabled(dialog, Row(r).trackbarId)) << r;
      EXPECT_FALSE(Enabled(dialog, Row(r).autoBoxId)) << r;  // manual only
      EXPECT_EQ(Row(r).trackbar, GetDlgItem(dialog, Row(r).trackbarId));
    }
    // A negative value keeps its sign in the box and on the trackbar.
    EXPECT_EQ(TextOf(dialog, Row(3).valueBoxId), u"-10");
    EXPECT_EQ(Position(dialog, Row(3).trackbarId), -10);
    EXPECT_EQ(SendDlgItemMessageW(dialog, Row(3).trackbarId, TBM_GETRANGEMIN, 0, 0), -64);
    EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), u"50");
    EXPECT_FALSE(Enabled(dialog, Dialog().applyId));
    Press(dialog, Dialog().okId);
  }}));
  // Set-up asks for the range and then the value, row by row. OK reads the values once more to
  // save them, and with nothing changed it writes none.
  PropertyCalls expected;
  for (int r = 0; r < 8; ++r) {
    expected.push_back("range " + std::to_string(Index(r)));
    expected.push_back("get " + std::to_string(Index(r)));
  }
  for (int r = 0; r < 8; ++r) expected.push_back("get " + std::to_string(Index(r)));  // OK saves
  EXPECT_EQ(Calls(), expected);
}

// Opens the dialog three times so that Default with OK, Cancel and the close box are each tried
// with no usable row. The log may hold range queries alone: a row whose range fails is not asked
// for its value.
TEST_P(PropertyDialogTest, ACameraSupportingNothingShowsEveryRowDisabledAndWritesNothing) {
  Properties().clear();
  EXPECT_TRUE(Run({[&](HWND dialog) {
                     for (int r = 0; r < 8; ++r) {
                       EXPECT_FALSE(Enabled(dialog, Row(r).trackbarId)) << r;
                       EXPECT_FALSE(Enabled(dialog, Row(r).valueBoxId)) << r;
                       EXPECT_FALSE(Enabled(dialog, Row(r).autoBoxId)) << r;
                     }
                     EXPECT_FALSE(Enabled(dialog, Dialog().applyId));
                     Press(dialog, Dialog().defaultId);
                   },
                   [&](HWND dialog) {
                     EXPECT_FALSE(Enabled(dialog, Dialog().applyId));
                     Press(dialog, Dialog().okId);
                   }}));
  EXPECT_TRUE(Run({[&](HWND dialog) { Press(dialog, Dialog().cancelId); }}));
  EXPECT_TRUE(Run({[&](HWND dialog) { ASSERT_TRUE(input::PressCloseBox(dialog)); }}));
  EXPECT_TRUE(Writes().empty());
  for (const std::string& call : Calls()) EXPECT_EQ(call.rfind("range ", 0), 0u) << call;
}

// Compares two gestures on different rows, a drag and a key step, and then Cancel, which has to
// undo both although the camera already has the new values.
TEST_P(PropertyDialogTest, MovingATrackbarWritesAtOnceAndCancelPutsTheSavedValueBack) {
  EXPECT_TRUE(Run({[&](HWND dialog) {
                     ASSERT_TRUE(input::DragTrackbar(GetDlgItem(dialog, Row(0).trackbarId), {60, 70}));
                     EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), u"70");
                     EXPECT_TRUE(Enabled(dialog, Dialog().applyId));
                     // A key step is written once its key is released.
                     ASSERT_TRUE(input::Focus(GetDlgItem(dialog, Row(1).trackbarId)));
                     // The step is checked in the next script step, a later turn of the dialog's
                     // loop, because the posted key has to be handled first.
                     ASSERT_TRUE(input::PressKey(VK_RIGHT));
                   },
                   [&](HWND dialog) {
                     EXPECT_EQ(TextOf(dialog, Row(1).valueBoxId), u"51");
                     Press(dialog, Dialog().cancelId);
                     // The trackbars show the saved values before the dialog goes.
                     EXPECT_EQ(Position(dialog, Row(0).trackbarId), 50);
                     EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), u"50");
                   }}));
  // The drag writes 60 and 70 as it passes them, then 70 twice more as it ends. The key step adds
  // a single write of 51.
  PropertyCalls expected = {Write(0, 60, 2), Write(0, 70, 2), Write(0, 70, 2), Write(0, 70, 2), Write(1, 51, 2)};
  // Cancel writes the saved value of all eight rows, including the six that nobody moved.
  for (int r = 0; r < 8; ++r) expected.push_back(Write(r, 50, 2));
  EXPECT_EQ(Writes(), expected);
  EXPECT_EQ(Properties()[Index(0)].value, 50);
}

// The first dialog saves 80 on OK. The second moves to 10 and is closed by its box, which must
// return to 80 and not to the 50 from before the first dialog.
TEST_P(PropertyDialogTest, OkKeepsTheNewValuesForTheNextCancel) {
  EXPECT_TRUE(Run({[&](HWND dialog) {
    ASSERT_TRUE(input::DragTrackbar(GetDlgItem(dialog, Row(2).trackbarId), {80}));
    Press(dialog, Dialog().okId);
  }}));
  EXPECT_TRUE(Run({[&](HWND dialog) {
    EXPECT_EQ(Position(dialog, Row(2).trackbarId), 80);
    ASSERT_TRUE(input::DragTrackbar(GetDlgItem(dialog, Row(2).trackbarId), {10}));
    ASSERT_TRUE(input::PressCloseBox(dialog));
  }}));
  // Restoring goes through the rows in order, so the last write belongs to row 7.
  EXPECT_EQ(Writes().back(), Write(7, 50, 2));
  EXPECT_EQ(Properties()[Index(2)].value, 80);
}

TEST_P(PropertyDialogTest, ARowInAutomaticModeComesUpCheckedWithApplyStillDisabled) {
  // Supports both modes and is in automatic mode now, with 65 as its present value. The box shows
  // "Auto" in place of the number.
  Properties()[Index(1)] = FakeProperty{0, 100, 40, 3, 65, 1};
  EXPECT_TRUE(Run({[&](HWND dialog) {
    EXPECT_EQ(IsDlgButtonChecked(dialog, Row(1).autoBoxId), BST_CHECKED);
    EXPECT_TRUE(Enabled(dialog, Row(1).autoBoxId));
    EXPECT_EQ(TextOf(dialog, Row(1).valueBoxId), u"Auto");
    EXPECT_FALSE(Enabled(dialog, Row(1).valueBoxId));
    EXPECT_FALSE(Enabled(dialog, Row(1).trackbarId));
    EXPECT_FALSE(Enabled(dialog, Dialog().applyId));
    // Default and Cancel leave a row that came up automatic alone.
    Press(dialog, Dialog().defaultId);
    Press(dialog, Dialog().cancelId);
  }}));
  // The row's single write is the one made at set-up, which switches it to automatic with value 0.
  EXPECT_EQ(WritesOf(1), (PropertyCalls{Write(1, 0, 1)}));
  // One write at set-up, seven for Default and seven for Cancel make 15; the automatic row takes
  // no part in the last two.
  EXPECT_EQ(Writes().size(), 1u + 7u + 7u);
}

TEST_P(PropertyDialogTest, UncheckingAnAutoOnlyRowOnlyEnablesApply) {
  // Supports automatic mode alone. Clearing its box therefore has no manual mode to switch to:
  // slider and value box stay disabled and nothing is written.
  Properties()[Index(4)] = FakeProperty{0, 100, 40, 1, 65, 1};
  EXPECT_TRUE(Run({[&](HWND dialog) { Press(dialog, Row(4).autoBoxId); },
                   [&](HWND dialog) {
                     EXPECT_EQ(IsDlgButtonChecked(dialog, Row(4).autoBoxId), BST_UNCHECKED);
                     EXPECT_FALSE(Enabled(dialog, Row(4).trackbarId));
                     EXPECT_FALSE(Enabled(dialog, Row(4).valueBoxId));
                     EXPECT_EQ(TextOf(dialog, Row(4).valueBoxId), u"Auto");
                     EXPECT_TRUE(Enabled(dialog, Dialog().applyId));
                     Press(dialog, Dialog().okId);
                   }}));
  EXPECT_EQ(Writes(), (PropertyCalls{Write(4, 0, 1)}));  // the set-up's switch to automatic only
}

TEST_P(PropertyDialogTest, AutoThenDefaultWritesTheDefaultManuallyAndKeepsTheBoxChecked) {
  // Defaults of 30 and 20 differ from the present value 50, so the effect of Default shows on rows
  // 0 and 5.
  Properties()[Index(0)] = FakeProperty{0, 100, 30, 3, 50, 2};
  Properties()[Index(5)].defaultValue = 20;
  EXPECT_TRUE(Run({[&](HWND dialog) {
                     Press(dialog, Row(0).autoBoxId);
                     EXPECT_FALSE(Enabled(dialog, Row(0).trackbarId));
                     EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), u"Auto");
                     Press(dialog, Dialog().defaultId);
                   },
                   [&](HWND dialog) {
                     // Default moves the hidden position to 30 and writes it with the manual flag,
                     // but leaves the check mark and the disabled controls as they were.
                     EXPECT_EQ(IsDlgButtonChecked(dialog, Row(0).autoBoxId), BST_CHECKED);
                     EXPECT_FALSE(Enabled(dialog, Row(0).trackbarId));
                     EXPECT_FALSE(Enabled(dialog, Row(0).valueBoxId));
                     EXPECT_EQ(Position(dialog, Row(0).trackbarId), 30);
                     EXPECT_EQ(Position(dialog, Row(5).trackbarId), 20);
                     EXPECT_EQ(TextOf(dialog, Row(5).valueBoxId), u"20");
                     Press(dialog, Dialog().okId);
                   }}));
  PropertyCalls expected = {Write(0, 0, 1)};
  // After the switch to automatic, Default writes all eight rows in order, row 0 included, because
  // that row came up in manual mode. OK adds no write.
  for (int r = 0; r < 8; ++r) expected.push_back(Write(r, r == 0 ? 30 : r == 5 ? 20 : 50, 2));
  EXPECT_EQ(Writes(), expected);
}

// How a row came up decides whether Cancel restores it, and clearing the box or pressing Apply
// does not change that.
TEST_P(PropertyDialogTest, ApplyWithTheBoxUncheckedKeepsTheAutoMarkOfARowThatCameUpAutomatic) {
  Properties()[Index(6)] = FakeProperty{0, 100, 40, 3, 65, 1};
  EXPECT_TRUE(Run({[&](HWND dialog) { Press(dialog, Row(6).autoBoxId); },
                   [&](HWND dialog) {
                     EXPECT_TRUE(Enabled(dialog, Row(6).trackbarId));
                     // Clearing the box brings back the camera's last value, 65, and writes it in
                     // manual mode.
                     EXPECT_EQ(TextOf(dialog, Row(6).valueBoxId), u"65");
                     ASSERT_TRUE(input::DragTrackbar(GetDlgItem(dialog, Row(6).trackbarId), {90}));
                     Press(dialog, Dialog().applyId);
                     Press(dialog, Dialog().cancelId);
                   }}));
  // Cancel restores the other seven rows only.
  EXPECT_EQ(WritesOf(6),
            (PropertyCalls{Write(6, 0, 1), Write(6, 65, 2), Write(6, 90, 2), Write(6, 90, 2), Write(6, 90, 2)}));
  // Row 6 has five writes: automatic at set-up, 65 on clearing the box, and 90 three times for the
  // drag. Apply adds none, and Cancel adds the other seven rows.
  EXPECT_EQ(Writes().size(), 5u + 7u);
}

TEST_P(PropertyDialogTest, ARowOnceUnsupportedStaysOutEvenWhenTheCameraLaterSupportsIt) {
  const FakeProperty supported = Properties()[Index(2)];
  // Missing during the first run and put back before the second. The dialog must go by what it
  // noted in its row table, not by what the camera supports now.
  Properties().erase(Index(2));
  EXPECT_TRUE(Run({[&](HWND dialog) { Press(dialog, Dialog().okId); }}));
  Properties()[Index(2)] = supported;
  EXPECT_TRUE(Run({[&](HWND dialog) {
    EXPECT_FALSE(Enabled(dialog, Row(2).trackbarId));
    EXPECT_FALSE(Enabled(dialog, Row(2).valueBoxId));
    EXPECT_EQ(Row(2).trackbar, nullptr);
    Press(dialog, Dialog().defaultId);
    Press(dialog, Dialog().cancelId);
  }}));
  EXPECT_TRUE(WritesOf(2).empty());
  // Seven rows are left, written once by Default and once by Cancel.
  EXPECT_EQ(Writes().size(), 14u);  // Default and Cancel for the seven others
}

// A range past 32767: the video dialog packs it into 16-bit halves and cuts positions to 16
// bits; the camera dialog takes the whole numbers.
struct WideRange {
  LONG trackbarMax;      // as the trackbar holds 0..40000
  LONG writtenPosition;  // what a drag to 35000 writes
  const char16_t* shownPosition;
};
WideRange WideRangeOf(CameraPropertySet set) {
  // 40000 does not fit a signed 16-bit half and comes out as 40000 - 65536 = -25536. The camera
  // dialog keeps 40000.
  return set == PROPERTY_VIDPROCAMP ? WideRange{-25536, 0, u"0"} : WideRange{40000, 35000, u"35000"};
}

// Both give back the whole saved value on Cancel.
TEST_P(PropertyDialogTest, ARangePast16BitsReachesTheTrackbarAndTheCameraAsWideAsTheDialogTakesIt) {
  const WideRange c = WideRangeOf(Dialog().set);
  Properties()[Index(0)] = FakeProperty{0, 40000, 20000, 2, 30000, 2};
  EXPECT_TRUE(Run({[&](HWND dialog) {
    HWND trackbar = GetDlgItem(dialog, Row(0).trackbarId);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), c.trackbarMax);
    // The box takes the camera's value itself, so 30000 appears whole in both dialogs, whatever
    // the trackbar made of the range.
    EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), u"30000");
    ASSERT_TRUE(input::DragTrackbar(trackbar, {35000}));
    EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), c.shownPosition);
    Press(dialog, Dialog().cancelId);
  }}));
  const std::string moved = Write(0, c.writtenPosition, 2);
  // A drag to one position is written three times. Cancel then writes the saved 30000, which never
  // went through the trackbar.
  EXPECT_EQ(WritesOf(0), (PropertyCalls{moved, moved, moved, Write(0, 30000, 2)}));
}

// The digits and the minus sign are ASCII, so widening them one by one gives the right UTF-16
// text.
std::u16string Decimal(LONG value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Replaces the focused box's text as a user does: backspaces over what it shows, then the text.
void RetypeFocusedBox(std::u16string_view text) {
  // Six backspaces are more than the longest text these tests retype, and the surplus does nothing
  // in an empty box.
  ASSERT_TRUE(input::TypeText(u"\b\b\b\b\b\b"));
  if (!text.empty()) {
    ASSERT_TRUE(input::TypeText(text));
  }
}

TEST_P(PropertyDialogTest, ATypedValueIsAppliedOnLeavingTheBoxAndCancelRestoresIt) {
  // One typed text with its outcome. A refused text puts 50 back, writes nothing and leaves Apply
  // disabled; an accepted one is written even when it equals the present value.
  struct Case {
    const char* what;
    LONG max, step;
    std::u16string typed;
    LONG shown;    // the box and the trackbar afterwards
    bool written;  // the camera got `shown`
  };
  // Clamping and rounding to the step, with numbers: 999 becomes 100 and -5 becomes 0. With step
  // 10, 44 goes to 40 and 45 to 50. With maximum 95, 96 would land on 100, beyond the range, so it
  // falls back to 90.
  const Case cases[] = {
      {"a number in range", 100, 1, u"73", 73, true},
      {"the value it has", 100, 1, u"50", 50, true},
      {"above the maximum is clamped", 100, 1, u"999", 100, true},
      {"below the minimum is clamped", 100, 1, u"-5", 0, true},
      {"letters are refused", 100, 1, u"abc", 50, false},
      {"an empty box is refused", 100, 1, u"", 50, false},
      {"a number followed by letters is refused", 100, 1, u"12ab", 50, false},
      {"snapped down to the step", 100, 10, u"44", 40, true},
      {"snapped up to the step", 100, 10, u"45", 50, true},
      {"a snap past the maximum falls back a step", 95, 10, u"96", 90, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Properties()[Index(0)] = FakeProperty{0, c.max, 50, 2, 50, 2, S_OK, S_OK, S_OK, c.step};
    // The double's log grows across the cases, so the writes made so far are counted and skipped
    // in the comparison.
    const size_t writesBefore = WritesOf(0).size();
    EXPECT_TRUE(Run({[&](HWND dialog) {
      ASSERT_TRUE(input::Click(GetDlgItem(dialog, Row(0).valueBoxId)));
      RetypeFocusedBox(c.typed);
      // Moving the focus away is what applies the typed text; until then the camera has not been
      // written.
      ASSERT_TRUE(input::Focus(GetDlgItem(dialog, Row(1).trackbarId)));
      EXPECT_EQ(TextOf(dialog, Row(0).valueBoxId), Decimal(c.shown));
      EXPECT_EQ(Position(dialog, Row(0).trackbarId), c.shown);
      EXPECT_EQ(Properties()[Index(0)].value, c.written ? c.shown : 50);
      EXPECT_EQ(Enabled(dialog, Dialog().applyId), c.written);
      Press(dialog, Dialog().cancelId);
    }}));
    PropertyCalls expected;
    if (c.written) expected.push_back(Write(0, c.shown, 2));
    // Cancel writes the saved value even when the text was refused and the camera still holds 50.
    // It also gives the next case the same starting point.
    expected.push_back(Write(0, 50, 2));  // Cancel
    const PropertyCalls all = WritesOf(0);
    EXPECT_EQ(PropertyCalls(all.begin() + static_cast<std::ptrdiff_t>(writesBefore), all.end()), expected);
    EXPECT_EQ(Properties()[Index(0)].value, 50);
  }
}

TEST_P(PropertyDialogTest, EnterInAValueBoxAppliesItAndKeepsTheDialogOpen) {
  EXPECT_TRUE(Run({[&](HWND dialog) {
                     ASSERT_TRUE(input::Click(GetDlgItem(dialog, Row(2).valueBoxId)));
                     RetypeFocusedBox(u"20");
                     ASSERT_TRUE(input::PressKey(VK_RETURN));
                   },
                   [&](HWND dialog) {
                     EXPECT_TRUE(IsWindowVisible(dialog));
                     // The typed value reached slider and camera while the dialog stayed open, so
                     // Enter here must not press OK.
                     EXPECT_EQ(Position(dialog, Row(2).trackbarId), 20);
                     EXPECT_EQ(Properties()[Index(2)].value, 20);
                     // Nothing typed since: leaving the box writes nothing more.
                     ASSERT_TRUE(input::Focus(GetDlgItem(dialog, Row(3).trackbarId)));
                     // Escape restores 50, the second and last write to this row. A second write
                     // of 20 would mean that leaving the box had applied the same text twice.
                     ASSERT_TRUE(input::PressKey(VK_ESCAPE));
                   }}));
  EXPECT_EQ(WritesOf(2), (PropertyCalls{Write(2, 20, 2), Write(2, 50, 2)}));
  EXPECT_EQ(Properties()[Index(2)].value, 50);
}

// Escape is the close box, which restores; Enter outside a value box presses OK, which keeps.
TEST_P(PropertyDialogTest, EscapeRestoresAsTheCloseBoxAndEnterKeepsAsOk) {
  struct Case {
    UINT key;
    LONG kept;
  };
  // Escape has to come first. It leaves 50 in place, whereas Enter saves 80, and a later Escape
  // would then restore 80 instead of the expected 50. In both cases the drag has already written
  // 80, so Escape must write the old value back.
  for (const Case& c : {Case{VK_ESCAPE, 50}, Case{VK_RETURN, 80}}) {
    SCOPED_TRACE(c.key);
    EXPECT_TRUE(Run({[&](HWND dialog) {
      ASSERT_TRUE(input::DragTrackbar(GetDlgItem(dialog, Row(4).trackbarId), {80}));
      ASSERT_TRUE(input::PressKey(c.key));
    }}));
    EXPECT_EQ(Properties()[Index(4)].value, c.kept);
  }
}

// Runs the tests above once per dialog, with "Video" or "Camera" as the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(BothDialogs, PropertyDialogTest, ::testing::Values(kVideoDialog, kCameraDialog),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return std::string(info.param.name); });

}  // namespace
