// CameraGrabber.dll as the application's diagnostics treat it: loaded by name, its
// DllRegisterServer looked up and called.
// Lifetime: a test's local; frees the module when it goes. Threads: the test's.
#pragma once

#include "platform/kernel/last_error.h"
#include "platform/kernel/module.h"

namespace ombrix::media::testing {

class GrabberModule {
 public:
  explicit GrabberModule(LPCWSTR name) : module_(LoadLibraryW(name)) {}
  ~GrabberModule() {
    if (module_) FreeLibrary(module_);
  }
  GrabberModule(const GrabberModule&) = delete;
  GrabberModule& operator=(const GrabberModule&) = delete;

  bool Loaded() const { return module_ != nullptr; }
  // DllRegisterServer's result; the load's or the look-up's error when there is none to call.
  HRESULT Register() const {
    if (!module_) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    FARPROC entry = GetProcAddress(module_, "DllRegisterServer");
    if (!entry) return HRESULT_FROM_WIN32(GetLastError());
    // Through void*: FARPROC is the generic entry type, not the export's real one.
    return reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void*>(entry))();
  }

 private:
  HMODULE module_;
};

}  // namespace ombrix::media::testing
