// The graph's filter membership: names, lookup, enumeration, removal, the clock each filter gets,
// and how filters leave when the graph goes.
#include <string>
#include <thread>

#include "media/graph/graph_filter_list.h"
#include "tests/media/graph/graph_fixture.h"

namespace ombrix::media::testing {
namespace {

using FilterGraphMembership = GraphTest;

// Follows filters through their time in a graph: they join under unique names, are found and
// enumerated, get connected and removed, and leave when the graph's last reference goes. The
// fixture's Add puts test filters into the graph, and the tests then read each filter's own name,
// graph, clock and pin peers to see what the graph told it. The long-name test needs no graph and
// uses the filter list directly. Removing and connecting require a stopped graph, whereas the
// release tests run it first to show that teardown stops the filters.
TEST_F(FilterGraphMembership, TakenNamesGetANumberedSuffixAndStillSucceed) {
  ComPtr<TestFilter> first = MakeFilter(ConverterDefinition());
  ComPtr<TestFilter> second = MakeFilter(ConverterDefinition());
  ComPtr<TestFilter> third = MakeFilter(ConverterDefinition());
  EXPECT_EQ(builder->AddFilter(first.Get(), u"Color Converter"), S_OK);
  EXPECT_EQ(builder->AddFilter(second.Get(), u"Color Converter"), VFW_S_DUPLICATE_NAME);
  EXPECT_EQ(builder->AddFilter(third.Get(), u"Color Converter"), VFW_S_DUPLICATE_NAME);

  EXPECT_EQ(first->NameInGraph(), u"Color Converter");
  EXPECT_EQ(second->NameInGraph(), u"Color Converter 0001");
  EXPECT_EQ(third->NameInGraph(), u"Color Converter 0002");
  EXPECT_EQ(Find(u"Color Converter 0001"), ComPtr<IBaseFilter>(second.Get()));
}

TEST(GraphFilterNames, ALongNameIsCutSoTheSuffixStillFits) {
  GraphFilterList list;
  std::u16string longName(200, u'x');
  std::u16string first = list.UniqueName(longName.c_str());
  // One character less than MAX_FILTER_NAME leaves room for the terminating null.
  EXPECT_EQ(first, std::u16string(MAX_FILTER_NAME - 1, u'x'));
  // UniqueName does not reserve what it returns; the name counts as taken once it is added. Only
  // the name matters here, so the filter can be null.
  list.Add(nullptr, first);
  std::u16string second = list.UniqueName(longName.c_str());
  // The suffix takes five characters, so MAX_FILTER_NAME - 6 of the x's remain and the total
  // length is the same as before.
  EXPECT_EQ(second.size(), MAX_FILTER_NAME - 1);
  EXPECT_EQ(second.substr(second.size() - 5), u" 0001");
}

TEST_F(FilterGraphMembership, AFilterCannotJoinTwice) {
  ComPtr<TestFilter> filter = Add(RendererDefinition(), u"Video Renderer");
  // Membership goes by the object and not by the name: a free name does not help, and the first
  // name stays.
  EXPECT_EQ(builder->AddFilter(filter.Get(), u"Again"), E_INVALIDARG);
  EXPECT_EQ(filter->NameInGraph(), u"Video Renderer");
}

TEST_F(FilterGraphMembership, FindFilterByNameFailsWithNotFoundAndANullFilter) {
  Add(RendererDefinition(), u"VideoRenderer");
  IBaseFilter* sentinel = reinterpret_cast<IBaseFilter*>(0x1);
  IBaseFilter* found = sentinel;
  // Names must match exactly; the one added has no space.
  EXPECT_EQ(builder->FindFilterByName(u"Video Renderer", &found), VFW_E_NOT_FOUND);
  EXPECT_EQ(found, nullptr);
}

TEST_F(FilterGraphMembership, JoiningFilterGetsTheGraphWeaklyAndItsClock) {
  ComPtr<TestFilter> a = Add(CameraDefinition(), u"VideoCapture");
  ComPtr<TestFilter> b = Add(RendererDefinition(), u"VideoRenderer");
  EXPECT_EQ(a->Graph(), static_cast<IFilterGraph*>(builder.Get()));
  // Checked first because two null clocks would also compare equal.
  ASSERT_NE(a->Clock(), nullptr);
  EXPECT_EQ(a->Clock(), b->Clock());
}

TEST_F(FilterGraphMembership, EnumFiltersListsThemInTheOrderAdded) {
  ComPtr<TestFilter> a = Add(CameraDefinition(), u"A");
  ComPtr<TestFilter> b = Add(RendererDefinition(), u"B");
  ComPtr<IEnumFilters> enumerator;
  ASSERT_EQ(builder->EnumFilters(enumerator.Put()), S_OK);
  IBaseFilter* fetched[3] = {};
  ULONG count = 0;
  // Three are asked for and two exist, so the call returns S_FALSE and count tells how many
  // entries are valid.
  EXPECT_EQ(enumerator->Next(3, fetched, &count), S_FALSE);
  ASSERT_EQ(count, 2u);
  ComPtr<IBaseFilter> first, second;
  // The enumerator hands out references, which Attach takes over.
  first.Attach(fetched[0]);
  second.Attach(fetched[1]);
  EXPECT_EQ(first, ComPtr<IBaseFilter>(a.Get()));
  EXPECT_EQ(second, ComPtr<IBaseFilter>(b.Get()));
}

TEST_F(FilterGraphMembership, RemoveFilterDisconnectsBothEndsAndLetsItLeave) {
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"Video Renderer");
  ASSERT_EQ(builder->ConnectDirect(converter->Pin(1), renderer->Pin(0), nullptr), S_OK);

