/*
 * Drives the still image sink as an application would and checks the file and the event that each
 * still leaves behind. A PictureSource sends one sample on the test thread; the sink turns it into
 * a JPEG file and raises EC_CAP_FILE_COMPLETED, which StillSinkGraph takes from the graph and
 * copies before freeing it. The name, mode and quality level are set through the sink's interfaces
 * before the sample is sent, also while the graph runs. The registry is shared by the whole
 * process, so the fixtures reset it around each test. Two tests do without a graph: one wires and
 * runs the filters by hand, the other just asks the input pin which types it accepts.
 */
#include "media/filters/still_sink/still_image_sink.h"

#include <gtest/gtest.h>

#include <optional>

#include "media/base/event_codes.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/graph/filter_graph.h"
#include "platform/com/task_allocator.h"
#include "platform/registry/registry.h"
#include "tests/media/filters/still_sink/picture_source.h"
#include "tests/media/filters/still_sink/test_pictures.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::still::testing {
namespace {

using test_support::TempFolder;

// Bounds each GetEvent call, in milliseconds. Send returns after the sink has handled the still,
// so the full wait is spent only when the expected event never came.
constexpr LONG kEventWaitMs = 10000;

// A copy of the event's parameters that stays valid after FreeEventParams. A null name and an
// empty one both leave `name` empty; nameWasNull tells them apart.
struct FileCompleted {
  // 1 when the still's file was written, 0 when the still failed.
  LONG_PTR written;
  std::u16string name;  // empty for a null name
  bool nameWasNull;
};

// Writes one level's key as the application does when it runs fully trusted.
void WriteQualityKey(int level, DWORD quality) {
  std::u16string path = u"SOFTWARE\\Platform\\Media\\ImageSink\\Quality\\";
  // One digit makes the key's name, so level must be 0 to 9; level 2 gives
  // ...\Quality\2\jpg\Quality.
  path += static_cast<char16_t>(u'0' + level);
  path += u"\\jpg\\Quality";
  HKEY key = nullptr;
  // The class parameter is a pointer to non-const characters, so a literal cannot be passed
  // directly.
  WCHAR emptyClass[] = u"";
  // An existing key is opened rather than refused, which lets a test call this twice for one level
  // and replace the value.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, emptyClass, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const WCHAR guid[] = u"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}";
  const DWORD one = 1;
  const DWORD four = 4;
  // Registry sizes are in bytes, and a REG_SZ counts its terminating null, which sizeof of the
  // array includes.
  RegSetValueExW(key, u"GUID", 0, REG_SZ, reinterpret_cast<const BYTE*>(guid), sizeof(guid));
  RegSetValueExW(key, u"NumberOfValues", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
  RegSetValueExW(key, u"Type", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&four), sizeof(four));
  // The quality is stored as four little-endian bytes: 90 becomes 5A 00 00 00. The low 16 bits are
  // carried, ample for a JPEG quality.
  const BYTE value[4] = {static_cast<BYTE>(quality), static_cast<BYTE>(quality >> 8), 0, 0};
  RegSetValueExW(key, u"Value", 0, REG_BINARY, value, sizeof(value));
  RegCloseKey(key);
}

// Interface and iid must name the same interface, as nothing here checks the pair. The result code
// is dropped: an object without the interface gives a null pointer.
template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

// A sink in a running graph, fed by a PictureSource of the given type.
class StillSinkGraph {
 public:
  explicit StillSinkGraph(const MediaType& type) : source(MakeFilter<PictureSource>(type.Get())) {
    // Failures are recorded with EXPECT because ASSERT returns from the function, which a
    // constructor does not allow.
    EXPECT_EQ(S_OK, CreateStillImageSink(IID_IBaseFilter, sink.PutVoid()));
    fileSink = Query<IFileSinkFilter2>(sink.Get(), IID_IFileSinkFilter2);
    imageSink = Query<IImageSinkFilter>(sink.Get(), IID_IImageSinkFilter);
    EXPECT_EQ(S_OK, CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid()));
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
    // ConnectDirect works on pins of filters that are already in the graph, so both are added
    // first. Running comes last, once the connection has settled the type.
    EXPECT_EQ(S_OK, graph->AddFilter(source.Get(), u"Source"));
    EXPECT_EQ(S_OK, graph->AddFilter(sink.Get(), u"Still Sink"));
    EXPECT_EQ(S_OK, graph->ConnectDirect(source->Output(), InputPin().Get(), nullptr));
    EXPECT_EQ(S_OK, control->Run());
  }
  // Stops the stream while the filters and the graph are still held; the members are released
  // after this body.
  ~StillSinkGraph() { control->Stop(); }

