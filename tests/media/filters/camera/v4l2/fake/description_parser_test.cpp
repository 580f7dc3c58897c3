/*
 * Feeds camera descriptions to the parser and checks either the fields of the resulting camera or
 * the exact text of the error. Valid input comes from the two example cameras and from short texts
 * written in the tests. Invalid input is a table of texts, each paired with its complete message.
 * Apart from the examples and one missing file, the text is passed in directly together with a
 * source name, which the parser puts at the front of its messages.
 */
#include "media/filters/camera/v4l2/fake/description_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

TEST(DescriptionParser, ReadsTheWebcamExample) {
  const CameraDescription camera = Example(kWebcam);
  EXPECT_EQ("USB Camera: USB Camera", camera.card);
  EXPECT_EQ("usb-0000:00:14.0-1", camera.busInfo);
  EXPECT_TRUE(camera.metadataNode);
  ASSERT_EQ(2u, camera.formats.size());
  EXPECT_EQ(V4L2_PIX_FMT_YUYV, camera.formats[0].fourcc);
  EXPECT_EQ(3u, camera.formats[0].sizes.size());
  // The same number that the NEXT_CTRL walk in the control tests counts, so adding a control to
  // the example means changing both.
  EXPECT_EQ(19u, camera.controls.size());
}

TEST(DescriptionParser, ReadsTheMjpgExample) {
  const CameraDescription camera = Example(kMjpgCamera);
  ASSERT_EQ(1u, camera.formats.size());
  // With at(), an empty size list throws and fails the test, where operator[] would read past the
  // end.
  const SizeChoice& range = camera.formats[0].sizes.at(0);
  EXPECT_EQ(RangeKind::Stepwise, range.kind);
  EXPECT_EQ(16u, range.stepWidth);
  EXPECT_TRUE(camera.mjpgWithoutHuffmanTables);
}

TEST(DescriptionParser, ReadsMisbehaviourAndMenus) {
  const CameraDescription camera = Described(
      "format YUYV\n"
      "size 640x480 interval stepwise 1/30-1/5 step 1/30\n"
      "drop frames 10-12\n"
      "drop frames 40\n"
      "corrupt every 50 flagged\n"
      "unplug after 300\n"
      "control exposure_auto menu 0 3 3 items 1:Manual Mode, 3: Aperture Priority Mode\n"
      "control gain int 0 255 1 0 busy value 64\n");
  // Each drop line adds a range of its own, kept in the order written.
  ASSERT_EQ(2u, camera.dropped.size());
  EXPECT_EQ(10u, camera.dropped[0].first);
  EXPECT_EQ(12u, camera.dropped[0].last);
  // A single frame number is stored as a range that ends on that same frame.
  EXPECT_EQ(40u, camera.dropped[1].last);
  EXPECT_EQ(50u, camera.corruptEvery);
  EXPECT_EQ(Corruption::Flagged, camera.corruption);
  // The 0 stands in for a missing value and makes the check fail normally. It cannot be mistaken
  // for a parsed count, since the statement accepts only 1 or more.
  EXPECT_EQ(300u, camera.unplugAfterFrames.value_or(0));
  // The menu's range covers four indexes, but only the items written out are stored, so a position
  // in this list is not the menu index: index 3 sits at position 1.
  ASSERT_EQ(2u, camera.controls[0].items.size());
  // The text has a space after "3:", which is trimmed from the label.
  EXPECT_EQ("Aperture Priority Mode", camera.controls[0].items[1].label);
  EXPECT_TRUE(camera.controls[1].busy);
  // The starting value is kept apart from the default, which is 0 for this control.
  EXPECT_EQ(64, camera.controls[1].initialValue.value_or(0));
}

// The second argument is the source name and also the base for relative paths: cam.present is
// looked for in the directory of cam.txt, while /run/plug is already absolute and stays as it is.
TEST(DescriptionParser, APresenceFileIsFoundBesideTheDescription) {
  const char* kText = "format GREY\nsize 64x64 interval 1/30\nplugged while cam.present exists\n";
  EXPECT_EQ("/tmp/cams/cam.present", ParseCameraDescription(kText, "/tmp/cams/cam.txt").camera->presenceFile);
  const char* kAbsolute = "format GREY\nsize 64x64 interval 1/30\nplugged while /run/plug exists\n";
  EXPECT_EQ("/run/plug", ParseCameraDescription(kAbsolute, "/tmp/cams/cam.txt").camera->presenceFile);
}

