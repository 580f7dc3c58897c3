// AudioRecorder: a test filter with one input pin taking any audio, which keeps every buffer it
// receives (times, media times, discontinuity and bytes) so a test can check how buffers join,
// and counts the ends of stream.
// Lifetime: reference-counted (MakeFilter). Threads: samples on the sender's streaming thread;
// the test reads from its own, waiting with a bound.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"

namespace ombrix::media::audio::testing {

using namespace std::chrono_literals;

struct AudioBuffer {
  REFERENCE_TIME start;
  REFERENCE_TIME stop;
  LONGLONG firstFrame;  // media times: sample frames
  LONGLONG endFrame;
  bool discontinuity;
  std::vector<BYTE> bytes;
};

class AudioRecorder final : public BaseFilter {
 public:
  AudioRecorder() : BaseFilter(MakeGuid("{8D2F4B61-7A3C-4E5D-9B0A-1C2D3E4F5A6B}")) {
    input_ = &AddPin(std::make_unique<Pin>(*this));
  }

  IPin* Input() const { return input_; }

  std::vector<AudioBuffer> Buffers() const {
    std::lock_guard lock(mutex_);
    return buffers_;
  }
  // Waits until count buffers have arrived; false after ten seconds.
  bool WaitForCount(size_t count) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 10s, [&] { return buffers_.size() >= count; });
  }
  int EndsOfStream() const {
    std::lock_guard lock(mutex_);
    return endsOfStream_;
  }

 private:
  class Pin final : public InputPin {
   public:
    explicit Pin(AudioRecorder& recorder) : InputPin(recorder, u"In"), recorder_(recorder) {}

   protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
      return mt.majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT OnReceive(IMediaSample* sample) override { return recorder_.Record(sample); }
    HRESULT OnEndOfStream() override {
      std::lock_guard lock(recorder_.mutex_);
      ++recorder_.endsOfStream_;
      return S_OK;
    }

   private:
    AudioRecorder& recorder_;
  };

  HRESULT Record(IMediaSample* sample) {
    AudioBuffer buffer{};
    sample->GetTime(&buffer.start, &buffer.stop);
    sample->GetMediaTime(&buffer.firstFrame, &buffer.endFrame);
    buffer.discontinuity = sample->IsDiscontinuity() == S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    buffer.bytes.assign(data, data + sample->GetActualDataLength());
    {
      std::lock_guard lock(mutex_);
      buffers_.push_back(std::move(buffer));
    }
    changed_.notify_all();
    return S_OK;
  }

  InputPin* input_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<AudioBuffer> buffers_;
  int endsOfStream_ = 0;
};

}  // namespace ombrix::media::audio::testing
