// The wide formatter reads the arguments its format names, so its formats are the program's own
// (a user's text is never a format); what comes from outside are the arguments: device names,
// file names and window text in any UTF-16 or UTF-8, and numbers. This feeds the program's kinds
// of format with such arguments into buffers of every size: nothing is written past the buffer,
// the result is always terminated, and a cut result is the start of the whole text.
//
// Input: a byte choosing the format, a byte of capacity, 4 bytes of number, then the text
// arguments' bytes (the first half as UTF-16, the rest as narrow bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/format.h"

namespace {

int FormatOne(std::uint8_t which, WCHAR* buf, size_t capacity, const WCHAR* wide, const char* narrow,
              std::int32_t number) {
  switch (which % 8) {
    case 0:
      return Format(buf, capacity, u"%s%d:", wide, number);
    case 1:
      return Format(buf, capacity, u"CCaptureFramework: %hs (%08X) %S", narrow, number, narrow);
    case 2:
      return Format(buf, capacity, u"%-20.5s|%*d|%ls", wide, number % 64, number, wide);
    case 3:
      return Format(buf, capacity, u"%c%hc %I64d %llu %#x %o", wide[0], narrow[0], std::int64_t{number} << 20,
                    static_cast<unsigned long long>(number), number, number);
    case 4:
      return Format(buf, capacity, u"%.*s%+05d% i", number % 32, wide, number, number);
    case 5:
      return Format(buf, capacity, u"%p %s %S", static_cast<const void*>(narrow), wide, narrow);
    case 6:
      return Format(buf, capacity, u"%f %5.2f %% %s", wide);  // unknown conversions take no argument
    default:
      return Format(buf, capacity, u"%s", static_cast<const WCHAR*>(nullptr));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const std::uint8_t which = data[0];
  const size_t capacity = data[1];
  std::int32_t number;
  std::memcpy(&number, data + 2, sizeof(number));
  data += 6;
  size -= 6;
  const size_t wideBytes = size / 2 / 2 * 2;
  std::u16string wide(wideBytes / 2, u'\0');
  std::memcpy(wide.data(), data, wideBytes);
  const std::string narrow(reinterpret_cast<const char*>(data + wideBytes), size - wideBytes);

  std::vector<WCHAR> whole(4096);
  const int full = FormatOne(which, whole.data(), whole.size(), wide.c_str(), narrow.c_str(), number);
  if (full < 0) return 0;  // longer than any name the program makes
  if (whole[full] != 0) std::abort();

  // Exactly capacity characters, so ASan sees a write one past them.
  std::vector<WCHAR> cut(capacity == 0 ? 1 : capacity, u'#');
  const int written = FormatOne(which, cut.data(), capacity, wide.c_str(), narrow.c_str(), number);
  if (capacity == 0) {
    if (written != -1 || cut[0] != u'#') std::abort();
  } else if (static_cast<size_t>(full) < capacity) {
    if (written != full || std::memcmp(cut.data(), whole.data(), (full + 1) * sizeof(WCHAR)) != 0) std::abort();
  } else {
    if (written != -1 || cut[capacity - 1] != 0 ||
        std::memcmp(cut.data(), whole.data(), (capacity - 1) * sizeof(WCHAR)) != 0)
      std::abort();
  }
  return 0;
}
