// The buffer queue's states and errors, as a program meets them through the ioctls.
#include <gtest/gtest.h>

#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

// A single format and size keep the numbers fixed: YUYV takes 2 bytes a pixel, so an image is 320
// * 240 * 2 = 153600 bytes.
constexpr char kCamera[] = "format YUYV\nsize 320x240 interval 1/30\n";

// The helpers fill a fresh v4l2_buffer for each ioctl, since the call writes its answer into the
// same struct. They return what Call returns: 0 on success, otherwise the errno value itself, so
// tests compare it directly with EINVAL or EBUSY.
class FakeBufferQueue : public ::testing::Test {
 protected:
  // Asks the device each time instead of tracking state in the test. The check is an EXPECT
  // because a function that returns a value cannot use ASSERT.
  uint32_t FlagsOf(uint32_t index) {
    v4l2_buffer buffer = CaptureBuffer(index);
    EXPECT_EQ(0, file_.Call(VIDIOC_QUERYBUF, buffer));
    return buffer.flags;
  }
  int Queue(uint32_t index) {
    v4l2_buffer buffer = CaptureBuffer(index);
    return file_.Call(VIDIOC_QBUF, buffer);
  }
  // Clears the caller's struct first, so one variable can serve several dequeues without carrying
  // old fields into the next call.
  int Dequeue(v4l2_buffer* buffer) {
    *buffer = CaptureBuffer();
    return file_.Call(VIDIOC_DQBUF, *buffer);
  }

  // Must stay above file_, whose initialiser uses it. Members are destroyed in reverse order, so
  // the file also goes before the device set.
  std::unique_ptr<FakeDeviceIo> io_ = FakeSet({Described(kCamera)});
  File file_{*io_, "/dev/video0"};
};

TEST_F(FakeBufferQueue, RequestGivesMmapBuffersOfTheImageSize) {
  v4l2_requestbuffers request = BufferRequest(4);
  ASSERT_EQ(0, file_.Call(VIDIOC_REQBUFS, request));
  EXPECT_EQ(4u, request.count);
  EXPECT_TRUE(request.capabilities & V4L2_BUF_CAP_SUPPORTS_MMAP);
  uint32_t previousOffset = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    v4l2_buffer buffer = CaptureBuffer(i);
    ASSERT_EQ(0, file_.Call(VIDIOC_QUERYBUF, buffer));
    EXPECT_EQ(320u * 240 * 2, buffer.length);
    EXPECT_EQ(0u, buffer.m.offset % 4096) << "each buffer starts on a page";
    // The first buffer has no predecessor to compare with. For the others, 153600 bytes fill 37.5
    // pages, so with page-aligned starts the next buffer begins at least 38 pages (155648 bytes)
    // later.
    if (i > 0) {
      EXPECT_GE(buffer.m.offset, previousOffset + buffer.length);
    }
    previousOffset = buffer.m.offset;
    // Compares the whole flag word, so a new buffer must also be neither mapped, queued nor done.
    EXPECT_EQ(static_cast<uint32_t>(V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC | V4L2_BUF_FLAG_TSTAMP_SRC_SOE), buffer.flags);
  }
  // Valid indexes are 0 to 3, which makes 4 the first one past the end.
  v4l2_buffer past = CaptureBuffer(4);
  EXPECT_EQ(EINVAL, file_.Call(VIDIOC_QUERYBUF, past));

  // Asks again without freeing the first four buffers, which is allowed while the queue is not
  // streaming.
  request = BufferRequest(100);
  ASSERT_EQ(0, file_.Call(VIDIOC_REQBUFS, request));
  EXPECT_EQ(32u, request.count) << "capped, as uvcvideo caps it";
  request = BufferRequest(0);
  ASSERT_EQ(0, file_.Call(VIDIOC_REQBUFS, request));
  v4l2_buffer gone = CaptureBuffer(0);
  EXPECT_EQ(EINVAL, file_.Call(VIDIOC_QUERYBUF, gone)) << "count 0 frees them";
}

TEST_F(FakeBufferQueue, OnlyMmapCaptureBuffersAreOffered) {
  v4l2_requestbuffers request = BufferRequest(2);
  request.memory = V4L2_MEMORY_USERPTR;
  EXPECT_EQ(EINVAL, file_.Call(VIDIOC_REQBUFS, request));
  // Built anew so that the buffer type is the only wrong field in the second request.
  request = BufferRequest(2);
  request.type = V4L2_BUF_TYPE_VIDEO_OUTPUT;
  EXPECT_EQ(EINVAL, file_.Call(VIDIOC_REQBUFS, request));
}

