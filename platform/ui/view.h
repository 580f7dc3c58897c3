// The display view of the windowing core.
//
// All window state lives in the core; a view only draws it and turns real input into calls of the
// input entry points (platform/ui/input.h). A view reads state through the ordinary window API
// (GetWindowTextW, GetWindowRect, GetParent, IsWindowVisible, SendMessageW with BM_GETCHECK,
// CB_GETCOUNT, TBM_GETPOS..., the menu functions) from the UI thread, so it needs no access to the
// core's internals.
//
// Threads: every member but Wake and PresentFrame is called on the thread that runs the view (the
// thread whose GetMessageW first pumped it); Wake and PresentFrame may be called from any thread.
// Lock order: platform/LOCKING.md ("view slot").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::ui {

class IClipboard;

// One picture handed from a streaming thread to a window, already in the layout of the display's
// 32-bit true-colour image, so the view only copies it: a pixel is the word 0x..RRGGBB (the top
// byte unused), which is B, G, R, unused in memory on this little-endian machine.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, rows top to bottom
};

constexpr std::uint32_t FramePixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
constexpr std::uint8_t RedOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 16); }
constexpr std::uint8_t GreenOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel >> 8); }
constexpr std::uint8_t BlueOf(std::uint32_t pixel) { return static_cast<std::uint8_t>(pixel); }

class IWindowView {
 public:
  virtual ~IWindowView() = default;

  // Window tree changes. Changed covers geometry, text, style, visibility, enabled state, focus and
  // any control model (check state, edit text, combo items, trackbar range or position, menu).
  virtual void WindowCreated(HWND hwnd) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
  virtual void WindowChanged(HWND hwnd) = 0;

  // Waits up to timeoutMs (0: just poll) for real input or a Wake, and feeds what arrived through
  // the input entry points. Returns when something may have been queued for the core.
  virtual void PumpInput(DWORD timeoutMs) = 0;
  // Ends a PumpInput wait early. Any thread.
  virtual void Wake() = 0;

  // Hands a picture to a window; the view draws it scaled to the window's client area on the UI
  // thread. Any thread; the newest frame replaces one not yet drawn.
  virtual void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) = 0;
  // False for a view that never draws a frame, so a renderer may leave composing them out. Any thread.
  virtual bool DrawsFrames() const { return true; }

  // Opens popup `position` of a command bar's menu, as a click on its title would; the menu then
  // takes the keyboard until it closes. Asked by the core for a menu key (Alt+mnemonic, F10).
  // Any thread; a view without menus of its own ignores it.
  virtual void OpenMenu(HWND commandBar, int position) {
    (void)commandBar;
    (void)position;
  }

  // The desktop's clipboard and primary selection (platform/ui/clipboard.h); null for a view
  // without them, whose program then keeps its own. View thread only.
  virtual IClipboard* Clipboard() { return nullptr; }
};

// The view in use for this process, chosen the first time it is asked for from OMBRIX_DISPLAY and
// the installed display view (platform/ui/core_hooks.h). Headless when no display is wanted or
// available, or when the program has no display view. Never null.
IWindowView& CurrentView();

// Tests may install their own view (null restores the choice from the setting).
void SetViewForTesting(std::unique_ptr<IWindowView> view);

// The frame last presented to a window in any view, for tests and the headless view; null if none.
std::shared_ptr<const Frame> LastPresentedFrame(HWND hwnd);

// Presents a frame: remembers it as the window's last frame and hands it to the current view.
void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame);

// Whether the current view draws presented frames (IWindowView::DrawsFrames). Any thread.
bool ViewDrawsFrames();

}  // namespace ombrix::ui
