// The media event recorder: how fast a waiter wakes for a new record, and how many events per
// second the worker takes, records and hands to a callback.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "events/media_event_recorder.h"
#include "media/base/event_codes.h"

namespace {

using Clock = std::chrono::steady_clock;

// A minimal event source: a queue fed by the benchmark; notes when the worker takes an event.
class QueueMediaEvent : public IMediaEvent {
 public:
  void Push(LONG code, LONG_PTR param2) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({code, param2});
    }
    ready_.notify_one();
  }
  Clock::time_point LastTaken() const { return Clock::time_point(Clock::duration(lastTaken_.load())); }

  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetEventHandle(LONG_PTR*) override { return E_NOTIMPL; }
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG msTimeout) override {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, std::chrono::milliseconds(msTimeout), [&] { return !queue_.empty(); })) return E_ABORT;
    *code = queue_.front().first;
    *param1 = 0;
    *param2 = queue_.front().second;
    queue_.pop_front();
    lastTaken_.store(Clock::now().time_since_epoch().count());
    return S_OK;
  }
  HRESULT WaitForCompletion(LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT CancelDefaultHandling(LONG) override { return E_NOTIMPL; }
  HRESULT RestoreDefaultHandling(LONG) override { return E_NOTIMPL; }
  HRESULT FreeEventParams(LONG, LONG_PTR, LONG_PTR) override { return S_OK; }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::pair<LONG, LONG_PTR>> queue_;
  std::atomic<Clock::rep> lastTaken_{0};
};

double Percentile(std::vector<double> samples, double fraction) {
  if (samples.empty()) return 0;
  const size_t index = std::min(samples.size() - 1, static_cast<size_t>(fraction * samples.size()));
  std::nth_element(samples.begin(), samples.begin() + index, samples.end());
  return samples[index];
}

// From the worker taking an event (just before it records it) to WaitForEvent returning in a
// waiter that was already waiting. The event is pushed a little after the wait begins.
void BM_WaitForEventWakeUp(benchmark::State& state) {
  QueueMediaEvent source;
  CMediaEventRecorder recorder;
  recorder.Start(&source, 0, nullptr);
  const EventMatchRule fileCompleted = {EC_CAP_FILE_COMPLETED, 0, 0, MATCH_CODE_EQUAL};
  std::vector<double> latenciesUs;
  for (auto _ : state) {
    recorder.ClearEvents();
    std::thread feeder([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(300));
      source.Push(EC_CAP_FILE_COMPLETED, 1);
    });
    const HRESULT hr = recorder.WaitForEvent(fileCompleted, 10000);
    const Clock::time_point woke = Clock::now();
    feeder.join();
    if (hr != S_OK) {
      state.SkipWithError("WaitForEvent timed out");
      break;
    }
    const std::chrono::duration<double> latency = woke - source.LastTaken();
    state.SetIterationTime(latency.count());
    latenciesUs.push_back(latency.count() * 1e6);
  }
  state.counters["median_us"] = Percentile(latenciesUs, 0.5);
  state.counters["p99_us"] = Percentile(latenciesUs, 0.99);
  state.counters["max_us"] = Percentile(latenciesUs, 1.0);
  recorder.Stop();
}
BENCHMARK(BM_WaitForEventWakeUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2000);

struct CallbackCounter {
  std::mutex mutex;
  std::condition_variable changed;
  long calls = 0;
  static void Count(LONG, LONG_PTR, LONG_PTR, void* self) {
    auto* counter = static_cast<CallbackCounter*>(self);
    {
      std::lock_guard lock(counter->mutex);
      ++counter->calls;
    }
    counter->changed.notify_one();
  }
};

// Events taken, recorded and passed to one callback per second, in batches of state.range(0).
void BM_RecordThroughput(benchmark::State& state) {
  QueueMediaEvent source;
  CMediaEventRecorder recorder;
  recorder.Start(&source, 0, nullptr);
  CallbackCounter counter;
  recorder.RegisterCallback(CallbackCounter::Count, 0, nullptr, &counter);
  const long batch = static_cast<long>(state.range(0));
  long expected = 0;
  for (auto _ : state) {
    for (long i = 0; i < batch; ++i) source.Push(EC_BUFFERING_SAMPLE_PROCESSED, i);
    expected += batch;
    std::unique_lock lock(counter.mutex);
    if (!counter.changed.wait_for(lock, std::chrono::seconds(30), [&] { return counter.calls >= expected; })) {
      state.SkipWithError("worker stalled");
      break;
    }
    lock.unlock();
    state.PauseTiming();
    recorder.ClearEvents();  // keeps the record from growing across iterations
    state.ResumeTiming();
  }
  state.SetItemsProcessed(expected);
  recorder.Stop();
}
BENCHMARK(BM_RecordThroughput)->Arg(10000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
