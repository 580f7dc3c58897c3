// The controls of the example cameras: what QUERYCTRL and QUERYMENU report, how G_CTRL and
// S_CTRL answer, and which controls their automatic masters make inactive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

// Holds two example cameras: webcam_ with ordinary controls and quirky_ with odd ones. The
// webcam's metadata node takes /dev/video1, so the second camera starts at /dev/video2. gtest
// builds a new fixture for each test and each parameter, so a value set in one case never reaches
// another.
class FakeControls : public ::testing::Test {
 protected:
  // Asks the webcam only; tests of the other camera call VIDIOC_QUERYCTRL themselves. The struct
  // is cleared first so that nothing remains from an earlier query.
  int Query(uint32_t id, v4l2_queryctrl* query) {
    *query = {};
    query->id = id;
    return webcam_.Call(VIDIOC_QUERYCTRL, *query);
  }
  // Stores the struct's value even when the call fails, so check the returned error before relying
  // on it.
  int Get(const File& file, uint32_t id, int32_t* value) {
    v4l2_control control{id, 0};
    const int error = file.Call(VIDIOC_G_CTRL, control);
    *value = control.value;
    return error;
  }
  // The value goes both ways: in as the request, out as what the driver made of it, for example
  // 4604 in and 4600 out.
  int Set(const File& file, uint32_t id, int32_t* value) {
    v4l2_control control{id, *value};
    const int error = file.Call(VIDIOC_S_CTRL, control);
    *value = control.value;
    return error;
  }
  bool Inactive(uint32_t id) {
    v4l2_queryctrl query;
    EXPECT_EQ(0, Query(id, &query));
    return query.flags & V4L2_CTRL_FLAG_INACTIVE;
  }

  std::unique_ptr<FakeDeviceIo> io_ = FakeSet({Example(kWebcam), Example(kMjpgCamera)});
  File webcam_{*io_, "/dev/video0"};
  File quirky_{*io_, "/dev/video2"};
};

TEST_F(FakeControls, QueryReportsTheDescribedRange) {
  v4l2_queryctrl query;
  ASSERT_EQ(0, Query(V4L2_CID_WHITE_BALANCE_TEMPERATURE, &query));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CTRL_TYPE_INTEGER), query.type);
  EXPECT_EQ("White Balance Temperature", std::string(reinterpret_cast<const char*>(query.name)));
  EXPECT_EQ(2800, query.minimum);
  EXPECT_EQ(6500, query.maximum);
  EXPECT_EQ(10, query.step);
  EXPECT_EQ(4600, query.default_value);
  ASSERT_EQ(0, Query(V4L2_CID_EXPOSURE_AUTO, &query));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CTRL_TYPE_MENU), query.type);
  // The range starts at 0 although the menu has no item 0. A menu's minimum and maximum bound the
  // index but do not promise an item at each one.
  EXPECT_EQ(0, query.minimum);
  EXPECT_EQ(3, query.maximum);
  EXPECT_EQ(3, query.default_value);
  ASSERT_EQ(0, Query(V4L2_CID_FOCUS_AUTO, &query));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CTRL_TYPE_BOOLEAN), query.type);
  EXPECT_EQ(EINVAL, Query(V4L2_CID_IRIS_ABSOLUTE, &query)) << "not described";
}

// NEXT_CTRL walks every control once, in ID order: user class first, then camera class.
TEST_F(FakeControls, NextControlEnumeratesAllInIdOrder) {
  std::vector<uint32_t> ids;
  v4l2_queryctrl query{};
  // The flag without an ID asks for the first control.
  query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
  while (webcam_.Call(VIDIOC_QUERYCTRL, query) == 0) {
    ids.push_back(query.id);
    // The answer replaces the ID with that of the control found, without the flag. Unless the flag
    // is added again, the next call would return the same control and the loop would never end.
    query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
  }
  // The sort check below accepts equal neighbours, so this exact count is what catches a control
  // listed twice, as well as one left out.
  ASSERT_EQ(19u, ids.size());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CID_BRIGHTNESS), ids.front());
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CID_ZOOM_ABSOLUTE), ids.back());
}

TEST_F(FakeControls, MenusListOnlyTheirItems) {
  std::vector<std::string> labels;
  // Walks the whole index range and records a refused index as "-", so the gaps at 0 and 2 show up
  // in their places.
  for (uint32_t index = 0; index <= 3; ++index) {
    v4l2_querymenu item{};
    item.id = V4L2_CID_EXPOSURE_AUTO;
    item.index = index;
    labels.push_back(webcam_.Call(VIDIOC_QUERYMENU, item) == 0 ? reinterpret_cast<const char*>(item.name) : "-");
  }
  EXPECT_EQ((std::vector<std::string>{"-", "Manual Mode", "-", "Aperture Priority Mode"}), labels);
  v4l2_querymenu item{};
  item.id = V4L2_CID_BRIGHTNESS;
  EXPECT_EQ(EINVAL, webcam_.Call(VIDIOC_QUERYMENU, item)) << "not a menu";
}

