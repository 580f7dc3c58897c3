// File search on the host file system: FindFirstFileW / FindNextFileW / FindClose.
//
// The pattern's last component may hold the wildcards "*" and "?" (matched case-sensitively, as
// the host file system names files; "*.*" matches every name); earlier components are literal.
// "/" and "\" both separate components; relative names are relative to the current directory.
// The matches are taken when the search starts, sorted by name; "." and ".." are not reported,
// nor names longer than MAX_PATH - 1 characters. A search handle is a kernel object owned by one
// thread at a time.
#pragma once

#include "platform/win/types.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;  // object store id; 0 here
  WCHAR cFileName[MAX_PATH];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

// The first match, or INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matches),
// ERROR_PATH_NOT_FOUND (the folder does not exist) or ERROR_INVALID_PARAMETER (null arguments).
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
inline HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  return FindFirstFileW(pattern, data);
}

// The next match; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAW data) { return FindNextFileW(search, data); }

BOOL FindClose(HANDLE search);
