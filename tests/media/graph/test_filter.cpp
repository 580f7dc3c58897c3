/*
 * Imitates filters and pins for graph tests, with behaviour set by the definitions passed at
 * construction. A connection starts at an output's Connect, which offers types in order to the
 * other pin's ReceiveConnection; each side then records its own peer and type, and the input tells
 * its filter, which may add another input. Stop, Pause and Run share one method that logs the
 * call, applies an injected result and sets the state, while GetState can be held open. The
 * functions at the end build definitions for common kinds of filter.
 */
#include "tests/media/graph/test_filter.h"

#include <algorithm>
#include <cstring>

#include "media/base/builder_filters.h"
#include "media/base/camera.h"
#include "media/base/renderer.h"
#include "platform/com/task_allocator.h"

namespace ombrix::media::testing {
namespace {

bool Answers(const std::vector<IID>& answers, REFIID riid) {
  return std::find(answers.begin(), answers.end(), riid) != answers.end();
}

// Allocated with CoTaskMemAlloc because the caller of Next frees the type by the usual COM rule.
// There is no format block: every field but the two GUIDs keeps its cleared value.
AM_MEDIA_TYPE* NewMediaType(const MediaKind& kind) {
  auto* type = static_cast<AM_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
  if (!type) return nullptr;
  *type = AM_MEDIA_TYPE{};
  type->majortype = kind.major;
  type->subtype = kind.subtype;
  return type;
}

class TypeEnumerator : public com::ComObject<TypeEnumerator, IEnumMediaTypes> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IEnumMediaTypes>(IID_IEnumMediaTypes)};
    return kTable;
  }
  explicit TypeEnumerator(std::vector<MediaKind> kinds) : kinds_(std::move(kinds)) {}

  // Continues from where the last call stopped and returns S_FALSE when it gives fewer than asked.
  // With three kinds and a count of 2, the first call gives two and S_OK, the second gives one and
  // S_FALSE.
  HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    ULONG given = 0;
    for (; given < count && next_ < kinds_.size(); ++given) types[given] = NewMediaType(kinds_[next_++]);
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // Stops at the end: with two kinds and next_ at 1, skipping 5 leaves next_ at 2.
    next_ = std::min(kinds_.size(), next_ + count);
    return S_OK;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumMediaTypes**) override { return E_NOTIMPL; }

 private:
  std::vector<MediaKind> kinds_;
  size_t next_ = 0;
};

class PinEnumerator : public com::ComObject<PinEnumerator, IEnumPins> {
 public:
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IEnumPins>(IID_IEnumPins)};
    return kTable;
  }
  // Works on its own list of counted pins, so they stay alive during the enumeration and an input
  // added to the filter later does not show up in it.
  explicit PinEnumerator(std::vector<ComPtr<TestPin>> pins) : pins_(std::move(pins)) {}

  HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) override {
    ULONG given = 0;
    for (; given < count && next_ < pins_.size(); ++given) {
      pins[given] = pins_[next_++].Get();
      // The caller receives a reference of its own and must release it.
      pins[given]->AddRef();
    }
    if (fetched) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    next_ = std::min(pins_.size(), next_ + count);
    return S_OK;
  }
  HRESULT Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumPins**) override { return E_NOTIMPL; }

 private:
  std::vector<ComPtr<TestPin>> pins_;
  size_t next_ = 0;
};

// The capacity includes the terminator and must be at least 1, or the subtraction wraps. Longer
// names are cut: "Capture" with a capacity of 4 becomes "Cap" and a zero.
void CopyName(std::u16string_view name, WCHAR* out, size_t capacity) {
  size_t length = std::min(name.size(), capacity - 1);
  std::copy_n(name.data(), length, out);
  out[length] = 0;
}

}  // namespace

