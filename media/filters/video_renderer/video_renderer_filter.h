// VideoRendererFilter (CLSID_VideoRenderer): shows a video stream in a child window of the
// window named by IVideoWindow::put_Owner. The input takes RGB24, YUY2 and I420 video
// (FORMAT_VideoInfo); every sample that arrives while running is converted into the display's
// pixel layout, scaled into the destination rectangle and handed to the windowing view
// (ombrix::ui::PresentFrame), which draws it on its own thread. For a view that draws no frames
// (headless) nothing is converted: a sample holding a whole picture is counted as drawn.
//
// IVideoWindow and IBasicVideo: before the input is connected the position and size calls fail
// with VFW_E_NOT_CONNECTED and change nothing. On connection the window size becomes the native
// video size (unless SetWindowPosition already chose one) and the destination the whole window;
// the destination follows the window until SetDestinationPosition picks one of its own.
// IQualProp: frames drawn on time, frames dropped (drawn late, not drawn because the picture did
// not convert, or never arrived: a gap in the samples' media times, which number the frames, when
// the sample does not start the stream anew), and the measured rate of frames shown over the last second, in hundredths of
// a frame per second; reset each time the filter leaves stopped. IAMVideoRendererMode keeps the
// mode set (0 overlay path, 1 window path; 1 at first); drawing is the same on both.
//
// Lifetime: reference-counted (BaseFilter); its window goes with it (see VideoWindow).
// Threads: samples on the upstream streaming thread, which never waits for any other thread: it
// takes the geometry lock only to copy the geometry, and presents after releasing it. The
// interfaces from any thread. The control lock serialises the window calls and is held across
// them (the window procedure never calls back); lock order: control, then geometry; the
// statistics lock stands alone. No lock is held while calling the view or another filter.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"
#include "media/base/renderer.h"
#include "media/filters/video_renderer/frame_presenter.h"
#include "media/filters/video_renderer/frame_rate_meter.h"
#include "media/filters/video_renderer/video_window.h"

namespace ombrix::media {

class VideoRendererFilter final
    : public FilterWithInterfaces<IVideoWindow, IBasicVideo, IQualProp, IAMVideoRendererMode> {
 public:
  VideoRendererFilter();
  ~VideoRendererFilter() override;

  // IVideoWindow. put_Owner(h) shows the video in a new child window of h (E_INVALIDARG when h
  // is no window); put_Owner(0) takes the window away. Style, visibility and message drain are
  // not supported (E_NOTIMPL).
  HRESULT put_WindowStyle(LONG) override { return E_NOTIMPL; }
  HRESULT get_WindowStyle(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Visible(LONG) override { return E_NOTIMPL; }
  HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Owner(OAHWND owner) override;
  HRESULT get_Owner(OAHWND* owner) override;
  HRESULT put_MessageDrain(OAHWND) override { return E_NOTIMPL; }
  // In the owner's client coordinates. E_INVALIDARG for a negative or oversized width or height.
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
  HRESULT get_Width(LONG* width) override;
  HRESULT get_Height(LONG* height) override;

  // IBasicVideo. SetDestinationPosition: E_INVALIDARG for an empty or oversized rectangle.
  HRESULT get_AvgTimePerFrame(REFTIME* seconds) override;
  HRESULT get_SourceWidth(LONG* width) override;
  HRESULT get_SourceHeight(LONG* height) override;
  HRESULT get_DestinationWidth(LONG* width) override;
  HRESULT get_DestinationHeight(LONG* height) override;
  HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) override;
  HRESULT GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) override;
  HRESULT GetVideoSize(LONG* width, LONG* height) override;

  // IQualProp. Jitter and sync offsets are not measured (E_NOTIMPL).
  HRESULT get_FramesDroppedInRenderer(int* frames) override;
  HRESULT get_FramesDrawn(int* frames) override;
  HRESULT get_AvgFrameRate(int* rate) override;
  HRESULT get_Jitter(int*) override { return E_NOTIMPL; }
  HRESULT get_AvgSyncOffset(int*) override { return E_NOTIMPL; }
  HRESULT get_DevSyncOffset(int*) override { return E_NOTIMPL; }

  // IAMVideoRendererMode: E_INVALIDARG for a mode other than 0 and 1.
  HRESULT SetMode(DWORD mode) override;
  HRESULT GetMode(DWORD* mode) override;

  HRESULT GetClassID(CLSID* clsid) override { return BaseFilter::GetClassID(clsid); }

  // The input pin's hooks.
  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) const;
  void Connected(const AM_MEDIA_TYPE& mt);
  void Disconnected();
  HRESULT Render(IMediaSample* sample);
  HRESULT EndOfStream();

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT OnActive() override;

 private:
  // What the streaming thread needs of the geometry, copied under the geometry lock.
  struct Snapshot {
    VideoPicture source;
    HWND window = nullptr;
    PresentGeometry geometry;
  };

  std::optional<Snapshot> TakeSnapshot() const;
  RECT DestinationLocked() const;
  bool IsLate(IMediaSample* sample, REFERENCE_TIME frameInterval) const;
  // Counts the frames missing before sample (see IQualProp above); `shown` false forgets where the
  // numbering stood, for a sample that comes while the renderer does not run.
  void CountMissing(IMediaSample* sample, bool shown);
  void Count(bool drawn, bool late);

  std::mutex controlMutex_;
  VideoWindow window_;  // guarded by controlMutex_

  mutable std::mutex geometryMutex_;
  std::optional<VideoPicture> source_;  // guarded by geometryMutex_; set while connected
  HWND windowHandle_ = nullptr;         // guarded by geometryMutex_
  RECT windowRect_{};                   // guarded by geometryMutex_; owner's client coordinates
  bool windowPlaced_ = false;           // guarded by geometryMutex_; SetWindowPosition was called
  std::optional<RECT> destination_;     // guarded by geometryMutex_; empty: the whole window

  FramePresenter presenter_;  // the streaming thread's

  mutable std::mutex statsMutex_;
  FrameRateMeter meter_;      // guarded by statsMutex_
  int framesDrawn_ = 0;       // guarded by statsMutex_
  int framesDropped_ = 0;     // guarded by statsMutex_
  std::optional<LONGLONG> nextMediaTime_;  // guarded by statsMutex_; the frame number due next

  std::atomic<DWORD> mode_{1};
};

// The class factory of CLSID_VideoRenderer: a new renderer answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateVideoRenderer(REFIID riid, void** ppv);

}  // namespace ombrix::media
