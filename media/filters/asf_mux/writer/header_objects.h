// The ASF Header Object and the Data Object's header: byte builders for the objects a file starts
// with. The header is built twice per file, once while capturing and once at finalisation, and has
// the same size both times, so the final one is written over the first in place.
// Stateless functions; any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "media/filters/asf_mux/writer/byte_writer.h"
#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {

// The values that differ between the header written while capturing and the finalised one.
// While broadcasting, the sizes, counts and durations are written as 0, which readers take as
// "read to the end of the file".
struct HeaderState {
  GUID fileId{};
  std::uint64_t creationTime = 0;  // 100 ns since 1601-01-01 UTC
  bool broadcast = true;
  std::uint64_t fileSize = 0;      // bytes
  std::uint64_t dataPackets = 0;
  std::uint64_t playDuration = 0;  // 100 ns, preroll included
  std::uint64_t sendDuration = 0;  // 100 ns
  bool seekable = false;           // a simple index follows the data
};

constexpr std::uint32_t kFilePropertiesBroadcast = 0x01;
constexpr std::uint32_t kFilePropertiesSeekable = 0x02;

// The whole Header Object: File Properties first (readers need its preroll while they parse the
// streams), one Stream Properties per stream, the Header Extension, then the codec list and the
// two content descriptions when there is something to put in them.
std::vector<std::uint8_t> BuildHeaderObject(const FileDescription& file, const HeaderState& state);

// The 50-byte head of the Data Object; its size is 0 while broadcasting.
constexpr size_t kDataObjectHeaderSize = 50;
std::vector<std::uint8_t> BuildDataObjectHeader(const GUID& fileId, std::uint64_t dataPackets,
                                                std::uint32_t packetSize, bool broadcast);

// The children of the Header Object, one per function, for tests of their bytes.
void AppendFileProperties(ByteWriter& out, const FileDescription& file, const HeaderState& state);
void AppendStreamProperties(ByteWriter& out, const StreamDescription& stream, std::uint16_t streamNumber);
void AppendHeaderExtension(ByteWriter& out, const FileDescription& file);

// The sum of the streams' declared bit rates, in bit/s.
std::uint32_t TotalBitRate(const FileDescription& file);

}  // namespace ombrix::media::asf
