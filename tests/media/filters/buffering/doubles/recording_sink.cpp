/*
 * Copies arriving samples into a record that the test reads from its own thread, and stalls or
 * refuses them on request. Record runs on the upstream thread: it copies the sample, waits at the
 * gate, counts the attempt, and then returns the chosen failure or keeps the copy. One mutex
 * guards this state, and one condition variable serves both the gate and the timed waits.
 */
#include "recording_sink.h"

namespace ombrix::media::testing {

inline constexpr CLSID kRecordingSinkClass = MakeGuid("{5C2A9E47-81D3-4F0B-B6E2-7A93D14C0E25}");

class RecordingSink::Pin final : public media::InputPin {
 public:
  explicit Pin(RecordingSink& sink) : media::InputPin(sink, u"In"), sink_(sink) {}

 protected:
  HRESULT CheckMediaType(const AM_MEDIA_TYPE& mt) override {
    return mt.majortype == MEDIATYPE_Video || mt.majortype == MEDIATYPE_Audio ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT OnReceive(IMediaSample* sample) override { return sink_.Record(sample); }
  HRESULT OnEndOfStream() override {
    sink_.RecordEndOfStream();
    return S_OK;
  }

 private:
  RecordingSink& sink_;
};

RecordingSink::RecordingSink() : BaseFilter(kRecordingSinkClass) { pin_ = &AddPin(std::make_unique<Pin>(*this)); }

IPin* RecordingSink::InputPin() const { return pin_; }
MediaType RecordingSink::ConnectionType() const { return pin_->ConnectionType(); }

HRESULT RecordingSink::Record(IMediaSample* sample) {
  ReceivedSample received;
  BYTE* bytes = nullptr;
  sample->GetPointer(&bytes);
  received.bytes.assign(bytes, bytes + sample->GetActualDataLength());
  sample->GetTime(&received.start, &received.stop);
  received.syncPoint = sample->IsSyncPoint() == S_OK;
  received.discontinuity = sample->IsDiscontinuity() == S_OK;
  // Only the address is kept; a reference would hold the buffer back from its pool and upset tests
  // that count outstanding samples.
  received.identity = sample;

  std::unique_lock lock(mutex_);
  // Set before the wait so that WaitUntilHeld can see it. With the gate open it stays false and
  // the wait below returns at once.
  held_ = !gateOpen_;
  changed_.notify_all();
  // Waiting releases the mutex, so OpenGate can get in. There is no time-out: a closed gate holds
  // the upstream thread until it is opened.
  changed_.wait(lock, [this] { return gateOpen_; });
  held_ = false;
  ++attempts_;
  changed_.notify_all();
  // Read after the gate, so a FailWith made while a sample is held applies to that sample too.
  if (FAILED(result_)) return result_;
  samples_.push_back(std::move(received));
  changed_.notify_all();
  return S_OK;
}

void RecordingSink::RecordEndOfStream() {
  std::lock_guard lock(mutex_);
  ++endsOfStream_;
  changed_.notify_all();
}

// Needs no notify, since nothing waits for the gate to close. A sample already past it is not
// affected.
void RecordingSink::CloseGate() {
  std::lock_guard lock(mutex_);
  gateOpen_ = false;
}

void RecordingSink::OpenGate() {
  std::lock_guard lock(mutex_);
  gateOpen_ = true;
  changed_.notify_all();
}

void RecordingSink::FailWith(HRESULT result) {
  std::lock_guard lock(mutex_);
  result_ = result;
}

// Counts from the sink's creation, not from the last call: with three samples kept, waiting for 3
// returns true at once.
bool RecordingSink::WaitForSamples(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return samples_.size() >= count; });
}

bool RecordingSink::WaitUntilHeld(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return held_; });
}

bool RecordingSink::WaitForEndOfStream(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return endsOfStream_ > 0; });
}

bool RecordingSink::WaitForAttempts(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return attempts_ >= count; });
}

// Returns a copy made under the lock, as a later sample may reallocate the vector.
std::vector<ReceivedSample> RecordingSink::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

}  // namespace ombrix::media::testing
