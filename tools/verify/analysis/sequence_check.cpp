/*
 * Walks the stamped frames in file order and sorts every irregularity in their numbers into
 * events. CheckSequence first decides whether the recording has a stripe at all; if so,
 * SequenceWalk takes each stamp through Frame, which compares it with the highest number so far.
 * Jumps are split by Skip, and late arrivals are taken off again by TakeBack. The totals are made
 * from the events in Finish, which must come last.
 */
#include "tools/verify/analysis/sequence_check.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace ombrix::tools::verify {
namespace {

constexpr double kUnitsPerMs = 10'000;

// Numbers counted lost or paused by one event, [from, to), so a late frame can be taken back.
struct SkippedRange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  // An index, not a pointer, as the event list may move when it grows.
  size_t event = 0;
};

struct Anchor {
  double timeMs = 0;
  std::int64_t streamTime = 0;
};

class SequenceWalk {
 public:
  SequenceWalk(StripeFacts& facts, double nominalMs) : facts_(facts), nominalMs_(nominalMs) {}

  void Frame(double timeMs, media::camera::FrameStamp stamp) {
    const SequenceEvent here{SequenceEvent::Kind::Missing, timeMs / 1000, stamp.sequence, 1, 0};
    // Repeats are tested first: a repeated number below the highest would otherwise count as out
    // of order and be taken back a second time.
    if (!seen_.insert(stamp.sequence).second) {
      AddEvent(here, SequenceEvent::Kind::Repeated);
      return;
    }
    if (!highest_) {
      highest_ = {timeMs, stamp};
      run_ = {timeMs, stamp.streamTime};
      return;
    }
    if (stamp.sequence < highest_->stamp.sequence) {
      AddEvent(here, SequenceEvent::Kind::OutOfOrder);
      TakeBack(stamp.sequence);
      return;
    }
    // The number is above the highest here, so the subtraction cannot wrap; 10 followed by 16
    // skips 5.
    const std::uint64_t skipped = stamp.sequence - highest_->stamp.sequence - 1;
    if (skipped > 0) Skip(here, skipped, timeMs - highest_->timeMs, stamp.streamTime - highest_->stamp.streamTime);
    // Comes after Skip, which moves the anchor to this frame after a pause; the time left out
    // would otherwise count as drift.
    const double drift = static_cast<double>(stamp.streamTime - run_.streamTime) / kUnitsPerMs - (timeMs - run_.timeMs);
    facts_.maxDriftMs = std::max(facts_.maxDriftMs, std::abs(drift));
    highest_ = {timeMs, stamp};
  }

  // Erasing events shifts their positions, so the indexes in ranges_ no longer hold and Frame must
  // not be called afterwards.
  void Finish() {
    std::erase_if(facts_.events, [](const SequenceEvent& e) { return e.frames == 0; });
    facts_.missing = facts_.repeated = facts_.outOfOrder = facts_.pausedFrames = 0;
    for (const SequenceEvent& e : facts_.events) Count(e.kind) += e.frames;
  }

 private:
  struct Highest {
    double timeMs = 0;
    media::camera::FrameStamp stamp;
  };

  // Splits a jump into lost frames, then paused ones. For 10 to 16 at a nominal 40 ms and an
  // interval of 120 ms, 3 - 1 = 2 are lost (11 and 12) and 3 paused (13 to 15). If the stream time
  // moved 240 ms, the pause left out 240 - 120 = 120 ms. With a nominal of 0 the whole jump counts
  // as a pause.
  void Skip(SequenceEvent here, std::uint64_t skipped, double intervalMs, std::int64_t streamStep) {
    const double slots = nominalMs_ > 0 ? std::llround(intervalMs / nominalMs_) - 1 : 0;
    const auto lost = static_cast<std::uint64_t>(std::clamp(slots, 0.0, static_cast<double>(skipped)));
    // Widened to 64 bits so that the ends of the ranges cannot overflow near the largest number.
    const std::uint64_t first = std::uint64_t{highest_->stamp.sequence} + 1;
    if (lost > 0) {
      here.frames = static_cast<std::int64_t>(lost);
      ranges_.push_back({first, first + lost, AddEvent(here, SequenceEvent::Kind::Missing)});
    }
    if (skipped > lost) {
      here.frames = static_cast<std::int64_t>(skipped - lost);
      here.lengthMs = static_cast<double>(streamStep) / kUnitsPerMs - intervalMs;
      ranges_.push_back({first + lost, first + skipped, AddEvent(here, SequenceEvent::Kind::Pause)});
      run_ = {here.atS * 1000, highest_->stamp.streamTime + streamStep};
    }
  }

  // The ranges never overlap, so at most one event gives up a frame. An event that drops to 0
  // stays in place until Finish, which keeps the other indexes valid.
  void TakeBack(std::uint32_t sequence) {
    for (const SkippedRange& range : ranges_)
      if (sequence >= range.from && sequence < range.to && facts_.events[range.event].frames > 0) {
        --facts_.events[range.event].frames;
        return;
      }
  }

  size_t AddEvent(SequenceEvent event, SequenceEvent::Kind kind) {
    event.kind = kind;
    facts_.events.push_back(event);
    return facts_.events.size() - 1;
  }

  std::int64_t& Count(SequenceEvent::Kind kind) {
    switch (kind) {
      case SequenceEvent::Kind::Missing:
        return facts_.missing;
      case SequenceEvent::Kind::Repeated:
        return facts_.repeated;
      case SequenceEvent::Kind::OutOfOrder:
        return facts_.outOfOrder;
      case SequenceEvent::Kind::Pause:
        break;
    }
    return facts_.pausedFrames;
  }

  StripeFacts& facts_;
  const double nominalMs_;
  std::unordered_set<std::uint32_t> seen_;
  std::optional<Highest> highest_;
  Anchor run_;
  std::vector<SkippedRange> ranges_;
};

}  // namespace

StripeFacts CheckSequence(const std::vector<FrameTime>& frames, double nominalMs) {
  StripeFacts facts;
  std::uint64_t decoded = 0;
  for (const FrameTime& frame : frames) {
    if (!frame.decoded) continue;
    ++decoded;
    ++(frame.stamp ? facts.readable : facts.unreadable);
  }
  // At least half of the decoded frames must be readable: 50 of 100 is enough, 49 is not.
  facts.present = facts.readable > 0 && facts.readable * 2 >= decoded;
  if (!facts.present) return facts;
  SequenceWalk walk(facts, nominalMs);
  for (const FrameTime& frame : frames)
    if (frame.stamp) walk.Frame(frame.timeMs, *frame.stamp);
  walk.Finish();
  return facts;
}

}  // namespace ombrix::tools::verify
