// Frames as a streaming fake camera delivers them: sequence numbers, timestamps, gaps, poll and
// waiting, on the camera's own clock (manual pacing) and in real time.
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "media/filters/camera/v4l2/fake/frame_clock.h"
#include "media/filters/camera/v4l2/fake/unique_fd.h"
#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

constexpr char kPath[] = "/dev/video0";
// 1'000'000'000 / 30, cut to whole nanoseconds.
constexpr int64_t kIntervalNs = 33'333'333;  // 1/30 s

struct Frame {
  uint32_t sequence;
  int64_t timestampNs;
  uint32_t flags;
};

// A camera streaming into `bufferCount` queued buffers.
class Stream {
 public:
  // The default flags include O_NONBLOCK, so a dequeue with no frame done returns an error instead
  // of waiting; DrainSequences depends on that to end. Tests of blocking pass O_RDWR alone.
  Stream(const std::string& description, FramePacing pacing, uint32_t bufferCount = 4, int flags = O_RDWR | O_NONBLOCK)
      : io_(FakeSet({Described(description)}, pacing)), file_(*io_, kPath, flags), buffers_(*io_, file_, bufferCount) {
    // Queued before STREAMON so that the first frame finds a buffer to fill; a frame that finds
    // none queued is lost.
    buffers_.QueueAll();
    EXPECT_EQ(0, StreamOn(file_));
  }

  FakeDeviceIo& io() { return *io_; }
  const File& file() const { return file_; }

  // Dequeues one frame and queues its buffer again; 0 or the errno.
  int Next(Frame* frame) {
    // VIDIOC_DQBUF fills in which buffer was dequeued, and the same struct then names that buffer
    // to VIDIOC_QBUF. The frame's values are copied out between the two calls, before the second
    // can change them. When the dequeue fails, `frame` is left as it was.
    v4l2_buffer buffer = CaptureBuffer();
    if (int error = file_.Call(VIDIOC_DQBUF, buffer)) return error;
    *frame = {buffer.sequence, Nanoseconds(buffer.timestamp), buffer.flags};
    return file_.Call(VIDIOC_QBUF, buffer);
  }
  // Reads until the first error of any kind, which for a non-blocking stream with manual pacing
  // means that the frames already made are used up. On a blocking stream the last Next would wait
  // for a frame that nobody makes.
  std::vector<uint32_t> DrainSequences() {
    std::vector<uint32_t> sequences;
    Frame frame;
    while (Next(&frame) == 0) sequences.push_back(frame.sequence);
    return sequences;
  }

 private:
  // The order of these members matters: file_ is opened on io_, and buffers_ uses both. They are
  // destroyed in reverse, so the buffers go first and the device last.
  std::unique_ptr<FakeDeviceIo> io_;
  File file_;
  Buffers buffers_;
};

constexpr char kCamera[] = "format YUYV\nsize 160x120 interval 1/30\n";

TEST(FakeStreaming, FramesCountUpOnTheCamerasClock) {
  const int64_t before = MonotonicNow();
  Stream stream(kCamera, FramePacing::Manual);
  // Three frames fit into the four queued buffers, so none is lost before the test reads them.
  ASSERT_EQ(3, stream.io().ProduceFrames(kPath, 3));
  std::vector<Frame> frames(3);
  for (Frame& frame : frames) ASSERT_EQ(0, stream.Next(&frame));
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(i, frames[i].sequence);
    EXPECT_TRUE(frames[i].flags & V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC);
    if (i > 0) {
      // A v4l2_buffer carries its time as a timeval, in whole microseconds. An interval of
      // 33'333'333 ns therefore shows up as 33'333'000 or 33'334'000, less than 1000 ns off.
      EXPECT_NEAR(kIntervalNs, frames[i].timestampNs - frames[i - 1].timestampNs, 1000);  // µs rounding
    }
  }
  EXPECT_GT(frames[0].timestampNs, before) << "CLOCK_MONOTONIC, one interval after STREAMON";
}

