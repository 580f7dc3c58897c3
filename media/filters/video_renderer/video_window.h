// VideoWindow: the renderer's own child window inside its owner, of a window class of its own
// ("OmbrixVideoWindow"), created visible (WS_CHILD | WS_VISIBLE) so that naming an owner is enough
// to show the video. The window procedure knows nothing of the renderer, so the window may
// outlive it safely for as long as its thread needs to destroy it.
//
// There is no re-parenting in the windowing core: a new owner gets a new window, and the old one
// goes. A window belongs to the thread that created it and only that thread may destroy it; from
// any other thread it is asked to close (WM_CLOSE posted, which its own message loop turns into
// DestroyWindow), so no caller ever waits for the window's thread.
//
// Lifetime: owned by the renderer; its end destroys (or closes) the window. Threads: any thread,
// one at a time (the renderer serialises its window calls).
#pragma once

#include "platform/ui/window.h"

namespace ombrix::media {

class VideoWindow {
 public:
  VideoWindow() = default;
  ~VideoWindow() { Close(); }
  VideoWindow(const VideoWindow&) = delete;
  VideoWindow& operator=(const VideoWindow&) = delete;

  // Shows the video window as a child of owner at rect (the owner's client coordinates), in
  // place of any earlier window. E_FAIL when the window cannot be made (the earlier one is gone).
  HRESULT AttachTo(HWND owner, const RECT& rect);
  // Destroys (or closes) the window; nothing is shown any more.
  void Close();
  // Moves the window, if there is one (a window of another thread is moved from there).
  void Move(const RECT& rect);

  HWND Handle() const { return hwnd_; }
  HWND Owner() const { return owner_; }

 private:
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace ombrix::media
