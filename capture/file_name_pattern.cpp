/*
 * Builds the whole name in a string first and copies it only once its length is known to fit, so a
 * refusal leaves the caller's buffer and length alone.
 */
#include "capture/file_name_pattern.h"

#include <string>

#include "platform/win/wstring.h"

namespace {

std::u16string DecimalText(LONG number) {
  std::u16string text;
  // Widened first, so the most negative number has a magnitude too.
  long long magnitude = number < 0 ? -static_cast<long long>(number) : number;
  // Runs at least once, so 0 gives "0"; -12 grows as "2", "12", "-12".
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (number < 0) text.insert(text.begin(), u'-');
  return text;
}

}  // namespace

bool ExpandFileNamePattern(const WCHAR* pattern, LONG number, WCHAR* out, size_t capacity, size_t* length) {
  const std::u16string digits = DecimalText(number);
  std::u16string name;
  for (const WCHAR* p = pattern; *p; ++p) {
    if (p[0] == u'%' && p[1] == u'd') {
      name += digits;
      // Steps over the 'd'. After a final '%', p[1] is the terminator, so that '%' is copied.
      ++p;
    } else {
      name += *p;
    }
  }
  if (name.size() + 1 > capacity) return false;
  WcsCopy(out, capacity, name.c_str());
  *length = name.size();
  return true;
}

bool PatternHasFileNumber(const WCHAR* pattern) {
  for (const WCHAR* p = pattern; *p; ++p)
    if (p[0] == u'%' && p[1] == u'd') return true;
  return false;
}
