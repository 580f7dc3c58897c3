// Waiting for, reading and searching the record.
#include <thread>

#include "media/base/event_codes.h"
#include "platform/kernel/tick_count.h"
#include "tests/events/recorder_fixture.h"

namespace ombrix::events::testing {
namespace {

// Each test starts with the recorder already started on source_. A timeout of 0 asks only about
// what is recorded by then, while kPatienceMs leaves room for an event that is still on its way.
class WaitAndSearchTest : public RecorderTest {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, so no body runs against a recorder
  // that did not start.
  void SetUp() override { ASSERT_EQ(recorder_.Start(&source_, 0, nullptr), S_OK); }

  // Pushes from another thread, racing the wait that follows; either order must work.
  void PushSoon(ScriptedEvent event) {
    // The event is captured by value because the argument is gone once PushSoon returns. Call this
    // at most once per test: assigning to a std::thread that is still joinable ends the process.
    pusher_ = std::thread([this, event] { source_.Push(event); });
  }
  void TearDown() override {
    // The thread uses source_, so it has to finish before the base fixture is taken down. Tests
    // that never pushed from a thread leave pusher_ not joinable, and joining that would throw.
    if (pusher_.joinable()) pusher_.join();
    RecorderTest::TearDown();
  }

  std::thread pusher_;
};

// Only the fields named in the flags are compared, so the 0 for the first parameter is ignored: a
// record {STARTED, 10, 1} matches this rule.
constexpr EventMatchRule kStartedCookie1 = {EC_STREAM_CONTROL_STARTED, 0, 1, MATCH_CODE_EQUAL | MATCH_PARAM2_EQUAL};
constexpr EventMatchRule kStartedCookie3 = {EC_STREAM_CONTROL_STARTED, 0, 3, MATCH_CODE_EQUAL | MATCH_PARAM2_EQUAL};

TEST_F(WaitAndSearchTest, WaitFindsAnEventRecordedBeforeTheCall) {
  PushRecorded({{EC_BUFFERING_SAMPLE_PROCESSED, 1, 1}, {EC_CAP_FILE_COMPLETED, 1, 2}});
  // Even with no time at all: the scan starts at the first record, not at a cursor.
  EXPECT_EQ(recorder_.WaitForEvent(CodeIs(EC_CAP_FILE_COMPLETED), 0), S_OK);
  // This record is older than the one just matched, so a successful wait must not use up or skip
  // records.
  EXPECT_EQ(recorder_.WaitForEvent(CodeIs(EC_BUFFERING_SAMPLE_PROCESSED), 0), S_OK);
}

TEST_F(WaitAndSearchTest, WaitWakesForALaterRecord) {
  PushSoon({EC_CAP_FILE_COMPLETED, 1, 2});
  EXPECT_EQ(recorder_.WaitForEvent(CodeIs(EC_CAP_FILE_COMPLETED), kPatienceMs), S_OK);
}

TEST_F(WaitAndSearchTest, RequireAllNeedsARecordPerRuleEvenForEqualRules) {
  const EventMatchRule twice[] = {kStartedCookie1, kStartedCookie1};
  PushRecorded({{EC_STREAM_CONTROL_STARTED, 10, 1}, {EC_STREAM_CONTROL_STARTED, 11, 3}});
  // Only the record {10, 1} matches; {11, 3} fails on its second parameter. One record settles one
  // of the two equal rules, so the other stays open.
  EXPECT_EQ(recorder_.WaitForEvents(2, twice, TRUE, 0), E_FAIL);
  // Without require-all a single match is enough.
  EXPECT_EQ(recorder_.WaitForEvents(2, twice, FALSE, 0), S_OK);

  // With {12, 1} there are two matching records, one for each copy of the rule.
  PushSoon({EC_STREAM_CONTROL_STARTED, 12, 1});
  EXPECT_EQ(recorder_.WaitForEvents(2, twice, TRUE, kPatienceMs), S_OK);
  // Different rules are settled in whichever order their records came.
  const EventMatchRule both[] = {kStartedCookie1, kStartedCookie3};
  EXPECT_EQ(recorder_.WaitForEvents(2, both, TRUE, 0), S_OK);
}

TEST_F(WaitAndSearchTest, RequireAllWithoutRulesSucceedsAfterOnePass) {
  // Empty record: the one pass waits for the first record.
  PushSoon({EC_BUFFERING_SAMPLE_PROCESSED, 0, 1});
  EXPECT_EQ(recorder_.WaitForEvents(0, nullptr, TRUE, kPatienceMs), S_OK);
  // Without require-all no rule can ever match.
  EXPECT_EQ(recorder_.WaitForEvents(0, nullptr, FALSE, 0), E_FAIL);
}

TEST_F(WaitAndSearchTest, CountWithoutRulesFailsAtOnce) {
  // Unlike a count of 0, a count of 2 promises rules that the null array cannot supply, so this is
  // an error and not an empty condition.
  EXPECT_EQ(recorder_.WaitForEvents(2, nullptr, TRUE, kPatienceMs), E_FAIL);
}

TEST_F(WaitAndSearchTest, PendingListThatCannotBeAllocatedFails) {
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, 2}});
  // Armed only after the record is in, so that recording is not hit. The record matches the rule,
  // so E_FAIL can come only from the failed allocation.
  FailAllocationAfter(0);
  const EventMatchRule rule = CodeIs(EC_CAP_FILE_COMPLETED);
  EXPECT_EQ(recorder_.WaitForEvents(1, &rule, TRUE, 0), E_FAIL);
}

