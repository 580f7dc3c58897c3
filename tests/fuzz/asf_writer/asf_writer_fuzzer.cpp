// The ASF writer driven by a script of Write, EndStream and Finalise calls with hostile stream
// numbers, sizes and times, into a memory output that may fill up. Whatever the calls, each
// result is one the writer documents, the file is its header, a data object of whole packets
// that an independent reader parses, and after Finalise the header counts those packets.
//
// Input: two bytes of packet size, two of frame interval (ms), a byte of output budget, then
// operations: 0 Write (stream byte, time: a mode byte and 2 bytes, key byte, size mode byte,
// 2-byte size), 1 EndStream (stream byte), 2 Finalise. Times are mostly steps in ms from the
// stream's last time, forwards or backwards (a far time makes a long index, which is slow to
// fuzz), sometimes the extremes of the clock.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "media/filters/asf_mux/writer/asf_writer.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/test_outputs.h"

using namespace ombrix::media::asf;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  template <typename T>
  T Take() {
    T value{};
    const std::size_t count = std::min(sizeof(T), size_ - std::min(at_, size_));
    std::memcpy(&value, data_ + at_, count);
    at_ += sizeof(T);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

FileDescription Description(std::uint32_t packetSize, REFERENCE_TIME frameInterval) {
  FileDescription file;
  VideoStream video;
  video.width = 176;
  video.height = 144;
  video.fourcc = 0x32564D57;  // WMV2
  video.frameInterval = frameInterval;
  AudioStream audio;
  audio.format = {WAVE_FORMAT_PCM, 2, 22050, 44100, 2, 8, 0};
  file.streams = {video, audio};
  file.packetSize = packetSize;
  return file;
}

// Shared, so that an object one byte over the limit costs no allocation per run.
std::span<const std::uint8_t> Bytes(std::size_t size) {
  static const std::vector<std::uint8_t> bytes(kMaxObjectSize + 16, 0x5A);
  return std::span(bytes).first(size);
}

std::size_t ObjectSize(Input& in) {
  const std::uint8_t mode = in.Take<std::uint8_t>();
  const std::uint16_t size = in.Take<std::uint16_t>();
  // Mostly small objects; sometimes just over the limit, which must be refused without writing.
  return mode == 0xFF ? kMaxObjectSize + 1 + size % 8 : size;
}

REFERENCE_TIME ObjectTime(Input& in, REFERENCE_TIME& last) {
  const std::uint8_t mode = in.Take<std::uint8_t>();
  const auto step = in.Take<std::int16_t>();
  static constexpr REFERENCE_TIME kExtremes[] = {std::numeric_limits<REFERENCE_TIME>::min(),
                                                 std::numeric_limits<REFERENCE_TIME>::max(),
                                                 -1,
                                                 0,
                                                 REFERENCE_TIME{1} << 62,
                                                 -(REFERENCE_TIME{1} << 62)};
  if (mode >= 0xF8) return last = kExtremes[mode % std::size(kExtremes)];
  const REFERENCE_TIME unit = mode & 1 ? UNITS_PER_MILLISECOND : 1;  // steps of ms or of 100 ns
  last = std::clamp<REFERENCE_TIME>(last, -(REFERENCE_TIME{1} << 50), REFERENCE_TIME{1} << 50) +
         REFERENCE_TIME{step} * unit;
  return last;
}

bool Expected(HRESULT hr, bool failed) { return hr == S_OK || hr == S_FALSE || hr == E_INVALIDARG || failed; }

// A finalised file: header, data object and index, the header counting the packets. A file whose
// output failed: whatever packets were whole, and at most the index after them.
void CheckFile(const std::vector<std::uint8_t>& bytes, std::uint32_t packetSize, bool finalised,
               std::uint64_t packetCount) {
  using testing::Le;
  if (bytes.size() < 30) std::abort();
  const std::size_t headerSize = Le(bytes, 16, 8);
  const std::size_t firstPacket = headerSize + kDataObjectHeaderSize;
  if (bytes.size() < firstPacket || testing::GuidAt(bytes, headerSize) != kDataObject) std::abort();
  std::size_t dataBytes = bytes.size() - firstPacket;
  if (finalised) {
    dataBytes = Le(bytes, headerSize + 16, 8) - kDataObjectHeaderSize;
    if (dataBytes / packetSize != packetCount) std::abort();
  }
  const std::size_t packets = dataBytes / packetSize;
  const std::size_t rest = bytes.size() - firstPacket - packets * packetSize;
  if (rest != 0 && (rest < 24 || testing::GuidAt(bytes, firstPacket + packets * packetSize) != kSimpleIndexObject))
    std::abort();
  if (dataBytes % packetSize != 0 && finalised) std::abort();
  const testing::DataRead read = testing::ReadData(bytes, firstPacket, packetSize, packets);
  if (!read.error.empty()) std::abort();
  if (finalised) {
    const auto children = testing::ObjectsIn(bytes, 30, headerSize);
    const auto properties = testing::FindObject(children, kFilePropertiesObject);
    if (!properties || Le(bytes, properties->offset + 56, 8) != packets) std::abort();
    if (Le(bytes, properties->offset + 40, 8) != bytes.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint32_t packetSize = 100 + in.Take<std::uint16_t>() % 4000;
  const REFERENCE_TIME frameInterval = REFERENCE_TIME{in.Take<std::uint16_t>()} * 10'000;
  const std::uint8_t budgetByte = in.Take<std::uint8_t>();
  const std::size_t budget = budgetByte == 0 ? std::numeric_limits<std::size_t>::max() : std::size_t{budgetByte} * 256;

  auto record = std::make_shared<testing::OutputRecord>();
  std::unique_ptr<AsfWriter> writer;
  const HRESULT started = AsfWriter::Start(Description(packetSize, frameInterval),
                                           std::make_unique<testing::MemoryOutput>(record, budget), &writer);
  if (FAILED(started)) {
    if (started != kDiskFullResult || writer) std::abort();
    return 0;
  }

  bool finalised = false;
  REFERENCE_TIME lastTime[3] = {};
  for (int operations = 0; !in.empty() && operations < 256; ++operations) {
    HRESULT hr = S_OK;
    switch (in.Take<std::uint8_t>() % 3) {
      case 0: {
        const std::size_t stream = in.Take<std::uint8_t>() % 3;  // 2 is not a stream
        const REFERENCE_TIME time = ObjectTime(in, lastTime[stream]);
        const bool key = in.Take<std::uint8_t>() & 1;
        hr = writer->Write(stream, time, key, Bytes(ObjectSize(in)));
        break;
      }
      case 1:
        hr = writer->EndStream(in.Take<std::uint8_t>() % 2);
        break;
      default:
        hr = writer->Finalise();
        finalised = finalised || hr == S_OK;
        break;
    }
    if (!Expected(hr, record->failed)) std::abort();
  }
  if (!finalised && !writer->failed()) finalised = writer->Finalise() == S_OK;
  if (record->callsAfterFailure != 0) std::abort();  // nothing is written after a failure
  CheckFile(record->bytes, packetSize, finalised && !record->failed, writer->packetCount());
  return 0;
}
