// What the tests of a V4L2 camera behind the capture filter share: the rig of fake cameras, the
// filter made through its factory and loaded with the table's name of a fake node, a graph with
// one FrameSink per camera pin, frames produced on demand, and the graph's events.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/base/event_codes.h"
#include "media/base/media_event.h"
#include "media/filter_base/media_type.h"
#include "media/filters/camera/v4l2/fake/test_picture.h"
#include "tests/media/filters/camera/camera_fixture.h"
#include "tests/media/filters/camera/v4l2_camera_rig.h"

namespace ombrix::media::camera::testing {

struct TakenEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;
};

// Dialog-style text of a capability: "640x480 YUY2 @ 30 fps" (whole milliseconds per frame, then
// whole frames a second, as the Capture Pin dialog counts).
inline std::string LabelOf(const AM_MEDIA_TYPE& mt) {
  const auto* video = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  const LONGLONG ms = video->AvgTimePerFrame / 10000;
  const char* subtype = mt.subtype == MEDIASUBTYPE_YUY2 ? "YUY2" : mt.subtype == MEDIASUBTYPE_MJPG ? "MJPG" : "?";
  return std::to_string(video->bmiHeader.biWidth) + "x" + std::to_string(video->bmiHeader.biHeight) + " " + subtype +
         " @ " + std::to_string(ms > 0 ? 1000 / ms : 0) + " fps";
}

// Checks that a kept picture is the fake camera's test picture of frame `frame` (its media time):
// the white first bar and the black last one, the white block where that frame has it, and the
// ramp from black to white along the bottom. The levels allow for JPEG and for either range.
inline void ExpectFakePicture(const ReceivedFrame& f, LONGLONG frame) {
  ASSERT_FALSE(f.picture.empty()) << "the sink keeps pictures";
  const int barRows = f.height - f.height / 4;
  EXPECT_GT(f.LumaAt(2, 2), 150) << "white bar";
  EXPECT_LT(f.LumaAt(f.width - 3, 2), 40) << "black bar";
  EXPECT_LT(f.LumaAt(2, f.height - 2), 40) << "dark end of the ramp";
  EXPECT_GT(f.LumaAt(f.width - 3, f.height - 2), 200) << "bright end of the ramp";
  const int row = barRows / 2;
  int blockLeft = -1;
  for (int x = 0; x < f.width && blockLeft < 0; ++x)
    if (f.LumaAt(x, row) >= 215) blockLeft = x;
  const int expected = static_cast<int>(v4l2::fake::MovingBlockLeft(f.width, static_cast<std::uint64_t>(frame)));
  EXPECT_NEAR(blockLeft, expected, 2) << "the block of frame " << frame;
}

class V4l2GraphTest : public ::testing::Test {
 protected:
  static constexpr char kFirstNode[] = "/dev/video0";
  static constexpr auto kFrameWait = std::chrono::milliseconds(1000);
  static constexpr int kMostFrames = 30;
  static constexpr auto kProduceDeadline = std::chrono::seconds(10);

