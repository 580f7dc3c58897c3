/*
 * Hosts a video encoder as a filter whose two pins exist only once Init has succeeded. Connecting
 * the input opens an encode session, and the output pin depends on it: its media type and buffer
 * size both come from the open encoder, so the input has to be connected first. While streaming,
 * the input pin hands each sample to Receive, which gets a downstream buffer, encodes into it
 * under sessionMutex_ and delivers it once the lock is released. Breaking the input connection
 * closes the session.
 */
#include "media/filters/dmo_wrapper/dmo_wrapper_filter.h"

#include <algorithm>
#include <cstring>

#include "media/filter_base/input_pin.h"
#include "media/filter_base/output_pin.h"
#include "media/filter_base/transform_filter.h"
#include "media/filters/dmo_wrapper/wmv2_output_type.h"

namespace ombrix::media {
namespace {

// The media objects this filter hosts, by class and category.
struct HostedObject {
  const CLSID* dmo;
  const GUID* category;
};

constexpr HostedObject kHostedObjects[] = {
    {&CLSID_VideoEncoderDMO, &DMOCATEGORY_VIDEO_ENCODER},
};

// Class and category must match within the same row; a known class under another category is not
// hosted.
bool IsHosted(REFCLSID dmo, REFCLSID category) {
  return std::any_of(std::begin(kHostedObjects), std::end(kHostedObjects),
                     [&](const HostedObject& hosted) { return *hosted.dmo == dmo && *hosted.category == category; });
}

constexpr LONG kOutputBuffers = 3;

}  // namespace

// Keeps a plain reference to the filter, which takes ownership of the pin in Init, so the pin must
// not outlive it.
class DmoWrapperFilter::Input final : public InputPin {
 public:
  explicit Input(DmoWrapperFilter& filter) : InputPin(filter, u"in0"), filter_(filter) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return VideoInputOf(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  // The session is opened last, so a failed base connect makes no encoder, and a failed open fails
  // the connection.
  HRESULT CompleteConnect(IPin* peer) override {
    HRESULT hr = InputPin::CompleteConnect(peer);
    if (FAILED(hr)) return hr;
    return filter_.OpenSession(ConnectionType().Get());
  }
  void BreakConnect() override {
    InputPin::BreakConnect();
    filter_.CloseSession();
  }
  HRESULT OnReceive(IMediaSample* sample) override { return filter_.Receive(sample); }
  HRESULT OnEndOfStream() override;
  HRESULT OnBeginFlush() override;
  HRESULT OnEndFlush() override;
  HRESULT OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  DmoWrapperFilter& filter_;
};

class DmoWrapperFilter::Output final : public OutputPin {
 public:
  explicit Output(DmoWrapperFilter& filter) : OutputPin(filter, u"out0"), filter_(filter) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    MediaType ours;
    // OutputType answers S_FALSE, a success code, while there is no session, so the test has to be
    // against S_OK and not FAILED.
    if (filter_.OutputType(&ours) != S_OK) return VFW_E_NOT_CONNECTED;
    return IsSameMediaType(mt, ours.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT GetMediaType(int index, MediaType* out) override {
    return index == 0 ? filter_.OutputType(out) : S_FALSE;
  }
  HRESULT DecideBufferSize(ALLOCATOR_PROPERTIES& props) override { return filter_.DecideOutputBuffers(props); }

 private:
  DmoWrapperFilter& filter_;
};

// The stream notifications go straight on downstream.
HRESULT DmoWrapperFilter::Input::OnEndOfStream() { return filter_.output_->DeliverEndOfStream(); }
// A flush is only passed on and leaves the encoder session as it is; the coded stream is restarted
// in OnActive.
HRESULT DmoWrapperFilter::Input::OnBeginFlush() { return filter_.output_->DeliverBeginFlush(); }
HRESULT DmoWrapperFilter::Input::OnEndFlush() { return filter_.output_->DeliverEndFlush(); }
HRESULT DmoWrapperFilter::Input::OnNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  return filter_.output_->DeliverNewSegment(start, stop, rate);
}

DmoWrapperFilter::DmoWrapperFilter() : FilterWithInterfaces(CLSID_DMOWrapperFilter) {}

DmoWrapperFilter::~DmoWrapperFilter() = default;

void* DmoWrapperFilter::FindInterface(REFIID riid) {
  if (riid == IID_IDMOWrapperFilter) return static_cast<IDMOWrapperFilter*>(this);
  return BaseFilter::FindInterface(riid);
}

// The pair is checked before the binding, so an unknown pair gets REGDB_E_CLASSNOTREG even on a
// filter that is already bound.
HRESULT DmoWrapperFilter::Init(REFCLSID dmo, REFCLSID category) {
  if (!IsHosted(dmo, category)) return REGDB_E_CLASSNOTREG;
  std::lock_guard lock(initMutex_);
  // A non-null input_ marks the filter as bound. The lock keeps two concurrent calls from both
  // adding pins.
  if (input_) return S_FALSE;
  input_ = &AddPin(std::make_unique<Input>(*this));
  output_ = &AddPin(std::make_unique<Output>(*this));
  return S_OK;
}

// The encoder is opened without the lock and stored only on success, so a failed open leaves the
// current session in place.
HRESULT DmoWrapperFilter::OpenSession(const AM_MEDIA_TYPE& mt) {
  const std::optional<VideoInput> input = VideoInputOf(mt);
  if (!input) return VFW_E_TYPE_NOT_ACCEPTED;
  std::unique_ptr<VideoEncodeSession> session;
  HRESULT hr = VideoEncodeSession::Open(*input, &session);
  if (FAILED(hr)) return hr;
  std::lock_guard lock(sessionMutex_);
  session_ = std::move(session);
  return S_OK;
}

void DmoWrapperFilter::CloseSession() {
  // Declared before the lock so that it is destroyed after it: the encoder is freed once
  // sessionMutex_ has been released.
  std::unique_ptr<VideoEncodeSession> closed;
  std::lock_guard lock(sessionMutex_);
  closed = std::move(session_);
}

HRESULT DmoWrapperFilter::OnActive() {
  std::lock_guard lock(sessionMutex_);
  // With no input connected there is nothing to restart, and the filter may still start.
  return session_ ? session_->Restart() : S_OK;
}

HRESULT DmoWrapperFilter::OutputType(MediaType* out) {
  // This local must live until the end of the function, because video->format is borrowed from its
  // format block.
  const MediaType input = input_->ConnectionType();
  const std::optional<VideoInput> video = input.IsSet() ? VideoInputOf(input.Get()) : std::nullopt;
  if (!video) return S_FALSE;
  std::lock_guard lock(sessionMutex_);
  if (!session_) return S_FALSE;
  const Wmv2Encoder& encoder = session_->encoder();
  HRESULT hr = MakeWmv2OutputType(*video->format, video->frameInterval, encoder.parameters(), encoder.extradata(), out);
  return FAILED(hr) ? hr : S_OK;
}

// Values are only raised, so larger requests from downstream stand. For 640x480 the buffer size is
// at least 921,600 bytes, twice the 460,800 of the raw I420 picture; an alignment of 0 becomes 1.
HRESULT DmoWrapperFilter::DecideOutputBuffers(ALLOCATOR_PROPERTIES& props) {
  std::lock_guard lock(sessionMutex_);
  if (!session_) return VFW_E_NOT_CONNECTED;
  props.cbBuffer = std::max(props.cbBuffer, MaxWmv2FrameBytes(session_->encoder().parameters()));
  props.cBuffers = std::max(props.cBuffers, kOutputBuffers);
  props.cbAlign = std::max<LONG>(props.cbAlign, 1);
  return S_OK;
}

HRESULT DmoWrapperFilter::Receive(IMediaSample* sample) {
  if (!output_->IsConnected()) return S_OK;  // nothing downstream: the sample ends here
  ComPtr<IMediaSample> coded;
  // Getting a buffer can wait for downstream to free one, so it happens before EncodeInto takes
  // the session lock.
  HRESULT hr = output_->GetDeliveryBuffer(&coded);
  if (FAILED(hr)) return hr;
  // Must come before the encode, which then sets the length and sync point of the coded frame.
  CopySampleProperties(sample, coded.Get());
  hr = EncodeInto(sample, coded.Get());
  if (FAILED(hr)) return hr;
  return output_->Deliver(coded.Get());
}

HRESULT DmoWrapperFilter::EncodeInto(IMediaSample* in, IMediaSample* out) {
  BYTE* frame = nullptr;
  BYTE* target = nullptr;
  const LONG length = in->GetActualDataLength();
  // A negative length has to be refused here, before the cast to size_t would turn it into a huge
  // one.
  if (FAILED(in->GetPointer(&frame)) || FAILED(out->GetPointer(&target)) || length < 0) return E_POINTER;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  // A sample without a time stamp is encoded with stream time 0.
  if (FAILED(in->GetTime(&start, &stop))) start = 0;

  std::lock_guard lock(sessionMutex_);
  if (!session_) return VFW_E_NOT_CONNECTED;
  HRESULT hr = session_->EncodeFrame({frame, static_cast<std::size_t>(length)}, start, &packet_);
  if (FAILED(hr)) return hr;
  // A packet larger than the buffer fails the sample and is not cut short. The frame has already
  // been through the encoder by then.
  if (packet_.bytes.size() > static_cast<std::size_t>(out->GetSize())) return VFW_E_BUFFER_OVERFLOW;
  std::memcpy(target, packet_.bytes.data(), packet_.bytes.size());
  out->SetActualDataLength(static_cast<LONG>(packet_.bytes.size()));
  out->SetSyncPoint(packet_.keyFrame);
  return S_OK;
}

HRESULT CreateDmoWrapperFilter(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<DmoWrapperFilter> filter = MakeFilter<DmoWrapperFilter>();
  if (!filter) return E_OUTOFMEMORY;
  // The local reference is released on return, so the filter lives on only if this call gave the
  // caller one.
  return filter->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media
