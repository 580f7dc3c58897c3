/*
 * Gathers the facts of an ASF recording in one pass over its objects and then judges them.
 * CheckRecording reads the header, picks the first video and audio streams, and lets a Collector
 * take each object as the reader hands it out. The decoder may deliver pictures late, so the
 * Collector is finished before anything is counted. Summarise then derives the intervals, duration
 * and sequence facts from the frame times, and JudgeRecording turns the facts into a verdict with
 * its reason. An early return leaves a reason and no recording facts.
 */
#include "tools/verify/analysis/recording_check.h"

#include <memory>
#include <string>

#include "media/filters/asf_mux/reader/asf_data_reader.h"
#include "tools/verify/analysis/frame_decoder.h"
#include "tools/verify/analysis/interval_stats.h"
#include "tools/verify/analysis/sequence_check.h"

namespace ombrix::tools::verify {
namespace {

namespace asf = media::asf;
// Divides the declared time per frame: 400,000 units make 40 ms.
constexpr double kUnitsPerMs = 10'000;

// Picks a stream by which alternative its format variant holds. The pointer points into the
// header, which must outlive it; null when no stream matches.
const asf::ReadStream* FirstOf(const asf::AsfHeaderRead& header, size_t alternative) {
  for (const asf::ReadStream& stream : header.streams)
    if (stream.format.index() == alternative) return &stream;
  return nullptr;
}

// Collects the video frames and the audio bytes as the reader hands out the objects.
class Collector {
 public:
  // Keeps a reference to the facts, so they must stay in place while it is in use. When no decoder
  // is made, the reason is left in decoderProblem and the frames are still timed, only not
  // decoded. Audio number 0 stands for no audio stream.
  Collector(const asf::ReadStream& video, const asf::ReadStream* audio, std::uint32_t prerollMs, RecordingFacts& facts)
      : videoNumber_(video.number), audioNumber_(audio ? audio->number : 0), prerollMs_(prerollMs), facts_(facts) {
    const auto& format = std::get<asf::ReadVideoFormat>(video.format);
    // A size beyond any camera's is refused here rather than handed to the decoder.
    constexpr std::uint32_t kMaxDimension = 16384;
    if (format.width == 0 || format.height == 0 || format.width > kMaxDimension || format.height > kMaxDimension)
      facts.decoderProblem =
          "the video's size " + std::to_string(format.width) + "x" + std::to_string(format.height) + " is not decoded";
    else
      decoder_ = FrameDecoder::Create(format.fourcc, static_cast<int>(format.width), static_cast<int>(format.height),
                                      format.extradata, &facts.decoderProblem);
  }

  void Object(const asf::ReadMediaObject& object) {
    // Presentation times in the file include the preroll: 3100 with a preroll of 3000 is 100 ms
    // into the recording.
    const double timeMs = static_cast<double>(object.presentationMs) - prerollMs_;
    if (object.stream == videoNumber_) {
      // The entry must exist before Decode is called, as the sink may run inside that call and
      // looks the frame up by its index.
      facts_.frameTimes.push_back({timeMs, std::nullopt, false});
      // A frame the decoder refuses stays undecoded and is counted as such.
      if (decoder_) decoder_->Decode(facts_.frameTimes.size() - 1, object.data, Sink());
    } else if (audioNumber_ != 0 && object.stream == audioNumber_) {
      if (!audioStartMs_) audioStartMs_ = timeMs;
      audioEndMs_ = timeMs;
      // Overwritten each time, so that at the end it holds the size of the last object, whose
      // playing time AudioSpanS has to add.
      lastAudioBytes_ = object.data.size();
      audioBytes_ += object.data.size();
    }
  }

  // Call once, after the last object. The flush comes first because frames the decoder still holds
  // would otherwise be counted as undecodable. Without a decoder the count stays 0.
  void Finish() {
    if (decoder_) decoder_->Flush(Sink());
    if (!decoder_) return;
    for (const FrameTime& frame : facts_.frameTimes)
      if (!frame.decoded) ++facts_.undecodable;
  }

