// Base types, handles and result codes of the stand-in platform.
//
// Sizes follow the original 32-bit API where the application depends on them (LONG, DWORD and
// HRESULT are 32 bits; WCHAR is UTF-16) and are pointer-sized where a pointer travels in them
// (LONG_PTR, WPARAM, LPARAM, LRESULT). Header only; no state.
#pragma once

#include <cstddef>
#include <cstdint>

// Calling-convention and annotation macros of the original API; they mean nothing here.
#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
// C linkage exports the function name without mangling, so two STDAPI functions in one namespace
// cannot share a name and differ only in their parameters.
#define STDAPI extern "C" HRESULT
// The parameter list is written after the macro call: STDMETHOD(Run)(int x) PURE; becomes virtual
// HRESULT Run(int x) = 0;
#define STDMETHOD(name) virtual HRESULT name
#define STDMETHOD_(type, name) virtual type name
#define STDMETHODIMP HRESULT
#define STDMETHODIMP_(type) type
#define PURE = 0

using BOOL = int;
using BOOLEAN = std::uint8_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using INT = int;
using UINT = unsigned int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using ATOM = WORD;
using REFERENCE_TIME = LONGLONG;
using LCID = DWORD;
using LANGID = WORD;

using WCHAR = char16_t;
using TCHAR = WCHAR;
using CHAR = char;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;
using PVOID = void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPLONG = LONG*;
using PLONG = LONG*;
using LPBOOL = BOOL*;

// The prefix is pasted onto the argument as written, so s has to be a string or character literal:
// TEXT("a") becomes u"a". A macro name passed here is pasted before it can expand.
#define TEXT(s) u##s
#define _T(s) u##s
#define L16(s) u##s

// BOOL is a plain int and any nonzero value counts as true, so test a BOOL against FALSE or by
// itself; comparing with TRUE misses a value such as 2.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Counted in characters with the terminator included, so a buffer of this size holds a path of 259
// characters.
#define MAX_PATH 260

// Handles: distinct pointer types so that a window cannot be passed where a key is expected.
using HANDLE = void*;
// The struct is declared and never defined, so a handle cannot be dereferenced. Each handle type
// still converts implicitly to HANDLE, which is void*, but the way back needs a cast.
#define OMBRIX_DECLARE_HANDLE(name) \
  struct name##__;                  \
  using name = name##__*
OMBRIX_DECLARE_HANDLE(HWND);
OMBRIX_DECLARE_HANDLE(HINSTANCE);
OMBRIX_DECLARE_HANDLE(HKEY);
OMBRIX_DECLARE_HANDLE(HMENU);
OMBRIX_DECLARE_HANDLE(HICON);
OMBRIX_DECLARE_HANDLE(HACCEL);
OMBRIX_DECLARE_HANDLE(HBRUSH);
OMBRIX_DECLARE_HANDLE(HDC);
OMBRIX_DECLARE_HANDLE(HFONT);
OMBRIX_DECLARE_HANDLE(HBITMAP);
OMBRIX_DECLARE_HANDLE(HRSRC);
#undef OMBRIX_DECLARE_HANDLE
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGDIOBJ = void*;
using HGLOBAL = void*;

// All bits set, so it is not null and a plain null test does not catch it. A pointer made from an
// integer cannot be constexpr; inline gives all translation units the same object.
inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// By Win32 convention the caller stores sizeof(SECURITY_ATTRIBUTES) in nLength before passing the
// struct on.
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// By Win32 convention right and bottom lie just outside the rectangle, so the width is right -
// left with no added 1.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
using LPRECT = RECT*;
using LPCRECT = const RECT*;

