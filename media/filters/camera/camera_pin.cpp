#include "media/filters/camera/camera_pin.h"

#include <algorithm>
#include <cmath>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/stream_caps.h"

namespace ombrix::media::camera {
namespace {

struct RoleRow {
  OutputPinOptions::StreamControl streamControl;
  SourceStream::BufferPolicy policy;
  CapabilityList list;
};

using Control = OutputPinOptions::StreamControl;
using Policy = SourceStream::BufferPolicy;

// Preview and capture drop rather than stall; the still pin is outside stream control and waits
// for a buffer, since a triggered still must not be lost.
constexpr RoleRow kRoles[] = {
    {Control::On, Policy::DropWhenFull, CapabilityList::Streaming},  // preview
    {Control::On, Policy::DropWhenFull, CapabilityList::Streaming},  // capture
    {Control::Off, Policy::Wait, CapabilityList::Still},             // still
};

// The role's value is the row index, so the rows of kRoles must keep the enumerator order of
// CameraPinRole: Still has the value 2 and takes the third row. The index is not range checked.
const RoleRow& RowOf(CameraPinRole role) { return kRoles[static_cast<int>(role)]; }

// Frames of every pin are numbered on one 30 fps time base, so pins at 15 and 30 fps and the
// still pin meet on the same pictures.
constexpr REFERENCE_TIME kSharedFrameInterval = kInterval30Fps;
// Enough buffers that a downstream holding one or two samples does not make preview or capture
// drop.
constexpr LONG kMinimumBuffers = 3;

}  // namespace

CameraPin::CameraPin(BaseFilter& filter, CameraPinRole role, SharedFrames& frames, DroppedFrames* dropped)
    : SourceStream(filter, PinNameOf(role), {PinCategoryOf(role), RowOf(role).streamControl}, RowOf(role).policy,
                   Pacing::Periodic),  // a sensor's frame rate is fixed
      role_(role),
      frames_(frames),
      dropped_(dropped) {}

CapabilityList CameraPin::List() const { return RowOf(role_).list; }

void* CameraPin::FindInterface(REFIID riid) {
  // The cast has to come before the conversion to void*, because IAMStreamConfig is the second
  // base and its part of the object lies at a different address from the SourceStream part.
  if (riid == IID_IAMStreamConfig) return static_cast<IAMStreamConfig*>(this);
  return SourceStream::FindInterface(riid);
}

HRESULT CameraPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  if (!MatchCapability(List(), mt)) return VFW_E_TYPE_NOT_ACCEPTED;
  const MediaType chosen = ChosenType();
  // ChosenType includes the leader's choice, so a following pin without a type of its own refuses
  // whatever differs from what the leader was set to.
  if (chosen.IsSet() && !MatchesPartialType(mt, chosen.Get())) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CameraPin::GetMediaType(int index, MediaType* out) {
  return OfferedMediaType(ChosenType(), Capabilities(List()), index, out, MediaTypeOf);
}

HRESULT CameraPin::DecideBufferSize(ALLOCATOR_PROPERTIES& props) {
  HRESULT hr = SourceStream::DecideBufferSize(props);
  if (FAILED(hr)) return hr;
  // The base class's count is only ever raised: 1 becomes 3, while 5 stays 5.
  props.cBuffers = std::max(props.cBuffers, kMinimumBuffers);
  return S_OK;
}

// A type that matches no capability in this pin's list falls through to the next source, which can
// happen with a leader whose list differs. The last resort, front(), needs the list to be
// non-empty.
VideoCapability CameraPin::CurrentFormat() const {
  const MediaType connection = ConnectionType();
  if (connection.IsSet())
    if (auto format = MatchCapability(List(), connection.Get())) return *format;
  const MediaType chosen = ChosenType();
  if (chosen.IsSet())
    if (auto format = MatchCapability(List(), chosen.Get())) return *format;
  return Capabilities(List()).front();
}

MediaType CameraPin::ChosenType() const {
  MediaType chosen = PreferredType();
  // This reads the leader's own preferred type and not its ChosenType, so following goes one level
  // deep and two pins that follow each other cannot recurse.
  if (!chosen.IsSet() && formatLeader_) chosen = formatLeader_->PreferredType();
  return chosen;
}

// The capability's own type is kept, not the caller's bytes (an interval of 0, stray rectangles).
HRESULT CameraPin::SetFormat(AM_MEDIA_TYPE* mt) {
  const CapabilityList list = List();
  return ChooseStreamFormat(
      *this, mt, [list](const AM_MEDIA_TYPE& type) { return MatchCapability(list, type); }, MediaTypeOf);
}

HRESULT CameraPin::GetFormat(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  MediaType current = ConnectionType();
  if (!current.IsSet()) current = ChosenType();
  if (!current.IsSet()) {
    HRESULT hr = MediaTypeOf(Capabilities(List()).front(), &current);
    if (FAILED(hr)) return hr;
  }
  return HandOutFormat(current, mt);
}

HRESULT CameraPin::GetNumberOfCapabilities(int* count, int* capsSize) {
  return CountStreamCaps<VIDEO_STREAM_CONFIG_CAPS>(Capabilities(List()), count, capsSize);
}

HRESULT CameraPin::GetStreamCaps(int index, AM_MEDIA_TYPE** mt, BYTE* caps) {
  return HandOutStreamCaps<VIDEO_STREAM_CONFIG_CAPS>(Capabilities(List()), index, mt, caps, MediaTypeOf,
                                                     FillConfigCaps);
}

HRESULT CameraPin::TriggerStill() {
  if (role_ != CameraPinRole::Still) return E_INVALIDARG;
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  // Triggers add up: three calls before the next frame yield three stills, one on each of the
  // following frames.
  ++pendingStills_;
  return S_OK;
}

bool CameraPin::TakePendingStill() {
  int pending = pendingStills_.load();
  // A failed exchange reloads pending with the current count, so a trigger or a reset from another
  // thread is seen before the next try. The count therefore cannot drop below zero, as it could
  // with a separate test and decrement.
  while (pending > 0)
    if (pendingStills_.compare_exchange_weak(pending, pending - 1)) return true;
  return false;
}

// The run's state is set up before the base class's Active, because FillSample reads streaming_ on
// the streaming thread without a lock and dereferences it unchecked.
HRESULT CameraPin::Active() {
  streaming_ = CurrentFormat();
  pendingStills_ = 0;  // a trigger not served before a stop never comes out of a later run
  if (IsConnected()) frames_.Prepare(*streaming_);
  // The base class's counter is not reset, so the run's count is a difference: with 500 at the
  // start and 530 now, DeliveredSinceStart gives 30.
  deliveredAtStart_ = FramesDelivered();
  if (dropped_) dropped_->Reset();
  return SourceStream::Active();
}

HRESULT CameraPin::FillSample(IMediaSample* sample, const Frame& frame) {
  // This test precedes any use of the sample, so without a trigger the still pin makes no picture.
  if (role_ == CameraPinRole::Still && !TakePendingStill()) return S_FALSE;
  const VideoCapability& format = *streaming_;
  BYTE* buffer = nullptr;
  HRESULT hr = sample->GetPointer(&buffer);
  if (FAILED(hr)) return hr;
  const long bytes = FrameBytes(format);
  // CopyFrame gets a bare pointer without a size, so the buffer has to be checked here.
  if (sample->GetSize() < bytes) return VFW_E_BUFFER_OVERFLOW;
  // Rounding to the nearest number keeps a start that is a few units short of a multiple from
  // falling back to the previous picture. A 15 fps pin whose frames start 0, 2 and 4 shared
  // intervals in takes pictures 0, 2 and 4, the same ones a 30 fps pin takes at those times.
  const std::int64_t shared = std::llround(static_cast<double>(frame.start) / kSharedFrameInterval);
  frames_.CopyFrame(format, shared, {static_cast<std::uint32_t>(frame.index), frame.start},
                    role_ == CameraPinRole::Still ? FrameUse::Still : FrameUse::Stream, buffer);
  return sample->SetActualDataLength(bytes);
}

void CameraPin::OnFrameDropped(const Frame& frame) {
  if (dropped_) dropped_->CountDropped(frame.index);
}

}  // namespace ombrix::media::camera
