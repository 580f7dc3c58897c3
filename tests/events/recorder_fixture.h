// Fixture for the recorder tests: a scripted event source, a recorder on it, and a log of
// callback calls. Callback logs come from the fixture so that they outlive the worker that calls
// them. After each test the recorder is stopped and every event the worker took must
// have been freed exactly once, and the source's reference must be back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "events/media_event_recorder.h"
#include "events/recorder_allocation.h"
#include "tests/events/scripted_media_event.h"

namespace ombrix::events::testing {

struct CallbackCall {
  ScriptedEvent event;
  void* userData;
  friend bool operator==(const CallbackCall&, const CallbackCall&) = default;
};

// Thread-safe log that a MediaEventCallback writes to through its user value.
class CallbackLog {
 public:
  // Pass as the callback with the log (or a Tagged log) as the user value.
  static void Record(LONG code, LONG_PTR param1, LONG_PTR param2, void* userData);

  explicit CallbackLog(CallbackLog* shared = nullptr) : shared_(shared ? shared : this) {}
  bool WaitForCalls(size_t count);
  std::vector<CallbackCall> Calls();

 private:
  void Add(const CallbackCall& call);

  CallbackLog* shared_;  // where calls go, so several user values can share one ordered log
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<CallbackCall> calls_;
};

inline constexpr EventMatchRule CodeIs(LONG code) { return {code, 0, 0, MATCH_CODE_EQUAL}; }

// Stops the recorder when it goes out of scope: declared after a test's own locals that the worker
// uses, it ends the worker before they go, even when an assertion returns early.
class StopOnExit {
 public:
  explicit StopOnExit(CMediaEventRecorder& recorder) : recorder_(recorder) {}
  ~StopOnExit() { recorder_.Stop(); }
  StopOnExit(const StopOnExit&) = delete;
  StopOnExit& operator=(const StopOnExit&) = delete;

 private:
  CMediaEventRecorder& recorder_;
};

class RecorderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    recorder_.Stop();
    FailAllocationAfter(-1);
    EXPECT_EQ(source_.Freed(), source_.Taken()) << "every event taken is freed exactly once";
    EXPECT_EQ(source_.References(), 1u);
  }

  // Pushes events and reads them back, so they are known to be recorded.
  void PushRecorded(const std::vector<ScriptedEvent>& events) {
    for (const auto& event : events) {
      source_.Push(event);
      ScriptedEvent read{};
      ASSERT_EQ(recorder_.ReadNextEvent(&read.code, &read.param1, &read.param2, kPatienceMs), S_OK);
      ASSERT_EQ(read, event);
    }
  }

  // A log that lives until after TearDown has stopped the recorder; calls go to `shared` if given.
  CallbackLog& NewLog(CallbackLog* shared = nullptr) { return logs_.emplace_back(shared); }

  static constexpr DWORD kPatienceMs =
      static_cast<DWORD>(std::chrono::milliseconds(ScriptedMediaEvent::kPatience).count());

  ScriptedMediaEvent source_;  // outlives the recorder
  std::deque<CallbackLog> logs_;
  CMediaEventRecorder recorder_;
};

}  // namespace ombrix::events::testing