void StateLog::Add(std::string entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

// Returns a copy made under the lock, so a test can go through it while filters keep logging.
std::vector<std::string> StateLog::Entries() {
  std::lock_guard lock(mutex_);
  return entries_;
}

// ---- TestPin

std::span<const com::InterfaceEntry> TestPin::InterfaceTable() {
  static constexpr com::InterfaceEntry kTable[] = {
      Entry<IPin>(IID_IPin), Entry<IKsPropertySet>(IID_IKsPropertySet), Entry<IAMStreamControl>(IID_IAMStreamControl)};
  return kTable;
}

// Extra interfaces are looked up first and answered with the IPin pointer. That shows a caller the
// interface is present, but its own methods cannot be called through the pointer.
HRESULT TestPin::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (Answers(definition_.answers, riid)) {
    *ppv = static_cast<IPin*>(this);
    AddRef();
    return S_OK;
  }
  // The interface table lists both of these for every pin, so a pin defined without them has to
  // refuse here, before the base class would answer.
  if ((riid == IID_IKsPropertySet && !definition_.category) ||
      (riid == IID_IAMStreamControl && !definition_.streamControl)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  return ComObject::QueryInterface(riid, ppv);
}

// A pass-through output repeats the type carried by pin 0, which must therefore be the filter's
// input. Until that input is connected nothing is proposed, so a Connect without a type fails.
// Pin() locks the filter's mutex, so this must not run while that mutex is held.
std::vector<MediaKind> TestPin::Proposed() const {
  if (!definition_.passThrough) return definition_.offers;
  TestPin* input = owner_->Pin(0);
  if (input && input->Carried()) return {*input->Carried()};
  return {};
}

// Both GUIDs must match exactly; GUID_NULL is no wildcard here.
bool TestPin::Accepts(const MediaKind& kind) const {
  if (definition_.accepts.empty()) return true;
  return std::any_of(definition_.accepts.begin(), definition_.accepts.end(), [&kind](const MediaKind& accepted) {
    return accepted.major == kind.major && accepted.subtype == kind.subtype;
  });
}

// A type given by the caller is the only one tried, and it is not compared with the pin's offers.
// Otherwise the first proposal the receiver accepts wins. A camera output offering kYuy2 connects
// to the converter's input, but the renderer's input takes only kRgb, so there the result is
// VFW_E_NO_ACCEPTABLE_TYPES.
HRESULT TestPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* mt) {
  if (!receivePin) return E_POINTER;
  if (definition_.direction != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  if (peer_) return VFW_E_ALREADY_CONNECTED;
  std::vector<MediaKind> kinds = mt ? std::vector<MediaKind>{{mt->majortype, mt->subtype}} : Proposed();
  for (const MediaKind& kind : kinds) {
    AM_MEDIA_TYPE type{};
    type.majortype = kind.major;
    type.subtype = kind.subtype;
    if (SUCCEEDED(receivePin->ReceiveConnection(this, &type))) {
      // Recorded only after the receiver has agreed, so a failed attempt leaves this pin
      // unconnected.
      peer_ = receivePin;
      carried_ = kind;
      return S_OK;
    }
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT TestPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) {
  if (!connector || !mt) return E_POINTER;
  if (definition_.direction != PINDIR_INPUT) return VFW_E_INVALID_DIRECTION;
  if (peer_) return VFW_E_ALREADY_CONNECTED;
  MediaKind kind{mt->majortype, mt->subtype};
  if (!Accepts(kind)) return VFW_E_TYPE_NOT_ACCEPTED;
  // Peer and type are stored before the filter is told, because InputConnected looks at Peer(). In
  // the other order this pin would still count as free and no new input would be added.
  peer_ = connector;
  carried_ = kind;
  owner_->InputConnected();
  return S_OK;
}

// Clears this side only; the other pin keeps its peer until its own Disconnect is called. On an
// input this also takes away the type that pass-through outputs propose.
HRESULT TestPin::Disconnect() {
  if (!peer_) return S_FALSE;
  peer_.Reset();
  carried_.reset();
  return S_OK;
}

HRESULT TestPin::ConnectedTo(IPin** pin) {
  if (!pin) return E_POINTER;
  *pin = nullptr;
  if (!peer_) return VFW_E_NOT_CONNECTED;
  return peer_.CopyTo(pin);
}

HRESULT TestPin::ConnectionMediaType(AM_MEDIA_TYPE* mt) {
  if (!mt) return E_POINTER;
  *mt = AM_MEDIA_TYPE{};
  if (!carried_) return VFW_E_NOT_CONNECTED;
  mt->majortype = carried_->major;
  mt->subtype = carried_->subtype;
  return S_OK;
}

HRESULT TestPin::QueryPinInfo(PIN_INFO* info) {
  if (!info) return E_POINTER;
  info->pFilter = owner_;
  // The caller owns this reference and must release pFilter, as PinNamed does.
  owner_->AddRef();
  info->dir = definition_.direction;
  CopyName(definition_.name, info->achName, MAX_PIN_NAME);
  return S_OK;
}

HRESULT TestPin::QueryDirection(PIN_DIRECTION* dir) {
  if (!dir) return E_POINTER;
  *dir = definition_.direction;
  return S_OK;
}

// A null type is answered as not accepted, not as a pointer error.
HRESULT TestPin::QueryAccept(const AM_MEDIA_TYPE* mt) {
  return mt && Accepts({mt->majortype, mt->subtype}) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

// Outputs list what they would propose at this moment, inputs what they accept. An input that
// takes anything has an empty list, so it enumerates no types.
HRESULT TestPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (!types) return E_POINTER;
  *types =
      com::MakeComObject<TypeEnumerator>(definition_.direction == PINDIR_OUTPUT ? Proposed() : definition_.accepts)
          .Detach();
  return S_OK;
}

HRESULT TestPin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD bytes, DWORD* returned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  // A pin without a category reports the property itself as unsupported, before the buffer is
  // looked at.
  if (id != AMPROPERTY_PIN_CATEGORY || !definition_.category) return E_PROP_ID_UNSUPPORTED;
  if (!data || bytes < sizeof(GUID)) return E_INVALIDARG;
  std::memcpy(data, &*definition_.category, sizeof(GUID));
  if (returned) *returned = sizeof(GUID);
  return S_OK;
}

HRESULT TestPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

// Stores the time itself, not the pointer, so the record stays valid after the caller's variable
// is gone. Start and stop are kept side by side: StartAt(&t, 1) followed by StopAt(nullptr, 2)
// leaves start at t, stop empty, cookies 1 and 2, and calls at 2.
HRESULT TestPin::StartAt(const REFERENCE_TIME* start, DWORD cookie) {
  std::lock_guard lock(controlMutex_);
  control_.start = start ? std::optional<REFERENCE_TIME>(*start) : std::nullopt;
  control_.startCookie = cookie;
  ++control_.calls;
  return S_OK;
}

HRESULT TestPin::StopAt(const REFERENCE_TIME* stop, BOOL, DWORD cookie) {
  std::lock_guard lock(controlMutex_);
  control_.stop = stop ? std::optional<REFERENCE_TIME>(*stop) : std::nullopt;
  control_.stopCookie = cookie;
  ++control_.calls;
  return S_OK;
}

StreamControlCall TestPin::LastControl() {
  std::lock_guard lock(controlMutex_);
  return control_;
}

// ---- TestFilter

std::span<const com::InterfaceEntry> TestFilter::InterfaceTable() {
  // IMediaFilter and IPersist are bases of IBaseFilter, so both are reached through it.
  static constexpr com::InterfaceEntry kTable[] = {
      Entry<IBaseFilter>(IID_IBaseFilter),
      Entry<IMediaFilter, IBaseFilter>(IID_IMediaFilter),
      Entry<IPersist, IBaseFilter>(IID_IPersist),
      Entry<IFileSinkFilter>(IID_IFileSinkFilter),
  };
  return kTable;
}

// Pins are created in the order of the definition, which makes the first one pin 0. They hold a
// plain pointer back to this filter, as a counted one would form a cycle. The log may be null;
// otherwise it must outlive the filter.
TestFilter::TestFilter(FilterDefinition definition, StateLog* log) : definition_(std::move(definition)), log_(log) {
  for (const PinDefinition& pin : definition_.pins) pins_.push_back(com::MakeComObject<TestPin>(this, pin));
}

HRESULT TestFilter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (Answers(definition_.answers, riid)) {
    *ppv = static_cast<IBaseFilter*>(this);
    AddRef();
    return S_OK;
  }
  // The table lists IFileSinkFilter for every filter, so those defined without it are refused
  // here.
  if (riid == IID_IFileSinkFilter && !definition_.fileSink) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  return ComObject::QueryInterface(riid, ppv);
}

