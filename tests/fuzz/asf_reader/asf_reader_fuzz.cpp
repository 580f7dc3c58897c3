// libFuzzer entry for the ASF reader: any bytes, read as a recording file, header and packets.
// Every object handed out must lie inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "media/filters/asf_mux/reader/asf_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  namespace asf = ombrix::media::asf;
  const std::span<const std::uint8_t> bytes(data, size);
  asf::AsfHeaderRead header;
  asf::AsfDataRead read;
  std::string error;
  std::uint64_t total = 0;
  asf::ReadAsfFile(
      bytes, &header, &read, [&](const asf::ReadMediaObject& object) { total += object.data.size(); }, &error);
  // Reassembled objects never hold more than the packets they came in.
  if (total > size) std::abort();
  return 0;
}
