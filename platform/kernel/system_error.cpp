/*
 * Translates host errors through two table lookups, errno to HRESULT and HRESULT to a short
 * phrase, and separately fetches the C library's own errno text. Each route ends in a fallback, so
 * an unlisted code still gets an answer.
 */
#include "platform/kernel/system_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ombrix::kernel {
namespace {

struct ErrnoRow {
  int error;
  LONG win32;
};
constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},   {EROFS, ERROR_WRITE_PROTECT},    {EEXIST, ERROR_FILE_EXISTS},
    {EISDIR, ERROR_DIRECTORY},      {ENOSPC, ERROR_DISK_FULL},       {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},       {ENAMETOOLONG, ERROR_INVALID_NAME}, {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
};

struct TextRow {
  LONG win32;
  const char16_t* text;
};
constexpr TextRow kTextTable[] = {
    {ERROR_FILE_NOT_FOUND, u"no such file"},
    {ERROR_PATH_NOT_FOUND, u"the folder does not exist"},
    {ERROR_ACCESS_DENIED, u"permission denied"},
    {ERROR_WRITE_PROTECT, u"the file system is read-only"},
    {ERROR_FILE_EXISTS, u"a file of that name exists"},
    {ERROR_ALREADY_EXISTS, u"a file of that name exists"},
    {ERROR_DIRECTORY, u"the name is a folder"},
    {ERROR_DISK_FULL, u"no space left on the device"},
    {ERROR_INVALID_NAME, u"the name is too long or not valid"},
    {ERROR_NOT_ENOUGH_MEMORY, u"not enough memory"},
    {ERROR_OUTOFMEMORY, u"not enough memory"},
    {ERROR_WRITE_FAULT, u"the device failed to write"},
};

}  // namespace

HRESULT ResultFromErrno(int error) {
  for (const ErrnoRow& row : kErrnoTable)
    if (row.error == error) return HRESULT_FROM_WIN32(row.win32);
  // An errno of 0 also ends up here as a failure code, so call this only after something has
  // failed.
  return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
}

std::u16string ErrorText(HRESULT hr) {
  // Rows hold plain Win32 codes and are converted before comparing, so a caller must pass an
  // HRESULT; a bare Win32 code such as 2 matches no row.
  for (const TextRow& row : kTextTable)
    if (HRESULT_FROM_WIN32(row.win32) == hr) return row.text;
  char number[32];
  std::snprintf(number, sizeof number, "error 0x%08X", static_cast<unsigned>(hr));
  return std::u16string(number, number + std::char_traits<char>::length(number));
}

namespace {

// strerror_r comes in two shapes; these overloads take whichever the C library declares.
[[maybe_unused]] std::string TextFrom(int result, const char* buffer) {
  // This form fills the buffer and returns 0 on success. Failure gives empty text, which ErrnoText
  // replaces with the number.
  return result == 0 ? std::string(buffer) : std::string();
}
// This form may return a constant string and leave the buffer untouched, so the returned pointer
// is the one to read.
[[maybe_unused]] std::string TextFrom(const char* text, const char*) { return text ? std::string(text) : std::string(); }

}  // namespace

std::string ErrnoText(int error) {
  char buffer[128] = {};
  // The return type of strerror_r picks the TextFrom overload at compile time, leaving the other
  // one unused.
  std::string text = TextFrom(strerror_r(error, buffer, sizeof(buffer)), buffer);
  return text.empty() ? "error " + std::to_string(error) : text;
}

}  // namespace ombrix::kernel
