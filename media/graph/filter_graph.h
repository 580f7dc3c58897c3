// FilterGraph: the filter graph (CLSID_FilterGraph). Holds the filters, connects their pins
// (directly or by intelligent connect), moves them together between stopped, paused and running
// on one reference clock, and queues the events they send for the application.
//
// Interfaces: IGraphBuilder (IFilterGraph), IMediaControl, IMediaEvent, IMediaEventSink (what
// filters send events through) and IMediaSeeking (the current stream position).
//
// Lifetime: reference counted. The graph holds a reference on each filter and on its clock; a
// filter holds only a weak pointer back (JoinFilterGraph), so there is no cycle. When the last
// reference goes the graph stops its filters, disconnects their pins, makes each leave
// (SetSyncSource and JoinFilterGraph with null) and frees the events still queued; the filters
// stay usable by whoever else holds them. A filter must not take a reference on the graph while
// the graph stops it or lets it leave on its way out.
//
// Clock: at creation the graph takes the clock the class registry gives for CLSID_SystemClock
// (its own SystemClock when none is registered) and hands it to every filter it adds. Run gives
// every filter one start time, so stream time = clock time - start, paused time excluded.
//
// Threads: every method from any thread, no marshalling and no wait on any particular thread.
// Locks and their order: media/LOCKING.md.
#pragma once

#include <mutex>
#include <span>

#include "media/base/event_sink.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/seeking.h"
#include "media/graph/graph_filter_list.h"
#include "media/graph/media_event_queue.h"
#include "media/graph/stream_timeline.h"
#include "platform/com/com_object.h"

namespace ombrix::media {

class FilterGraph : public com::ComObject<FilterGraph, IGraphBuilder, IMediaControl, IMediaEvent,
                                          IMediaEventSink, IMediaSeeking> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable();

  FilterGraph();
  ~FilterGraph() override;

  // IFilterGraph. AddFilter: S_OK, or VFW_S_DUPLICATE_NAME when the name was taken and the filter
  // joined under a unique variant of it; E_POINTER for a null filter, E_INVALIDARG when it is in
  // the graph already, or the filter's JoinFilterGraph failure (then nothing is kept).
  HRESULT AddFilter(IBaseFilter* filter, LPCWSTR name) override;
  // Disconnects the filter's pins and lets it leave. VFW_E_NOT_FOUND when it is not in the graph,
  // VFW_E_NOT_STOPPED unless the graph is stopped.
  HRESULT RemoveFilter(IBaseFilter* filter) override;
  HRESULT EnumFilters(IEnumFilters** filters) override;
  // *filter is a new reference, or null with VFW_E_NOT_FOUND.
  HRESULT FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
  // The connecting calls need a stopped graph (VFW_E_NOT_STOPPED otherwise).
  HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override;
  HRESULT Reconnect(IPin* pin) override;
  // Disconnects this pin only; the caller disconnects the other end too.
  HRESULT Disconnect(IPin* pin) override;
  // The graph always runs on its own clock: S_OK.
  HRESULT SetDefaultSyncSource() override;

  // IGraphBuilder. Connect: intelligent connect (see intelligent_connect.h). Render: a new default
  // video renderer (CLSID_VideoRenderer, "Video Renderer") connected by intelligent connect;
  // VFW_E_CANNOT_RENDER, with the renderer removed again, when that fails.
  HRESULT Connect(IPin* out, IPin* in) override;
  HRESULT Render(IPin* out) override;

  // IMediaControl. Each is idempotent in every state. Run from stopped pauses first; a filter's
  // failure stops the whole graph again and is returned. Pause and Run return S_OK or the first
  // qualified success a filter gave (S_FALSE: still on its way; VFW_S_CANT_CUE: a live source).
  // Stop stops every filter (their streaming threads have ended when it returns) and returns the
  // first failure, the graph being stopped whatever happened.
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  // *state is the state the graph is in or moving to. S_OK once every filter is there;
  // VFW_S_STATE_INTERMEDIATE when one is still on its way after msTimeout ms (negative: wait for
  // ever); VFW_S_CANT_CUE from a paused live source; a filter's failure; E_POINTER.
  HRESULT GetState(LONG msTimeout, OAFilterState* state) override;
  HRESULT StopWhenReady() override;

  // IMediaEvent. GetEvent: the oldest event, waiting up to msTimeout ms (negative: for ever);
  // E_ABORT after the time-out, E_POINTER for a null out-pointer. The parameters then belong to
  // the caller until FreeEventParams (see media_event.h). GetEventHandle and WaitForCompletion
  // are E_NOTIMPL: nothing on this platform waits for them.
  HRESULT GetEventHandle(LONG_PTR* hEvent) override;
  HRESULT GetEvent(LONG* lEventCode, LONG_PTR* lParam1, LONG_PTR* lParam2, LONG msTimeout) override;
  HRESULT WaitForCompletion(LONG msTimeout, LONG* pEvCode) override;
  HRESULT CancelDefaultHandling(LONG lEvCode) override;
  HRESULT RestoreDefaultHandling(LONG lEvCode) override;
  HRESULT FreeEventParams(LONG lEvCode, LONG_PTR lParam1, LONG_PTR lParam2) override;

  // IMediaEventSink: every event is queued as sent; the graph handles none by default.
  HRESULT Notify(LONG eventCode, LONG_PTR param1, LONG_PTR param2) override;

  // IMediaSeeking: only GetCurrentPosition (stream time in 100-ns units; 0 while stopped); the
  // rest is E_NOTIMPL.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                            const GUID* sourceFormat) override;
  HRESULT SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

 private:
  IFilterGraph* AsFilterGraph() { return static_cast<IGraphBuilder*>(this); }
  REFERENCE_TIME ClockTime() const;
  FILTER_STATE CurrentState();
  bool IsStopped() { return CurrentState() == State_Stopped; }
  std::vector<ComPtr<IBaseFilter>> Filters();

  // These need operationMutex_ held.
  HRESULT PauseSerialized();
  HRESULT RunSerialized();
  HRESULT StopSerialized();
  void SetStateAndTimeline(FILTER_STATE state, REFERENCE_TIME now);

  const ComPtr<IReferenceClock> clock_;
  MediaEventQueue events_;

  std::recursive_mutex operationMutex_;  // recursive: intelligent connect adds filters
  std::mutex dataMutex_;
  GraphFilterList filters_;
  FILTER_STATE state_ = State_Stopped;
  StreamTimeline timeline_;
};

// A factory for the class registry: a new FilterGraph's riid interface in *ppv.
HRESULT CreateFilterGraph(REFIID riid, void** ppv);

}  // namespace ombrix::media