TEST_F(WaitAndSearchTest, TimeOutAcrossTheTickCounterWrap) {
  PushRecorded({{EC_BUFFERING_SAMPLE_PROCESSED, 1, 1}});
  const DWORD timeout = 100;
  // The counter starts at 0xFFFFFFEB and passes through 0 after 21 ticks. A deadline of start +
  // 100 comes out as 79, which a plain "now >= deadline" would take as already past.
  ombrix::kernel::testing::SetTickCountStart(0xFFFFFFFFu - 20);
  // Unsigned subtraction holds across the wrap: 79 - 0xFFFFFFEB is 100.
  const DWORD start = GetTickCount();
  EXPECT_EQ(recorder_.WaitForEvent(CodeIs(EC_CAP_FILE_COMPLETED), timeout), E_FAIL);
  // Neither given up early because the counter wrapped, nor stuck.
  EXPECT_GE(GetTickCount() - start, timeout);
}

TEST_F(WaitAndSearchTest, ReadNextEventHandsOutEachRecordOnceAndRestartsAfterClear) {
  LONG code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  EXPECT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, 0), E_ABORT);
  PushRecorded({{EC_STREAM_CONTROL_STARTED, 1, 1}});  // reads it
  EXPECT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, 0), E_ABORT);

  // Clearing must also put the read position back. If it stayed behind the one record already
  // read, the next record, now the first, would be missed.
  EXPECT_EQ(recorder_.ClearEvents(), S_OK);
  PushSoon({EC_STREAM_CONTROL_STOPPED, 2, 1});
  ASSERT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, kPatienceMs), S_OK);
  EXPECT_EQ((ScriptedEvent{code, p1, p2}), (ScriptedEvent{EC_STREAM_CONTROL_STOPPED, 2, 1}));
}

TEST_F(WaitAndSearchTest, ReadNextEventRejectsNullOutputsWithoutTouchingTheOthers) {
  // Pushed directly and awaited, since PushRecorded would also read the record and this test needs
  // it unread.
  source_.Push({EC_STREAM_CONTROL_STARTED, 3, 3});
  ASSERT_EQ(recorder_.WaitForEvent(CodeIs(EC_STREAM_CONTROL_STARTED), kPatienceMs), S_OK);
  // The value -1 differs from the 3s in the record, so a write by a failing call would show.
  LONG code = -1;
  LONG_PTR p1 = -1, p2 = -1;
  EXPECT_EQ(recorder_.ReadNextEvent(nullptr, &p1, &p2, 0), E_FAIL);
  EXPECT_EQ(recorder_.ReadNextEvent(&code, nullptr, &p2, 0), E_FAIL);
  EXPECT_EQ(recorder_.ReadNextEvent(&code, &p1, nullptr, 0), E_FAIL);
  EXPECT_EQ((ScriptedEvent{code, p1, p2}), (ScriptedEvent{-1, -1, -1}));
  // The failed calls consumed nothing.
  ASSERT_EQ(recorder_.ReadNextEvent(&code, &p1, &p2, 0), S_OK);
  EXPECT_EQ((ScriptedEvent{code, p1, p2}), (ScriptedEvent{EC_STREAM_CONTROL_STARTED, 3, 3}));
}

