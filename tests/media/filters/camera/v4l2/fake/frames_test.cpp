// What the frames hold: the moving test picture in YUYV, the same picture as JPEG (with and
// without Huffman tables), and the described corrupt frames.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/frame_renderer.h"
#include "media/filters/camera/v4l2/fake/pixel_formats.h"
#include "media/filters/camera/v4l2/fake/test_picture.h"
#include "tests/media/filters/camera/v4l2/fake/fake_camera_support.h"

namespace ombrix::media::v4l2::fake::testing {
namespace {

// Checks the bytes of the frames a fake camera delivers: raw formats must hold the test picture,
// JPEGs must decode to it, and described corruption must cut the right frames short. Capture runs
// a whole stream and returns copies, which the tests examine after the camera is gone.
// FakeRawFrames dequeues and requeues by itself, because it is about buffers being used again. Its
// expected bytes are packed in ExpectedRaw from the planes DrawTestPicture draws. The test of the
// block's place calls FrameRenderer directly, with no device between.
constexpr char kPath[] = "/dev/video0";

// One dequeued frame. bytes holds just the filled part and length is the size of the whole buffer,
// so comparing them shows whether a raw frame was cut short.
struct Captured {
  std::vector<uint8_t> bytes;
  uint32_t sequence = 0;
  uint32_t flags = 0;
  uint32_t length = 0;
};

// Streams `count` frames on the camera's clock and keeps copies of them.
std::vector<Captured> Capture(const std::string& description, uint32_t count) {
  auto io = FakeSet({Described(description)});
  File file(*io, kPath);
  // One buffer per frame lets all of them be produced before any is dequeued and queued again.
  Buffers buffers(*io, file, count);
  buffers.QueueAll();
  EXPECT_EQ(0, StreamOn(file));
  EXPECT_EQ(static_cast<int>(count), io->ProduceFrames(kPath, static_cast<int>(count)));
  std::vector<Captured> frames;
  v4l2_buffer buffer = CaptureBuffer();
  // The file is non-blocking, so once the filled buffers are used up the call fails and the loop
  // ends instead of waiting.
  while (file.Call(VIDIOC_DQBUF, buffer) == 0) {
    const std::span<const uint8_t> bytes = buffers.Bytes(buffer);
    // Copied, because the mapped memory goes away with buffers when this function returns.
    frames.push_back({{bytes.begin(), bytes.end()}, buffer.sequence, buffer.flags, buffer.length});
    // Dequeuing filled in the struct, so each call starts from a clean request.
    buffer = CaptureBuffer();
  }
  return frames;
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> grey;
};

// Gives the luma as one byte per pixel, or nullopt if the header or the picture data does not
// decode. The handle is destroyed on every way out.
std::optional<Decoded> DecodeJpeg(const std::vector<uint8_t>& jpeg) {
  std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
  Decoded out;
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle.get(), jpeg.data(), jpeg.size(), &out.width, &out.height, &subsampling,
                          &colourspace) != 0)
    return std::nullopt;
  out.grey.resize(static_cast<size_t>(out.width) * out.height);
  // The 0 after the width is the pitch and means rows packed without padding. Stopping on warnings
  // makes damaged data a failure, where the decoder would otherwise fill the gaps and report a
  // picture.
  if (tjDecompress2(handle.get(), jpeg.data(), jpeg.size(), out.grey.data(), out.width, 0, out.height, TJPF_GRAY,
                    TJFLAG_STOPONWARNING) != 0)
    return std::nullopt;
  return out;
}

// Whether a DHT segment comes before the start of scan.
bool HasHuffmanTables(const std::vector<uint8_t>& jpeg) {
  // Starts behind the two-byte start-of-image marker, which has no length field. The bound keeps
  // the marker and the length, four bytes, inside the data.
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (jpeg[at + 1] == 0xC4) return true;
    // After the start of scan comes compressed data that cannot be walked by segment lengths, so
    // the search ends here.
    if (jpeg[at + 1] == 0xDA) return false;
    // The big-endian length counts its own two bytes but not the marker's two: length bytes 00 43
    // mean 67, and the next marker is 69 bytes on.
    at += 2 + (static_cast<size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
  }
  return false;
}

bool EndsWithEndOfImage(const std::vector<uint8_t>& jpeg) {
  // The size is checked first, as size() - 2 would wrap round on a shorter vector.
  return jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9;
}

