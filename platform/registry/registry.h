// The registry: an in-memory, per-process tree of keys holding typed values, with the calling
// forms of the original API.
//
// Lifetime: created and seeded on first use and kept for the whole process; nothing is stored on
// disk, so volatile and non-volatile keys behave alike. The seed is the platform's own keys:
// HKEY_LOCAL_MACHINE\Drivers\BuiltIn\SampleCam with "Prefix" = "CAM" (REG_SZ, 8 bytes with the
// terminator) and "Index" = 1 (REG_DWORD) (sample_camera_key.h), and the renderer display's
// "FriendlyName" (renderer_display_key.h).
//
// Threads: every function may be called from any thread; one lock guards the whole tree.
//
// Semantics: a sub-key path is a backslash-separated list of names (a trailing backslash is
// allowed); key and value names compare without regard to ASCII case and keep the spelling they
// were created with; a null or empty value name is the key's default value. Values keep their
// type and bytes exactly as given (a REG_SZ is stored with whatever terminator the caller
// included). Every successful create or open returns a new handle of its own, which
// RegCloseKey frees; the predefined roots need no closing. Deleting a key deletes its sub-keys;
// handles still open on a deleted key stay valid to close, and every other operation on them
// fails with ERROR_KEY_DELETED. Access masks are accepted and not enforced.
//
// Results are Win32 codes: ERROR_SUCCESS; ERROR_FILE_NOT_FOUND for a missing key or value;
// ERROR_MORE_DATA when a buffer is short (the required size is reported, the buffer untouched);
// ERROR_INVALID_HANDLE for a handle that is not an open key; ERROR_INVALID_PARAMETER for a
// malformed call (empty path component, required pointer missing, reserved argument set).
// Lock order: platform/LOCKING.md ("registry").
#pragma once

#include <cstddef>

#include "platform/win/types.h"

using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = KEY_READ;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Creates every missing key along subKey (a null or empty subKey opens hKey itself again) and
// returns a new handle in *result. *disposition (when not null) says whether the last key was
// created or already existed. lpClass and security are ignored. On failure *result is untouched.
LONG RegCreateKeyExW(HKEY hKey, LPCWSTR subKey, DWORD reserved, LPWSTR lpClass, DWORD options, REGSAM samDesired,
                     LPSECURITY_ATTRIBUTES security, HKEY* result, DWORD* disposition);

// Opens an existing key; ERROR_FILE_NOT_FOUND when any key along subKey is missing. On failure
// *result is untouched.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR subKey, DWORD options, REGSAM samDesired, HKEY* result);

// Reads a value. *type (when not null) receives its type. With data null, *cbData receives the
// size. With a buffer of *cbData bytes that is too small: ERROR_MORE_DATA, *cbData = the size,
// the buffer untouched. cbData may be null only when data is null. reserved must be null.
LONG RegQueryValueExW(HKEY hKey, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* cbData);

// Stores cbData bytes of data as the value's type and bytes, replacing an existing value.
LONG RegSetValueExW(HKEY hKey, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD cbData);

// Deletes the key at subKey below hKey, with all its sub-keys and values. subKey must name a key
// (null or empty: ERROR_INVALID_PARAMETER), so a predefined root can never be deleted.
LONG RegDeleteKeyW(HKEY hKey, LPCWSTR subKey);
LONG RegDeleteValueW(HKEY hKey, LPCWSTR valueName);

// The index-th sub-key name of hKey, in case-insensitive name order. *cchName is the buffer's
// capacity in characters; on success it receives the name's length without the terminator.
// ERROR_MORE_DATA when the name and its terminator do not fit; ERROR_NO_MORE_ITEMS past the end.
// The class is returned empty and the write time zero.
LONG RegEnumKeyExW(HKEY hKey, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved, LPWSTR lpClass,
                   DWORD* cchClass, FILETIME* lastWriteTime);

LONG RegCloseKey(HKEY hKey);

inline LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD reserved, LPWSTR lpClass, DWORD options,
                           REGSAM samDesired, LPSECURITY_ATTRIBUTES security, HKEY* result, DWORD* disposition) {
  return RegCreateKeyExW(hKey, subKey, reserved, lpClass, options, samDesired, security, result, disposition);
}
inline LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD options, REGSAM samDesired, HKEY* result) {
  return RegOpenKeyExW(hKey, subKey, options, samDesired, result);
}
inline LONG RegQueryValueEx(HKEY hKey, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                            DWORD* cbData) {
  return RegQueryValueExW(hKey, valueName, reserved, type, data, cbData);
}
inline LONG RegSetValueEx(HKEY hKey, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                          DWORD cbData) {
  return RegSetValueExW(hKey, valueName, reserved, type, data, cbData);
}
inline LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey) { return RegDeleteKeyW(hKey, subKey); }
inline LONG RegDeleteValue(HKEY hKey, LPCWSTR valueName) { return RegDeleteValueW(hKey, valueName); }
inline LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, DWORD* cchName, DWORD* reserved, LPWSTR lpClass,
                         DWORD* cchClass, FILETIME* lastWriteTime) {
  return RegEnumKeyExW(hKey, index, name, cchName, reserved, lpClass, cchClass, lastWriteTime);
}

namespace ombrix::registry::testing {
// Back to the seed: every key and value written since is gone and every open handle becomes
// invalid (ERROR_INVALID_HANDLE). Call between tests, never while another thread uses the
// registry.
void ResetRegistry();
// Handles opened and not yet closed; lets a test prove that code closed every key it opened.
size_t OpenKeyCount();
}  // namespace ombrix::registry::testing
