// Reading an ASF file's data packets and reassembling the media objects they carry, one stream
// at a time, in packet order. The file is untrusted: a packet whose fields do not fit its size
// stops the reading with a reason; a fragment that does not continue its object drops that
// object (counted), since the object can no longer be whole.
// Stateless; any thread. The bytes are borrowed for the call; each object's data is valid
// during its callback only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "media/filters/asf_mux/reader/asf_header_reader.h"

namespace ombrix::media::asf {

struct ReadMediaObject {
  std::uint8_t stream = 0;
  std::uint32_t presentationMs = 0;  // as stored: preroll included
  bool keyFrame = false;
  std::span<const std::uint8_t> data;
};

struct AsfDataRead {
  std::uint64_t packets = 0;            // whole packets read
  std::uint64_t objects = 0;            // whole objects handed over
  std::uint64_t brokenObjects = 0;      // objects dropped: a fragment missing or out of place
  std::uint64_t unfinishedObjects = 0;  // objects still incomplete where the data ends
  size_t partialPacketBytes = 0;        // bytes of a packet cut off by the end of the file
  std::string error;                    // a packet that cannot be read; empty when all were
  bool cutShort() const { return partialPacketBytes > 0 || unfinishedObjects > 0; }
};

using MediaObjectVisitor = std::function<void(const ReadMediaObject&)>;

// Reads the packets that `header` (from ReadAsfHeader on the same bytes) says lie in `bytes`.
AsfDataRead ReadAsfData(std::span<const std::uint8_t> bytes, const AsfHeaderRead& header,
                        const MediaObjectVisitor& visit);

// The whole file: header and data. *error says why the header could not be read.
bool ReadAsfFile(std::span<const std::uint8_t> bytes, AsfHeaderRead* header, AsfDataRead* data,
                 const MediaObjectVisitor& visit, std::string* error);

}  // namespace ombrix::media::asf