// One row of the gap test: `extra` is appended to kCamera's description, and `sequences` is what a
// reader should see.
struct GapCase {
  const char* name;
  const char* extra;  // description lines
  uint32_t buffers;
  // Frame times that pass, including those whose frame is dropped: with "drop frames 1-3", six
  // frame times deliver three frames, 0, 4 and 5.
  int frameTimes;
  std::vector<uint32_t> sequences;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// messages instead of its raw bytes.
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class FakeStreamingGaps : public ::testing::TestWithParam<GapCase> {};

// The sequence number counts frame times rather than deliveries, so a reader can tell how many
// frames it missed from the jump between two numbers. All frame times pass before the first
// dequeue, so no buffer comes back in the meantime and the buffer count alone limits what can be
// held.
TEST_P(FakeStreamingGaps, MissingFramesLeaveGapsInTheSequence) {
  const GapCase& c = GetParam();
  Stream stream(std::string(kCamera) + c.extra, FramePacing::Manual, c.buffers);
  stream.io().ProduceFrames(kPath, c.frameTimes);
  EXPECT_EQ(c.sequences, stream.DrainSequences());
}

// The first three cases have more buffers (8) than frame times, so a gap there can come from the
// description alone; the last has no drop lines and runs short of buffers instead.
INSTANTIATE_TEST_SUITE_P(
    Drops, FakeStreamingGaps,
    ::testing::Values(GapCase{"None", "", 8, 5, {0, 1, 2, 3, 4}},
                      GapCase{"DescribedRange", "drop frames 1-3\n", 8, 6, {0, 4, 5}},
                      GapCase{"SeveralRanges", "drop frames 0\ndrop frames 2-2\ndrop frames 4-5\n", 8, 7, {1, 3, 6}},
                      // With no buffer queued the frame is lost: two buffers fill, the rest is lost.
                      GapCase{"NoBufferQueued", "", 2, 5, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FakeStreaming, ASecondStreamStartsCountingAgain) {
  Stream stream(kCamera, FramePacing::Manual);
  stream.io().ProduceFrames(kPath, 3);
  // STREAMOFF takes every buffer off the queues, including the three that are filled but not read.
  // Their frames are gone, and the buffers must be queued again before the next stream can fill
  // them.
  ASSERT_EQ(0, StreamOff(stream.file()));
  ASSERT_EQ(0, stream.io().ProduceFrames(kPath, 1)) << "not streaming";
  for (uint32_t i = 0; i < 4; ++i) {
    v4l2_buffer buffer = CaptureBuffer(i);
    ASSERT_EQ(0, stream.file().Call(VIDIOC_QBUF, buffer));
  }
  ASSERT_EQ(0, StreamOn(stream.file()));
  stream.io().ProduceFrames(kPath, 2);
  // Neither the old frames 0 to 2 nor the frame time asked for between the streams shows up in the
  // new count.
  EXPECT_EQ((std::vector<uint32_t>{0, 1}), stream.DrainSequences());
}

TEST(FakeStreaming, PollReportsErrorsUntilStreamingAndFramesWhenDone) {
  auto io = FakeSet({Described(kCamera)});
  File file(*io, kPath);
  pollfd entry{file.fd(), POLLIN, 0};
  ASSERT_EQ(1, io->Poll(&entry, 1, 0));
  EXPECT_EQ(POLLERR, entry.revents) << "not streaming";
  Buffers buffers(*io, file, 2);
  ASSERT_EQ(0, StreamOn(file));
  ASSERT_EQ(1, io->Poll(&entry, 1, 0));
  EXPECT_EQ(POLLERR, entry.revents) << "streaming, but nothing queued since REQBUFS";
  buffers.QueueAll();
  // Time-out 0 makes each poll in this test a look at the present state: 0 means that nothing is
  // ready, 1 that the entry has something in revents.
  EXPECT_EQ(0, io->Poll(&entry, 1, 0)) << "waiting for a frame";
  ASSERT_EQ(1, io->ProduceFrames(kPath, 1));
  ASSERT_EQ(1, io->Poll(&entry, 1, 0));
  EXPECT_EQ(POLLIN, entry.revents) << "what was asked for";
  // POLLOUT is asked for as well but must not come back, since a capture stream has nothing to
  // write. POLLIN and POLLRDNORM are both reported when both are asked for.
  entry.events = POLLIN | POLLRDNORM | POLLOUT;
  ASSERT_EQ(1, io->Poll(&entry, 1, 0));
  EXPECT_EQ(POLLIN | POLLRDNORM, entry.revents);
  v4l2_buffer buffer = CaptureBuffer();
  ASSERT_EQ(0, file.Call(VIDIOC_DQBUF, buffer));
  EXPECT_EQ(0, io->Poll(&entry, 1, 0)) << "nothing done after the dequeue";
}

// A program polls its camera together with a descriptor of its own that wakes it to stop.
TEST(FakeStreaming, PollWaitsOnFakeAndRealDescriptorsTogether) {
  Stream stream(kCamera, FramePacing::Manual);
  UniqueFd wake(eventfd(0, EFD_CLOEXEC));
  ASSERT_TRUE(wake.IsValid());
  std::thread waker([&] {
    uint64_t one = 1;
    // The pause gives the main thread time to be inside Poll when the wake-up comes. The result is
    // the same if it is late, as the eventfd stays readable once written.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(static_cast<ssize_t>(sizeof(one)), write(wake.Get(), &one, sizeof(one)));
  });
  // No frame has been produced yet, so the wake descriptor alone can end this poll. The ten
  // seconds are a limit for a failing run, not a time the test expects to spend.
  pollfd entries[] = {{stream.file().fd(), POLLIN, 0}, {wake.Get(), POLLIN, 0}};
  EXPECT_EQ(1, stream.io().Poll(entries, 2, 10'000));
  waker.join();
  EXPECT_EQ(0, entries[0].revents);
  EXPECT_EQ(POLLIN, entries[1].revents);

  // The eventfd was not read, so it is still readable; left in the set, it would end the next poll
  // at once, without a frame.
  entries[1].fd = -1;  // ignored, as poll(2) ignores it
  // It does not matter whether the frame is made before or during the poll: once done, it stays
  // ready until it is dequeued.
  std::thread producer([&] { stream.io().ProduceFrames(kPath, 1); });
  EXPECT_EQ(1, stream.io().Poll(entries, 2, 10'000));
  producer.join();
  EXPECT_EQ(POLLIN, entries[0].revents);
}

TEST(FakeStreaming, ABlockingDequeueWaitsForTheNextFrameOrTheEndOfTheStream) {
  // Opened without O_NONBLOCK, so that DQBUF waits.
  Stream stream(kCamera, FramePacing::Manual, 4, O_RDWR);
  std::thread producer([&] { stream.io().ProduceFrames(kPath, 1); });
  Frame frame;
  EXPECT_EQ(0, stream.Next(&frame));
  producer.join();

  std::thread stopper([&] {
    // Lets the main thread reach its dequeue first, so that STREAMOFF has a waiter to wake. Next
    // queued the buffer again, so the stream has buffers but no frame done.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    StreamOff(stream.file());
  });
  v4l2_buffer buffer = CaptureBuffer();
  EXPECT_EQ(EINVAL, stream.file().Call(VIDIOC_DQBUF, buffer)) << "woken by STREAMOFF";
  stopper.join();
}

// In real time the node's own thread delivers the frames; their timestamps lie on the camera's
// frame grid, one or more whole intervals apart (more only if this machine lagged).
TEST(FakeStreaming, RealTimeFramesArriveOnTheIntervalGrid) {
  Stream stream(kCamera, FramePacing::RealTime, 4, O_RDWR);
  std::vector<Frame> frames(5);
  for (Frame& frame : frames) ASSERT_EQ(0, stream.Next(&frame));
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GT(frames[i].sequence, frames[i - 1].sequence);
    const int64_t apart = frames[i].timestampNs - frames[i - 1].timestampNs;
    // Rounds to the nearest whole number of intervals by adding half of one before dividing:
    // 66'667'000 ns apart gives 83'333'666 / 33'333'333, cut to 2.
    const int64_t intervals = (apart + kIntervalNs / 2) / kIntervalNs;
    EXPECT_GE(intervals, 1);
    EXPECT_NEAR(intervals * kIntervalNs, apart, 1000 * intervals);
    // A late frame skips as many sequence numbers as intervals, so number and timestamp stay in
    // step even on a slow machine.
    EXPECT_EQ(frames[i].sequence - frames[i - 1].sequence, static_cast<uint32_t>(intervals));
  }
  EXPECT_LE(frames.back().timestampNs, MonotonicNow()) << "never stamped in the future";
}

// Streams start and stop while the frame thread runs and another file of the node asks about it;
// nothing is left behind (the sanitizer builds check the threads and the memory).
TEST(FakeStreaming, StartingAndStoppingInRealTimeLeavesNothingBehind) {
  // At a frame each millisecond, the frame thread is likely to be at work whenever a stream starts
  // or stops.
  auto io = FakeSet({Described("format MJPG\nsize 320x240 interval 1/1000\n")}, FramePacing::RealTime);
  // Atomic because one thread sets it while the other reads it. `frames` can be a plain int, since
  // the main thread reads it after joining the thread that counts.
  std::atomic<bool> done = false;
  int frames = 0;
  std::thread streamer([&] {
    for (int round = 0; round < 6; ++round) {
      File file(*io, kPath, O_RDWR | O_NONBLOCK);
      Buffers buffers(*io, file, 2);
      buffers.QueueAll();
      ASSERT_EQ(0, StreamOn(file));
      pollfd entry{file.fd(), POLLIN, 0};
      v4l2_buffer buffer = CaptureBuffer();
      // Each round must get one frame within five seconds, which is why the total at the end is
      // exactly 6.
      if (io->Poll(&entry, 1, 5000) == 1 && file.Call(VIDIOC_DQBUF, buffer) == 0) ++frames;
      if (round % 2 == 0) StreamOff(file);  // else closing the file ends the stream
    }
    done = true;
  });
  std::thread watcher([&] {
    while (!done) {
      // Opened and closed on each pass, so that the node's list of files changes while the other
      // file streams.
      File file(*io, kPath);
      v4l2_format format{};
      format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      EXPECT_EQ(0, file.Call(VIDIOC_G_FMT, format));
      pollfd entry{file.fd(), POLLIN, 0};
      io->Poll(&entry, 1, 1);
    }
  });
  streamer.join();
  watcher.join();
  EXPECT_EQ(6, frames);
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
