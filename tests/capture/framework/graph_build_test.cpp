// Init and RenderGraph on a world of doubles: which filters are made, what the graph is given, in
// which order, and what each failure writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_framework.h"
#include "capture/property_bag.h"
#include "media/base/property_set.h"
#include "platform/com/apartment.h"
#include "platform/com/variant.h"
#include "platform/kernel/debug_output.h"
#include "platform/registry/registry.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/graph_world.h"

namespace {

using ombrix::capture::testing::GraphWorld;
using ombrix::capture::testing::LiveDoubles;
using ombrix::kernel::testing::DebugChannel;
using ombrix::kernel::testing::DebugOutputCapture;
using Texts = std::vector<std::u16string>;
using Calls = std::vector<std::string>;

// Any non-null value will do: FakeRenderer::put_Owner tests the handle against zero and logs
// "put_Owner window", so the handle's own value stays out of the log.
const HWND kOwner = reinterpret_cast<HWND>(0x1234);
const std::u16string kFindLine = u"Find Ombrix Display";

// Member order matters. The framework is declared first, so the world and the inspector bind to a
// finished object, and it is destroyed last, after both of them. TearDown runs before any member
// is destroyed, so the framework gives back its references while the world's doubles still exist.
class GraphBuildTest : public ::testing::Test {
 protected:
  HRESULT Init(ComponentFlags flags) { return framework.Init(kOwner, &rect, flags); }
  // The framework's lines without the render-mode line that every Init writes.
  Texts Messages() const {
    // Drops whole lines equal to kFindLine and keeps the rest in the order written. A test that
    // puts another display name in the registry still sees that name's line here, because the
    // comparison is exact.
    Texts texts;
    for (const auto& t : output.Texts())
      if (t != kFindLine) texts.push_back(t);
    return texts;
  }
  // Reads the camera name back from the global property bag, through the same key FakeCamera::Load
  // uses. An empty result covers both a failed read and a value that is not a string. The text is
  // copied into name before VariantClear frees the BSTR, and VariantInit comes first so that
  // clearing is valid even when the read never filled the variant.
  std::u16string BagCameraName() {
    VARIANT value;
    VariantInit(&value);
    std::u16string name;
    if (SUCCEEDED(g_PropertyBag.Read(u"VCapName", &value, nullptr)) && V_VT(&value) == VT_BSTR) name = V_BSTR(&value);
    VariantClear(&value);
    return name;
  }
  // Runs after every test of the fixture, including those where Init failed, was refused for a
  // null rectangle, or was already followed by an explicit Cleanup. Cleanup therefore has to
  // accept a partly built framework and a second call.
  void TearDown() override { framework.Cleanup(); }

