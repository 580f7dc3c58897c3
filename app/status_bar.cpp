#include "app/status_bar.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/recording_state.h"
#include "app/resources/resource_ids.h"
#include "app/status_tracker.h"
#include "capture/capture_framework.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/tick_count.h"
#include "platform/ui/dialog.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/window.h"

namespace ombrix::app {
namespace {

constexpr int kPartCount = 5;
// Parts are sized to their texts at the dialog font's average character, so a short line leaves
// the message part room; each keeps a minimum so the line does not jump at every small change.
constexpr int kAverageCharWidth = 6;
constexpr int kPartPadding = 12;
constexpr std::array<int, kPartCount - 1> kMinimumWidths = {48, 60, 90, 60};

StatusTracker& Tracker() {
  static StatusTracker tracker;
  return tracker;
}

HWND StatusBarOf(HWND mainWindow) { return GetDlgItem(mainWindow, IDC_STATUS_BAR); }

// A real camera's model name ("USB Camera"); none for the synthetic camera.
std::string CardNameOf(const std::u16string& cameraName) {
  for (const ombrix::kernel::DeviceEntry& device : ombrix::kernel::PresentDevices(DEVCLASS_CAMERA_GUID)) {
    if (device.name == cameraName) return device.hostPath.empty() ? std::string() : device.description;
  }
  return {};
}

std::array<const std::u16string*, kPartCount> PartsOf(const StatusLine& line) {
  return {&line.camera, &line.format, &line.rate, &line.recording, &line.message};
}

void LayOutParts(HWND bar, const StatusLine& line) {
  const auto texts = PartsOf(line);
  std::array<int, kPartCount> rights{};
  int edge = 0;
  for (int i = 0; i < kPartCount - 1; ++i) {
    edge += std::max(kMinimumWidths[i], static_cast<int>(texts[i]->size()) * kAverageCharWidth + kPartPadding);
    rights[i] = edge;
  }
  rights[kPartCount - 1] = -1;
  std::array<int, kPartCount> current{};
  const LRESULT count = SendMessageW(bar, SB_GETPARTS, kPartCount, reinterpret_cast<LPARAM>(current.data()));
  if (count == kPartCount && current == rights) return;
  SendMessageW(bar, SB_SETPARTS, kPartCount, reinterpret_cast<LPARAM>(rights.data()));
}

void Show(HWND bar, const StatusLine& line) {
  LayOutParts(bar, line);
  const auto texts = PartsOf(line);
  for (int i = 0; i < kPartCount; ++i)
    SendMessageW(bar, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(texts[i]->c_str()));
}

}  // namespace

void CreateStatusBar(HWND mainWindow) {
  Tracker() = StatusTracker{};
  CreateStatusWindowW(WS_CHILD | WS_VISIBLE, u"", mainWindow, IDC_STATUS_BAR);
  SetTimer(mainWindow, kStatusTimerId, kStatusTickMs, nullptr);
}

bool OnStatusTimer(HWND mainWindow, UINT_PTR timerId) {
  if (timerId != kStatusTimerId) return false;
  HWND bar = StatusBarOf(mainWindow);
  if (!bar) return true;
  StatusReport report;
  g_CaptureFramework.GetStatusReport(&report);
  const ShellRecordingState shell{g_VideoRecording != FALSE, g_CapturePaused != FALSE, g_RecordingFailure};
  Show(bar, Tracker().Update(report, shell, GetTickCount(), CardNameOf(report.cameraName)));
  return true;
}

void DestroyStatusBar(HWND mainWindow) {
  KillTimer(mainWindow, kStatusTimerId);
  if (HWND bar = StatusBarOf(mainWindow)) DestroyWindow(bar);
}

}  // namespace ombrix::app
