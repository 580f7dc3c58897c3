// SequenceGaps: counts the frames a driver dropped, from the jumps in the `sequence` numbers of the
// buffers it hands back (each dequeued buffer is one more than the one before unless frames were
// lost between them). A number that goes back (a restarted count) starts counting afresh and loses
// nothing.
// A plain value; one thread at a time.
#pragma once

#include <cstdint>

namespace ombrix::media::v4l2 {

class SequenceGaps {
 public:
  // Takes the next buffer's sequence; returns the frames lost just before it.
  std::uint32_t Observe(std::uint32_t sequence);
  std::uint64_t Lost() const { return lost_; }

 private:
  bool started_ = false;
  std::uint32_t last_ = 0;
  std::uint64_t lost_ = 0;
};

}  // namespace ombrix::media::v4l2
