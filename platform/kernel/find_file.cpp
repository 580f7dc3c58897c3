/*
 * Runs a whole file search up front and then hands out the results one at a time. The first call
 * splits the pattern into folder and name, collects the matching entries with their attributes,
 * sizes and times, and stores them in a kernel object behind the returned handle. Later calls only
 * advance that object's position, so files created, changed or deleted in between do not alter the
 * results.
 */
#include "platform/kernel/find_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/host_path.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {
namespace {

// Seconds between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifferenceSeconds = 11644473600ULL;

FILETIME ToFileTime(const timespec& time) {
  // FILETIME counts units of 100 ns: the start of 1970 becomes 116444736000000000, split into low
  // and high 32-bit halves. Remainders below 100 ns are cut off.
  ULONGLONG ticks = (static_cast<ULONGLONG>(time.tv_sec) + kEpochDifferenceSeconds) * 10000000ULL +
                    static_cast<ULONGLONG>(time.tv_nsec) / 100;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// "*" any run, "?" one character; everything else literal and case-sensitive.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // Remembers the last "*" and how much of the name it has swallowed. For "a*b" and "abb", the
  // star first takes nothing and "b" matches too early; the search then returns to the star, lets
  // it take one "b", and the final "b" matches.
  size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // Leftover pattern means the name was too short: "ab?" does not match "ab".
  return p == pattern.size();
}

bool HasWildcard(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

// The find data of a host file; false when it vanished or its name does not fit.
bool Describe(const std::filesystem::path& path, const std::u16string& name, WIN32_FIND_DATAW& data) {
  struct stat info {};
  // A name of MAX_PATH characters would leave no room for the terminator. stat follows symbolic
  // links, so a link is described by its target and a dangling one is left out.
  if (name.size() >= MAX_PATH || ::stat(path.c_str(), &info) != 0) return false;
  // Search reuses one structure for all entries, so flags and name characters of the previous one
  // must go.
  data = {};
  if (S_ISDIR(info.st_mode)) data.dwFileAttributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(info.st_mode & S_IWUSR)) data.dwFileAttributes |= FILE_ATTRIBUTE_READONLY;
  if (!name.empty() && name[0] == u'.') data.dwFileAttributes |= FILE_ATTRIBUTE_HIDDEN;
  // NORMAL is used only when no other attribute applies.
  if (data.dwFileAttributes == 0) data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  ULONGLONG size = S_ISDIR(info.st_mode) ? 0 : static_cast<ULONGLONG>(info.st_size);
  // A 5 GiB file gives high 1 and low 0x40000000.
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  data.ftCreationTime = ToFileTime(info.st_ctim);
  data.ftLastAccessTime = ToFileTime(info.st_atim);
  data.ftLastWriteTime = ToFileTime(info.st_mtim);
  std::copy(name.begin(), name.end(), data.cFileName);
  data.cFileName[name.size()] = 0;
  return true;
}

class FindObject final : public KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAW> matches) : matches_(std::move(matches)) {}

  // False after the last match.
  bool Next(WIN32_FIND_DATAW& data) {
    if (next_ >= matches_.size()) return false;
    data = matches_[next_++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAW> matches_;
  size_t next_ = 0;
};

// The matches sorted by name, or the error code of an empty search.
DWORD Search(std::u16string_view pattern, std::vector<WIN32_FIND_DATAW>& matches) {
  std::filesystem::path path = HostPathFromWide(pattern);
  std::filesystem::path folder = path.parent_path();
  // A pattern such as "*.txt" has no folder part, and an empty path would fail the directory check
  // below.
  if (folder.empty()) folder = ".";
  std::u16string name = Utf8ToWide(path.filename().string());
  // "*.*" is the classic spelling of "every name", dotted or not.
  const std::u16string last = name == u"*.*" ? std::u16string(1, u'*') : std::move(name);
  std::error_code error;
  // Checked first, so a missing folder is told apart from a folder without matches.
  if (!std::filesystem::is_directory(folder, error)) return ERROR_PATH_NOT_FOUND;
  // A pattern ending in a slash names no file.
  if (last.empty()) return ERROR_FILE_NOT_FOUND;
  WIN32_FIND_DATAW data;
  if (!HasWildcard(last)) {
    if (Describe(path, last, data)) matches.push_back(data);
  } else {
    // The iterator leaves out "." and "..", so "*" does not return them.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::u16string entryName = Utf8ToWide(entry.path().filename().string());
      // An entry that vanishes between listing and stat is skipped without failing the search.
      if (Matches(last, entryName) && Describe(entry.path(), entryName, data)) matches.push_back(data);
    }
    // Directory order is unspecified. This compares UTF-16 code units, so "B" comes before "a".
    std::sort(matches.begin(), matches.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
      return std::u16string_view(a.cFileName) < std::u16string_view(b.cFileName);
    });
  }
  return matches.empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

}  // namespace
}  // namespace ombrix::kernel

using ombrix::kernel::FindObject;

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (!pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::vector<WIN32_FIND_DATAW> matches;
  DWORD error = ombrix::kernel::Search(pattern, matches);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>(std::move(matches));
  // Cannot fail, as a successful Search has at least one match; FindNextFileW then starts at the
  // second.
  search->Next(*data);
  return ombrix::kernel::InsertHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
  auto object = ombrix::kernel::LookupHandleAs<FindObject>(search);
  if (!object) return ombrix::kernel::InvalidHandle(FALSE);
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // At the end `data` keeps its old content, and repeated calls go on failing the same way.
  if (!object->Next(*data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE search) {
  if (!ombrix::kernel::RemoveHandleOf<FindObject>(search)) return ombrix::kernel::InvalidHandle(FALSE);
  return TRUE;
}
