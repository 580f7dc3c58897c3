/*
 * Follows a framework object from construction through Cleanup to destruction. Construction loads
 * a process-wide table of libraries and sets the starting values, Cleanup drops the graph and the
 * COM apartment but keeps what the user chose, and destruction unloads the libraries. Since the
 * table is shared by the whole process, the tests that judge loading empty it first. Counters for
 * COM initialization and for live allocations show that what was taken is given back.
 */
#include "capture/capture_framework.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "capture/framework/gsm_audio_format.h"
#include "capture/framework/preloaded_libraries.h"
#include "platform/com/apartment.h"
#include "platform/com/task_allocator.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/module.h"
#include "platform/win/wstring.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/capture/framework/fake_graph.h"

namespace {

using ombrix::kernel::testing::DebugOutputCapture;

// Compares each entry with the same expectation, so false asks whether none is loaded, not whether
// some are missing. A half-loaded table gives false for both arguments.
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
  // CreateMediaType copies the record and its format block, so the pointer to the local array does
  // not leave this function.
  return MediaTypePtr(CreateMediaType(&mt));
}

// The process-wide framework object loaded the table at start; a test begins from an empty one.
void StartWithoutLibraries() {
  ombrix::capture::FreePreloadedLibraries();
  // GoogleTest allows ASSERT macros only in functions that return void, so this helper cannot hand
  // back a result.
  ASSERT_TRUE(AllLibrariesLoaded(false));
}

TEST(CaptureFrameworkLifecycleTest, ConstructionLoadsTheLibrariesAndDestructionUnloadsThem) {
  StartWithoutLibraries();
  {
    // The inner scope ends the framework's life before the last check looks at the table.
    CCaptureFramework framework;
    EXPECT_TRUE(AllLibrariesLoaded(true));
    EXPECT_EQ(WcsCmp(g_PreloadedLibraries[0].pszName, u"mediagraph.dll"), 0);
    // Checking both ends of the table also ties PRELOADED_LIBRARY_COUNT to its real last entry.
    EXPECT_EQ(WcsCmp(g_PreloadedLibraries[PRELOADED_LIBRARY_COUNT - 1].pszName, u"rledec.dll"), 0);
  }
  EXPECT_TRUE(AllLibrariesLoaded(false));
}

// A library that does not load must not stop construction: the handles stay null, the defaults are
// still set and Cleanup still succeeds.
TEST(CaptureFrameworkLifecycleTest, ConstructionCompletesWithEveryLibraryMissing) {
  StartWithoutLibraries();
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
  // The still and video numbers start differently, at -1 and 0, so the two cannot share one
  // initial value.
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
  // An ASSERT, because the comparison below reads 20 bytes from pbFormat.
  ASSERT_EQ(g_GsmAudioMediaType.cbFormat, 20u);
  const BYTE expected[20] = {0x31, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x59, 0x06, 0, 0, 65, 0, 0, 0, 2, 0, 0x40, 0x01};
  EXPECT_EQ(std::memcmp(g_GsmAudioMediaType.pbFormat, expected, sizeof(expected)), 0);
}

TEST(CaptureFrameworkCleanupTest, OnAFreshObjectChangesOnlyWhatItZeroes) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  DebugOutputCapture capture;
  EXPECT_EQ(framework.Cleanup(), S_OK);
  // Cleanup must not leave an apartment the framework never entered; an unmatched CoUninitialize
  // would upset the count.
  EXPECT_EQ(ombrix::com::testing::InitCount(), 0);
  EXPECT_TRUE(capture.Texts().empty());
  EXPECT_EQ(WcsCmp(inspect.StillPattern(), u"test%d.jpg"), 0);
  EXPECT_EQ(inspect.StillFileIndex(), -1);
  EXPECT_EQ(inspect.SelectedCamera(), -1);
}

// The values set here differ from both the defaults and zero, so a kept value and a reset one
// cannot be confused. Patterns, numbers, camera selection and the dump switch survive; what
// belongs to one graph goes back to zero.
TEST(CaptureFrameworkCleanupTest, KeepsPatternsNumbersAndSelectionButResetsPerGraphState) {
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  WcsCopy(inspect.StillPattern(), FILE_PATTERN_CHARS, u"shot%d.jpg");
  WcsCopy(inspect.VideoPattern(), FILE_PATTERN_CHARS, u"clip%d.asf");
  inspect.StillFileIndex() = 4;
  inspect.VideoFileIndex() = 7;
  inspect.SelectedCamera() = 2;
  inspect.DumpGraph() = TRUE;
  // An invented handle is enough, since only the stored value is compared.
  inspect.Owner() = reinterpret_cast<HWND>(0x10);
  inspect.VideoRect() = {1, 26, 3, 4};
  inspect.DefaultWidth() = 320;
  inspect.ComponentFlags() = DEFAULT_COMPONENT_FLAGS;
  inspect.SimultaneousControl() = SIMULTANEOUS_CONTROL;
  inspect.GraphReady() = TRUE;
  inspect.SetBufferingStats(5);
  // Read before the saved format is allocated, so returning to this number means Cleanup freed it.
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
  // Declared outside the framework's scope, the doubles outlive it and need no reset by hand.
  FakeMediaControl control;
  FakeVideoWindow window;
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  {
    CCaptureFramework framework;
    CaptureFrameworkInspector inspect(framework);
    // Hands the test's own CoInitializeEx over to the framework, so Cleanup is the one to balance
    // it and the count falls from 1 to 0.
    inspect.ComInitialized() = TRUE;
    inspect.MediaControl() = &control;
    inspect.VideoWindow() = &window;

    DebugOutputCapture capture;
    EXPECT_EQ(framework.Cleanup(), S_OK);
    EXPECT_EQ(window.owner, 0);
    // The graph is paused before it is stopped, and the state is read after each step.
    EXPECT_EQ(control.calls, (std::vector<std::string>{"Pause", "GetState", "Stop", "GetState"}));
    // A count of zero shows that Cleanup gave back the reference taken by the assignment above.
    EXPECT_EQ(control.refs, 0u);
    EXPECT_EQ(window.refs, 0u);
    EXPECT_EQ(inspect.ComInitialized(), FALSE);
    EXPECT_EQ(ombrix::com::testing::InitCount(), 0);
    EXPECT_TRUE(capture.Texts().empty());

    // The second call must leave an apartment it does not own alone.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(framework.Cleanup(), S_OK);
    EXPECT_EQ(ombrix::com::testing::InitCount(), 1);
    // Still 1 after two Cleanups: the second no longer had a window to reach.
    EXPECT_EQ(window.ownerCalls, 1);
  }
  // Balances the second CoInitializeEx; the first was balanced by Cleanup.
  CoUninitialize();
}

}  // namespace
