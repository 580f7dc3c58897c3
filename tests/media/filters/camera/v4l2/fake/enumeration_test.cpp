// What the example cameras list: capabilities, formats, frame sizes and frame intervals.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/pixel_formats.h"
#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

// Opens nodes of a fake camera and questions them with the V4L2 query and enumeration ioctls,
// comparing the answers with the description the camera was made from. Listing nests formats over
// sizes over intervals and turns the answers into text, so that a parameterised case can state a
// whole camera as a list of strings. The other tests check single answers and the errno at the
// edges: EINVAL past the end of a list or for something not described, ENOTTY for an ioctl the
// node lacks. Each test builds its own fake set, which must outlive the File objects opened on it.
std::string Text(const __u8* field) { return reinterpret_cast<const char*>(field); }
std::string Fraction(const v4l2_fract& f) { return std::to_string(f.numerator) + "/" + std::to_string(f.denominator); }

// Every format, size and interval the node lists, one line per size:
// "YUYV 640x480: 1/30 1/15", "MJPG stepwise 320x240-1920x1080/16x8: stepwise 1/30-1/5/1/30".
std::vector<std::string> Listing(const File& file) {
  std::vector<std::string> lines;
  v4l2_fmtdesc format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  // An index past the last entry makes the ioctl fail, and that failure is what ends each of the
  // three loops. The type has to be set beforehand, as it selects the list the index counts in.
  for (; file.Call(VIDIOC_ENUM_FMT, format) == 0; ++format.index) {
    // A fresh struct for each format starts its sizes at index 0 again; the same goes for the
    // intervals of each size below.
    v4l2_frmsizeenum size{};
    size.pixel_format = format.pixelformat;
    for (; file.Call(VIDIOC_ENUM_FRAMESIZES, size) == 0; ++size.index) {
      std::ostringstream line;
      line << FourccText(format.pixelformat) << " ";
      v4l2_frmivalenum interval{};
      interval.pixel_format = format.pixelformat;
      if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
        line << size.discrete.width << "x" << size.discrete.height << ":";
        interval.width = size.discrete.width, interval.height = size.discrete.height;
      } else {
        const auto& s = size.stepwise;
        line << (size.type == V4L2_FRMSIZE_TYPE_STEPWISE ? "stepwise " : "continuous ") << s.min_width << "x"
             << s.min_height << "-" << s.max_width << "x" << s.max_height << "/" << s.step_width << "x" << s.step_height
             << ":";
        // Intervals are asked for at one exact size, and a range has none, so its largest stands
        // for it. That size has to be one the range allows: 1920 is 320 + 100 * 16 and 1080 is 240
        // + 105 * 8.
        interval.width = s.max_width, interval.height = s.max_height;
      }
      for (; file.Call(VIDIOC_ENUM_FRAMEINTERVALS, interval) == 0; ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
          line << " " << Fraction(interval.discrete);
        } else {
          // Continuous intervals are read from the stepwise member too, and their step is printed
          // like any other.
          line << (interval.type == V4L2_FRMIVAL_TYPE_STEPWISE ? " stepwise " : " continuous ")
               << Fraction(interval.stepwise.min) << "-" << Fraction(interval.stepwise.max) << "/"
               << Fraction(interval.stepwise.step);
        }
      }
      lines.push_back(line.str());
    }
  }
  return lines;
}

struct ListingCase {
  const char* name;
  const char* description;  // an example file, or a description text
  std::vector<std::string> listing;
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

// The leading colons are needed: inside this namespace a plain testing would mean the fake's own
// namespace, not gtest's.
class FakeEnumeration : public ::testing::TestWithParam<ListingCase> {};

TEST_P(FakeEnumeration, ListsWhatIsDescribed) {
  const std::string description = GetParam().description;
  // The ending alone tells a file name from a description text, so a text must not end in .txt;
  // those below end in a newline.
  auto io = FakeSet({description.ends_with(".txt") ? Example(description) : Described(description)});
  File file(*io, "/dev/video0");
  ASSERT_EQ(0, file.error());
  EXPECT_EQ(GetParam().listing, Listing(file));
}

// A range described without a step is reported with a step of one, so the continuous case expects
// 1x1 for its sizes and 1/1 for its intervals.
INSTANTIATE_TEST_SUITE_P(
    Cameras, FakeEnumeration,
    ::testing::Values(ListingCase{"Webcam",
                                  kWebcam,
                                  {"YUYV 640x480: 1/30 1/15", "YUYV 320x240: 1/30 1/15", "YUYV 1280x720: 1/10",
                                   "MJPG 640x480: 1/30 1/15", "MJPG 800x600: 1/30 1/15", "MJPG 1280x720: 1/30 1/15",
                                   "MJPG 1920x1080: 1/30 1/15"}},
                      ListingCase{"MjpgStepwise", kMjpgCamera, {"MJPG stepwise 320x240-1920x1080/16x8: 1/30 1/15 1/5"}},
                      ListingCase{"RangesOfIntervals",
                                  "format NV12\nsize continuous 160x120-1920x1080 interval continuous 1/60-1/5\n"
                                  "format GREY\nsize 640x480 interval stepwise 1/30-1/5 step 1/30\n",
                                  {"NV12 continuous 160x120-1920x1080/1x1: continuous 1/60-1/5/1/1",
                                   "GREY 640x480: stepwise 1/30-1/5/1/30"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FakeEnumeration, FormatsCarryUvcNamesAndTheCompressedFlag) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  v4l2_fmtdesc format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  ASSERT_EQ(0, file.Call(VIDIOC_ENUM_FMT, format));
  EXPECT_EQ("YUYV 4:2:2", Text(format.description));
  EXPECT_EQ(0u, format.flags);
  // Only the index moves on; the type stays from the first call.
  format.index = 1;
  ASSERT_EQ(0, file.Call(VIDIOC_ENUM_FMT, format));
  EXPECT_EQ("Motion-JPEG", Text(format.description));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_FMT_FLAG_COMPRESSED), format.flags);
  // The webcam has two formats, YUYV at 0 and MJPG at 1, so 2 is the first index past the end.
  format.index = 2;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_ENUM_FMT, format));
  // Clearing brings the index back to 0, where a capture format exists, so the refusal can only
  // come from the buffer type.
  format = {};
  format.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_ENUM_FMT, format));
}

