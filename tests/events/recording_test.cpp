// Which events the recorder keeps, which callbacks it calls, and when it frees parameters.
#include <optional>
#include <string>
#include <algorithm>

#include "media/base/event_codes.h"
#include "tests/events/recorder_fixture.h"

namespace ombrix::events::testing {
namespace {

// Pointer-sized parameters as a file name or pin would be: they must arrive uncut.
const std::u16string kFileName = u"\\hard disk\\test1.jpg";
const LONG_PTR kFileParam = reinterpret_cast<LONG_PTR>(kFileName.c_str());

using RecordingTest = RecorderTest;

TEST_F(RecordingTest, UnrecordedEventStillReachesCallbacksAndIsFreedOnceAfterThem) {
  const EventMatchRule onlyFileCompleted = CodeIs(EC_CAP_FILE_COMPLETED);
  ASSERT_EQ(recorder_.Start(&source_, 1, &onlyFileCompleted), S_OK);
  CallbackLog& log = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &log), S_OK);

  const ScriptedEvent sample{EC_BUFFERING_SAMPLE_PROCESSED, 1, kFileParam};
  source_.Push(sample);
  ASSERT_TRUE(source_.WaitForFreeCount(1));
  EXPECT_EQ(source_.FreeCount(sample), 1u);
  ASSERT_TRUE(log.WaitForCalls(1));
  EXPECT_EQ(log.Calls().front(), (CallbackCall{sample, &log}));
  EXPECT_EQ(recorder_.FindFirstEvent(0, nullptr), nullptr);

  // A recorded event keeps its parameters alive until the record goes.
  const ScriptedEvent completed{EC_CAP_FILE_COMPLETED, 1, kFileParam + 2};
  source_.Push(completed);
  ASSERT_EQ(recorder_.WaitForEvent(onlyFileCompleted, kPatienceMs), S_OK);
  const MediaEventRecord* record = recorder_.FindFirstEvent(0, nullptr);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->lParam2, completed.param2);
  EXPECT_EQ(source_.FreeCount(completed), 0u);
  ASSERT_TRUE(log.WaitForCalls(2));
  EXPECT_EQ(log.Calls()[1].event, completed);
}

TEST_F(RecordingTest, RulesThatEachExcludeOneCodeKeepEveryEvent) {
  const EventMatchRule rules[] = {{EC_BUFFERING_SAMPLE_PROCESSED, 0, 0, MATCH_CODE_EQUAL | MATCH_NOT},
                                  {EC_BUFFERING_BUFFER_FULL, 0, 0, MATCH_CODE_EQUAL | MATCH_NOT}};
  ASSERT_EQ(recorder_.Start(&source_, 2, rules), S_OK);
  PushRecorded({{EC_BUFFERING_SAMPLE_PROCESSED, 1, 10},
                {EC_BUFFERING_BUFFER_FULL, 2, 1},
                {EC_CAP_FILE_COMPLETED, 1, kFileParam}});
  EXPECT_TRUE(source_.Freed().empty());
}

TEST_F(RecordingTest, CallbacksRunInOrderOncePerMatchingRule) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  CallbackLog& log = NewLog();
  CallbackLog& ruled = NewLog(&log);
  CallbackLog& unruled = NewLog(&log);
  // Both rules match a started event with cookie 1; only the first one matches cookie 2.
  const EventMatchRule rules[] = {CodeIs(EC_STREAM_CONTROL_STARTED), {0, 0, 1, MATCH_PARAM2_EQUAL}};
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 2, rules, &ruled), S_OK);
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &unruled), S_OK);
  // A count of 0 ignores the array: called once per event.
  CallbackLog& countZero = NewLog(&log);
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, rules, &countZero), S_OK);

  const ScriptedEvent cookie1{EC_STREAM_CONTROL_STARTED, 7, 1};
  const ScriptedEvent cookie2{EC_STREAM_CONTROL_STARTED, 7, 2};
  const ScriptedEvent other{EC_BUFFERING_SAMPLE_PROCESSED, 1, 5};
  for (const auto& event : {cookie1, cookie2, other}) source_.Push(event);
  const std::vector<CallbackCall> expected = {
      {cookie1, &ruled}, {cookie1, &ruled}, {cookie1, &unruled}, {cookie1, &countZero},
      {cookie2, &ruled}, {cookie2, &unruled}, {cookie2, &countZero},
      {other, &unruled}, {other, &countZero},
  };
  ASSERT_TRUE(log.WaitForCalls(expected.size()));
  EXPECT_EQ(log.Calls(), expected);
}

