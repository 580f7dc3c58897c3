/*
 * Turns the start of an ASF file into an AsfHeaderRead. ReadAsfHeader splits the Header Object
 * into its children and walks them once per kind, because their order in the file is free while
 * the steps build on each other: the extended properties need the declared streams, and the Data
 * Object's head needs the packet size and the finalised flag. The steps read through ByteCursor,
 * where a read past the end gives 0, and test ok() after a run of fields. A malformed header
 * extension is skipped, while other failures end the reading with a reason.
 */
#include "media/filters/asf_mux/reader/asf_header_reader.h"

#include "media/filters/asf_mux/reader/byte_cursor.h"
#include "media/filters/asf_mux/writer/asf_guids.h"

namespace ombrix::media::asf {
namespace {

constexpr size_t kObjectHeaderSize = 24;  // id and size
// The 24-byte object header and 6 more bytes that come before the first child.
constexpr size_t kHeaderObjectFixed = 30;
constexpr size_t kBitmapHeaderSize = 40;
constexpr std::uint32_t kMaxPacketSize = 65536;
constexpr std::uint32_t kMinPacketSize = 20;  // room for the smallest packet head
constexpr std::uint32_t kBroadcastFlag = 0x01;

struct Child {
  GUID id{};
  std::span<const std::uint8_t> body;  // after the 24-byte object header
};

// The objects packed back to back in `bytes`; false with *error when a size does not fit.
// `base` is the offset of `bytes` in the file, for the message.
bool SplitObjects(std::span<const std::uint8_t> bytes, size_t base, std::vector<Child>* children, std::string* error,
                  const char* where) {
  ByteCursor cursor(bytes);
  while (cursor.left() > 0) {
    const size_t start = cursor.at();
    const GUID id = cursor.Guid();
    const std::uint64_t size = cursor.U64();
    // The size counts the 24-byte object header, so a smaller one would make the subtraction below
    // wrap. Comparing with the bytes left, instead of adding to start, keeps a huge 64-bit size
    // from overflowing.
    if (!cursor.ok() || size < kObjectHeaderSize || size > bytes.size() - start) {
      *error = std::string("an object in the ") + where + " at byte " + std::to_string(base + start) +
               " has a size that does not fit";
      return false;
    }
    children->push_back({id, bytes.subspan(start + kObjectHeaderSize, static_cast<size_t>(size) - kObjectHeaderSize)});
    cursor.Skip(size - kObjectHeaderSize);
  }
  return true;
}

bool ReadFileProperties(std::span<const std::uint8_t> body, AsfHeaderRead* header, std::string* error) {
  ByteCursor c(body);
  c.Skip(16);  // file id
  const std::uint64_t fileSize = c.U64();
  c.Skip(8 + 8);  // creation date, packet count: the Data Object's count is the one read by
  header->playDuration = c.U64();
  c.Skip(8);  // send duration
  const std::uint64_t preroll = c.U64();
  const std::uint32_t flags = c.U32();
  const std::uint32_t minPacket = c.U32();
  const std::uint32_t maxPacket = c.U32();
  if (!c.ok()) return *error = "the file properties are cut short", false;
  // Packets are found by stepping a fixed distance from the first one, which needs a single size.
  if (minPacket != maxPacket) return *error = "packets of varying size are not read", false;
  // The lower bound also keeps packetSize from being 0, which the packet count check divides by
  // and the packet loop steps by.
  if (maxPacket < kMinPacketSize || maxPacket > kMaxPacketSize)
    return *error = "packet size " + std::to_string(maxPacket) + " is out of range", false;
  if (preroll > 0xFFFFFFFFu) return *error = "preroll " + std::to_string(preroll) + " ms is out of range", false;
  header->packetSize = maxPacket;
  header->prerollMs = static_cast<std::uint32_t>(preroll);
  const bool broadcast = (flags & kBroadcastFlag) != 0;
  // Both signs are needed here, and ReadDataObjectHead may still clear the flag when the Data
  // Object has size 0.
  header->finalised = !broadcast && fileSize != 0;
  if (broadcast) header->playDuration = 0;
  return true;
}

// Leaves the cursor unchecked: a short format yields zeros and a failed cursor, which
// ReadStreamProperties tests.
ReadVideoFormat ReadVideoTypeSpecific(ByteCursor& c) {
  ReadVideoFormat video;
  video.width = c.U32();
  video.height = c.U32();
  c.Skip(1 + 2);  // reserved flags, format data size
  const std::uint32_t biSize = c.U32();
  c.Skip(4 + 4 + 2 + 2);  // width, height, planes, bit count: the encoded size above holds
  video.fourcc = c.U32();
  // The fields from biSize to the fourcc take 20 of the 40 bytes; this skips the other 20.
  c.Skip(kBitmapHeaderSize - 20);
  // What biSize counts beyond 40 bytes is codec data: 44 gives 4 bytes of extradata. At 40 or less
  // there is none, and the test keeps the subtraction from wrapping.
  if (biSize > kBitmapHeaderSize) {
    const auto extra = c.Bytes(biSize - kBitmapHeaderSize);
    video.extradata.assign(extra.begin(), extra.end());
  }
  return video;
}

// Takes the 16 fixed bytes of the format; whatever follows them is ignored.
ReadAudioFormat ReadAudioTypeSpecific(ByteCursor& c) {
  ReadAudioFormat audio;
  audio.formatTag = c.U16();
  audio.channels = c.U16();
  audio.samplesPerSec = c.U32();
  audio.avgBytesPerSec = c.U32();
  audio.blockAlign = c.U16();
  audio.bitsPerSample = c.U16();
  return audio;
}

bool ReadStreamProperties(std::span<const std::uint8_t> body, AsfHeaderRead* header, std::string* error) {
  ByteCursor c(body);
  const GUID type = c.Guid();
  c.Skip(16 + 8);  // error correction type, time offset
  const std::uint32_t typeSpecificLength = c.U32();
  c.Skip(4);  // error correction data length
  const std::uint16_t flags = c.U16();
  c.Skip(4);
  // A cursor of its own keeps the format inside its declared length, so a short format cannot take
  // bytes from the fields behind it.
  ByteCursor typeSpecific(c.Bytes(typeSpecificLength));
  if (!c.ok()) return *error = "a stream's properties are cut short", false;
  ReadStream stream;
  stream.number = static_cast<std::uint8_t>(flags & 0x7F);
  if (stream.number == 0) return *error = "a stream has number 0", false;
  // Numbers must be unique, because Find returns the first match and fragments are joined by
  // stream number alone.
  if (header->Find(stream.number))
    return *error = "stream " + std::to_string(stream.number) + " is declared twice", false;
  // Other media types leave the format as monostate and the cursor untouched, so such a stream is
  // still listed.
  if (type == kVideoMedia) stream.format = ReadVideoTypeSpecific(typeSpecific);
  if (type == kAudioMedia) stream.format = ReadAudioTypeSpecific(typeSpecific);
  if (!typeSpecific.ok())
    return *error = "the format of stream " + std::to_string(stream.number) + " is cut short", false;
  header->streams.push_back(std::move(stream));
  return true;
}

// The average time per object of each stream, from the Extended Stream Properties inside the
// Header Extension. A malformed extension is left alone: nothing else depends on it.
void ReadHeaderExtension(std::span<const std::uint8_t> body, AsfHeaderRead* header) {
  ByteCursor c(body);
  c.Skip(16 + 2);
  const std::uint32_t dataSize = c.U32();
  const auto data = c.Bytes(dataSize);
  std::vector<Child> children;
  std::string ignored;
  // SplitObjects may have stored some children before it fails; they are dropped with the rest.
  if (!c.ok() || !SplitObjects(data, 0, &children, &ignored, "header extension")) return;
  for (const Child& child : children) {
    if (child.id != kExtendedStreamPropertiesObject) continue;
    ByteCursor e(child.body);
    e.Skip(48);
    const auto number = static_cast<std::uint8_t>(e.U16() & 0x7F);
    e.Skip(2);
    const std::uint64_t perObject = e.U64();
    // REFERENCE_TIME is signed, so a larger value would turn negative; the stream then keeps 0,
    // meaning unknown.
    if (!e.ok() || perObject > 0x7FFFFFFFFFFFFFFFull) continue;
    for (ReadStream& stream : header->streams)
      if (stream.number == number) stream.averageTimePerObject = static_cast<REFERENCE_TIME>(perObject);
  }
}

bool ReadDataObjectHead(std::span<const std::uint8_t> bytes, size_t at, AsfHeaderRead* header, std::string* error) {
  // The cursor runs over the whole file from `at`, so c.at() below is already a file offset, 50
  // bytes past `at`.
  ByteCursor c(bytes, at);
  const GUID id = c.Guid();
  const std::uint64_t size = c.U64();
  c.Skip(16);  // file id
  const std::uint64_t packets = c.U64();
  c.Skip(2);
  if (!c.ok()) return *error = "the data object's head is cut short", false;
  if (id != kDataObject) return *error = "no data object after the header", false;
  header->firstPacket = c.at();
  // While the file is written the sizes are 0 and the packets run to the end of the file.
  if (size == 0) header->finalised = false;
  header->declaredPackets = header->finalised ? packets : 0;
  const size_t fileLeft = bytes.size() - at;
  // With `at` 5000 and size 100050, a file of 200000 bytes has dataEnd 105050. A file of 60000
  // bytes ends inside the object, so dataEnd is 60000 and the data counts as cut short.
  if (!header->finalised) {
    header->dataEnd = bytes.size();
  } else if (size > fileLeft) {
    header->dataEnd = bytes.size();
    header->dataCutShort = true;
  } else {
    header->dataEnd = at + static_cast<size_t>(size);
  }
  // The objects after the data (the index) must be whole too, or the file was cut there.
  for (ByteCursor tail(bytes, header->dataEnd); !header->dataCutShort && tail.left() > 0;) {
    // Where dataEnd is the end of the file the loop has nothing to walk.
    tail.Skip(16);
    const std::uint64_t objectSize = tail.U64();
    if (!tail.ok() || objectSize < kObjectHeaderSize || objectSize - kObjectHeaderSize > tail.left())
      header->dataCutShort = true;
    // After a bad size this skip at most fails the cursor, and the flag just set ends the loop.
    tail.Skip(objectSize - kObjectHeaderSize);
  }
  // At 3200 bytes a packet, 288000 bytes hold 90, so a declared count of 100 marks the file as
  // cut. This is no error: the packets present can still be read.
  if (header->declaredPackets > 0 &&
      header->declaredPackets > (header->dataEnd - header->firstPacket) / header->packetSize)
    header->dataCutShort = true;
  return true;
}

}  // namespace

// The pointer goes into `streams`, so adding a stream may invalidate it.
const ReadStream* AsfHeaderRead::Find(std::uint8_t number) const {
  for (const ReadStream& stream : streams)
    if (stream.number == number) return &stream;
  return nullptr;
}

bool LooksLikeAsf(std::span<const std::uint8_t> bytes) {
  ByteCursor c(bytes);
  // Fewer than 16 bytes fail the cursor, so a tiny file answers false.
  const GUID id = c.Guid();
  return c.ok() && id == kHeaderObject;
}

std::optional<AsfHeaderRead> ReadAsfHeader(std::span<const std::uint8_t> bytes, std::string* error) {
  ByteCursor c(bytes);
  const GUID id = c.Guid();
  const std::uint64_t size = c.U64();
  if (!c.ok() || id != kHeaderObject) return *error = "not an ASF file", std::nullopt;
  // This check also guarantees that the Data Object's offset, which equals size, lies within the
  // bytes.
  if (size < kHeaderObjectFixed || size > bytes.size())
    return *error = "the header's size " + std::to_string(size) + " does not fit the file", std::nullopt;
  std::vector<Child> children;
  const auto inside = bytes.subspan(kHeaderObjectFixed, static_cast<size_t>(size) - kHeaderObjectFixed);
  if (!SplitObjects(inside, kHeaderObjectFixed, &children, error, "header")) return std::nullopt;

  AsfHeaderRead header;
  bool haveFileProperties = false;
  for (const Child& child : children) {
    if (child.id == kFilePropertiesObject) {
      if (!ReadFileProperties(child.body, &header, error)) return std::nullopt;
      haveFileProperties = true;
    }
  }
  if (!haveFileProperties) return *error = "the header has no file properties", std::nullopt;
  for (const Child& child : children)
    if (child.id == kStreamPropertiesObject && !ReadStreamProperties(child.body, &header, error)) return std::nullopt;
  for (const Child& child : children)
    if (child.id == kHeaderExtensionObject) ReadHeaderExtension(child.body, &header);
  if (header.streams.empty()) return *error = "the header declares no stream", std::nullopt;
  if (!ReadDataObjectHead(bytes, static_cast<size_t>(size), &header, error)) return std::nullopt;
  return header;
}

}  // namespace ombrix::media::asf