HRESULT TestFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = definition_.clsid;
  return S_OK;
}

// An injected result is used once, and only by the change it names. After FailNext("Pause",
// E_FAIL) a Stop goes through as usual, the next Pause returns E_FAIL with the state untouched,
// and the Pause after that succeeds.
HRESULT TestFilter::Change(const std::string& change, FILTER_STATE state) {
  // Logged before the outcome is known, so a change that fails appears in the log as well.
  if (log_) log_->Add(definition_.label + ":" + change);
  std::lock_guard lock(mutex_);
  if (failChange_ == change) {
    failChange_.clear();
    if (FAILED(failResult_)) return failResult_;
    // An injected success code, such as S_FALSE, still moves the state and is passed on to the
    // caller.
    state_ = state;
    return failResult_;
  }
  state_ = state;
  return S_OK;
}

HRESULT TestFilter::Stop() { return Change("Stop", State_Stopped); }
HRESULT TestFilter::Pause() { return Change("Pause", State_Paused); }

HRESULT TestFilter::Run(REFERENCE_TIME start) {
  HRESULT hr = Change("Run", State_Running);
  if (SUCCEEDED(hr)) {
    // Locked only now because Change takes the same mutex, which one thread cannot lock twice. A
    // failed Run keeps the earlier start time.
    std::lock_guard lock(mutex_);
    runStart_ = start;
  }
  return hr;
}

