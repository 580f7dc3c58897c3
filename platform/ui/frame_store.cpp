// The last frame presented to each window, kept for tests and the headless view.
#include "platform/ui/frame_store.h"

#include <map>
#include <mutex>

#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace ombrix::ui {
namespace {

// Its mutex is taken before the window table's: PresentFrame checks the window under it.
struct FrameStore {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<const Frame>> frames;
};

FrameStore& Frames() {
  static auto* store = new FrameStore;
  return *store;
}

}  // namespace

std::shared_ptr<const Frame> LastPresentedFrame(HWND hwnd) {
  std::lock_guard lock(Frames().mutex);
  auto it = Frames().frames.find(hwnd);
  return it == Frames().frames.end() ? nullptr : it->second;
}

void PresentFrame(HWND hwnd, std::shared_ptr<const Frame> frame) {
  {
    std::lock_guard lock(Frames().mutex);
    // A late frame for a gone window would stay forever. Checked under the store's lock: a window
    // removed after the check has its frame forgotten after its removal.
    if (!IsWindow(hwnd)) return;
    Frames().frames[hwnd] = frame;
  }
  CurrentView().PresentFrame(hwnd, std::move(frame));
}

bool ViewDrawsFrames() { return CurrentView().DrawsFrames(); }

namespace detail {

void ForgetFrame(HWND hwnd) {
  std::lock_guard lock(Frames().mutex);
  Frames().frames.erase(hwnd);
}

}  // namespace detail
}  // namespace ombrix::ui
