// OwnedHandle: the one holder of a kernel handle (event, thread) in the graph's code.
//
// Closes the handle on destruction and on reassignment; moving empties the source. Not
// thread-safe itself; the object it names may be used from any thread.
#pragma once

#include <utility>

#include "platform/kernel/handle.h"

namespace ombrix::media {

class OwnedHandle {
 public:
  OwnedHandle() = default;
  // Adopts handle (null allowed).
  explicit OwnedHandle(HANDLE handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Reset(); }

  void Reset(HANDLE handle = nullptr) {
    if (HANDLE old = std::exchange(handle_, handle)) CloseHandle(old);
  }
  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HANDLE handle_ = nullptr;
};

}  // namespace ombrix::media