struct SetCase {
  const char* name;
  bool quirky;  // the MJPG camera, else the webcam
  uint32_t id;
  int32_t value;
  int error;
  int32_t result;  // what S_CTRL hands back and G_CTRL then reads, when it succeeds
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

// Adds parameters through WithParamInterface because FakeControls already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class FakeControlSets : public FakeControls, public ::testing::WithParamInterface<SetCase> {};

TEST_P(FakeControlSets, AnswerAsTheKernelDoes) {
  const SetCase& c = GetParam();
  const File& file = c.quirky ? quirky_ : webcam_;
  int32_t value = c.value;
  EXPECT_EQ(c.error, Set(file, c.id, &value));
  // A refused set has no result to compare, so the result field of the error cases is never read.
  if (c.error != 0) return;
  EXPECT_EQ(c.result, value);
  // Reads the value back separately, because S_CTRL could hand back a rounded value without having
  // stored it.
  ASSERT_EQ(0, Get(file, c.id, &value));
  EXPECT_EQ(c.result, value);
}

// Values between steps are rounded, counting from the minimum: 4604 is 1804 above 2800, which
// becomes 1800 and so 4600. A number outside the range gives ERANGE, while a menu index inside the
// range but without an item gives EINVAL. The range comes before the busy state, so zoom 9 gives
// ERANGE where zoom 2 gives EBUSY.
INSTANTIATE_TEST_SUITE_P(
    Values, FakeControlSets,
    ::testing::Values(SetCase{"InRange", false, V4L2_CID_BRIGHTNESS, 200, 0, 200},
                      SetCase{"BetweenSteps", false, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4604, 0, 4600},
                      SetCase{"StepThatDoesNotDivideTheRange", true, V4L2_CID_SHARPNESS, 6, 0, 4},
                      SetCase{"Negative", true, V4L2_CID_BRIGHTNESS, -64, 0, -64},
                      SetCase{"AboveTheRange", false, V4L2_CID_BRIGHTNESS, 256, ERANGE, 0},
                      SetCase{"BelowTheRange", false, V4L2_CID_ZOOM_ABSOLUTE, 99, ERANGE, 0},
                      SetCase{"BooleanOutOfRange", false, V4L2_CID_FOCUS_AUTO, 2, ERANGE, 0},
                      SetCase{"MenuItem", false, V4L2_CID_EXPOSURE_AUTO, 1, 0, 1},
                      SetCase{"MenuIndexItLacks", false, V4L2_CID_EXPOSURE_AUTO, 2, EINVAL, 0},
                      SetCase{"MenuPastItsRange", false, V4L2_CID_POWER_LINE_FREQUENCY, 3, ERANGE, 0},
                      SetCase{"UnknownControl", false, V4L2_CID_IRIS_ABSOLUTE, 1, EINVAL, 0},
                      SetCase{"Busy", true, V4L2_CID_ZOOM_ABSOLUTE, 2, EBUSY, 0},
                      SetCase{"BusyStillChecksTheRange", true, V4L2_CID_ZOOM_ABSOLUTE, 9, ERANGE, 0},
                      SetCase{"Failing", true, V4L2_CID_FOCUS_ABSOLUTE, 17, EIO, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeControls, WriteOnlyControlsCannotBeRead) {
  int32_t value = 1;
  EXPECT_EQ(EACCES, Get(quirky_, V4L2_CID_IRIS_RELATIVE, &value));
  EXPECT_EQ(0, Set(quirky_, V4L2_CID_IRIS_RELATIVE, &value));
  v4l2_queryctrl query{};
  query.id = V4L2_CID_IRIS_RELATIVE;
  ASSERT_EQ(0, quirky_.Call(VIDIOC_QUERYCTRL, query));
  EXPECT_TRUE(query.flags & V4L2_CTRL_FLAG_WRITE_ONLY);
  // An undescribed control gives EINVAL, where the write-only one above gave EACCES, so a program
  // can tell a missing control from an unreadable one.
  EXPECT_EQ(EINVAL, Get(quirky_, V4L2_CID_IRIS_ABSOLUTE, &value));
}

TEST_F(FakeControls, ReadOnlyControlsCannotBeWritten) {
  // Uses a small camera of its own, separate from the fixture's two, to get a read-only control.
  auto io = FakeSet({Described("format GREY\nsize 64x64 interval 1/30\ncontrol privacy bool 0 read-only\n")});
  File file(*io, "/dev/video0");
  int32_t value = 1;
  EXPECT_EQ(EACCES, Set(file, V4L2_CID_PRIVACY, &value));
  EXPECT_EQ(0, Get(file, V4L2_CID_PRIVACY, &value));
  // The refused write asked for 1, so reading 0 shows that nothing was stored.
  EXPECT_EQ(0, value);
}

// Quirks survive as written: defaults outside the range, a menu default past its last item, and
// a current value that differs from the default.
TEST_F(FakeControls, QuirkyDefaultsAreReportedAsDescribed) {
  v4l2_queryctrl query{};
  query.id = V4L2_CID_WHITE_BALANCE_TEMPERATURE;
  ASSERT_EQ(0, quirky_.Call(VIDIOC_QUERYCTRL, query));
  EXPECT_EQ(57343, query.default_value);
  EXPECT_GT(query.default_value, query.maximum);
  // Only the ID is changed for the second query; the successful call fills in the fields checked
  // below.
  query.id = V4L2_CID_POWER_LINE_FREQUENCY;
  ASSERT_EQ(0, quirky_.Call(VIDIOC_QUERYCTRL, query));
  EXPECT_EQ(3, query.default_value);
  EXPECT_EQ(2, query.maximum);
  int32_t value = 0;
  ASSERT_EQ(0, Get(quirky_, V4L2_CID_EXPOSURE_ABSOLUTE, &value));
  EXPECT_EQ(156, value);
}

// Setting master to value should leave the slave control's inactive flag equal to the last field.
struct InactiveCase {
  const char* name;
  uint32_t master;
  int32_t value;
  uint32_t slave;
  bool inactive;
};

void PrintTo(const InactiveCase& c, std::ostream* os) { *os << c.name; }

class FakeInactiveControls : public FakeControls, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(FakeInactiveControls, FollowTheirAutomaticMaster) {
  const InactiveCase& c = GetParam();
  int32_t value = c.value;
  // The webcam starts with its automatic controls on, so the manual cases have to clear a flag
  // that was set, while the automatic ones confirm that it stays.
  ASSERT_EQ(0, Set(webcam_, c.master, &value));
  EXPECT_EQ(c.inactive, Inactive(c.slave));
  // The master itself has to stay active, or a program that greys out inactive controls could not
  // switch the automatic mode off again.
  EXPECT_FALSE(Inactive(c.master));
}

// White balance and focus have boolean masters, with 1 for automatic. The exposure master is a
// menu, where the automatic choice is aperture priority (3) and the manual one is 1, so its value
// cannot be treated as on or off.
INSTANTIATE_TEST_SUITE_P(
    Masters, FakeInactiveControls,
    ::testing::Values(
        InactiveCase{"WhiteBalanceAuto", V4L2_CID_AUTO_WHITE_BALANCE, 1, V4L2_CID_WHITE_BALANCE_TEMPERATURE, true},
        InactiveCase{"WhiteBalanceManual", V4L2_CID_AUTO_WHITE_BALANCE, 0, V4L2_CID_WHITE_BALANCE_TEMPERATURE, false},
        InactiveCase{"ExposureAperturePriority", V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_APERTURE_PRIORITY,
                     V4L2_CID_EXPOSURE_ABSOLUTE, true},
        InactiveCase{"ExposureManual", V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL, V4L2_CID_EXPOSURE_ABSOLUTE, false},
        InactiveCase{"FocusAuto", V4L2_CID_FOCUS_AUTO, 1, V4L2_CID_FOCUS_ABSOLUTE, true},
        InactiveCase{"FocusManual", V4L2_CID_FOCUS_AUTO, 0, V4L2_CID_FOCUS_ABSOLUTE, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets nothing first, so it shows the state that the description alone produces. Brightness
// follows none of the masters tested above and serves as the contrast.
TEST_F(FakeControls, TheWebcamStartsWithItsAutomaticsOn) {
  EXPECT_TRUE(Inactive(V4L2_CID_WHITE_BALANCE_TEMPERATURE));
  EXPECT_TRUE(Inactive(V4L2_CID_EXPOSURE_ABSOLUTE));
  EXPECT_TRUE(Inactive(V4L2_CID_FOCUS_ABSOLUTE));
  EXPECT_FALSE(Inactive(V4L2_CID_BRIGHTNESS));
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
