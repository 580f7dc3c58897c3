// The multiplexer in a real graph, fed by sources of encoded samples: inputs on demand, what it
// connects to, the files it writes between the first sample (or CreateNow) and Stop, the files it
// never replaces, and the one event a file failure sends while the graph keeps running.
#include "media/filters/asf_mux/asf_mux_filter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "media/base/builder_filters.h"
#include "media/base/event_codes.h"
#include "media/base/media_event.h"
#include "media/filters/asf_mux/asf_mux.h"
#include "media/filters/asf_mux/writer/file_output.h"
#include "media/graph/filter_graph.h"
#include "platform/com/apartment.h"
#include "platform/com/task_allocator.h"
#include "tests/media/filters/asf_mux/sending_source.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/file_size_limit.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media {
namespace {

namespace fs = std::filesystem;
using testing::SendingSource;
// Tests drive the multiplexer as an application would: connect sources, name a file, run the
// graph, push encoded samples from the test's own thread, stop, then inspect the file with
// external tools and drain the event queue. The fixture holds the graph, the mux, both sources and
// a temporary folder, and its helpers cover one step each. Two parameterised suites replay this
// sequence over tables of failures, one for CreateNow and one for files opened by the first
// sample. Files are inspected after Stop, because that call completes them.
constexpr REFERENCE_TIME kSecond = 10'000'000;

// Encoded on first use and shared by the tests of this process: thirty frames at 15 fps, of which
// SendSecond uses the first fifteen each time.
const asf::testing::EncodedVideo& Video() {
  static const asf::testing::EncodedVideo video = asf::testing::EncodeWmv2(176, 144, 15, 30, 15);
  return video;
}

template <class I>
ComPtr<I> Query(IUnknown* object, REFIID iid) {
  ComPtr<I> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

ComPtr<IPin> PinOf(AsfMuxFilter& mux, size_t index) { return ComPtr<IPin>(mux.PinAt(index)); }

class AsfMuxFilterTest : public ::testing::Test {
 protected:
  // EXPECT is used here because gtest's ASSERT macros return from the function, which a
  // constructor does not allow. mux already exists at this point, built by its member initialiser.
  AsfMuxFilterTest() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid());
    control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
    events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
    EXPECT_EQ(graph->AddFilter(MuxFilter(), u"ASF Mux"), S_OK);
  }
  // Members would be destroyed only after this body, and so after CoUninitialize; hence each COM
  // pointer is released by hand first. The early Stop covers a test that an ASSERT ended while the
  // graph was running. dir outlives the body, so mux is released before the folder object goes.
  ~AsfMuxFilterTest() override {
    if (control) control->Stop();
    video.Reset();
    audio.Reset();
    mux.Reset();
    events.Reset();
    control.Reset();
    graph.Reset();
    CoUninitialize();
  }

  // A source of `type` added and connected to the mux's free input.
  ComPtr<SendingSource> Connect(const MediaType& type, LPCWSTR name, HRESULT* result = nullptr) {
    ComPtr<SendingSource> source = MakeFilter<SendingSource>(type.Get());
    EXPECT_EQ(graph->AddFilter(source.Get(), name), S_OK);
    // The free input is the last pin, so the index is PinCount() - 1: pin 0 for the first source,
    // pin 1 for the second. A caller that passes result takes over the judgement; without it a
    // failed connection fails the test.
    HRESULT hr = graph->ConnectDirect(source->Output(), PinOf(*mux, mux->PinCount() - 1).Get(), nullptr);
    if (result) *result = hr;
    else EXPECT_EQ(hr, S_OK);
    return source;
  }
  // The video goes first and so takes pin 0, the audio pin 1.
  void ConnectBoth() {
    video = Connect(testing::Wmv2MediaType(Video().stream), u"Video");
    audio = Connect(testing::PcmMediaType(), u"Audio");
  }

