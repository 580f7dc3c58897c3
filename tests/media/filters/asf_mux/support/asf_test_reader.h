// A small ASF reader for the tests, written apart from the writer so it checks the writer's bytes
// against the format rather than against itself: top-level objects, header children, and the
// payloads of data packets, with the objects they reassemble into. Stateless; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/guid.h"

namespace ombrix::media::asf::testing {

std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& file);

// Little-endian field of `width` bytes at `offset`.
std::uint64_t Le(std::span<const std::uint8_t> bytes, size_t offset, int width);
GUID GuidAt(std::span<const std::uint8_t> bytes, size_t offset);

struct ObjectSpan {
  GUID id{};
  size_t offset = 0;
  std::uint64_t size = 0;
};

// Objects packed back to back in bytes[begin, end), by their size fields (a size 0 runs to end).
std::vector<ObjectSpan> ObjectsIn(std::span<const std::uint8_t> bytes, size_t begin, size_t end);
// The first object with this id, if any.
std::optional<ObjectSpan> FindObject(const std::vector<ObjectSpan>& objects, const GUID& id);

struct Payload {
  std::uint8_t stream = 0;
  bool keyFrame = false;
  std::uint8_t objectNumber = 0;
  std::uint32_t offset = 0;
  std::uint32_t objectSize = 0;
  std::uint32_t presentationMs = 0;
  std::vector<std::uint8_t> data;
};

struct Packet {
  std::uint32_t sendMs = 0;
  std::vector<Payload> payloads;
};

// Parses one packet of exactly this size; an error text describes the first broken field.
std::optional<Packet> ParsePacket(std::span<const std::uint8_t> packet, std::string* error);

struct MediaObjectRead {
  std::uint32_t presentationMs = 0;
  bool keyFrame = false;
  std::vector<std::uint8_t> data;
};

// Every whole media object per stream number, reassembled from the fragments in packet order.
struct DataRead {
  std::map<int, std::vector<MediaObjectRead>> objects;
  std::vector<Packet> packets;
  std::string error;  // empty when every packet parsed and every fragment joined its object
};
DataRead ReadData(std::span<const std::uint8_t> bytes, size_t firstPacket, size_t packetSize, size_t packetCount);

}  // namespace ombrix::media::asf::testing