  ComPtr<IPin> InputPin() {
    ComPtr<IPin> pin;
    sink->FindPin(u"Input", pin.Put());
    return pin;
  }

  // Sends one still and takes the event it caused.
  std::optional<FileCompleted> Capture(std::span<const BYTE> bytes) {
    // Send must succeed even for a still that fails: the failure is told by the event, not by the
    // stream.
    EXPECT_EQ(S_OK, source->Send(bytes));
    return TakeFileCompleted();
  }

  std::optional<FileCompleted> TakeFileCompleted() {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // Takes events until the file event turns up, passing over others the graph may queue. A
    // time-out makes GetEvent fail, which ends the loop with no result.
    while (SUCCEEDED(events->GetEvent(&code, &param1, &param2, kEventWaitMs))) {
      std::optional<FileCompleted> completed;
      if (code == EC_CAP_FILE_COMPLETED) {
        const auto* name = reinterpret_cast<const WCHAR*>(param2);
        // The name must be copied before FreeEventParams, which releases the string that param2
        // points to.
        completed = FileCompleted{param1, name ? std::u16string(name) : std::u16string(), name == nullptr};
      }
      // Each event taken is freed, the skipped ones too, since GetEvent hands its parameters to
      // the caller.
      events->FreeEventParams(code, param1, param2);
      if (completed) return completed;
    }
    return std::nullopt;
  }

  ComPtr<PictureSource> source;
  ComPtr<IBaseFilter> sink;
  ComPtr<IFileSinkFilter2> fileSink;
  ComPtr<IImageSinkFilter> imageSink;
  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
};

class StillImageSinkTest : public ::testing::Test {
 protected:
  // The members, and with them the running graph, are built before this body. Resetting the
  // registry this late still works because the sink reads the quality anew for each still.
  StillImageSinkTest() { registry::testing::ResetRegistry(); }
  ~StillImageSinkTest() override { registry::testing::ResetRegistry(); }

  // Works on a running sink, as the graph has been started by the time a test calls it. The name
  // is relative to the temporary folder and may hold %d.
  void Name(const std::string& file, DWORD mode) {
    ASSERT_EQ(S_OK, still.fileSink->SetMode(mode));
    ASSERT_EQ(S_OK, still.fileSink->SetFileName(folder.WideName(file).c_str(), nullptr));
  }
  std::optional<FileCompleted> Capture() { return still.Capture(picture.bytes); }

  TempFolder folder;
  TestPicture picture = MakePicture(RawLayout::Yuy2, 640, 480);
  StillSinkGraph still{PictureType(RawLayout::Yuy2, 640, 480)};
};

