// What the fake camera tests share: the example descriptions, a fake set made from description
// texts, ioctl answers as errno values, an open file that closes itself, and a stream with its
// buffers requested, mapped and queued.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/description_parser.h"
#include "media/filters/camera/v4l2/fake/fake_device_io.h"

namespace ombrix::media::v4l2::fake::testing {

// Wraps the device calls in small objects and helpers that tests string together: a description
// becomes a FakeSet, a File opens a node on it, Buffers requests and maps memory, and QueueAll and
// StreamOn start the stream. Ioctl results come back as 0 or an errno, so a test compares one
// number. File and Buffers undo their work in their destructors and keep references to what they
// were given, so they must be declared after the set and the file they use.
inline std::string ExamplePath(const std::string& name) {
  return std::string(OMBRIX_FAKE_CAMERA_EXAMPLES) + "/" + name;
}
inline constexpr char kWebcam[] = "usb_webcam.txt";
inline constexpr char kMjpgCamera[] = "mjpg_stepwise_camera.txt";

// A description that fails to load is reported here with the parser's message, and the test goes
// on with an empty one. EXPECT is used because gtest's ASSERT macros return without a value, which
// a function with a result cannot do.
inline CameraDescription Example(const std::string& name) {
  ParsedDescription parsed = ReadCameraDescription(ExamplePath(name));
  EXPECT_TRUE(parsed.camera) << parsed.error;
  return parsed.camera.value_or(CameraDescription{});
}

inline CameraDescription Described(const std::string& text) {
  ParsedDescription parsed = ParseCameraDescription(text, "test");
  EXPECT_TRUE(parsed.camera) << parsed.error;
  return parsed.camera.value_or(CameraDescription{});
}

inline std::unique_ptr<FakeDeviceIo> FakeSet(std::vector<CameraDescription> cameras,
                                             FramePacing pacing = FramePacing::Manual) {
  return std::make_unique<FakeDeviceIo>(std::move(cameras), FakeOptions{pacing});
}

// 0, or the errno of the failed call.
inline int Call(DeviceIo& io, int fd, unsigned long request, void* arg) {
  // errno is read only after a failure, since a successful call need not reset it.
  return io.Ioctl(fd, request, arg) == 0 ? 0 : errno;
}

// Owns one descriptor for its scope; a copy would close it twice. A failed open is not reported
// here: the test has to look at error(). The default O_NONBLOCK makes dequeuing fail instead of
// wait when no frame is ready.
class File {
 public:
  File(DeviceIo& io, const std::string& path, int flags = O_RDWR | O_NONBLOCK) : io_(io) {
    fd_ = io.Open(path, flags);
    error_ = fd_ < 0 ? errno : 0;
  }
  ~File() {
    if (fd_ >= 0) io_.Close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int fd() const { return fd_; }
  int error() const { return error_; }
  // The namespace is spelled out because the member Call hides the free function of that name.
  int Call(unsigned long request, void* arg) const { return testing::Call(io_, fd_, request, arg); }
  template <typename T>
  int Call(unsigned long request, T& arg) const {
    // The cast selects the void* overload above; the ioctl writes its answer into the caller's own
    // struct.
    return Call(request, static_cast<void*>(&arg));
  }

 private:
  DeviceIo& io_;
  int fd_ = -1;
  int error_ = 0;
};

inline v4l2_buffer CaptureBuffer(uint32_t index = 0) {
  v4l2_buffer buffer{};
  buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  buffer.memory = V4L2_MEMORY_MMAP;
  buffer.index = index;
  return buffer;
}

inline v4l2_requestbuffers BufferRequest(uint32_t count) {
  v4l2_requestbuffers request{};
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  request.count = count;
  return request;
}

// Buffers requested and mapped on a file, unmapped and freed when it goes.
class Buffers {
 public:
  Buffers(DeviceIo& io, const File& file, uint32_t count) : io_(io), file_(file) {
    v4l2_requestbuffers request = BufferRequest(count);
    EXPECT_EQ(0, file.Call(VIDIOC_REQBUFS, request));
    // The ioctl may change the count, so the loop runs over what was granted, not what was asked
    // for.
    for (uint32_t i = 0; i < request.count; ++i) {
      v4l2_buffer buffer = CaptureBuffer(i);
      EXPECT_EQ(0, file.Call(VIDIOC_QUERYBUF, buffer));
      // The offset from QUERYBUF tells mmap which buffer is meant.
      void* address = io.Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, file.fd(), buffer.m.offset);
      EXPECT_NE(MAP_FAILED, address);
      // Bytes looks mappings up by buffer index, which fits as long as every earlier buffer was
      // mapped too.
      if (address != MAP_FAILED) mappings_.push_back({static_cast<uint8_t*>(address), buffer.length});
    }
  }
  ~Buffers() {
    // Mappings go before the buffers are freed, which is what a request for zero buffers does.
    for (const auto& mapping : mappings_) io_.Munmap(mapping.data(), mapping.size());
    v4l2_requestbuffers none = BufferRequest(0);
    file_.Call(VIDIOC_REQBUFS, none);
  }
  Buffers(const Buffers&) = delete;
  Buffers& operator=(const Buffers&) = delete;

  uint32_t Count() const { return static_cast<uint32_t>(mappings_.size()); }
  std::span<const uint8_t> Bytes(const v4l2_buffer& buffer) const {
    // Gives only the filled part, which may be shorter than the buffer. It is a view, so it must
    // be read or copied before the buffer is queued again.
    return mappings_[buffer.index].first(buffer.bytesused);
  }
  void QueueAll() const {
    for (uint32_t i = 0; i < Count(); ++i) {
      v4l2_buffer buffer = CaptureBuffer(i);
      EXPECT_EQ(0, file_.Call(VIDIOC_QBUF, buffer));
    }
  }

 private:
  DeviceIo& io_;
  const File& file_;
  std::vector<std::span<uint8_t>> mappings_;
};

inline int StreamOn(const File& file) {
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  return file.Call(VIDIOC_STREAMON, type);
}
inline int StreamOff(const File& file) {
  int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  return file.Call(VIDIOC_STREAMOFF, type);
}

inline v4l2_format CaptureFormat(uint32_t fourcc, uint32_t width, uint32_t height) {
  v4l2_format format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  format.fmt.pix.pixelformat = fourcc;
  format.fmt.pix.width = width;
  format.fmt.pix.height = height;
  return format;
}

inline int SetFormat(const File& file, uint32_t fourcc, uint32_t width, uint32_t height) {
  v4l2_format format = CaptureFormat(fourcc, width, height);
  return file.Call(VIDIOC_S_FMT, format);
}

inline int64_t Nanoseconds(const timeval& time) {
  // Widening before multiplying keeps the product in 64 bits: 2 s and 500000 us give 2500000000,
  // too large for 32.
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<int64_t>(time.tv_usec) * 1000;
}

}  // namespace ombrix::media::v4l2::fake::testing
