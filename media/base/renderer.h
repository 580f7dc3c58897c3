// The video renderer's interfaces: IVideoWindow (its window inside the owner), IBasicVideo
// (source and destination geometry), IAMVideoRendererMode (drawing path) and IQualProp
// (measured frame rate and dropped frames).
#pragma once

#include "media/base/media_types.h"

inline constexpr IID IID_IVideoWindow = MakeGuid("{56A868B4-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IBasicVideo = MakeGuid("{56A868B5-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IAMVideoRendererMode = MakeGuid("{E95AD8E0-993D-4817-B629-16B3E05F2520}");
inline constexpr IID IID_IQualProp = MakeGuid("{1BD0ECB0-F8E2-11CE-AAC6-0020AF0B99A3}");

inline constexpr CLSID CLSID_VideoRenderer = MakeGuid("{70E102B0-5556-11CE-97C0-00AA0055595A}");
inline constexpr CLSID CLSID_Colour = MakeGuid("{1643E180-90F5-11CE-97D5-00AA0055595A}");

// IAMVideoRendererMode drawing paths.
constexpr DWORD VIDEO_RENDERER_MODE_OVERLAY = 0;
constexpr DWORD VIDEO_RENDERER_MODE_WINDOW = 1;

struct IVideoWindow : IUnknown {
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  virtual HRESULT get_WindowStyle(LONG* style) = 0;
  virtual HRESULT put_Visible(LONG visible) = 0;
  virtual HRESULT get_Visible(LONG* visible) = 0;
  // The window the video window becomes a child of; 0 detaches it.
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT get_Owner(OAHWND* owner) = 0;
  virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  // The window's size; once connected and before any SetWindowPosition, the native video size.
  virtual HRESULT get_Width(LONG* width) = 0;
  virtual HRESULT get_Height(LONG* height) = 0;

 protected:
  ~IVideoWindow() = default;
};

struct IBasicVideo : IUnknown {
  virtual HRESULT get_AvgTimePerFrame(REFTIME* seconds) = 0;
  virtual HRESULT get_SourceWidth(LONG* width) = 0;
  virtual HRESULT get_SourceHeight(LONG* height) = 0;
  virtual HRESULT get_DestinationWidth(LONG* width) = 0;
  virtual HRESULT get_DestinationHeight(LONG* height) = 0;
  virtual HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;

 protected:
  ~IBasicVideo() = default;
};

struct IAMVideoRendererMode : IUnknown {
  virtual HRESULT SetMode(DWORD mode) = 0;
  virtual HRESULT GetMode(DWORD* mode) = 0;

 protected:
  ~IAMVideoRendererMode() = default;
};

struct IQualProp : IUnknown {
  virtual HRESULT get_FramesDroppedInRenderer(int* frames) = 0;
  virtual HRESULT get_FramesDrawn(int* frames) = 0;
  // Hundredths of a frame per second.
  virtual HRESULT get_AvgFrameRate(int* rate) = 0;
  virtual HRESULT get_Jitter(int* jitter) = 0;
  virtual HRESULT get_AvgSyncOffset(int* offset) = 0;
  virtual HRESULT get_DevSyncOffset(int* offset) = 0;

 protected:
  ~IQualProp() = default;
};
