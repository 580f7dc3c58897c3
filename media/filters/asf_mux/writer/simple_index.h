// SimpleIndexBuilder: the Simple Index Object for the video stream, built as the key frames are
// written. One 6-byte entry per index interval of the file's timeline (preroll included), so it
// grows by a few bytes per second of recording, whatever the key frame rate.
// Lifetime: owned by one writer. Not thread-safe: the writer's thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/base/clock.h"
#include "media/filters/asf_mux/writer/packetizer.h"
#include "platform/win/guid.h"

namespace ombrix::media::asf {

class SimpleIndexBuilder {
 public:
  static constexpr REFERENCE_TIME kDefaultInterval = UNITS_PER_SECOND;

  explicit SimpleIndexBuilder(REFERENCE_TIME interval = kDefaultInterval);

  // A key frame presented at fileTime (100 ns, preroll included), placed as the packetizer says.
  // Each entry points at the latest key frame at or before its time; entries before the first key
  // frame point at the first.
  void AddKeyFrame(REFERENCE_TIME fileTime, ObjectPlacement placement);
  // Entries up to and including the time of the last video object.
  void Finish(REFERENCE_TIME lastFileTime);

  bool empty() const { return entries_.empty(); }
  // The whole object: header, interval, the largest packet count, the entries.
  std::vector<std::uint8_t> Build(const GUID& fileId) const;

 private:
  struct Entry {
    std::uint32_t packet;
    std::uint16_t packetCount;
  };
  void FillBefore(REFERENCE_TIME time, bool inclusive, ObjectPlacement placement);

  const REFERENCE_TIME interval_;
  std::vector<Entry> entries_;
  std::optional<ObjectPlacement> lastKeyFrame_;
};

}  // namespace ombrix::media::asf
