// MappedBuffers: the capture buffers of one stream, requested from the driver (VIDIOC_REQBUFS,
// memory-mapped I/O), each looked up (VIDIOC_QUERYBUF) and mapped into this process. The
// destructor unmaps them all and then gives them back (REQBUFS with a count of 0, which the driver
// refuses while any is still mapped).
//
// Lifetime: made by Request; the device handle and its seam must outlive it. Threads: one
// owner; Bytes may be read from the thread that dequeued the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "media/filters/camera/v4l2/device_handle.h"
#include "platform/win/types.h"

namespace ombrix::media::v4l2 {

class MappedBuffers {
 public:
  // Asks for `count` buffers; the driver may give fewer (at least 2 are needed to stream, so
  // fewer fails) or more. S_OK with *out; E_POINTER; VFW_E_BUFFER_NOTSET when the driver gives
  // fewer than 2; ResultOfErrno of a failed REQBUFS, QUERYBUF or mmap (nothing stays mapped or
  // requested then).
  static HRESULT Request(const DeviceHandle& device, std::uint32_t count, std::unique_ptr<MappedBuffers>* out);
  ~MappedBuffers();
  MappedBuffers(const MappedBuffers&) = delete;
  MappedBuffers& operator=(const MappedBuffers&) = delete;

  std::uint32_t Count() const { return static_cast<std::uint32_t>(mappings_.size()); }
  // The whole mapping of buffer `index` (< Count()).
  std::span<const std::uint8_t> Bytes(std::uint32_t index) const;

 private:
  struct Mapping {
    void* address;
    std::size_t length;
  };
  explicit MappedBuffers(const DeviceHandle& device) : device_(device) {}
  int MapAll(std::uint32_t count);

  const DeviceHandle& device_;
  bool requested_ = false;  // REQBUFS gave buffers that must be given back
  std::vector<Mapping> mappings_;
};

}  // namespace ombrix::media::v4l2
