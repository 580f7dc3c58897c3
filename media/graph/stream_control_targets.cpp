/*
 * Turns a stream control request into a list of IAMStreamControl interfaces, then sends its start
 * and stop times to each. Targets are gathered filter by filter into one shared vector: matching
 * output pins first, then the smart tee's preview output as a fallback. Application starts only
 * after the list is complete.
 */
#include "media/graph/stream_control_targets.h"

#include "media/graph/pin_queries.h"
#include "media/graph/smart_tee_branch.h"

namespace ombrix::media {
namespace {

ComPtr<IAMStreamControl> StreamControlOf(IPin* pin) {
  ComPtr<IAMStreamControl> control;
  if (pin && FAILED(pin->QueryInterface(IID_IAMStreamControl, control.PutVoid()))) control.Reset();
  return control;
}

// The pin's own control, or the smart tee's output of `category` when the pin feeds one.
ComPtr<IAMStreamControl> ControlPointOf(IPin* pin, const GUID& category) {
  // The tee output comes first even when the pin has a control of its own, since controlling the
  // pin would affect every branch behind the tee.
  if (ComPtr<IAMStreamControl> tee = StreamControlOf(TeeOutputBehind(pin, category).Get())) return tee;
  return StreamControlOf(pin);
}

void AddMatchingPins(IBaseFilter* filter, const StreamControlRequest& request,
                     std::vector<ComPtr<IAMStreamControl>>& targets) {
  for (const ComPtr<IPin>& pin : PinsOf(filter)) {
    if (!Matches(pin.Get(), {.direction = PINDIR_OUTPUT, .category = request.category, .majorType = request.type}))
      continue;
    // Taken from the pin, not from the request, whose category may be null and so match pins of
    // several categories.
    GUID category = CategoryOf(pin.Get()).value_or(GUID_NULL);
    if (ComPtr<IAMStreamControl> control = ControlPointOf(pin.Get(), category)) targets.push_back(std::move(control));
  }
}

// A source without a preview pin is previewed through the smart tee on its capture pin.
void AddTeePreview(IBaseFilter* filter, const GUID* type, std::vector<ComPtr<IAMStreamControl>>& targets) {
  ComPtr<IPin> capture =
      FindMatchingPin(filter, {.direction = PINDIR_OUTPUT, .category = &PIN_CATEGORY_CAPTURE, .majorType = type});
  if (ComPtr<IAMStreamControl> preview = StreamControlOf(TeeOutputBehind(capture.Get(), PIN_CATEGORY_PREVIEW).Get()))
    targets.push_back(std::move(preview));
}

void AddTargetsOf(IBaseFilter* filter, const StreamControlRequest& request,
                  std::vector<ComPtr<IAMStreamControl>>& targets) {
  // The vector already holds earlier filters' targets, so only growth since this point tells
  // whether this filter contributed any.
  size_t before = targets.size();
  AddMatchingPins(filter, request, targets);
  bool wantsPreview = request.category && *request.category == PIN_CATEGORY_PREVIEW;
  if (targets.size() == before && wantsPreview) AddTeePreview(filter, request.type, targets);
}

}  // namespace

std::vector<ComPtr<IAMStreamControl>> StreamControlTargets(IFilterGraph* graph, const StreamControlRequest& request) {
  std::vector<ComPtr<IAMStreamControl>> targets;
  if (request.filter) {
    AddTargetsOf(request.filter, request, targets);
    return targets;
  }
  for (const ComPtr<IBaseFilter>& filter : FiltersOfGraph(graph))
    if (IsSourceFilter(filter.Get())) AddTargetsOf(filter.Get(), request, targets);
  return targets;
}

HRESULT ApplyStreamControl(IFilterGraph* graph, const StreamControlRequest& request) {
  std::vector<ComPtr<IAMStreamControl>> targets = StreamControlTargets(graph, request);
  if (targets.empty()) return E_FAIL;
  HRESULT result = S_OK;
  // A failure does not end the loop: later pins still get both calls, and StopAt is sent even
  // where StartAt failed.
  for (const ComPtr<IAMStreamControl>& control : targets) {
    HRESULT started = control->StartAt(request.start, request.startCookie);
    HRESULT stopped = control->StopAt(request.stop, FALSE, request.stopCookie);
    // Keeps the first failing pin's code, with StartAt's ahead of StopAt's. If pin one fails only
    // StopAt and pin two fails StartAt, pin one's StopAt code is returned. Other success codes
    // become S_OK.
    if (SUCCEEDED(result)) result = FAILED(started) ? started : FAILED(stopped) ? stopped : S_OK;
  }
  return result;
}

}  // namespace ombrix::media