TEST_F(FakeBufferQueue, MappingsFollowTheOffsetsAndShowInTheFlags) {
  // The helper requests the buffers and maps them as well, so the mapped flag is already set on
  // the next line.
  Buffers buffers(*io_, file_, 2);
  EXPECT_TRUE(FlagsOf(0) & V4L2_BUF_FLAG_MAPPED);
  v4l2_buffer buffer = CaptureBuffer(1);
  ASSERT_EQ(0, file_.Call(VIDIOC_QUERYBUF, buffer));
  EXPECT_EQ(MAP_FAILED, io_->Mmap(buffer.length, PROT_READ, MAP_PRIVATE, file_.fd(), buffer.m.offset))
      << "a private mapping";
  // Mmap reports failure as the system call does, through MAP_FAILED and errno, so errno has to be
  // read before any other call can change it.
  EXPECT_EQ(EINVAL, errno);
  // The offset is still page-aligned and lies inside buffer 1, so it can be refused only for not
  // being the start of a buffer.
  EXPECT_EQ(MAP_FAILED, io_->Mmap(buffer.length, PROT_READ, MAP_SHARED, file_.fd(), buffer.m.offset + 4096))
      << "an offset that starts no buffer";
  EXPECT_EQ(MAP_FAILED, io_->Mmap(buffer.length, PROT_READ, MAP_SHARED, 12345, 0));
  EXPECT_EQ(EBADF, errno);
}

TEST_F(FakeBufferQueue, BuffersMoveFromDequeuedToQueuedToDoneAndBack) {
  Buffers buffers(*io_, file_, 2);
  // Only one of the two buffers is queued, so a single frame uses up the queue and the second
  // Dequeue further down finds nothing.
  ASSERT_EQ(0, Queue(0));
  EXPECT_TRUE(FlagsOf(0) & V4L2_BUF_FLAG_QUEUED);
  EXPECT_EQ(EINVAL, Queue(0)) << "queued twice";
  EXPECT_EQ(EINVAL, Queue(2)) << "no such buffer";
  ASSERT_EQ(0, StreamOn(file_));
  ASSERT_EQ(1, io_->ProduceFrames("/dev/video0", 1));
  EXPECT_TRUE(FlagsOf(0) & V4L2_BUF_FLAG_DONE);
  EXPECT_EQ(EINVAL, Queue(0)) << "done, not yet dequeued";

  v4l2_buffer buffer;
  ASSERT_EQ(0, Dequeue(&buffer));
  EXPECT_EQ(0u, buffer.index);
  EXPECT_TRUE(buffer.flags & V4L2_BUF_FLAG_DONE);
  // The struct handed to the caller still carries the done flag, while the queue's own record of
  // the buffer has already dropped it.
  EXPECT_FALSE(FlagsOf(0) & (V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_QUEUED));
  // EAGAIN means the stream is running but has no finished frame. Once streaming stops the same
  // call gives EINVAL instead.
  EXPECT_EQ(EAGAIN, Dequeue(&buffer)) << "non-blocking, nothing done";
  EXPECT_EQ(0, Queue(0)) << "dequeued buffers can be queued again";
}

TEST_F(FakeBufferQueue, FramesFillBuffersInTheOrderTheyWereQueued) {
  Buffers buffers(*io_, file_, 3);
  // The order differs from the index order, so a queue that simply filled the lowest free index
  // would fail here.
  for (uint32_t index : {2u, 0u, 1u}) ASSERT_EQ(0, Queue(index));
  ASSERT_EQ(0, StreamOn(file_));
  ASSERT_EQ(3, io_->ProduceFrames("/dev/video0", 3));
  for (uint32_t index : {2u, 0u, 1u}) {
    v4l2_buffer buffer;
    ASSERT_EQ(0, Dequeue(&buffer));
    EXPECT_EQ(index, buffer.index);
  }
}

