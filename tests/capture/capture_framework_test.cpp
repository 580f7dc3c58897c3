#include "capture/capture_framework.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/com/apartment.h"
#include "platform/com/task_allocator.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/module.h"
#include "platform/win/wstring.h"
#include "tests/capture/capture_framework_inspector.h"
#include "tests/capture/fake_graph.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;

bool AllLibrariesLoaded(bool loaded) {
  for (const PreloadedLibrary& library : g_PreloadedLibraries)
    if ((library.hModule != nullptr) != loaded) return false;
  return true;
}

// A saved format with a format block, as SetFormat leaves one while no graph exists.
MediaTypePtr SavedFormat() {
  AM_MEDIA_TYPE mt = {};
  mt.majortype = MEDIATYPE_Video;
  BYTE block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  mt.cbFormat = sizeof(block);
  mt.pbFormat = block;
  return MediaTypePtr(CreateMediaType(&mt));
}

TEST(CaptureFrameworkLifecycleTest, ConstructionLoadsTheLibrariesAndDestructionUnloadsThem) {
  ASSERT_TRUE(AllLibrariesLoaded(false));
  {
    CCaptureFramework framework;
    EXPECT_TRUE(AllLibrariesLoaded(true));
    EXPECT_EQ(WcsCmp(g_PreloadedLibraries[0].pszName, u"quartz.dll"), 0);
  }
  EXPECT_TRUE(AllLibrariesLoaded(false));
}

TEST(CaptureFrameworkLifecycleTest, ConstructionCompletesWithEveryLibraryMissing) {
  ombrix::kernel::testing::MissingBuiltInModules missing;
  auto framework = std::make_unique<CCaptureFramework>();
  EXPECT_TRUE(AllLibrariesLoaded(false));
  CaptureFrameworkInspector inspect(*framework);
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"test%d.jpg"), 0);
  EXPECT_EQ(inspect.SelectedCamera(), -1);
  EXPECT_EQ(framework->Cleanup(), S_OK);
}

TEST(CaptureFrameworkLifecycleTest, ConstructorGivesTheDocumentedInitialValues) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"test%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(inspect.VideoPattern(), u"test%d.asf"), 0);
  EXPECT_EQ(inspect.StillFileIndex(), -1);
  EXPECT_EQ(inspect.VideoFileIndex(), 0);
  EXPECT_EQ(inspect.VideoEncoderClass(), MakeGuid("{D23B90D0-144F-46BD-841D-59E4EB19DC59}"));
  EXPECT_EQ(inspect.AudioEncoderClass(), GUID_NULL);
  EXPECT_EQ(inspect.OutputType(), MakeGuid("{4F4BA16C-CCB0-4D23-B1E8-672C7DFE4A02}"));

  // The GSM format: 20 bytes of WAVEFORMATEX and samples per block, exactly as the audio pin takes it.
  EXPECT_EQ(g_GsmAudioMediaType.majortype, MEDIATYPE_Audio);
  EXPECT_EQ(g_GsmAudioMediaType.subtype, GUID_NULL);
  EXPECT_EQ(g_GsmAudioMediaType.lSampleSize, 4096u);
  EXPECT_EQ(g_GsmAudioMediaType.formattype, FORMAT_WaveFormatEx);
  ASSERT_EQ(g_GsmAudioMediaType.cbFormat, 20u);
  const BYTE expected[20] = {0x31, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x59, 0x06, 0, 0, 65, 0, 0, 0, 2, 0, 0x40, 0x01};
  EXPECT_EQ(std::memcmp(g_GsmAudioMediaType.pbFormat, expected, sizeof(expected)), 0);
}

TEST(CaptureFrameworkCleanupTest, OnAFreshObjectChangesOnlyWhatItZeroes) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  DebugOutputCapture capture;
  EXPECT_EQ(framework.Cleanup(), S_OK);
  EXPECT_EQ(ombrix::com::testing::InitCount(), 0);
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"test%d.jpg"), 0);
  EXPECT_EQ(inspect.StillFileIndex(), -1);
  EXPECT_EQ(inspect.SelectedCamera(), -1);
}

