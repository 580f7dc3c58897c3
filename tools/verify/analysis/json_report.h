// The same facts as the text report, as one JSON object on one line per file.
#pragma once

#include <string>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

std::string JsonReport(const FileReport& report);

}  // namespace ombrix::tools::verify
