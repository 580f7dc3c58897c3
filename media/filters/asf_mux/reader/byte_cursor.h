// ByteCursor: little-endian reads from a borrowed byte range that never step outside it. A read
// past the end yields 0 and marks the cursor failed for good, so a parser reads a whole
// structure and checks ok() once, instead of testing every field.
// Value type over borrowed bytes; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win/guid.h"

namespace ombrix::media::asf {

class ByteCursor {
 public:
  explicit ByteCursor(std::span<const std::uint8_t> bytes, size_t at = 0) : bytes_(bytes), at_(at) {
    if (at > bytes.size()) Fail();
  }

  std::uint8_t U8() { return static_cast<std::uint8_t>(Le(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Le(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Le(4)); }
  std::uint64_t U64() { return Le(8); }
  // A field whose width a 2-bit length type gives: 0, 1, 2 or 4 bytes.
  std::uint32_t Typed(int lengthType) {
    static constexpr int kWidths[] = {0, 1, 2, 4};
    return static_cast<std::uint32_t>(Le(kWidths[lengthType & 3]));
  }
  GUID Guid();
  // The next `count` bytes (empty and failed when fewer are left).
  std::span<const std::uint8_t> Bytes(std::uint64_t count);
  void Skip(std::uint64_t count) { Bytes(count); }

  bool ok() const { return ok_; }
  size_t at() const { return at_; }
  size_t left() const { return ok_ ? bytes_.size() - at_ : 0; }

 private:
  std::uint64_t Le(int width);
  void Fail() {
    ok_ = false;
    at_ = bytes_.size();
  }

  std::span<const std::uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace ombrix::media::asf