  // Makes the rig of these cameras, loads the one at `node` and puts it in a graph beside the
  // three sinks (nothing connected yet).
  void Open(std::vector<v4l2::fake::CameraDescription> cameras, const std::string& node = kFirstNode) {
    node_ = node;
    rig_.emplace(std::move(cameras));
    camera = NewCamera();
    ASSERT_EQ(S_OK, LoadCamera(camera.Get(), V4l2CameraRig::NameOf(node)));
    ASSERT_EQ(S_OK, CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid()));
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
    ASSERT_TRUE(control && events);
    ASSERT_EQ(S_OK, graph->AddFilter(camera.Get(), u"VideoCapture"));
    for (FrameSink* sink : {preview.Get(), capture.Get(), still.Get()}) ASSERT_GE(graph->AddFilter(sink, u"Sink"), 0);
  }
  void TearDown() override {
    for (FrameSink* sink : {preview.Get(), capture.Get(), still.Get()}) sink->LetGo();
    if (control) control->Stop();
  }

  void Connect() {
    ASSERT_EQ(S_OK, graph->ConnectDirect(PreviewPin().Get(), preview->Input(), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(CapturePin().Get(), capture->Input(), nullptr));
    ASSERT_EQ(S_OK, graph->ConnectDirect(StillPin().Get(), still->Input(), nullptr));
  }
  void ConnectAndRun() {
    Connect();
    ASSERT_EQ(S_OK, control->Run());
  }

  ComPtr<IPin> PreviewPin() { return PinNamed(camera.Get(), u"Preview"); }
  ComPtr<IPin> CapturePin() { return PinNamed(camera.Get(), u"Capture"); }
  ComPtr<IPin> StillPin() { return PinNamed(camera.Get(), u"Still"); }
  ComPtr<IAMStreamConfig> ConfigOf(IPin* pin) { return Query<IAMStreamConfig>(pin, IID_IAMStreamConfig); }
  HRESULT TriggerStill() {
    return Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl)->SetMode(StillPin().Get(), VideoControlFlag_Trigger);
  }

  // One frame time of the camera; true when the camera made the frame (not one it drops).
  bool ProduceFrame() { return rig_->Fakes().ProduceFrames(node_, 1) == 1; }
  // Produces frames one at a time, each given time to arrive, until `sink` has `count`. A frame
  // captured before the graph ran is not sent, so the first may not arrive. A frame time that
  // finds no buffer queued (the stream thread has not handed one back yet, as after a resume on a
  // slow machine) is no attempt: the next comes a moment later, within kProduceDeadline.
  bool ProduceUntil(FrameSink* sink, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + kProduceDeadline;
    for (int made = 0; sink->Count() < count;) {
      if (made == kMostFrames || std::chrono::steady_clock::now() > deadline) return false;
      const std::size_t before = sink->Count();
      if (ProduceFrame()) {
        ++made;
        sink->WaitForCount(before + 1, kFrameWait);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    return true;
  }

  // Takes the graph's events (freeing their parameters) until one of `code` comes.
  std::optional<TakenEvent> TakeEventsUntil(LONG code, LONG timeoutMs = 200) {
    TakenEvent event{};
    while (events->GetEvent(&event.code, &event.param1, &event.param2, timeoutMs) == S_OK) {
      events->FreeEventParams(event.code, event.param1, event.param2);
      if (event.code == code) return event;
    }
    return std::nullopt;
  }

  // The capability of the pin whose label (LabelOf) is `label`; empty when none is.
  MediaTypeRecord CapabilityLabelled(IPin* pin, const std::string& label) {
    ComPtr<IAMStreamConfig> config = ConfigOf(pin);
    AM_MEDIA_TYPE* raw = nullptr;
    BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
    for (int i = 0; config->GetStreamCaps(i, &raw, caps) == S_OK; ++i) {
      MediaTypeRecord mt(raw);
      if (LabelOf(*mt) == label) return mt;
    }
    ADD_FAILURE() << "no capability " << label;
    return {};
  }
  // SetFormat with the capability labelled so; its result.
  HRESULT ChooseFormat(IPin* pin, const std::string& label) {
    MediaTypeRecord mt = CapabilityLabelled(pin, label);
    return mt ? ConfigOf(pin)->SetFormat(mt.get()) : E_FAIL;
  }
  // The label of the pin's current format (IAMStreamConfig::GetFormat).
  std::string CurrentLabel(IPin* pin) {
    AM_MEDIA_TYPE* raw = nullptr;
    if (FAILED(ConfigOf(pin)->GetFormat(&raw))) return "(none)";
    MediaTypeRecord mt(raw);
    return LabelOf(*mt);
  }

  // What the camera itself says now, asked through a file of its own: the pixel format it is set
  // to, and a control's value (or the errno of the failed call, negated).
  std::uint32_t CameraPixelFormat() {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    return AskCamera(VIDIOC_G_FMT, &format) == 0 ? format.fmt.pix.pixelformat : 0;
  }
  int CameraControl(std::uint32_t id) {
    v4l2_control control{id, 0};
    const int error = AskCamera(VIDIOC_G_CTRL, &control);
    return error == 0 ? control.value : -error;
  }

  v4l2::fake::FakeDeviceIo& Fakes() { return rig_->Fakes(); }
  const std::string& Node() const { return node_; }

  int AskCamera(unsigned long request, void* arg) {
    const int fd = Fakes().Open(node_, O_RDWR | O_NONBLOCK);
    if (fd < 0) return errno;
    const int error = Fakes().Ioctl(fd, request, arg) == 0 ? 0 : errno;
    Fakes().Close(fd);
    return error;
  }

  std::optional<V4l2CameraRig> rig_;  // first: the cameras' files belong to its fake set
  std::string node_;
  ComPtr<IBaseFilter> camera;
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
  ComPtr<FrameSink> preview = MakeFilter<FrameSink>();
  ComPtr<FrameSink> capture = MakeFilter<FrameSink>();
  ComPtr<FrameSink> still = MakeFilter<FrameSink>();
};

}  // namespace ombrix::media::camera::testing