TEST(FakeFrames, YuyvFramesCarryARampAndAMovingPicture) {
  const std::vector<Captured> frames = Capture("format YUYV\nsize 320x240 interval 1/30\n", 2);
  ASSERT_EQ(2u, frames.size());
  const std::vector<uint8_t>& bytes = frames[0].bytes;
  ASSERT_EQ(320u * 240 * 2, bytes.size());
  // The byte offset of the bottom row, 152960. The checks below need a row where the ramp is seen
  // without the moving block.
  const size_t lastRow = 239 * 320 * 2;
  EXPECT_EQ(16, bytes[lastRow]) << "the ramp starts at video black";
  EXPECT_EQ(235, bytes[lastRow + 319 * 2]) << "and ends at video white";
  // Luma sits at the even bytes, two per pixel. Neighbours may be equal, since 320 pixels share
  // the 220 levels from 16 to 235.
  for (size_t x = 1; x < 320; ++x) ASSERT_LE(bytes[lastRow + (x - 1) * 2], bytes[lastRow + x * 2]) << x;
  EXPECT_EQ(128, bytes[lastRow + 1]) << "grey: no colour";
  EXPECT_NE(frames[0].bytes, frames[1].bytes) << "the picture moves";
}

struct MjpgCase {
  const char* name;
  const char* description;
  bool huffmanTables;
};

void PrintTo(const MjpgCase& c, std::ostream* os) { *os << c.name; }

class FakeMjpgFrames : public ::testing::TestWithParam<MjpgCase> {};

