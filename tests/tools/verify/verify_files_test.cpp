// The verifier on recordings and stills written by the project's own writer and encoders: the
// verdict, the summary and the facts behind them for each way a recording goes wrong.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/tools/verify/support/made_files.h"
#include "tools/verify/analysis/json_report.h"
#include "tools/verify/analysis/text_report.h"
#include "tools/verify/analysis/verify_file.h"

namespace ombrix::tools::verify {
namespace {

using namespace ombrix::tools::verify::testing;

// Writes frame `at` twice: the copy takes the next slot with the same stamp, and the later frames
// move back by one slot. With 40 frames and at = 10, stamp 10 sits in slots 10 and 11, stamp 11 in
// slot 12, and 41 frames come out. The times still rise evenly, so the stripe alone shows the
// repeat.
std::vector<PlannedFrame> WithFrameRepeated(std::vector<PlannedFrame> frames, size_t at) {
  PlannedFrame repeat = frames[at];
  for (size_t i = at + 1; i < frames.size(); ++i) frames[i].fileTime += kInterval;
  repeat.fileTime += kInterval;
  frames.insert(frames.begin() + static_cast<long>(at) + 1, repeat);
  return frames;
}

// Two neighbours' pictures swapped, each file time kept in its slot.
std::vector<PlannedFrame> WithFramesSwapped(std::vector<PlannedFrame> frames, size_t at) {
  // `at` + 1 must be a valid index. With at = 20 the stripes read 19, 21, 20, 22 at evenly rising
  // times.
  std::swap(frames[at].stamp, frames[at + 1].stamp);
  return frames;
}

// One way of making a recording and what the verifier must say about it. The gaps come from the
// file's times and the four counts after them from the stripes, so they can differ: five lost
// frames make one gap, and a pause makes none.
struct Case {
  const char* name;
  std::vector<PlannedFrame> frames;
  Verdict verdict;
  std::uint64_t frameCount;
  size_t gaps;
  std::int64_t missing, repeated, outOfOrder, paused;
  double driftMs;  // a repeat puts the frames after it a slot late; a swap puts two one slot off
  const char* reason;
};

// googletest calls this to print a parameter; without it a failure would dump the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class VerifiedRecording : public ::testing::TestWithParam<Case> {};

TEST_P(VerifiedRecording, GivesTheVerdictAndTheFacts) {
  const Case& c = GetParam();
  const FileReport report = VerifyBytes(MakeRecording(c.frames));
  EXPECT_EQ(report.verdict, c.verdict) << SummaryLine(report);
  EXPECT_EQ(report.reason, c.reason);
  // Stops the test here when there are no recording facts, since the next line dereferences them.
  ASSERT_TRUE(report.recording) << report.reason;
  const RecordingFacts& f = *report.recording;
  EXPECT_EQ(f.frames, c.frameCount);
  EXPECT_EQ(f.undecodable, 0u);
  EXPECT_EQ(f.intervals.gaps.size(), c.gaps);
  EXPECT_TRUE(f.nominalDeclared);
  // 333'333 units of 100 ns are 33.3333 ms. The file declares this value, so it is exact where the
  // stored frame times are rounded.
  EXPECT_NEAR(f.nominalIntervalMs, 33.3333, 0.001);
  EXPECT_EQ(f.stripe.missing, c.missing);
  EXPECT_EQ(f.stripe.repeated, c.repeated);
  EXPECT_EQ(f.stripe.outOfOrder, c.outOfOrder);
  EXPECT_EQ(f.stripe.pausedFrames, c.paused);
  EXPECT_NEAR(f.stripe.maxDriftMs, c.driftMs, 1.0) << "times are stored in whole ms";
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, VerifiedRecording,
    ::testing::Values(Case{"Whole", Numbered(0, 60), Verdict::Whole, 60, 0, 0, 0, 0, 0, 0, ""},
                      // The writer fed nothing for five frame slots: a gap in times and numbers alike.
                      Case{"FramesRemoved",
                           [] {
                             // Frames 0 to 19 and then 25 to 59, 55 in all. They are appended
                             // without Join, which would close the gap in the file times and turn
                             // the loss into a pause.
                             auto frames = Numbered(0, 20);
                             auto rest = Numbered(25, 35);
                             frames.insert(frames.end(), rest.begin(), rest.end());
                             return frames;
                           }(),
                           Verdict::FramesMissing, 55, 1, 5, 0, 0, 0, 0, "5 missing"},
                      Case{"Repeated", WithFrameRepeated(Numbered(0, 40), 10), Verdict::FramesMissing, 41, 0, 0, 1, 0,
                           0, 33.3, "1 repeated"},
                      Case{"Reordered", WithFramesSwapped(Numbered(0, 40), 20), Verdict::FramesMissing, 40, 0, 0, 0, 1,
                           0, 33.3, "1 out of order"},
                      // 45 frames made while paused: the numbers and stripe times jump, the file's times do not.
                      Case{"Paused", Join(Numbered(0, 30), Numbered(75, 30)), Verdict::Whole, 60, 0, 0, 0, 0, 45, 0,
                           ""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Sound and picture must cover the same time: 90 frames at 30 fps last 3 s, and 90 blocks of 1470
// bytes are 66150 stereo samples of two bytes, which is 3 s at 22050 Hz.
TEST(VerifiedRecordingFacts, WholeRecordingWithAudio) {
  const FileReport report = VerifyBytes(MakeRecording(Numbered(0, 90), Audio::Pcm));
  ASSERT_EQ(report.verdict, Verdict::Whole) << report.reason;
  const RecordingFacts& f = *report.recording;
  EXPECT_NEAR(f.durationS, 3.0, 0.002);
  EXPECT_NEAR(f.meanFps, 30.0, 0.05);
  EXPECT_NEAR(f.intervals.medianMs, 33.3, 0.5);
  // Times in whole milliseconds turn a steady 33.33 ms into intervals of 33 or 34.
  EXPECT_LE(f.intervals.maxMs, 34);
  EXPECT_EQ(f.stripe.readable, 90u);
  ASSERT_TRUE(f.audio);
  EXPECT_EQ(f.audio->sampleRate, 22050u);
  EXPECT_EQ(f.audio->samples, 90u * 1470 / 2);
  EXPECT_NEAR(f.audio->samplesS, f.durationS, 0.002);
  EXPECT_NEAR(f.audio->spanS, f.audio->samplesS, 0.002);
}

// The numbers go from 29 to 75, a step of 46, while the file moves on by one slot. The other 45
// slots are the pause, 1500 ms at 30 fps. Frame 75 is the 31st frame in the file, so it is shown
// at 1.0 s, and the 60 frames last 2.0 s.
TEST(VerifiedRecordingFacts, APauseIsReportedWithItsLength) {
  const FileReport report = VerifyBytes(MakeRecording(Join(Numbered(0, 30), Numbered(75, 30))));
  const RecordingFacts& f = *report.recording;
  ASSERT_EQ(f.stripe.events.size(), 1u);
  const SequenceEvent& pause = f.stripe.events[0];
  EXPECT_EQ(pause.kind, SequenceEvent::Kind::Pause);
  EXPECT_EQ(pause.sequence, 75u);
  EXPECT_NEAR(pause.atS, 1.0, 0.002);  // whole ms
  EXPECT_NEAR(pause.lengthMs, 1500, 1);
  EXPECT_NEAR(f.durationS, 2.0, 0.002) << "the pause is not in the file's time line";
}

TEST(VerifiedRecordingFacts, AGapSaysWhereAndHowManyFramesAreMissing) {
  auto frames = Numbered(0, 20);
  auto rest = Numbered(25, 35);
  frames.insert(frames.end(), rest.begin(), rest.end());
  const FileReport report = VerifyBytes(MakeRecording(frames));
  // Frame 19 is followed by frame 25, six intervals later. The gap is therefore 200 ms long but
  // holds five missing frames, and its place is the time of frame 25, where it ends.
  ASSERT_EQ(report.recording->intervals.gaps.size(), 1u);
  const Gap& gap = report.recording->intervals.gaps[0];
  EXPECT_NEAR(gap.atS, 25 / 30.0, 0.001);
  EXPECT_NEAR(gap.lengthMs, 6 * 33.333, 1);
  EXPECT_EQ(gap.missingFrames, 5);
  const std::string json = JsonReport(report);
  // The fragments are compared as text, so the order of the keys, the rounding and the spacing are
  // part of what is checked. The exit value is the number of the verdict.
  EXPECT_NE(json.find(R"("verdict":"frames missing","exit":1,"reason":"5 missing")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("gaps":[{"at_s":0.833,"length_ms":200,"missing":5}])"), std::string::npos) << json;
  EXPECT_EQ(json.find('\n'), json.size() - 1) << "one line per file";
}

// A real camera's file: times but no stripe, so a gap is the only sign of a loss.
TEST(VerifiedRecordingFacts, WithoutAStripeGapsDecide) {
  const FileReport whole = VerifyBytes(MakeRecording(Unstriped(Numbered(0, 30))));
  EXPECT_EQ(whole.verdict, Verdict::Whole) << whole.reason;
  EXPECT_FALSE(whole.recording->stripe.present);
  // Frames without a stripe are counted as unreadable, yet that alone does not spoil the verdict.
  EXPECT_EQ(whole.recording->stripe.unreadable, 30u);

  // Frames 0 to 9 and 13 to 22: the step from 9 to 13 is four intervals, so three frames are
  // missing. With no numbers to count, the figure is an estimate from the times, and the reason
  // says "about".
  auto frames = Unstriped(Numbered(0, 10));
  auto rest = Unstriped(Numbered(13, 10));
  frames.insert(frames.end(), rest.begin(), rest.end());
  const FileReport gapped = VerifyBytes(MakeRecording(frames));
  EXPECT_EQ(gapped.verdict, Verdict::FramesMissing);
  EXPECT_EQ(gapped.reason, "about 3 missing in 1 gaps");
  EXPECT_NE(SummaryLine(gapped).find("no stripe"), std::string::npos) << SummaryLine(gapped);
}

TEST(VerifiedRecordingFacts, CutShortOrNeverFinalised) {
  std::vector<std::uint8_t> bytes = MakeRecording(Numbered(0, 30), Audio::Pcm);
  // Cut inside the last packets (the index behind them goes too).
  bytes.resize(bytes.size() * 3 / 4);
  const FileReport cut = VerifyBytes(bytes);
  EXPECT_EQ(cut.verdict, Verdict::FramesMissing);
  EXPECT_EQ(cut.reason, "cut short");
  EXPECT_GT(cut.recording->frames, 10u);
  // Frames lost behind the cut are not counted as missing, because no later number is there to
  // show a step. The verdict rests on the file being cut short.
  EXPECT_EQ(cut.recording->stripe.missing, 0);

  // As a crash leaves it: the packet being filled never reached the file.
  const FileReport open = VerifyBytes(MakeRecording(Numbered(0, 30), Audio::None, Ending::Open));
  EXPECT_EQ(open.verdict, Verdict::FramesMissing);
  EXPECT_EQ(open.reason, "cut short");
  EXPECT_FALSE(open.recording->finalised);
  EXPECT_GT(open.recording->frames, 20u);
}

// However a recording is cut, the reader reports instead of crashing, and never calls a cut file
// whole.
TEST(VerifiedRecordingFacts, EveryCutIsReportedNotWhole) {
  // Four frames keep the file small, as it is read again for each cut. The sizes start at 0, an
  // empty input, and stay below the full size, which would rightly be whole.
  const std::vector<std::uint8_t> bytes = MakeRecording(Numbered(0, 4), Audio::Pcm);
  for (size_t size = 0; size < bytes.size(); size += 37) {
    const FileReport report = VerifyBytes(std::span(bytes).first(size));
    EXPECT_NE(report.verdict, Verdict::Whole) << "cut at " << size;
  }
}

// A still to make and the end of its summary line, after the verdict.
struct Still {
  const char* name;
  std::optional<media::camera::FrameStamp> stamp;
  const char* summary;
};

void PrintTo(const Still& s, std::ostream* os) { *os << s.name; }

class VerifiedStill : public ::testing::TestWithParam<Still> {};

TEST_P(VerifiedStill, ReadsItsStripeOrSaysItHasNone) {
  const FileReport report = VerifyBytes(MakeStill(GetParam().stamp));
  EXPECT_EQ(report.verdict, Verdict::Whole);
  ASSERT_TRUE(report.still);
  EXPECT_EQ(report.still->stripe.ok(), GetParam().stamp.has_value());
  // The stamp is compared only when one was drawn, since an empty optional must not be
  // dereferenced.
  if (GetParam().stamp) {
    EXPECT_EQ(report.still->stripe.stamp, *GetParam().stamp);
  }
  // The bytes come without a path, so the line starts at the colon that follows it.
  EXPECT_EQ(SummaryLine(report), std::string(": whole - ") + GetParam().summary + "\n");
}

// 41'000'000 units of 100 ns are 4.100 s. A still without a stripe is whole too; the summary just
// names why none was read.
INSTANTIATE_TEST_SUITE_P(Stills, VerifiedStill,
                         ::testing::Values(Still{"Striped", media::camera::FrameStamp{1234, 41'000'000},
                                                 "still 176x144, stripe #1234 at 4.100 s"},
                                           Still{"Plain", std::nullopt, "still 176x144, no stripe (NoMarker)"}),
                         [](const ::testing::TestParamInfo<Still>& info) { return std::string(info.param.name); });

TEST(VerifiedFile, UnreadableFilesSayWhy) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "verify_files_test";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is verified.
  std::ofstream(folder / "text.asf") << "not a recording";
  std::vector<std::uint8_t> damaged = MakeRecording(Numbered(0, 5));
  // An ASF file starts with a 16-byte GUID and then a 64-bit little-endian size. Byte 19 is the
  // fourth byte of that size, so 0x7F makes it about 2 GB, while the intact GUID still marks the
  // file as ASF.
  damaged[19] = 0x7F;  // the header's size, far past the file
  // Binary mode keeps Windows from writing an extra byte before each 0x0A.
  std::ofstream(folder / "damaged.asf", std::ios::binary)
      .write(reinterpret_cast<const char*>(damaged.data()), static_cast<std::streamsize>(damaged.size()));
  const struct {
    std::filesystem::path path;
    const char* reason;
  } cases[] = {
      {folder / "absent.asf", "No such file or directory"},
      {folder, "is a folder"},
      {folder / "text.asf", "neither an ASF recording nor a JPEG still"},
  };
  for (const auto& c : cases) {
    const FileReport report = VerifyFile(c.path);
    EXPECT_EQ(report.verdict, Verdict::Unreadable) << c.path;
    EXPECT_EQ(report.reason, c.reason);
  }
  const FileReport report = VerifyFile(folder / "damaged.asf");
  EXPECT_EQ(report.verdict, Verdict::Unreadable);
  // Searched for a part of the text, unlike the cases above, which must match in full.
  EXPECT_NE(report.reason.find("does not fit the file"), std::string::npos) << report.reason;
  // The checks above are EXPECTs, so a failed one still reaches this clean-up.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ombrix::tools::verify