TEST(DescriptionParser, ControlsAreTheSameIdUnderOldAndNewNames) {
  ParsedDescription parsed = ParseCameraDescription(
      "format GREY\nsize 64x64 interval 1/30\ncontrol exposure_auto menu 0 3 3 items 1:M\n"
      "control auto_exposure menu 0 3 3 items 1:M\n",
      "test");
  EXPECT_EQ("test:4: control auto_exposure is described twice (first on line 3)", parsed.error);
}

// The text is a whole description, often with valid lines ahead of the bad one so that the parser
// gets as far as the problem.
struct BadDescription {
  const char* name;
  const char* text;
  // Compared in full, including the lists of known formats, statements and attributes. Adding one
  // of those to the parser means extending the matching message here.
  const char* error;  // the whole message
};

void PrintTo(const BadDescription& c, std::ostream* os) { *os << c.name; }

class DescriptionParserErrors : public ::testing::TestWithParam<BadDescription> {};

// Every bad description is refused with its source, its line and what is wrong.
TEST_P(DescriptionParserErrors, NameTheLineAndTheProblem) {
  const ParsedDescription parsed = ParseCameraDescription(GetParam().text, "cam.txt");
  // A failed parse hands back no camera at all, not one filled in up to the bad line.
  EXPECT_FALSE(parsed.camera);
  EXPECT_EQ(GetParam().error, parsed.error);
}

