// Connection and negotiation between TestSource and TestSink.
#include <gtest/gtest.h>

#include "media/filter_base/mem_allocator.h"
#include "platform/com/task_allocator.h"
#include "tests/media/filter_base/test_filters.h"
#include "tests/support/video_type.h"

namespace ombrix::media {
namespace {

using testing::AnyVideo;
using testing::TestSink;
using testing::TestSource;
using test_support::VideoType;

// Each test starts with both filters stopped and unconnected, and the tests change what is offered
// or accepted before calling Connect. The source offers two types in a fixed order, 64x48 YUY2 and
// then 32x24 MJPG, so the width alone tells which type won.
class Connection : public ::testing::Test {
 protected:
  Connection() {
    std::vector<MediaType> types;
    types.push_back(VideoType(64, 48));
    types.push_back(VideoType(32, 24, MEDIASUBTYPE_MJPG));
    source_ = MakeFilter<TestSource>(std::move(types));
    sink_ = MakeFilter<TestSink>(AnyVideo());
  }
  // A connection holds references both ways until it is taken apart, as the graph does.
  ~Connection() override {
    // The source is stopped first because Disconnect answers VFW_E_NOT_STOPPED while its filter is
    // paused, which would leave the references in place. The null checks serve the test that
    // resets source_ itself; sink_ is never reset.
    if (source_) source_->Stop();
    if (source_) source_->stream->Disconnect();
    sink_->input->Disconnect();
  }
  // Out and In hand out borrowed pointers without adding a reference. Out reads source_, so it
  // can't be called once source_ has been reset.
  IPin* Out() { return source_->stream; }
  IPin* In() { return sink_->input; }
  // Reads the width from the input pin's side, so a match also shows that the negotiated type
  // reached the sink. With no connection type it gives -1, which no offered type has.
  LONG ConnectedWidth() {
    MediaType type = sink_->input->ConnectionType();
    return type.IsSet() ? type.FormatAs<VIDEOINFOHEADER>()->bmiHeader.biWidth : -1;
  }

