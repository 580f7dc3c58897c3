// The video capture filter's interfaces: IAMVideoControl (still trigger), IAMCameraControl and
// IAMVideoProcAmp (camera-head and image properties), IAMDroppedFrames and IAMStreamConfig
// (per-pin formats and capabilities). IKsPropertySet, which the camera also answers, is in
// property_set.h.
#pragma once

#include "media/base/filter.h"
#include "media/base/property_set.h"

inline constexpr IID IID_IAMVideoControl = MakeGuid("{6A2E0670-28E4-11D0-A18C-00A0C9118956}");
inline constexpr IID IID_IAMCameraControl = MakeGuid("{C6E13370-30AC-11D0-A18C-00A0C9118956}");
inline constexpr IID IID_IAMDroppedFrames = MakeGuid("{C6E13344-30AC-11D0-A18C-00A0C9118956}");
inline constexpr IID IID_IAMVideoProcAmp = MakeGuid("{C6E13360-30AC-11D0-A18C-00A0C9118956}");
inline constexpr IID IID_IAMStreamConfig = MakeGuid("{C6E13340-30AC-11D0-A18C-00A0C9118956}");

inline constexpr CLSID CLSID_VideoCapture = MakeGuid("{F80B6E95-B55A-4619-AEC4-A10EAEDE980C}");
inline constexpr CLSID CLSID_AudioRecord = MakeGuid("{E30629D2-27E5-11CE-875D-00608CB78066}");

// IAMVideoControl modes (bit set).
constexpr LONG VideoControlFlag_FlipHorizontal = 0x1;
// The modes are single bits, so they combine with OR: both flips give 0x3, and a horizontal flip
// with the trigger gives 0x9.
constexpr LONG VideoControlFlag_FlipVertical = 0x2;
constexpr LONG VideoControlFlag_ExternalTriggerEnable = 0x4;
constexpr LONG VideoControlFlag_Trigger = 0x8;

// Capability and value flags of IAMCameraControl and IAMVideoProcAmp.
constexpr LONG CameraControl_Flags_Auto = 0x1;
// Auto and manual are separate bits, so a capability mask of 0x3 means that the property supports
// both.
constexpr LONG CameraControl_Flags_Manual = 0x2;
constexpr LONG VideoProcAmp_Flags_Auto = 0x1;
constexpr LONG VideoProcAmp_Flags_Manual = 0x2;

// These numbers are what callers pass as the LONG property argument of IAMCameraControl, so they
// are part of the interface and must keep their values.
enum CameraControlProperty : LONG {
  CameraControl_Pan = 0,
  CameraControl_Tilt = 1,
  CameraControl_Roll = 2,
  CameraControl_Zoom = 3,
  CameraControl_Exposure = 4,
  CameraControl_Iris = 5,
  CameraControl_Focus = 6,
  CameraControl_Flash = 7,
};

// Numbered from 0 independently of CameraControlProperty: 0 is brightness here but pan there. The
// methods take a plain LONG, so the compiler does not catch a value from the wrong enum.
enum VideoProcAmpProperty : LONG {
  VideoProcAmp_Brightness = 0,
  VideoProcAmp_Contrast = 1,
  VideoProcAmp_Hue = 2,
  VideoProcAmp_Saturation = 3,
  VideoProcAmp_Sharpness = 4,
  VideoProcAmp_Gamma = 5,
  VideoProcAmp_ColorEnable = 6,
  VideoProcAmp_WhiteBalance = 7,
  VideoProcAmp_BacklightCompensation = 8,
  VideoProcAmp_Gain = 9,
};

// Each method names the pin it applies to, so one filter can answer for several pins. Calls go
// through vtable slots in declaration order; reordering or inserting methods breaks callers that
// are not rebuilt.
struct IAMVideoControl : IUnknown {
  virtual HRESULT GetCaps(IPin* pin, LONG* flags) = 0;
  virtual HRESULT SetMode(IPin* pin, LONG mode) = 0;
  virtual HRESULT GetMode(IPin* pin, LONG* mode) = 0;
  // Frame rates are expressed as the duration of one frame in 100-ns units, so a larger value
  // means a slower rate: 333333 is about 30 frames per second.
  virtual HRESULT GetCurrentActualFrameRate(IPin* pin, LONGLONG* frameTime) = 0;
  virtual HRESULT GetMaxAvailableFrameRate(IPin* pin, LONG index, SIZE dimensions, LONGLONG* frameTime) = 0;
  // *frameTimes receives a task-allocator array that the caller frees.
  virtual HRESULT GetFrameRateList(IPin* pin, LONG index, SIZE dimensions, LONG* count,
                                   LONGLONG** frameTimes) = 0;

 protected:
  // Protected and non-virtual, so a client cannot delete through the interface pointer; lifetime
  // goes through Release.
  ~IAMVideoControl() = default;
};

struct IAMCameraControl : IUnknown {
  // Settable values run from min to max in increments of step: with min 0, max 10 and step 5 they
  // are 0, 5 and 10. The range belongs to one property, so query it for each property before
  // calling Set.
  virtual HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                           LONG* capsFlags) = 0;
  virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
  virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;

 protected:
  ~IAMCameraControl() = default;
};

// Has the same method signatures as IAMCameraControl but its own interface ID and property
// numbers, so the two are not interchangeable.
struct IAMVideoProcAmp : IUnknown {
  virtual HRESULT GetRange(LONG property, LONG* min, LONG* max, LONG* step, LONG* defaultValue,
                           LONG* capsFlags) = 0;
  virtual HRESULT Set(LONG property, LONG value, LONG flags) = 0;
  virtual HRESULT Get(LONG property, LONG* value, LONG* flags) = 0;

 protected:
  ~IAMVideoProcAmp() = default;
};

struct IAMDroppedFrames : IUnknown {
  virtual HRESULT GetNumDropped(LONG* dropped) = 0;
  virtual HRESULT GetNumNotDropped(LONG* notDropped) = 0;
  // size is the number of entries that frames can hold, and *copied receives how many were filled
  // in.
  virtual HRESULT GetDroppedInfo(LONG size, LONG* frames, LONG* copied) = 0;
  virtual HRESULT GetAverageFrameSize(LONG* averageSize) = 0;

 protected:
  ~IAMDroppedFrames() = default;
};

struct IAMStreamConfig : IUnknown {
  virtual HRESULT SetFormat(AM_MEDIA_TYPE* mt) = 0;
  // *mt receives a new media type that the caller deletes.
  virtual HRESULT GetFormat(AM_MEDIA_TYPE** mt) = 0;
  // Call this before GetStreamCaps: *count bounds its index, so a count of 3 allows 0 to 2, and
  // *capsSize is the number of bytes the caps buffer must hold.
  virtual HRESULT GetNumberOfCapabilities(int* count, int* capsSize) = 0;
  // *mt receives a new media type that the caller deletes; caps receives capsSize bytes.
  virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) = 0;

 protected:
  ~IAMStreamConfig() = default;
};