TEST_F(StillImageSinkTest, EachSampleBecomesAJpegOfTheFrameSizeAndAFileCompletedEvent) {
  Name("still.jpg", AM_FILE_OVERWRITE);

  const auto completed = Capture();

  ASSERT_TRUE(completed);
  EXPECT_EQ(1, completed->written);
  EXPECT_EQ(folder.WideName("still.jpg"), completed->name);
  const auto decoded = DecodeJpeg(ReadWholeFile(folder.path() / "still.jpg"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(640, decoded->width);
  EXPECT_EQ(480, decoded->height);
}

TEST_F(StillImageSinkTest, QualityFollowsTheChosenLevelsRegistryKeyAtEachStill) {
  WriteQualityKey(0, 25);
  WriteQualityKey(1, 65);
  WriteQualityKey(2, 90);
  // The folder starts empty and one still is taken per level, so the file's number equals the
  // level: still0 at 25, still1 at 65, still2 at 90. The picture stays the same, so the size
  // depends on the quality alone.
  Name("still%d.jpg", AM_FILE_NUMBERED);
  uintmax_t previous = 0;
  for (DWORD level : {0u, 1u, 2u}) {
    ASSERT_EQ(S_OK, still.imageSink->SetQualityLevel(level));
    ASSERT_TRUE(Capture());
    const auto size = std::filesystem::file_size(folder.path() / ("still" + std::to_string(level) + ".jpg"));
    EXPECT_GT(size, previous) << "level " << level;
    previous = size;
  }
  // Level 2 is still selected from the loop's last round, so the fourth still, still3.jpg, is
  // encoded at 25 and must match still0.jpg in size.
  WriteQualityKey(2, 25);  // read again for the next still
  ASSERT_TRUE(Capture());
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "still0.jpg"),
            std::filesystem::file_size(folder.path() / "still3.jpg"));
}

// Below full trust the keys are never written: the sink still encodes, at 90.
TEST_F(StillImageSinkTest, WithoutKeysTheQualityIs90) {
  DWORD level = 0;
  // No level has been set here, so this reads the default.
  ASSERT_EQ(S_OK, still.imageSink->GetQualityLevel(&level));
  EXPECT_EQ(2u, level);
  Name("still.jpg", AM_FILE_OVERWRITE);
  ASSERT_TRUE(Capture());
  // A separate encoder gives the expected size for the same picture at 90; equal sizes stand for
  // equal quality.
  JpegEncoder reference;
  std::span<const BYTE> at90;
  ASSERT_EQ(S_OK, reference.Encode(picture.View(), 90, &at90));
  EXPECT_EQ(at90.size(), std::filesystem::file_size(folder.path() / "still.jpg"));
}

TEST_F(StillImageSinkTest, OverwriteModeReplacesTheNamedFile) {
  folder.Put("still.jpg", "old");
  Name("still.jpg", AM_FILE_OVERWRITE);
  ASSERT_TRUE(Capture());
  // The second still replaces the sink's own earlier file, not just the one planted above.
  ASSERT_TRUE(Capture());
  EXPECT_TRUE(DecodeJpeg(ReadWholeFile(folder.path() / "still.jpg")));
  EXPECT_EQ((std::set<std::string>{"still.jpg"}), folder.Names());
}

TEST_F(StillImageSinkTest, NumberedModeTakesFreeNumbersAndANewNameAppliesToTheNextStill) {
  folder.Put("test0.jpg", "zero");
  folder.Put("test1.jpg", "one");
  Name("test%d.jpg", AM_FILE_NUMBERED);

  EXPECT_EQ(folder.WideName("test2.jpg"), Capture()->name);
  EXPECT_EQ(folder.WideName("test3.jpg"), Capture()->name);
  // The new pattern is searched from 0 again, hence other0.jpg after test3.jpg.
  Name("other%d.jpg", AM_FILE_NUMBERED);  // while running
  EXPECT_EQ(folder.WideName("other0.jpg"), Capture()->name);

  EXPECT_EQ("zero", folder.Contents("test0.jpg"));
  EXPECT_EQ("one", folder.Contents("test1.jpg"));
  EXPECT_EQ((std::set<std::string>{"other0.jpg", "test0.jpg", "test1.jpg", "test2.jpg", "test3.jpg"}), folder.Names());
}

TEST_F(StillImageSinkTest, AFileThatCannotBeWrittenCompletesWithZeroAndTheNameAndTheStreamGoesOn) {
  folder.Put("keep.jpg", "kept");
  Name("missing/still%d.jpg", AM_FILE_NUMBERED);

  const auto failed = Capture();
  ASSERT_TRUE(failed);
  EXPECT_EQ(0, failed->written);
  // The event carries the name with its number filled in, not the pattern.
  EXPECT_EQ(folder.WideName("missing/still0.jpg"), failed->name);

  // The same running graph takes the next still, so the failure has left neither the sink nor the
  // stream in an error state.
  Name("still.jpg", AM_FILE_OVERWRITE);
  EXPECT_EQ(1, Capture()->written);
  EXPECT_EQ("kept", folder.Contents("keep.jpg"));
  EXPECT_EQ((std::set<std::string>{"keep.jpg", "still.jpg"}), folder.Names());
}

