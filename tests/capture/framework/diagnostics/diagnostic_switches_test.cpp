// The developer's list of diagnostic switches.
#include "capture/framework/diagnostic_switches.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/capture/framework/capture_framework_inspector.h"
#include "tests/platform/kernel/test_support.h"

namespace ombrix::capture {
namespace {

// One list and its parse result. For a list that is not valid, switches is ignored, because the
// test then expects the output to be unchanged.
struct SwitchListCase {
  const char* name;
  const char* list;
  bool valid;
  DiagnosticSwitches switches;
};
void PrintTo(const SwitchListCase& c, std::ostream* os) { *os << c.name; }

class DiagnosticSwitchList : public ::testing::TestWithParam<SwitchListCase> {};

TEST_P(DiagnosticSwitchList, NamesTheSwitches) {
  const SwitchListCase& c = GetParam();
  // Mixes set and clear switches on purpose: a refused list must keep exactly this pattern, while
  // the valid empty list must switch off the two that are on.
  const DiagnosticSwitches sentinel{true, false, true, false};
  DiagnosticSwitches parsed = sentinel;
  EXPECT_EQ(ParseDiagnosticSwitches(c.list, &parsed), c.valid);
  EXPECT_EQ(parsed, c.valid ? c.switches : sentinel);
}

// Blanks around a word and the empty item between two commas are skipped. One unknown word refuses
// the whole list, so "dump,stil" does not even switch on dump.
INSTANTIATE_TEST_SUITE_P(
    Lists, DiagnosticSwitchList,
    ::testing::Values(SwitchListCase{"Empty", "", true, {}},
                      SwitchListCase{"One", "still", true, {false, false, true, false}},
                      SwitchListCase{"SeveralWithBlanks", " dump , capture,,preview ", true, {true, true, false, true}},
                      SwitchListCase{"All", "all", true, {true, true, true, true}},
                      SwitchListCase{"UnknownWord", "dump,stil", false, {}},
                      SwitchListCase{"CaseMatters", "Dump", false, {}}),
    [](const ::testing::TestParamInfo<SwitchListCase>& info) { return std::string(info.param.name); });

#if defined(OMBRIX_DIAGNOSTIC_SWITCHES)
constexpr bool kBuiltForDiagnosticRuns = true;
#else
constexpr bool kBuiltForDiagnosticRuns = false;
#endif

TEST(DiagnosticSwitchEnvironment, OnlyABuildForDiagnosticRunsReadsIt) {
  // Must come before the framework, whose constructor is the only framework code that runs between
  // here and the checks.
  kernel::test::EnvGuard list("OMBRIX_DIAGNOSTICS", "dump,capture");
  CCaptureFramework framework;
  CaptureFrameworkInspector inspect(framework);
  // The same expectation serves both builds: the two named switches follow the constant, and the
  // two that are not named stay off either way.
  EXPECT_EQ(inspect.DumpGraph(), kBuiltForDiagnosticRuns);
  EXPECT_EQ(inspect.CaptureDiagnostics(), kBuiltForDiagnosticRuns);
  EXPECT_FALSE(inspect.PreviewDiagnostics());
  EXPECT_FALSE(inspect.StillDiagnostics());
}

}  // namespace
}  // namespace ombrix::capture
