// Packetizer: cuts media objects into ASF data packets of one fixed size.
//
// Every packet carries several payloads (payload length WORD), each with a 15-byte payload header
// and 8 bytes of replicated data (object size, presentation time), and ends in zero padding. An
// object larger than the room left continues in the next packets as fragments of the same object
// number, so a reader reassembles it per stream. Every fragment but an object's last holds a whole
// number of the object's units (an audio block), so a file cut after any packet ends in a part of
// an object that still decodes. A finished packet goes to the sink at once; only
// the one open packet is held, so memory stays flat however long the recording.
// Lifetime: owned by one writer; the sink outlives it. Not thread-safe: the writer's thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ombrix::media::asf {

// Receives each finished packet, exactly packetSize bytes, valid during the call.
class PacketSink {
 public:
  virtual void OnPacket(std::span<const std::uint8_t> packet) = 0;

 protected:
  ~PacketSink() = default;
};

struct MediaObject {
  std::uint8_t streamNumber = 0;     // 1..127
  std::uint32_t presentationMs = 0;  // preroll included
  std::uint32_t sendMs = 0;          // the packet's send time when the object opens one
  bool keyFrame = false;
  std::span<const std::uint8_t> data;
  std::uint32_t unit = 1;  // the smallest whole piece of the data, in bytes (1 or more)
};

// Where an object landed: the packet its first fragment is in, and how many packets it spans.
struct ObjectPlacement {
  std::uint64_t firstPacket = 0;
  std::uint32_t packetCount = 0;
};

// Layout sizes: EC flags and data (3), length type and property flags (2), padding length (2),
// send time (4), duration (2), payload flags (1); per payload 17 bytes before its data.
constexpr std::uint32_t kPacketHeaderSize = 14;
constexpr std::uint32_t kPayloadHeaderSize = 17;
constexpr std::uint32_t kMinPacketSize = 100;
constexpr std::uint32_t kMaxPacketSize = 65536;
constexpr std::uint32_t kMaxPayloadsPerPacket = 63;

class Packetizer {
 public:
  // packetSize within [kMinPacketSize, kMaxPacketSize].
  Packetizer(std::uint32_t packetSize, PacketSink& sink);

  // Packs the object (data not empty) behind what is already in the open packet.
  ObjectPlacement Add(const MediaObject& object);
  // Pads and hands over the open packet, if it holds anything.
  void Flush();

  // Packets handed to the sink so far.
  std::uint64_t packetCount() const { return packetsEmitted_; }

 private:
  void OpenPacket(std::uint32_t sendMs);
  void AppendPayload(const MediaObject& object, std::uint8_t objectNumber, std::uint32_t offset,
                     std::span<const std::uint8_t> fragment);
  std::uint32_t RoomForPayloadData() const;
  void PutU16(size_t at, std::uint16_t v);
  void PutU32(size_t at, std::uint32_t v);

  const std::uint32_t packetSize_;
  PacketSink& sink_;
  std::vector<std::uint8_t> packet_;
  std::uint32_t used_ = 0;  // 0 when no packet is open
  std::uint32_t payloads_ = 0;
  std::uint64_t packetsEmitted_ = 0;
  std::array<std::uint8_t, 128> nextObjectNumber_{};  // per stream, wraps at 256
};

}  // namespace ombrix::media::asf
