// The developer's diagnostic switches: parsing the list, and (in a diagnostics build only)
// applying the environment's list to a new framework.
#include "capture/framework/diagnostic_switches.h"

#include <cstdio>
#include <cstdlib>

#include "capture/capture_framework.h"

namespace ombrix::capture {
namespace {

struct SwitchWord {
  std::string_view word;
  bool DiagnosticSwitches::*flag;  // null: every switch
};

constexpr SwitchWord kSwitchWords[] = {
    {"dump", &DiagnosticSwitches::dumpGraph}, {"preview", &DiagnosticSwitches::preview},
    {"still", &DiagnosticSwitches::still},    {"capture", &DiagnosticSwitches::capture},
    {"all", nullptr},
};

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Apply(std::string_view word, DiagnosticSwitches& switches) {
  for (const SwitchWord& entry : kSwitchWords) {
    if (entry.word != word) continue;
    if (entry.flag) {
      switches.*entry.flag = true;
    } else {
      switches = {true, true, true, true};
    }
    return true;
  }
  return word.empty();  // "dump,,still" or an empty list
}

}  // namespace

bool ParseDiagnosticSwitches(std::string_view list, DiagnosticSwitches* out) {
  DiagnosticSwitches switches;
  while (true) {
    const size_t comma = list.find(',');
    if (!Apply(Trimmed(list.substr(0, comma)), switches)) return false;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  *out = switches;
  return true;
}

}  // namespace ombrix::capture

void CCaptureFramework::ApplyDeveloperDiagnosticSwitches() {
#if defined(OMBRIX_DIAGNOSTIC_SWITCHES)
  const char* list = std::getenv("OMBRIX_DIAGNOSTICS");
  if (!list) return;
  ombrix::capture::DiagnosticSwitches switches;
  if (!ombrix::capture::ParseDiagnosticSwitches(list, &switches)) {
    // Standard error, not the debug output: the application's own lines stay as they are.
    std::fprintf(stderr, "ombrix: OMBRIX_DIAGNOSTICS=\"%s\" ignored: use dump, preview, still, capture or all\n", list);
    return;
  }
  m_bDumpGraph = switches.dumpGraph;
  m_bPreviewDiagnostics = switches.preview;
  m_bStillDiagnostics = switches.still;
  m_bCaptureDiagnostics = switches.capture;
#endif
}
