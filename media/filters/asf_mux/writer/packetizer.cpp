#include "media/filters/asf_mux/writer/packetizer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace ombrix::media::asf {
namespace {

// Error correction present, 2 bytes of it, both zero: readers resynchronise on this pattern.
constexpr std::uint8_t kErrorCorrectionFlags = 0x82;
// Multiple payloads; padding length as a WORD; no packet length or sequence.
constexpr std::uint8_t kLengthTypeFlags = 0x11;
// Replicated data length BYTE, offset into object DWORD, object number BYTE, stream number BYTE.
constexpr std::uint8_t kPropertyFlags = 0x5D;
// Payload lengths as WORDs, in the top two bits of the payload flags.
constexpr std::uint8_t kPayloadLengthWord = 0x80;
constexpr std::uint8_t kReplicatedDataLength = 8;
constexpr std::uint8_t kKeyFrameBit = 0x80;

constexpr size_t kPaddingLengthAt = 5;
constexpr size_t kSendTimeAt = 7;
constexpr size_t kPayloadFlagsAt = 13;

}  // namespace

Packetizer::Packetizer(std::uint32_t packetSize, PacketSink& sink)
    : packetSize_(packetSize), sink_(sink), packet_(packetSize, 0) {
  assert(packetSize >= kMinPacketSize && packetSize <= kMaxPacketSize);
}

void Packetizer::PutU16(size_t at, std::uint16_t v) {
  packet_[at] = static_cast<std::uint8_t>(v);
  packet_[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Packetizer::PutU32(size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) packet_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Packetizer::OpenPacket(std::uint32_t sendMs) {
  std::fill(packet_.begin(), packet_.end(), 0);
  packet_[0] = kErrorCorrectionFlags;
  packet_[3] = kLengthTypeFlags;
  packet_[4] = kPropertyFlags;
  PutU32(kSendTimeAt, sendMs);  // the duration after it stays 0; readers ignore it
  used_ = kPacketHeaderSize;
  payloads_ = 0;
}

std::uint32_t Packetizer::RoomForPayloadData() const {
  if (payloads_ == kMaxPayloadsPerPacket || used_ + kPayloadHeaderSize >= packetSize_) return 0;
  return packetSize_ - used_ - kPayloadHeaderSize;
}

void Packetizer::AppendPayload(const MediaObject& object, std::uint8_t objectNumber, std::uint32_t offset,
                               std::span<const std::uint8_t> fragment) {
  size_t at = used_;
  packet_[at++] = static_cast<std::uint8_t>((object.streamNumber & 0x7F) | (object.keyFrame ? kKeyFrameBit : 0));
  packet_[at++] = objectNumber;
  PutU32(at, offset);
  at += 4;
  packet_[at++] = kReplicatedDataLength;
  PutU32(at, static_cast<std::uint32_t>(object.data.size()));
  PutU32(at + 4, object.presentationMs);
  at += kReplicatedDataLength;
  PutU16(at, static_cast<std::uint16_t>(fragment.size()));
  at += 2;
  std::memcpy(packet_.data() + at, fragment.data(), fragment.size());
  used_ = static_cast<std::uint32_t>(at + fragment.size());
  ++payloads_;
}

ObjectPlacement Packetizer::Add(const MediaObject& object) {
  assert(!object.data.empty());
  const std::uint8_t objectNumber = nextObjectNumber_[object.streamNumber & 0x7F]++;
  ObjectPlacement placement;
  std::uint32_t offset = 0;
  while (offset < object.data.size()) {
    if (used_ == 0) OpenPacket(object.sendMs);
    const std::uint32_t room = RoomForPayloadData();
    if (room == 0) {
      Flush();
      continue;
    }
    if (offset == 0) placement.firstPacket = packetsEmitted_;
    const auto left = static_cast<std::uint32_t>(object.data.size() - offset);
    const std::uint32_t unit = std::max<std::uint32_t>(object.unit, 1);
    // A fragment that does not end the object stops at a whole unit; with less room than one
    // unit the object goes on in the next packet.
    std::uint32_t length = left <= room ? left : room / unit * unit;
    if (length == 0 && payloads_ == 0) length = room;  // a unit larger than a packet: cut it anyway
    if (length == 0) {
      Flush();
      continue;
    }
    AppendPayload(object, objectNumber, offset, object.data.subspan(offset, length));
    offset += length;
  }
  placement.packetCount = static_cast<std::uint32_t>(packetsEmitted_ - placement.firstPacket + 1);
  if (RoomForPayloadData() == 0) Flush();
  return placement;
}

void Packetizer::Flush() {
  if (used_ == 0) return;
  PutU16(kPaddingLengthAt, static_cast<std::uint16_t>(packetSize_ - used_));
  packet_[kPayloadFlagsAt] = static_cast<std::uint8_t>(kPayloadLengthWord | payloads_);
  used_ = 0;
  ++packetsEmitted_;
  sink_.OnPacket(packet_);
}

}  // namespace ombrix::media::asf