TEST_F(StillImageSinkTest, ASampleShorterThanItsPictureWritesNoFile) {
  Name("still.jpg", AM_FILE_OVERWRITE);
  // A 640x480 YUY2 picture takes 640 * 480 * 2 = 614400 bytes; this sends the first 307200.
  const auto completed = still.Capture(std::span(picture.bytes).first(picture.bytes.size() / 2));
  ASSERT_TRUE(completed);
  EXPECT_EQ(0, completed->written);
  EXPECT_EQ(folder.WideName("still.jpg"), completed->name);
  EXPECT_TRUE(folder.Names().empty());
}

TEST_F(StillImageSinkTest, WithoutANameTheEventCarriesNone) {
  const auto completed = Capture();
  ASSERT_TRUE(completed);
  EXPECT_EQ(0, completed->written);
  EXPECT_TRUE(completed->nameWasNull);
}

// The graph frees the name once, at FreeEventParams; ASan reports a second free.
TEST_F(StillImageSinkTest, TheEventsNameIsFreedByFreeEventParamsOnly) {
  Name("still.jpg", AM_FILE_OVERWRITE);
  // Counted after Name, so that whatever setting the name allocates is in both figures.
  const long before = com::testing::LiveAllocationCount();
  // Sends directly, because Capture would also take and free the event before the count could be
  // read.
  ASSERT_EQ(S_OK, still.source->Send(picture.bytes));
  EXPECT_EQ(before + 1, com::testing::LiveAllocationCount()) << "the queued event holds the name";
  ASSERT_TRUE(still.TakeFileCompleted());
  EXPECT_EQ(before, com::testing::LiveAllocationCount());
}

// Outside a graph nobody takes the event, so the sink frees the name itself.
TEST(StillImageSinkAlone, FreesTheNameOfAnEventNobodyTakes) {
  TempFolder folder;
  const TestPicture picture = MakePicture(RawLayout::Yuy2, 64, 48);
  ComPtr<PictureSource> source = MakeFilter<PictureSource>(PictureType(RawLayout::Yuy2, 64, 48).Get());
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, CreateStillImageSink(IID_IBaseFilter, sink.PutVoid()));
  ComPtr<IPin> input;
  ASSERT_EQ(S_OK, sink->FindPin(u"Input", input.Put()));
  // The pins are connected to each other without a graph, so the sink has nowhere to deliver its
  // event.
  ASSERT_EQ(S_OK, source->Output()->Connect(input.Get(), nullptr));
  ASSERT_EQ(S_OK, Query<IFileSinkFilter2>(sink.Get(), IID_IFileSinkFilter2)
                      ->SetFileName(folder.WideName("still.jpg").c_str(), nullptr));
  // The sink runs first, so that it is ready when the source delivers.
  ASSERT_EQ(S_OK, sink->Run(0));
  ASSERT_EQ(S_OK, source->Run(0));
  // The baseline follows connecting and starting, which may allocate on their own account; the
  // difference is then the still's alone.
  const long before = com::testing::LiveAllocationCount();

  ASSERT_EQ(S_OK, source->Send(picture.bytes));

  EXPECT_EQ(before, com::testing::LiveAllocationCount());
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "still.jpg"));
  // Does by hand what a graph would: both filters stop before the pins part, as a pin does not
  // disconnect while its filter is active. Disconnect acts on its own side, so each pin needs the
  // call.
  source->Stop();
  sink->Stop();
  source->Output()->Disconnect();
  input->Disconnect();
}

