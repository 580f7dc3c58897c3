/*
 * Backs a set of capture buffers with one memory file that is mapped twice over: once whole, for
 * the fake to write frames, and once per Map call, for the program. Both are shared mappings of
 * the same pages, so a frame written through the first shows up in the second without a copy.
 */
#include "media/filters/camera/v4l2/fake/buffer_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

namespace ombrix::media::v4l2::fake {
namespace {

size_t PageAligned(size_t bytes) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages: with 4096-byte pages, 5000 gives 9095 / 4096 = 2 pages, or 8192.
  return (bytes + page - 1) / page * page;
}

}  // namespace

std::shared_ptr<BufferMemory> BufferMemory::Create(uint32_t count, uint32_t length, int* error) {
  const size_t stride = PageAligned(length);
  const size_t bytes = stride * count;
  UniqueFd file(memfd_create("ombrix-fake-v4l2-buffers", MFD_CLOEXEC));
  if (!file.IsValid() || ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0) {
    *error = errno;
    return nullptr;
  }
  // A count or length of 0 makes bytes 0, which mmap refuses, so Create then returns null.
  void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file.Get(), 0);
  if (view == MAP_FAILED) {
    *error = errno;
    return nullptr;
  }
  return std::shared_ptr<BufferMemory>(
      new BufferMemory(std::move(file), static_cast<uint8_t*>(view), count, length, stride));
}

BufferMemory::BufferMemory(UniqueFd file, uint8_t* view, uint32_t count, uint32_t length, size_t stride)
    : file_(std::move(file)),
      view_(view),
      count_(count),
      length_(length),
      stride_(stride),
      mappings_(new std::atomic<int>[count]) {
  for (uint32_t i = 0; i < count; ++i) mappings_[i] = 0;
}

BufferMemory::~BufferMemory() { munmap(view_, stride_ * count_); }

void* BufferMemory::Map(size_t length, int prot, int flags, off_t offset, uint32_t* index, int* error) {
  // With a stride of 8192, offset 8192 is buffer 1 while 4096 starts no buffer. The length may
  // reach the full stride, beyond Length(), because mappings cover whole pages.
  if (offset < 0 || static_cast<size_t>(offset) % stride_ != 0 || static_cast<size_t>(offset) / stride_ >= count_ ||
      length == 0 || length > stride_ || (flags & MAP_SHARED) == 0) {
    *error = EINVAL;
    return MAP_FAILED;
  }
  void* address = mmap(nullptr, length, prot, flags, file_.Get(), offset);
  if (address == MAP_FAILED) {
    *error = errno;
    return MAP_FAILED;
  }
  *index = static_cast<uint32_t>(static_cast<size_t>(offset) / stride_);
  // Counted only once mmap has succeeded; each count needs one matching Unmapped call, or IsMapped
  // stays true.
  ++mappings_[*index];
  return address;
}

void BufferMemory::Unmapped(uint32_t index) { --mappings_[index]; }

bool BufferMemory::IsMapped(uint32_t index) const { return mappings_[index] > 0; }

}  // namespace ombrix::media::v4l2::fake
