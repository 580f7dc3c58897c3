// CCaptureFramework::InsertFilter: takes a connection apart and reconnects it through an
// intermediate filter with the same media type.
#include <utility>

#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"

using ombrix::capture::DebugLine;
using ombrix::capture::ObtainedResult;

namespace {

// The connection's media type, freed when it goes.
struct ConnectionType {
  ConnectionType() = default;
  ConnectionType(const ConnectionType&) = delete;
  ConnectionType& operator=(const ConnectionType&) = delete;
  ~ConnectionType() { FreeMediaType(mt); }
  // Zeroed, so FreeMediaType finds no format block to free when ConnectionMediaType fails without
  // filling it.
  AM_MEDIA_TYPE mt{};
};

struct IntermediatePinMessages {
  const WCHAR* noEnumerator;
  const WCHAR* noPin;
};

constexpr IntermediatePinMessages kInputMessages = {
    u"CCaptureFramework::InsertFilter: Failed to enumerate the intermediate input pins.",
    u"CCaptureFramework::InsertFilter: Failed to retrieve the intermediate input pin.",
};
constexpr IntermediatePinMessages kOutputMessages = {
    u"CCaptureFramework::InsertFilter: Failed to enumerate the intermediate output pins.",
    u"CCaptureFramework::InsertFilter: Failed to retrieve the intermediate output pin.",
};

// A free pin facing `direction` that does not refuse mt: S_FALSE is a yes, as some filters
// answer so for a type they take.
bool IsFreeAndAccepts(IPin* pin, PIN_DIRECTION direction, const AM_MEDIA_TYPE& mt) {
  PIN_INFO info{};
  if (FAILED(pin->QueryPinInfo(&info))) return false;
  ComPtr<IBaseFilter> owner;
  // QueryPinInfo hands over a counted reference to the pin's filter; Attach takes it over without
  // adding one, so it is released on return.
  owner.Attach(info.pFilter);
  ComPtr<IPin> peer;
  // The result is not needed: an unconnected pin leaves peer null, and that null is what the
  // return tests.
  pin->ConnectedTo(peer.Put());
  return !peer && info.dir == direction && SUCCEEDED(pin->QueryAccept(&mt));
}

// The first such pin of filter in enumeration order into out. On failure the step's message is
// written: the enumerator's failure, or E_FAIL when no pin qualifies.
HRESULT FindIntermediatePin(IBaseFilter* filter, PIN_DIRECTION direction, const AM_MEDIA_TYPE& mt,
                            ComPtr<IPin>& out) {
  const IntermediatePinMessages& messages = direction == PINDIR_INPUT ? kInputMessages : kOutputMessages;
  ComPtr<IEnumPins> pins;
  HRESULT hr = filter->EnumPins(pins.Put());
  if (FAILED(hr = ObtainedResult(hr, pins.Get()))) {
    DebugLine(messages.noEnumerator);
    return hr;
  }
  // Next is asked for one pin a pass and gives S_OK only while it delivers one, so the loop ends
  // after the last pin.
  for (ComPtr<IPin> pin; pins->Next(1, pin.Put(), nullptr) == S_OK && pin;) {
    if (IsFreeAndAccepts(pin.Get(), direction, mt)) {
      out = std::move(pin);
      return S_OK;
    }
  }
  DebugLine(messages.noPin);
  return E_FAIL;
}

}  // namespace

// Expects intermediate to be in the graph already, since ConnectDirect joins pins of filters in
// the same graph. The pins and the media type are gathered before the first Disconnect: until then
// a failure leaves the connection as it was, and after it the old connection is not restored.
HRESULT CCaptureFramework::InsertFilter(IBaseFilter* filter, PIN_DIRECTION direction, const GUID* category,
                                        const GUID* type, int pinIndex, IBaseFilter* intermediate) {
  if (!filter || !intermediate) return E_POINTER;
  ComPtr<IPin> found;
  // FALSE tells FindPin not to insist on an unconnected pin; the pin wanted here has to be
  // connected.
  HRESULT hr = m_pCaptureGraphBuilder && m_pGraphBuilder
                   ? m_pCaptureGraphBuilder->FindPin(filter, direction, category, type, FALSE, pinIndex, found.Put())
                   : E_FAIL;
  if (FAILED(hr = ObtainedResult(hr, found.Get()))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Finding the requested pin failed.");
    return hr;
  }
  ComPtr<IPin> peer;
  hr = found->ConnectedTo(peer.Put());
  if (FAILED(hr = ObtainedResult(hr, peer.Get()))) {
    DebugLine(u"CCaptureFramework::InsertFilter: The requested pin was found, but not connected to anything.");
    return hr;
  }
  // ConnectDirect takes the output pin first, so the two ends are sorted by data flow. With
  // PINDIR_OUTPUT the found pin is upstream and its peer downstream; with PINDIR_INPUT the peer is
  // upstream.
  IPin* upstream = direction == PINDIR_OUTPUT ? found.Get() : peer.Get();
  IPin* downstream = direction == PINDIR_OUTPUT ? peer.Get() : found.Get();

  ConnectionType connection;
  if (FAILED(hr = upstream->ConnectionMediaType(&connection.mt))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Failed retrieving the connection media type.");
    return hr;
  }
  ComPtr<IPin> intermediateIn, intermediateOut;
  if (FAILED(hr = FindIntermediatePin(intermediate, PINDIR_INPUT, connection.mt, intermediateIn))) return hr;
  if (FAILED(hr = FindIntermediatePin(intermediate, PINDIR_OUTPUT, connection.mt, intermediateOut))) return hr;

  // Disconnect breaks one pin's side only, so both ends are disconnected before either is joined
  // to the intermediate filter.
  if (FAILED(hr = m_pGraphBuilder->Disconnect(upstream))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Failed to disconnect the upstream output pin for insertion.");
    return hr;
  }
  if (FAILED(hr = m_pGraphBuilder->Disconnect(downstream))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Failed to disconnect the downstream input pin for insertion.");
    return hr;
  }
  // ConnectDirect adds no filters in between, and both calls pass the old media type, so the
  // downstream pin is offered the type it had before.
  if (FAILED(hr = m_pGraphBuilder->ConnectDirect(upstream, intermediateIn.Get(), &connection.mt))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Failed to connect the upstream output pin to the intermediate input.");
    return hr;
  }
  if (FAILED(hr = m_pGraphBuilder->ConnectDirect(intermediateOut.Get(), downstream, &connection.mt))) {
    DebugLine(u"CCaptureFramework::InsertFilter: Failed to connect the downstream input pin to the intermediate output.");
    return hr;
  }
  return hr;
}
