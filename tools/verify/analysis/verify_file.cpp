/*
 * Reads a file into memory, tells its type by its first bytes and passes it to the matching check.
 * VerifyFile handles what can go wrong on disk and VerifyBytes the contents, so the latter also
 * works without a file. Every failure comes back as a report with a reason. The two name functions
 * supply the words that both report formats print.
 */
#include "tools/verify/analysis/verify_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "media/filters/asf_mux/reader/asf_header_reader.h"
#include "tools/verify/analysis/recording_check.h"
#include "tools/verify/analysis/still_check.h"

namespace ombrix::tools::verify {

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Whole:
      return "whole";
    case Verdict::FramesMissing:
      return "frames missing";
    case Verdict::Unreadable:
      break;
  }
  return "unreadable";
}

const char* SequenceEventName(SequenceEvent::Kind kind) {
  switch (kind) {
    case SequenceEvent::Kind::Missing:
      return "missing";
    case SequenceEvent::Kind::Repeated:
      return "repeated";
    case SequenceEvent::Kind::OutOfOrder:
      return "out of order";
    case SequenceEvent::Kind::Pause:
      break;
  }
  return "pause";
}

FileReport VerifyBytes(std::span<const std::uint8_t> bytes) {
  FileReport report;
  // The contents decide, not the file name's extension. If neither matches, the verdict keeps its
  // initial value.
  if (media::asf::LooksLikeAsf(bytes))
    CheckRecording(bytes, &report);
  else if (LooksLikeJpeg(bytes))
    CheckStill(bytes, &report);
  else
    report.reason = bytes.empty() ? "empty file" : "neither an ASF recording nor a JPEG still";
  return report;
}

FileReport VerifyFile(const std::filesystem::path& path) {
  // Passing an error code keeps is_directory from throwing.
  std::error_code ignored;
  std::ifstream in(path, std::ios::binary);
  // On some systems a folder opens as a stream without error, so it is tested separately.
  if (!in || std::filesystem::is_directory(path, ignored)) {
    FileReport report;
    report.path = path.string();
    report.reason = in ? "is a folder" : std::strerror(errno);
    return report;
  }
  // Stream buffer iterators copy every byte; formatted reading would skip white space.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    FileReport report;
    report.path = path.string();
    report.reason = "read error";
    return report;
  }
  FileReport report = VerifyBytes(bytes);
  // Set last, because VerifyBytes returns a new report that knows no path.
  report.path = path.string();
  return report;
}

}  // namespace ombrix::tools::verify
