// ombrix-verify [--json] [--quiet] [--plot FILE.png] FILE...
// Checks each recording (ASF) or still (JPEG) frame by frame and prints one summary line per file
// (with --json one JSON object per line instead), then, unless --quiet, the details. Exit status:
// 0 every file whole, 1 frames missing, repeated, out of order or the file cut short, 2 a file
// unreadable or bad usage; the worst over all files.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/verify/analysis/json_report.h"
#include "tools/verify/analysis/text_report.h"
#include "tools/verify/analysis/verify_file.h"
#include "tools/verify/plot/interval_plot.h"

namespace verify = ombrix::tools::verify;

namespace {

constexpr char kUsage[] =
    "usage: ombrix-verify [--json] [--quiet] [--plot FILE.png] FILE...\n"
    "Checks recordings (.asf) and stills (.jpg) frame by frame: frame count, duration and rate; frame\n"
    "intervals from the presentation times (median, p99, max, histogram) and gaps over 1.5 nominal\n"
    "intervals; with the synthetic camera's frame stripe, missing, repeated and out-of-order frames,\n"
    "pauses and the drift of the stripe's time; audio samples against the duration. A pause shows\n"
    "as a jump in the stripe's numbers without a gap in the presentation times.\n"
    "  --json          one JSON object per file, on one line, instead of the text report\n"
    "  --quiet         only the summary line of each file\n"
    "  --plot FILE.png the intervals over time and their histogram; the second recording's picture\n"
    "                  is FILE-2.png, and so on\n"
    "exit: 0 whole, 1 frames missing, repeated, out of order or cut short, 2 unreadable or bad usage\n";

struct Options {
  bool json = false;
  bool quiet = false;
  std::string plot;
  std::vector<std::string> files;
};

bool ParseOptions(int argc, char** argv, Options* options) {
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (onlyFiles || arg.empty() || arg[0] != '-') {
      options->files.push_back(arg);
    } else if (arg == "--") {
      onlyFiles = true;
    } else if (arg == "--json") {
      options->json = true;
    } else if (arg == "--quiet" || arg == "-q") {
      options->quiet = true;
    } else if (arg == "--plot" && i + 1 < argc) {
      options->plot = argv[++i];
    } else {
      std::fprintf(stderr, "ombrix-verify: unknown option '%s'\n", arg.c_str());
      return false;
    }
  }
  return !options->files.empty();
}

// FILE.png for the first recording, FILE-N.png for the Nth.
std::string PlotName(const std::string& plot, int recording) {
  if (recording == 1) return plot;
  const size_t dot = plot.rfind('.');
  const size_t slash = plot.rfind('/');
  const size_t cut = (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? plot.size() : dot;
  return plot.substr(0, cut) + "-" + std::to_string(recording) + plot.substr(cut);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  int status = 0;
  int recordings = 0;
  for (const std::string& file : options.files) {
    verify::FileReport report = verify::VerifyFile(file);
    if (!options.plot.empty() && report.recording) {
      std::string error;
      if (!verify::WriteIntervalPlot(*report.recording, file, PlotName(options.plot, ++recordings), &error)) {
        std::fprintf(stderr, "ombrix-verify: no plot: %s\n", error.c_str());
        status = 2;
      }
    }
    const std::string text =
        options.json ? verify::JsonReport(report)
                     : verify::TextReport(report, options.quiet ? verify::Detail::SummaryOnly : verify::Detail::Full);
    std::fputs(text.c_str(), stdout);
    status = std::max(status, static_cast<int>(report.verdict));
  }
  return status;
}
