// Minimal doubles of the graph interfaces that Cleanup and the state operations call: each counts
// its references and records the calls it gets, so tests see the order and the release.
#pragma once

#include <string>
#include <vector>

#include "media/base/graph.h"
#include "media/base/renderer.h"

// Reference counting shared by the doubles; they live on the test's stack and are never deleted
// through Release.
template <class Interface>
class CountedFake : public Interface {
 public:
  // Refuses every interface, so code under test can use a double only through the interface it was
  // handed. The out pointer is cleared, as COM asks of a failed query.
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // Starts at 0, unlike a real COM object, so the count holds just the references taken through
  // AddRef, and 0 at the end means all were given back. One Release too many wraps to the largest
  // ULONG.
  ULONG refs = 0;
};

// Records "Pause", "Stop", "Run" and "GetState"; GetState reports `state` with `getStateResult`.
class FakeMediaControl : public CountedFake<IMediaControl> {
 public:
  // The call is recorded even when it is set to fail. The state moves only if the result is a
  // success code and runReaches is true, so S_FALSE with runReaches still arrives at running.
  // Pause and Stop follow the same rule.
  HRESULT Run() override {
    Record("Run", runResult);
    if (SUCCEEDED(runResult) && runReaches) state = State_Running;
    return runResult;
  }
  HRESULT Pause() override {
    Record("Pause", pauseResult);
    if (SUCCEEDED(pauseResult) && pauseReaches) state = State_Paused;
    return pauseResult;
  }
  HRESULT Stop() override {
    Record("Stop", stopResult);
    if (SUCCEEDED(stopResult) && stopReaches) state = State_Stopped;
    return stopResult;
  }
  // The timeout is ignored, so this never waits. The state is written even when getStateResult is
  // a failure, and the call lands in the same list as the others, which lets a test check where
  // the polls fall.
  HRESULT GetState(LONG, OAFilterState* out) override {
    *out = state;
    return Record("GetState", getStateResult);
  }
  HRESULT StopWhenReady() override { return E_NOTIMPL; }

  std::vector<std::string> calls;
  // Begins as running, so a test of pausing or stopping needs no Run first, which would add an
  // entry to calls.
  OAFilterState state = State_Running;
  HRESULT runResult = S_OK;
  HRESULT pauseResult = S_OK;
  HRESULT stopResult = S_OK;
  HRESULT getStateResult = S_OK;
  // With this false and the result left at S_OK, Run reports success while GetState goes on giving
  // the old state, as with a transition that has not finished.
  bool runReaches = true;
  bool pauseReaches = true;
  bool stopReaches = true;

 private:
  HRESULT Record(const char* call, HRESULT result) {
    calls.emplace_back(call);
    return result;
  }
};

// Only the owner is remembered. The other setters succeed without effect, and the getters other
// than get_Owner answer E_NOTIMPL without writing to their out parameter.
class FakeVideoWindow : public CountedFake<IVideoWindow> {
 public:
  HRESULT put_WindowStyle(LONG) override { return S_OK; }
  HRESULT get_WindowStyle(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Visible(LONG) override { return S_OK; }
  HRESULT get_Visible(LONG*) override { return E_NOTIMPL; }
  HRESULT put_Owner(OAHWND newOwner) override {
    owner = newOwner;
    ++ownerCalls;
    return S_OK;
  }
  HRESULT get_Owner(OAHWND* out) override {
    *out = owner;
    return S_OK;
  }
  HRESULT put_MessageDrain(OAHWND) override { return S_OK; }
  HRESULT SetWindowPosition(LONG, LONG, LONG, LONG) override { return S_OK; }
  HRESULT GetWindowPosition(LONG*, LONG*, LONG*, LONG*) override { return E_NOTIMPL; }
  HRESULT get_Width(LONG*) override { return E_NOTIMPL; }
  HRESULT get_Height(LONG*) override { return E_NOTIMPL; }

  // Not zero from the start, so a test can tell an owner that was cleared from one that was never
  // touched.
  OAHWND owner = 0x55;
  int ownerCalls = 0;
};

// Records each ControlStream call's arguments.
class FakeCaptureGraphBuilder : public CountedFake<ICaptureGraphBuilder2> {
 public:
  // Holds the pointers as passed, not what they point to. They can be compared with null or by
  // address at any time, but reading through start or stop needs the caller's variables to be
  // still alive.
  struct ControlStreamCall {
    const GUID* category;
    const GUID* type;
    IBaseFilter* filter;
    REFERENCE_TIME* start;
    REFERENCE_TIME* stop;
  };

  HRESULT SetFiltergraph(IGraphBuilder*) override { return E_NOTIMPL; }
  HRESULT GetFiltergraph(IGraphBuilder**) override { return E_NOTIMPL; }
  HRESULT SetOutputFileName(const GUID*, LPCWSTR, IBaseFilter**, IFileSinkFilter**) override { return E_NOTIMPL; }
  HRESULT FindInterface(const GUID*, const GUID*, IBaseFilter*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT RenderStream(const GUID*, const GUID*, IUnknown*, IBaseFilter*, IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                        REFERENCE_TIME* stop, WORD, WORD) override {
    // Stored whatever controlStreamResult is, so refused calls are seen as well; the two cookies
    // are left out.
    calls.push_back({category, type, filter, start, stop});
    return controlStreamResult;
  }
  HRESULT AllocCapFile(LPCWSTR, ULONGLONG) override { return E_NOTIMPL; }
  HRESULT FindPin(IUnknown*, PIN_DIRECTION, const GUID*, const GUID*, BOOL, int, IPin**) override { return E_NOTIMPL; }

  std::vector<ControlStreamCall> calls;
  HRESULT controlStreamResult = S_OK;
};

// A filter that only counts references (stands in for the multiplexer and the capture filters).
class FakeFilter : public CountedFake<IBaseFilter> {
 public:
  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT Stop() override { return E_NOTIMPL; }
  HRESULT Pause() override { return E_NOTIMPL; }
  HRESULT Run(REFERENCE_TIME) override { return E_NOTIMPL; }
  HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
  HRESULT SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
  HRESULT GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }
  HRESULT EnumPins(IEnumPins**) override { return E_NOTIMPL; }
  HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
  HRESULT QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }
  HRESULT JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }
};
