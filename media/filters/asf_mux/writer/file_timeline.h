// FileTimeline: maps the stream times of one file's samples onto the file's clock, which leaves
// out every paused stretch, so the file plays on straight across a pause with its streams still
// in step. The clock's 0 is the first sample placed; a stream whose first sample lies earlier in
// stream time (it arrived later) is placed before 0. The writer then makes the earliest of them
// the file's start (see AsfWriter), so that no stream's first sample is moved.
//
// A pause shows as a discontinuity: the first sample a stream sends after it was held back. The
// first stream whose resumed sample arrives opens the pause; its length is that sample's start
// minus the latest end of any stream's samples so far (not only its own, so a stream that stopped
// a little later does not land on its own last samples). Every stream that resumes after that
// takes the same pause, whatever its own gap, so all streams move by the same amount and stay in
// step. A stream's samples sent before the pause but arriving after another stream resumed keep
// their place. A stream's first sample in the file joins the timeline as it stands. A
// discontinuity without a gap (as after a pause of the whole graph, whose stream time stops too)
// leaves nothing out. The streams resume together, so which one arrives first barely matters: one
// that resumed earlier in stream time than the one that opened the pause overlaps its own last
// sample by that difference at most.
// Lifetime: one per file, owned by the recording. Not thread-safe: the recording's lock guards it.
#pragma once

#include <optional>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media::asf {

class FileTimeline {
 public:
  // grid: the video's frame interval (0: none). A pause then leaves out whole intervals only,
  // rounded down, so the frames after it stay on the grid of the frames before it.
  explicit FileTimeline(size_t streams, REFERENCE_TIME grid = 0);

  // Where a sample of `stream` starting at stream time `start` and lasting `duration` goes on the
  // file's clock (negative for one earlier than the first sample placed); `discontinuity`: the
  // stream resumes with it.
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

  std::vector<Stream> streams_;
  const REFERENCE_TIME grid_;
  std::optional<REFERENCE_TIME> zero_;  // stream time of the first sample placed
  std::optional<REFERENCE_TIME> latestEnd_;
  std::vector<REFERENCE_TIME> leftOut_;  // [k]: the time the first k + 1 pauses leave out
};

}  // namespace ombrix::media::asf