// The frames without Huffman tables must decode to the same picture, with the decoder supplying
// the standard tables.
TEST_P(FakeMjpgFrames, DecodeToTheTestPicture) {
  const std::vector<Captured> frames = Capture(GetParam().description, 2);
  ASSERT_EQ(2u, frames.size());
  for (const Captured& frame : frames) {
    EXPECT_EQ(GetParam().huffmanTables, HasHuffmanTables(frame.bytes));
    EXPECT_TRUE(EndsWithEndOfImage(frame.bytes));
    EXPECT_FALSE(frame.flags & V4L2_BUF_FLAG_ERROR);
    const std::optional<Decoded> decoded = DecodeJpeg(frame.bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(640, decoded->width);
    ASSERT_EQ(480, decoded->height);
    // The bottom row again. JPEG luma runs from 0 to 255, not from 16 to 235 as in the YUYV
    // frames, and the margin of 8 at both ends allows for compression loss.
    const uint8_t* ramp = &decoded->grey[479 * 640];
    EXPECT_LE(ramp[0], 8) << "full-range black";
    EXPECT_GE(ramp[639], 247) << "full-range white";
    EXPECT_LT(ramp[160], ramp[480]);
  }
  EXPECT_NE(frames[0].bytes, frames[1].bytes);
}

INSTANTIATE_TEST_SUITE_P(Tables, FakeMjpgFrames,
                         ::testing::Values(MjpgCase{"WithHuffmanTables", "format MJPG\nsize 640x480 interval 1/30\n",
                                                    true},
                                           MjpgCase{"WithoutHuffmanTables",
                                                    "format MJPG\nsize 640x480 interval 1/30\nmjpg no-dht\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The format and the corruption line are pasted into a description; flagged says whether the cut
// frames must also carry the error flag.
struct CorruptCase {
  const char* name;
  const char* format;
  const char* corruption;
  bool flagged;
};

void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class FakeCorruptFrames : public ::testing::TestWithParam<CorruptCase> {};

// Every second frame (sequence 1, 3) is cut short, flagged or not; the others are whole.
TEST_P(FakeCorruptFrames, EveryNthFrameIsCutShort) {
  const CorruptCase& c = GetParam();
  const std::string description = std::string("format ") + c.format + "\nsize 320x240 interval 1/30\n" + c.corruption;
  const std::vector<Captured> frames = Capture(description, 4);
  ASSERT_EQ(4u, frames.size());
  const bool mjpg = std::string(c.format) == "MJPG";
  for (const Captured& frame : frames) {
    const bool corrupt = frame.sequence % 2 == 1;
    EXPECT_EQ(corrupt && c.flagged, (frame.flags & V4L2_BUF_FLAG_ERROR) != 0) << frame.sequence;
    // A whole JPEG is normally shorter than its buffer, so its length proves nothing and the end
    // marker is looked for instead. A whole raw frame fills its buffer, so there the length is the
    // test.
    if (mjpg) {
      EXPECT_EQ(!corrupt, EndsWithEndOfImage(frame.bytes)) << frame.sequence;
    } else {
      EXPECT_EQ(corrupt, frame.bytes.size() < frame.length) << frame.sequence;
    }
  }
  EXPECT_LT(frames[1].bytes.size(), frames[0].bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Modes, FakeCorruptFrames,
                         ::testing::Values(CorruptCase{"MjpgTruncated", "MJPG", "corrupt every 2 truncated\n", false},
                                           CorruptCase{"MjpgFlagged", "MJPG", "corrupt every 2 flagged\n", true},
                                           CorruptCase{"YuyvTruncated", "YUYV", "corrupt every 2 truncated\n", false},
                                           CorruptCase{"YuyvFlagged", "YUYV", "corrupt every 2 flagged\n", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The test picture of frame `frame` packed in an uncompressed format, pixel by pixel.
std::vector<uint8_t> ExpectedRaw(uint32_t fourcc, uint32_t width, uint32_t height, uint64_t frame) {
  // The planes are 4:2:2: luma at full size, Cb and Cr at half the width but full height. Each
  // case below packs or thins out these samples.
  Planes422 planes;
  DrawTestPicture(width, height, frame, LevelRange::Video, &planes);
  const size_t luma = static_cast<size_t>(width) * height;
  const size_t halfWidth = width / 2;
  std::vector<uint8_t> out;
  auto chromaAt = [&](const std::vector<uint8_t>& plane, size_t row, size_t x) { return plane[row * halfWidth + x]; };
  switch (fourcc) {
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_UYVY: {
      const bool chromaFirst = fourcc == V4L2_PIX_FMT_UYVY;
      out.resize(2 * luma);
      for (size_t row = 0; row < height; ++row)
        for (size_t x = 0; x < width; ++x) {
          const size_t at = 2 * (row * width + x);
          // Two neighbouring pixels share a chroma pair, the even one carrying Cb and the odd one
          // Cr: pixels 4 and 5 both read column 2. That gives Y Cb Y Cr, or Cb Y Cr Y when chroma
          // comes first.
          const uint8_t chroma = chromaAt(x % 2 == 0 ? planes.cb : planes.cr, row, x / 2);
          out[at + (chromaFirst ? 1 : 0)] = planes.y[row * width + x];
          out[at + (chromaFirst ? 0 : 1)] = chroma;
        }
      return out;
    }
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_YUV420: {
      out = planes.y;
      // Keeps the luma in front and adds room for two quarter-size chroma planes: 64x48 has 3072
      // bytes of luma and 2 * 768 of chroma, 4608 in all.
      out.resize(luma * 3 / 2);
      const size_t quarter = halfWidth * (height / 2);
      for (size_t row = 0; row < height / 2; ++row)
        for (size_t x = 0; x < halfWidth; ++x) {
          // Going from 4:2:2 to 4:2:0 takes the even chroma rows as they are, without averaging:
          // output row 1 is source row 2.
          const uint8_t cb = chromaAt(planes.cb, 2 * row, x);
          const uint8_t cr = chromaAt(planes.cr, 2 * row, x);
          if (fourcc == V4L2_PIX_FMT_NV12) {
            // NV12 interleaves Cb and Cr in rows as long as the luma's. The other format stores
            // the whole Cb plane and then the whole Cr plane, which starts quarter bytes later.
            out[luma + row * width + 2 * x] = cb;
            out[luma + row * width + 2 * x + 1] = cr;
          } else {
            out[luma + row * halfWidth + x] = cb;
            out[luma + quarter + row * halfWidth + x] = cr;
          }
        }
      return out;
    }
    default:  // GREY
      return planes.y;
  }
}

class FakeRawFrames : public ::testing::TestWithParam<const char*> {};

// Two buffers go round, so each frame is written over one two frames old, and the block's old and
// new places overlap (and, once it wraps round, do not); then buffers are requested anew, whose
// memory holds no frame yet. Every frame must be the whole picture of its own sequence number.
TEST_P(FakeRawFrames, EveryFrameIsItsOwnPictureWhateverTheBufferHeldBefore) {
  const uint32_t fourcc = FourccFromText(GetParam());
  constexpr uint32_t kWidth = 64, kHeight = 48;
  auto io = FakeSet({Described(std::string("format ") + GetParam() + "\nsize 64x48 interval 1/30\n")});
  File file(*io, kPath);
  for (const int frames : {40, 3}) {
    Buffers buffers(*io, file, 2);
    // The test depends on exactly two buffers taking turns, so a different count has to stop it.
    ASSERT_EQ(2u, buffers.Count());
    buffers.QueueAll();
    ASSERT_EQ(0, StreamOn(file));
    for (int i = 0; i < frames; ++i) {
      // One frame at a time, so that the buffer queued at the end of each round is the one filled
      // two frames later.
      ASSERT_EQ(1, io->ProduceFrames(kPath, 1));
      v4l2_buffer buffer = CaptureBuffer();
      ASSERT_EQ(0, file.Call(VIDIOC_DQBUF, buffer));
      const std::span<const uint8_t> bytes = buffers.Bytes(buffer);
      // The expected picture is drawn from the buffer's own sequence number, not from i, so the
      // check does not depend on where a run starts counting.
      ASSERT_TRUE(std::ranges::equal(ExpectedRaw(fourcc, kWidth, kHeight, buffer.sequence), bytes))
          << "frame " << buffer.sequence << " of a run of " << frames;
      // Queued only after the comparison, because bytes looks straight into memory that a later
      // frame overwrites.
      ASSERT_EQ(0, file.Call(VIDIOC_QBUF, buffer));
    }
    ASSERT_EQ(0, StreamOff(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, FakeRawFrames, ::testing::Values("YUYV", "UYVY", "NV12", "YU12", "GREY"),
                         [](const auto& info) { return std::string(info.param); });

// Luma row `row` of a JPEG decoded to grey: the first pixel as bright as the block.
int BlockLeftInJpeg(std::span<const uint8_t> jpeg, int row) {
  const std::optional<Decoded> decoded = DecodeJpeg({jpeg.begin(), jpeg.end()});
  if (!decoded) return -2;
  for (int x = 0; x < decoded->width; ++x)
    if (decoded->grey[static_cast<size_t>(row) * decoded->width + x] >= 215) return x;
  return -1;
}

// JPEGs are kept by the block's place: frames that share it are the same JPEG, and every frame,
// past the block's first round too, shows the block where its own number puts it.
TEST(FakeFrames, MjpgFramesShowTheirOwnBlockPlace) {
  constexpr uint32_t kWidth = 320, kHeight = 240;
  // (240 - 60) / 2 = 90, a row the block has to cross, as this one row is all that BlockLeftInJpeg
  // looks at.
  const int row = (kHeight - kHeight / 4) / 2;
  // One renderer serves all 40 frames, so JPEGs it has kept can come up again.
  FrameRenderer renderer;
  std::map<uint32_t, std::vector<uint8_t>> byPlace;
  for (uint64_t frame = 0; frame < 40; ++frame) {
    const std::span<const uint8_t> jpeg = renderer.Render({V4L2_PIX_FMT_MJPEG, kWidth, kHeight, frame, false}).jpeg;
    const uint32_t place = MovingBlockLeft(kWidth, frame);
    // Compression blurs the block's edge, hence the two pixels of leeway.
    EXPECT_NEAR(static_cast<int>(place), BlockLeftInJpeg(jpeg, row), 2) << "frame " << frame;
    // emplace leaves an existing entry alone, so kept is the JPEG first seen at this place, and
    // first is false when the block has returned to it.
    auto [kept, first] = byPlace.emplace(place, std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
    if (!first) {
      EXPECT_TRUE(std::ranges::equal(kept->second, jpeg)) << "frame " << frame;
    }
  }
  // Without a repeated place the comparison above would never have run.
  EXPECT_LT(byPlace.size(), 40u) << "the block comes back to places it had";
}

// Formats that carry no picture still fill whole frames.
TEST(FakeFrames, FormatsWithoutAPictureFillTheirFrames) {
  const std::vector<Captured> frames = Capture("format BA81\nsize 64x48 interval 1/30\n", 1);
  ASSERT_EQ(1u, frames.size());
  // This format has one byte per pixel, so a full frame is 3072 bytes.
  EXPECT_EQ(64u * 48, frames[0].bytes.size());
}

}  // namespace
}  // namespace ombrix::media::v4l2::fake::testing
