/*
 * Keeps the settings for the next file and the state of the current one under a single mutex.
 * Names, streams, codecs and attributes are collected first; OpenFileLocked turns them into a
 * writer, called by CreateNow or by the first sample Receive accepts, and Finish completes the
 * file. A non-null writer_ means a file is open. After a failure fileFailed_ makes Receive drop
 * samples until Finish, a new name or a successful CreateNow clears it. Methods ending in Locked
 * expect mutex_ to be held.
 */
#include "media/filters/asf_mux/writer/asf_recording.h"

#include "media/base/result_codes.h"
#include "platform/kernel/host_path.h"

namespace ombrix::media::asf {
namespace {

// The first video stream's frame interval, 0 without one.
REFERENCE_TIME VideoFrameInterval(const FileDescription& file) {
  for (const StreamDescription& stream : file.streams)
    if (const auto* video = std::get_if<VideoStream>(&stream)) return video->frameInterval;
  return 0;
}

}  // namespace

AsfRecording::AsfRecording(OpenOutput open) : open_(std::move(open)) {}

// A file still open when the filter goes is completed, so its recording is not lost.
AsfRecording::~AsfRecording() { Finish(); }

HRESULT AsfRecording::AddCodecInfo(CodecEntry codec) {
  std::lock_guard lock(mutex_);
  codecs_.push_back(std::move(codec));
  return S_OK;
}

HRESULT AsfRecording::AddAttribute(Attribute attribute, WORD* index) {
  std::lock_guard lock(mutex_);
  if (index) *index = static_cast<WORD>(attributes_.size());
  attributes_.push_back(std::move(attribute));
  return S_OK;
}

HRESULT AsfRecording::SetFileName(const WCHAR* name) {
  if (!name) return E_POINTER;
  if (!*name) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  if (writer_) return VFW_E_WRONG_STATE;
  fileName_ = name;
  // A new name lifts an earlier failure, so the next sample of the same run can open another file.
  fileFailed_ = false;
  return S_OK;
}

std::u16string AsfRecording::FileName() const {
  std::lock_guard lock(mutex_);
  return fileName_;
}

HRESULT AsfRecording::SetStream(size_t slot, std::optional<StreamDescription> stream) {
  if (slot >= kMaxInputs) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  // Writer stream indexes are counted from the filled slots, so changing a slot while a file is
  // open would shift them.
  if (writer_ || fileFailed_) return VFW_E_WRONG_STATE;
  if (inputs_.size() <= slot) inputs_.resize(slot + 1);
  inputs_[slot] = std::move(stream);
  return S_OK;
}

void AsfRecording::BeginRun() {
  std::lock_guard lock(mutex_);
  running_ = true;
}

bool AsfRecording::IsFileOpen() const {
  std::lock_guard lock(mutex_);
  return writer_ != nullptr;
}

// Counts the filled slots before this one, matching the order in which OpenFileLocked adds
// streams. With slots 0 and 2 filled, slot 2 is writer stream 1.
std::optional<size_t> AsfRecording::WriterStreamLocked(size_t slot) const {
  if (slot >= inputs_.size() || !inputs_[slot]) return std::nullopt;
  size_t index = 0;
  for (size_t i = 0; i < slot; ++i)
    if (inputs_[i]) ++index;
  return index;
}

HRESULT AsfRecording::ReportLocked(HRESULT hr) {
  if (FAILED(hr)) {
    fileFailed_ = true;
    writer_.reset();  // closes the file; what was written whole stays readable
  }
  return hr;
}

HRESULT AsfRecording::OpenFileLocked(FileCreation creation) {
  FileDescription file;
  for (const auto& input : inputs_)
    if (input) file.streams.push_back(*input);
  file.codecs = codecs_;
  file.attributes = attributes_;
  // Checked before the output is opened, so a refused description creates no file.
  if (!IsWritableDescription(file)) return E_INVALIDARG;
  std::unique_ptr<ByteOutput> output;
  if (HRESULT hr = open_(kernel::HostPathFromWide(fileName_), creation, &output); FAILED(hr)) return hr;
  // Taken now because `file` is moved into the writer next.
  const REFERENCE_TIME grid = VideoFrameInterval(file);
  if (HRESULT hr = AsfWriter::Start(std::move(file), std::move(output), &writer_); FAILED(hr)) return hr;
  // Sized by slots, empty ones included, because Receive places samples by slot and not by writer
  // stream.
  timeline_.emplace(inputs_.size(), grid);
  return S_OK;
}

HRESULT AsfRecording::CreateNow(FileCreation creation) {
  std::lock_guard lock(mutex_);
  if (writer_) return S_FALSE;
  if (fileName_.empty()) return E_FAIL;
  // Returned without ReportLocked, so a failure here does not set fileFailed_ and a later sample
  // may still open the file.
  if (HRESULT hr = OpenFileLocked(creation); FAILED(hr)) return hr;
  fileFailed_ = false;
  return S_OK;
}

HRESULT AsfRecording::Receive(size_t slot, std::optional<REFERENCE_TIME> start, bool keyFrame,
                              std::span<const std::uint8_t> data, bool discontinuity) {
  std::lock_guard lock(mutex_);
  const std::optional<size_t> stream = WriterStreamLocked(slot);
  // An empty sample is dropped here, so it cannot be the one that opens the file.
  if (!running_ || fileFailed_ || !stream || fileName_.empty() || data.empty()) return S_FALSE;
  if (!writer_)
    if (HRESULT hr = OpenFileLocked(FileCreation::kNew); FAILED(hr)) return ReportLocked(hr);

  const StreamDescription& description = *inputs_[slot];
  // A sample without a start time is placed at the time the timeline expects next for its slot.
  const REFERENCE_TIME fileTime = timeline_->Place(slot, start.value_or(timeline_->NextStart(slot)),
                                                   MediaObjectDuration(description, data.size()), discontinuity);
  // Every PCM block is a point a reader may start at.
  const bool key = keyFrame || std::holds_alternative<AudioStream>(description);
  HRESULT hr = writer_->Write(*stream, fileTime, key, data);
  // Returning before ReportLocked keeps the file open for the samples that follow.
  if (hr == E_INVALIDARG) return S_FALSE;  // that object alone is refused
  return ReportLocked(hr);
}

HRESULT AsfRecording::EndOfStream(size_t slot) {
  std::lock_guard lock(mutex_);
  const std::optional<size_t> stream = WriterStreamLocked(slot);
  if (!writer_ || !stream) return S_OK;
  return ReportLocked(writer_->EndStream(*stream));
}

HRESULT AsfRecording::Finish() {
  std::lock_guard lock(mutex_);
  // After an earlier failure writer_ is already null, so this gives S_OK and the same failure is
  // not reported twice.
  HRESULT hr = writer_ ? writer_->Finalise() : S_OK;
  writer_.reset();
  running_ = false;
  fileFailed_ = false;
  timeline_.reset();
  return FAILED(hr) ? hr : S_OK;
}

}  // namespace ombrix::media::asf
