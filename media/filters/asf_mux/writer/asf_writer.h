// AsfWriter: writes one ASF file from a FileDescription and a sequence of media objects.
//
// Start writes the header as it stands while capturing (broadcast flag set, sizes, counts and
// durations 0, packet size filled in) and the head of the data object. Objects are interleaved
// by time (see Interleaver) and packed into fixed-size packets that go to the output one by one,
// so a file cut short at any point reads up to its last whole packet. Every kProgressInterval of
// media the header is rewritten in place with the packets and durations so far, the broadcast
// flag cleared and the file size left 0 (unknown), so a file cut by a crash still tells readers
// its length to within that interval, and they read its data object to the end. Finalise writes
// what is still queued, appends a simple index for the video stream, and rewrites the header in
// place with the real sizes, packet count and durations.
//
// The file's time zero is the time of the first object to leave the interleaver. That is the
// earliest of the streams' first objects, as the interleaver holds objects until every stream
// has one (or its bounds run out), so no stream's first object is moved, whichever stream's
// arrives first. A stream whose first object comes after the zero was fixed keeps its place.
// When audio starts before the video, the zero is the first point of the video's frame grid at
// or after the audio's start, and the audio before it (less than one frame interval) is cut in
// whole blocks: the times are stored in whole milliseconds, and frames about half an interval off
// the grid of the file's start round onto the same frame slot in a player that counts in frames.
// Every other sample keeps its place.
//
// Errors: the first failed write is returned once, from the call during which it happened; from
// then on every call drops its data and returns S_FALSE, and nothing more is written, so the file
// keeps what was whole before the failure.
// Lifetime: one per file; owns its output. Not thread-safe: one thread at a time (the filter calls
// it under its own lock).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "media/filters/asf_mux/writer/byte_output.h"
#include "media/filters/asf_mux/writer/file_description.h"
#include "media/filters/asf_mux/writer/file_output.h"
#include "media/filters/asf_mux/writer/header_objects.h"
#include "media/filters/asf_mux/writer/interleaver.h"
#include "media/filters/asf_mux/writer/packetizer.h"
#include "media/filters/asf_mux/writer/simple_index.h"

namespace ombrix::media::asf {

// Readers refuse media objects of 16 MiB and more.
constexpr size_t kMaxObjectSize = 16 * 1024 * 1024 - 1;

// How much media goes by between two rewrites of the header while capturing (100 ns).
constexpr REFERENCE_TIME kProgressInterval = 5'000'000;

class AsfWriter final : private PacketSink {
 public:
  // Writes the capture-time header through `output`; *out receives the writer (untouched on
  // failure). Results: S_OK; E_INVALIDARG for a description no file can hold (no streams, more
  // than 127, a packet size outside [100, 65536], a format block too large); the output's
  // failure, after which the output is discarded (ByteOutput::Discard).
  static HRESULT Start(FileDescription file, std::unique_ptr<ByteOutput> output, std::unique_ptr<AsfWriter>* out,
                       InterleaveBounds bounds = {});

  // One media object of stream `stream` (an index into the description's streams), presented at
  // `time` (100 ns on the caller's clock; the file shows it at `time` minus the file's zero, a
  // time before the zero counting as 0). The bytes are copied.
  // Results: S_OK; E_INVALIDARG for an unknown stream, no data, or more than kMaxObjectSize
  // bytes (that object alone is refused); S_FALSE when dropped after a failure or Finalise; the
  // output's failure, once.
  HRESULT Write(size_t stream, REFERENCE_TIME time, bool keyFrame, std::span<const std::uint8_t> data);
  // The stream sends nothing more for now; the others stop waiting for it.
  HRESULT EndStream(size_t stream);
  // Completes the file as described above. Results: S_OK; S_FALSE after a failure or a second
  // Finalise; the output's failure, once.
  HRESULT Finalise();

  bool failed() const { return FAILED(failure_); }
  std::uint64_t packetCount() const { return packetizer_.packetCount(); }

 private:
  AsfWriter(FileDescription file, std::unique_ptr<ByteOutput> output, InterleaveBounds bounds);

  HRESULT WriteHeader();
  void OnPacket(std::span<const std::uint8_t> packet) override;
  void Packetise(QueuedObject object);
  // The file's zero, fixed when `first`, the earliest object, leaves the interleaver.
  REFERENCE_TIME ChooseZero(const QueuedObject& first) const;
  // Cuts an audio object's part before the zero; false when nothing of it is left. Objects of
  // other streams are kept whole (their time counts as the zero).
  bool TrimToZero(QueuedObject& object) const;
  void DrainReady();
  HRESULT WriteTrailer();
  // The header with what is written so far, when kProgressInterval of media has gone by.
  HRESULT WriteProgressHeader();
  // `state` with the durations of the media packed so far.
  void SetDurations(HeaderState& state) const;
  // The failure that the current call caused, to be reported by it; S_OK otherwise.
  HRESULT NewFailure();
  // Presentation time in ms (preroll included) of a time on the file's clock.
  std::uint32_t FileTimeMs(REFERENCE_TIME fileTime) const;

  const FileDescription file_;
  std::unique_ptr<ByteOutput> output_;
  HeaderState header_;
  size_t headerSize_ = 0;
  Interleaver interleaver_;
  Packetizer packetizer_;
  std::optional<size_t> videoStream_;  // the stream the index covers
  SimpleIndexBuilder index_;
  std::optional<REFERENCE_TIME> zero_;  // the caller's time of the file's first object
  REFERENCE_TIME lastVideoFileTime_ = 0;
  REFERENCE_TIME mediaEnd_ = 0;        // 100 ns, the end of the latest object
  REFERENCE_TIME progressWrittenAt_ = 0;  // mediaEnd_ when the header was last brought up to date
  std::uint32_t lastSendMs_ = 0;
  HRESULT failure_ = S_OK;
  bool failureReported_ = false;
  bool finalised_ = false;
};

// Whether AsfWriter::Start accepts the description (checked before a file is touched).
bool IsWritableDescription(const FileDescription& file);

// Opens the host file at `path` as `creation` says (by default creating or emptying it) and starts
// a writer on it. Results: those of FileOutput::Open and AsfWriter::Start.
HRESULT CreateAsfFile(const std::filesystem::path& path, FileDescription file, std::unique_ptr<AsfWriter>* out,
                      FileCreation creation = FileCreation::kReplace);

}  // namespace ombrix::media::asf