// Waits while transitions are held, up to the timeout; a timeout of 0 just polls. The state is
// filled in either way and is the one already set by Change, so after a held Pause the caller sees
// State_Paused together with VFW_S_STATE_INTERMEDIATE.
HRESULT TestFilter::GetState(DWORD msTimeout, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  std::unique_lock lock(mutex_);
  auto done = [this] { return !hold_; };
  // INFINITE is the largest DWORD and would otherwise be taken as a long but finite number of
  // milliseconds.
  if (msTimeout == INFINITE)
    settled_.wait(lock, done);
  else
    settled_.wait_for(lock, std::chrono::milliseconds(msTimeout), done);
  *state = state_;
  return hold_ ? VFW_S_STATE_INTERMEDIATE : stateResult_;
}

HRESULT TestFilter::SetSyncSource(IReferenceClock* clock) {
  std::lock_guard lock(mutex_);
  clock_ = clock;
  return S_OK;
}

HRESULT TestFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  std::lock_guard lock(mutex_);
  return clock_.CopyTo(clock);
}

HRESULT TestFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  std::lock_guard lock(mutex_);
  *pins = com::MakeComObject<PinEnumerator>(pins_).Detach();
  return S_OK;
}

HRESULT TestFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  std::lock_guard lock(mutex_);
  CopyName(name_, info->achName, MAX_FILTER_NAME);
  info->pGraph = graph_;
  // The filter's own pointer is not counted, so the caller is given a reference to release.
  if (graph_) graph_->AddRef();
  return S_OK;
}

// A null graph means the filter has left, after which Notify returns E_UNEXPECTED. A null name is
// stored as an empty one.
HRESULT TestFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  std::lock_guard lock(mutex_);
  graph_ = graph;
  name_ = name ? name : u"";
  return S_OK;
}