TEST_F(StillImageSinkTest, TheInterfacesKeepTheirContract) {
  IFileSinkFilter2* files = still.fileSink.Get();
  DWORD mode = 0;
  ASSERT_EQ(S_OK, files->GetMode(&mode));
  EXPECT_EQ(AM_FILE_OVERWRITE, mode);
  EXPECT_EQ(E_INVALIDARG, files->SetMode(0));
  // Exactly one mode must be given: neither none nor both will do.
  EXPECT_EQ(E_INVALIDARG, files->SetMode(AM_FILE_OVERWRITE | AM_FILE_NUMBERED));
  EXPECT_EQ(E_POINTER, files->SetFileName(nullptr, nullptr));
  EXPECT_EQ(E_INVALIDARG, files->SetFileName(u"", nullptr));
  // The levels run from 0 to 2.
  EXPECT_EQ(E_INVALIDARG, still.imageSink->SetQualityLevel(3));

  // Starts as a non-null dummy, so the check below proves that a failing GetCurFile clears the
  // pointer. It fails here because no name has been set yet.
  LPWSTR current = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(E_FAIL, files->GetCurFile(&current, nullptr));
  EXPECT_EQ(nullptr, current);

  ASSERT_EQ(S_OK, files->SetMode(AM_FILE_NUMBERED));
  ASSERT_EQ(S_OK, files->SetFileName(u"test%d.jpg", nullptr));
  AM_MEDIA_TYPE mt{};
  // On success the caller owns both the name and the type's format block, hence the two frees
  // below.
  ASSERT_EQ(S_OK, files->GetCurFile(&current, &mt));
  EXPECT_EQ(std::u16string(u"test%d.jpg"), current) << "the pattern as given";
  EXPECT_EQ(MEDIASUBTYPE_YUY2, mt.subtype) << "the connection's type";
  CoTaskMemFree(current);
  FreeMediaType(mt);
  ASSERT_EQ(S_OK, files->GetMode(&mode));
  EXPECT_EQ(AM_FILE_NUMBERED, mode);
}

// A JPEG like a camera's, of a size.
std::vector<BYTE> CameraJpeg(int width, int height) {
  JpegEncoder encoder;
  std::span<const BYTE> jpeg;
  EXPECT_EQ(S_OK, encoder.Encode(MakePicture(RawLayout::Yuy2, width, height).View(), 75, &jpeg));
  // Copied out, because the span refers to the encoder's own buffer, which goes with the encoder
  // at the return.
  return {jpeg.begin(), jpeg.end()};
}

// What should become of the sample: stored unchanged up to its end, decoded and encoded again, or
// refused without a file.
enum class Written { AsSent, Reencoded, Failed };

struct JpegStillCase {
  const char* name;
  std::vector<BYTE> sample;
  Written written;
};

// Makes gtest print the case's name in a failure message instead of a dump of the object's bytes.
void PrintTo(const JpegStillCase& c, std::ostream* out) { *out << c.name; }

// The connection's type says 640x480 MJPG for all of these, whatever the sample holds. A run of
// 0x55 lacks the FF D8 that opens a JPEG, while the cut one has a good start and no end.
std::vector<JpegStillCase> JpegStillCases() {
  const std::vector<BYTE> jpeg = CameraJpeg(640, 480);
  std::vector<BYTE> padded = jpeg;
  padded.resize(jpeg.size() + 4096, 0);  // a camera buffer filled past its EOI
  return {
      {"OfTheStillsSize", jpeg, Written::AsSent},
      {"PaddedAfterItsEnd", padded, Written::AsSent},
      {"OfAnotherSize", CameraJpeg(320, 240), Written::Reencoded},
      {"CutShort", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2)),
       Written::Failed},
      {"NotAJpeg", std::vector<BYTE>(jpeg.size(), 0x55), Written::Failed},
  };
}

class StillImageSinkJpegInput : public ::testing::TestWithParam<JpegStillCase> {
 protected:
  StillImageSinkJpegInput() { registry::testing::ResetRegistry(); }
  ~StillImageSinkJpegInput() override { registry::testing::ResetRegistry(); }

