// The filter graph and the capture graph builder: IFilterGraph, IGraphBuilder, IEnumFilters,
// IMediaControl and ICaptureGraphBuilder2.
#pragma once

#include "media/base/filter.h"

inline constexpr IID IID_IFilterGraph = MakeGuid("{56A8689F-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IGraphBuilder = MakeGuid("{56A868A9-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IEnumFilters = MakeGuid("{56A86893-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_IMediaControl = MakeGuid("{56A868B1-0AD4-11CE-B03A-0020AF0BA770}");
inline constexpr IID IID_ICaptureGraphBuilder2 = MakeGuid("{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}");

inline constexpr CLSID CLSID_FilterGraph = MakeGuid("{E436EBB3-524F-11CE-9F53-0020AF0BA770}");
inline constexpr CLSID CLSID_CaptureGraphBuilder = MakeGuid("{BF87B6E0-8C27-11D0-B3F0-00AA003761C5}");

struct IFileSinkFilter;

struct IEnumFilters : IUnknown {
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFilters** copy) = 0;

 protected:
  ~IEnumFilters() = default;
};

struct IFilterGraph : IUnknown {
  // A name already taken is made unique with a numbered suffix: VFW_S_DUPLICATE_NAME.
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) = 0;
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  // *filter receives a new reference; VFW_E_NOT_FOUND when no filter has that name.
  virtual HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) = 0;
  virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT Reconnect(IPin* pin) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  virtual HRESULT SetDefaultSyncSource() = 0;

 protected:
  ~IFilterGraph() = default;
};

struct IGraphBuilder : IFilterGraph {
  // Intelligent connect: directly, through filters in the graph, or through a new converter.
  virtual HRESULT Connect(IPin* out, IPin* in) = 0;
  virtual HRESULT Render(IPin* out) = 0;

 protected:
  ~IGraphBuilder() = default;
};

struct IMediaControl : IUnknown {
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;
  // Waits up to msTimeout for a transition under way; VFW_S_STATE_INTERMEDIATE if it is still on.
  virtual HRESULT GetState(LONG msTimeout, OAFilterState* state) = 0;
  virtual HRESULT StopWhenReady() = 0;

 protected:
  ~IMediaControl() = default;
};

struct ICaptureGraphBuilder2 : IUnknown {
  virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
  virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;
  // Creates the multiplexer for `type` (GUID_AsfOutputType only) with its file writer, adds it to
  // the graph; *mux and *sink (either may be null) receive new references. No file is created.
  virtual HRESULT SetOutputFileName(const GUID* type, LPCWSTR fileName, IBaseFilter** mux,
                                    IFileSinkFilter** sink) = 0;
  virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                                void** out) = 0;
  virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                               IBaseFilter* intermediate, IBaseFilter* sink) = 0;
  // Null start: started already; null stop: stopped already; MAXLONGLONG cancels.
  virtual HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                WORD stopCookie) = 0;
  virtual HRESULT AllocCapFile(LPCWSTR fileName, ULONGLONG size) = 0;
  // *pin receives a new reference to the index-th match, or null on failure.
  virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                          BOOL unconnectedOnly, int index, IPin** pin) = 0;

 protected:
  ~ICaptureGraphBuilder2() = default;
};