// A problem on a line is reported before the check for a missing format, so a single bad control
// line is enough for a case. Problems of the description as a whole carry no line number. A format
// without sizes is noticed at the next format line or at the end, so the message also gives the
// format's own line. Ranges must end on a whole step: 1920 - 320 = 1600 is not a multiple of 96,
// and 1/5 - 1/30 = 1/6 is not a multiple of 1/7.
INSTANTIATE_TEST_SUITE_P(
    Lines, DescriptionParserErrors,
    ::testing::Values(
        BadDescription{"UnknownStatement", "# a camera\n\nformat YUYV\nsize 640x480 interval 1/30\nfrobnicate 3\n",
                       "cam.txt:5: unknown statement 'frobnicate' (expected card, bus-info, metadata-node, "
                       "metadata-only, unopenable, format, size, mjpg, control, drop, corrupt, unplug or plugged)"},
        BadDescription{"UnknownFormat", "format YUV9\n",
                       "cam.txt:1: unknown pixel format 'YUV9' (known: YUYV UYVY NV12 YU12 GREY RGB3 BA81 RG10 "
                       "MJPG H264)"},
        BadDescription{"SizeBeforeFormat", "size 640x480 interval 1/30\n",
                       "cam.txt:1: a size line needs a format line before it"},
        BadDescription{"BadSize", "format YUYV\nsize 640x48O interval 1/30\n",
                       "cam.txt:2: expected a size WIDTHxHEIGHT (1 to 8192), 'stepwise' or 'continuous' after "
                       "'size'"},
        BadDescription{"OddWidth", "format YUYV\nsize 641x480 interval 1/30\n", "cam.txt:2: widths must be even"},
        BadDescription{"OddHeight420", "format NV12\nsize 640x481 interval 1/30\n",
                       "cam.txt:2: heights must be even for NV12"},
        BadDescription{"NoInterval", "format YUYV\nsize 640x480\n", "cam.txt:2: expected 'interval' after the size"},
        BadDescription{"ZeroInterval", "format YUYV\nsize 640x480 interval 0/30\n",
                       "cam.txt:2: expected an interval N/D (1 to 100000 each), not '0/30'"},
        BadDescription{"RangeOffItsStep", "format MJPG\nsize stepwise 320x240-1920x1080 step 96x8 interval 1/30\n",
                       "cam.txt:2: the stepwise range does not end on its step"},
        BadDescription{"IntervalRangeOffItsStep", "format MJPG\nsize 640x480 interval stepwise 1/30-1/5 step 1/7\n",
                       "cam.txt:2: the stepwise interval range does not end on its step"},
        BadDescription{"DiscreteAfterRange",
                       "format MJPG\nsize continuous 160x120-640x480 interval 1/30\nsize 800x600 interval 1/30\n",
                       "cam.txt:3: a format has either discrete sizes or one stepwise or continuous range"},
        BadDescription{"SizeTwice", "format YUYV\nsize 640x480 interval 1/30\nsize 640x480 interval 1/15\n",
                       "cam.txt:3: size 640x480 is described twice for this format"},
        BadDescription{"FormatTwice", "format YUYV\nsize 640x480 interval 1/30\nformat YUYV\n",
                       "cam.txt:3: format YUYV is described twice"},
        BadDescription{"FormatWithoutSizes", "format YUYV\nformat MJPG\nsize 640x480 interval 1/30\n",
                       "cam.txt:2: format YUYV (line 1) has no size line"},
        BadDescription{"LastFormatWithoutSizes", "format YUYV\nsize 640x480 interval 1/30\nformat MJPG\n",
                       "cam.txt:3: format MJPG (line 3) has no size line"},
        BadDescription{"NoFormat", "card Nothing\n",
                       "cam.txt: describes no format (a camera needs a 'format' line, or 'metadata-only')"},
        BadDescription{"MetadataOnlyWithFormat", "metadata-only\nformat YUYV\nsize 640x480 interval 1/30\n",
                       "cam.txt: a metadata-only node has no formats, controls or metadata node of its own"},
        BadDescription{"LongCard", "card A card name far longer than thirty-one bytes\n",
                       "cam.txt:1: card is longer than 31 bytes"},
        BadDescription{"UnknownControl", "control brigthness int 0 255 1 128\n",
                       "cam.txt:1: unknown control 'brigthness'"},
        BadDescription{"ControlType", "control brightness float 0 1 1 0\n",
                       "cam.txt:1: unknown control type 'float' (expected int, bool, menu or button)"},
        BadDescription{"ControlNumbers", "control brightness int 0 255 1\n",
                       "cam.txt:1: expected 'int MIN MAX STEP DEFAULT'"},
        BadDescription{"ControlStep", "control brightness int 0 255 0 128\n",
                       "cam.txt:1: the control's step must be 1 or more"},
        BadDescription{"ControlAttribute", "control brightness int 0 255 1 128 loud\n",
                       "cam.txt:1: unexpected 'loud' (expected read-only, write-only, busy, failing, value N, or "
                       "items for a menu)"},
        BadDescription{"ReadAndWriteOnly", "control brightness int 0 255 1 128 read-only write-only\n",
                       "cam.txt:1: a control cannot be both read-only and write-only"},
        BadDescription{"MenuWithoutItems", "control power_line_frequency menu 0 2 1\n",
                       "cam.txt:1: a menu needs 'items INDEX:LABEL, ...' at the end"},
        BadDescription{"MenuItemOutside", "control power_line_frequency menu 0 2 1 items 0:Off, 3:Odd\n",
                       "cam.txt:1: menu item '3:Odd' is outside the menu's range"},
        BadDescription{"MenuItemShape", "control power_line_frequency menu 0 2 1 items 0 Off\n",
                       "cam.txt:1: expected a menu item INDEX:LABEL, not '0 Off'"},
        BadDescription{"DropShape", "drop frame 10\n",
                       "cam.txt:1: expected 'drop frames FIRST-LAST' or 'drop frames N'"},
        BadDescription{"DropBackwards", "drop frames 12-10\n",
                       "cam.txt:1: the dropped range's first frame is after its last"},
        BadDescription{"CorruptMode", "corrupt every 50 mangled\n",
                       "cam.txt:1: expected 'corrupt every N truncated' or 'corrupt every N flagged'"},
        BadDescription{"UnplugShape", "unplug after soon\n",
                       "cam.txt:1: expected 'unplug after N' (N frames, 1 or more)"},
        BadDescription{"PluggedShape", "plugged while here\n", "cam.txt:1: expected 'plugged while PATH exists'"},
        BadDescription{"FlagWithArgument", "unopenable please\n", "cam.txt:1: 'unopenable' takes nothing after it"},
        BadDescription{"MjpgOption", "mjpg no-huffman\n", "cam.txt:1: expected 'mjpg no-dht'"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unreadable file comes back in the same form as a bad description, with no camera and a
// message, so callers need only one check for both.
TEST(DescriptionParser, AFileThatCannotBeReadIsNamed) {
  const ParsedDescription parsed = ReadCameraDescription("/nonexistent/cam.txt");
  EXPECT_FALSE(parsed.camera);
  // No line number here, since no line was read; the system's own reason follows in brackets.
  EXPECT_EQ("/nonexistent/cam.txt: cannot be read (No such file or directory)", parsed.error);
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