// One 64-bit count of 100-nanosecond steps, split in halves. Join them as (high << 32) | low after
// widening high; the struct is aligned for 32 bits, so do not read it through a 64-bit pointer.
struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct POINT {
  LONG x;
  LONG y;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

// Word and byte packing of message parameters.
constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// The result is unsigned, so a signed coordinate must be cast to SHORT: for 0xFFFF0005 this gives
// 65535, which as a SHORT is -1. Bits above 31 are ignored.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(DWORD_PTR v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(DWORD_PTR v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
// Both halves are widened to DWORD first, because shifting a promoted WORD of 0x8000 or more would
// reach the sign bit of int. MAKELONG(2, 1) is 0x00010002.
constexpr LONG MAKELONG(WORD lo, WORD hi) {
  return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// The step through DWORD prevents sign extension where WPARAM has 64 bits: a high word of 0x8000
// gives 0x80000000, with the upper half zero.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(lo, hi))); }
// The primary language takes the low ten bits and the sublanguage the six above: (9, 1) gives
// 0x0409. A primary of 1024 or more would run into the sublanguage bits.
constexpr WORD MAKELANGID(WORD primary, WORD sub) { return static_cast<WORD>((sub << 10) | primary); }

// Resource identifiers given by number travel in a string pointer.
inline LPWSTR MAKEINTRESOURCE(UINT_PTR id) { return reinterpret_cast<LPWSTR>(static_cast<UINT_PTR>(static_cast<WORD>(id))); }
// Test this before reading through a name pointer: a value below 0x10000 is a number, not an
// address. Null also counts as a number.
inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }

// Result codes. Negative is failure.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
// The literals exceed the range of a signed 32-bit value, and the cast wraps them to negative
// ones: 0x80004005 becomes -2147467259, which is what FAILED looks for.
constexpr HRESULT MAKE_HRESULT_U(DWORD v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
// A success code: SUCCEEDED accepts it, so code that must tell it from S_OK has to compare with
// S_OK directly.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MAKE_HRESULT_U(0x80004001);
constexpr HRESULT E_NOINTERFACE = MAKE_HRESULT_U(0x80004002);
constexpr HRESULT E_POINTER = MAKE_HRESULT_U(0x80004003);
constexpr HRESULT E_ABORT = MAKE_HRESULT_U(0x80004004);
constexpr HRESULT E_FAIL = MAKE_HRESULT_U(0x80004005);
constexpr HRESULT E_UNEXPECTED = MAKE_HRESULT_U(0x8000FFFF);
// The codes starting 0x8007 equal HRESULT_FROM_WIN32 of a Win32 code: this one comes from 5, and
// E_INVALIDARG (0x57) from 87.
constexpr HRESULT E_ACCESSDENIED = MAKE_HRESULT_U(0x80070005);
constexpr HRESULT E_HANDLE = MAKE_HRESULT_U(0x80070006);
constexpr HRESULT E_OUTOFMEMORY = MAKE_HRESULT_U(0x8007000E);
constexpr HRESULT E_INVALIDARG = MAKE_HRESULT_U(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = MAKE_HRESULT_U(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MAKE_HRESULT_U(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = MAKE_HRESULT_U(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = MAKE_HRESULT_U(0x800401F0);
constexpr HRESULT CO_E_CLASSSTRING = MAKE_HRESULT_U(0x800401F3);
constexpr HRESULT RPC_E_CHANGED_MODE = MAKE_HRESULT_U(0x80010106);
constexpr HRESULT DISP_E_TYPEMISMATCH = MAKE_HRESULT_U(0x80020005);
constexpr HRESULT DISP_E_BADVARTYPE = MAKE_HRESULT_U(0x80020008);
constexpr HRESULT VFW_E_NO_INTERFACE = MAKE_HRESULT_U(0x80040215);

// Win32 error codes (GetLastError, registry results).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_INVALID_FUNCTION = 1;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_WRITE_PROTECT = 19;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_FILE_EXISTS = 80;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_INVALID_NAME = 123;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_PROC_NOT_FOUND = 127;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_DIRECTORY = 267;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_TIMEOUT = 1460;
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// A positive Win32 code becomes 0x8007xxxx; zero and negative values pass through.
constexpr HRESULT HRESULT_FROM_WIN32(LONG x) {
  // Code 2 becomes 0x80070002. Passing negative values through lets a value that is already a
  // failing HRESULT come out unchanged, and 0 stays S_OK. Only the low 16 bits of a positive code
  // are kept.
  return x <= 0 ? static_cast<HRESULT>(x) : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFF) | 0x80070000u);
}

// A marker rather than a duration: adding to it wraps round to a small number, so compare with it
// before doing arithmetic on a timeout.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr LONGLONG MAXLONGLONG = 0x7FFFFFFFFFFFFFFFLL;