  std::uint64_t audioBytes() const { return audioBytes_; }
  // From the first audio object's start to the last one's end, at `bytesPerSecond`.
  double AudioSpanS(std::uint32_t bytesPerSecond) const {
    if (!audioStartMs_ || bytesPerSecond == 0) return 0;
    // Objects starting at 0 and 900 ms, the last with 17,640 bytes at 176,400 bytes per second,
    // span 0.9 + 0.1 = 1.0 s.
    return (audioEndMs_ - *audioStartMs_) / 1000 + static_cast<double>(lastAudioBytes_) / bytesPerSecond;
  }

 private:
  // Files a picture under the index it was given for, which need not be the latest one. A picture
  // without a readable stripe still counts as decoded, but gets no stamp. The picture's own size
  // replaces the one from the header.
  FrameDecoder::Sink Sink() {
    return [this](const DecodedFrame& decoded) {
      if (decoded.index >= facts_.frameTimes.size()) return;
      FrameTime& frame = facts_.frameTimes[decoded.index];
      frame.decoded = true;
      if (decoded.stripe.ok()) frame.stamp = decoded.stripe.stamp;
      facts_.width = decoded.width;
      facts_.height = decoded.height;
    };
  }

  const std::uint8_t videoNumber_;
  const std::uint8_t audioNumber_;
  const double prerollMs_;
  RecordingFacts& facts_;
  std::unique_ptr<FrameDecoder> decoder_;
  std::optional<double> audioStartMs_;
  double audioEndMs_ = 0;
  size_t lastAudioBytes_ = 0;
  std::uint64_t audioBytes_ = 0;
};

// The nominal interval has to be settled first, since the gaps, the duration and the sequence
// check all depend on it. Without a declared one the median of the intervals serves.
void Summarise(RecordingFacts& facts, const asf::ReadStream& video) {
  const std::vector<FrameTime>& frames = facts.frameTimes;
  facts.frames = frames.size();
  facts.nominalDeclared = video.averageTimePerObject > 0;
  facts.nominalIntervalMs = facts.nominalDeclared ? static_cast<double>(video.averageTimePerObject) / kUnitsPerMs
                                                  : MedianInterval(FrameIntervals(frames));
  facts.intervals = MeasureIntervals(frames, facts.nominalIntervalMs);
  if (!frames.empty()) {
    const double spanMs = frames.back().timeMs - frames.front().timeMs;
    // The span runs from first start to last start, so one interval is added for the last frame:
    // 250 frames at 40 ms span 9960 ms and last 10 s. The mean rate uses the 249 steps instead:
    // 249 * 1000 / 9960 = 25.
    facts.durationS = (spanMs + facts.nominalIntervalMs) / 1000;
    if (spanMs > 0) facts.meanFps = static_cast<double>(frames.size() - 1) * 1000 / spanMs;
  }
  facts.stripe = CheckSequence(frames, facts.nominalIntervalMs);
  // Without a stripe, a gap is the only sign of a lost frame.
  if (!facts.stripe.present) return;
  for (Gap& gap : facts.intervals.gaps) {
    gap.missingFrames = 0;
    // Comparing doubles for equality works here because both values are the same frame's timeMs
    // divided by 1000.
    for (const SequenceEvent& e : facts.stripe.events)
      if (e.kind == SequenceEvent::Kind::Missing && e.atS == gap.atS) gap.missingFrames += e.frames;
  }
}

std::string Count(std::int64_t n, const char* what) { return std::to_string(n) + " " + what; }

}  // namespace

void CheckRecording(std::span<const std::uint8_t> bytes, FileReport* report) {
  report->kind = FileReport::Kind::Recording;
  std::string error;
  std::optional<asf::AsfHeaderRead> header = asf::ReadAsfHeader(bytes, &error);
  if (!header) {
    report->reason = error;
    return;
  }
  // 1 and 2 are the positions of the video and audio formats in the variant; the std::get calls
  // below rely on that.
  const asf::ReadStream* video = FirstOf(*header, 1);
  const asf::ReadStream* audio = FirstOf(*header, 2);
  if (!video) {
    report->reason = "no video stream";
    return;
  }
  RecordingFacts& facts = report->recording.emplace();
  facts.codec = FourccText(std::get<asf::ReadVideoFormat>(video->format).fourcc);
  facts.width = static_cast<int>(std::get<asf::ReadVideoFormat>(video->format).width);
  facts.height = static_cast<int>(std::get<asf::ReadVideoFormat>(video->format).height);
  facts.finalised = header->finalised;
  Collector collector(*video, audio, header->prerollMs, facts);
  const asf::AsfDataRead data =
      asf::ReadAsfData(bytes, *header, [&](const asf::ReadMediaObject& object) { collector.Object(object); });
  collector.Finish();
  if (!data.error.empty()) {
    report->reason = data.error;
    // Drops the half-filled facts, so that a report shows the reason alone. The collector still
    // refers to them and must not be used after this.
    report->recording.reset();
    return;
  }
  facts.cutShort = data.cutShort() || header->dataCutShort;
  facts.brokenObjects = data.brokenObjects;
  Summarise(facts, *video);
  if (audio) {
    const auto& format = std::get<asf::ReadAudioFormat>(audio->format);
    AudioFacts& a = facts.audio.emplace();
    a.sampleRate = format.samplesPerSec;
    // A block holds one sample of every channel: 176,400 bytes in blocks of 4 are 44,100 samples.
    a.samples = format.blockAlign ? collector.audioBytes() / format.blockAlign : 0;
    a.samplesS = a.sampleRate ? static_cast<double>(a.samples) / a.sampleRate : 0;
    a.spanS = collector.AudioSpanS(format.avgBytesPerSec);
    a.videoS = facts.durationS;
  }
  JudgeRecording(report);
}

// Needs report->recording to be set. Any one fault rules out a whole recording, and all faults are
// listed in the reason. Pauses, unreadable stripes, drift and the audio facts do not affect the
// verdict.
void JudgeRecording(FileReport* report) {
  const RecordingFacts& f = *report->recording;
  std::vector<std::string> faults;
  if (f.frames == 0) faults.push_back("no video frames");
  if (f.stripe.missing > 0) faults.push_back(Count(f.stripe.missing, "missing"));
  // Gaps count only without a stripe, and as an estimate: "about 3 missing in 2 gaps".
  if (!f.stripe.present && !f.intervals.gaps.empty()) {
    std::int64_t missing = 0;
    for (const Gap& gap : f.intervals.gaps) missing += gap.missingFrames;
    faults.push_back("about " + Count(missing, "missing") + " in " + Count(f.intervals.gaps.size(), "gaps"));
  }
  if (f.stripe.repeated > 0) faults.push_back(Count(f.stripe.repeated, "repeated"));
  if (f.stripe.outOfOrder > 0) faults.push_back(Count(f.stripe.outOfOrder, "out of order"));
  if (f.intervals.backwards > 0) faults.push_back(Count(f.intervals.backwards, "times not rising"));
  if (f.undecodable > 0) faults.push_back(Count(f.undecodable, "undecodable"));
  if (f.brokenObjects > 0) faults.push_back(Count(f.brokenObjects, "broken in the file"));
  if (f.cutShort) faults.push_back("cut short");
  // A file already reported as cut short is not also reported as never finalised.
  if (!f.cutShort && !f.finalised) faults.push_back("never finalised");
  std::string reason;
  for (const std::string& fault : faults) reason += (reason.empty() ? "" : ", ") + fault;
  report->reason = reason;
  report->verdict = faults.empty() ? Verdict::Whole : Verdict::FramesMissing;
}

}  // namespace ombrix::tools::verify