  // The header as the capture framework gives it: two codec entries and seven string attributes,
  // the first five with length 0.
  void ConfigureHeaderAsTheApplicationDoes() {
    ComPtr<IWMHeaderInfo3> header = Query<IWMHeaderInfo3>(MuxFilter(), IID_IWMHeaderInfo3);
    // The codec information is the FOURCC for video and the wave format tag for audio:
    // WAVE_FORMAT_PCM, 1, low byte first.
    const BYTE fourcc[4] = {'W', 'M', 'V', '2'};
    const BYTE pcm[2] = {0x01, 0x00};
    // A failing ASSERT leaves this helper only; the calling test carries on.
    ASSERT_EQ(header->AddCodecInfo(u"WMV2 Video", u"Professional", WMT_CODECINFO_VIDEO, 4, fourcc), S_OK);
    ASSERT_EQ(header->AddCodecInfo(u"PCM", u"22.050 kHz, 8 Bit, Stereo", WMT_CODECINFO_AUDIO, 2, pcm), S_OK);
    struct Row {
      const char16_t* name;
      const char16_t* value;
      // In bytes, with the terminator: "8.00.00.4486" has 12 characters, so (12 + 1) * 2 = 26, and
      // "0.0.0.0000" gives (10 + 1) * 2 = 22. A length of 0 does not mean an empty value: the
      // tests expect those texts back in full from the file.
      DWORD length;
    };
    const Row rows[] = {{u"title", u"Title of the ASF File", 0},
                        {u"author", u"Author of the ASF File", 0},
                        {u"copyright", u"Copyright of the ASF File", 0},
                        {u"description", u"Description of the ASF File", 0},
                        {u"rating", u"Rating of the ASF File", 0},
                        {u"WMFSDKVersion", u"8.00.00.4486", 26},
                        {u"WMFSDKNeeded", u"0.0.0.0000", 22}};
    for (const Row& row : rows) {
      WORD index = 0xFFFF;
      ASSERT_EQ(header->AddAttribute(0, row.name, &index, WMT_TYPE_STRING, 0,
                                     reinterpret_cast<const BYTE*>(row.value), row.length),
                S_OK);
    }
  }

  // Names one base class explicitly, so that the helpers reach IUnknown by a single path.
  IBaseFilter* MuxFilter() const { return static_cast<IBaseFilter*>(mux.Get()); }

  // Both temporaries, the queried interface and the UTF-16 string, last until the call has
  // returned and no longer.
  HRESULT SetFileName(const fs::path& file) {
    return Query<IFileSinkFilter>(MuxFilter(), IID_IFileSinkFilter)->SetFileName(file.u16string().c_str(), nullptr);
  }
  HRESULT CreateNow(DWORD flags) { return Query<IFileSinkCreate>(MuxFilter(), IID_IFileSinkCreate)->CreateNow(flags); }

  // One second of video and audio from stream time `from`, each Send's result checked.
  void SendSecond(REFERENCE_TIME from) {
    for (size_t i = 0; i < 15; ++i) {
      const asf::testing::EncodedFrame& frame = Video().frames[i];
      // Times are in 100 ns units, so frame 1 is at from + 666,666 and frame 14 at from +
      // 9,333,333. Multiplying before dividing matters: i / 15 alone would be 0 for every frame.
      ASSERT_EQ(video->Send(from + REFERENCE_TIME(i) * kSecond / 15, frame.keyFrame, frame.data), S_OK);
    }
    // 22,050 Hz, 8-bit stereo makes 44,100 bytes a second, sent as 21 blocks of 2,100 bytes,
    // 476,190 units apart. The audio starts back at from after all the video is sent, so the mux
    // receives the two streams one after the other, not interleaved.
    for (size_t at = 0; at < 44100; at += 2100)
      ASSERT_EQ(audio->Send(from + REFERENCE_TIME(at) * kSecond / 44100, true, asf::testing::PcmTone(at, 2100)), S_OK);
  }

