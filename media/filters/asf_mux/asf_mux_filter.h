// AsfMuxFilter: the ASF multiplexer that is also the file sink. Its inputs take WMV2 video and
// PCM audio; a new free input appears whenever all are connected, so video and then audio can be
// connected to it. IFileSinkFilter names the next file; IWMHeaderInfo3 gives the codec entries
// and attributes, kept for the filter's life and written into every file created after them.
//
// Files follow the graph (see AsfRecording): nothing is created by SetFileName or Run. The file
// is created either by IFileSinkCreate::CreateNow, in any state, whose failure goes to its
// caller alone (no event), or else by the first sample of a run, which never replaces an
// existing file (ERROR_FILE_EXISTS). Stop completes the file before it returns. A failed open at
// a sample, or a failed write, sends EC_CAP_FILE_WRITE_ERROR (param1 0, param2 the HRESULT) once
// per file to the graph, the file's further data is dropped, and the inputs keep taking samples,
// so the graph keeps running; what was written before a failed write stays a readable file cut
// at its last whole packet. The file's time starts at the earliest first sample of its streams.
// Lifetime: reference-counted (see BaseFilter); the pins live as long as the filter.
// Threads: samples and end-of-stream on each input's upstream streaming thread; the interfaces
// from any thread. All file work is under the recording's lock; events are sent after it is
// released.
#pragma once

#include "media/filter_base/base_filter.h"
#include "media/base/encoder.h"
#include "media/base/sinks.h"
#include "media/filters/asf_mux/writer/asf_recording.h"

namespace ombrix::media {

class AsfMuxFilter final : public FilterWithInterfaces<IFileSinkFilter, IFileSinkCreate, IWMHeaderInfo3> {
 public:
  AsfMuxFilter();

  // IFileSinkFilter. SetFileName: S_OK; E_POINTER; E_INVALIDARG for an empty name;
  // VFW_E_WRONG_STATE while a file is open. mt is not used.
  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* mt) override;
  // *fileName receives a task-allocator copy of the name (E_FAIL and null before any name);
  // mt, when given, is zeroed: the file's type is not a media type of the graph.
  HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* mt) override;

  // IFileSinkCreate (see media/base/sinks.h). Also E_INVALIDARG for flags other than 0 and
  // FILE_SINK_CREATE_NEW. The file takes the connected streams and the header settings as they
  // are now; while it is open, SetFileName answers VFW_E_WRONG_STATE and a new connection is
  // refused.
  HRESULT CreateNow(DWORD flags) override;

  // IWMHeaderInfo3. AddAttribute: S_OK; the refusals of asf::MakeAttribute; E_INVALIDARG for an
  // attribute of a stream (streamNumber not 0), which this header has no place for. A string of
  // length 0 is the terminated wide string given.
  HRESULT AddAttribute(WORD streamNumber, LPCWSTR name, WORD* index, WMT_ATTR_DATATYPE type, WORD languageIndex,
                       const BYTE* value, DWORD length) override;
  // S_OK; E_POINTER for a null name, or null info with infoBytes; E_INVALIDARG for a name or
  // description too long for the codec list. The API's type is kept and mapped when written.
  HRESULT AddCodecInfo(LPCWSTR name, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD infoBytes,
                       const BYTE* info) override;

  // For the inputs, on their streaming threads or the graph's.
  asf::AsfRecording& Recording() { return recording_; }
  // Sends a file failure to the graph (no lock held).
  void ReportFileFailure(HRESULT hr);
  // Adds a free input when every input is connected.
  void InputConnected();

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT OnActive() override;
  void OnInactive() override;

 private:
  void AddInput();

  asf::AsfRecording recording_;
};

}  // namespace ombrix::media
