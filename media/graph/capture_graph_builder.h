// CaptureGraphBuilder: the capture graph builder (CLSID_CaptureGraphBuilder,
// ICaptureGraphBuilder2). Works on the graph given with SetFiltergraph; the behaviour of each
// method is in its own file (stream_renderer.h, output_file.h, interface_search.h,
// stream_control_targets.h).
//
// Lifetime: reference counted; holds one reference on its graph, which goes with the builder.
// Threads: any; mutex_ guards only which graph is set, and no call is made under it.
#pragma once

#include <mutex>
#include <span>

#include "media/base/graph.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class CaptureGraphBuilder : public com::ComObject<CaptureGraphBuilder, ICaptureGraphBuilder2> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  // E_POINTER for a null graph; replaces an earlier one.
  HRESULT SetFiltergraph(IGraphBuilder* graph) override;
  // E_POINTER; E_UNEXPECTED when no graph is set.
  HRESULT GetFiltergraph(IGraphBuilder** graph) override;
  // The methods that need a graph return E_UNEXPECTED without one.
  HRESULT SetOutputFileName(const GUID* type, LPCWSTR fileName, IBaseFilter** mux,
                            IFileSinkFilter** sink) override;
  HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                        void** out) override;
  HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                       IBaseFilter* sink) override;
  HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                        REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) override;
  HRESULT AllocCapFile(LPCWSTR fileName, ULONGLONG size) override;
  // The index-th pin of the filter (or the pin itself, when source is a pin) that matches; *pin is a
  // new reference, or null with E_FAIL. E_POINTER for a null pin or source.
  HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                  BOOL unconnectedOnly, int index, IPin** pin) override;

 private:
  ComPtr<IGraphBuilder> Graph();

  std::mutex mutex_;
  ComPtr<IGraphBuilder> graph_;
};

// A factory for the class registry: a new CaptureGraphBuilder's riid interface in *ppv.
HRESULT CreateCaptureGraphBuilder(REFIID riid, void** ppv);

}  // namespace ombrix::media
