/*
 * Gets a stream's buffers from the driver in two steps: one request for the whole set, then a
 * query and a mapping for each index. The object is created before the first step and records what
 * it has obtained so far, so an early return from Request undoes exactly that much through the
 * destructor.
 */
#include "media/filters/camera/v4l2/mapped_buffers.h"

#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>

#include "media/base/result_codes.h"
#include "media/filters/camera/v4l2/device_errors.h"

namespace ombrix::media::v4l2 {
namespace {

constexpr std::uint32_t kMinimumBuffers = 2;

// count goes both ways: the number wanted goes in, and the number the driver wrote back comes out.
int RequestBuffers(const DeviceHandle& device, std::uint32_t* count) {
  v4l2_requestbuffers request{};
  request.count = *count;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  const int error = device.Ioctl(VIDIOC_REQBUFS, &request);
  *count = request.count;
  return error;
}

}  // namespace

HRESULT MappedBuffers::Request(const DeviceHandle& device, std::uint32_t count,
                               std::unique_ptr<MappedBuffers>* out) {
  if (!out) return E_POINTER;
  out->reset();
  std::unique_ptr<MappedBuffers> buffers(new MappedBuffers(device));
  std::uint32_t given = count;
  if (const int error = RequestBuffers(device, &given); error != 0) return ResultOfErrno(error);
  // Set before the count is checked, because even a grant of one buffer has to be given back.
  buffers->requested_ = true;
  if (given < kMinimumBuffers) return VFW_E_BUFFER_NOTSET;  // the destructor gives back what came
  if (const int error = buffers->MapAll(given); error != 0) return ResultOfErrno(error);
  *out = std::move(buffers);
  return S_OK;
}

int MappedBuffers::MapAll(std::uint32_t count) {
  // With the room reserved, push_back cannot throw after a successful Mmap and leave a mapping
  // that nothing would unmap.
  mappings_.reserve(count);
  for (std::uint32_t index = 0; index < count; ++index) {
    v4l2_buffer buffer{};
    buffer.index = index;
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (const int error = device_.Ioctl(VIDIOC_QUERYBUF, &buffer); error != 0) return error;
    if (buffer.length == 0) return EINVAL;
    // Cleared so that a failing Mmap which sets no errno is reported as ENOMEM, not as some
    // earlier call's error.
    errno = 0;
    void* address = device_.Io().Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, device_.Fd(),
                                      static_cast<off_t>(buffer.m.offset));
    if (address == MAP_FAILED) return errno != 0 ? errno : ENOMEM;
    // Recorded one by one: if index 2 fails, the destructor unmaps 0 and 1 only.
    mappings_.push_back({address, buffer.length});
  }
  return 0;
}

MappedBuffers::~MappedBuffers() {
  for (const Mapping& mapping : mappings_) device_.Io().Munmap(mapping.address, mapping.length);
  if (requested_) {
    std::uint32_t none = 0;
    RequestBuffers(device_, &none);
  }
}

std::span<const std::uint8_t> MappedBuffers::Bytes(std::uint32_t index) const {
  // at() throws std::out_of_range for an index not below Count().
  const Mapping& mapping = mappings_.at(index);
  return {static_cast<const std::uint8_t*>(mapping.address), mapping.length};
}

}  // namespace ombrix::media::v4l2
