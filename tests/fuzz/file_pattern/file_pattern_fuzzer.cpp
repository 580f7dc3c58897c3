// The file-name patterns a user types: the framework's expansion into a fixed buffer and the
// still sink's must give the same name, never read past the pattern, and leave the buffer
// untouched when the name does not fit.
//
// Input: a 4-byte file number, a byte of buffer capacity, then the pattern as UTF-16LE.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "capture/file_name_pattern.h"
#include "media/filters/still_sink/file_number_pattern.h"

namespace {

constexpr WCHAR kUntouched = u'#';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  std::int32_t number;
  std::memcpy(&number, data, sizeof(number));
  const std::size_t capacity = data[4];
  data += 5;
  size -= 5;

  std::u16string pattern(size / 2, u'\0');
  std::memcpy(pattern.data(), data, pattern.size() * sizeof(char16_t));
  pattern.resize(std::char_traits<char16_t>::length(pattern.c_str()));  // a C string ends at its first 0

  const std::u16string expected = ombrix::media::still::ExpandFileNumber(pattern, number);
  if (PatternHasFileNumber(pattern.c_str()) != ombrix::media::still::HasFileNumber(pattern)) std::abort();

  // Exactly capacity characters, so ASan sees a write one past them.
  std::vector<WCHAR> out(capacity == 0 ? 1 : capacity, kUntouched);
  std::size_t length = 12345;
  const bool fits = ExpandFileNamePattern(pattern.c_str(), number, out.data(), capacity, &length);
  if (fits != (expected.size() + 1 <= capacity)) std::abort();
  if (fits) {
    if (length != expected.size() || std::u16string(out.data(), length) != expected || out[length] != 0) std::abort();
  } else {
    if (length != 12345) std::abort();
    for (WCHAR c : out)
      if (c != kUntouched) std::abort();
  }
  return 0;
}
