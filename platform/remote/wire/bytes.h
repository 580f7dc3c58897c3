// Little-endian byte writer and bounds-checked reader for the cross-process wire format.
//
// Plain values; one owner, one thread. A reader never reads past its span: every getter returns
// false instead, and leaves the output untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ombrix::remote {

class ByteWriter {
 public:
  void U8(std::uint8_t value);
  void U32(std::uint32_t value);
  void U64(std::uint64_t value);
  // A u32 byte count, then the bytes.
  void String(std::string_view value);

  std::size_t Size() const { return bytes_.size(); }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool U8(std::uint8_t& out);
  bool U32(std::uint32_t& out);
  bool U64(std::uint64_t& out);
  // Refuses a count above maxBytes before looking at the bytes.
  bool String(std::string& out, std::size_t maxBytes);

  bool AtEnd() const { return offset_ == bytes_.size(); }

 private:
  bool Take(std::size_t count, const std::uint8_t*& start);

  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
};

}  // namespace ombrix::remote
