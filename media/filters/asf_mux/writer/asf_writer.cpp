/*
 * Turns timed media objects into a file on a ByteOutput. Write queues an object in the
 * interleaver, and whatever that releases goes through Packetise to the packetizer, whose packets
 * come back through OnPacket to the output. After Start, a failed write lands in failure_, which
 * stops the loops and is handed out once by NewFailure. The header is rewritten in place, so its
 * size must stay equal to headerSize_. Finalise comes last, because the index and final counts
 * need every packet to be out.
 */
#include "media/filters/asf_mux/writer/asf_writer.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

#include "media/base/clock.h"

namespace ombrix::media::asf {
namespace {

constexpr size_t kMaxStreams = 127;
// 100 ns units from 1601 to 1970. CreationTimeNow adds whole seconds to it, so one second after
// the Unix epoch gives 116444736010000000.
constexpr std::uint64_t kUnixEpochIn1601Units = 116444736000000000ULL;

GUID RandomFileId() {
  std::random_device seed;
  std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 | seed());
  GUID id{};
  std::uint64_t a = random(), b = random();
  id.Data1 = static_cast<DWORD>(a);
  id.Data2 = static_cast<WORD>(a >> 32);
  id.Data3 = static_cast<WORD>(a >> 48);
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<BYTE>(b >> (8 * i));
  return id;
}

std::uint64_t CreationTimeNow() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochIn1601Units + static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(since).count()) *
                                     static_cast<std::uint64_t>(UNITS_PER_SECOND);
}

bool FormatFits(const StreamDescription& stream) {
  // 65535 - 64 = 65471 bytes, which keeps the format block below the 16-bit maximum with 64 bytes
  // to spare.
  constexpr size_t kMaxFormatBytes = std::numeric_limits<std::uint16_t>::max() - 64;
  if (const auto* video = std::get_if<VideoStream>(&stream)) return video->extradata.size() <= kMaxFormatBytes;
  return std::get<AudioStream>(stream).extra.size() <= kMaxFormatBytes;
}

std::optional<size_t> FirstVideoStream(const FileDescription& file) {
  for (size_t i = 0; i < file.streams.size(); ++i)
    if (std::holds_alternative<VideoStream>(file.streams[i])) return i;
  return std::nullopt;
}

}  // namespace

bool IsWritableDescription(const FileDescription& file) {
  if (file.streams.empty() || file.streams.size() > kMaxStreams) return false;
  if (file.packetSize < kMinPacketSize || file.packetSize > kMaxPacketSize) return false;
  return std::all_of(file.streams.begin(), file.streams.end(), FormatFits);
}

HRESULT AsfWriter::Start(FileDescription file, std::unique_ptr<ByteOutput> output, std::unique_ptr<AsfWriter>* out,
                         InterleaveBounds bounds) {
  if (!IsWritableDescription(file) || !output) return E_INVALIDARG;
  std::unique_ptr<AsfWriter> writer(new AsfWriter(std::move(file), std::move(output), bounds));
  // The writer already owns the output here, so the discard has to go through it; *out is assigned
  // only once the header is written.
  if (HRESULT hr = writer->WriteHeader(); FAILED(hr)) {
    writer->output_->Discard();
    return hr;
  }
  *out = std::move(writer);
  return S_OK;
}

// The later initialisers read file_, not the moved-from parameter, which works because file_ is
// declared before them in the class. The packetizer keeps this object as its sink.
AsfWriter::AsfWriter(FileDescription file, std::unique_ptr<ByteOutput> output, InterleaveBounds bounds)
    : file_(std::move(file)),
      output_(std::move(output)),
      interleaver_(file_.streams.size(), bounds),
      packetizer_(file_.packetSize, *this),
      videoStream_(FirstVideoStream(file_)) {
  header_.fileId = RandomFileId();
  header_.creationTime = CreationTimeNow();
}

HRESULT AsfWriter::WriteHeader() {
  std::vector<std::uint8_t> header = BuildHeaderObject(file_, header_);
  // Every later rewrite is checked against this size, and it is also the offset of the data
  // object's header.
  headerSize_ = header.size();
  if (HRESULT hr = output_->Append(header); FAILED(hr)) return hr;
  return output_->Append(BuildDataObjectHeader(header_.fileId, 0, file_.packetSize, true));
}

HRESULT AsfWriter::NewFailure() {
  if (!failed() || failureReported_) return S_OK;
  failureReported_ = true;
  return failure_;
}

// The packetizer calls this in the middle of Add or Flush and gets no result back, so the failure
// is stored for the calling method to find.
void AsfWriter::OnPacket(std::span<const std::uint8_t> packet) {
  if (failed()) return;
  failure_ = output_->Append(packet);
}

