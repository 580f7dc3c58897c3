/*
 * Takes an ASF file apart in memory so that tests can check what was written. ReadFileBytes loads
 * the file, ObjectsIn lists the objects in a byte range, and ReadData cuts the data into packets
 * of fixed size, has ParsePacket decode each, and joins the payloads into media objects per
 * stream. All numbers go through Le, which checks no bounds, so its callers must keep offsets
 * inside the span. Malformed packets are reported as text, not by exceptions.
 */
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"

#include <fstream>
#include <iterator>

namespace ombrix::media::asf::testing {

// A file that cannot be opened gives an empty vector, as the iterators of a failed stream are
// equal at once.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian: the bytes 34 12 with width 2 give 0x1234. Width 0 gives 0, which TypedField
// relies on for absent fields.
std::uint64_t Le(std::span<const std::uint8_t> bytes, size_t offset, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | bytes[offset + static_cast<size_t>(i)];
  return v;
}

// The first three fields are stored little-endian, the last eight bytes in plain order.
GUID GuidAt(std::span<const std::uint8_t> bytes, size_t offset) {
  GUID g{};
  g.Data1 = static_cast<DWORD>(Le(bytes, offset, 4));
  g.Data2 = static_cast<WORD>(Le(bytes, offset + 4, 2));
  g.Data3 = static_cast<WORD>(Le(bytes, offset + 6, 2));
  for (int i = 0; i < 8; ++i) g.Data4[i] = bytes[offset + 8 + static_cast<size_t>(i)];
  return g;
}

std::vector<ObjectSpan> ObjectsIn(std::span<const std::uint8_t> bytes, size_t begin, size_t end) {
  std::vector<ObjectSpan> objects;
  size_t at = begin;
  // An object header takes 24 bytes, a 16-byte GUID and an 8-byte size that counts the header too.
  // Fewer bytes left at the end are ignored.
  while (at + 24 <= end) {
    ObjectSpan object{GuidAt(bytes, at), at, Le(bytes, at + 16, 8)};
    if (object.size == 0) object.size = end - at;
    // A size below 24 could stall the walk and one past the end would overrun the range; either
    // ends the list with the objects found so far.
    if (object.size < 24 || object.size > end - at) break;
    objects.push_back(object);
    at += object.size;
  }
  return objects;
}

std::optional<ObjectSpan> FindObject(const std::vector<ObjectSpan>& objects, const GUID& id) {
  for (const ObjectSpan& o : objects)
    if (o.id == id) return o;
  return std::nullopt;
}

namespace {

// Reads a field whose size a 2-bit type gives (0, 1, 2 or 4 bytes).
std::uint32_t TypedField(std::span<const std::uint8_t> p, size_t& at, int type) {
  // The mask lets callers pass a flags byte merely shifted into place; the bits above the two are
  // dropped.
  static constexpr int kWidths[] = {0, 1, 2, 4};
  const int width = kWidths[type & 3];
  const auto v = static_cast<std::uint32_t>(Le(p, at, width));
  at += static_cast<size_t>(width);
  return v;
}

}  // namespace

std::optional<Packet> ParsePacket(std::span<const std::uint8_t> p, std::string* error) {
  auto fail = [&](const std::string& what) {
    *error = what;
    return std::nullopt;
  };
  // The fixed fields read before the payloads take at most 5 + 12 + 6 + 1 = 24 bytes, so 32 covers
  // them.
  if (p.size() < 32) return fail("packet too short");
  if (p[0] != 0x82 || p[1] != 0 || p[2] != 0) return fail("error correction bytes are not 82 00 00");
  const std::uint8_t lengthFlags = p[3];
  const std::uint8_t propertyFlags = p[4];
  size_t at = 5;
  // The three fields must be read in this order, as each call moves `at` on. With flags 0x11,
  // length and sequence are absent, padding takes 2 bytes and there are multiple payloads.
  const std::uint32_t packetLength = TypedField(p, at, lengthFlags >> 5);
  TypedField(p, at, lengthFlags >> 1);  // sequence
  const std::uint32_t padding = TypedField(p, at, lengthFlags >> 3);
  if (packetLength != 0 && packetLength != p.size()) return fail("packet length field differs");
  Packet packet;
  packet.sendMs = static_cast<std::uint32_t>(Le(p, at, 4));
  at += 6;  // send time and duration
  const bool multiple = lengthFlags & 1;
  int count = 1;
  int payloadLengthType = 0;
  if (multiple) {
    // 0x82 here means 2 payloads, each with a 2-byte length.
    count = p[at] & 0x3F;
    payloadLengthType = p[at] >> 6;
    ++at;
  }
  const size_t end = p.size() - padding;
  for (int i = 0; i < count; ++i) {
    if (at + 2 > end) return fail("payload header runs past the padding");
    Payload payload;
    payload.stream = p[at] & 0x7F;
    payload.keyFrame = p[at] & 0x80;
    ++at;
    payload.objectNumber = static_cast<std::uint8_t>(TypedField(p, at, propertyFlags >> 4));
    payload.offset = TypedField(p, at, propertyFlags >> 2);
    const std::uint32_t replicated = TypedField(p, at, propertyFlags);
    if (replicated < 8) return fail("replicated data shorter than 8 bytes");
    payload.objectSize = static_cast<std::uint32_t>(Le(p, at, 4));
    payload.presentationMs = static_cast<std::uint32_t>(Le(p, at + 4, 4));
    at += replicated;
    // A single payload has no length field and runs up to the padding.
    const size_t length = multiple ? TypedField(p, at, payloadLengthType) : end - at;
    if (at + length > end) return fail("payload data runs past the padding");
    payload.data.assign(p.begin() + static_cast<long>(at), p.begin() + static_cast<long>(at + length));
    at += length;
    packet.payloads.push_back(std::move(payload));
  }
  if (at != end) return fail("bytes left between the payloads and the padding");
  for (size_t i = end; i < p.size(); ++i)
    if (p[i] != 0) return fail("padding is not zero");
  return packet;
}

// Partial objects are kept per stream, so fragments of audio and video may alternate between
// packets.
DataRead ReadData(std::span<const std::uint8_t> bytes, size_t firstPacket, size_t packetSize, size_t packetCount) {
  DataRead read;
  std::map<int, MediaObjectRead> partial;
  std::map<int, std::uint8_t> partialNumber;
  for (size_t n = 0; n < packetCount && read.error.empty(); ++n) {
    std::optional<Packet> packet = ParsePacket(bytes.subspan(firstPacket + n * packetSize, packetSize), &read.error);
    if (!packet) {
      read.error = "packet " + std::to_string(n) + ": " + read.error;
      break;
    }
    for (const Payload& payload : packet->payloads) {
      MediaObjectRead& object = partial[payload.stream];
      // Offset 0 starts a new object and discards an unfinished one of the same stream.
      if (payload.offset == 0) {
        object = {payload.presentationMs, payload.keyFrame, {}};
        partialNumber[payload.stream] = payload.objectNumber;
      } else if (payload.offset != object.data.size() || payload.objectNumber != partialNumber[payload.stream]) {
        read.error = "packet " + std::to_string(n) + ": fragment does not continue its object";
        // Leaves only the payload loop; the packet is still recorded, and the outer loop then ends
        // because the error is set.
        break;
      }
      object.data.insert(object.data.end(), payload.data.begin(), payload.data.end());
      // An object of 3000 bytes may come at offsets 0, 1400 and 2800 and is stored once all 3000
      // are there. One still incomplete after the last packet is not reported.
      if (object.data.size() == payload.objectSize) read.objects[payload.stream].push_back(std::move(object));
    }
    read.packets.push_back(std::move(*packet));
  }
  return read;
}

}  // namespace ombrix::media::asf::testing
