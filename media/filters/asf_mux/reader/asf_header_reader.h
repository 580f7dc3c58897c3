// Reading an ASF file's Header Object and the head of its Data Object: the streams with their
// formats, the packet size and preroll, whether the file was finalised, and where the packets
// lie. The file is untrusted: every size and offset is checked against the bytes there are, and
// anything this reader cannot follow is refused with a reason rather than guessed at.
// Stateless; any thread. The bytes are borrowed for the call.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::media::asf {

struct ReadVideoFormat {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fourcc = 0;  // first character in the low byte
  std::vector<std::uint8_t> extradata;
};

struct ReadAudioFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t avgBytesPerSec = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

struct ReadStream {
  std::uint8_t number = 0;                  // 1..127
  REFERENCE_TIME averageTimePerObject = 0;  // 100 ns, from the extended properties; 0 unknown
  std::variant<std::monostate, ReadVideoFormat, ReadAudioFormat> format;  // monostate: other media
};

struct AsfHeaderRead {
  std::vector<ReadStream> streams;
  std::uint32_t packetSize = 0;  // bytes, every data packet
  std::uint32_t prerollMs = 0;
  // The sizes were written when the file was completed. A file still being written (or cut off
  // while it was) has no file size and an open-ended Data Object, whatever its broadcast flag.
  bool finalised = false;
  std::uint64_t playDuration = 0;     // 100 ns, preroll included; 0 while broadcasting
  std::uint64_t declaredPackets = 0;  // from a finalised Data Object; 0 otherwise
  size_t firstPacket = 0;             // offset of the first data packet
  size_t dataEnd = 0;                 // offset past the last byte that can hold packets
  bool dataCutShort = false;          // the file ends before the Data Object or an object after it

  const ReadStream* Find(std::uint8_t number) const;
};

// Reads the header of the file in `bytes`. On failure returns nothing and *error says why.
std::optional<AsfHeaderRead> ReadAsfHeader(std::span<const std::uint8_t> bytes, std::string* error);

// Whether the bytes start like an ASF file (the Header Object's id).
bool LooksLikeAsf(std::span<const std::uint8_t> bytes);

}  // namespace ombrix::media::asf
