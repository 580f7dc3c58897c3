// The grabber module's registration when its class is unknown: the search over the bare name
// (here the current folder), "\hard disk\" and "\release\", and what follows when no path
// serves or the registration makes no class.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/kernel/module.h"
#include "tests/capture/framework/diagnostics/diagnostics_rig.h"

namespace ombrix::capture::testing {
namespace {

using Lines = std::vector<std::u16string>;

struct RegistrationCase {
  const char* name;
  std::optional<std::string> moduleFolder;  // where the module lies; none: nowhere
  HRESULT result;
  Lines lines;
};

void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

class GrabberRegistration : public DiagnosticsRig, public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(GrabberRegistration, SearchesTheThreePathsInOrder) {
  const RegistrationCase& c = GetParam();
  if (c.moduleFolder) PlaceGrabberModule(*c.moduleFolder);
  inspect.StillDiagnostics() = TRUE;  // no filters: nothing to insert once the class is there
  EXPECT_EQ(framework.InsertDiagnosticsFilters(), c.result);
  EXPECT_EQ(output.Lines(), c.lines);
  EXPECT_EQ(com::IsClassRegistered(CLSID_CameraGrabber), SUCCEEDED(c.result));
}

INSTANTIATE_TEST_SUITE_P(
    ModuleLocations, GrabberRegistration,
    ::testing::Values(
        RegistrationCase{"BesideTheProgramOrInTheCurrentFolder", "", S_OK, {}},
        RegistrationCase{"OnlyOnTheHardDisk", "hard disk", S_OK, {}},
        RegistrationCase{"OnlyInRelease", "release", S_OK, {}},
        RegistrationCase{"InAFolderNotSearched", "windows", E_FAIL,
                         {u"CCaptureFramework: Unable to register the grabber filter dll which is necessary for "
                          u"diagnostics information."}},
        RegistrationCase{"Nowhere", std::nullopt, E_FAIL,
                         {u"CCaptureFramework: Unable to register the grabber filter dll which is necessary for "
                          u"diagnostics information."}}),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) { return std::string(info.param.name); });

TEST_F(DiagnosticsRig, OnceRegisteredTheClassNeedsNoModule) {
  PlaceGrabberModule("");
  inspect.CaptureDiagnostics() = TRUE;
  ASSERT_EQ(framework.InsertDiagnosticsFilters(), S_OK);
  std::filesystem::remove(Folder() / "CameraGrabber.dll");
  EXPECT_EQ(framework.InsertDiagnosticsFilters(), S_OK);
  EXPECT_TRUE(output.Lines().empty());
}

// A module whose self-registration makes no class.
HRESULT RegisterNothing() { return S_OK; }

TEST_F(DiagnosticsRig, ARegistrationThatMakesNoClassFailsWithTheCreationsResult) {
  kernel::testing::BuiltInModuleRegistration module(
      u"CameraGrabber.dll", {{"DllRegisterServer", reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&RegisterNothing))}});
  inspect.PreviewDiagnostics() = TRUE;
  EXPECT_EQ(framework.InsertDiagnosticsFilters(), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(output.Lines(),
            (Lines{u"CCaptureFramework: Failed to CoCreate the grabber filter even after registering it. Is the "
                   u"cameragrabber.dll available?"}));
}

}  // namespace
}  // namespace ombrix::capture::testing
