// IAMStreamConfig on the camera's pins: the capability lists, the buffers they fill, and formats
// chosen before the pins connect.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/filter_base/media_type.h"
#include "media/graph/capture_graph_builder.h"
#include "tests/media/filters/camera/camera_fixture.h"

namespace ombrix::media::camera {
namespace {

using namespace ombrix::media::camera::testing;

// Size and frame interval of one listed format. The defaulted equality lets whole lists be
// compared in one EXPECT_EQ, and the stream operator below makes a mismatch readable.
struct Listed {
  LONG width, height;
  REFERENCE_TIME interval;
  friend bool operator==(const Listed&, const Listed&) = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l) {
  return os << l.width << "x" << l.height << "@" << l.interval;
}

// Reads the format block as a VIDEOINFOHEADER without looking at formattype or cbFormat, so pass a
// type known to hold one. The interval is in 100-ns units: 333333 is 30 fps and 666666 is 15 fps.
Listed ListedOf(const AM_MEDIA_TYPE& mt) {
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
  return {info->bmiHeader.biWidth, info->bmiHeader.biHeight, info->AvgTimePerFrame};
}

ComPtr<IAMStreamConfig> ConfigOf(IPin* pin) { return Query<IAMStreamConfig>(pin, IID_IAMStreamConfig); }

// Uses EXPECT rather than ASSERT because gtest's fatal checks need a function returning void. The
// result comes back in a MediaTypeRecord, so callers make no DeleteMediaType call.
MediaTypeRecord CapsAt(IAMStreamConfig* config, int index) {
  AM_MEDIA_TYPE* mt = nullptr;
  BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
  EXPECT_EQ(S_OK, config->GetStreamCaps(index, &mt, caps));
  return MediaTypeRecord(mt);
}

MediaTypeRecord CurrentFormat(IAMStreamConfig* config) {
  AM_MEDIA_TYPE* mt = nullptr;
  EXPECT_EQ(S_OK, config->GetFormat(&mt));
  return MediaTypeRecord(mt);
}

// Walks the indexes from 0 to count - 1, so the result keeps the pin's own order.
std::vector<Listed> ListOf(IAMStreamConfig* config) {
  int count = 0, size = 0;
  EXPECT_EQ(S_OK, config->GetNumberOfCapabilities(&count, &size));
  // CapsAt passes a buffer of exactly this size, so a pin reporting a larger one would write past
  // it.
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  std::vector<Listed> listed;
  // The temporary record lives until the end of the full expression, so the format block is still
  // there while ListedOf copies its numbers.
  for (int i = 0; i < count; ++i) listed.push_back(ListedOf(*CapsAt(config, i)));
  return listed;
}

using StreamConfig = CameraGraphTest;

TEST_F(StreamConfig, ListsTheCapabilitiesInAStableOrder) {
  // Later tests pick formats by their index here: 0 is 640x480, 1 is 320x240 at 30 fps, 3 and 4
  // are 176x144 at 30 and 15 fps. Reordering this list changes what they choose.
  const std::vector<Listed> streaming = {{640, 480, 333333},  {320, 240, 333333},  {320, 240, 666666},
                                         {176, 144, 333333},  {176, 144, 666666},  {1280, 720, 333333},
                                         {1920, 1080, 333333}};
  // Stills have one interval per size, so indexes differ from the streaming pins: 3 is 1280x720
  // here but 176x144 there.
  const std::vector<Listed> stills = {
      {640, 480, 333333}, {320, 240, 333333}, {176, 144, 333333}, {1280, 720, 333333}, {1920, 1080, 333333}};
  EXPECT_EQ(ListOf(ConfigOf(PreviewPin().Get()).Get()), streaming);
  EXPECT_EQ(ListOf(ConfigOf(CapturePin().Get()).Get()), streaming);
  EXPECT_EQ(ListOf(ConfigOf(StillPin().Get()).Get()), stills);
}

TEST_F(StreamConfig, EveryCapabilityIsAYuy2VideoInfoTypeWithItsCaps) {
  auto config = ConfigOf(CapturePin().Get());
  // Seven is the length of the streaming list above and has to change with it.
  for (int i = 0; i < 7; ++i) {
    AM_MEDIA_TYPE* raw = nullptr;
    // Larger than the caps structure and filled with a known byte, so that a write past the
    // structure shows up in the loop at the end.
    BYTE buffer[200];
    std::memset(buffer, 0xAB, sizeof(buffer));
    ASSERT_EQ(S_OK, config->GetStreamCaps(i, &raw, buffer));
    MediaTypeRecord mt(raw);
    EXPECT_EQ(mt->majortype, MEDIATYPE_Video);
    EXPECT_EQ(mt->subtype, MEDIASUBTYPE_YUY2);
    EXPECT_EQ(mt->formattype, FORMAT_VideoInfo);
    // Must hold before ListedOf reads the header.
    ASSERT_GE(mt->cbFormat, sizeof(VIDEOINFOHEADER));
    const Listed listed = ListedOf(*mt);
    EXPECT_GT(listed.height, 0) << "bottom-up heights only";
    // YUY2 takes two bytes a pixel, so 640x480 gives 614400.
    EXPECT_EQ(mt->lSampleSize, static_cast<ULONG>(2 * listed.width * listed.height));
    // Copied out rather than cast, since a BYTE array need not be aligned for the structure.
    VIDEO_STREAM_CONFIG_CAPS caps;
    std::memcpy(&caps, buffer, sizeof(caps));
    EXPECT_EQ(caps.guid, FORMAT_VideoInfo);
    EXPECT_EQ(caps.MaxOutputSize.cx, listed.width);
    EXPECT_EQ(caps.MaxOutputSize.cy, listed.height);
    EXPECT_EQ(caps.MinFrameInterval, listed.interval);
    for (std::size_t b = sizeof(VIDEO_STREAM_CONFIG_CAPS); b < sizeof(buffer); ++b)
      ASSERT_EQ(buffer[b], 0xAB) << "wrote past the 128-byte caps at " << b;
  }
}

TEST_F(StreamConfig, RefusesIndexesOutsideTheListAndNullOutputs) {
  auto config = ConfigOf(StillPin().Get());
  // Starts as a non-null junk value, so the null checked below can only have been written by the
  // call.
  AM_MEDIA_TYPE* mt = reinterpret_cast<AM_MEDIA_TYPE*>(1);
  BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
  // The still pin lists five formats, 0 to 4, so 5 is the first index past the end. S_FALSE is a
  // success code, which is why the exact value is compared.
  EXPECT_EQ(S_FALSE, config->GetStreamCaps(5, &mt, caps));
  EXPECT_EQ(mt, nullptr);
  EXPECT_EQ(E_INVALIDARG, config->GetStreamCaps(-1, &mt, caps));
  // Index 0 is valid, so the null pointer is the sole reason for refusal.
  EXPECT_EQ(E_POINTER, config->GetStreamCaps(0, nullptr, caps));
  EXPECT_EQ(E_POINTER, config->GetStreamCaps(0, &mt, nullptr));
  EXPECT_EQ(E_POINTER, config->GetFormat(nullptr));
  int count = 0;
  EXPECT_EQ(E_POINTER, config->GetNumberOfCapabilities(&count, nullptr));
}

TEST_F(StreamConfig, TheCaptureGraphBuilderFindsEachPinsConfigByCategory) {
  ComPtr<ICaptureGraphBuilder2> builder;
  ASSERT_EQ(S_OK, CreateCaptureGraphBuilder(IID_ICaptureGraphBuilder2, builder.PutVoid()));
  ASSERT_EQ(S_OK, builder->SetFiltergraph(graph.Get()));
  const std::pair<const GUID*, ComPtr<IPin>> pins[] = {
      {&PIN_CATEGORY_PREVIEW, PreviewPin()}, {&PIN_CATEGORY_CAPTURE, CapturePin()}, {&PIN_CATEGORY_STILL, StillPin()}};
  for (const auto& [category, pin] : pins) {
    ComPtr<IAMStreamConfig> found;
    ASSERT_EQ(S_OK, builder->FindInterface(category, &MEDIATYPE_Video, camera.Get(), IID_IAMStreamConfig,
                                           found.PutVoid()));
    // Compares interface pointers, so querying a pin again for its stream config has to give the
    // same pointer each time.
    EXPECT_EQ(found.Get(), ConfigOf(pin.Get()).Get());
    ComPtr<IPin> byCategory;
    // FALSE accepts the pin whether or not it is connected, and 0 asks for the first match.
    ASSERT_EQ(S_OK, builder->FindPin(camera.Get(), PINDIR_OUTPUT, category, &MEDIATYPE_Video, FALSE, 0,
                                     byCategory.Put()));
    EXPECT_EQ(byCategory.Get(), pin.Get());
  }
}

// The starting format is entry 0 of both the streaming and the still list.
TEST_F(StreamConfig, StartsAt640x480And30FramesASecond) {
  for (const ComPtr<IPin>& pin : {PreviewPin(), CapturePin(), StillPin()})
    EXPECT_EQ(ListedOf(*CurrentFormat(ConfigOf(pin.Get()).Get())), (Listed{640, 480, 333333}));
}

TEST_F(StreamConfig, AFormatSetBeforeConnectingIsUsedByTheConnection) {
  auto captureConfig = ConfigOf(CapturePin().Get());
  auto stillConfig = ConfigOf(StillPin().Get());
  MediaTypeRecord small = CapsAt(captureConfig.Get(), 4);  // 176x144 at 15 fps
  MediaTypeRecord wide = CapsAt(stillConfig.Get(), 3);     // 1280x720
  ASSERT_EQ(S_OK, captureConfig->SetFormat(small.get()));
  ASSERT_EQ(S_OK, stillConfig->SetFormat(wide.get()));
  EXPECT_EQ(ListedOf(*CurrentFormat(captureConfig.Get())), (Listed{176, 144, 666666}));
  EXPECT_EQ(ListedOf(*CurrentFormat(ConfigOf(PreviewPin().Get()).Get())), (Listed{176, 144, 666666}))
      << "without a format of its own the preview shows what capture was set to";

  // Connecting comes after SetFormat, because the chosen formats are what the pins must offer
  // during the negotiation.
  Connect();
  AM_MEDIA_TYPE connection{};
  ASSERT_EQ(S_OK, CapturePin()->ConnectionMediaType(&connection));
  EXPECT_EQ(ListedOf(connection), (Listed{176, 144, 666666}));
  // ConnectionMediaType fills a caller's structure but allocates its format block. The block is
  // freed before the structure is reused, or the second call would overwrite the pointer to it.
  FreeMediaType(connection);
  ASSERT_EQ(S_OK, StillPin()->ConnectionMediaType(&connection));
  EXPECT_EQ(ListedOf(connection), (Listed{1280, 720, 333333}));
  FreeMediaType(connection);
  EXPECT_EQ(ListedOf(*CurrentFormat(captureConfig.Get())), (Listed{176, 144, 666666}));
}

TEST_F(StreamConfig, APreviewFormatOfItsOwnWinsOverTheCaptureChoice) {
  auto captureConfig = ConfigOf(CapturePin().Get());
  auto previewConfig = ConfigOf(PreviewPin().Get());
  MediaTypeRecord small = CapsAt(captureConfig.Get(), 1);  // 320x240
  MediaTypeRecord tiny = CapsAt(previewConfig.Get(), 3);   // 176x144
  // The preview is set first, so the later capture change would show if it overwrote the preview's
  // own choice.
  ASSERT_EQ(S_OK, previewConfig->SetFormat(tiny.get()));
  ASSERT_EQ(S_OK, captureConfig->SetFormat(small.get()));
  EXPECT_EQ(ListedOf(*CurrentFormat(previewConfig.Get())), (Listed{176, 144, 333333}));
  // A null type clears the preview's own format. The expected 320x240 is the capture pin's choice,
  // not the 640x480 default.
  ASSERT_EQ(S_OK, previewConfig->SetFormat(nullptr));
  EXPECT_EQ(ListedOf(*CurrentFormat(previewConfig.Get())), (Listed{320, 240, 333333})) << "back to following";
}

TEST_F(StreamConfig, RefusesTypesThatAreNoCapabilityAndKeepsTheOldOne) {
  auto config = ConfigOf(CapturePin().Get());
  // Deliberately not the default entry: a refusal that reset the pin to 640x480 would otherwise
  // look like one that kept the old format.
  MediaTypeRecord chosen = CapsAt(config.Get(), 1);
  ASSERT_EQ(S_OK, config->SetFormat(chosen.get()));

  // Each call starts from a fresh, valid 640x480 type and spoils one field, so the refusal can be
  // traced to that field. The lambdas passed in must not capture, since they convert to a plain
  // function pointer.
  auto refused = [&](void (*spoil)(AM_MEDIA_TYPE&, VIDEOINFOHEADER&)) {
    MediaTypeRecord mt = CapsAt(config.Get(), 0);
    spoil(*mt, *reinterpret_cast<VIDEOINFOHEADER*>(mt->pbFormat));
    EXPECT_EQ(VFW_E_INVALIDMEDIATYPE, config->SetFormat(mt.get()));
    EXPECT_EQ(ListedOf(*CurrentFormat(config.Get())), (Listed{320, 240, 333333}));
  };
  refused([](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biWidth = 800; });
  refused([](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biHeight = -480; });
  refused([](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.AvgTimePerFrame = 666666; });  // 640x480 has 30 fps only
  refused([](AM_MEDIA_TYPE& m, VIDEOINFOHEADER&) { m.subtype = MEDIASUBTYPE_MJPG; });
  refused([](AM_MEDIA_TYPE& m, VIDEOINFOHEADER&) { m.formattype = FORMAT_WaveFormatEx; });
  // Only the stated length shrinks, one byte short of a full header; the allocated block stays as
  // it was.
  refused([](AM_MEDIA_TYPE& m, VIDEOINFOHEADER&) { m.cbFormat = sizeof(VIDEOINFOHEADER) - 1; });
}

TEST_F(StreamConfig, AConnectedPinKeepsItsFormat) {
  // No format was set, so the pins connect at the default, which is entry 0.
  Connect();
  auto config = ConfigOf(PreviewPin().Get());
  MediaTypeRecord same = CapsAt(config.Get(), 0);
  MediaTypeRecord other = CapsAt(config.Get(), 1);
  // Setting the format already in use succeeds on a connected pin; a different one, though listed,
  // is refused.
  EXPECT_EQ(S_OK, config->SetFormat(same.get()));
  EXPECT_EQ(VFW_E_ALREADY_CONNECTED, config->SetFormat(other.get()));
  EXPECT_EQ(ListedOf(*CurrentFormat(config.Get())), (Listed{640, 480, 333333}));
}

}  // namespace
}  // namespace ombrix::media::camera
