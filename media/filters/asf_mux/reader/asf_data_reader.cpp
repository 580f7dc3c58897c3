/*
 * Cuts the data area into packets of one fixed size, splits each into payload fragments and joins
 * the fragments of each stream into whole objects for the visitor. ReadAsfFile reads the header
 * first, because the packet size, the bounds and the known streams come from it. ReadAsfData then
 * runs ParsePacket on one packet at a time and feeds the fragments to a Reassembler, which counts
 * into the same result. Fragments are views of the input bytes; only the reassembler copies them.
 */
#include "media/filters/asf_mux/reader/asf_data_reader.h"

#include <map>
#include <optional>
#include <vector>

#include "media/filters/asf_mux/reader/byte_cursor.h"

namespace ombrix::media::asf {
namespace {

constexpr std::uint8_t kErrorCorrectionPresent = 0x80;
constexpr std::uint8_t kErrorCorrectionLengthMask = 0x0F;
constexpr std::uint32_t kMaxObjectBytes = 64u * 1024 * 1024;  // far above any frame; bounds memory
constexpr std::uint32_t kReplicatedCompressed = 1;
constexpr std::uint32_t kReplicatedMinimum = 8;  // object size and presentation time

struct Fragment {
  std::uint8_t stream = 0;
  bool keyFrame = false;
  std::uint32_t objectNumber = 0;
  std::uint32_t offset = 0;
  std::uint32_t objectSize = 0;
  std::uint32_t presentationMs = 0;
  std::span<const std::uint8_t> data;
};

// Splits one packet into its payloads; false with *error for the first field that does not fit.
bool ParsePacket(std::span<const std::uint8_t> packet, std::vector<Fragment>* fragments, std::string* error) {
  ByteCursor c(packet);
  std::uint8_t first = c.U8();
  if (first & kErrorCorrectionPresent) {
    c.Skip(first & kErrorCorrectionLengthMask);
    first = c.U8();
  }
  const std::uint8_t lengthFlags = first;
  const std::uint8_t propertyFlags = c.U8();
  // Typed uses only the low two bits of its argument, so the shifts need no mask. With lengthFlags
  // 0x10 the padding length is a 2-byte field, while packet length and sequence take no bytes and
  // read as 0.
  const std::uint32_t packetLength = c.Typed(lengthFlags >> 5);
  c.Typed(lengthFlags >> 1);  // sequence
  std::uint32_t padding = c.Typed(lengthFlags >> 3);
  c.Skip(4 + 2);  // send time, duration
  if (!c.ok()) return *error = "packet head cut short", false;
  // A packet length below the packet size leaves the rest as padding.
  if (packetLength > packet.size()) return *error = "packet length larger than the packet size", false;
  // A 3200-byte packet with length 3000 and a padding field of 50 has 250 bytes of padding in all.
  // A length of 0 means the packet fills its size.
  if (packetLength != 0) padding += static_cast<std::uint32_t>(packet.size()) - packetLength;
  if (padding > c.left()) return *error = "padding larger than the packet", false;
  const size_t end = packet.size() - padding;

  const bool multiple = lengthFlags & 1;
  int count = 1;
  int payloadLengthType = 0;
  if (multiple) {
    const std::uint8_t payloadFlags = c.U8();
    count = payloadFlags & 0x3F;
    payloadLengthType = payloadFlags >> 6;
  }
  for (int i = 0; i < count; ++i) {
    Fragment f;
    const std::uint8_t streamByte = c.U8();
    f.stream = streamByte & 0x7F;
    // The top bit marks a key frame and the other seven give the stream: 0x82 is a key frame of
    // stream 2.
    f.keyFrame = streamByte & 0x80;
    // With propertyFlags 0x5D the object number takes 1 byte, the offset 4 and the replicated
    // length 1.
    f.objectNumber = c.Typed(propertyFlags >> 4);
    f.offset = c.Typed(propertyFlags >> 2);
    const std::uint32_t replicated = c.Typed(propertyFlags);
    if (!c.ok() || c.at() > end) return *error = "payload head runs past the padding", false;
    if (replicated == kReplicatedCompressed) return *error = "compressed payloads are not read", false;
    if (replicated < kReplicatedMinimum) return *error = "payload without a presentation time", false;
    f.objectSize = c.U32();
    f.presentationMs = c.U32();
    c.Skip(replicated - kReplicatedMinimum);
    if (!c.ok() || c.at() > end) return *error = "replicated data runs past the padding", false;
    // A single payload carries no length field and takes everything up to the padding.
    const size_t length = multiple ? c.Typed(payloadLengthType) : end - c.at();
    if (!c.ok() || length > end - c.at()) return *error = "payload data runs past the padding", false;
    f.data = c.Bytes(length);
    fragments->push_back(f);
  }
  // Also catches a payload flags byte or last length field that itself lies in the padding, which
  // the checks on the data do not see.
  if (c.at() > end) return *error = "payloads run past the padding", false;
  return true;
}

// The objects being put together, one per stream.
class Reassembler {
 public:
  Reassembler(AsfDataRead& read, const MediaObjectVisitor& visit) : read_(read), visit_(visit) {}