TEST_F(WaitAndSearchTest, SearchWalksTheRecordOnceOldestFirst) {
  PushRecorded({{EC_STREAM_CONTROL_STARTED, 1, 1},
                {EC_BUFFERING_SAMPLE_PROCESSED, 1, 2},
                {EC_CAP_FILE_COMPLETED, 1, 3},
                {EC_STREAM_CONTROL_STARTED, 2, 1}});
  // The first record matches two rules and is still found once.
  const EventMatchRule rules[] = {
      CodeIs(EC_STREAM_CONTROL_STARTED), {0, 1, 0, MATCH_PARAM1_EQUAL}, CodeIs(EC_CAP_FILE_COMPLETED)};
  std::vector<LONG_PTR> found;
  // Record by record: {1, 1} matches the first two rules, {1, 2} only the parameter rule, {1, 3}
  // the last two, and {2, 1} only the first. The second parameters therefore come out as 1, 2, 3,
  // 1.
  for (auto* r = recorder_.FindFirstEvent(3, rules); r; r = recorder_.FindNextEvent()) found.push_back(r->lParam2);
  EXPECT_EQ(found, (std::vector<LONG_PTR>{1, 2, 3, 1}));
  EXPECT_EQ(recorder_.FindNextEvent(), nullptr);

  const EventMatchRule started = CodeIs(EC_STREAM_CONTROL_STARTED);
  // A new search starts at the oldest record again, although the previous one ran to the end.
  const MediaEventRecord* first = recorder_.FindFirstEvent(1, &started);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->lParam1, 1);
  const MediaEventRecord* second = recorder_.FindNextEvent();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->lParam1, 2);
  EXPECT_EQ(recorder_.FindNextEvent(), nullptr);
}

TEST_F(WaitAndSearchTest, FindFirstEventArgumentCombinations) {
  PushRecorded({{EC_BUFFERING_SAMPLE_PROCESSED, 1, 1}, {EC_CAP_FILE_COMPLETED, 1, 2}});
  const EventMatchRule rules[] = {CodeIs(EC_CAP_FILE_COMPLETED), CodeIs(EC_CAP_FILE_COMPLETED)};
  struct Case {
    const char* name;
    DWORD count;
    const EventMatchRule* rules;
    LONG expectedCode;  // 0: null
  };
  // Count and rules have to agree: both absent match any record, while one without the other finds
  // nothing.
  const Case cases[] = {
      {"no rules: oldest record", 0, nullptr, EC_BUFFERING_SAMPLE_PROCESSED},
      {"count without rules", 2, nullptr, 0},
      {"rules without count", 0, rules, 0},
      {"rules and count", 2, rules, EC_CAP_FILE_COMPLETED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaEventRecord* r = recorder_.FindFirstEvent(c.count, c.rules);
    EXPECT_EQ(r ? r->lEventCode : 0, c.expectedCode);
  }
  // The last case found a record with these same arguments, so a null result now comes from the
  // failed allocation.
  FailAllocationAfter(0);
  EXPECT_EQ(recorder_.FindFirstEvent(2, rules), nullptr) << "search rules that cannot be copied";
}

TEST_F(WaitAndSearchTest, ClearEventsEndsTheSearch) {
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, 1}});
  // This moves the search past the first record. Had that position survived the clear, the search
  // below would return the record with 3 instead of 2.
  ASSERT_NE(recorder_.FindFirstEvent(0, nullptr), nullptr);
  recorder_.ClearEvents();
  PushRecorded({{EC_CAP_FILE_COMPLETED, 1, 2}, {EC_BUFFERING_SAMPLE_PROCESSED, 1, 3}});
  // Cursor back at 0 and no search rules left: every record from the first.
  const MediaEventRecord* r = recorder_.FindNextEvent();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->lParam2, 2);
}

}  // namespace
}  // namespace ombrix::events::testing
