// SetOutputFileName of the capture graph builder: the ASF multiplexer with its file writer.
//
// Only the ASF output type is known. The multiplexer (CLSID_AsfMux, through the class registry) is
// given the file name and added to the graph as "ASF Mux"; no file is created here (the writer
// opens it with the first sample).
//
// Free function; arguments are borrowed; the caller's thread must have joined an apartment.
#pragma once

#include "media/base/graph.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

// *mux and *sink receive the filter and its IFileSinkFilter. E_POINTER for a null type or name;
// E_INVALIDARG for a type other than GUID_AsfOutputType; otherwise the creation's, the file
// name's or AddFilter's result. On failure both stay empty and nothing is left in the graph.
HRESULT CreateOutputFile(IGraphBuilder* graph, const GUID* type, LPCWSTR fileName, ComPtr<IBaseFilter>* mux,
                         ComPtr<IFileSinkFilter>* sink);

}  // namespace ombrix::media