std::uint32_t AsfWriter::FileTimeMs(REFERENCE_TIME fileTime) const {
  // Capping before the preroll is added keeps the sum within 32 bits: with 3000 ms of preroll the
  // cap is 4294964295 ms.
  const REFERENCE_TIME limit = std::numeric_limits<std::uint32_t>::max() - file_.prerollMs;
  return static_cast<std::uint32_t>(std::min(fileTime / UNITS_PER_MILLISECOND, limit)) + file_.prerollMs;
}

// With audio first at 100000, video waiting at 1000000 and an interval of 400000, two whole
// intervals fit in the gap, so the zero is 200000. Without a queued video object or a known
// interval, the first object's own time is used.
REFERENCE_TIME AsfWriter::ChooseZero(const QueuedObject& first) const {
  if (!videoStream_ || first.stream == *videoStream_) return first.time;
  const REFERENCE_TIME interval = std::get<VideoStream>(file_.streams[*videoStream_]).frameInterval;
  const std::optional<REFERENCE_TIME> video = interleaver_.HeadTime(*videoStream_);
  if (interval <= 0 || !video || *video <= first.time) return first.time;
  // The first point of the video's frame grid at or after the earliest object.
  return *video - (*video - first.time) / interval * interval;
}

bool AsfWriter::TrimToZero(QueuedObject& object) const {
  const auto* audio = std::get_if<AudioStream>(&file_.streams[object.stream]);
  if (!audio || audio->format.nAvgBytesPerSec == 0 || audio->format.nBlockAlign == 0) return true;
  const std::uint64_t rate = audio->format.nAvgBytesPerSec;
  const std::uint64_t block = audio->format.nBlockAlign;
  const std::uint64_t early = static_cast<std::uint64_t>(*zero_ - object.time);
  // Both roundings go up, so the remaining audio never starts before the zero. At 176400 bytes per
  // second with 4-byte blocks, 50001 units early gives 883 bytes, cut to 884, and moves the time
  // on by 50113.
  const std::uint64_t bytes = (early * rate + UNITS_PER_SECOND - 1) / UNITS_PER_SECOND;
  const std::uint64_t cut = (bytes + block - 1) / block * block;
  if (cut >= object.data.size()) return false;
  object.data.erase(object.data.begin(), object.data.begin() + static_cast<std::ptrdiff_t>(cut));
  object.time += static_cast<REFERENCE_TIME>(cut * UNITS_PER_SECOND / rate);
  return true;
}

void AsfWriter::Packetise(QueuedObject object) {
  // The zero may lie after the very object that fixes it; that object is then trimmed or dropped,
  // and the zero stands.
  if (!zero_) zero_ = ChooseZero(object);
  if (object.time < *zero_ && !TrimToZero(object)) return;
  // Objects that TrimToZero leaves whole can still be earlier than the zero; they are shown at 0.
  const REFERENCE_TIME time = std::max<REFERENCE_TIME>(object.time - *zero_, 0);
  const std::uint32_t presentationMs = FileTimeMs(time);
  // Send times never go back: an object at 40 ms that follows one at 80 ms is still sent at 80.
  lastSendMs_ = std::max(lastSendMs_, presentationMs - file_.prerollMs);
  MediaObject media{static_cast<std::uint8_t>(object.stream + 1), presentationMs, lastSendMs_, object.keyFrame,
                    object.data, MediaObjectUnit(file_.streams[object.stream])};
  const ObjectPlacement placement = packetizer_.Add(media);
  mediaEnd_ = std::max(mediaEnd_, time + MediaObjectDuration(file_.streams[object.stream], object.data.size()));
  // Add may just have stored a failure through OnPacket. WriteProgressHeader returns that same
  // failure, so this assignment cannot clear it.
  if (mediaEnd_ - progressWrittenAt_ >= kProgressInterval) failure_ = WriteProgressHeader();
  // Without a video stream the optional is empty and compares unequal to every index, so nothing
  // is indexed.
  if (object.stream != videoStream_) return;
  // Taken back from the rounded milliseconds, so that the index holds the same time as the packet,
  // preroll included.
  const REFERENCE_TIME fileTime = REFERENCE_TIME{presentationMs} * UNITS_PER_MILLISECOND;
  if (object.keyFrame) index_.AddKeyFrame(fileTime, placement);
  lastVideoFileTime_ = fileTime;
}

void AsfWriter::DrainReady() {
  while (!failed()) {
    std::optional<QueuedObject> object = interleaver_.PopReady();
    if (!object) return;
    Packetise(std::move(*object));
  }
}

