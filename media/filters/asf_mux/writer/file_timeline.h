// FileTimeline: maps the stream times of one file's samples onto the file's clock, which starts
// at the file's first sample and leaves out every paused stretch, so the file plays on straight
// across a pause with its streams still in step.
//
// A pause shows as a discontinuity: the first sample a stream sends after it was held back. The
// first stream to resume opens the pause; its length is that sample's start minus the latest end
// of any stream's samples so far (not only its own, so no stream's resumed samples can land on its
// own earlier ones). Every stream that then resumes takes the same pause, whatever its own gap,
// so all streams move by the same amount: the arrival order of the streams does not matter, and a
// stream's samples sent before the pause but arriving after another stream resumed keep their
// place. A stream's first sample in the file joins the timeline as it stands. A discontinuity that
// follows on without a gap (as after a pause of the whole graph, whose stream time stops too)
// leaves nothing out.
// Lifetime: one per file, owned by the recording. Not thread-safe: the recording's lock guards it.
#pragma once

#include <optional>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media::asf {

class FileTimeline {
 public:
  explicit FileTimeline(size_t streams);

  // Where a sample of `stream` starting at stream time `start` and lasting `duration` goes on the
  // file's clock; `discontinuity`: the stream resumes with it.
  REFERENCE_TIME Place(size_t stream, REFERENCE_TIME start, REFERENCE_TIME duration, bool discontinuity);
  // The stream time where the stream's previous sample ended (0 before any), for a sample that
  // comes without a time.
  REFERENCE_TIME NextStart(size_t stream) const;

 private:
  struct Stream {
    std::optional<REFERENCE_TIME> end;  // stream time where its latest sample ended
    size_t pausesTaken = 0;             // how many of the file's pauses its samples leave out
  };

  void TakePause(Stream& stream, REFERENCE_TIME start);
  REFERENCE_TIME LeftOut(size_t pauses) const { return pauses == 0 ? 0 : leftOut_[pauses - 1]; }

  std::optional<REFERENCE_TIME> zero_;  // stream time of the file's first sample
  std::optional<REFERENCE_TIME> latestEnd_;
  std::vector<Stream> streams_;
  std::vector<REFERENCE_TIME> leftOut_;  // [k]: the time the first k + 1 pauses leave out
};

}  // namespace ombrix::media::asf