HRESULT TestFilter::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  if (!fileName) return E_POINTER;
  std::lock_guard lock(mutex_);
  fileName_ = fileName;
  return S_OK;
}

// The returned pointer is not counted; it is valid as long as the filter is.
TestPin* TestFilter::Pin(size_t index) {
  std::lock_guard lock(mutex_);
  return index < pins_.size() ? pins_[index].Get() : nullptr;
}

size_t TestFilter::PinCount() {
  std::lock_guard lock(mutex_);
  return pins_.size();
}

TestPin* TestFilter::PinNamed(std::u16string_view name) {
  std::lock_guard lock(mutex_);
  for (const ComPtr<TestPin>& pin : pins_) {
    // Does not touch the filter's mutex, so it can be called with the lock held. It does add a
    // reference to the filter, which owner takes over and releases on each pass.
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    ComPtr<IBaseFilter> owner;
    owner.Attach(info.pFilter);
    if (name == info.achName) return pin.Get();
  }
  return nullptr;
}

IFilterGraph* TestFilter::Graph() {
  std::lock_guard lock(mutex_);
  return graph_;
}

std::u16string TestFilter::NameInGraph() {
  std::lock_guard lock(mutex_);
  return name_;
}

IReferenceClock* TestFilter::Clock() {
  std::lock_guard lock(mutex_);
  return clock_.Get();
}

REFERENCE_TIME TestFilter::RunStart() {
  std::lock_guard lock(mutex_);
  return runStart_;
}

FILTER_STATE TestFilter::State() {
  std::lock_guard lock(mutex_);
  return state_;
}

std::u16string TestFilter::FileName() {
  std::lock_guard lock(mutex_);
  return fileName_;
}

HRESULT TestFilter::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  // Graph() has released the mutex by the time the graph is called, so the graph can call back
  // into this filter without a deadlock.
  IFilterGraph* graph = Graph();
  if (!graph) return E_UNEXPECTED;
  ComPtr<IMediaEventSink> sink;
  HRESULT hr = graph->QueryInterface(IID_IMediaEventSink, sink.PutVoid());
  return SUCCEEDED(hr) ? sink->Notify(code, param1, param2) : hr;
}

// Only one injection is pending at a time; a second call replaces the first. The name must be
// exactly "Stop", "Pause" or "Run" to match.
void TestFilter::FailNext(const std::string& change, HRESULT result) {
  std::lock_guard lock(mutex_);
  failChange_ = change;
  failResult_ = result;
}

void TestFilter::HoldTransitions(bool hold) {
  {
    std::lock_guard lock(mutex_);
    hold_ = hold;
  }
  // Wakes every GetState that is waiting; each checks hold_ again, so only a release lets them
  // finish.
  settled_.notify_all();
}

void TestFilter::SetStateResult(HRESULT result) {
  std::lock_guard lock(mutex_);
  stateResult_ = result;
}

// Keeps one input free on a growing filter. Connecting the mux's only input adds a second, and
// connecting that adds a third; reconnecting the first while the third is free adds nothing. A new
// pin copies the first definition, name included, so PinNamed keeps finding the oldest. Takes the
// mutex, so the caller must not hold it.
void TestFilter::InputConnected() {
  if (!definition_.growsInputs) return;
  std::lock_guard lock(mutex_);
  bool allTaken = std::all_of(pins_.begin(), pins_.end(), [](const ComPtr<TestPin>& pin) {
    PIN_DIRECTION direction;
    pin->QueryDirection(&direction);
    // Outputs count as taken, so they never prevent growth.
    return direction != PINDIR_INPUT || pin->Peer();
  });
  if (allTaken) pins_.push_back(com::MakeComObject<TestPin>(this, definition_.pins.front()));
}

ComPtr<TestFilter> MakeFilter(FilterDefinition definition, StateLog* log) {
  return com::MakeComObject<TestFilter>(std::move(definition), log);
}

