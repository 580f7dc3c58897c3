/*
 * Sends debug text to standard error as UTF-8, or to the newest live capture, choosing and writing
 * under one process-wide lock. The printf form formats into a fixed stack buffer and then takes
 * the same path. Captures register when constructed, unregister when destroyed, and guard their
 * records with a mutex of their own, so reading them does not hold up output.
 */
#include "platform/kernel/debug_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>

#include "platform/win/format.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

using testing::DebugChannel;
using testing::DebugOutputCapture;

// Serialises every debug write and guards the capture stack.
std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

// Used as a stack with the newest capture at the back; touch it only with OutputLock held.
std::vector<DebugOutputCapture*>& Captures() {
  static std::vector<DebugOutputCapture*> captures;
  return captures;
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part: if 4 of 10 bytes go out, the next round starts at offset 4 with 6
    // left.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report a failing stderr
    done += static_cast<size_t>(n);
  }
}

void Emit(DebugChannel channel, std::u16string_view text) {
  std::lock_guard lock(OutputLock());
  if (!Captures().empty()) {
    // Lock order here is output lock, then the capture's mutex_. The capture cannot unregister
    // meanwhile, because its destructor needs the output lock.
    Captures().back()->Record(channel, std::u16string(text));
    return;
  }
  WriteAll(STDERR_FILENO, WideToUtf8(text));
}

}  // namespace

namespace testing {

DebugOutputCapture::DebugOutputCapture() {
  std::lock_guard lock(OutputLock());
  Captures().push_back(this);
}

DebugOutputCapture::~DebugOutputCapture() {
  std::lock_guard lock(OutputLock());
  // Erases by value instead of popping the back, since captures may end in any order.
  std::erase(Captures(), this);
}

void DebugOutputCapture::Record(DebugChannel channel, std::u16string text) {
  std::lock_guard lock(mutex_);
  writes_.push_back({channel, std::move(text)});
}

std::vector<DebugWrite> DebugOutputCapture::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

std::vector<std::u16string> DebugOutputCapture::Texts() const {
  std::vector<std::u16string> texts;
  // Writes() returns a copy, so moving the texts out leaves the recorded writes intact.
  for (DebugWrite& write : Writes()) texts.push_back(std::move(write.text));
  return texts;
}

std::vector<std::u16string> DebugOutputCapture::Lines() const {
  std::u16string all;
  // Joining first lets a line span writes: "ab" then "c\r\nd" gives "abc" and "d".
  for (const DebugWrite& write : Writes()) all += write.text;
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find(u'\n', start);
    if (end == std::u16string::npos) {
      lines.push_back(all.substr(start));
      break;
    }
    size_t length = end - start;
    if (length > 0 && all[end - 1] == u'\r') --length;
    lines.push_back(all.substr(start, length));
    start = end + 1;
  }
  return lines;
}

void DebugOutputCapture::Clear() {
  std::lock_guard lock(mutex_);
  writes_.clear();
}

}  // namespace testing
}  // namespace ombrix::kernel

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  ombrix::kernel::Emit(ombrix::kernel::testing::DebugChannel::OutputDebugString, text);
}

void NKDbgPrintfW(LPCWSTR format, ...) {
  if (!format) return;
  WCHAR buffer[NKDBG_BUFFER_CHARS];
  va_list args;
  va_start(args, format);
  FormatV(buffer, NKDBG_BUFFER_CHARS, format, args);  // cuts and terminates a longer text
  va_end(args);
  ombrix::kernel::Emit(ombrix::kernel::testing::DebugChannel::NKDbgPrintf, buffer);
}
