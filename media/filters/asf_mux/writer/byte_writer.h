// ByteWriter: appends little-endian integers, GUIDs and UTF-16LE text to a byte vector, the way
// every ASF object is laid out. A value object; one thread at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/win/guid.h"

namespace ombrix::media::asf {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U16(std::uint16_t v) { Le(v, 2); }
  void U32(std::uint32_t v) { Le(v, 4); }
  void U64(std::uint64_t v) { Le(v, 8); }
  // In the platform's memory order: Data1, Data2, Data3 little-endian, then Data4 as written.
  void Guid(const GUID& g);
  void Bytes(std::span<const std::uint8_t> data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
  // UTF-16LE code units, no terminator added.
  void Wide(std::u16string_view text);
  void Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }

  // Overwrite a value written earlier at `offset` (a size once the body it counts is known).
  void PatchU32(size_t offset, std::uint32_t v) { Patch(offset, v, 4); }
  void PatchU64(size_t offset, std::uint64_t v) { Patch(offset, v, 8); }

  size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  void Le(std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  void Patch(size_t offset, std::uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes_.at(offset + i) = static_cast<std::uint8_t>(v >> (8 * i));
  }

  std::vector<std::uint8_t> bytes_;
};

// Writes an object's GUID and a size placeholder on construction; Close() fills in the size, which
// counts the whole object including its 24-byte header.
class ObjectScope {
 public:
  ObjectScope(ByteWriter& out, const GUID& id);
  void Close();

 private:
  ByteWriter& out_;
  size_t start_;
};

}  // namespace ombrix::media::asf
