// The renderer's IVideoWindow, IBasicVideo, IQualProp and IAMVideoRendererMode.
#include "media/filters/video_renderer/video_renderer_filter.h"

#include "media/base/clock.h"

namespace ombrix::media {
namespace {

// Both sides must lie between least and kMaxPictureDimension. SetWindowPosition passes 0, so a
// window may shrink to nothing; SetDestinationPosition passes 1, so an empty picture area is
// refused.
bool IsValidExtent(LONG width, LONG height, LONG least) {
  return width >= least && height >= least && width <= kMaxPictureDimension && height <= kMaxPictureDimension;
}

// Turns edges into origin and size: left 10 and right 330 give width 320. The callers have already
// checked the four pointers.
HRESULT WriteRect(const RECT& r, LONG* left, LONG* top, LONG* width, LONG* height) {
  *left = r.left;
  *top = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  return S_OK;
}

}  // namespace

// --- IVideoWindow ---------------------------------------------------------------------------

HRESULT VideoRendererFilter::put_Owner(OAHWND owner) {
  HWND hwnd = reinterpret_cast<HWND>(owner);
  // Null passes this check because it is the request to take the window away.
  if (hwnd && !IsWindow(hwnd)) return E_INVALIDARG;
  // Held to the end, since VideoWindow takes calls from one thread at a time. Where both locks are
  // needed, controlMutex_ comes before geometryMutex_; the reverse order could deadlock.
  std::lock_guard control(controlMutex_);
  RECT rect{};
  {
    // The rectangle is copied out so that geometryMutex_ is free again while the window is made or
    // closed.
    std::lock_guard lock(geometryMutex_);
    rect = windowRect_;
  }
  HRESULT hr = S_OK;
  if (hwnd) {
    hr = window_.AttachTo(hwnd, rect);
  } else {
    window_.Close();
  }
  // Runs after a failed AttachTo too: the earlier window is gone by then, so windowHandle_ must
  // not keep its old value.
  std::lock_guard lock(geometryMutex_);
  windowHandle_ = window_.Handle();
  return hr;
}

HRESULT VideoRendererFilter::get_Owner(OAHWND* owner) {
  if (!owner) return E_POINTER;
  // The owner is read from window_, which controlMutex_ guards, not geometryMutex_.
  std::lock_guard control(controlMutex_);
  *owner = reinterpret_cast<OAHWND>(window_.Owner());
  return S_OK;
}

HRESULT VideoRendererFilter::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
  std::lock_guard control(controlMutex_);
  RECT rect{left, top, left + width, top + height};
  {
    std::lock_guard lock(geometryMutex_);
    if (!source_) return VFW_E_NOT_CONNECTED;
    if (!IsValidExtent(width, height, 0)) return E_INVALIDARG;
    // Kept even while there is no window; the next put_Owner creates its window at this rectangle.
    windowRect_ = rect;
    windowPlaced_ = true;
  }
  // Called without geometryMutex_ but still under controlMutex_, so two concurrent calls cannot
  // leave windowRect_ describing one position and the window at the other.
  window_.Move(rect);
  return S_OK;
}

HRESULT VideoRendererFilter::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  // Answers from the stored rectangle without asking the window, so it works with no owner set.
  return WriteRect(windowRect_, left, top, width, height);
}

HRESULT VideoRendererFilter::get_Width(LONG* width) {
  if (!width) return E_POINTER;
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  *width = windowRect_.right - windowRect_.left;
  return S_OK;
}

HRESULT VideoRendererFilter::get_Height(LONG* height) {
  if (!height) return E_POINTER;
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  *height = windowRect_.bottom - windowRect_.top;
  return S_OK;
}

// --- IBasicVideo ----------------------------------------------------------------------------

HRESULT VideoRendererFilter::get_AvgTimePerFrame(REFTIME* seconds) {
  // The interval is in 100 ns units and is cast before dividing to keep the fraction: 333333 gives
  // 0.0333333 seconds.
  if (!seconds) return E_POINTER;
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  *seconds = static_cast<REFTIME>(source_->frameInterval) / UNITS_PER_SECOND;
  return S_OK;
}

HRESULT VideoRendererFilter::get_SourceWidth(LONG* width) {
  // Takes the half the caller did not ask for, because GetVideoSize refuses null pointers.
  LONG height = 0;
  return width ? GetVideoSize(width, &height) : E_POINTER;
}

HRESULT VideoRendererFilter::get_SourceHeight(LONG* height) {
  LONG width = 0;
  return height ? GetVideoSize(&width, height) : E_POINTER;
}

HRESULT VideoRendererFilter::GetVideoSize(LONG* width, LONG* height) {
  if (!width || !height) return E_POINTER;
  // The size comes from the connected format, so moving the window or the destination does not
  // change it.
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  *width = source_->format.width;
  *height = source_->format.height;
  return S_OK;
}

HRESULT VideoRendererFilter::get_DestinationWidth(LONG* width) {
  LONG left = 0, top = 0, height = 0;
  return width ? GetDestinationPosition(&left, &top, width, &height) : E_POINTER;
}

HRESULT VideoRendererFilter::get_DestinationHeight(LONG* height) {
  LONG left = 0, top = 0, width = 0;
  return height ? GetDestinationPosition(&left, &top, &width, height) : E_POINTER;
}

HRESULT VideoRendererFilter::SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) {
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  if (!IsValidExtent(width, height, 1)) return E_INVALIDARG;
  // Stored as edges: 10, 20, 320, 240 becomes {10, 20, 330, 260}. No window is touched, so
  // controlMutex_ is not needed.
  destination_ = RECT{left, top, left + width, top + height};
  return S_OK;
}

HRESULT VideoRendererFilter::GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  std::lock_guard lock(geometryMutex_);
  if (!source_) return VFW_E_NOT_CONNECTED;
  // DestinationLocked relies on the geometryMutex_ taken above.
  return WriteRect(DestinationLocked(), left, top, width, height);
}

// --- IQualProp --------------------------------------------------------------------------------

HRESULT VideoRendererFilter::get_FramesDroppedInRenderer(int* frames) {
  if (!frames) return E_POINTER;
  // The counters have their own lock and need no connection, unlike the geometry getters.
  std::lock_guard lock(statsMutex_);
  *frames = framesDropped_;
  return S_OK;
}

HRESULT VideoRendererFilter::get_FramesDrawn(int* frames) {
  if (!frames) return E_POINTER;
  std::lock_guard lock(statsMutex_);
  *frames = framesDrawn_;
  return S_OK;
}

HRESULT VideoRendererFilter::get_AvgFrameRate(int* rate) {
  if (!rate) return E_POINTER;
  // The rate is in hundredths of a frame per second, so 2997 means 29.97, and is worked out for
  // the moment of the call.
  std::lock_guard lock(statsMutex_);
  *rate = meter_.RateHundredths(FrameRateMeter::Clock::now());
  return S_OK;
}

// --- IAMVideoRendererMode ---------------------------------------------------------------------

HRESULT VideoRendererFilter::SetMode(DWORD mode) {
  // Only 0 and 1 are accepted; a refused value leaves the current mode in place.
  if (mode > 1) return E_INVALIDARG;
  mode_ = mode;
  return S_OK;
}

HRESULT VideoRendererFilter::GetMode(DWORD* mode) {
  if (!mode) return E_POINTER;
  *mode = mode_.load();
  return S_OK;
}

}  // namespace ombrix::media