  // Offset 0 starts an object; each later fragment must repeat its number and size and begin
  // exactly where the data so far ends. A 3000-byte object may come as offset 0 with 1400 bytes,
  // 1400 with 1400 and 2800 with 200, which completes it.
  void Add(const Fragment& f) {
    Partial& p = partial_[f.stream];
    if (f.offset == 0) {
      if (p.open) ++read_.brokenObjects;  // its remaining fragments never came
      p = {true, f.objectNumber, f.objectSize, f.presentationMs, f.keyFrame, {}};
    } else if (!p.open || f.objectNumber != p.number || f.offset != p.data.size() || f.objectSize != p.size) {
      // Only an open object is counted, so the leftover fragments of one already dropped do not
      // count again.
      if (p.open) ++read_.brokenObjects;
      p.open = false;
      return;
    }
    // An open object holds fewer bytes than its size, so the subtraction cannot wrap. The size
    // limit is tested before the buffer grows.
    if (p.size == 0 || p.size > kMaxObjectBytes || f.data.size() > p.size - p.data.size()) {
      ++read_.brokenObjects;
      p.open = false;
      return;
    }
    p.data.insert(p.data.end(), f.data.begin(), f.data.end());
    if (p.data.size() == p.size) {
      p.open = false;
      ++read_.objects;
      // The visitor sees this buffer itself, which the stream's next starting fragment replaces.
      visit_({f.stream, p.presentationMs, p.keyFrame, p.data});
    }
  }

  void Finish() {
    for (const auto& [stream, p] : partial_)
      if (p.open) ++read_.unfinishedObjects;
  }

 private:
  struct Partial {
    bool open = false;
    std::uint32_t number = 0;
    std::uint32_t size = 0;
    std::uint32_t presentationMs = 0;
    bool keyFrame = false;
    std::vector<std::uint8_t> data;
  };
  AsfDataRead& read_;
  const MediaObjectVisitor& visit_;
  std::map<std::uint8_t, Partial> partial_;
};

}  // namespace

AsfDataRead ReadAsfData(std::span<const std::uint8_t> bytes, const AsfHeaderRead& header,
                        const MediaObjectVisitor& visit) {
  AsfDataRead read;
  Reassembler objects(read, visit);
  const size_t end = std::min(header.dataEnd, bytes.size());
  size_t at = header.firstPacket;
  std::vector<Fragment> fragments;
  while (at < end && read.error.empty()) {
    if (end - at < header.packetSize) {
      read.partialPacketBytes = end - at;
      break;
    }
    // In a finalised file the declared count ends the reading even if bytes remain; a count of 0
    // leaves only the end offset as the limit.
    if (header.declaredPackets > 0 && read.packets == header.declaredPackets) break;
    fragments.clear();
    std::string why;
    // The whole packet is parsed before any fragment is used, so an unreadable packet adds nothing
    // to the objects.
    if (!ParsePacket(bytes.subspan(at, header.packetSize), &fragments, &why)) {
      read.error = "packet " + std::to_string(read.packets) + " at byte " + std::to_string(at) + ": " + why;
      break;
    }
    for (const Fragment& f : fragments)
      if (header.Find(f.stream)) objects.Add(f);
    ++read.packets;
    at += header.packetSize;
  }
  // Runs after an error too, so objects left open by the stop are counted as unfinished.
  objects.Finish();
  return read;
}

bool ReadAsfFile(std::span<const std::uint8_t> bytes, AsfHeaderRead* header, AsfDataRead* data,
                 const MediaObjectVisitor& visit, std::string* error) {
  // *header and *data are written only once the header was read. A bad packet later still returns
  // true and is told in data->error.
  std::optional<AsfHeaderRead> read = ReadAsfHeader(bytes, error);
  if (!read) return false;
  *header = std::move(*read);
  *data = ReadAsfData(bytes, *header, visit);
  return true;
}

}  // namespace ombrix::media::asf