TEST_F(FakeBufferQueue, StreamOffReturnsEveryBuffer) {
  Buffers buffers(*io_, file_, 3);
  buffers.QueueAll();
  ASSERT_EQ(0, StreamOn(file_));
  // One frame for three queued buffers leaves one done and two queued, so StreamOff has to take
  // back buffers in both states.
  ASSERT_EQ(1, io_->ProduceFrames("/dev/video0", 1));
  ASSERT_EQ(0, StreamOff(file_));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(FlagsOf(i) & (V4L2_BUF_FLAG_DONE | V4L2_BUF_FLAG_QUEUED)) << i;
  v4l2_buffer buffer;
  EXPECT_EQ(EINVAL, Dequeue(&buffer)) << "not streaming";
  buffers.QueueAll();  // all dequeued, so each can be queued again
}

TEST_F(FakeBufferQueue, StreamingNeedsBuffersAndHoldsThem) {
  // Has to come before the Buffers object below, which requests the buffers that StreamOn misses
  // here.
  EXPECT_EQ(EINVAL, StreamOn(file_)) << "no buffers";
  Buffers buffers(*io_, file_, 2);
  // Nothing has been queued yet: having requested buffers is enough to start.
  ASSERT_EQ(0, StreamOn(file_));
  EXPECT_EQ(0, StreamOn(file_)) << "already streaming";
  v4l2_requestbuffers request = BufferRequest(4);
  // The number of buffers cannot change during streaming, so a program has to stop the stream
  // first.
  EXPECT_EQ(EBUSY, file_.Call(VIDIOC_REQBUFS, request));
  ASSERT_EQ(0, StreamOff(file_));
  EXPECT_EQ(0, StreamOff(file_)) << "already stopped";
}

// The file that requested buffers owns the queue; another open file may look but not touch.
TEST_F(FakeBufferQueue, AnotherFileCannotUseTheOwnersQueue) {
  File other(*io_, "/dev/video0");
  Buffers buffers(*io_, file_, 2);
  v4l2_requestbuffers request = BufferRequest(2);
  EXPECT_EQ(EBUSY, other.Call(VIDIOC_REQBUFS, request));
  v4l2_buffer buffer = CaptureBuffer(0);
  EXPECT_EQ(0, other.Call(VIDIOC_QUERYBUF, buffer)) << "anyone may query";
  EXPECT_EQ(EBUSY, other.Call(VIDIOC_QBUF, buffer));
  EXPECT_EQ(EBUSY, other.Call(VIDIOC_DQBUF, buffer));
  EXPECT_EQ(EBUSY, StreamOn(other));
  // This is the very format the camera already has, so the refusal comes from the other file's
  // ownership and not from the values.
  EXPECT_EQ(EBUSY, SetFormat(other, V4L2_PIX_FMT_YUYV, 320, 240));
}

TEST_F(FakeBufferQueue, ClosingTheOwnerFreesTheQueueForOthers) {
  // Opened before the owner and kept open throughout, so it is the owner's close that makes the
  // difference and not a fresh open.
  File other(*io_, "/dev/video0");
  {
    // Closed at the end of this inner scope while still streaming, so closing has to end the
    // stream as well as release the buffers.
    File owner(*io_, "/dev/video0");
    v4l2_requestbuffers request = BufferRequest(2);
    ASSERT_EQ(0, owner.Call(VIDIOC_REQBUFS, request));
    ASSERT_EQ(0, StreamOn(owner));
  }
  v4l2_requestbuffers request = BufferRequest(2);
  EXPECT_EQ(0, other.Call(VIDIOC_REQBUFS, request));
}

// A mapping stays usable after the buffers are freed, as the kernel keeps mapped memory alive.
TEST_F(FakeBufferQueue, AMappingOutlivesFreedBuffers) {
  v4l2_requestbuffers request = BufferRequest(1);
  ASSERT_EQ(0, file_.Call(VIDIOC_REQBUFS, request));
  v4l2_buffer buffer = CaptureBuffer(0);
  ASSERT_EQ(0, file_.Call(VIDIOC_QUERYBUF, buffer));
  void* address = io_->Mmap(buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, file_.fd(), buffer.m.offset);
  ASSERT_NE(MAP_FAILED, address);
  // Freeing succeeds although the buffer is still mapped.
  request = BufferRequest(0);
  ASSERT_EQ(0, file_.Call(VIDIOC_REQBUFS, request));
  // Writing the last byte would crash the test if the memory had gone with the buffer, so getting
  // past this line is the real check.
  static_cast<uint8_t*>(address)[buffer.length - 1] = 7;
  EXPECT_EQ(0, io_->Munmap(address, buffer.length));
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