  EXPECT_EQ(builder->RemoveFilter(renderer.Get()), S_OK);
  EXPECT_EQ(renderer->Graph(), nullptr);
  EXPECT_EQ(renderer->Clock(), nullptr);
  EXPECT_EQ(renderer->Pin(0)->Peer(), nullptr);
  // The converter stays in the graph, yet its pin is freed too, so it can be connected again.
  EXPECT_EQ(converter->Pin(1)->Peer(), nullptr);
  EXPECT_EQ(Find(u"Video Renderer"), nullptr);
  // The test's own reference keeps the renderer alive, so this second removal asks about a valid
  // object that is no longer a member.
  EXPECT_EQ(builder->RemoveFilter(renderer.Get()), VFW_E_NOT_FOUND);
}

TEST_F(FilterGraphMembership, GraphChangesNeedAStoppedGraph) {
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"Video Renderer");
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(builder->ConnectDirect(converter->Pin(1), renderer->Pin(0), nullptr), VFW_E_NOT_STOPPED);
  EXPECT_EQ(builder->Connect(converter->Pin(1), renderer->Pin(0)), VFW_E_NOT_STOPPED);
  EXPECT_EQ(builder->RemoveFilter(renderer.Get()), VFW_E_NOT_STOPPED);
  // The refused calls must not leave a half-made connection behind.
  EXPECT_EQ(renderer->Pin(0)->Peer(), nullptr);
}

TEST_F(FilterGraphMembership, LastReleaseStopsDisconnectsAndLeavesFiltersTheApplicationStillHolds) {
  ComPtr<TestFilter> converter = Add(ConverterDefinition(), u"Color Converter");
  ComPtr<TestFilter> renderer = Add(RendererDefinition(), u"Video Renderer");
  ASSERT_EQ(builder->ConnectDirect(converter->Pin(1), renderer->Pin(0), nullptr), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // Holds a pin across the graph's end, as an application may do.
  ComPtr<IPin> heldPin(converter->Pin(1));

  // All four interfaces belong to the one graph object, so it goes only when the last of them is
  // released.
  ReleaseGraph();

  for (TestFilter* filter : {converter.Get(), renderer.Get()}) {
    EXPECT_EQ(filter->State(), State_Stopped);
    EXPECT_EQ(filter->Graph(), nullptr);
    EXPECT_EQ(filter->Clock(), nullptr);
  }
  EXPECT_EQ(converter->Pin(1)->Peer(), nullptr);
  FILTER_INFO info{};
  ASSERT_EQ(converter->QueryFilterInfo(&info), S_OK);
  // A null graph also means there is no reference to release after this query.
  EXPECT_EQ(info.pGraph, nullptr);

  // Nothing else holds the filters: they go with the application's last references.
  int pins = TestPin::Live();
  heldPin.Reset();
  converter.Reset();
  renderer.Reset();
  // The converter has two pins and the renderer one, which makes three. Comparing with the earlier
  // count keeps any other live pins out of the result.
  EXPECT_EQ(TestPin::Live(), pins - 3);
}

TEST_F(FilterGraphMembership, TheLastReleaseMayComeFromAThreadOutsideTheObjectModel) {
  ComPtr<TestFilter> camera = Add(CameraDefinition(), u"VideoCapture");
  ASSERT_EQ(control->Run(), S_OK);
  // This copy keeps the graph alive through ReleaseGraph, so the reset on the thread below is the
  // one that ends it.
  ComPtr<IMediaEvent> last = events;
  ReleaseGraph();
  // The thread does not call CoInitializeEx, so teardown has to work without it. Joining makes
  // sure teardown is over before the checks and keeps the captured reference valid.
  std::thread([&last] { last.Reset(); }).join();
  EXPECT_EQ(camera->State(), State_Stopped);
  EXPECT_EQ(camera->Graph(), nullptr);
}

}  // namespace
}  // namespace ombrix::media::testing
