/*
 * Drives the filter base class through a test sink with a single input pin, checking state
 * changes, sample delivery, stream time, graph membership, events, pin lookup and interface
 * queries. Most tests start from a fixture holding a fresh, stopped filter and a fake graph; two
 * build their own filter, one to block a notification in mid-call and one to add an interface.
 * Ownership is checked by comparing reference counts before and after a step. A joined filter
 * holds no reference to its graph, so the tests that join also leave before they end.
 */
#include "media/filter_base/base_filter.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/media/filter_base/test_filters.h"

namespace ombrix::media {
namespace {

using testing::AnyVideo;
using testing::FakeClock;
using testing::FakeGraph;
using testing::TestSink;

// Reads the count without changing it: Release returns what remains once the temporary reference
// is gone. The number means something only while no other thread is taking or dropping references.
ULONG RefCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Members are destroyed in reverse order, so the graph's reference goes before the filter's. A
// test that joins the two must therefore leave the graph itself.
class BaseFilterTest : public ::testing::Test {
 protected:
  ComPtr<TestSink> filter_ = MakeFilter<TestSink>(AnyVideo());
  ComPtr<FakeGraph> graph_ = com::MakeComObject<FakeGraph>();
};

// The time-out of 0 means S_OK is expected at once, with no state change still pending.
FILTER_STATE StateOf(IBaseFilter* filter) {
  FILTER_STATE state{};
  EXPECT_EQ(filter->GetState(0, &state), S_OK);
  return state;
}

TEST_F(BaseFilterTest, StateChangesAreIdempotentAndRunPassesThroughPause) {
  EXPECT_EQ(StateOf(filter_.Get()), State_Stopped);
  EXPECT_EQ(filter_->Run(0), S_OK);
  EXPECT_EQ(StateOf(filter_.Get()), State_Running);
  EXPECT_EQ(filter_->Run(0), S_OK);
  EXPECT_EQ(filter_->Pause(), S_OK);
  EXPECT_EQ(filter_->Pause(), S_OK);
  EXPECT_EQ(StateOf(filter_.Get()), State_Paused);
  EXPECT_EQ(filter_->Stop(), S_OK);
  EXPECT_EQ(filter_->Stop(), S_OK);
  EXPECT_EQ(StateOf(filter_.Get()), State_Stopped);
}

TEST_F(BaseFilterTest, InputRefusesSamplesWhileStopped) {
  ComPtr<IMemInputPin> input;
  ASSERT_EQ(ComPtr<IPin>(filter_->input).As(IID_IMemInputPin, &input), S_OK);
  ComPtr<IMemAllocator> allocator;
  ASSERT_EQ(input->GetAllocator(allocator.Put()), S_OK);
  // One buffer of 16 bytes, alignment 1, no prefix. A single sample is enough because the test
  // delivers the same one each time.
  ALLOCATOR_PROPERTIES props{1, 16, 1, 0};
  ALLOCATOR_PROPERTIES actual{};
  allocator->SetProperties(&props, &actual);
  // An allocator hands out buffers only once committed, so this must come before GetBuffer.
  allocator->Commit();
  ComPtr<IMediaSample> sample;
  ASSERT_EQ(allocator->GetBuffer(sample.Put(), nullptr, nullptr, 0), S_OK);
  EXPECT_EQ(input->Receive(sample.Get()), VFW_E_WRONG_STATE);
  filter_->Pause();
  EXPECT_EQ(input->Receive(sample.Get()), S_OK);
  filter_->input->BeginFlush();
  EXPECT_EQ(input->Receive(sample.Get()), S_FALSE);
  filter_->input->EndFlush();
  EXPECT_EQ(input->Receive(sample.Get()), S_OK);
  filter_->Stop();
  // Of the four deliveries, the one while stopped and the one during the flush were refused, which
  // leaves two. Stopping does not clear what the sink recorded.
  EXPECT_EQ(filter_->Received().size(), 2u);
}

TEST_F(BaseFilterTest, StreamTimeIsClockTimeLessTheStartAndHoldsWhilePaused) {
  ComPtr<FakeClock> clock = com::MakeComObject<FakeClock>();
  REFERENCE_TIME t = -1;
  filter_->Run(0);
  // Running without a clock is allowed; only asking for the time fails.
  EXPECT_EQ(filter_->StreamTime(&t), VFW_E_NO_CLOCK);
  filter_->Stop();
  filter_->SetSyncSource(clock.Get());
  clock->SetTime(1000);
  filter_->Run(400);
  clock->SetTime(1500);
  ASSERT_EQ(filter_->StreamTime(&t), S_OK);
  // The clock's 1500 less the start time of 400 gives 1100. The clock's 1000 at the moment of Run
  // plays no part.
  EXPECT_EQ(t, 1100);
  filter_->Pause();
  clock->SetTime(9000);
  filter_->StreamTime(&t);
  // Had stream time kept following the clock, it would now be 9000 - 400 = 8600.
  EXPECT_EQ(t, 1100);
  filter_->Stop();
  filter_->StreamTime(&t);
  EXPECT_EQ(t, 0);

  ComPtr<IReferenceClock> got;
  EXPECT_EQ(filter_->GetSyncSource(got.Put()), S_OK);
  EXPECT_EQ(got.Get(), static_cast<IReferenceClock*>(clock.Get()));
}

TEST_F(BaseFilterTest, JoiningKeepsTheGraphWithoutAReference) {
  ULONG graphRefs = RefCount(static_cast<IFilterGraph*>(graph_.Get()));
  ASSERT_EQ(filter_->JoinFilterGraph(graph_.Get(), u"Sink"), S_OK);
  EXPECT_EQ(RefCount(static_cast<IFilterGraph*>(graph_.Get())), graphRefs);

  FILTER_INFO info{};
  ASSERT_EQ(filter_->QueryFilterInfo(&info), S_OK);
  ComPtr<IFilterGraph> held;
  // QueryFilterInfo returns the graph with a reference added for the caller. Attach takes that one
  // over without adding another, so Reset below gives it back.
  held.Attach(info.pGraph);
  EXPECT_EQ(held.Get(), static_cast<IFilterGraph*>(graph_.Get()));
  EXPECT_EQ(std::u16string(info.achName), u"Sink");
  held.Reset();

  ComPtr<FakeClock> clock = com::MakeComObject<FakeClock>();
  filter_->SetSyncSource(clock.Get());
  filter_->JoinFilterGraph(nullptr, nullptr);
  ASSERT_EQ(filter_->QueryFilterInfo(&info), S_OK);
  // The same structure is filled again, so both fields must be overwritten: it still holds the old
  // graph pointer and "Sink" from the first query.
  EXPECT_EQ(info.pGraph, nullptr);
  EXPECT_EQ(info.achName[0], u'\0');
  EXPECT_EQ(filter_->Clock(), nullptr);  // leaving drops what came with the graph
}

TEST_F(BaseFilterTest, NameIsCutToFitFilterInfo) {
  std::u16string longName(300, u'n');
  filter_->JoinFilterGraph(graph_.Get(), longName.c_str());
  FILTER_INFO info{};
  filter_->QueryFilterInfo(&info);
  ComPtr<IFilterGraph> held;
  held.Attach(info.pGraph);
  // MAX_FILTER_NAME is 128 and counts the terminator, so 127 of the 300 characters remain.
  EXPECT_EQ(std::u16string(info.achName), std::u16string(MAX_FILTER_NAME - 1, u'n'));
  filter_->JoinFilterGraph(nullptr, nullptr);
}

TEST_F(BaseFilterTest, EventsReachTheGraphOnlyWhileJoined) {
  IPin* pin = filter_->input;
  ULONG filterRefs = RefCount(filter_.Get());
  EXPECT_EQ(filter_->NotifyPinEvent(EC_STREAM_CONTROL_STARTED, pin, 3), S_FALSE);
  EXPECT_EQ(RefCount(filter_.Get()), filterRefs);  // a dropped event keeps no reference

  filter_->JoinFilterGraph(graph_.Get(), u"Sink");
  EXPECT_EQ(filter_->NotifyPinEvent(EC_STREAM_CONTROL_STARTED, pin, 3), S_OK);
  EXPECT_EQ(filter_->NotifyEvent(EC_COMPLETE, 1, 2), S_OK);
  std::vector<testing::RecordedEvent> events = graph_->Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].param1, reinterpret_cast<LONG_PTR>(pin));
  EXPECT_EQ(events[0].param2, 3);
  // The event carries a pin pointer, and a reference on the pin shows up in the filter's count.
  // EC_COMPLETE carries plain numbers and adds none, so two events raise the count by one.
  EXPECT_EQ(RefCount(filter_.Get()), filterRefs + 1);  // the graph's, until it frees the event
  EXPECT_EQ(events[1].code, EC_COMPLETE);
  filter_->JoinFilterGraph(nullptr, nullptr);
}

