#include "capture/debug_message.h"

#include <cstdarg>

#include "platform/kernel/debug_output.h"
#include "platform/win/format.h"
#include "platform/win/wstring.h"

namespace {
constexpr WCHAR kLineEnd[] = u"\r\n";
constexpr size_t kLineEndChars = 2;
}  // namespace

void DebugMessage(const WCHAR* format, ...) {
  WCHAR line[DEBUG_MESSAGE_CHARS];
  va_list args;
  va_start(args, format);
  // Leave room for the line end and the terminator; the formatter cuts whatever is longer.
  FormatV(line, DEBUG_MESSAGE_CHARS - kLineEndChars, format, args);
  va_end(args);
  WcsCat(line, DEBUG_MESSAGE_CHARS, kLineEnd);
  OutputDebugStringW(line);
}
