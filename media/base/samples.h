// The streaming interfaces: IMediaSample (one buffer of media data with its times and flags),
// IMemAllocator (a pool of samples) and IMemInputPin (how an output pin pushes samples into the
// input pin it is connected to, on the allocator the two agreed on).
#pragma once

#include "media/base/media_types.h"
#include "media/base/result_codes.h"

inline constexpr IID IID_IMediaSample = MakeGuid("{56A8689A-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IMemAllocator = MakeGuid("{56A8689C-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IMemInputPin = MakeGuid("{56A8689D-0AD4-11CE-B03A-0020AF0BA770}");

inline constexpr CLSID CLSID_MemoryAllocator = MakeGuid("{1E651CC0-B199-11D0-8212-00C04FC32C45}");

struct IMediaSample : IUnknown {
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual LONG GetSize() = 0;
  // S_OK with both times; VFW_S_NO_STOP_TIME with a start only (*end = start + 1);
  // VFW_E_SAMPLE_TIME_NOT_SET without times (outputs untouched).
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  // start null clears both times; end null leaves a start time only.
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  // S_OK or S_FALSE.
  virtual HRESULT IsSyncPoint() = 0;
  virtual HRESULT SetSyncPoint(BOOL sync) = 0;
  virtual HRESULT IsPreroll() = 0;
  virtual HRESULT SetPreroll(BOOL preroll) = 0;
  virtual LONG GetActualDataLength() = 0;
  // VFW_E_BUFFER_OVERFLOW for a length above GetSize (the length is then unchanged).
  virtual HRESULT SetActualDataLength(LONG length) = 0;
  // S_FALSE and *mt null when the type did not change; otherwise *mt is a new task-allocator
  // record the caller deletes.
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** mt) = 0;
  // Marks a format change on this sample (the sample keeps its own copy; null clears it).
  virtual HRESULT SetMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT IsDiscontinuity() = 0;
  virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
  // VFW_E_MEDIA_TIME_NOT_SET without a media time.
  virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  // start null clears the media time.
  virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;

 protected:
  ~IMediaSample() = default;
};

struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;  // samples in the pool
  LONG cbBuffer;  // bytes per sample, prefix excluded
  LONG cbAlign;   // buffer alignment, a power of two
  LONG cbPrefix;  // bytes reserved before each buffer
};

// GetBuffer flags.
constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 0x1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 0x2;
// Return VFW_E_TIMEOUT at once instead of waiting for a free sample.
constexpr DWORD AM_GBF_NOWAIT = 0x4;

struct IMemAllocator : IUnknown {
  // Only while decommitted with no sample out (VFW_E_ALREADY_COMMITTED, VFW_E_BUFFERS_OUTSTANDING).
  // *actual receives what the allocator will use.
  virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
  virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
  // Allocates the pool; VFW_E_SIZENOTSET before SetProperties.
  virtual HRESULT Commit() = 0;
  // Wakes every waiting GetBuffer (VFW_E_NOT_COMMITTED); the pool is freed once every sample is back.
  virtual HRESULT Decommit() = 0;
  // *sample receives a new reference to a free sample (length 0, no times, no flags); waits for one
  // unless AM_GBF_NOWAIT. VFW_E_NOT_COMMITTED while decommitted; VFW_E_TIMEOUT with AM_GBF_NOWAIT
  // when none is free. start and end may be null.
  virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
  // Called by a sample on its last Release; not for anyone else.
  virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;

 protected:
  ~IMemAllocator() = default;
};

struct IMemInputPin : IUnknown {
  // *allocator receives a new reference to the pin's own allocator (VFW_E_NO_ALLOCATOR without one).
  virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
  // The allocator the output pin chose (borrowed; the pin keeps its own reference).
  virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) = 0;
  // E_NOTIMPL when the pin has no requirements.
  virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;
  // sample is borrowed; a pin that keeps it takes its own reference.
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
  // S_OK when Receive may block, S_FALSE when it never does.
  virtual HRESULT ReceiveCanBlock() = 0;

 protected:
  ~IMemInputPin() = default;
};