TEST(FakeEnumeration, SizesAndIntervalsOfWhatIsNotDescribedAreRefused) {
  auto io = FakeSet({Example(kWebcam), Example(kMjpgCamera)});
  File webcam(*io, "/dev/video0");
  // The webcam takes video0 and, for its metadata node, video1, which makes the second camera
  // video2.
  File mjpg(*io, "/dev/video2");
  v4l2_frmsizeenum size{};
  size.pixel_format = V4L2_PIX_FMT_H264;
  EXPECT_EQ(EINVAL, webcam.Call(VIDIOC_ENUM_FRAMESIZES, size));
  v4l2_frmivalenum interval{};
  interval.pixel_format = V4L2_PIX_FMT_YUYV;
  interval.width = 800, interval.height = 600;  // an MJPG size only
  EXPECT_EQ(EINVAL, webcam.Call(VIDIOC_ENUM_FRAMEINTERVALS, interval));
  interval.pixel_format = V4L2_PIX_FMT_MJPEG;
  // 336 is 320 + 1 * 16 and 248 is 240 + 1 * 8.
  interval.width = 336, interval.height = 248;  // on the range's step
  EXPECT_EQ(0, mjpg.Call(VIDIOC_ENUM_FRAMEINTERVALS, interval));
  // 330 is 10 above the minimum and the step is 16. The height stays valid, so the width alone
  // causes the refusal.
  interval.width = 330;  // off it
  EXPECT_EQ(EINVAL, mjpg.Call(VIDIOC_ENUM_FRAMEINTERVALS, interval));
}

// The webcam's capture node and metadata node, and the card, bus and driver they report.
TEST(FakeEnumeration, WebcamNodesReportTheirOwnDeviceCaps) {
  auto io = FakeSet({Example(kWebcam)});
  File capture(*io, "/dev/video0");
  File metadata(*io, "/dev/video1");
  v4l2_capability caps{};
  ASSERT_EQ(0, capture.Call(VIDIOC_QUERYCAP, caps));
  EXPECT_EQ("uvcvideo", Text(caps.driver));
  EXPECT_EQ("USB Camera: USB Camera", Text(caps.card));
  EXPECT_EQ("usb-0000:00:14.0-1", Text(caps.bus_info));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING), caps.device_caps);
  // The capabilities field covers all nodes of the device together, while device_caps covers the
  // opened node alone; V4L2_CAP_DEVICE_CAPS tells a program that device_caps is filled in. Both
  // nodes must therefore report this same value.
  const uint32_t device = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_DEVICE_CAPS;
  EXPECT_EQ(device, caps.capabilities);

  // Cleared so that nothing left from the capture node's answer can satisfy the checks on the
  // metadata node.
  caps = {};
  ASSERT_EQ(0, metadata.Call(VIDIOC_QUERYCAP, caps));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING), caps.device_caps);
  EXPECT_EQ(device, caps.capabilities) << "the whole device's, video capture included";
  v4l2_fmtdesc format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  EXPECT_EQ(EINVAL, metadata.Call(VIDIOC_ENUM_FMT, format)) << "no video formats";
  format.type = V4L2_BUF_TYPE_META_CAPTURE;
  ASSERT_EQ(0, metadata.Call(VIDIOC_ENUM_FMT, format));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_META_FMT_UVC), format.pixelformat);
  v4l2_queryctrl control{};
  control.id = V4L2_CID_BRIGHTNESS;
  // ENOTTY says that the node has no such ioctl at all. The buffer request below gets EINVAL
  // instead, because it asks this node for video capture buffers.
  EXPECT_EQ(ENOTTY, metadata.Call(VIDIOC_QUERYCTRL, control));
  v4l2_requestbuffers request = BufferRequest(2);
  EXPECT_EQ(EINVAL, metadata.Call(VIDIOC_REQBUFS, request));
}

TEST(FakeEnumeration, TheOneInputIsACamera) {
  auto io = FakeSet({Example(kWebcam)});
  File file(*io, "/dev/video0");
  v4l2_input input{};
  ASSERT_EQ(0, file.Call(VIDIOC_ENUMINPUT, input));
  EXPECT_EQ(static_cast<uint32_t>(V4L2_INPUT_TYPE_CAMERA), input.type);
  input.index = 1;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_ENUMINPUT, input));
  // This ioctl takes a plain int, not a struct. Input 0 is the one enumerated above, so selecting
  // it succeeds and 1 is refused.
  int selected = 0;
  EXPECT_EQ(0, file.Call(VIDIOC_S_INPUT, selected));
  selected = 1;
  EXPECT_EQ(EINVAL, file.Call(VIDIOC_S_INPUT, selected));
  v4l2_audio audio{};
  EXPECT_EQ(ENOTTY, file.Call(VIDIOC_G_AUDIO, audio)) << "an ioctl the node lacks";
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
