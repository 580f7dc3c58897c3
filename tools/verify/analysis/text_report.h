// The report for people and scripts: one summary line per file ("PATH: VERDICT - facts"),
// followed, unless only the summary is asked for, by indented lines of detail.
#pragma once

#include <string>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

enum class Detail { SummaryOnly, Full };

std::string SummaryLine(const FileReport& report);
std::string TextReport(const FileReport& report, Detail detail);

}  // namespace ombrix::tools::verify
