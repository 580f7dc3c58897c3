/*
 * Puts a report into words for reading, from facts already gathered. SummaryLine joins path,
 * verdict, reason and a short account of the recording or still; TextReport starts with that line
 * and, for a recording in full detail, lets AppendDetail add the rest. Pieces with fixed layout go
 * through Format, while text of unknown length is joined as strings.
 */
#include "tools/verify/analysis/text_report.h"

#include <cstdarg>
#include <cstdio>

namespace ombrix::tools::verify {
namespace {

// The attribute has the compiler check the arguments from the second on against the format, as for
// printf.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // Longer results are cut at 511 characters. Paths, reasons and decoder messages are therefore
  // appended outside Format.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// Stream time units in a second: 25,000,000 prints as 2.500 s.
constexpr double kUnitsPerSecond = 1e7;

std::string StillFactsText(const StillFacts& still) {
  std::string text = Format("still %dx%d, ", still.width, still.height);
  if (!still.stripe.ok()) return text + "no stripe (" + media::camera::StripeErrorName(still.stripe.error) + ")";
  return text + Format("stripe #%u at %.3f s", still.stripe.stamp.sequence,
                       static_cast<double>(still.stripe.stamp.streamTime) / kUnitsPerSecond);
}

// Without a stripe only the frame count, times and gaps are told, as the sequence counts would be
// zeros that were never measured.
std::string RecordingFactsText(const RecordingFacts& f) {
  std::string text = Format("%llu frames, %.3f s, %.2f fps, %zu gaps", static_cast<unsigned long long>(f.frames),
                            f.durationS, f.meanFps, f.intervals.gaps.size());
  if (!f.stripe.present) return text + ", no stripe";
  text += Format(", stripe: %lld missing, %lld repeated, %lld out of order", static_cast<long long>(f.stripe.missing),
                 static_cast<long long>(f.stripe.repeated), static_cast<long long>(f.stripe.outOfOrder));
  size_t pauses = 0;
  // Adds 1 for each pause event, so this is the number of pauses, not of the frames they held
  // back.
  for (const SequenceEvent& e : f.stripe.events) pauses += e.kind == SequenceEvent::Kind::Pause;
  return text + Format(", %zu pauses", pauses);
}

void AppendDetail(std::string& out, const RecordingFacts& f) {
  // Pads the label to ten characters so that the texts line up. A longer label would push its text
  // to the right, not be cut.
  const auto line = [&](const char* label, const std::string& text) { out += Format("  %-10s ", label) + text + "\n"; };
  line("video", Format("%s %dx%d, nominal interval %.2f ms (%s)", f.codec.c_str(), f.width, f.height,
                       f.nominalIntervalMs, f.nominalDeclared ? "declared" : "median"));
  if (!f.decoderProblem.empty()) line("decoder", f.decoderProblem);
  line("intervals",
       Format("median %.1f ms, p99 %.1f ms, max %.1f ms", f.intervals.medianMs, f.intervals.p99Ms, f.intervals.maxMs));
  // Empty bins are left out here to keep the listing short.
  for (const HistogramBin& bin : f.intervals.histogram)
    if (bin.count > 0)
      line("histogram",
           Format("%6.1f - %6.1f ms %8llu", bin.fromMs, bin.toMs, static_cast<unsigned long long>(bin.count)));
  for (const Gap& gap : f.intervals.gaps)
    line("gap",
         Format("at %.3f s: %.1f ms, %lld missing", gap.atS, gap.lengthMs, static_cast<long long>(gap.missingFrames)));
  if (f.stripe.present) {
    line("stripe", Format("%llu frames read, %llu unreadable, drift max %.1f ms",
                          static_cast<unsigned long long>(f.stripe.readable),
                          static_cast<unsigned long long>(f.stripe.unreadable), f.stripe.maxDriftMs));
    for (const SequenceEvent& e : f.stripe.events) {
      std::string text = Format("at %.3f s, #%u: %lld frames", e.atS, e.sequence, static_cast<long long>(e.frames));
      // Only pause events have a length set; for the other kinds it is 0.
      if (e.kind == SequenceEvent::Kind::Pause) text += Format(", %.1f ms left out", e.lengthMs);
      line(SequenceEventName(e.kind), text);
    }
  }
  if (f.audio)
    line("audio", Format("%llu samples at %u Hz = %.3f s; audio spans %.3f s, video %.3f s",
                         static_cast<unsigned long long>(f.audio->samples), f.audio->sampleRate, f.audio->samplesS,
                         f.audio->spanS, f.audio->videoS));
}

}  // namespace

// The reason and the facts are added only if present, so an unreadable file yields just its path,
// verdict and reason.
std::string SummaryLine(const FileReport& report) {
  std::string line = report.path + ": " + VerdictName(report.verdict);
  if (!report.reason.empty()) line += " (" + report.reason + ")";
  if (report.recording) line += " - " + RecordingFactsText(*report.recording);
  if (report.still) line += " - " + StillFactsText(*report.still);
  return line + "\n";
}

std::string TextReport(const FileReport& report, Detail detail) {
  std::string out = SummaryLine(report);
  // A still has no lines of detail, so it gets the summary alone in either mode.
  if (detail == Detail::Full && report.recording) AppendDetail(out, *report.recording);
  return out;
}

}  // namespace ombrix::tools::verify
