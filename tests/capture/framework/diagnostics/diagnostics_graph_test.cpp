// The diagnostics as Init runs them on the application's real graph: the NULL camera, the still
// image sink, the renderer, the WMV2 encoder, the ASF multiplexer and the audio capture filter.
// These take real seconds: the camera runs at 30 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "tests/capture/framework/diagnostics/diagnostics_rig.h"
#include "tests/media/filters/asf_mux/support/tool_run.h"

namespace ombrix::capture::testing {
namespace {

using Lines = std::vector<std::u16string>;

// The audio capture filter is added to the default components so that both audio locations have a
// place in the graph; the muxed video test passes the default flags alone and expects no audio
// capture grabber.
constexpr ComponentFlags kEverything = DEFAULT_COMPONENT_FLAGS | AUDIO_CAPTURE_FILTER;
const RECT kVideoRect{0, 26, 0, 0};

// The order is fixed: WatchEveryGrabber looks up location n at index n - 1, so the names must
// follow the location values from the still location to the muxed audio one.
const std::u16string kGrabberNames[] = {
    u"Still image grabber filter",  u"Video renderer grabber filter", u"Video capture grabber filter",
    u"Video muxed grabber filter",  u"Audio capture grabber filter",  u"Audio muxed grabber filter",
};

// Which locations have seen a sample since the test's routine was registered. The routine runs
// on the streaming threads; the test waits with a bound.
class SampleSightings {
 public:
  // A plain function pointer carries no object, only the DWORD context, so the location travels as
  // that context and the counts are reached through the one static instance.
  static HRESULT Routine(IMediaSample* sample, DWORD location) {
    Instance().Saw(sample, location);
    return S_OK;
  }
  static SampleSightings& Instance() {
    static SampleSightings sightings;
    return sightings;
  }
  // Returns at once if the location has been seen since the last Clear, and false after ten
  // seconds without a sample. The predicate runs under the mutex, so a wake-up for another
  // location just goes back to waiting. The location must be below 7, the size of counts_.
  bool WaitFor(DWORD location) {
    std::unique_lock lock(mutex_);
    return seen_.wait_for(lock, std::chrono::seconds(10), [&] { return counts_[location] > 0; });
  }
  // The instance outlives each test, so without this a sample counted for an earlier test in the
  // same process would satisfy WaitFor immediately.
  void Clear() {
    std::lock_guard lock(mutex_);
    std::fill(std::begin(counts_), std::end(counts_), 0);
  }

