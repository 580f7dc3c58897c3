/*
 * Presents the multiplexer to the graph and passes its file, attribute and codec calls to one
 * shared AsfRecording, which does the file work. The constructor adds the first input, and
 * InputConnected adds another once none is free. OnActive lets the recording take samples;
 * OnInactive completes the file and turns a failure into an event. The interface methods check and
 * convert their COM arguments before the recording sees them.
 */
#include "media/filters/asf_mux/asf_mux_filter.h"

#include <cstring>
#include <limits>

#include "media/base/builder_filters.h"
#include "media/base/event_codes.h"
#include "media/filters/asf_mux/asf_mux.h"
#include "media/filters/asf_mux/asf_mux_input_pin.h"
#include "media/filters/asf_mux/writer/attribute.h"
#include "platform/com/task_allocator.h"
#include "platform/win/wstring.h"

namespace ombrix::media {
namespace {

// Codec list names count their characters, terminator included, in a WORD.
constexpr size_t kMaxCodecNameLength = std::numeric_limits<WORD>::max() - 1;

}  // namespace

AsfMuxFilter::AsfMuxFilter() : FilterWithInterfaces(CLSID_AsfMux) { AddInput(); }

void* AsfMuxFilter::FindInterface(REFIID riid) {
  if (riid == IID_IFileSinkFilter) return static_cast<IFileSinkFilter*>(this);
  if (riid == IID_IFileSinkCreate) return static_cast<IFileSinkCreate*>(this);
  if (riid == IID_IWMHeaderInfo3) return static_cast<IWMHeaderInfo3*>(this);
  return BaseFilter::FindInterface(riid);
}

// PinCount() is read before the pin is added, so the first input gets slot 0 and the next slot 1.
void AsfMuxFilter::AddInput() { AddPin(std::make_unique<AsfMuxInputPin>(*this, PinCount())); }

void AsfMuxFilter::InputConnected() {
  // Connections are made on the graph's thread while stopped, one at a time.
  for (size_t i = 0; i < PinCount(); ++i)
    if (!PinAt(i)->IsConnected()) return;
  // With kMaxInputs pins no further one appears, which keeps every slot below the bound that
  // SetStream checks.
  if (PinCount() < asf::AsfRecording::kMaxInputs) AddInput();
}

HRESULT AsfMuxFilter::OnActive() {
  recording_.BeginRun();
  return S_OK;
}

void AsfMuxFilter::OnInactive() {
  // Finish has released the recording's lock by the time it returns, so the event is sent without
  // it.
  if (HRESULT hr = recording_.Finish(); FAILED(hr)) ReportFileFailure(hr);
}

void AsfMuxFilter::ReportFileFailure(HRESULT hr) { NotifyEvent(EC_CAP_FILE_WRITE_ERROR, 0, hr); }

HRESULT AsfMuxFilter::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* /*mt*/) {
  return recording_.SetFileName(fileName);
}

HRESULT AsfMuxFilter::CreateNow(DWORD flags) {
  // Any other bit is refused, so only flags of exactly 0 replace an existing file.
  if (flags & ~FILE_SINK_CREATE_NEW) return E_INVALIDARG;
  return recording_.CreateNow((flags & FILE_SINK_CREATE_NEW) ? asf::FileCreation::kNew : asf::FileCreation::kReplace);
}

HRESULT AsfMuxFilter::GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* mt) {
  if (!fileName) return E_POINTER;
  *fileName = nullptr;
  // Cleared before the name is looked up, so mt is defined even when E_FAIL follows.
  if (mt) std::memset(mt, 0, sizeof *mt);
  const std::u16string name = recording_.FileName();
  if (name.empty()) return E_FAIL;
  // The extra element holds the terminator: a name of 5 characters takes 12 bytes. The caller
  // frees the copy with CoTaskMemFree.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
  if (!copy) return E_OUTOFMEMORY;
  WcsCopy(copy, name.size() + 1, name.c_str());
  *fileName = copy;
  return S_OK;
}

HRESULT AsfMuxFilter::AddAttribute(WORD streamNumber, LPCWSTR name, WORD* index, WMT_ATTR_DATATYPE type,
                                   WORD /*languageIndex*/, const BYTE* value, DWORD length) {
  if (streamNumber != 0) return E_INVALIDARG;
  asf::Attribute attribute;
  if (HRESULT hr = asf::MakeAttribute(name, type, value, length, &attribute); FAILED(hr)) return hr;
  return recording_.AddAttribute(std::move(attribute), index);
}

HRESULT AsfMuxFilter::AddCodecInfo(LPCWSTR name, LPCWSTR description, WMT_CODEC_INFO_TYPE type, WORD infoBytes,
                                   const BYTE* info) {
  if (!name || (infoBytes != 0 && !info)) return E_POINTER;
  asf::CodecEntry codec{type, name, description ? description : u"", {}};
  // The limit is 65534 characters, since the terminator brings the count to 65535, the largest
  // WORD.
  if (codec.name.size() > kMaxCodecNameLength || codec.description.size() > kMaxCodecNameLength)
    return E_INVALIDARG;
  if (infoBytes != 0) codec.info.assign(info, info + infoBytes);
  return recording_.AddCodecInfo(std::move(codec));
}

HRESULT CreateAsfMux(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<AsfMuxFilter> mux = MakeFilter<AsfMuxFilter>();
  if (!mux) return E_OUTOFMEMORY;
  // The caller's reference comes from QueryInterface; the local one goes on return, so an
  // unsupported riid also destroys the new filter.
  return mux->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
