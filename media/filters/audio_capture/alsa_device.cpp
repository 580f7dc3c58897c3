#include "media/filters/audio_capture/alsa_device.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace ombrix::media::audio {
namespace {

using std::chrono::steady_clock;

constexpr int kWaitSliceMs = 100;         // how soon a Cancel is seen
constexpr auto kSilentDeviceLimit = std::chrono::seconds(2);
constexpr snd_pcm_uframes_t kBufferBlocks = 10;  // half a second of 50 ms blocks

// ALSA's first error line on this thread since the last Describe, which it would otherwise print
// on standard error. The first names the cause ("cannot find card '0'"); later ones are the
// layers above giving up in turn.
thread_local std::string firstAlsaLine;

void KeepAlsaLine(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* fmt, ...) {
  char text[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof(text), fmt, args);
  va_end(args);
  if (firstAlsaLine.empty()) firstAlsaLine = text;
}

void KeepAlsaLinesOffStandardError() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(KeepAlsaLine); });
}

// "No such file or directory (Unknown PCM nosuch)": the error, and ALSA's own line when it gave one.
std::string Describe(int error) {
  std::string text = snd_strerror(error);
  if (!firstAlsaLine.empty()) text += " (" + firstAlsaLine + ")";
  firstAlsaLine.clear();
  return text;
}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

struct HwParamsFreer {
  void operator()(snd_pcm_hw_params_t* params) const { snd_pcm_hw_params_free(params); }
};

snd_pcm_format_t AlsaFormatOf(const PcmFormat& format) {
  return format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
}

std::string FormatText(const PcmFormat& format) {
  return std::to_string(format.samplesPerSecond) + " Hz " + std::to_string(format.bitsPerSample) + "-bit " +
         std::to_string(format.channels) + " channel" + (format.channels == 1 ? "" : "s");
}

using HwStep = int (*)(snd_pcm_t*, snd_pcm_hw_params_t*, const PcmFormat&);
struct NamedHwStep {
  const char* what;
  HwStep apply;
};
// In this order: each narrows the configuration space the next one chooses from.
constexpr NamedHwStep kFormatSteps[] = {
    {"interleaved reads",
     [](snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, const PcmFormat&) {
       return snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
     }},
    {"the sample format",
     [](snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, const PcmFormat& format) {
       return snd_pcm_hw_params_set_format(pcm, hw, AlsaFormatOf(format));
     }},
    {"the channel count",
     [](snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, const PcmFormat& format) {
       return snd_pcm_hw_params_set_channels(pcm, hw, format.channels);
     }},
    {"the rate",
     [](snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, const PcmFormat& format) {
       return snd_pcm_hw_params_set_rate(pcm, hw, format.samplesPerSecond, 0);
     }},
};

// Sets the hardware parameters; empty when all took, else what was refused and why.
std::string Configure(snd_pcm_t* pcm, const PcmFormat& format, snd_pcm_uframes_t blockFrames) {
  snd_pcm_hw_params_t* raw = nullptr;
  if (int err = snd_pcm_hw_params_malloc(&raw); err < 0) return Describe(err);
  std::unique_ptr<snd_pcm_hw_params_t, HwParamsFreer> hw(raw);
  if (int err = snd_pcm_hw_params_any(pcm, hw.get()); err < 0) return Describe(err);
  for (const NamedHwStep& step : kFormatSteps)
    if (int err = step.apply(pcm, hw.get(), format); err < 0)
      return std::string("refuses ") + step.what + " of " + FormatText(format) + ": " + Describe(err);
  // Periods of a quarter block let a read return soon after its last frame was captured, well
  // inside the next slot; the buffer rides out a reader that is late for a few slots.
  snd_pcm_uframes_t period = std::max<snd_pcm_uframes_t>(blockFrames / 4, 1);
  int dir = 0;
  snd_pcm_hw_params_set_period_size_near(pcm, hw.get(), &period, &dir);
  snd_pcm_uframes_t buffer = blockFrames * kBufferBlocks;
  snd_pcm_hw_params_set_buffer_size_near(pcm, hw.get(), &buffer);
  if (int err = snd_pcm_hw_params(pcm, hw.get()); err < 0) return "refuses " + FormatText(format) + ": " + Describe(err);
  return {};
}

class AlsaDevice final : public CaptureDevice {
 public:
  AlsaDevice(PcmHandle pcm, std::string name, size_t frameBytes)
      : pcm_(std::move(pcm)), name_(std::move(name)), frameBytes_(frameBytes) {}

  Result Restart() override {
    snd_pcm_drop(pcm_.get());
    if (int err = snd_pcm_prepare(pcm_.get()); err < 0) return Failure(err);
    if (int err = snd_pcm_start(pcm_.get()); err < 0) return Failure(err);
    return {Outcome::Read, {}};
  }

  Result Read(std::span<BYTE> out) override {
    const snd_pcm_uframes_t wanted = out.size() / frameBytes_;
    snd_pcm_uframes_t got = 0;
    auto silentSince = steady_clock::now();
    while (got < wanted) {
      if (canceled_.load()) return {Outcome::Canceled, {}};
      snd_pcm_sframes_t n = snd_pcm_readi(pcm_.get(), out.data() + got * frameBytes_, wanted - got);
      if (n > 0) {
        got += static_cast<snd_pcm_uframes_t>(n);
        silentSince = steady_clock::now();
        continue;
      }
      if (n == 0 || n == -EAGAIN) {
        if (steady_clock::now() - silentSince > kSilentDeviceLimit) return {Outcome::Failed, "it gave no samples for 2 s"};
        const int ready = snd_pcm_wait(pcm_.get(), kWaitSliceMs);
        if (ready >= 0) continue;
        n = ready;
      }
      return Recover(static_cast<int>(n));
    }
    return {Outcome::Read, {}};
  }

  void Cancel() override { canceled_.store(true); }
  const std::string& Name() const override { return name_; }

 private:
  Result Failure(int err) const { return {Outcome::Failed, Describe(err)}; }

  // After an overrun or a suspend: capturing again from now on, or a failure.
  Result Recover(int err) {
    if (err == -ESTRPIPE) {
      while ((err = snd_pcm_resume(pcm_.get())) == -EAGAIN) {
        if (canceled_.load()) return {Outcome::Canceled, {}};
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitSliceMs));
      }
      if (err == 0) return {Outcome::Overrun, {}};
      err = -ESTRPIPE;  // no resume here: prepare afresh
    }
    if (err != -EPIPE && err != -ESTRPIPE) return Failure(err);
    if (int failed = snd_pcm_prepare(pcm_.get()); failed < 0) return Failure(failed);
    if (int failed = snd_pcm_start(pcm_.get()); failed < 0) return Failure(failed);
    return {Outcome::Overrun, {}};
  }

  PcmHandle pcm_;
  const std::string name_;
  const size_t frameBytes_;
  std::atomic<bool> canceled_{false};
};

}  // namespace

OpenedDevice OpenAlsaCapture(const std::string& name, const PcmFormat& format, LONGLONG blockFrames) {
  KeepAlsaLinesOffStandardError();
  firstAlsaLine.clear();
  snd_pcm_t* raw = nullptr;
  if (int err = snd_pcm_open(&raw, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK); err < 0)
    return {nullptr, Describe(err)};
  PcmHandle pcm(raw);
  if (std::string why = Configure(pcm.get(), format, static_cast<snd_pcm_uframes_t>(blockFrames)); !why.empty())
    return {nullptr, why};
  return {std::make_unique<AlsaDevice>(std::move(pcm), name, format.BlockAlign()), {}};
}

}  // namespace ombrix::media::audio