 private:
  void Saw(IMediaSample* sample, DWORD location) {
    // Checked before the count is touched, so a location of 7 or more cannot index past the array.
    if (!sample || location >= std::size(counts_)) return;
    std::lock_guard lock(mutex_);
    ++counts_[location];
    seen_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable seen_;
  // Indexed by the location itself, while kGrabberNames is indexed by location - 1, so six
  // locations counted from 1 need seven slots.
  int counts_[7] = {};
};

std::vector<std::u16string> GraphFilterNames(IGraphBuilder* graph) {
  std::vector<std::u16string> names;
  ComPtr<IEnumFilters> filters;
  graph->EnumFilters(filters.Put());
  for (ComPtr<IBaseFilter> filter; filters->Next(1, filter.Put(), nullptr) == S_OK;) {
    FILTER_INFO info{};
    filter->QueryFilterInfo(&info);
    ComPtr<IFilterGraph> held;
    // QueryFilterInfo hands back pGraph with a reference added. Attach takes that reference over
    // without adding another, so it is released at the end of each pass.
    held.Attach(info.pGraph);
    names.push_back(info.achName);
  }
  return names;
}

bool HasGrabber(const std::vector<std::u16string>& names) {
  return std::any_of(names.begin(), names.end(), [](const std::u16string& name) {
    return std::find(std::begin(kGrabberNames), std::end(kGrabberNames), name) != std::end(kGrabberNames);
  });
}

class DiagnosticsOnTheGraph : public DiagnosticsRig {
 protected:
  // A fatal failure here keeps the test body from running, so Init is not tried after the driver
  // list could not be read.
  void SetUp() override { ASSERT_EQ(framework.InitCameraDriverList(), S_OK); }
  void TurnEverySwitchOn() {
    // The inspector returns references to the framework's own switches. They have to be set before
    // Init, because that is where the grabbers are inserted and the graph is dumped.
    inspect.DumpGraph() = inspect.PreviewDiagnostics() = inspect.StillDiagnostics() = inspect.CaptureDiagnostics() =
        TRUE;
  }
  // The test's routine in place of the framework's at each location, with the location as
  // context, so the test sees where samples pass.
  void WatchEveryGrabber() {
    SampleSightings::Instance().Clear();
    for (DWORD location = DIAGNOSTICS_LOCATION_STILL; location <= DIAGNOSTICS_LOCATION_AUDIO_MUXED; ++location) {
      ComPtr<IBaseFilter> grabber;
      // A failed ASSERT leaves only this helper, not the test, which is why the caller wraps the
      // call in ASSERT_NO_FATAL_FAILURE.
      ASSERT_EQ(inspect.Graph()->FindFilterByName(kGrabberNames[location - 1].c_str(), grabber.Put()), S_OK);
      ComPtr<IGrabberCallback> callback;
      ASSERT_EQ(grabber.As(IID_IGrabberCallback, &callback), S_OK);
      ASSERT_EQ(callback->SetCallback(&SampleSightings::Routine, location), S_OK);
    }
  }
};

// The pin lines of the dump that follow "Filter <name>".
Lines DumpedPins(const Lines& lines, const std::u16string& name) {
  auto at = std::find(lines.begin(), lines.end(), u"Filter " + name);
  // An unknown filter gives an empty list, which cannot equal the two pin lines the caller
  // expects.
  if (at == lines.end()) return {};
  // Searching backwards from position 0 can match only at the start of the line, so this is a
  // prefix test. The block ends at the first line that is not a pin line, or at the end of the
  // dump.
  auto end = std::find_if(at + 1, lines.end(), [](const std::u16string& line) { return line.rfind(u"    Pin(", 0) != 0; });
  return Lines(at + 1, end);
}

TEST_F(DiagnosticsOnTheGraph, AGrabberAtEveryLocationSeesSamplesWhileStillsAndRecordingsWork) {
  PlaceGrabberModule("");
  TurnEverySwitchOn();
  ASSERT_EQ(framework.Init(nullptr, &kVideoRect, kEverything), S_OK);
  const Lines dump = output.Lines();
  for (const std::u16string& name : kGrabberNames)
    EXPECT_EQ(DumpedPins(dump, name),
              (Lines{u"    Pin(INPUT) Input - Connected", u"    Pin(OUTPUT) Output - Connected"}))
        << std::string(name.begin(), name.end());
  EXPECT_NE(std::find(dump.begin(), dump.end(), u"    Pin(OUTPUT) Capture - Connected"), dump.end())
      << "the camera's capture pin, connected to its grabber";
  // The routines are swapped after Init has placed the grabbers and before RunGraph, so the first
  // samples are already counted.
  ASSERT_NO_FATAL_FAILURE(WatchEveryGrabber());

  ASSERT_EQ(framework.RunGraph(), S_OK);
  ASSERT_EQ(framework.SetStillFileName(u"still.jpg"), S_OK);
  ASSERT_EQ(framework.SetVideoFileName(u"clip.asf"), S_OK);
  SampleSightings& seen = SampleSightings::Instance();
  // Preview needs nothing but a running graph, so this location is awaited before any still or
  // recording is asked for.
  EXPECT_TRUE(seen.WaitFor(DIAGNOSTICS_LOCATION_VIDEO_RENDERER));

  EXPECT_EQ(framework.CaptureStillImage(), S_OK);
  EXPECT_TRUE(seen.WaitFor(DIAGNOSTICS_LOCATION_STILL));
  EXPECT_GT(std::filesystem::file_size(Folder() / "still.jpg"), 0u);

  EXPECT_EQ(framework.StartVideoCapture(), S_OK);
  // The waits follow one another, each with its own ten seconds. A sample that passed while an
  // earlier location was awaited still counts.
  for (DWORD location : {DIAGNOSTICS_LOCATION_VIDEO_CAPTURE, DIAGNOSTICS_LOCATION_VIDEO_MUXED,
                         DIAGNOSTICS_LOCATION_AUDIO_CAPTURE, DIAGNOSTICS_LOCATION_AUDIO_MUXED})
    EXPECT_TRUE(seen.WaitFor(location)) << "location " << location;
  EXPECT_EQ(framework.StopGraph(), S_OK);

  const std::filesystem::path clip = Folder() / "clip.asf";
  // The clip is probed only after StopGraph. An empty answer becomes 0 through atoi, so a clip
  // without a readable video frame fails here.
  EXPECT_GE(std::atoi(media::asf::testing::ProbeEntry(clip, "v:0", "stream=nb_read_frames").c_str()), 1);
  EXPECT_FALSE(media::asf::testing::ProbeEntry(clip, "a:0", "stream=codec_name").empty());
  const media::asf::testing::ToolResult decoded = media::asf::testing::DecodeAll(clip);
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
  EXPECT_EQ(decoded.err, "");
}

TEST_F(DiagnosticsOnTheGraph, WithEverySwitchOffNoGrabberIsMadeAndNothingIsDumped) {
  int grabbersMade = 0;
  // Counting creations also catches an attempt that fails and so leaves no filter behind, which
  // the check of the graph's filter names would miss.
  com::ScopedClassOverride grabberClass(CLSID_CameraGrabber, [&](REFIID, void**) {
    ++grabbersMade;
    return E_NOTIMPL;
  });
  ASSERT_EQ(framework.Init(nullptr, &kVideoRect, kEverything), S_OK);
  EXPECT_EQ(grabbersMade, 0);
  EXPECT_FALSE(HasGrabber(GraphFilterNames(inspect.Graph().Get())));
  for (const std::u16string& line : output.Lines()) EXPECT_NE(line.rfind(u"Filter ", 0), 0u);
}

TEST_F(DiagnosticsOnTheGraph, TheMuxedVideoGrabberGoesBeforeTheMultiplexersVideoInput) {
  // The multiplexer has no input of its own preferred type, so the major type finds its input.
  PlaceGrabberModule("");
  inspect.CaptureDiagnostics() = TRUE;
  ASSERT_EQ(framework.Init(nullptr, &kVideoRect, DEFAULT_COMPONENT_FLAGS), S_OK);
  ComPtr<IBaseFilter> grabber;
  ASSERT_EQ(inspect.Graph()->FindFilterByName(u"Video muxed grabber filter", grabber.Put()), S_OK);
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(grabber->EnumPins(pins.Put()), S_OK);
  // The grabber enumerates its input first and its output second, and the two Next calls below
  // rely on that order.
  ComPtr<IPin> in, out, muxInput;
  ASSERT_EQ(pins->Next(1, in.Put(), nullptr), S_OK);
  ASSERT_EQ(pins->Next(1, out.Put(), nullptr), S_OK);
  ASSERT_EQ(out->ConnectedTo(muxInput.Put()), S_OK);
  PIN_INFO info{};
  ASSERT_EQ(muxInput->QueryPinInfo(&info), S_OK);
  ComPtr<IBaseFilter> owner;
  // QueryPinInfo returns the owning filter with a reference added; Attach makes owner responsible
  // for releasing it.
  owner.Attach(info.pFilter);
  EXPECT_EQ(owner.Get(), inspect.Mux().Get());
  AM_MEDIA_TYPE mt{};
  ASSERT_EQ(out->ConnectionMediaType(&mt), S_OK);
  EXPECT_EQ(mt.majortype, MEDIATYPE_Video);
  // ConnectionMediaType fills mt with a format block of its own, which the caller has to free.
  FreeMediaType(mt);
  const std::vector<std::u16string> names = GraphFilterNames(inspect.Graph().Get());
  EXPECT_EQ(std::count(names.begin(), names.end(), u"Audio capture grabber filter"), 0) << "no audio filter";
}

}  // namespace
}  // namespace ombrix::capture::testing
