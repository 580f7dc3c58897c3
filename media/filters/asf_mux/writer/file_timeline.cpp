/*
 * Turns stream times into file times by subtracting the first placed start and the pauses the
 * stream has taken, which Place settles before the new sample's end can count towards a gap.
 */
#include "media/filters/asf_mux/writer/file_timeline.h"

#include <algorithm>

namespace ombrix::media::asf {

FileTimeline::FileTimeline(size_t streams, REFERENCE_TIME grid) : streams_(streams), grid_(grid) {}

REFERENCE_TIME FileTimeline::NextStart(size_t stream) const { return streams_.at(stream).end.value_or(0); }

REFERENCE_TIME FileTimeline::Place(size_t stream, REFERENCE_TIME start, REFERENCE_TIME duration,
                                   bool discontinuity) {
  Stream& s = streams_.at(stream);
  if (!zero_) zero_ = start;
  if (!s.end)
    s.pausesTaken = leftOut_.size();
  else if (discontinuity)
    TakePause(s, start);
  s.end = start + duration;
  latestEnd_ = std::max(latestEnd_.value_or(*s.end), *s.end);
  return start - *zero_ - LeftOut(s.pausesTaken);
}

void FileTimeline::TakePause(Stream& stream, REFERENCE_TIME start) {
  if (stream.pausesTaken < leftOut_.size()) {
    stream.pausesTaken = leftOut_.size();  // another stream resumed first and opened this pause
    return;
  }
  REFERENCE_TIME gap = start - latestEnd_.value_or(start);
  // With a grid of 40 and a gap of 100, 80 is left out and 20 remains as a gap.
  if (grid_ > 0) gap -= gap % grid_;
  if (gap <= 0) return;
  // Totals accumulate: pauses of 5 and 3 are stored as 5 and 8.
  leftOut_.push_back(LeftOut(leftOut_.size()) + gap);
  stream.pausesTaken = leftOut_.size();
}

}  // namespace ombrix::media::asf
