// The sinks' interfaces: IFileSinkFilter and IFileSinkFilter2 (the file a writer writes to),
// IFileSinkCreate (the file writer's file created on request), the still image sink's filter
// interface and the buffering filter's interface.
#pragma once

#include "media/base/media_types.h"

inline constexpr IID IID_IFileSinkFilter = MakeGuid("{A2104830-7C70-11CF-8BCE-00AA00A3F1A6}");
inline constexpr IID IID_IFileSinkFilter2 = MakeGuid("{00855B90-CE1B-11D0-BD4F-00A0C911CE86}");
inline constexpr IID IID_IFileSinkCreate = MakeGuid("{18AA8BBD-ABF0-4DB0-849F-7F8E1C10FCB1}");
inline constexpr IID IID_IImageSinkFilter = MakeGuid("{7F12E45F-B224-449E-907A-A18FCA14A579}");
inline constexpr IID IID_IBufferingFilter = MakeGuid("{6DDBDD08-D2D4-4CDF-82B3-F61E29C14996}");

inline constexpr CLSID CLSID_IMGSinkFilter = MakeGuid("{1D4D3676-96EF-4CD7-A3D7-07FAC0D0C585}");

// IFileSinkFilter2 modes: write exactly the given name, replacing a file of that name; or treat the
// name as a pattern whose "%d" is replaced by the first number (from 0) that names no file yet.
constexpr DWORD AM_FILE_OVERWRITE = 0x1;
constexpr DWORD AM_FILE_NUMBERED = 0x2;

struct IFileSinkFilter : IUnknown {
  // mt may be null.
  virtual HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* mt) = 0;
  // *fileName receives a task-allocator string that the caller frees; mt (optional) is filled.
  virtual HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* mt) = 0;

 protected:
  ~IFileSinkFilter() = default;
};

// The file writer's file, created when the caller asks instead of at the first sample, so that a
// file that cannot be made is known before anything is recorded into it.
constexpr DWORD FILE_SINK_CREATE_NEW = 0x1;  // never replace: fail when the name exists
struct IFileSinkCreate : IUnknown {
  // Creates the file last named by IFileSinkFilter::SetFileName, for the samples that follow;
  // it is completed (finalised) when the graph stops, like a file opened by a sample.
  // flags: FILE_SINK_CREATE_NEW creates exclusively (O_EXCL): anything existing under that name
  // gives HRESULT_FROM_WIN32(ERROR_FILE_EXISTS); 0 replaces an existing file (O_TRUNC).
  // Results: S_OK created; S_FALSE a file is open already (kept, nothing created);
  // E_FAIL no file name; E_INVALIDARG the connected streams cannot make a file; otherwise the
  // system's reason from ombrix::kernel::ResultFromErrno (platform/kernel/system_error.h).
  virtual HRESULT CreateNow(DWORD flags) = 0;

 protected:
  ~IFileSinkCreate() = default;
};

struct IFileSinkFilter2 : IFileSinkFilter {
  virtual HRESULT SetMode(DWORD flags) = 0;
  virtual HRESULT GetMode(DWORD* flags) = 0;

 protected:
  ~IFileSinkFilter2() = default;
};

// The still image sink's own interface. The application only holds it.
struct IImageSinkFilter : IUnknown {
  // Which of the three JPEG quality levels of the registry the next still uses: 0 low, 1 medium,
  // 2 high (the default). E_INVALIDARG above 2.
  virtual HRESULT SetQualityLevel(DWORD level) = 0;
  virtual HRESULT GetQualityLevel(DWORD* level) = 0;

 protected:
  ~IImageSinkFilter() = default;
};

// The buffering filter's own interface, found downstream of a capture pin. The application only
// holds it.
struct IBufferingFilter : IUnknown {
 protected:
  ~IBufferingFilter() = default;
};
