// Two small filters on the framework's base classes, for tests that need real streaming threads
// and real stream control behind the graph: FrameSource (a "Capture" output under stream control
// and an uncontrolled "Marker" output, both sending small YUY2 frames every 10 ms on the graph's
// clock) and FrameSink (one input counting the samples it receives).
//
// Lifetime: reference counted (media::MakeFilter). Threads: samples arrive on the source's
// streaming threads; counts are read from the test's thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"
#include "media/filter_base/source_stream.h"

namespace ombrix::media::testing {

inline constexpr CLSID CLSID_FrameSource = MakeGuid("{0C8C3B1E-5D7A-4E53-9B27-3E1F6A2D4C11}");
inline constexpr CLSID CLSID_FrameSink = MakeGuid("{0C8C3B1E-5D7A-4E53-9B27-3E1F6A2D4C12}");
inline constexpr REFERENCE_TIME kTestFrameInterval = 100'000;  // 10 ms

class FrameSource final : public BaseFilter {
 public:
  FrameSource();
  OutputPin* Capture() const { return capture_; }
  OutputPin* Marker() const { return marker_; }

 private:
  OutputPin* capture_;
  OutputPin* marker_;
};

class FrameSink final : public BaseFilter {
 public:
  FrameSink();
  BasePin* Input() const { return input_; }
  long Received();
  // Waits until `count` samples have arrived in all; false when they do not come.
  bool WaitForReceived(long count);
  void Count();

 private:
  BasePin* input_;
  std::mutex mutex_;
  std::condition_variable changed_;
  long received_ = 0;
};

}  // namespace ombrix::media::testing
