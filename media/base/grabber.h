// The diagnostic grabber (module "CameraGrabber.dll"): a pass-through filter with one input and
// one output pin that calls a registered routine for every sample it passes on.
#pragma once

#include "media/base/samples.h"

inline constexpr CLSID CLSID_CameraGrabber = MakeGuid("{EA01E6A7-2DAD-407F-82D3-7EAB4B848469}");
inline constexpr IID IID_IGrabberCallback = MakeGuid("{173FAEA8-6D83-4025-B575-BA7AD38DE857}");

// Called on the streaming thread for each sample before it is passed on. sample is borrowed for
// the call; context is the value given to SetCallback. The result is ignored: the sample flows on.
using GrabberSampleRoutine = HRESULT (*)(IMediaSample* sample, DWORD context);

// The order of the methods is fixed: callers reach SetCallback as the third one after IUnknown's.
struct IGrabberCallback : IUnknown {
  // The connection's media type into *mt (caller frees its block); VFW_E_NOT_CONNECTED otherwise.
  virtual HRESULT GetConnectionMediaType(AM_MEDIA_TYPE* mt) = 0;
  // Samples passed on since the filter was created.
  virtual HRESULT GetSampleCount(LONGLONG* count) = 0;
  // Registers routine (null unregisters) with its context, replacing an earlier one.
  virtual HRESULT SetCallback(GrabberSampleRoutine routine, DWORD context) = 0;

 protected:
  ~IGrabberCallback() = default;
};