// A graph whose Notify holds the caller until the test lets it go.
class HoldingGraph final : public com::ComObject<HoldingGraph, IFilterGraph, IMediaEventSink> {
 public:
  // The filter is given only an IFilterGraph, while events go through IMediaEventSink, so the
  // graph has to answer for both.
  static std::span<const com::InterfaceEntry> InterfaceTable() {
    static constexpr com::InterfaceEntry kTable[] = {Entry<IFilterGraph>(IID_IFilterGraph),
                                                     Entry<IMediaEventSink>(IID_IMediaEventSink)};
    return kTable;
  }
  HRESULT AddFilter(IBaseFilter*, LPCWSTR) override { return E_NOTIMPL; }
  HRESULT RemoveFilter(IBaseFilter*) override { return E_NOTIMPL; }
  HRESULT EnumFilters(IEnumFilters**) override { return E_NOTIMPL; }
  HRESULT FindFilterByName(LPCWSTR, IBaseFilter**) override { return E_NOTIMPL; }
  HRESULT ConnectDirect(IPin*, IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  HRESULT Reconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT Disconnect(IPin*) override { return E_NOTIMPL; }
  HRESULT SetDefaultSyncSource() override { return E_NOTIMPL; }
  // Runs on the notifying thread: it first reports that it is inside, then blocks. Each promise
  // can be used only once, so a second call on the same graph would throw.
  HRESULT Notify(LONG, LONG_PTR, LONG_PTR) override {
    entered.set_value();
    release.get_future().wait();
    return S_OK;
  }
  std::promise<void> entered;
  std::promise<void> release;
};

TEST(GraphLink, LeavingWaitsForANotificationUnderWay) {
  ComPtr<TestSink> filter = MakeFilter<TestSink>(AnyVideo());
  ComPtr<HoldingGraph> graph = com::MakeComObject<HoldingGraph>();
  filter->JoinFilterGraph(graph.Get(), u"Sink");
  auto notifying = std::async(std::launch::async, [&] { return filter->NotifyEvent(EC_COMPLETE, 0, 0); });
  // Leaving must start only after Notify has been entered; otherwise the filter could leave first
  // and there would be nothing to wait for.
  graph->entered.get_future().wait();
  auto leaving = std::async(std::launch::async, [&] { return filter->JoinFilterGraph(nullptr, nullptr); });
  // Still blocked after 50 ms. A slow machine cannot make this check fail, since leaving cannot
  // finish before the release below.
  EXPECT_EQ(leaving.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  graph->release.set_value();
  ASSERT_EQ(leaving.wait_for(testing::kWait), std::future_status::ready);
  EXPECT_EQ(notifying.get(), S_OK);
  EXPECT_EQ(filter->NotifyEvent(EC_COMPLETE, 0, 0), S_FALSE);  // gone from the graph
}

TEST_F(BaseFilterTest, PinsAreFoundByNameAndEnumerated) {
  ComPtr<IPin> pin;
  EXPECT_EQ(filter_->FindPin(u"In", pin.Put()), S_OK);
  EXPECT_EQ(pin.Get(), static_cast<IPin*>(filter_->input));
  EXPECT_EQ(filter_->FindPin(u"Out", pin.Put()), VFW_E_NOT_FOUND);
  // The pointer held the input pin from the first lookup, so null shows that a failed lookup
  // leaves no stale pin behind.
  EXPECT_EQ(pin, nullptr);

  ComPtr<IEnumPins> pins;
  ASSERT_EQ(filter_->EnumPins(pins.Put()), S_OK);
  IPin* got[2] = {};
  ULONG fetched = 0;
  // Asking for two when there is one pin returns S_FALSE yet still delivers that pin, so the count
  // tells how many entries are valid.
  EXPECT_EQ(pins->Next(2, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  ComPtr<IPin> first;
  // Next added a reference for the caller; Attach takes it over so that it is released.
  first.Attach(got[0]);
  EXPECT_EQ(first.Get(), static_cast<IPin*>(filter_->input));
  EXPECT_EQ(pins->Next(1, got, nullptr), S_FALSE);
}

TEST_F(BaseFilterTest, AnswersTheFilterInterfacesWithOneIdentity) {
  CLSID clsid{};
  EXPECT_EQ(filter_->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, testing::CLSID_TestSink);
  ComPtr<IUnknown> unknown;
  ComPtr<IMediaFilter> media;
  ComPtr<IPersist> persist;
  ComPtr<IPin> notAFilter;
  ComPtr<IBaseFilter> filter(filter_.Get());
  EXPECT_EQ(filter.As(IID_IUnknown, &unknown), S_OK);
  EXPECT_EQ(filter.As(IID_IMediaFilter, &media), S_OK);
  EXPECT_EQ(filter.As(IID_IPersist, &persist), S_OK);
  EXPECT_EQ(filter.As(IID_IPin, &notAFilter), E_NOINTERFACE);
  // COM compares objects by their IUnknown pointer, so the query must give the same address as the
  // filter's own.
  EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(filter.Get()));
}

// A filter answering one interface more, as a camera answers IPersistPropertyBag.
class LoadableFilter final : public FilterWithInterfaces<IPersistPropertyBag> {
 public:
  LoadableFilter() : FilterWithInterfaces(testing::CLSID_TestSource) {}
  HRESULT InitNew() override { return S_OK; }
  HRESULT Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }

 protected:
  // The result is an untyped pointer, so it must be cast to the exact interface first; a bare this
  // could point at a different base. Other identifiers go on to the base class, or the filter
  // would lose its standard interfaces.
  void* FindInterface(REFIID riid) override {
    if (riid == IID_IPersistPropertyBag) return static_cast<IPersistPropertyBag*>(this);
    return BaseFilter::FindInterface(riid);
  }
};

TEST(FilterWithInterfaces, ExtraInterfacesShareTheFilterCountAndIdentity) {
  ComPtr<LoadableFilter> filter = MakeFilter<LoadableFilter>();
  ComPtr<IBaseFilter> base(filter.Get());
  ComPtr<IPersistPropertyBag> bag;
  ASSERT_EQ(base.As(IID_IPersistPropertyBag, &bag), S_OK);
  ULONG before = RefCount(base.Get());
  ComPtr<IPersistPropertyBag> another = bag;
  // Copying the property bag pointer raises the count read through IBaseFilter, so either pointer
  // alone keeps the whole filter alive.
  EXPECT_EQ(RefCount(base.Get()), before + 1);
  ComPtr<IUnknown> fromBag;
  ComPtr<IUnknown> fromFilter;
  bag.As(IID_IUnknown, &fromBag);
  base.As(IID_IUnknown, &fromFilter);
  EXPECT_EQ(fromBag, fromFilter);
  CLSID clsid{};
  // GetClassID is reached here through the added interface's own IPersist base and must give the
  // class the constructor passed on.
  EXPECT_EQ(bag->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, testing::CLSID_TestSource);
}

}  // namespace
}  // namespace ombrix::media
