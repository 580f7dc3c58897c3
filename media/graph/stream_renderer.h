// RenderStream of the capture graph builder: connects a source's stream of one category and type
// through an optional intermediate filter to a sink, or to a new default video renderer.
//
// On the way it inserts, each created through the class registry:
// - a smart tee ("SmartTee") on the capture pin when a preview is asked of a source without a
//   preview pin; the tee's preview output is then rendered, and a later capture request takes
//   the tee's capture output;
// - a buffering filter ("Buffering Filter") right after the source pin when that pin is of the
//   capture category, whether the category was asked for or a null category picked that pin.
// Without a sink only video is rendered (the platform has no audio renderer). A failure leaves the
// graph as it was: the filters added on the way are removed and the connections made are undone.
//
// Free function; arguments are borrowed; the caller's thread must have joined an apartment.
#pragma once

#include "media/base/graph.h"

namespace ombrix::media {

struct StreamRequest {
  const GUID* category;  // PIN_CATEGORY_*, or null for any
  const GUID* type;      // major type, or null for any
  IUnknown* source;      // a filter, or an output pin
  IBaseFilter* intermediate;
  IBaseFilter* sink;
};

// S_OK; E_POINTER without a source; VFW_E_NOT_FOUND when the source has no such pin;
// VFW_E_ALREADY_CONNECTED when it is taken; VFW_E_CANNOT_RENDER for a stream other than video
// without a sink; otherwise the failing connection's result.
HRESULT RenderStream(IGraphBuilder* graph, const StreamRequest& request);

}  // namespace ombrix::media
