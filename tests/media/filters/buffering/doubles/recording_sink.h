// RecordingSink: a test filter with one input pin that takes any video or audio type and keeps
// every sample it receives (bytes, times, sync point). It can be made slow (each sample waits at
// a gate the test opens) or failing (every Receive returns a chosen result), and counts the ends
// of stream. Waits are bounded.
//
// Lifetime: reference-counted (BaseFilter). Threads: samples arrive on the upstream streaming
// thread; the test's calls from any thread; one lock guards the record.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"

namespace ombrix::media::testing {

struct ReceivedSample {
  std::vector<BYTE> bytes;
  REFERENCE_TIME start = 0;
  REFERENCE_TIME stop = 0;
  bool syncPoint = false;
  bool discontinuity = false;
  const IMediaSample* identity = nullptr;  // which sample object came, compared only
};

class RecordingSink final : public BaseFilter {
 public:
  RecordingSink();

  IPin* InputPin() const;
  // The connection's media type (empty before it is connected).
  MediaType ConnectionType() const;

  void CloseGate();
  void OpenGate();
  // Every later Receive returns result (S_OK again to heal).
  void FailWith(HRESULT result);

  // True once count samples have been received (within the time-out).
  bool WaitForSamples(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // True once a sample is waiting at the closed gate.
  bool WaitUntilHeld(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForEndOfStream(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // True once count samples have come to the pin, whether kept or failed.
  bool WaitForAttempts(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::vector<ReceivedSample> Samples() const;

 private:
  class Pin;
  friend class Pin;
  HRESULT Record(IMediaSample* sample);
  void RecordEndOfStream();

  Pin* pin_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReceivedSample> samples_;
  bool gateOpen_ = true;
  bool held_ = false;
  std::size_t attempts_ = 0;
  int endsOfStream_ = 0;
  HRESULT result_ = S_OK;
};

}  // namespace ombrix::media::testing
