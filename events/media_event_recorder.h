// CMediaEventRecorder: drains a graph's media events on a worker thread of its own into an ordered
// in-memory record that other threads wait on, search and read, and hands every event to the
// registered callbacks.
//
// Lifetime: Stopped after construction; Start makes it Started (worker running, one reference on
// the event source); Stop, a new Start and destruction bring it back to Stopped, which ends the
// worker and drops the record, the rules, the callbacks and the source reference.
//
// Threads: the worker thread (takes events, records them, calls callbacks) and any number of
// calling threads (in the application, the main window's thread).
//
// Lock: m_cs guards every field and is recursive. The worker holds it while it records, chooses
// callbacks and frees parameters (FreeEventParams is called under it, so an event source must not
// call back into the recorder from there), and releases it around each callback call; waiters
// release it while they wait. Stop waits for the worker with m_cs not held, which is why a
// callback must not call Start or Stop.
//
// On a stopped recorder nothing can be recorded, so ReadNextEvent and WaitForEvents end at once
// with the result their time-out would give.
//
// Event parameters are pointer-sized and may own something (a pin, a file name): a recorded
// event's parameters are freed with FreeEventParams when its record is discarded; an event that is
// not recorded has them freed right after its callbacks. Each event is freed exactly once.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "events/event_callback_entry.h"
#include "events/event_match_rule.h"
#include "events/media_event_callback.h"
#include "events/media_event_record.h"
#include "media/base/media_event.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"

class CMediaEventRecorder {
 public:
  CMediaEventRecorder();
  // Stops the recorder.
  ~CMediaEventRecorder();
  CMediaEventRecorder(const CMediaEventRecorder&) = delete;
  CMediaEventRecorder& operator=(const CMediaEventRecorder&) = delete;

  // Stops any earlier run, then takes a reference on pEventSource, copies the recording rules
  // (null or a count of 0: record every event) and starts the worker. On failure the recorder is
  // left Stopped without a source reference. S_OK; E_OUTOFMEMORY when the rules cannot be copied;
  // E_FAIL when the event source is null or the event or thread cannot be created.
  HRESULT Start(IMediaEvent* pEventSource, DWORD nRules, const EventMatchRule* pRules);

  // Ends the worker (within one 500 ms GetEvent time-out plus a callback in progress), frees every
  // record's parameters, the rules and the callbacks, and releases the source. Always S_OK.
  HRESULT Stop();

  // Frees every record (and its parameters), ends the current search and resets both cursors. The
  // recorder stays started. Always S_OK.
  HRESULT ClearEvents();

  // Hands out the next unread record, waiting up to dwTimeout ms for one when all are read. The
  // parameters stay owned by the recorder (valid until ClearEvents, Start or Stop). S_OK; E_ABORT
  // when nothing new arrived in time; E_FAIL for a null out pointer (nothing waited).
  HRESULT ReadNextEvent(LONG* plEventCode, LONG_PTR* plParam1, LONG_PTR* plParam2, DWORD dwTimeout);

  // Starts a new search over the record, oldest first, for records matching any of the rules (null
  // rules with a count of 0: every record). Returns the first match or null (none; only one of
  // rules and count given; rules that cannot be copied). Records stay owned by the recorder.
  const MediaEventRecord* FindFirstEvent(DWORD nRules, const EventMatchRule* pRules);
  // The next match of the current search, or null at the end of the record.
  const MediaEventRecord* FindNextEvent();

  // Waits until the record, scanned from its first entry, satisfies the rules: with bRequireAll,
  // each rule settled by a record of its own (two equal rules need two records); otherwise one
  // record matching any rule. pRules must stay valid for the call. S_OK; E_FAIL when dwTimeout ms
  // pass first (or the pending list cannot be allocated).
  HRESULT WaitForEvents(DWORD nRules, const EventMatchRule* pRules, BOOL bRequireAll, DWORD dwTimeout);
  // WaitForEvents with one rule and require-all.
  HRESULT WaitForEvent(const EventMatchRule& rule, DWORD dwTimeout);

  // Appends a callback, called on the worker thread for every event: once per matching rule when
  // rules are given, else once. The rules are copied. S_OK; E_FAIL for a null callback, a count
  // without rules, or lack of memory (nothing is registered then).
  HRESULT RegisterCallback(MediaEventCallback pfnCallback, DWORD nRules, const EventMatchRule* pRules,
                           void* pUserData);

 private:
  static DWORD WorkerThreadProc(LPVOID pRecorder);
  void RunWorker();
  // The steps below need m_cs held.
  void HandleEventLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2);
  bool ShouldRecordLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) const;
  bool AppendRecordLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2);
  void OfferToCallbacksLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2);
  HRESULT StartLocked(IMediaEvent* pEventSource, DWORD nRules, const EventMatchRule* pRules);
  // These two need m_cs held exactly once: they release it for the call or the wait and hold it
  // again when they return, so whatever the caller read under it may have changed.
  void CallReleasingLock(const EventCallbackEntry& entry, LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2);
  // Waits on m_hRecordedEvent for up to dwTimeout ms.
  void WaitForRecordReleasingLock(DWORD dwTimeout);
  // These take m_cs themselves.
  HRESULT SetRecordRules(DWORD nRules, const EventMatchRule* pRules);
  void ClearCallbacks();

  CRITICAL_SECTION m_cs;
  // Arrival order; no size limit. A deque keeps handed-out records in place as it grows, and holds
  // them by value: the record is the only memory an event costs.
  std::deque<MediaEventRecord> m_Records;
  std::unique_ptr<EventMatchRule[]> m_pRecordRules;  // null: record every event
  DWORD m_nRecordRules = 0;
  std::unique_ptr<EventMatchRule[]> m_pSearchRules;
  DWORD m_nSearchRules = 0;
  size_t m_nSearchCursor = 0;  // next record a search examines
  size_t m_nReadCursor = 0;    // next record ReadNextEvent hands out
  BOOL m_bRunning = FALSE;
  HANDLE m_hThread = nullptr;
  HANDLE m_hRecordedEvent = nullptr;  // auto-reset; set for each record added
  ComPtr<IMediaEvent> m_pEventSource;
  std::vector<std::unique_ptr<EventCallbackEntry>> m_Callbacks;  // registration order
};
