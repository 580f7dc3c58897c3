// The status line's texts: composed from plain values, and kept by the tracker over the ticks of
// a recording (time without the pauses, the file after its stop, failures, stills, a lost camera).
#include <gtest/gtest.h>

#include <string>

#include "app/status_text.h"
#include "app/status_tracker.h"
#include "media/base/media_types.h"
#include "platform/kernel/system_error.h"
#include "platform/win/wstring.h"

namespace ombrix::app {
namespace {

constexpr REFERENCE_TIME k30Fps = 333333;
constexpr HRESULT kDiskFull = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
constexpr HRESULT kReadOnly = HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
// Stand for two graphs built one after the other.
const int kFirstGraph = 0;
const int kSecondGraph = 0;

TEST(StatusText, ComposesEachPart) {
  struct Case {
    std::u16string actual;
    std::u16string expected;
  };
  const GUID unknown = MakeGuid("{12345678-1234-1234-1234-123456789ABC}");
  const Case cases[] = {
      {CameraText(u"CAM1:", ""), u"CAM1:"},
      {CameraText(u"CAM2:", "USB Camera: USB Camera"), u"CAM2: USB Camera: USB Camera"},
      {FormatText(640, 480, MEDIASUBTYPE_YUY2, k30Fps), u"640x480 YUY2 @ 30 fps"},
      {FormatText(1280, 720, MEDIASUBTYPE_MJPG, 333667), u"1280x720 MJPG @ 29.97 fps"},
      {FormatText(320, 240, MEDIASUBTYPE_RGB24, 0), u"320x240 RGB24"},
      {FormatText(320, 240, unknown, 666666), u"320x240 ? @ 15 fps"},
      {FormatText(0, 0, MEDIASUBTYPE_YUY2, k30Fps), u""},
      {RateText(29.84, 0), u"29.8 fps, 0 dropped"},
      {RateText(30.0, 12), u"30 fps, 12 dropped"},
      {ElapsedText(0), u"00:00"},
      {ElapsedText(12'999), u"00:12"},
      {ElapsedText(3'599'999), u"59:59"},
      {ElapsedText(3'723'000), u"1:02:03"},
      {RecordingText(RecordingPhase::Idle, 5000, u"test3.asf"), u"Ready"},
      {RecordingText(RecordingPhase::Recording, 12'400, u"test3.asf"), u"REC 00:12 test3.asf"},
      {RecordingText(RecordingPhase::Recording, 0, u""), u"REC 00:00"},
      {RecordingText(RecordingPhase::Paused, 12'400, u"test3.asf"), u"Paused 00:12"},
      {RecordingFailedText(kDiskFull, u"test3.asf"), u"Recording failed: no space left on the device (test3.asf)"},
      {RecordingFailedText(kReadOnly, u""), u"Recording failed: the file system is read-only"},
      {StillText(true, u"test3.jpg"), u"Saved test3.jpg"},
      {StillText(false, u"test3.jpg"), u"Still not written: test3.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(WideToUtf8(c.actual), WideToUtf8(c.expected));
}

// A running preview of the synthetic camera at 640x480, 30 fps, nothing recorded yet.
StatusReport Previewing() {
  StatusReport r;
  r.cameraName = u"CAM1:";
  r.graph = GraphRunState::Running;
  r.graphIdentity = &kFirstGraph;
  r.width = 640;
  r.height = 480;
  r.subtype = MEDIASUBTYPE_YUY2;
  r.timePerFrame = k30Fps;
  r.hasRenderStats = true;
  r.measuredRate = 29.9;
  r.videoFile = u"test3.asf";
  return r;
}

constexpr ShellRecordingState kIdle{};
constexpr ShellRecordingState kRecording{true, false, S_OK};
constexpr ShellRecordingState kPaused{true, true, S_OK};

TEST(StatusTracker, ShowsTheCameraFormatAndRateOfARunningPreview) {
  StatusTracker tracker;
  StatusReport report = Previewing();
  report.rendererDropped = 2;
  report.bufferingDropped = 3;
  const StatusLine line = tracker.Update(report, kIdle, 1000, "USB Camera");
  EXPECT_EQ(WideToUtf8(line.camera), "CAM1: USB Camera");
  EXPECT_EQ(WideToUtf8(line.format), "640x480 YUY2 @ 30 fps");
  EXPECT_EQ(WideToUtf8(line.rate), "29.9 fps, 5 dropped");
  EXPECT_EQ(WideToUtf8(line.recording), "Ready");
  EXPECT_EQ(WideToUtf8(line.message), "");
  report.hasRenderStats = false;  // no renderer: no rate to show
  EXPECT_EQ(WideToUtf8(tracker.Update(report, kIdle, 1250, "").rate), "");
}

TEST(StatusTracker, CountsRecordedTimeWithoutThePausesAndKeepsTheFileAfterTheStop) {
  StatusTracker tracker;
  StatusReport report = Previewing();
  // Near the wrap of the 32-bit tick count, which the recording crosses.
  const DWORD t0 = 0xFFFFF000u;
  struct Tick {
    DWORD at;
    ShellRecordingState shell;
    const char* recording;
  };
  const Tick ticks[] = {
      {t0, kIdle, "Ready"},
      {t0 + 250, kRecording, "REC 00:00 test3.asf"},
      {t0 + 12'250, kRecording, "REC 00:12 test3.asf"},
      {t0 + 13'250, kPaused, "Paused 00:13"},
      {t0 + 60'000, kPaused, "Paused 00:13"},
      {t0 + 61'000, kRecording, "REC 00:13 test3.asf"},
      {t0 + 66'000, kRecording, "REC 00:18 test3.asf"},
      {t0 + 67'000, kIdle, "Ready"},
      // A new recording starts from zero.
      {t0 + 70'000, kRecording, "REC 00:00 test3.asf"},
  };
  for (const Tick& tick : ticks) {
    SCOPED_TRACE(tick.at - t0);
    EXPECT_EQ(WideToUtf8(tracker.Update(report, tick.shell, tick.at, "").recording), tick.recording);
  }
  // After the stop the framework's current name is already the next file's.
  StatusTracker stopped;
  stopped.Update(report, kRecording, 0, "");
  report.videoFile = u"test4.asf";
  const ShellRecordingState failedAtStop{false, false, kDiskFull};
  EXPECT_EQ(WideToUtf8(stopped.Update(report, failedAtStop, 500, "").message),
            "Recording failed: no space left on the device (test3.asf)");
}

TEST(StatusTracker, NamesTheMostUrgentMessage) {
  struct Case {
    const char* name;
    void (*change)(StatusReport&);
    ShellRecordingState shell;
    const char* message;
  };
  const Case cases[] = {
      {"nothing to say", [](StatusReport&) {}, kIdle, ""},
      {"a still saved",
       [](StatusReport& r) {
         r.stillFile = u"test3.jpg";
         r.stillWritten = true;
       },
       kIdle, "Saved test3.jpg"},
      {"a still not written", [](StatusReport& r) { r.stillFile = u"test3.jpg"; }, kIdle,
       "Still not written: test3.jpg"},
      {"no graph", [](StatusReport& r) { r.graph = GraphRunState::None; }, kIdle,
       "No preview: the graph did not start"},
      {"a graph that did not run", [](StatusReport& r) { r.graph = GraphRunState::Stopped; }, kIdle,
       "No preview: the graph did not start"},
      {"the camera lost", [](StatusReport& r) { r.cameraLost = true; }, kIdle, "Camera lost"},
      {"a file that could not be created", [](StatusReport&) {}, ShellRecordingState{true, false, kReadOnly},
       "Recording failed: the file system is read-only (test3.asf)"},
      // The framework knows of a failed write at once; the shell only once the recording stops.
      {"a write that failed while recording",
       [](StatusReport& r) {
         r.fileWriteFailed = true;
         r.fileWriteResult = kDiskFull;
       },
       kRecording, "Recording failed: no space left on the device (test3.asf)"},
      {"a failed recording beats a lost camera and a still",
       [](StatusReport& r) {
         r.cameraLost = true;
         r.stillFile = u"test3.jpg";
       },
       ShellRecordingState{false, false, kDiskFull}, "Recording failed: no space left on the device (test3.asf)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatusTracker tracker;
    StatusReport report = Previewing();
    tracker.Update(report, kRecording, 0, "");  // a recording into test3.asf came first
    c.change(report);
    EXPECT_EQ(WideToUtf8(tracker.Update(report, c.shell, 250, "").message), c.message);
  }
}

TEST(StatusTracker, KeepsTheLastStillAndALostCameraUntilTheirTimeEnds) {
  StatusTracker tracker;
  StatusReport report = Previewing();
  report.stillFile = u"test0.jpg";
  report.stillWritten = true;
  tracker.Update(report, kIdle, 0, "");
  report.stillFile.clear();  // a recording's start cleared the event record
  EXPECT_EQ(WideToUtf8(tracker.Update(report, kIdle, 250, "").message), "Saved test0.jpg");

  report.cameraLost = true;
  tracker.Update(report, kIdle, 500, "");
  report.cameraLost = false;  // the record was cleared, the camera is still gone
  EXPECT_EQ(WideToUtf8(tracker.Update(report, kIdle, 750, "").message), "Camera lost");
  StatusReport rebuilt = report;
  rebuilt.graphIdentity = &kSecondGraph;  // a new graph around the camera plugged in again
  EXPECT_EQ(WideToUtf8(tracker.Update(rebuilt, kIdle, 1000, "").message), "Saved test0.jpg");
}

}  // namespace
}  // namespace ombrix::app
