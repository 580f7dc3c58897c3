// Debug output: OutputDebugStringW and NKDbgPrintfW.
//
// Both write their text unchanged, UTF-8 encoded, to standard error; each call is one whole write,
// never interleaved with another thread's, in the order the calls took the output lock. Neither
// adds a line end. While a DebugOutputCapture is alive the writes go to it instead.
// Lock order: platform/LOCKING.md ("debug output").
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/types.h"

void OutputDebugStringW(LPCWSTR text);
inline void OutputDebugString(LPCWSTR text) { OutputDebugStringW(text); }

// Formats with the platform's wide printf (%s is a wide string) into a buffer of
// NKDBG_BUFFER_CHARS characters; a longer text is cut there.
constexpr size_t NKDBG_BUFFER_CHARS = 1024;
void NKDbgPrintfW(LPCWSTR format, ...);

namespace ombrix::kernel::testing {

enum class DebugChannel { OutputDebugString, NKDbgPrintf };

struct DebugWrite {
  DebugChannel channel;
  std::u16string text;
};

// Records every debug write, from any thread, for its lifetime; nothing reaches standard error
// meanwhile. Captures nest: the newest one alive receives the writes. Accessors are thread-safe.
class DebugOutputCapture {
 public:
  DebugOutputCapture();
  ~DebugOutputCapture();
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  std::vector<DebugWrite> Writes() const;
  // The text of each write, in order.
  std::vector<std::u16string> Texts() const;
  // All writes joined and split at "\n" (a "\r" before it dropped); a last piece without a line
  // end counts as a line.
  std::vector<std::u16string> Lines() const;
  void Clear();

  // Called by the debug output with the output lock held.
  void Record(DebugChannel channel, std::u16string text);

 private:
  mutable std::mutex mutex_;
  std::vector<DebugWrite> writes_;
};

}  // namespace ombrix::kernel::testing
