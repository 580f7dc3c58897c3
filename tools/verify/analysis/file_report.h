// The facts the verifier finds in one file, and its verdict: what the text and JSON reports
// and the plot are made from. Plain values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/filters/camera/stripe/frame_stripe.h"

namespace ombrix::tools::verify {

// Also the program's exit status; a run over several files exits with the worst.
enum class Verdict {
  Whole = 0,          // every frame there, in order, on time or late only
  FramesMissing = 1,  // frames missing, repeated, out of order or damaged, or the file cut short
  Unreadable = 2,     // not a file this tool reads, with the reason
};
const char* VerdictName(Verdict verdict);

// One video frame in file order.
struct FrameTime {
  double timeMs = 0;                               // presentation time, preroll taken off
  std::optional<media::camera::FrameStamp> stamp;  // its stripe, when it read
  bool decoded = false;
};

struct HistogramBin {
  double fromMs = 0;
  double toMs = 0;  // the last bin also holds everything above
  std::uint64_t count = 0;
};

// An interval over 1.5 nominal frame intervals between two frames' presentation times.
struct Gap {
  double atS = 0;                  // presentation time of the frame after the gap
  double lengthMs = 0;             // the interval
  std::int64_t missingFrames = 0;  // by the stripe when there is one, else by the interval
};

struct IntervalStats {
  std::uint64_t count = 0;
  double medianMs = 0;
  double p99Ms = 0;
  double maxMs = 0;
  std::uint64_t backwards = 0;  // intervals of 0 or less: presentation times that do not rise
  std::vector<HistogramBin> histogram;
  std::vector<Gap> gaps;
};

// A step in the stripes' sequence numbers that is not +1.
struct SequenceEvent {
  enum class Kind { Missing, Repeated, OutOfOrder, Pause };
  Kind kind = Kind::Missing;
  double atS = 0;              // presentation time of the frame that shows it
  std::uint32_t sequence = 0;  // that frame's number
  std::int64_t frames = 0;     // frames missing or paused; 1 for a repeat or a late frame
  double lengthMs = 0;         // a pause: the stream time it left out of the file
};
const char* SequenceEventName(SequenceEvent::Kind kind);

struct StripeFacts {
  bool present = false;  // at least half the decoded frames carry a stripe
  std::uint64_t readable = 0;
  std::uint64_t unreadable = 0;
  std::int64_t missing = 0;
  std::int64_t repeated = 0;
  std::int64_t outOfOrder = 0;
  std::int64_t pausedFrames = 0;
  std::vector<SequenceEvent> events;
  double maxDriftMs = 0;  // largest |stripe time - presentation time|, from each run's start
};

struct AudioFacts {
  std::uint32_t sampleRate = 0;
  std::uint64_t samples = 0;
  double samplesS = 0;  // samples / rate
  double spanS = 0;     // from the first audio object's time to the last one's end
  double videoS = 0;    // the recording's video duration
};

struct RecordingFacts {
  int width = 0;
  int height = 0;
  std::string codec;
  double nominalIntervalMs = 0;  // declared by the file, else the median interval
  bool nominalDeclared = false;
  std::uint64_t frames = 0;
  double durationS = 0;  // first to last frame plus one nominal interval
  double meanFps = 0;
  std::uint64_t undecodable = 0;
  std::uint64_t brokenObjects = 0;
  bool cutShort = false;
  bool finalised = true;
  std::string decoderProblem;  // why no frame was decoded, when none was
  std::vector<FrameTime> frameTimes;
  IntervalStats intervals;
  StripeFacts stripe;
  std::optional<AudioFacts> audio;
};

struct StillFacts {
  int width = 0;
  int height = 0;
  media::camera::StripeReading stripe;
};

struct FileReport {
  std::string path;
  enum class Kind { Unknown, Recording, Still } kind = Kind::Unknown;
  Verdict verdict = Verdict::Unreadable;
  std::string reason;  // why unreadable, or what is wrong
  std::optional<RecordingFacts> recording;
  std::optional<StillFacts> still;
};

}  // namespace ombrix::tools::verify