HRESULT AsfWriter::Write(size_t stream, REFERENCE_TIME time, bool keyFrame, std::span<const std::uint8_t> data) {
  if (failed() || finalised_) return S_FALSE;
  // Refusing an object leaves failure_ alone, so the next valid one is still written.
  if (stream >= file_.streams.size() || data.empty() || data.size() > kMaxObjectSize) return E_INVALIDARG;
  // Clamped so that time differences in the interleaver and from the zero cannot overflow.
  const REFERENCE_TIME limit = REFERENCE_TIME{std::numeric_limits<std::uint32_t>::max()} * UNITS_PER_MILLISECOND;
  interleaver_.Push({stream, std::clamp<REFERENCE_TIME>(time, -limit, limit), keyFrame, {data.begin(), data.end()}});
  DrainReady();
  return NewFailure();
}

HRESULT AsfWriter::EndStream(size_t stream) {
  if (failed() || finalised_) return S_FALSE;
  if (stream >= file_.streams.size()) return E_INVALIDARG;
  interleaver_.EndStream(stream);
  DrainReady();
  return NewFailure();
}

void AsfWriter::SetDurations(HeaderState& state) const {
  state.sendDuration = static_cast<std::uint64_t>(mediaEnd_);
  // With 10000000 of media and 3000 ms of preroll, the play duration is 40000000.
  state.playDuration = static_cast<std::uint64_t>(mediaEnd_ + REFERENCE_TIME{file_.prerollMs} * UNITS_PER_MILLISECOND);
}

HRESULT AsfWriter::WriteProgressHeader() {
  if (failed()) return failure_;
  progressWrittenAt_ = mediaEnd_;
  // A copy, so that header_ keeps its capture-time values until WriteTrailer sets the final ones.
  HeaderState progress = header_;
  progress.broadcast = false;
  progress.fileSize = 0;  // unknown until the end: readers then read the data object to the end of the file
  progress.dataPackets = packetizer_.packetCount();
  SetDurations(progress);
  std::vector<std::uint8_t> header = BuildHeaderObject(file_, progress);
  // A longer header would overwrite the start of the data object.
  if (header.size() != headerSize_) return E_UNEXPECTED;
  return output_->WriteAt(0, header);
}

HRESULT AsfWriter::WriteTrailer() {
  index_.Finish(lastVideoFileTime_);
  std::vector<std::uint8_t> index;
  if (!index_.empty()) index = index_.Build(header_.fileId);
  // The index goes out before the header is touched, so if this fails the header still has its
  // last progress values.
  if (HRESULT hr = output_->Append(index); FAILED(hr)) return hr;

  const std::uint64_t packets = packetizer_.packetCount();
  header_.broadcast = false;
  header_.seekable = !index.empty();
  header_.dataPackets = packets;
  header_.fileSize = headerSize_ + kDataObjectHeaderSize + packets * file_.packetSize + index.size();
  SetDurations(header_);
  std::vector<std::uint8_t> header = BuildHeaderObject(file_, header_);
  if (header.size() != headerSize_) return E_UNEXPECTED;  // the data would move; leave the file as it is
  if (HRESULT hr = output_->WriteAt(0, header); FAILED(hr)) return hr;
  return output_->WriteAt(headerSize_, BuildDataObjectHeader(header_.fileId, packets, file_.packetSize, false));
}

HRESULT AsfWriter::Finalise() {
  if (failed() || finalised_) return S_FALSE;
  // Set before any work, so a second call returns S_FALSE even if this one fails.
  finalised_ = true;
  while (!failed()) {
    // PopAny takes what PopReady would still hold back, as no more objects will come.
    std::optional<QueuedObject> object = interleaver_.PopAny();
    if (!object) break;
    Packetise(std::move(*object));
  }
  // Must precede WriteTrailer, which reads the packet count and appends the index behind the last
  // packet. After a failure OnPacket drops what this emits.
  packetizer_.Flush();
  if (!failed()) failure_ = WriteTrailer();
  return NewFailure();
}

HRESULT CreateAsfFile(const std::filesystem::path& path, FileDescription file, std::unique_ptr<AsfWriter>* out,
                      FileCreation creation) {
  // Start checks this again, but by then opening could already have emptied an existing file.
  if (!IsWritableDescription(file)) return E_INVALIDARG;
  std::unique_ptr<ByteOutput> output;
  if (HRESULT hr = FileOutput::Open(path, creation, &output); FAILED(hr)) return hr;
  return AsfWriter::Start(std::move(file), std::move(output), out);
}

}  // namespace ombrix::media::asf
