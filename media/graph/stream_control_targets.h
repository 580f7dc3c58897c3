// ControlStream of the capture graph builder: which output pins a request reaches, and handing
// it to them through IAMStreamControl.
//
// A given filter: its output pins of the category and type (null: any). No filter: the same on
// every source filter of the graph (one without input pins), so a smart tee's outputs never count
// as streams of their own. A pin that feeds a smart tee is controlled at the tee's output of the
// pin's category, so holding the capture stream does not freeze the preview behind the tee; a
// preview request for a source without a preview pin reaches the tee's preview output. Pins
// without stream control are not reached.
//
// Free functions; arguments are borrowed; any thread.
#pragma once

#include <vector>

#include "media/base/graph.h"
#include "media/base/stream_control.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

struct StreamControlRequest {
  const GUID* category;
  const GUID* type;
  IBaseFilter* filter;  // null: every source filter of the graph
  const REFERENCE_TIME* start;
  const REFERENCE_TIME* stop;
  WORD startCookie;
  WORD stopCookie;
};

std::vector<ComPtr<IAMStreamControl>> StreamControlTargets(IFilterGraph* graph, const StreamControlRequest& request);

// StartAt then StopAt on every target. S_OK when at least one pin was reached and all accepted;
// the first pin's failure; E_FAIL when no pin matched.
HRESULT ApplyStreamControl(IFilterGraph* graph, const StreamControlRequest& request);

}  // namespace ombrix::media