// ---- shapes

PinDefinition Output(std::u16string name, std::optional<GUID> category, std::vector<MediaKind> offers) {
  return {.name = std::move(name), .direction = PINDIR_OUTPUT, .category = category, .offers = std::move(offers)};
}

PinDefinition Input(std::u16string name, std::vector<MediaKind> accepts) {
  return {.name = std::move(name), .direction = PINDIR_INPUT, .accepts = std::move(accepts)};
}

// Without the preview pin, Capture moves from index 1 to index 0 and Still from 2 to 1, so a
// lookup by name is steadier than one by index. Still has no stream control and refuses
// IAMStreamControl.
FilterDefinition CameraDefinition(bool withPreview) {
  FilterDefinition definition{.label = "camera", .clsid = CLSID_VideoCapture};
  auto pin = [](std::u16string name, const GUID& category, bool control) {
    PinDefinition p = Output(std::move(name), category, {kYuy2});
    p.streamControl = control;
    p.answers = {IID_IAMStreamConfig};
    return p;
  };
  if (withPreview) definition.pins.push_back(pin(u"Preview", PIN_CATEGORY_PREVIEW, true));
  definition.pins.push_back(pin(u"Capture", PIN_CATEGORY_CAPTURE, true));
  definition.pins.push_back(pin(u"Still", PIN_CATEGORY_STILL, false));
  return definition;
}

FilterDefinition AudioDefinition() {
  PinDefinition capture = Output(u"Capture", PIN_CATEGORY_CAPTURE, {kPcm});
  capture.streamControl = true;
  capture.answers = {IID_IAMStreamConfig};
  return {.label = "audio", .clsid = CLSID_AudioRecord, .pins = {capture}};
}

// The output offers kRgb whatever the input carries, so unlike a pass-through output it can be
// connected first.
FilterDefinition ConverterDefinition() {
  return {.label = "converter", .clsid = CLSID_Colour, .pins = {Input(u"In", {kYuy2}), Output(u"Out", std::nullopt, {kRgb})}};
}

FilterDefinition RendererDefinition() {
  return {.label = "renderer", .clsid = CLSID_VideoRenderer, .pins = {Input(u"In", {kRgb})}};
}

// The input has to come first, as both outputs copy the type of pin 0. They can propose a type
// only once it is connected.
FilterDefinition SmartTeeDefinition() {
  PinDefinition capture{
      .name = u"Capture", .category = PIN_CATEGORY_CAPTURE, .passThrough = true, .streamControl = true};
  PinDefinition preview{
      .name = u"Preview", .category = PIN_CATEGORY_PREVIEW, .passThrough = true, .streamControl = true};
  return {.label = "tee", .clsid = CLSID_SmartTee, .pins = {Input(u"Input"), capture, preview}};
}

// The output has no category, so it refuses IKsPropertySet.
FilterDefinition BufferingDefinition() {
  PinDefinition out{.name = u"Out", .passThrough = true};
  return {.label = "buffering", .clsid = CLSID_BufferingFilter, .pins = {Input(u"In"), out}, .answers = {IID_IBufferingFilter}};
}

// No class is set, so GetClassID gives GUID_NULL.
FilterDefinition EncoderDefinition() {
  return {.label = "encoder", .pins = {Input(u"In", {kYuy2}), Output(u"Out", std::nullopt, {kWmv2})}};
}

// Each added input accepts both kinds, so video and audio can be connected in either order.
FilterDefinition MuxDefinition() {
  return {.label = "mux", .clsid = CLSID_AsfMux, .pins = {Input(u"Input 01", {kWmv2, kPcm})}, .fileSink = true, .growsInputs = true};
}

FilterDefinition StillSinkDefinition() {
  return {.label = "still sink", .clsid = CLSID_IMGSinkFilter, .pins = {Input(u"In", {kYuy2})}};
}

}  // namespace ombrix::media::testing
