/*
 * Every read goes through Bytes, the one place that checks the bounds, so a failed read leaves Le
 * and Guid with zeros.
 */
#include "media/filters/asf_mux/reader/byte_cursor.h"

namespace ombrix::media::asf {

std::uint64_t ByteCursor::Le(int width) {
  const auto bytes = Bytes(static_cast<std::uint64_t>(width));
  std::uint64_t v = 0;
  // Goes from the last byte to the first: 34 12 gives 0x1234.
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | bytes[i];
  return v;
}

GUID ByteCursor::Guid() {
  GUID g{};
  g.Data1 = U32();
  g.Data2 = U16();
  g.Data3 = U16();
  const auto tail = Bytes(8);
  for (size_t i = 0; i < tail.size(); ++i) g.Data4[i] = tail[i];
  return g;
}

std::span<const std::uint8_t> ByteCursor::Bytes(std::uint64_t count) {
  // at_ never passes the end, so the subtraction cannot wrap.
  if (!ok_ || count > bytes_.size() - at_) {
    Fail();
    return {};
  }
  const auto part = bytes_.subspan(at_, static_cast<size_t>(count));
  at_ += static_cast<size_t>(count);
  return part;
}

}  // namespace ombrix::media::asf
