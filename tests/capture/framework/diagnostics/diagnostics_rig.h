// DiagnosticsRig: what every diagnostics test stands on: the object model, a scratch folder that
// is both the current folder and the device root (so "CameraGrabber.dll", "\hard disk\..." and
// "\release\..." all resolve inside it), the grabber class unregistered, a framework and its
// inspector, and the debug output captured.
// Lifetime: a test's fixture; the framework is cleaned up before the object model goes.
// Threads: the test's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// First: media_type.h and the capture helpers both declare DeleteMediaType, and the inline
// deleter in media_type.h must be read before the capture one is declared.
#include "media/filter_base/media_type.h"
// Then the rest.
#include "capture/capture_framework.h"
#include "media/base/grabber.h"
#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "platform/kernel/debug_output.h"
#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/platform/kernel/test_support.h"
#include "tests/support/temp_folder.h"

namespace ombrix::capture::testing {

class DiagnosticsRig : public ::testing::Test {
 protected:
  DiagnosticsRig() : deviceRoot_("OMBRIX_DEVICE_ROOT", folder_.path().c_str()), cwd_(folder_.path()) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    com::UnregisterClass(CLSID_CameraGrabber);  // an earlier test registered it
  }
  ~DiagnosticsRig() override {
    framework.Cleanup();
    com::UnregisterClass(CLSID_CameraGrabber);
    CoUninitialize();
  }

  // Puts a copy of the grabber module at folder (relative to the scratch folder; "" for itself).
  void PlaceGrabberModule(const std::string& folder) {
    const std::filesystem::path target = folder_.path() / folder;
    std::filesystem::create_directories(target);
    std::filesystem::copy_file(OMBRIX_GRABBER_MODULE, target / "CameraGrabber.dll");
  }
  const std::filesystem::path& Folder() const { return folder_.path(); }

 private:
  test_support::TempFolder folder_;
  kernel::test::EnvGuard deviceRoot_;
  kernel::test::CurrentDirGuard cwd_;

 protected:
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect{framework};
  kernel::testing::DebugOutputCapture output;
};

}  // namespace ombrix::capture::testing
