#include "media/filters/camera/v4l2/sequence_gaps.h"

namespace ombrix::media::v4l2 {
namespace {

// A step forward of more than half the number range is a step back (or a restart) in disguise.
constexpr std::uint32_t kLargestGap = 0x7FFF'FFFF;

}  // namespace

std::uint32_t SequenceGaps::Observe(std::uint32_t sequence) {
  const bool first = !started_;
  const std::uint32_t step = sequence - last_;  // wraps past 2^32 as the driver's counter does
  started_ = true;
  last_ = sequence;
  if (first || step == 0 || step > kLargestGap) return 0;
  const std::uint32_t gap = step - 1;
  lost_ += gap;
  return gap;
}

}  // namespace ombrix::media::v4l2