// The callback blocks until the test thread has used the recorder and registered another
// callback: that only works with the lock released, and the new entry is still called for the
// same event because the list end is read again after each call.
struct BlockingCallback {
  static void Run(LONG, LONG_PTR, LONG_PTR, void* userData) {
    auto* self = static_cast<BlockingCallback*>(userData);
    std::unique_lock lock(self->mutex);
    self->entered = true;
    self->changed.notify_all();
    self->released = self->changed.wait_for(lock, ScriptedMediaEvent::kPatience, [&] { return self->proceed; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool proceed = false;
  bool released = false;
};

TEST_F(RecordingTest, CallbackRunsWithoutTheLockAndLateRegistrationsAreCalled) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  BlockingCallback blocking;
  StopOnExit stop(recorder_);
  ASSERT_EQ(recorder_.RegisterCallback(BlockingCallback::Run, 0, nullptr, &blocking), S_OK);
  const ScriptedEvent event{EC_BUFFERING_SAMPLE_PROCESSED, 1, 1};
  source_.Push(event);
  {
    std::unique_lock lock(blocking.mutex);
    ASSERT_TRUE(blocking.changed.wait_for(lock, ScriptedMediaEvent::kPatience, [&] { return blocking.entered; }));
  }
  CallbackLog& late = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &late), S_OK);
  EXPECT_NE(recorder_.FindFirstEvent(0, nullptr), nullptr);
  {
    std::lock_guard lock(blocking.mutex);
    blocking.proceed = true;
  }
  blocking.changed.notify_all();
  ASSERT_TRUE(late.WaitForCalls(1));
  EXPECT_EQ(late.Calls().front().event, event);
  EXPECT_TRUE(blocking.released);
}

TEST_F(RecordingTest, RecordThatCannotBeAllocatedIsLostButStillFreedOnce) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  CallbackLog& log = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &log), S_OK);
  FailAllocationAfter(0);  // the worker's next allocation is the record
  const ScriptedEvent lost{EC_CAP_FILE_COMPLETED, 1, kFileParam};
  source_.Push(lost);
  ASSERT_TRUE(source_.WaitForFreeCount(1));
  EXPECT_EQ(source_.FreeCount(lost), 1u);
  ASSERT_TRUE(log.WaitForCalls(1));
  EXPECT_EQ(recorder_.FindFirstEvent(0, nullptr), nullptr);

  // The next event is recorded normally.
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, kFileParam + 2}});
}

// Each way of discarding the record frees every recorded event's parameters at once, exactly once.
TEST(RecordDiscard, FreesEachRecordedEventOnce) {
  struct Discard {
    const char* name;
    void (*run)(std::optional<CMediaEventRecorder>&);
  };
  const Discard discards[] = {
      {"ClearEvents", [](std::optional<CMediaEventRecorder>& r) { EXPECT_EQ(r->ClearEvents(), S_OK); }},
      {"Stop", [](std::optional<CMediaEventRecorder>& r) { EXPECT_EQ(r->Stop(), S_OK); }},
      {"destruction", [](std::optional<CMediaEventRecorder>& r) { r.reset(); }},
  };
  LONG serial = 0;
  for (const Discard& discard : discards) {
    SCOPED_TRACE(discard.name);
    ScriptedMediaEvent source;
    std::optional<CMediaEventRecorder> recorder(std::in_place);
    ASSERT_EQ(recorder->Start(&source, 0, nullptr), S_OK);
    std::vector<ScriptedEvent> events = {{EC_STREAM_CONTROL_STARTED, 1, ++serial},
                                         {EC_CAP_FILE_COMPLETED, 1, kFileParam},
                                         {EC_BUFFERING_SAMPLE_PROCESSED, 0, ++serial}};
    for (const auto& event : events) source.Push(event);
    // Events arrive in order, so once the last is recorded all are.
    ASSERT_EQ(recorder->WaitForEvent(CodeIs(EC_BUFFERING_SAMPLE_PROCESSED), 10000), S_OK);
    EXPECT_TRUE(source.Freed().empty());

    discard.run(recorder);
    std::sort(events.begin(), events.end());
    EXPECT_EQ(source.Freed(), events);
    if (recorder) recorder->Stop();
    EXPECT_EQ(source.Freed(), events) << "nothing is freed twice";
  }
}

}  // namespace
}  // namespace ombrix::events::testing