  CCaptureFramework framework;
  GraphWorld world{framework};
  CaptureFrameworkInspector inspect{framework};
  DebugOutputCapture output;
  // Width and height are zero on purpose. The default test expects the window to come out at 640
  // by 480 from the same corner, so the size is not taken from this rectangle.
  const RECT rect{0, 26, 0, 0};
};

TEST_F(GraphBuildTest, DefaultComponentsMakeTheWholeGraphInOrder) {
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  // The whole log is compared, so an added, missing or moved call fails the test. "AddFilter ASF
  // Mux" is logged through FakeBuilder::SetOutputFileName, which is why it directly follows that
  // line. In the attribute lines the number after the text is the length, and the last three
  // digits are stream, data type and language run together: "0 010" is length 0, stream 0, type 1,
  // language 0.
  EXPECT_EQ(world.log.Calls(),
            (Calls{"SetDestinationPosition 0,0,160,120",
                   "Load camera CAM1:",  // the name goes in before the camera joins the graph
                   "Init encoder video video category",
                   "AddFilter VideoCapture",
                   "AddFilter Image Sink Filter",
                   "AddFilter VideoRenderer",
                   "AddFilter Color Converter",
                   "AddFilter Video Encoder",
                   "SetFiltergraph",
                   "RenderStream preview Video VideoCapture none VideoRenderer",
                   "SetOutputFileName asf test.asf",
                   "AddFilter ASF Mux",
                   "RenderStream capture Video VideoCapture Video Encoder ASF Mux",
                   "Codec WMV2 Video/Professional 1 WMV24",
                   "Attribute title=Title of the ASF File 0 010",
                   "Attribute author=Author of the ASF File 0 010",
                   "Attribute copyright=Copyright of the ASF File 0 010",
                   "Attribute description=Description of the ASF File 0 010",
                   "Attribute rating=Rating of the ASF File 0 010",
                   "Attribute WMFSDKVersion=8.00.00.4486 26 010",
                   "Attribute WMFSDKNeeded=0.0.0.0000 22 010",
                   "ControlStream capture Video VideoCapture null null 00",
                   "RenderStream still Video VideoCapture none Image Sink Filter",
                   "FindPin VideoCapture 1 still Video 0 0",
                   "put_Owner window",
                   "SetWindowPosition 0,26,640,480"}));
  // Uses the unfiltered texts, unlike most tests here, because the place of the render-mode line
  // counts too: it has to come last. The next check relies on that when it looks at the channel of
  // the final write.
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n", kFindLine}));
  EXPECT_EQ(output.Writes().back().channel, DebugChannel::NKDbgPrintf);
  EXPECT_EQ(inspect.GraphReady(), TRUE);
  // The count falls to 2 when the camera has no preview configuration, as the teed camera test
  // shows.
  EXPECT_EQ(inspect.VideoPinCount(), 3);
  EXPECT_FALSE(inspect.SmartTee());
  EXPECT_TRUE(inspect.StillPin());
  // The stored rectangle holds edges while the logged SetWindowPosition call holds a size. With
  // top 26 and height 480 the bottom edge is 26 + 480 = 506, and the log line ends in 640,480.
  EXPECT_EQ((std::vector<LONG>{inspect.VideoRect().left, inspect.VideoRect().top, inspect.VideoRect().right,
                               inspect.VideoRect().bottom}),
            (std::vector<LONG>{0, 26, 640, 506}));
  EXPECT_EQ(BagCameraName(), u"CAM1:");
}

TEST_F(GraphBuildTest, NoComponentsMakeOnlyTheGraphAndFailAtTheAsfHeader) {
  EXPECT_EQ(Init(0), E_FAIL);
  EXPECT_EQ(Messages(), (Texts{u"CCaptureFramework: m_pVideoEncoderDMO is null\r\n\r\n",
                               u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n",
                               u"CCaptureFramework: m_pStillSink is null\r\n\r\n",
                               u"CCaptureFramework: Core components needed for ConfigureASF unavailable.\r\n",
                               u"CCaptureFramework: ASF configuration failed.\r\n"}));
  EXPECT_TRUE(world.GraphNames().empty());
  // One call in the log means that the builder got its graph, but nothing was rendered, no output
  // file was set and no window was placed before the header step failed.
  EXPECT_EQ(world.log.Calls(), (Calls{"SetFiltergraph"}));
  // The control and event interfaces are already held although Init failed, so a failed Init still
  // leaves references for Cleanup to release.
  EXPECT_TRUE(inspect.MediaControl());
  EXPECT_TRUE(inspect.MediaEvent());
  EXPECT_EQ(inspect.GraphReady(), FALSE);
  EXPECT_EQ(BagCameraName(), u"CAM1:");  // written even though no filter reads it
}

TEST_F(GraphBuildTest, AudioWithAudioEncoderGetsNoEncoderHost) {
  ASSERT_EQ(Init(AUDIO_CAPTURE_FILTER | AUDIO_ENCODER | FILE_MUX), S_OK);
  EXPECT_EQ(world.GraphNames(), (std::vector<std::u16string>{u"AudioCapture", u"ASF Mux"}));
  // FakeAudioCapture logs "defaults" when Load receives a null bag, so this checks that the
  // microphone filter is not handed the bag that carries the camera name.
  EXPECT_TRUE(world.log.Has("Load audio defaults"));
  // The first "none" is a null pin category and the second a missing intermediate filter: sound
  // goes straight from the capture filter to the multiplexer although AUDIO_ENCODER was asked for.
  EXPECT_TRUE(world.log.Has("RenderStream none Audio AudioCapture none ASF Mux"));
  // The trailing "0 2" is codec type 0 with two info bytes. FakeMux prints the bytes themselves
  // only when there are exactly four.
  EXPECT_TRUE(world.log.Has("Codec PCM/22.050 kHz, 8 Bit, Stereo 0 2"));
  EXPECT_TRUE(world.log.Has("ControlStream capture Audio AudioCapture null null 00"));
  EXPECT_TRUE(inspect.AudioStreamConfig());
  EXPECT_EQ(Messages(), (Texts{u"CCaptureFramework: m_pVideoEncoderDMO is null\r\n\r\n",
                               u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n",
                               u"CCaptureFramework: m_pStillSink is null\r\n\r\n"}));
}

TEST_F(GraphBuildTest, AConverterThatCannotBeCreatedIsLeftOut) {
  // A missing converter is tolerated: Init succeeds and the remaining filters keep the order they
  // have in the default test. Only the creation message tells of the loss.
  world.FailCreation(CLSID_Colour);
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  EXPECT_EQ(world.GraphNames(), (std::vector<std::u16string>{u"VideoCapture", u"Image Sink Filter", u"VideoRenderer",
                                                             u"Video Encoder", u"ASF Mux"}));
  EXPECT_EQ(Messages(),
            (Texts{u"Creating the color converter failed.\r\n", u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n"}));
}

// One way to cripple the camera, with the last line the framework is then expected to write.
// PrintTo lets a failing test print the case name instead of the raw bytes of the struct.
struct MissingPart {
  const char* name;
  IID iid;  // refused by the camera; GUID_NULL: the still pin's configuration is missing
  const char16_t* message;
  friend void PrintTo(const MissingPart& c, std::ostream* os) { *os << c.name; }
};

class CameraWithoutAPart : public GraphBuildTest, public ::testing::WithParamInterface<MissingPart> {};

TEST_P(CameraWithoutAPart, CannotBeUsed) {
  const MissingPart& part = GetParam();
  // The two faults strike at different points. A refused interface fails in DoubleBase::Query on
  // the camera itself, while a null still configuration makes FakeCamera::ConfigFor return null,
  // so that FakeBuilder::FindInterface answers E_NOINTERFACE.
  if (part.iid == GUID_NULL) {
    world.camera->still = nullptr;
  } else {
    world.camera->refused.push_back(part.iid);
  }
  EXPECT_TRUE(FAILED(Init(DEFAULT_COMPONENT_FLAGS)));
  EXPECT_EQ(Messages().back(), part.message);
  EXPECT_EQ(inspect.GraphReady(), FALSE);
  // A refused interface has to stop Init before anything joins the graph. The still configuration
  // is fetched through the builder at a later stage, so filters may already be in the graph and
  // that case is exempt.
  EXPECT_TRUE(world.GraphNames().empty() || part.iid == GUID_NULL);
}

// The case names become part of the test names, so they must be unique and consist of characters
// googletest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(
    EachRequiredPart, CameraWithoutAPart,
    ::testing::Values(
        MissingPart{"VideoControl", IID_IAMVideoControl,
                    u"CCaptureFramework: Retrieving the video control interface failed.\r\n"},
        MissingPart{"CameraControl", IID_IAMCameraControl,
                    u"CCaptureFramework: Retrieving the camera control interface failed.\r\n"},
        MissingPart{"DroppedFrames", IID_IAMDroppedFrames,
                    u"CCaptureFramework: Retrieving the dropped frames interface failed.\r\n"},
        MissingPart{"VideoProcAmp", IID_IAMVideoProcAmp,
                    u"CCaptureFramework: Retrieving the video proc amp interface failed.\r\n"},
        MissingPart{"KsPropertySet", IID_IKsPropertySet,
                    u"CCaptureFramework: Retrieving the property set interface failed.\r\n"},
        MissingPart{"PropertyBag", IID_IPersistPropertyBag,
                    u"CCaptureFramework: Retrieving the video capture property bag failed.\r\n"},
        MissingPart{"StillPin", GUID_NULL, u"CCaptureFramework: Retrieving the still stream config failed.\r\n"}),
    [](const ::testing::TestParamInfo<MissingPart>& info) { return std::string(info.param.name); });

TEST_F(GraphBuildTest, ACameraWithoutPreviewPinIsTeed) {
  // Clearing the preview configuration has two effects in the doubles: looking it up fails, and
  // FakeBuilder::RenderStream puts a filter named "SmartTee" into the graph. The framework then
  // has to find that filter and keep it.
  world.camera->preview = nullptr;
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  EXPECT_EQ(inspect.VideoPinCount(), 2);
  ASSERT_TRUE(inspect.SmartTee());
  EXPECT_EQ(ombrix::capture::testing::NameOf(inspect.SmartTee().Get()), "SmartTee");
  EXPECT_EQ(Messages(), (Texts{u"CCaptureFramework: m_pAudioEncoderDMO is null\r\n\r\n"}));
}

TEST_F(GraphBuildTest, IntelligentConnectFindsTheRendererTheBuilderAdded) {
  // INTELLICONNECT takes the place of VIDEO_RENDERER, so the preview is rendered with a null sink.
  // FakeBuilder then adds its own renderer, named "Video Renderer" with a space, whereas the one
  // the framework adds itself is "VideoRenderer". The name check below tells the two apart.
  ASSERT_EQ(Init(VIDEO_CAPTURE_FILTER | INTELLICONNECT | FILE_MUX | VIDEO_ENCODER), S_OK);
  EXPECT_TRUE(world.log.Has("RenderStream preview Video VideoCapture none none"));
  ASSERT_TRUE(inspect.VideoRenderer());
  EXPECT_EQ(ombrix::capture::testing::NameOf(inspect.VideoRenderer().Get()), "Video Renderer");
  EXPECT_TRUE(inspect.VideoWindow());
  EXPECT_TRUE(inspect.RendererMode());
  EXPECT_TRUE(inspect.BasicVideo());
  EXPECT_FALSE(inspect.ColorConverter());
}

TEST_F(GraphBuildTest, WithoutMultiplexerTheGraphFailsAtTheAsfHeader) {
  // FILE_MUX is left out, so SetOutputFileName is never called. Since FakeBuilder makes the
  // multiplexer inside that call, there is nothing to write the header to.
  EXPECT_EQ(Init(VIDEO_CAPTURE_FILTER | STILL_IMAGE_SINK | VIDEO_RENDERER | VIDEO_ENCODER), E_FAIL);
  EXPECT_EQ(Messages().back(), u"CCaptureFramework: ASF configuration failed.\r\n");
  EXPECT_EQ(inspect.GraphReady(), FALSE);
  EXPECT_FALSE(world.log.Has("SetOutputFileName asf test.asf"));
}

// A framework whose rendering is its own: Init must reach it through the virtual table.
class OwnRendering : public CCaptureFramework {
 public:
  // E_ABORT differs from the E_FAIL that Init returns in other tests, so seeing it come back shows
  // that Init passed this result on unchanged.
  HRESULT RenderGraph() override {
    ++renders;
    return E_ABORT;
  }
  int renders = 0;
};

// A plain TEST, because the fixture owns a CCaptureFramework and could not hold the derived class.
// Without the fixture there is no TearDown, so the test calls Cleanup itself while the world still
// exists.
TEST(GraphBuildVirtualTest, InitRendersThroughTheVirtualTable) {
  OwnRendering framework;
  GraphWorld world(framework);
  DebugOutputCapture output;
  const RECT rect{0, 26, 0, 0};
  EXPECT_EQ(framework.Init(kOwner, &rect, DEFAULT_COMPONENT_FLAGS), E_ABORT);
  EXPECT_EQ(framework.renders, 1);
  EXPECT_FALSE(world.log.Has("SetFiltergraph"));
  EXPECT_EQ(CaptureFrameworkInspector(framework).GraphReady(), FALSE);
  framework.Cleanup();
}

TEST_F(GraphBuildTest, ANullRectangleChangesNothing) {
  // The count is compared with its earlier value rather than with zero, so other users of COM in
  // the process do not disturb the test. An unchanged count shows that the rectangle is checked
  // before COM is started.
  const int comBefore = ombrix::com::testing::InitCount();
  EXPECT_EQ(framework.Init(kOwner, nullptr, DEFAULT_COMPONENT_FLAGS), E_FAIL);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Invalid rectangle pointer given.\r\n"}));
  EXPECT_EQ(ombrix::com::testing::InitCount(), comBefore);
  EXPECT_EQ(inspect.ComInitialized(), FALSE);
  EXPECT_EQ(inspect.ComponentFlags(), 0u);
  EXPECT_EQ(inspect.Owner(), nullptr);
}

TEST_F(GraphBuildTest, ComponentFiltersAreLentWithAReference) {
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  // An address that is never dereferenced. It lets the test tell an output that was left alone
  // from one that was set to null.
  IBaseFilter* const sentinel = reinterpret_cast<IBaseFilter*>(0x77);
  IBaseFilter* filter = sentinel;
  EXPECT_EQ(framework.GetComponentFilter(&filter, INTELLICONNECT), E_FAIL);
  EXPECT_EQ(framework.GetComponentFilter(&filter, VIDEO_CAPTURE_FILTER | STILL_IMAGE_SINK), E_FAIL);
  // A valid single flag whose filter was not made still gives S_OK, so callers cannot judge by the
  // result alone. They have to initialise the pointer to null and test it afterwards. Combined
  // flags, or a flag that names no filter, give E_FAIL instead.
  EXPECT_EQ(framework.GetComponentFilter(&filter, AUDIO_CAPTURE_FILTER), S_OK);
  EXPECT_EQ(filter, sentinel);  // absent: left alone
  EXPECT_EQ(framework.GetComponentFilter(nullptr, VIDEO_CAPTURE_FILTER), E_FAIL);

  ASSERT_EQ(framework.GetComponentFilter(&filter, VIDEO_CAPTURE_FILTER), S_OK);
  EXPECT_EQ(filter, static_cast<IBaseFilter*>(world.camera.Get()));
  // Each successful call lends one reference. It has to be released before the same variable
  // receives the next filter, or the reference leaks.
  filter->Release();
  ASSERT_EQ(framework.GetComponentFilter(&filter, FILE_MUX), S_OK);
  EXPECT_EQ(filter, static_cast<IBaseFilter*>(world.builder->mux.Get()));
  filter->Release();

  void* graph = nullptr;
  ASSERT_EQ(framework.GetGraphInterface(&graph, IID_IGraphBuilder), S_OK);
  EXPECT_EQ(graph, static_cast<IGraphBuilder*>(world.graph.Get()));
  static_cast<IGraphBuilder*>(graph)->Release();
  // FakeGraph does offer IMediaControl, so this refusal comes from the framework and not from the
  // double.
  EXPECT_EQ(framework.GetGraphInterface(&graph, IID_IMediaControl), E_FAIL);
  EXPECT_EQ(framework.GetGraphInterface(nullptr, IID_IGraphBuilder), E_FAIL);
}

TEST_F(GraphBuildTest, CleanupReleasesEveryReferenceItTook) {
  // Taken after the fixture made its world, so the world's own doubles are part of the baseline
  // and only what Init adds can raise the count.
  const long before = LiveDoubles();
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER), S_OK);
  framework.Cleanup();
  EXPECT_EQ(inspect.ComInitialized(), FALSE);
  // What is left is held by the doubles themselves: the graph's filters and the builder's mux.
  world.graph->filters.clear();
  // The multiplexer was created during Init, so the builder's reference would keep it alive and
  // leave the count one above the baseline.
  world.builder->mux = nullptr;
  EXPECT_EQ(LiveDoubles(), before);
  EXPECT_EQ(world.graph->Refs(), 2u);  // the world's and the builder's
  EXPECT_EQ(world.graph->events.References(), 1u);
  for (ULONG refs : {world.builder->Refs(), world.camera->Refs(), world.audio->Refs(),
                     world.sink->Refs(), world.renderer->Refs(), world.converter->Refs(), world.encoder->Refs()})
    EXPECT_EQ(refs, 1u);  // the world's own
}

// The platform's display key decides whether Init flips the renderer to the other path.
struct DisplayName {
  const char* name;
  std::u16string value;  // empty: no key at all
  bool flips;
  friend void PrintTo(const DisplayName& c, std::ostream* os) { *os << c.name; }
};

class RenderModeKey : public GraphBuildTest, public ::testing::WithParamInterface<DisplayName> {};

TEST_P(RenderModeKey, FlipsOnlyForTheExactPrefix) {
  const DisplayName& display = GetParam();
  HKEY key = nullptr;
  const WCHAR* path = u"CLSID\\{CDC2B6EC-87C0-489d-BE56-F522D8406C4B}";
  // Deleting must succeed, so the key has to exist before the test starts. The other branch
  // likewise opens it without creating it.
  if (display.value.empty()) {
    ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, path), ERROR_SUCCESS);
  } else {
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The registry takes a size in bytes that includes the terminator: "Korvid" has 6 characters,
    // so (6 + 1) * 2 = 14 bytes are written.
    ASSERT_EQ(RegSetValueExW(key, u"FriendlyName", 0, REG_SZ, reinterpret_cast<const BYTE*>(display.value.c_str()),
                             static_cast<DWORD>((display.value.size() + 1) * sizeof(WCHAR))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  EXPECT_EQ(world.log.Has("RenderMode 1"), display.flips);
  // The name is expected in the output only if it is shorter than 64 characters. The long case has
  // 6 + 60 = 66, so it is neither reported nor allowed to flip the renderer, although it starts
  // with the right prefix.
  const bool fits = !display.value.empty() && display.value.size() < 64;
  const Texts texts = output.Texts();
  EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Find " + display.value) != texts.end(), fits);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RenderModeKey,
    ::testing::Values(DisplayName{"KorvidModel", u"Korvid X5", true}, DisplayName{"KorvidAlone", u"Korvid", true},
                      DisplayName{"LowerCase", u"korvid X5", false}, DisplayName{"ShortPrefix", u"Korvi", false},
                      DisplayName{"OwnDisplay", u"Ombrix Display", false}, DisplayName{"NoKey", u"", false},
                      DisplayName{"TooLong", u"Korvid" + std::u16string(60, u'x'), false}),
    [](const ::testing::TestParamInfo<DisplayName>& info) { return std::string(info.param.name); });

TEST_F(GraphBuildTest, AFormatSetBeforeInitIsAppliedBeforeRenderingAndFreedByCleanup) {
  const MediaTypePtr format = ombrix::capture::testing::MakeVideoType(320, 240, 666667);
  // Before Init there is no pin to apply the format to, so the call only stores a copy and still
  // succeeds. Init applies the copy later, before the first stream is rendered.
  ASSERT_EQ(framework.SetFormat(STREAM_CAPTURE, format.get()), S_OK);
  EXPECT_TRUE(world.log.Calls().empty());  // no graph: only kept
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  const Calls& calls = world.log.Calls();
  const auto applied = std::find(calls.begin(), calls.end(), "SetFormat capture 320");
  const auto rendered = std::find(calls.begin(), calls.end(), "RenderStream preview Video VideoCapture none VideoRenderer");
  ASSERT_NE(applied, calls.end());
  EXPECT_LT(applied, rendered);
  EXPECT_TRUE(inspect.CaptureFormat());
  framework.Cleanup();
  EXPECT_FALSE(inspect.CaptureFormat());
}

TEST_F(GraphBuildTest, AFormatAReadyPinRejectsKeepsThePreviousCopy) {
  ASSERT_EQ(Init(DEFAULT_COMPONENT_FLAGS), S_OK);
  const MediaTypePtr first = ombrix::capture::testing::MakeVideoType(320, 240, 666667);
  ASSERT_EQ(framework.SetFormat(STREAM_STILL, first.get()), S_OK);
  // From here FakeStreamConfig::SetFormat on the still pin logs the call, returns this error and
  // keeps its current format.
  world.camera->still->result = E_INVALIDARG;
  const MediaTypePtr second = ombrix::capture::testing::MakeVideoType(1280, 720, 333333);
  // Drops the lines Init wrote, so that the next comparison sees nothing but the rejection
  // message.
  output.Clear();
  EXPECT_EQ(framework.SetFormat(STREAM_STILL, second.get()), E_INVALIDARG);
  EXPECT_EQ(output.Texts(), (Texts{u"CCaptureFramework: Unable to set the new format.\r\n"}));
  ASSERT_TRUE(inspect.StillFormat());
  // Width 320 identifies the first format, since the rejected one is 1280 wide. The cast is valid
  // because MakeVideoType stores a VIDEOINFOHEADER in the format block.
  EXPECT_EQ(reinterpret_cast<const VIDEOINFOHEADER*>(inspect.StillFormat()->pbFormat)->bmiHeader.biWidth, 320);
  world.camera->still->result = S_OK;
}

}  // namespace
