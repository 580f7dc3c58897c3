// BufferMemory: the memory of one set of MMAP capture buffers, in an anonymous memory file, each
// buffer starting on a page at its V4L2 offset (index * Stride()). The fake writes frames through
// its own mapping; the program maps buffers with Map as it would map a driver's, and those
// mappings stay valid after the set is freed (the kernel too lets mapped buffers outlive
// VIDIOC_REQBUFS with a count of 0), since they hold the memory file themselves.
// Lifetime: shared by the queue and the fake's mapping records. Threads: any; Bytes of one buffer
// from one thread at a time (the queue's state says whose turn it is).
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "media/filters/camera/v4l2/fake/unique_fd.h"

namespace ombrix::media::v4l2::fake {

class BufferMemory {
 public:
  // `count` buffers of `length` bytes each; null with *error set when memory cannot be had.
  static std::shared_ptr<BufferMemory> Create(uint32_t count, uint32_t length, int* error);
  ~BufferMemory();
  BufferMemory(const BufferMemory&) = delete;
  BufferMemory& operator=(const BufferMemory&) = delete;

  uint32_t Count() const { return count_; }
  uint32_t Length() const { return length_; }
  size_t Stride() const { return stride_; }
  uint8_t* Bytes(uint32_t index) const { return view_ + index * stride_; }

  // mmap of the buffer at V4L2 offset `offset` for the program: EINVAL for an offset that starts
  // no buffer, a length past it or a mapping that is not MAP_SHARED (as videobuf2 refuses them).
  // The address, and *index; MAP_FAILED with *error.
  void* Map(size_t length, int prot, int flags, off_t offset, uint32_t* index, int* error);
  // A program's mapping of buffer `index` went (munmap).
  void Unmapped(uint32_t index);
  bool IsMapped(uint32_t index) const;

 private:
  BufferMemory(UniqueFd file, uint8_t* view, uint32_t count, uint32_t length, size_t stride);

  UniqueFd file_;
  uint8_t* view_;
  uint32_t count_;
  uint32_t length_;
  size_t stride_;
  std::unique_ptr<std::atomic<int>[]> mappings_;  // the program's mappings of each buffer
};

}  // namespace ombrix::media::v4l2::fake
