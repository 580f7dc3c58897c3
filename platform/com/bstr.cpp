/*
 * Builds strings as single task-allocator blocks: a 32-bit byte count, the text, then a zero
 * terminator, with the address of the text handed to the caller. Allocation ends in AllocateBytes,
 * while freeing and measuring step back over the count through BlockOf. A non-null pointer that
 * did not come from these allocators must therefore not be passed to SysFreeString or the length
 * functions.
 */
#include "platform/com/bstr.h"

#include <cstdint>
#include <cstring>

#include "platform/com/task_allocator.h"

namespace {

using ByteCount = std::uint32_t;
constexpr size_t kPrefixBytes = sizeof(ByteCount);
constexpr size_t kTerminatorBytes = sizeof(OLECHAR);

// A block holding `bytes` bytes of text (copied from data, or zeros), prefixed and terminated.
BSTR AllocateBytes(const void* data, std::uint64_t bytes) {
  // Keeps prefix, text and terminator together within 32 bits: 4294967295 - 4 - 2 leaves
  // 4294967289 bytes as the longest text.
  if (bytes > UINT32_MAX - kPrefixBytes - kTerminatorBytes) return nullptr;
  auto* block = static_cast<char*>(CoTaskMemAlloc(kPrefixBytes + bytes + kTerminatorBytes));
  if (!block) return nullptr;
  const ByteCount count = static_cast<ByteCount>(bytes);
  std::memcpy(block, &count, kPrefixBytes);
  char* text = block + kPrefixBytes;
  if (data)
    std::memcpy(text, data, bytes);
  else
    std::memset(text, 0, bytes);
  std::memset(text + bytes, 0, kTerminatorBytes);
  return reinterpret_cast<BSTR>(text);
}

char* BlockOf(BSTR b) { return reinterpret_cast<char*>(b) - kPrefixBytes; }

UINT TerminatedLength(const OLECHAR* s) {
  UINT n = 0;
  while (s[n] != 0) ++n;
  return n;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* s) {
  if (!s) return nullptr;
  return SysAllocStringLen(s, TerminatedLength(s));
}

BSTR SysAllocStringLen(const OLECHAR* s, UINT len) {
  return AllocateBytes(s, static_cast<std::uint64_t>(len) * sizeof(OLECHAR));
}

BSTR SysAllocStringByteLen(LPCSTR s, UINT len) { return AllocateBytes(s, len); }

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* s, UINT len) {
  if (!pbstr) return FALSE;
  // Copy before freeing: s may point into the old string.
  BSTR copy = SysAllocStringLen(s, len);
  if (!copy) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = copy;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* s) {
  return SysReAllocStringLen(pbstr, s, s ? TerminatedLength(s) : 0);
}

void SysFreeString(BSTR b) {
  if (b) CoTaskMemFree(BlockOf(b));
}

UINT SysStringByteLen(BSTR b) {
  if (!b) return 0;
  ByteCount count;
  std::memcpy(&count, BlockOf(b), kPrefixBytes);
  return count;
}

// An odd byte count rounds down: 5 bytes from SysAllocStringByteLen read as 2 characters.
UINT SysStringLen(BSTR b) { return SysStringByteLen(b) / sizeof(OLECHAR); }