  // Every event queued so far (the graph is stopped, so none is still coming).
  std::vector<std::array<LONG_PTR, 3>> TakeEvents() {
    std::vector<std::array<LONG_PTR, 3>> taken;
    LONG code;
    LONG_PTR p1, p2;
    // A timeout of 0 makes GetEvent return at once, and an empty queue ends the loop. The
    // parameters are freed after being copied, so the copies are good for comparing as numbers,
    // not for following as pointers.
    while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
      taken.push_back({code, p1, p2});
      events->FreeEventParams(code, p1, p2);
    }
    return taken;
  }

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEvent> events;
  // Built before the constructor's body runs, which adds it to the graph.
  ComPtr<AsfMuxFilter> mux = MakeFilter<AsfMuxFilter>();
  ComPtr<SendingSource> video, audio;
  test_support::TempFolder dir;
};

TEST_F(AsfMuxFilterTest, AFreeInputAppearsWheneverAllAreConnected) {
  EXPECT_EQ(mux->PinCount(), 1u);
  video = Connect(testing::Wmv2MediaType(Video().stream), u"Video");
  EXPECT_EQ(mux->PinCount(), 2u);
  EXPECT_FALSE(mux->PinAt(1)->IsConnected());
  audio = Connect(testing::PcmMediaType(), u"Audio");
  EXPECT_EQ(mux->PinCount(), 3u);
  // The number in the name is the zero-based pin index, so the third pin is "Input 2".
  EXPECT_EQ(mux->PinAt(2)->Name(), u"Input 2");
}

TEST_F(AsfMuxFilterTest, RawVideoIsRefusedAtConnection) {
  HRESULT hr = S_OK;
  ComPtr<SendingSource> raw = Connect(testing::Yuy2MediaType(Video().stream), u"Raw", &hr);
  EXPECT_TRUE(FAILED(hr));
  // A refused connection must leave no trace: the pin stays free, no further pin appears, and the
  // same pin still accepts PCM.
  EXPECT_FALSE(mux->PinAt(0)->IsConnected());
  EXPECT_EQ(mux->PinCount(), 1u);
  const MediaType pcm = testing::PcmMediaType();
  EXPECT_EQ(PinOf(*mux, 0)->QueryAccept(&pcm.Get()), S_OK);
  const MediaType yuy2 = testing::Yuy2MediaType(Video().stream);
  // S_FALSE is a success code and would not pass here; the pin has to answer with a real failure.
  EXPECT_TRUE(FAILED(PinOf(*mux, 0)->QueryAccept(&yuy2.Get())));
}