TEST(CaptureFrameworkCleanupTest, KeepsPatternsNumbersAndSelectionButResetsPerGraphState) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  WcsCopy(inspect.StillPattern(), FILE_PATTERN_CHARS, u"shot%d.jpg");
  WcsCopy(inspect.VideoPattern(), FILE_PATTERN_CHARS, u"clip%d.asf");
  inspect.StillFileIndex() = 4;
  inspect.VideoFileIndex() = 7;
  inspect.SelectedCamera() = 2;
  inspect.DumpGraph() = TRUE;
  inspect.Owner() = reinterpret_cast<HWND>(0x10);
  inspect.VideoRect() = {1, 26, 3, 4};
  inspect.DefaultWidth() = 320;
  inspect.ComponentFlags() = 0x57;
  inspect.SimultaneousControl() = 0x80000000;
  inspect.GraphReady() = TRUE;
  inspect.SetBufferingStats(5);
  const long blocksBefore = ombrix::com::testing::LiveAllocationCount();
  inspect.CaptureFormat() = SavedFormat();

  EXPECT_EQ(framework.Cleanup(), S_OK);
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"shot%d.jpg"), 0);
  EXPECT_EQ(WcsCmp(inspect.VideoPattern(), u"clip%d.asf"), 0);
  EXPECT_EQ(inspect.StillFileIndex(), 4);
  EXPECT_EQ(inspect.VideoFileIndex(), 7);
  EXPECT_EQ(inspect.SelectedCamera(), 2);
  EXPECT_EQ(inspect.DumpGraph(), TRUE);

  EXPECT_EQ(inspect.Owner(), nullptr);
  EXPECT_EQ(inspect.VideoRect().top, 0);
  EXPECT_EQ(inspect.DefaultWidth(), 0);
  EXPECT_EQ(inspect.ComponentFlags(), 0u);
  EXPECT_EQ(inspect.SimultaneousControl(), 0u);
  EXPECT_EQ(inspect.GraphReady(), FALSE);
  EXPECT_EQ(inspect.BufferingStatsSum(), 0);
  EXPECT_EQ(inspect.CaptureFormat(), nullptr);
  EXPECT_EQ(ombrix::com::testing::LiveAllocationCount(), blocksBefore);  // record and block freed
}

TEST(CaptureFrameworkCleanupTest, TearsTheGraphDownThenLeavesComAndASecondCallTouchesNothing) {
  FakeMediaControl control;
  FakeVideoWindow window;
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  {
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    inspect.ComInitialized() = TRUE;
    inspect.MediaControl() = &control;
    inspect.VideoWindow() = &window;

    DebugOutputCapture capture;
    EXPECT_EQ(framework.Cleanup(), S_OK);
    EXPECT_EQ(window.owner, 0);
    EXPECT_EQ(control.calls, (std::vector<std::string>{"Pause", "GetState", "Stop", "GetState"}));
    EXPECT_EQ(control.refs, 0u);
    EXPECT_EQ(window.refs, 0u);
    EXPECT_EQ(inspect.ComInitialized(), FALSE);
    EXPECT_EQ(ombrix::com::testing::InitCount(), 0);
    EXPECT_TRUE(capture.Texts().empty());

    // The second call must leave an apartment it does not own alone.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(framework.Cleanup(), S_OK);
    EXPECT_EQ(ombrix::com::testing::InitCount(), 1);
    EXPECT_EQ(window.ownerCalls, 1);
  }
  CoUninitialize();
}

TEST(CaptureFrameworkGraphStateTest, WithoutMediaControlGivesTheCoreComponentsMessage) {
  CCaptureFramework framework;
  DebugOutputCapture capture;
  EXPECT_EQ(framework.PauseGraph(), E_FAIL);
  EXPECT_EQ(framework.StopGraph(), E_FAIL);
  EXPECT_EQ(capture.Texts(), (std::vector<std::u16string>{
                                 u"CCaptureFramework: Core components needed for PauseGraph unavailable.\r\n",
                                 u"CCaptureFramework: Core components needed for StopGraph unavailable.\r\n"}));
}

