// Start, Stop and registration, and their failures.
#include "media/base/event_codes.h"
#include "tests/events/recorder_fixture.h"

namespace ombrix::events::testing {
namespace {

using LifecycleTest = RecorderTest;

// Runs on a recorder that was never started. The two waiting calls report this differently:
// ReadNextEvent with E_ABORT, WaitForEvent with E_FAIL.
TEST_F(LifecycleTest, StoppedRecorderHasNothingAndStopsAgain) {
  EXPECT_EQ(recorder_.Stop(), S_OK);
  EXPECT_EQ(recorder_.Stop(), S_OK);
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  EXPECT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, kPatienceMs), E_ABORT);
  EXPECT_EQ(recorder_.WaitForEvent(CodeIs(EC_CAP_FILE_COMPLETED), kPatienceMs), E_FAIL);
  EXPECT_EQ(recorder_.FindFirstEvent(0, nullptr), nullptr);
  EXPECT_EQ(recorder_.ClearEvents(), S_OK);
}

TEST_F(LifecycleTest, StartHoldsOneSourceReferenceUntilStop) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  // One reference is the test's own, the other is the one Start took.
  EXPECT_EQ(source_.References(), 2u);
  EXPECT_EQ(recorder_.Stop(), S_OK);
  EXPECT_EQ(source_.References(), 1u);
}

TEST_F(LifecycleTest, StartAgainDropsTheOldRecordAndCallbacks) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  CallbackLog& oldLog = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &oldLog), S_OK);
  const ScriptedEvent oldEvent{EC_CAP_FILE_COMPLETED, 1, 1};
  PushRecorded({oldEvent});
  // Waits until the old callback has run, so its count of one is settled before the restart and
  // any later call would show.
  ASSERT_TRUE(oldLog.WaitForCalls(1));

  ScriptedMediaEvent next;
  StopOnExit stop(recorder_);
  const EventMatchRule onlyStarted = CodeIs(EC_STREAM_CONTROL_STARTED);
  // Started again with no Stop between: Start itself has to discard the old record and callbacks
  // and release the old source.
  ASSERT_EQ(recorder_.Start(&next, 1, &onlyStarted), S_OK);
  // The parameters go back to the source that issued them, not to the new one.
  EXPECT_EQ(source_.FreeCount(oldEvent), 1u);
  EXPECT_EQ(source_.References(), 1u);
  EXPECT_EQ(recorder_.FindFirstEvent(0, nullptr), nullptr);

  CallbackLog& newLog = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &newLog), S_OK);
  // The new rules apply: this one is not recorded, but the callbacks see it.
  next.Push({EC_CAP_FILE_COMPLETED, 1, 2});
  ASSERT_TRUE(newLog.WaitForCalls(1));
  // The event was not recorded, so its parameters are freed without waiting for the record to be
  // cleared.
  ASSERT_TRUE(next.WaitForFreeCount(1));
  EXPECT_EQ(oldLog.Calls().size(), 1u);
  recorder_.Stop();
  // Compared after Stop, when the worker has ended and neither list can still grow.
  EXPECT_EQ(next.Freed(), next.Taken());
  EXPECT_EQ(next.References(), 1u);
}

TEST_F(LifecycleTest, FailedStartLeavesTheRecorderStopped) {
  const EventMatchRule rule = CodeIs(EC_CAP_FILE_COMPLETED);
  EXPECT_EQ(recorder_.Start(nullptr, 0, nullptr), E_FAIL);

  FailAllocationAfter(0);  // the copy of the recording rules
  // This uses up the injected failure: the later Start succeeds although nothing switches the
  // injection off in between.
  EXPECT_EQ(recorder_.Start(&source_, 1, &rule), E_OUTOFMEMORY);
  // Back to the test's own reference, so a failed Start keeps no hold on the source.
  EXPECT_EQ(source_.References(), 1u);
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  EXPECT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, kPatienceMs), E_ABORT);

  // A later start works as usual.
  ASSERT_EQ(recorder_.Start(&source_, 1, &rule), S_OK);
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, 1}});
}

TEST_F(LifecycleTest, RejectedRegistrationRegistersNothing) {
  ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK);
  CallbackLog& log = NewLog();
  const EventMatchRule rules[] = {CodeIs(EC_CAP_FILE_COMPLETED), CodeIs(EC_BUFFERING_SAMPLE_PROCESSED)};
  struct Case {
    const char* name;
    MediaEventCallback callback;
    DWORD count;
    const EventMatchRule* rules;
    // 0 fails the first allocation, the entry; 1 lets the entry through and fails the copy of its
    // rules, so the entry must then be dropped as well.
    int allocationsBeforeFailure;  // -1: none fails
  };
  const Case cases[] = {
      {"null callback", nullptr, 0, nullptr, -1},
      {"count without rules", CallbackLog::Record, 2, nullptr, -1},
      {"entry cannot be allocated", CallbackLog::Record, 2, rules, 0},
      {"rules cannot be copied", CallbackLog::Record, 2, rules, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FailAllocationAfter(c.allocationsBeforeFailure);
    // Running out of memory also gives E_FAIL here, whereas Start reports E_OUTOFMEMORY.
    EXPECT_EQ(recorder_.RegisterCallback(c.callback, c.count, c.rules, &log), E_FAIL);
  }
  FailAllocationAfter(-1);
  // A callback registered now is the only one called.
  CallbackLog& witness = NewLog();
  ASSERT_EQ(recorder_.RegisterCallback(CallbackLog::Record, 0, nullptr, &witness), S_OK);
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, 1}});
  // The witness proves that the event reached the callbacks; without it, an empty log could just
  // mean that the worker had not got there yet.
  ASSERT_TRUE(witness.WaitForCalls(1));
  recorder_.Stop();  // ends the worker, so no call can still be on its way
  EXPECT_TRUE(log.Calls().empty());
}

}  // namespace
}  // namespace ombrix::events::testing