TEST_F(AsfMuxFilterTest, EachRunWritesOneFileFromItsFirstSampleToStop) {
  ConnectBoth();
  ConfigureHeaderAsTheApplicationDoes();
  ASSERT_EQ(SetFileName(dir / "test1.asf"), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_FALSE(fs::exists(dir / "test1.asf")) << "Run creates no file";
  ASSERT_EQ(SetFileName(dir / "test2.asf"), S_OK) << "named again while running, before any sample";
  // The samples start at 5 s, yet the duration checked below is about 1 s, so file time counts
  // from the first sample and not from Run.
  SendSecond(5 * kSecond);
  EXPECT_EQ(SetFileName(dir / "test3.asf"), VFW_E_WRONG_STATE) << "not while the file is open";
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_FALSE(fs::exists(dir / "test1.asf"));

  ASSERT_EQ(SetFileName(dir / "test3.asf"), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // Neither the header entries nor the connections are set again for the second run, yet the loop
  // below expects the same titles and codec text in both files.
  SendSecond(20 * kSecond);
  ASSERT_EQ(control->Stop(), S_OK);

  for (const char* name : {"test2.asf", "test3.asf"}) {
    SCOPED_TRACE(name);
    const fs::path file = dir / name;
    // Read right after Stop returned: the file was completed by then.
    EXPECT_EQ(asf::testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "15");
    EXPECT_EQ(asf::testing::ProbeEntry(file, "a:0", "stream=codec_name"), "pcm_u8");
    // The tolerance is one frame: the last picture starts at 14/15 s, so the result depends on
    // whether its own length is counted.
    EXPECT_NEAR(std::stod(asf::testing::ProbeEntry(file, "", "format=duration")), 1.0, 1.0 / 15);
    EXPECT_EQ(asf::testing::MediaInfo(file, "General;%Title%|%Performer%|%Copyright%|%Comment%|%Rating%"),
              "Title of the ASF File|Author of the ASF File|Copyright of the ASF File|Description of the ASF "
              "File|Rating of the ASF File");
    EXPECT_EQ(asf::testing::MediaInfo(file, "Audio;%CodecID_Description%"), "PCM - 22.050 kHz, 8 Bit, Stereo");
    EXPECT_EQ(asf::testing::ProbeEntry(file, "", "format_tags=WMFSDKVersion"), "8.00.00.4486");
    EXPECT_EQ(asf::testing::DecodeAll(file).err, "");
  }
  EXPECT_EQ(TakeEvents().size(), 0u) << "no failure, no event";
}

TEST_F(AsfMuxFilterTest, AStopAfterAPauseWritesTheWholeFile) {
  ConnectBoth();
  ASSERT_EQ(SetFileName(dir / "paused.asf"), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  SendSecond(0);
  ASSERT_EQ(control->Pause(), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // Pause and Run must not close the file. Both seconds land in one recording with 2 * 15 = 30
  // frames, and since the second block covers 3 s to 4 s, the duration is 4 s with the gap kept.
  SendSecond(3 * kSecond);
  ASSERT_EQ(control->Stop(), S_OK);
  const fs::path file = dir / "paused.asf";
  EXPECT_EQ(asf::testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "30");
  EXPECT_NEAR(std::stod(asf::testing::ProbeEntry(file, "", "format=duration")), 4.0, 1.0 / 15);
  EXPECT_EQ(asf::testing::DecodeAll(file).err, "");
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

fs::path WriteFile(const fs::path& file, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

TEST_F(AsfMuxFilterTest, CreateNowMakesTheFileAtOnceAndStopCompletesIt) {
  ConnectBoth();
  ConfigureHeaderAsTheApplicationDoes();
  ASSERT_EQ(SetFileName(dir / "now.asf"), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(CreateNow(FILE_SINK_CREATE_NEW), S_OK) << "while running, before the capture streams open";
  ASSERT_TRUE(fs::exists(dir / "now.asf")) << "there before any sample";
  // A size above zero shows that CreateNow writes the start of the file and does not merely create
  // the name.
  EXPECT_GT(fs::file_size(dir / "now.asf"), 0u);
  // Flags of 0 would replace an existing file, but with one already open the call changes nothing
  // and says so with a success code.
  EXPECT_EQ(CreateNow(0), S_FALSE) << "a file is open already";
  EXPECT_EQ(SetFileName(dir / "other.asf"), VFW_E_WRONG_STATE);
  SendSecond(5 * kSecond);
  ASSERT_EQ(control->Stop(), S_OK);
  const fs::path file = dir / "now.asf";
  EXPECT_EQ(asf::testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "15");
  // Time zero is set by the first sample, sent at 5 s, and not by the earlier CreateNow.
  EXPECT_EQ(asf::testing::ProbeEntry(file, "v:0", "stream=start_time"), "0.000000");
  EXPECT_NEAR(std::stod(asf::testing::ProbeEntry(file, "", "format=duration")), 1.0, 1.0 / 15);
  EXPECT_EQ(asf::testing::ProbeEntry(file, "", "format_tags=WMFSDKVersion"), "8.00.00.4486");
  EXPECT_EQ(asf::testing::DecodeAll(file).err, "");
  EXPECT_FALSE(fs::exists(dir / "other.asf"));
  EXPECT_EQ(TakeEvents().size(), 0u);
}

TEST_F(AsfMuxFilterTest, CreateNowWhileStoppedServesTheNextRun) {
  ConnectBoth();
  ASSERT_EQ(SetFileName(dir / "early.asf"), S_OK);
  ASSERT_EQ(CreateNow(FILE_SINK_CREATE_NEW), S_OK);
  ASSERT_TRUE(fs::exists(dir / "early.asf"));
  ASSERT_EQ(control->Stop(), S_OK) << "a stop while stopped completes nothing";
  ASSERT_EQ(control->Run(), S_OK);
  // The first sample has to use the file that is already open. Creating it again would meet the
  // rule that a first sample never replaces an existing file, and no frames would be recorded.
  SendSecond(0);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(asf::testing::ProbeEntry(dir / "early.asf", "v:0", "stream=nb_read_frames"), "15");
  EXPECT_EQ(asf::testing::DecodeAll(dir / "early.asf").err, "");
}

TEST_F(AsfMuxFilterTest, CreateNewLeavesAnExistingFileAndReplaceTakesIt) {
  ConnectBoth();
  const fs::path file = WriteFile(dir / "taken.asf", "another program's file");
  ASSERT_EQ(SetFileName(file), S_OK);
  EXPECT_EQ(CreateNow(FILE_SINK_CREATE_NEW), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_EQ(asf::testing::ReadFileBytes(file), Bytes("another program's file")) << "untouched";
  // S_OK, and not S_FALSE, also shows that the failed call above left no file open.
  ASSERT_EQ(CreateNow(0), S_OK) << "replaces it";
  ASSERT_EQ(control->Run(), S_OK);
  SendSecond(0);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(asf::testing::ProbeEntry(file, "v:0", "stream=nb_read_frames"), "15");
  EXPECT_EQ(TakeEvents().size(), 0u) << "CreateNow's failures go to its caller only";
}

TEST_F(AsfMuxFilterTest, CreateNowRefusals) {
  // Nothing is connected either at this point, so the answer shows that the missing name is
  // reported ahead of the missing stream.
  EXPECT_EQ(CreateNow(0), E_FAIL) << "no file name";
  ASSERT_EQ(SetFileName(dir / "bare.asf"), S_OK);
  EXPECT_EQ(CreateNow(FILE_SINK_CREATE_NEW), E_INVALIDARG) << "no stream connected";
  ConnectBoth();
  // Name and streams are in order by now, which leaves the flag as the sole reason to refuse.
  EXPECT_EQ(CreateNow(0x2), E_INVALIDARG) << "an unknown flag";
  EXPECT_FALSE(fs::exists(dir / "bare.asf"));
}

TEST_F(AsfMuxFilterTest, TheFirstSampleNeverReplacesAnExistingFile) {
  ConnectBoth();
  const fs::path file = WriteFile(dir / "taken.asf", "an earlier recording");
  ASSERT_EQ(SetFileName(file), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  // The helper asserts S_OK for each Send, so the sources must not notice that the file could not
  // be opened.
  SendSecond(0);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(asf::testing::ReadFileBytes(file), Bytes("an earlier recording"));
  const auto taken = TakeEvents();
  // SendSecond makes 15 + 21 = 36 Sends, yet the failure is reported once.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0][0], EC_CAP_FILE_WRITE_ERROR);
  // The event parameter is pointer-sized; the cast takes it back to the 32 bits of an HRESULT
  // before comparing.
  EXPECT_EQ(static_cast<HRESULT>(taken[0][2]), HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
}

// A name CreateNow cannot make a file under: the system's reason comes back, nothing is open, no
// event is sent, and a second call under another name creates the file.
struct CreateFailure {
  // Becomes the suffix of the test name, so it has to be unique in its table and made of
  // characters gtest allows there.
  const char* name;
  // A function and not a path, because the temporary folder exists only once the fixture of the
  // running test has been built.
  std::function<fs::path(const test_support::TempFolder& dir)> path;  // may make things in dir
  DWORD flags;
  HRESULT expected;
};

// Without this, gtest would describe the parameter by dumping its raw bytes.
void PrintTo(const CreateFailure& f, std::ostream* os) { *os << f.name; }

class AsfMuxCreateFailure : public AsfMuxFilterTest, public ::testing::WithParamInterface<CreateFailure> {};

TEST_P(AsfMuxCreateFailure, ReturnsTheReasonAndLeavesNothingOpen) {
  ConnectBoth();
  const fs::path path = GetParam().path(dir);
  std::error_code error;  // a name too long has no status
  // The error_code overload returns false where the other one would throw, which the over-long
  // name needs. Some rows name something that exists beforehand, so the later check compares with
  // this value instead of expecting absence.
  const bool existed = fs::exists(path, error);
  // Even an impossible name is accepted here; the reason for refusing it comes out when the file
  // is created.
  ASSERT_EQ(SetFileName(path), S_OK);
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_EQ(CreateNow(GetParam().flags), GetParam().expected);
  EXPECT_EQ(fs::exists(path, error), existed) << "nothing made, nothing removed";
  // SetFileName answers VFW_E_WRONG_STATE while a file is open, so S_OK proves that the failed
  // attempt was closed.
  ASSERT_EQ(SetFileName(dir / "second.asf"), S_OK) << "no file is open";
  ASSERT_EQ(CreateNow(GetParam().flags), S_OK);
  SendSecond(0);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(asf::testing::ProbeEntry(dir / "second.asf", "v:0", "stream=nb_read_frames"), "15");
  EXPECT_EQ(TakeEvents().size(), 0u);
}

// Most places appear with both flags, as 0 replaces and FILE_SINK_CREATE_NEW does not, and the
// reason can differ. The long name is 252 + 4 = 256 bytes, one above the limit. /dev/full is a
// Linux device that opens normally and fails each write for lack of space.
const CreateFailure kCreateFailures[] = {
    {"MissingFolder", [](const auto& dir) { return dir / "missing" / "x.asf"; }, FILE_SINK_CREATE_NEW,
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    {"MissingFolderReplacing", [](const auto& dir) { return dir / "missing" / "x.asf"; }, 0,
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
    {"NameOver255Bytes", [](const auto& dir) { return dir / (std::string(252, 'n') + ".asf"); }, FILE_SINK_CREATE_NEW,
     HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
    {"NameOfAFolderReplacing",
     [](const auto& dir) {
       fs::create_directory(dir / "folder.asf");
       return dir / "folder.asf";
     },
     0, HRESULT_FROM_WIN32(ERROR_DIRECTORY)},
    {"NameOfAFolder",
     [](const auto& dir) {
       // The same folder as in the row above, but with create-new the answer is that the name is
       // taken, not that it is a directory.
       fs::create_directory(dir / "folder.asf");
       return dir / "folder.asf";
     },
     FILE_SINK_CREATE_NEW, HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)},
    {"ExistingFile", [](const auto& dir) { return WriteFile(dir / "taken.asf", "taken"); }, FILE_SINK_CREATE_NEW,
     HRESULT_FROM_WIN32(ERROR_FILE_EXISTS)},
    // sysfs takes no new files, not even from root (the tests run as root, so permission bits
    // would not stop the write).
    {"ReadOnlyLocation", [](const auto&) { return fs::path("/sys/ombrix-capture.asf"); }, FILE_SINK_CREATE_NEW,
     HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
    {"ReadOnlyLocationReplacing", [](const auto&) { return fs::path("/sys/ombrix-capture.asf"); }, 0,
     HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)},
    // Opened, but the header cannot be written: known before anything is recorded.
    {"FullDevice", [](const auto&) { return fs::path("/dev/full"); }, 0, asf::kDiskFullResult},
};

INSTANTIATE_TEST_SUITE_P(Failures, AsfMuxCreateFailure, ::testing::ValuesIn(kCreateFailures),
                         [](const ::testing::TestParamInfo<CreateFailure>& info) {
                           return std::string(info.param.name);
                         });

// Has no flags, unlike CreateFailure: here the file is opened by the first sample, so a failure
// has no caller to return to and must arrive as an event.
struct FileFailure {
  const char* name;
  std::function<fs::path(const test_support::TempFolder& dir)> path;
  HRESULT expected;
  std::optional<std::uint64_t> fileSizeLimit;  // the disk fills once the file reaches this size
};

void PrintTo(const FileFailure& f, std::ostream* os) { *os << f.name; }

class AsfMuxFileFailure : public AsfMuxFilterTest, public ::testing::WithParamInterface<FileFailure> {};

TEST_P(AsfMuxFileFailure, SendsOneEventDropsTheDataAndKeepsTheGraphRunning) {
  ConnectBoth();
  const fs::path path = GetParam().path(dir);
  ASSERT_EQ(SetFileName(path), S_OK);
  {
    // Lives in the inner scope so that the limit covers Run to Stop and is gone before the tools
    // run and the second recording is written.
    std::optional<asf::testing::FileSizeLimit> limit;
    if (GetParam().fileSizeLimit) {
      limit.emplace(*GetParam().fileSizeLimit);
      ASSERT_TRUE(limit->active());
    }
    ASSERT_EQ(control->Run(), S_OK);
    SendSecond(0);  // every Send succeeds: upstream never sees the failure
    SendSecond(kSecond);
    // Starts at a value that is no filter state, so a GetState that wrote nothing could not pass.
    OAFilterState state = -1;
    EXPECT_EQ(control->GetState(0, &state), S_OK);
    EXPECT_EQ(state, State_Running);
    ASSERT_EQ(control->Stop(), S_OK);
  }
  if (GetParam().fileSizeLimit) {
    // What was written before the disk filled is a file that plays up to its last whole packet.
    EXPECT_EQ(fs::file_size(path), *GetParam().fileSizeLimit);
    const std::string frames = asf::testing::ProbeEntry(path, "v:0", "stream=nb_read_frames");
    // The leading 0 keeps std::stoi from throwing when the tool prints nothing: "" becomes 0 and
    // fails the check, while "17" becomes "017", still 17 in base 10.
    EXPECT_GT(std::stoi("0" + frames), 0);
    // Two seconds were sent, 30 frames in all, so fewer must have reached the file.
    EXPECT_LT(std::stoi("0" + frames), 30);
    // Only the exit code is checked, because the recording ends in the middle and the decoder may
    // have remarks about that.
    EXPECT_EQ(asf::testing::DecodeAll(path).exitCode, 0);
  }
  const auto taken = TakeEvents();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0][0], EC_CAP_FILE_WRITE_ERROR);
  EXPECT_EQ(taken[0][1], 0);
  EXPECT_EQ(static_cast<HRESULT>(taken[0][2]), GetParam().expected);

  // A failure lasts for its own run: after Stop a new name is accepted and recording starts
  // afresh.
  ASSERT_EQ(SetFileName(dir / "after.asf"), S_OK) << "the next run writes a file again";
  ASSERT_EQ(control->Run(), S_OK);
  SendSecond(0);
  ASSERT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(asf::testing::ProbeEntry(dir / "after.asf", "v:0", "stream=nb_read_frames"), "15");
}

// The limit of 40,000 bytes is sure to be reached: the uncompressed audio alone comes to 2 *
// 44,100 = 88,200 bytes.
const FileFailure kFailures[] = {
    {"OpenInAMissingFolder", [](const test_support::TempFolder& dir) { return dir / "missing" / "x.asf"; },
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), std::nullopt},
    {"OpenOverAnExistingFile",
     [](const test_support::TempFolder& dir) { return WriteFile(dir / "taken.asf", "taken"); },
     HRESULT_FROM_WIN32(ERROR_FILE_EXISTS), std::nullopt},
    {"DiskFullMidRecording", [](const test_support::TempFolder& dir) { return dir / "full.asf"; },
     asf::kDiskFullResult, 40'000},
};

INSTANTIATE_TEST_SUITE_P(Failures, AsfMuxFileFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FileFailure>& info) { return std::string(info.param.name); });

TEST_F(AsfMuxFilterTest, FileSinkAndHeaderCalls) {
  ComPtr<IFileSinkFilter> sink = Query<IFileSinkFilter>(MuxFilter(), IID_IFileSinkFilter);
  // Preset to a non-null value, so the null seen after the failed call proves that GetCurFile
  // cleared it.
  LPWSTR name = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(sink->GetCurFile(&name, nullptr), E_FAIL);
  EXPECT_EQ(name, nullptr);
  ASSERT_EQ(sink->SetFileName(u"test1.asf", nullptr), S_OK);
  AM_MEDIA_TYPE mt;
  // Filled with a pattern so that a null pbFormat can only come from the call.
  std::memset(&mt, 0xAB, sizeof mt);
  ASSERT_EQ(sink->GetCurFile(&name, &mt), S_OK);
  EXPECT_EQ(std::u16string(name), u"test1.asf");
  EXPECT_EQ(mt.pbFormat, nullptr);
  // The caller owns the returned name and frees it with the COM allocator.
  CoTaskMemFree(name);
  EXPECT_EQ(sink->SetFileName(nullptr, nullptr), E_POINTER);
  EXPECT_EQ(sink->GetCurFile(nullptr, nullptr), E_POINTER);

  ComPtr<IWMHeaderInfo3> header = Query<IWMHeaderInfo3>(MuxFilter(), IID_IWMHeaderInfo3);
  const BYTE value[4] = {};
  WORD index = 0;
  EXPECT_EQ(header->AddAttribute(1, u"IsVBR", &index, WMT_TYPE_BOOL, 0, value, 4), E_INVALIDARG) << "stream attribute";
  EXPECT_EQ(header->AddAttribute(0, u"IsVBR", &index, WMT_TYPE_BOOL, 0, value, 4), S_OK);
  EXPECT_EQ(header->AddAttribute(0, u"Other", &index, WMT_TYPE_DWORD, 0, value, 4), S_OK);
  // The refused stream attribute used up no index: IsVBR took 0, so Other gets 1.
  EXPECT_EQ(index, 1) << "indexes count the attributes";
  EXPECT_EQ(header->AddCodecInfo(nullptr, u"d", WMT_CODECINFO_VIDEO, 0, nullptr), E_POINTER);
  EXPECT_EQ(header->AddCodecInfo(u"n", nullptr, WMT_CODECINFO_VIDEO, 4, nullptr), E_POINTER);
}

TEST(AsfMuxCreation, AnswersItsInterfacesOnly) {
  ComPtr<IBaseFilter> filter;
  ASSERT_EQ(CreateAsfMux(IID_IBaseFilter, filter.PutVoid()), S_OK);
  CLSID clsid{};
  filter->GetClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_AsfMux);
  EXPECT_TRUE(Query<IFileSinkFilter>(filter.Get(), IID_IFileSinkFilter));
  EXPECT_TRUE(Query<IFileSinkCreate>(filter.Get(), IID_IFileSinkCreate));
  EXPECT_TRUE(Query<IWMHeaderInfo3>(filter.Get(), IID_IWMHeaderInfo3));
  void* other = reinterpret_cast<void*>(1);
  // The plain IFileSinkFilter is answered above, its extended form is not, and a failed creation
  // has to clear the output pointer.
  EXPECT_EQ(CreateAsfMux(IID_IFileSinkFilter2, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(CreateAsfMux(IID_IBaseFilter, nullptr), E_POINTER);
}

}  // namespace
}  // namespace ombrix::media
