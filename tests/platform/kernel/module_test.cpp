#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/test_support.h"
#include "tests/support/temp_folder.h"

using ombrix::kernel::test::CurrentDirGuard;
using ombrix::kernel::test::EnvGuard;
using ombrix::test_support::TempFolder;
using ombrix::kernel::testing::BuiltInModuleRegistration;
using ombrix::kernel::testing::MissingBuiltInModules;

namespace {

using AnswerFunction = int (*)();

// A failed lookup gives -1, which shows up as a mismatch with the expected 42 instead of a call
// through null.
int CallAnswer(HMODULE module) {
  FARPROC entry = GetProcAddress(module, "OmbrixTestAnswer");
  // Through void*: FARPROC is the generic entry type, not the export's real one.
  return entry ? reinterpret_cast<AnswerFunction>(reinterpret_cast<void*>(entry))() : -1;
}

// The test module built beside this test binary.
std::filesystem::path TestModulePath() { return ombrix::settings::ExecutableDirectory() / "TestModule.dll"; }

TEST(BuiltInModule, EveryPlatformNameLoadsCaseInsensitivelyAndIsCounted) {
  // The list of built-in names and this number have to change together.
  ASSERT_EQ(ombrix::kernel::BuiltInModuleNames().size(), 18u);
  for (const std::u16string& name : ombrix::kernel::BuiltInModuleNames()) {
    HMODULE module = LoadLibraryW(name.c_str());
    EXPECT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
  }
  // Two spellings give one handle, but each load adds a reference. Two frees therefore succeed and
  // the third finds the handle no longer valid.
  HMODULE lower = LoadLibraryW(u"mediagraph.dll");
  HMODULE upper = LoadLibraryW(u"MEDIAGRAPH.DLL");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower, upper);
  EXPECT_TRUE(FreeLibrary(lower));
  EXPECT_TRUE(FreeLibrary(upper));
  EXPECT_FALSE(FreeLibrary(upper)) << "two loads, two frees";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(BuiltInModule, MissingHookFailsLoadsOnlyWhileAlive) {
  {
    // Constructed without a list, the hook hides the whole built-in set until the scope ends.
    MissingBuiltInModules missing;
    for (const std::u16string& name : ombrix::kernel::BuiltInModuleNames()) {
      SetLastError(0);
      EXPECT_EQ(LoadLibraryW(name.c_str()), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    }
  }
  {
    // With a list, just the named modules are hidden, and the name is matched without regard to
    // case: SURFACE.dll blocks surface.dll while mediagraph.dll still loads.
    MissingBuiltInModules missing({u"SURFACE.dll"});
    EXPECT_EQ(LoadLibraryW(u"surface.dll"), nullptr);
    HMODULE graph = LoadLibraryW(u"mediagraph.dll");
    EXPECT_NE(graph, nullptr);
    FreeLibrary(graph);
  }
  // Both hooks are destroyed by now, so the name that failed above has to load again.
  HMODULE surface = LoadLibraryW(u"surface.dll");
  EXPECT_NE(surface, nullptr);
  FreeLibrary(surface);
}

INT_PTR SeventeenEntry() { return 17; }

TEST(BuiltInModule, RegisteredExportsAreFoundByEitherName) {
  // The registration must stay alive while the module is in use. Module names ignore case, so
  // fake.DLL finds Fake.dll, unlike the export names checked below.
  BuiltInModuleRegistration registration(u"Fake.dll", {{"Seventeen", &SeventeenEntry}});
  HMODULE module = LoadLibraryW(u"fake.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(GetProcAddress(module, "Seventeen"), &SeventeenEntry);
  EXPECT_EQ(GetProcAddressW(module, u"Seventeen"), &SeventeenEntry);
  EXPECT_EQ(GetProcAddress(module, "seventeen"), nullptr) << "export names are case-sensitive";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // An ordinal is a small number in the name pointer; it must not be read as text.
  EXPECT_EQ(GetProcAddress(module, reinterpret_cast<LPCSTR>(static_cast<UINT_PTR>(5))), nullptr);
  EXPECT_EQ(GetProcAddressW(module, reinterpret_cast<LPCWSTR>(static_cast<UINT_PTR>(5))), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  FreeLibrary(module);
  // After the last free the handle itself is refused, so the error differs from the one for an
  // unknown export.
  EXPECT_EQ(GetProcAddress(module, "Seventeen"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(SharedObjectModule, BareNameLoadsFromTheExecutableFolder) {
  // Stops here when the module was not built, so that a missing file is not mistaken for a loader
  // failure.
  ASSERT_TRUE(std::filesystem::exists(TestModulePath()));
  HMODULE module = LoadLibraryW(u"TestModule.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallAnswer(module), 42);
  HMODULE again = LoadLibraryW(u"TestModule.dll");
  EXPECT_EQ(again, module);
  EXPECT_EQ(GetProcAddress(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_EQ(CallAnswer(module), 42) << "still loaded after one of two frees";
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(SharedObjectModule, BareNameFallsBackToTheCurrentDirectory) {
  TempFolder dir;
  std::filesystem::copy_file(TestModulePath(), dir.path() / "CwdModule.dll");
  EXPECT_EQ(LoadLibraryW(u"CwdModule.dll"), nullptr);
  CurrentDirGuard cwd(dir.path());
  HMODULE module = LoadLibraryW(u"CwdModule.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallAnswer(module), 42);
  FreeLibrary(module);
}

// An installed program keeps its modules in a lib folder beside its bin folder.
TEST(SharedObjectModule, BareNameFallsBackToTheInstalledModuleFolder) {
  const std::filesystem::path folder = ombrix::kernel::InstalledModuleDirectory();
  ASSERT_NE(folder, ombrix::settings::ExecutableDirectory());
  const bool created = std::filesystem::create_directories(folder);
  const std::filesystem::path installed = folder / "InstalledModule.dll";
  std::filesystem::copy_file(TestModulePath(), installed, std::filesystem::copy_options::overwrite_existing);
  TempFolder cwd;
  CurrentDirGuard inCwd(cwd.path());
  HMODULE module = LoadLibraryW(u"InstalledModule.dll");
  std::filesystem::remove(installed);
  if (created) std::filesystem::remove(folder);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(CallAnswer(module), 42);
  FreeLibrary(module);
}

TEST(SharedObjectModule, DevicePathMapsOntoTheDeviceRoot) {
  TempFolder root;
  std::filesystem::create_directories(root.path() / "hard disk");
  std::filesystem::copy_file(TestModulePath(), root.path() / "hard disk" / "Grabber.dll");
  EnvGuard env("OMBRIX_DEVICE_ROOT", root.path().c_str());

  struct Case {
    const char16_t* name;
    DWORD error;  // ERROR_SUCCESS: loads
  };
  const Case cases[] = {
      {u"\\hard disk\\Grabber.dll", ERROR_SUCCESS},
      {u"/hard disk/Grabber.dll", ERROR_SUCCESS},
      {u"\\Hard Disk\\Grabber.dll", ERROR_MOD_NOT_FOUND},  // components are case-sensitive
      {u"\\hard disk\\grabber.dll", ERROR_MOD_NOT_FOUND},
      {u"\\hard disk\\..\\hard disk\\Grabber.dll", ERROR_INVALID_NAME},
      {u"\\..\\etc\\passwd", ERROR_INVALID_NAME},
      {u"\\hard disk", ERROR_MOD_NOT_FOUND},  // a folder is not a module
      {u"NoSuchModule.dll", ERROR_MOD_NOT_FOUND},
      {u"", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    SetLastError(0);
    HMODULE module = LoadLibraryW(c.name);
    if (c.error == ERROR_SUCCESS) {
      ASSERT_NE(module, nullptr);
      EXPECT_EQ(CallAnswer(module), 42);
      FreeLibrary(module);
    } else {
      EXPECT_EQ(module, nullptr);
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

}  // namespace