  TempFolder folder;
  // The still's size comes from this type, not from the JPEG in the sample, which is what makes a
  // 320x240 sample need converting.
  StillSinkGraph still{WithSubtype(PictureType(RawLayout::Yuy2, 640, 480), MEDIASUBTYPE_MJPG)};
};

// A whole JPEG of the still's size is the still, byte for byte up to its EOI; one of another size
// is decoded and encoded anew at the still's size; a broken one is a failed still, no file.
TEST_P(StillImageSinkJpegInput, WritesTheJpegAsItCameOnlyWhenNothingNeedsConverting) {
  const JpegStillCase& c = GetParam();
  ASSERT_EQ(S_OK, still.fileSink->SetMode(AM_FILE_NUMBERED));
  ASSERT_EQ(S_OK, still.fileSink->SetFileName(folder.WideName("still%d.jpg").c_str(), nullptr));

  const auto completed = still.Capture(c.sample);

  ASSERT_TRUE(completed);
  EXPECT_EQ(folder.WideName("still0.jpg"), completed->name);
  if (c.written == Written::Failed) {
    EXPECT_EQ(0, completed->written);
    EXPECT_TRUE(folder.Names().empty());
    return;
  }
  EXPECT_EQ(1, completed->written);
  const std::vector<BYTE> file = ReadWholeFile(folder.path() / "still0.jpg");
  // Made anew rather than taken from c.sample: the padded case must come out without its 4096
  // trailing zeros. This relies on the encoder giving the same bytes for the same picture.
  const std::vector<BYTE> sent = CameraJpeg(640, 480);
  if (c.written == Written::AsSent)
    EXPECT_EQ(file, sent);
  else
    EXPECT_NE(file, c.sample);
  const auto decoded = DecodeJpeg(file);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(640, decoded->width);
  EXPECT_EQ(480, decoded->height);
  // The picture kept its halves: dark red above, bright blue below.
  EXPECT_GT(decoded->MeanOf(2, 400, 480), decoded->MeanOf(2, 0, 200));
}

INSTANTIATE_TEST_SUITE_P(Samples, StillImageSinkJpegInput, ::testing::ValuesIn(JpegStillCases()),
                         [](const auto& info) { return info.param.name; });

TEST(StillImageSinkInput, TakesTheVideoTypesItCanEncode) {
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, CreateStillImageSink(IID_IBaseFilter, sink.PutVoid()));
  ComPtr<IPin> input;
  ASSERT_EQ(S_OK, sink->FindPin(u"Input", input.Put()));
  struct Case {
    const char* what;
    MediaType type;
    bool accepted;
  };
  // YUY2 shares one chroma pair between two neighbouring pixels, so its width must be even; the
  // MJPG type is held to an even width as well. A negative height marks a top-down RGB picture and
  // is accepted, while 0 is not.
  const Case cases[] = {
      {"YUY2", PictureType(RawLayout::Yuy2, 640, 480), true},
      {"I420", PictureType(RawLayout::I420, 320, 240), true},
      {"RGB24 bottom-up", PictureType(RawLayout::Bgr24, 320, 240), true},
      {"RGB24 top-down", PictureType(RawLayout::Bgr24, 320, -240), true},
      {"MJPG", WithSubtype(PictureType(RawLayout::Yuy2, 640, 480), MEDIASUBTYPE_MJPG), true},
      {"MJPG of odd width", WithSubtype(PictureType(RawLayout::Yuy2, 641, 480), MEDIASUBTYPE_MJPG), false},
      {"YUY2 of odd width", PictureType(RawLayout::Yuy2, 641, 480), false},
      {"YUY2 of height 0", PictureType(RawLayout::Yuy2, 640, 0), false},
  };
  // Compared with S_OK itself, since QueryAccept may refuse with S_FALSE, which SUCCEEDED would
  // count as a yes.
  for (const Case& c : cases) EXPECT_EQ(c.accepted, input->QueryAccept(&c.type.Get()) == S_OK) << c.what;
}

}  // namespace
}  // namespace ombrix::media::still::testing
