/*
 * Builds a table in which entry n stands for the time n * interval, so entries carry no time of
 * their own. AddKeyFrame fills the slots before the new key frame with the previous one, Finish
 * fills the rest with the last, and Build writes the result, so Finish has to come before Build.
 */
#include "media/filters/asf_mux/writer/simple_index.h"

#include <algorithm>
#include <limits>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "media/filters/asf_mux/writer/byte_writer.h"

namespace ombrix::media::asf {

// The interval must be above zero, or the fill loop would never advance.
SimpleIndexBuilder::SimpleIndexBuilder(REFERENCE_TIME interval) : interval_(interval) {}

// With a 1 s interval, key frames at 0 s and 3 s add nothing and then slots 0, 1 and 2 for the
// first; slot 3 is left for the second. Finish at 4 s is inclusive and adds slots 3 and 4.
void SimpleIndexBuilder::FillBefore(REFERENCE_TIME time, bool inclusive, ObjectPlacement placement) {
  const Entry entry{static_cast<std::uint32_t>(placement.firstPacket),
                    static_cast<std::uint16_t>(std::min<std::uint32_t>(placement.packetCount,
                                                                       std::numeric_limits<std::uint16_t>::max()))};
  auto nextTime = [&] { return static_cast<REFERENCE_TIME>(entries_.size()) * interval_; };
  while (inclusive ? nextTime() <= time : nextTime() < time) entries_.push_back(entry);
}

void SimpleIndexBuilder::AddKeyFrame(REFERENCE_TIME fileTime, ObjectPlacement placement) {
  FillBefore(fileTime, false, lastKeyFrame_.value_or(placement));
  lastKeyFrame_ = placement;
}

void SimpleIndexBuilder::Finish(REFERENCE_TIME lastFileTime) {
  if (lastKeyFrame_) FillBefore(lastFileTime, true, *lastKeyFrame_);
}

std::vector<std::uint8_t> SimpleIndexBuilder::Build(const GUID& fileId) const {
  std::uint32_t maxPacketCount = 0;
  for (const Entry& e : entries_) maxPacketCount = std::max<std::uint32_t>(maxPacketCount, e.packetCount);
  ByteWriter out;
  ObjectScope object(out, kSimpleIndexObject);
  out.Guid(fileId);
  out.U64(static_cast<std::uint64_t>(interval_));
  out.U32(maxPacketCount);
  out.U32(static_cast<std::uint32_t>(entries_.size()));
  for (const Entry& e : entries_) {
    out.U32(e.packet);
    out.U16(e.packetCount);
  }
  object.Close();
  return out.Take();
}

}  // namespace ombrix::media::asf
