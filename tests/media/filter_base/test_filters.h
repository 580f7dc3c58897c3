// Two small filters built on the base classes, for the tests: TestSource (one SourceStream under
// stream control, proposing a list of video types and writing the frame index into each buffer)
// and TestSink (one InputPin taking the types a pattern allows and recording every sample).
// Both count their live instances, so a test proves that nothing kept them alive.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"
#include "media/filter_base/media_type.h"
#include "media/filter_base/source_stream.h"
#include "tests/media/filter_base/fake_graph.h"

namespace ombrix::media::testing {

inline constexpr CLSID CLSID_TestSource = MakeGuid("{6F1E0C52-6A0B-4D1C-9A55-0A4D2E7B1C01}");
inline constexpr CLSID CLSID_TestSink = MakeGuid("{6F1E0C52-6A0B-4D1C-9A55-0A4D2E7B1C02}");

// Counts live instances of the class that holds it.
template <class Tag>
struct InstanceCounter {
  InstanceCounter() { ++live; }
  ~InstanceCounter() { --live; }
  InstanceCounter(const InstanceCounter&) = delete;
  InstanceCounter& operator=(const InstanceCounter&) = delete;
  static inline std::atomic<int> live{0};
};

class TestSource final : public BaseFilter {
 public:
  class Stream final : public SourceStream {
   public:
    Stream(TestSource& filter, BufferPolicy policy, Pacing pacing)
        : SourceStream(filter, u"Capture",
                       {.category = PIN_CATEGORY_CAPTURE, .streamControl = OutputPinOptions::StreamControl::On}, policy,
                       pacing),
          source_(filter) {}

   protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
      for (const MediaType& own : source_.types)
        if (IsSameMediaType(own.Get(), mt)) return S_OK;
      return VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int index, MediaType* out) override {
      if (index < 0 || static_cast<size_t>(index) >= source_.types.size()) return S_FALSE;
      return out->Set(source_.types[index].Get());
    }
    HRESULT FillSample(IMediaSample* sample, const Frame& frame) override {
      BYTE* data = nullptr;
      sample->GetPointer(&data);
      std::memcpy(data, &frame.index, sizeof(frame.index));
      sample->SetActualDataLength(sample->GetSize());
      ++source_.fills;
      return source_.fillResult;
    }

   private:
    TestSource& source_;
  };

  explicit TestSource(std::vector<MediaType> offered,
                      SourceStream::BufferPolicy policy = SourceStream::BufferPolicy::Wait,
                      SourceStream::Pacing pacing = SourceStream::Pacing::PerFrame)
      : BaseFilter(CLSID_TestSource), types(std::move(offered)) {
    stream = &AddPin(std::make_unique<Stream>(*this, policy, pacing));
  }

  std::vector<MediaType> types;
  std::atomic<HRESULT> fillResult{S_OK};
  std::atomic<int> fills{0};  // FillSample calls
  Stream* stream;

 private:
  InstanceCounter<TestSource> counter_;
};

struct ReceivedSample {
  REFERENCE_TIME start;
  REFERENCE_TIME stop;
  LONGLONG mediaStart;
  LONGLONG frameIndex;  // what TestSource wrote into the buffer
  bool discontinuity;
};

class TestSink final : public BaseFilter {
 public:
  class Input final : public InputPin {
   public:
    explicit Input(TestSink& filter) : InputPin(filter, u"In"), sink_(filter) {}

   protected:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
      return MatchesPartialType(mt, sink_.accepts.Get()) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int index, MediaType* out) override {
      if (index < 0 || static_cast<size_t>(index) >= sink_.proposed.size()) return S_FALSE;
      return out->Set(sink_.proposed[index].Get());
    }
    HRESULT AllocatorRequirements(ALLOCATOR_PROPERTIES* props) override {
      if (sink_.requirements.cBuffers == 0) return E_NOTIMPL;
      *props = sink_.requirements;
      return S_OK;
    }
    HRESULT OnReceive(IMediaSample* sample) override { return sink_.Record(sample); }

   private:
    TestSink& sink_;
  };

  // accepts: a partial type (GUID_NULL fields match anything).
  explicit TestSink(const AM_MEDIA_TYPE& accepted) : BaseFilter(CLSID_TestSink) {
    accepts.Set(accepted);
    input = &AddPin(std::make_unique<Input>(*this));
  }

  std::vector<ReceivedSample> Received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  bool WaitForSamples(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] { return received_.size() >= count; });
  }
  // Lets go of the samples kept with keepSamples.
  void ReleaseKept() {
    std::vector<ComPtr<IMediaSample>> kept;
    {
      std::lock_guard lock(mutex_);
      kept.swap(kept_);
    }
  }

  MediaType accepts;
  std::vector<MediaType> proposed;
  ALLOCATOR_PROPERTIES requirements{};
  std::atomic<bool> keepSamples{false};  // hold every sample, so the pool runs dry
  Input* input;

 private:
  HRESULT Record(IMediaSample* sample) {
    ReceivedSample record{};
    REFERENCE_TIME start = -1;
    REFERENCE_TIME stop = -1;
    LONGLONG mediaStop = 0;
    record.mediaStart = -1;
    sample->GetTime(&start, &stop);
    sample->GetMediaTime(&record.mediaStart, &mediaStop);
    record.start = start;
    record.stop = stop;
    record.discontinuity = sample->IsDiscontinuity() == S_OK;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    std::memcpy(&record.frameIndex, data, sizeof(record.frameIndex));
    {
      std::lock_guard lock(mutex_);
      received_.push_back(record);
      if (keepSamples) kept_.emplace_back(sample);
    }
    changed_.notify_all();
    return S_OK;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReceivedSample> received_;
  std::vector<ComPtr<IMediaSample>> kept_;
  InstanceCounter<TestSink> counter_;
};

// A partial type: video of any subtype and format.
inline AM_MEDIA_TYPE AnyVideo() {
  AM_MEDIA_TYPE mt{};
  mt.majortype = MEDIATYPE_Video;
  return mt;
}

}  // namespace ombrix::media::testing
