// The smart tee the capture graph builder puts on the capture pin of a source that has no preview
// pin: the tee's capture output then carries the capture stream and its preview output the
// preview. The tee is recognised by its class (CLSID_SmartTee) and its outputs by their pin
// categories.
//
// Free functions; arguments are borrowed. The caller's thread must have joined an apartment.
#pragma once

#include "media/base/graph.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

// When `pin` feeds a smart tee: the tee's output of `category`, else empty.
ComPtr<IPin> TeeOutputBehind(IPin* pin, const GUID& category);

// The tee's preview output for `capturePin`: the tee already on it, or a new one (CLSID_SmartTee,
// added as "SmartTee") connected to it. On failure *preview is empty and nothing stays added.
HRESULT PreviewBranchOf(IGraphBuilder* graph, IPin* capturePin, ComPtr<IPin>* preview);

}  // namespace ombrix::media