  ComPtr<TestSource> source_;
  ComPtr<TestSink> sink_;
};

TEST_F(Connection, ConnectsWithTheFirstTypeBothTake) {
  // A null type leaves the choice to the pins. The sink takes both offers here, so the order of
  // the source's list decides and 64x48 wins over 32x24.
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  ComPtr<IPin> peer;
  ASSERT_EQ(Out()->ConnectedTo(peer.Put()), S_OK);
  EXPECT_EQ(peer.Get(), In());
  ASSERT_EQ(In()->ConnectedTo(peer.Put()), S_OK);
  EXPECT_EQ(peer.Get(), Out());
  EXPECT_EQ(ConnectedWidth(), 64);

  // The record filled in belongs to the caller, including its format block, hence the
  // FreeMediaType at the end.
  AM_MEDIA_TYPE mt{};
  ASSERT_EQ(Out()->ConnectionMediaType(&mt), S_OK);
  EXPECT_EQ(mt.subtype, MEDIASUBTYPE_YUY2);
  FreeMediaType(mt);
}

TEST_F(Connection, SinkRefusalsAreSkippedAndAPartialTypeNarrowsTheChoice) {
  // With the sink limited to MJPG, the 64x48 YUY2 offer is refused and the search goes on to 32x24
  // instead of failing.
  AM_MEDIA_TYPE mjpgOnly = AnyVideo();
  mjpgOnly.subtype = MEDIASUBTYPE_MJPG;
  sink_->accepts.Set(mjpgOnly);
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  EXPECT_EQ(ConnectedWidth(), 32);
  // Each end must be disconnected by itself: disconnecting the output pin leaves the input pin
  // connected, and the second Connect needs both free.
  ASSERT_EQ(Out()->Disconnect(), S_OK);
  ASSERT_EQ(In()->Disconnect(), S_OK);

  // The sink takes any video again, so only the partial type passed to Connect can now rule out
  // 64x48.
  sink_->accepts.Set(AnyVideo());
  EXPECT_EQ(Out()->Connect(In(), &mjpgOnly), S_OK);
  EXPECT_EQ(ConnectedWidth(), 32);
}

TEST_F(Connection, PreferredTypeIsTriedFirst) {
  // The new type goes to the end of the list, so without the preference 64x48 would still be
  // picked.
  source_->types.push_back(VideoType(640, 480));
  ASSERT_EQ(source_->stream->SetPreferredType(VideoType(640, 480).Get()), S_OK);
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  EXPECT_EQ(ConnectedWidth(), 640);
}

TEST_F(Connection, PeerTypesAreTriedAfterOwnTypes) {
  source_->types.push_back(VideoType(320, 240));
  AM_MEDIA_TYPE large = AnyVideo();
  large.subtype = MEDIASUBTYPE_RGB24;  // none of the source's own types fit
  sink_->accepts.Set(large);
  source_->types.push_back(VideoType(160, 120, MEDIASUBTYPE_RGB24));
  sink_->proposed.push_back(VideoType(160, 120, MEDIASUBTYPE_RGB24));
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  EXPECT_EQ(ConnectedWidth(), 160);
}

// One way for Connect to fail. The name also becomes the suffix of the test name, so it must be
// unique and hold only characters that gtest allows there.
struct RefusalCase {
  const char* name;
  // Runs after the fixture is built and before the Connect under test. It is a plain function
  // pointer, so the lambdas given for it can't capture anything and get the filters and pins as
  // arguments.
  void (*arrange)(TestSource& source, TestSink& sink, IPin* out, IPin* in);
  bool connectFromInput;  // connect the wrong way round
  HRESULT expected;
};

// Lets gtest show a failing case by its name instead of by the bytes of the struct.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class ConnectionRefusal : public Connection, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ConnectionRefusal, FailsWithTheDocumentedCodeAndLeavesBothUnconnected) {
  GetParam().arrange(*source_, *sink_, Out(), In());
  // AlreadyConnected connects the pins while arranging, and they rightly stay connected after the
  // refusal. The state is taken before the call so that the check for unconnected pins is left out
  // for that case.
  bool wasConnected = sink_->input->IsConnected();
  IPin* from = GetParam().connectFromInput ? In() : Out();
  IPin* to = GetParam().connectFromInput ? Out() : In();
  EXPECT_EQ(from->Connect(to, nullptr), GetParam().expected);
  if (!wasConnected) {
    EXPECT_FALSE(source_->stream->IsConnected());
    EXPECT_FALSE(sink_->input->IsConnected());
  }
  source_->Stop();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionRefusal,
    ::testing::Values(
        RefusalCase{"NoCommonType",
                    [](TestSource&, TestSink& sink, IPin*, IPin*) {
                      // The sink now wants audio while both offers are video, so every candidate
                      // is refused and the search ends with nothing left.
                      AM_MEDIA_TYPE audio{};
                      audio.majortype = MEDIATYPE_Audio;
                      sink.accepts.Set(audio);
                    },
                    false, VFW_E_NO_ACCEPTABLE_TYPES},
        RefusalCase{"AlreadyConnected", [](TestSource&, TestSink&, IPin* out, IPin* in) { out->Connect(in, nullptr); },
                    false, VFW_E_ALREADY_CONNECTED},
        RefusalCase{"FilterNotStopped", [](TestSource& source, TestSink&, IPin*, IPin*) { source.Pause(); }, false,
                    VFW_E_NOT_STOPPED},
        RefusalCase{"InputPinDoesNotConnect", [](TestSource&, TestSink&, IPin*, IPin*) {}, true, E_UNEXPECTED},
        RefusalCase{"BufferSizeUnknown",
                    [](TestSource& source, TestSink&, IPin*, IPin*) {
                      // The type has no format block from which a frame size could be worked out.
                      // It is the only one the source offers after the clear, so there is no other
                      // type to fall back on.
                      AM_MEDIA_TYPE sizeless = AnyVideo();
                      sizeless.subtype = MEDIASUBTYPE_YUY2;
                      sizeless.formattype = FORMAT_None;
                      source.types.clear();
                      source.types.emplace_back().Set(sizeless);
                    },
                    false, VFW_E_NO_ACCEPTABLE_TYPES}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(Connection, FullySpecifiedTypeIsTheOnlyOneTried) {
  // 1x1 is complete but not on the source's list. A complete type gets VFW_E_TYPE_NOT_ACCEPTED,
  // while a search that runs out of candidates gets VFW_E_NO_ACCEPTABLE_TYPES.
  MediaType notOffered = VideoType(1, 1);
  EXPECT_EQ(Out()->Connect(In(), &notOffered.Get()), VFW_E_TYPE_NOT_ACCEPTED);
  // The same pins connect right after the refusal, so a failed attempt leaves nothing behind. This
  // type is second on the list, which shows that 64x48 was not tried ahead of it.
  MediaType second = VideoType(32, 24, MEDIASUBTYPE_MJPG);
  EXPECT_EQ(Out()->Connect(In(), &second.Get()), S_OK);
  EXPECT_EQ(ConnectedWidth(), 32);
}

TEST_F(Connection, DisconnectNeedsAStoppedFilterAndIsIdempotent) {
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  // Pausing is enough to block Disconnect; the filter need not be running.
  source_->Pause();
  EXPECT_EQ(Out()->Disconnect(), VFW_E_NOT_STOPPED);
  source_->Stop();
  EXPECT_EQ(Out()->Disconnect(), S_OK);
  // Nothing is connected any more, which is reported as S_FALSE and not as an error. The input pin
  // still holds its side and answers S_OK to its own first Disconnect.
  EXPECT_EQ(Out()->Disconnect(), S_FALSE);
  EXPECT_EQ(In()->Disconnect(), S_OK);
  ComPtr<IPin> peer;
  EXPECT_EQ(Out()->ConnectedTo(peer.Put()), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(peer, nullptr);
  AM_MEDIA_TYPE mt;
  // A stale value shows whether the record is cleared on failure. A caller that frees the record
  // regardless would otherwise act on leftover fields.
  mt.cbFormat = 99;
  EXPECT_EQ(Out()->ConnectionMediaType(&mt), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(mt.cbFormat, 0u);
}

TEST_F(Connection, AllocatorMeetsTheSinkRequirementsAndTheFormat) {
  // Four buffers of at least 100 bytes, aligned to 16, with no prefix. This must be set before
  // Connect, since the allocator is settled while connecting.
  sink_->requirements = {4, 100, 16, 0};
  ASSERT_EQ(Out()->Connect(In(), nullptr), S_OK);
  ComPtr<IMemAllocator> allocator = sink_->input->Allocator();
  ASSERT_TRUE(allocator);
  ALLOCATOR_PROPERTIES props{};
  allocator->GetProperties(&props);
  EXPECT_EQ(props.cBuffers, 4);
  // YUY2 takes 2 bytes per pixel, so 64 * 48 * 2 = 6144 bytes, and the larger of frame and
  // requirement wins.
  EXPECT_EQ(props.cbBuffer, 64 * 48 * 2);  // the frame, larger than the requirement
  EXPECT_EQ(props.cbAlign, 16);
}

TEST_F(Connection, QueryAcceptNeverAnswersSFalse) {
  MediaType offered = VideoType(64, 48);
  MediaType other = VideoType(2, 2);
  EXPECT_EQ(Out()->QueryAccept(&offered.Get()), S_OK);
  // S_FALSE would pass a SUCCEEDED check and read as acceptance, so a refusal has to be a failure
  // code.
  EXPECT_EQ(Out()->QueryAccept(&other.Get()), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(Connection, EnumMediaTypesHandsOutTaskAllocatorRecords) {
  long before = com::testing::LiveAllocationCount();
  ComPtr<IEnumMediaTypes> types;
  ASSERT_EQ(Out()->EnumMediaTypes(types.Put()), S_OK);
  AM_MEDIA_TYPE* got[3] = {};
  ULONG fetched = 0;
  // Three are asked for and two exist, so the call hands out both and answers S_FALSE; fetched
  // tells how many entries of got are valid.
  EXPECT_EQ(types->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[1]->subtype, MEDIASUBTYPE_MJPG);
  // Two records with one format block each make four allocations. The enumerator is alive too but
  // does not add to this count.
  EXPECT_EQ(com::testing::LiveAllocationCount(), before + 4);
  DeleteMediaType(got[0]);
  DeleteMediaType(got[1]);
  EXPECT_EQ(com::testing::LiveAllocationCount(), before);

  EXPECT_EQ(types->Reset(), S_OK);
  // Reset goes back to the first type and Skip moves to the second. The clone takes over that
  // position, so its first Next gives MJPG. The fetched count may be null when one record is asked
  // for.
  EXPECT_EQ(types->Skip(1), S_OK);
  ComPtr<IEnumMediaTypes> clone;
  ASSERT_EQ(types->Clone(clone.Put()), S_OK);
  ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
  MediaTypeRecord owned(got[0]);
  EXPECT_EQ(got[0]->subtype, MEDIASUBTYPE_MJPG);
}

TEST_F(Connection, PinInfoNamesTheFilterWithAReference) {
  PIN_INFO info{};
  ASSERT_EQ(Out()->QueryPinInfo(&info), S_OK);
  ComPtr<IBaseFilter> filter;
  // QueryPinInfo hands over a reference to the filter. Attach takes it without adding another, so
  // it is released exactly once.
  filter.Attach(info.pFilter);
  EXPECT_EQ(filter.Get(), static_cast<IBaseFilter*>(source_.Get()));
  EXPECT_EQ(info.dir, PINDIR_OUTPUT);
  EXPECT_EQ(std::u16string(info.achName), u"Capture");

  LPWSTR id = nullptr;
  ASSERT_EQ(In()->QueryId(&id), S_OK);
  EXPECT_EQ(std::u16string(id), u"In");
  // The id string comes from the task allocator and is the caller's to free.
  CoTaskMemFree(id);
}

TEST_F(Connection, APinReferenceKeepsItsFilterAlive) {
  int before = testing::InstanceCounter<TestSource>::live;
  // The pin pointer must be taken before source_ is reset. From then on it is the only reference,
  // and it keeps the whole filter alive, not just the pin.
  ComPtr<IPin> pin(Out());
  source_.Reset();
  EXPECT_EQ(testing::InstanceCounter<TestSource>::live, before);
  PIN_DIRECTION dir{};
  EXPECT_EQ(pin->QueryDirection(&dir), S_OK);
  pin.Reset();
  // The count covers all live instances, so it is compared with the value from the start and not
  // with zero.
  EXPECT_EQ(testing::InstanceCounter<TestSource>::live, before - 1);
}

TEST_F(Connection, OutputPinTellsItsCategory) {
  ComPtr<IKsPropertySet> properties;
  ASSERT_EQ(ComPtr<IPin>(Out()).As(IID_IKsPropertySet, &properties), S_OK);
  GUID category{};
  DWORD returned = 0;
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                            &returned),
            S_OK);
  EXPECT_EQ(category, PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(returned, sizeof(GUID));
  DWORD support = 0;
  EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, &support), S_OK);
  EXPECT_EQ(support, KSPROPERTY_SUPPORT_GET);

  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, 1, nullptr, 0, &category, sizeof(category), &returned),
            E_PROP_ID_UNSUPPORTED);
  // A media type GUID stands in as a property set the pin does not know, which has its own error
  // code, apart from an unknown id within a known set.
  EXPECT_EQ(properties->Get(MEDIATYPE_Video, 0, nullptr, 0, &category, sizeof(category), &returned),
            E_PROP_SET_UNSUPPORTED);
  // 8 bytes can't hold the 16-byte GUID, so the call fails instead of writing part of it.
  EXPECT_EQ(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, 8, &returned),
            E_UNEXPECTED);
  EXPECT_EQ(properties->Set(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category)),
            E_PROP_ID_UNSUPPORTED);