TEST(CaptureFrameworkGraphStateTest, PauseReportsAStateThatDidNotChange) {
  CCaptureFramework framework;
  FakeMediaControl control;
  control.pauseReaches = false;  // accepted, but the graph stays running
  CaptureFrameworkInspector(framework).MediaControl() = &control;
  control.getStateResult = 0x00040237;  // still in transition
  DebugOutputCapture capture;
  EXPECT_EQ(framework.PauseGraph(), 0x00040237);
  EXPECT_EQ(capture.Texts(), std::vector<std::u16string>{u"CCaptureFramework: Failed to change the filter state.\r\n"});
  CaptureFrameworkInspector(framework).MediaControl().Reset();
}

struct StopCase {
  const char* name;
  BOOL ready;
  HRESULT stopResult;
  bool stopReaches;
  HRESULT result;
  std::vector<std::u16string> messages;
};

TEST(CaptureFrameworkGraphStateTest, StopReportsFailuresOnlyWhileTheGraphIsReady) {
  const StopCase cases[] = {
      {"ready, stops", TRUE, S_OK, true, S_OK, {}},
      {"ready, Stop fails", TRUE, E_FAIL, false, E_FAIL, {u"CCaptureFramework: Stopping the graph failed.\r\n"}},
      {"ready, state stays", TRUE, S_OK, false, S_OK, {u"CCaptureFramework: Failed to change the filter state.\r\n"}},
      {"not ready, Stop fails silently", FALSE, E_FAIL, false, S_OK, {}},
  };
  for (const StopCase& c : cases) {
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    FakeMediaControl control;
    control.stopResult = c.stopResult;
    control.stopReaches = c.stopReaches;
    inspect.MediaControl() = &control;
    inspect.GraphReady() = c.ready;
    inspect.SetBufferingStats(3);
    DebugOutputCapture capture;
    EXPECT_EQ(framework.StopGraph(), c.result) << c.name;
    EXPECT_EQ(capture.Texts(), c.messages) << c.name;
    // Statistics are zeroed whenever the steps ran to the end.
    const bool ranToEnd = c.messages.empty();
    EXPECT_EQ(inspect.BufferingStatsSum() == 0, ranToEnd) << c.name;
    inspect.MediaControl().Reset();
  }
}

TEST(CaptureFrameworkGraphStateTest, StopClosesTheCaptureStreamsWhenAMultiplexerExists) {
  struct Case {
    const char* name;
    DWORD simultaneous;
    bool audio;
    size_t calls;
  } cases[] = {{"per filter, video only", 0, false, 1},
               {"per filter, video and audio", 0, true, 2},
               {"simultaneous", 0x80000000, true, 1}};
  for (const Case& c : cases) {
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    FakeMediaControl control;
    FakeCaptureGraphBuilder builder;
    FakeFilter mux, video, audio;
    inspect.MediaControl() = &control;
    inspect.CaptureGraphBuilder() = &builder;
    inspect.Mux() = &mux;
    inspect.VideoCapture() = &video;
    if (c.audio) inspect.AudioCapture() = &audio;
    inspect.SimultaneousControl() = c.simultaneous;

    EXPECT_EQ(framework.StopGraph(), S_OK) << c.name;
    ASSERT_EQ(builder.calls.size(), c.calls) << c.name;
    for (const auto& call : builder.calls) {
      EXPECT_EQ(*call.category, PIN_CATEGORY_CAPTURE) << c.name;
      EXPECT_EQ(call.start, nullptr) << c.name;
      EXPECT_EQ(call.stop, nullptr) << c.name;
    }
    if (c.simultaneous) {
      EXPECT_EQ(builder.calls[0].type, nullptr);
      EXPECT_EQ(builder.calls[0].filter, nullptr);
    } else {
      EXPECT_EQ(*builder.calls[0].type, MEDIATYPE_Video);
      EXPECT_EQ(builder.calls[0].filter, &video);
      if (c.audio) {
        EXPECT_EQ(builder.calls[1].filter, &audio);
      }
    }
    inspect.MediaControl().Reset();
    inspect.CaptureGraphBuilder().Reset();
    inspect.Mux().Reset();
    inspect.VideoCapture().Reset();
    inspect.AudioCapture().Reset();
  }
}

}  // namespace
