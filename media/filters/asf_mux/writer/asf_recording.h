// AsfRecording: what the ASF multiplexer does with its samples, apart from the graph.
//
// It keeps what lasts for the filter's life: the codec entries and attributes given for the
// header (applied to every file), the streams of the connected inputs, and the name of the next
// file. Samples are taken between BeginRun and Finish only (the filter's stopped-to-paused and
// stop), so a sample still in flight when the graph stops cannot reopen the file just completed.
//
// A file is created in one of two ways, both writing its header at once. CreateNow creates it
// when the caller asks (in any state), new or replacing an existing file, and returns the
// failure to its caller alone. Otherwise the first sample of a run opens it, always new: an
// existing file of that name is never replaced, the open fails with ERROR_FILE_EXISTS instead.
// A file created new whose header cannot be written is removed again. Header settings and
// streams are taken as they stand at the creation; later ones are for the next file.
//
// The file's time zero is the earliest first sample of its streams (the writer fixes it when the
// first object leaves its interleaver, see AsfWriter), so no stream's first sample is moved,
// whichever arrives first. A sample marked as a discontinuity after the file began ends a pause,
// which the file's timeline leaves out (see FileTimeline). Finish completes the file.
//
// A failed open (at a sample) or write is returned once, by the call that met it, for the caller
// to report; from then on that file's samples are dropped (S_FALSE) until Finish, a new file
// name or a successful CreateNow.
// Lifetime: owned by the filter. Threads: any; every method takes the recording's lock, and file
// writes happen under it. Nothing is called out to under the lock: failures are returned.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "media/filters/asf_mux/writer/asf_writer.h"
#include "media/filters/asf_mux/writer/file_output.h"
#include "media/filters/asf_mux/writer/file_timeline.h"

namespace ombrix::media::asf {

class AsfRecording {
 public:
  // Opens a file for writing; tests put a failing one in.
  using OpenOutput =
      std::function<HRESULT(const std::filesystem::path&, FileCreation, std::unique_ptr<ByteOutput>*)>;
  static constexpr size_t kMaxInputs = 127;

  explicit AsfRecording(OpenOutput open = &FileOutput::Open);
  ~AsfRecording();

  // Header settings, stored in the order given. *index (optional) receives the attribute's
  // position. S_OK.
  HRESULT AddCodecInfo(CodecEntry codec);
  HRESULT AddAttribute(Attribute attribute, WORD* index);

  // Names the next file (after a failure, the next sample tries this one). S_OK; E_POINTER for
  // null; E_INVALIDARG for an empty name; VFW_E_WRONG_STATE while a file is open (the name is
  // then unchanged).
  HRESULT SetFileName(const WCHAR* name);
  std::u16string FileName() const;

  // Creates the named file now, for the samples that follow; Finish completes it as one opened
  // by a sample. Results: S_OK created; S_FALSE a file is open already (kept); E_FAIL no name;
  // E_INVALIDARG the streams cannot make a file; the open's or the header write's failure
  // (nothing is then open, and a later call or sample tries again).
  HRESULT CreateNow(FileCreation creation);

  // The stream behind input `slot`, or nothing once that input is disconnected. S_OK;
  // E_INVALIDARG for a slot of kMaxInputs or more; VFW_E_WRONG_STATE while a file is open.
  HRESULT SetStream(size_t slot, std::optional<StreamDescription> stream);

  // Samples are taken from now until Finish.
  void BeginRun();

  // A sample of input `slot`; `start` is its stream time (nothing: it follows the previous one);
  // `discontinuity`: the input resumes with it after a pause.
  // Results: S_OK written; S_FALSE dropped (not between BeginRun and Finish, no stream on that
  // slot, no file name, or a failure earlier in this file); the open's or write's failure, once per file.
  HRESULT Receive(size_t slot, std::optional<REFERENCE_TIME> start, bool keyFrame, std::span<const std::uint8_t> data,
                  bool discontinuity = false);
  // The input sends nothing more for now. S_OK, or a write failure once, as Receive.
  HRESULT EndOfStream(size_t slot);
  // Completes the open file, if any, and takes no more samples. S_OK, or its failure once, as
  // Receive.
  HRESULT Finish();

  bool IsFileOpen() const;

 private:
  HRESULT OpenFileLocked(FileCreation creation);
  // The writer's stream index for an input slot, if it has a stream.
  std::optional<size_t> WriterStreamLocked(size_t slot) const;
  HRESULT ReportLocked(HRESULT hr);

  const OpenOutput open_;
  mutable std::mutex mutex_;
  std::vector<CodecEntry> codecs_;                      // guarded by mutex_
  std::vector<Attribute> attributes_;                   // guarded by mutex_
  std::vector<std::optional<StreamDescription>> inputs_;  // by slot; guarded by mutex_
  std::u16string fileName_;                             // guarded by mutex_
  bool running_ = false;                                // between BeginRun and Finish; guarded by mutex_

  // The open file; guarded by mutex_.
  std::unique_ptr<AsfWriter> writer_;
  bool fileFailed_ = false;               // the open or a write failed; reported already
  std::optional<FileTimeline> timeline_;  // the open file's clock, by slot
};

}  // namespace ombrix::media::asf
