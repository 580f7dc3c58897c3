// DiagnosticSwitches: the framework's four diagnostic switches as a developer names them for a
// diagnostic run, in a list such as "dump,still" ("all" for every one). The shipped program never
// reads such a list; only a build configured with OMBRIX_DIAGNOSTIC_SWITCHES=ON takes it from the
// environment variable OMBRIX_DIAGNOSTICS when the framework is made. Stateless; any thread.
#pragma once

#include <string_view>

namespace ombrix::capture {

struct DiagnosticSwitches {
  bool dumpGraph = false;
  bool preview = false;
  bool still = false;
  bool capture = false;
  friend bool operator==(const DiagnosticSwitches&, const DiagnosticSwitches&) = default;
};

// The switches a comma-separated list names; words are "dump", "preview", "still", "capture" and
// "all", blanks around them ignored. False for an unknown word (out is then untouched).
bool ParseDiagnosticSwitches(std::string_view list, DiagnosticSwitches* out);

}  // namespace ombrix::capture