  ComPtr<IKsPropertySet> onInput;
  EXPECT_EQ(ComPtr<IPin>(In()).As(IID_IKsPropertySet, &onInput), E_NOINTERFACE);
}

TEST_F(Connection, EachPinAnswersOnlyItsSideOfTheInterfaces) {
  ComPtr<IAMStreamControl> none;
  EXPECT_EQ(ComPtr<IPin>(In()).As(IID_IAMStreamControl, &none), E_NOINTERFACE);
  ComPtr<IMemInputPin> memInput;
  EXPECT_EQ(ComPtr<IPin>(Out()).As(IID_IMemInputPin, &memInput), E_NOINTERFACE);
  EXPECT_EQ(ComPtr<IPin>(In()).As(IID_IMemInputPin, &memInput), S_OK);
  ComPtr<IAMStreamControl> control;
  ASSERT_EQ(ComPtr<IPin>(Out()).As(IID_IAMStreamControl, &control), S_OK);
  // COM tells objects apart by their IUnknown pointer, so asking through IPin and through
  // IAMStreamControl must give the same one.
  ComPtr<IUnknown> a;
  ComPtr<IUnknown> b;
  ComPtr<IPin>(Out()).As(IID_IUnknown, &a);
  control.As(IID_IUnknown, &b);
  EXPECT_EQ(a, b);  // one identity per pin
}

}  // namespace
}  // namespace ombrix::media
