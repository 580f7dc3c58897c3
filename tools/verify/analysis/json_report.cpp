/*
 * Builds one line of JSON by appending text in the order of the calls, with no tree in between.
 * JsonReport opens the outer object, writes the fields common to every file, adds the facts of a
 * recording or a still if the report has them, and closes it. The Json writer keeps only the text
 * so far and one flag for the next comma. It does not track which brackets are open, so each Open
 * or List needs its own Close with the right bracket.
 */
#include "tools/verify/analysis/json_report.h"

#include <cmath>
#include <cstdio>

namespace ombrix::tools::verify {
namespace {

// Writes one JSON object: keys and values appended in order, commas placed by the writer.
class Json {
 public:
  Json& Open(const char* key = nullptr) { return Begin(key, '{'); }
  Json& List(const char* key = nullptr) { return Begin(key, '['); }
  // The bracket must match the opening call: '}' after Open, ']' after List. The closed container
  // is itself an element of its parent, so whatever follows it needs a comma, even if the
  // container was empty.
  Json& Close(char bracket = '}') {
    out_ += bracket;
    first_ = false;
    return *this;
  }
  Json& Str(const char* key, const std::string& value) {
    Key(key);
    Quote(value);
    return *this;
  }
  // Six significant digits are kept: 33.366667 is written as 33.3667.
  Json& Num(const char* key, double value) {
    Key(key);
    char text[32];
    // JSON has no NaN or infinity; 0 stands in for a value that could not be measured.
    std::snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
    out_ += text;
    return *this;
  }
  Json& Int(const char* key, long long value) {
    Key(key);
    out_ += std::to_string(value);
    return *this;
  }
  Json& Bool(const char* key, bool value) {
    Key(key);
    out_ += value ? "true" : "false";
    return *this;
  }
  // Moves the text out, so the writer is finished after this call.
  std::string Take() { return std::move(out_); }

 private:
  // The comma before the container is settled by Key first; only then is the flag set again, so
  // that the first element inside gets none.
  Json& Begin(const char* key, char bracket) {
    Key(key);
    out_ += bracket;
    first_ = true;
    return *this;
  }
  // Places the comma as well as the key, so every value must pass through here first. A null key
  // is for list elements and the outermost object, which have a value but no name.
  void Key(const char* key) {
    if (!first_) out_ += ',';
    first_ = false;
    if (!key) return;
    Quote(key);
    out_ += ':';
  }
  void Quote(const std::string& text) {
    out_ += '"';
    for (const char c : text) {
      // Where char is signed, bytes from 0x80 up are negative and would pass for control
      // characters; as unsigned they are copied as they are, which keeps UTF-8 text intact.
      const auto u = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += c;
      } else if (u < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", u);
        out_ += escape;
      } else {
        out_ += c;
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool first_ = true;
};

// Adds its fields to the object the caller has open and leaves it open. Chained calls run from
// left to right, so the order here is the order in the output.
void Recording(Json& j, const RecordingFacts& f) {
  j.Str("codec", f.codec).Int("width", f.width).Int("height", f.height);
  j.Int("frames", static_cast<long long>(f.frames)).Num("duration_s", f.durationS).Num("mean_fps", f.meanFps);
  j.Num("nominal_interval_ms", f.nominalIntervalMs).Bool("nominal_declared", f.nominalDeclared);
  j.Bool("finalised", f.finalised).Bool("cut_short", f.cutShort);
  j.Int("undecodable", static_cast<long long>(f.undecodable))
      .Int("broken_objects", static_cast<long long>(f.brokenObjects));
  j.Open("intervals").Num("median_ms", f.intervals.medianMs).Num("p99_ms", f.intervals.p99Ms);
  j.Num("max_ms", f.intervals.maxMs).Int("not_rising", static_cast<long long>(f.intervals.backwards));
  // Bins with a count of 0 are written too, so the list covers the whole range without holes.
  j.List("histogram");
  for (const HistogramBin& bin : f.intervals.histogram)
    j.Open().Num("from_ms", bin.fromMs).Num("to_ms", bin.toMs).Int("count", static_cast<long long>(bin.count)).Close();
  j.Close(']').Close();
  j.List("gaps");
  for (const Gap& gap : f.intervals.gaps)
    j.Open().Num("at_s", gap.atS).Num("length_ms", gap.lengthMs).Int("missing", gap.missingFrames).Close();
  j.Close(']');
  j.Open("stripe").Bool("present", f.stripe.present).Int("readable", static_cast<long long>(f.stripe.readable));
  j.Int("unreadable", static_cast<long long>(f.stripe.unreadable)).Int("missing", f.stripe.missing);
  j.Int("repeated", f.stripe.repeated).Int("out_of_order", f.stripe.outOfOrder).Int("paused", f.stripe.pausedFrames);
  j.Num("max_drift_ms", f.stripe.maxDriftMs).List("events");
  for (const SequenceEvent& e : f.stripe.events)
    j.Open()
        .Str("kind", SequenceEventName(e.kind))
        .Num("at_s", e.atS)
        .Int("sequence", e.sequence)
        .Int("frames", e.frames)
        .Num("length_ms", e.lengthMs)
        .Close();
  j.Close(']').Close();
  // The key is left out altogether when there is no audio, rather than written as null.
  if (f.audio)
    j.Open("audio")
        .Int("sample_rate", f.audio->sampleRate)
        .Int("samples", static_cast<long long>(f.audio->samples))
        .Num("samples_s", f.audio->samplesS)
        .Num("span_s", f.audio->spanS)
        .Num("video_s", f.audio->videoS)
        .Close();
}

const char* KindName(FileReport::Kind kind) {
  switch (kind) {
    case FileReport::Kind::Recording:
      return "recording";
    case FileReport::Kind::Still:
      return "still";
    case FileReport::Kind::Unknown:
      break;
  }
  return "unknown";
}

}  // namespace

std::string JsonReport(const FileReport& report) {
  Json j;
  j.Open().Str("file", report.path).Str("kind", KindName(report.kind)).Str("verdict", VerdictName(report.verdict));
  // The verdict's numeric value goes out next to its name, so renumbering the enum changes the
  // output.
  j.Int("exit", static_cast<int>(report.verdict)).Str("reason", report.reason);
  if (report.recording) Recording(j, *report.recording);
  if (report.still) {
    const StillFacts& s = *report.still;
    j.Int("width", s.width).Int("height", s.height).Open("stripe").Bool("present", s.stripe.ok());
    // Stream time is divided by 1e7 to give seconds: 25,000,000 is written as 2.5.
    if (s.stripe.ok())
      j.Int("sequence", s.stripe.stamp.sequence).Num("time_s", static_cast<double>(s.stripe.stamp.streamTime) / 1e7);
    else
      j.Str("error", media::camera::StripeErrorName(s.stripe.error));
    j.Close();
  }
  j.Close();
  return j.Take() + "\n";
}

}  // namespace ombrix::tools::verify
