// Modules: LoadLibrary, GetProcAddress and FreeLibrary.
//
// The platform's own libraries ("mediagraph.dll", "surface.dll"... compared case-insensitively) are
// built-in modules: they load without a file. Any other name loads a shared object: a bare name
// from the executable's folder, then from the installed module folder (InstalledModuleDirectory),
// then from the current directory; an absolute device path ("\hard disk\CameraGrabber.dll") from
// the device root folder (OMBRIX_DEVICE_ROOT), components case-sensitive, "/" and "\" both
// separators, ".." refused. Loading a module again returns the same handle and adds a reference;
// FreeLibrary drops one and unloads at zero. Thread-safe.
// Lock order: platform/LOCKING.md ("module table").
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/types.h"

using FARPROC = INT_PTR (*)();

// Null with ERROR_MOD_NOT_FOUND when nothing of that name can be loaded, ERROR_INVALID_NAME for a
// path with a ".." component, ERROR_INVALID_PARAMETER for a null or empty name.
HMODULE LoadLibraryW(LPCWSTR name);
inline HMODULE LoadLibrary(LPCWSTR name) { return LoadLibraryW(name); }

// The exported entry point, or null with ERROR_PROC_NOT_FOUND (also for an ordinal: exports are
// found by name only), or ERROR_INVALID_HANDLE for a module that is not loaded.
FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
inline FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) {
  return GetProcAddressW(module, procName);
}

// FALSE with ERROR_INVALID_HANDLE for a module that is not loaded.
BOOL FreeLibrary(HMODULE module);

namespace ombrix::kernel {

// The names of the platform's built-in modules, in their canonical spelling.
const std::vector<std::u16string>& BuiltInModuleNames();

// Where an installed program's loadable modules are: the build's module folder relative to the
// executable's ("../lib/ombrix" for an install into bin/ and lib/), so an installed tree can move.
std::filesystem::path InstalledModuleDirectory();

}  // namespace ombrix::kernel

namespace ombrix::kernel::testing {

// While alive, built-in modules fail to load as if their files were missing: all of them
// (default constructor) or the named ones. Modules already loaded stay loaded.
class MissingBuiltInModules {
 public:
  MissingBuiltInModules();
  explicit MissingBuiltInModules(std::vector<std::u16string> names);
  ~MissingBuiltInModules();
  MissingBuiltInModules(const MissingBuiltInModules&) = delete;
  MissingBuiltInModules& operator=(const MissingBuiltInModules&) = delete;

 private:
  std::vector<std::u16string> names_;  // empty: all
};

// While alive, `name` loads as a built-in module whose exports are `exports` (name -> entry
// point). A module of the same name already loaded keeps the exports it was loaded with.
class BuiltInModuleRegistration {
 public:
  BuiltInModuleRegistration(std::u16string name, std::vector<std::pair<std::string, FARPROC>> exports);
  ~BuiltInModuleRegistration();
  BuiltInModuleRegistration(const BuiltInModuleRegistration&) = delete;
  BuiltInModuleRegistration& operator=(const BuiltInModuleRegistration&) = delete;

 private:
  std::u16string name_;
};

}  // namespace ombrix::kernel::testing
