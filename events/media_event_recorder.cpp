#include "events/media_event_recorder.h"

#include <new>

#include "events/recorder_allocation.h"
#include "platform/kernel/event.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/tick_count.h"

using ombrix::events::CopyRules;
using ombrix::events::NewArrayOrNull;
using ombrix::events::NewOrNull;
using ombrix::events::ShouldFailAllocation;
using ombrix::kernel::CriticalSectionLock;

namespace {

// How long one worker pass waits for an event; it bounds how long Stop waits for the worker.
constexpr LONG GET_EVENT_TIMEOUT_MS = 500;
constexpr DWORD WORKER_EXIT_CODE = 1;

bool MatchesAny(const EventMatchRule* rules, DWORD n, const MediaEventRecord& record) {
  for (DWORD i = 0; i < n; ++i) {
    if (MatchEvent(record.lEventCode, record.lParam1, record.lParam2, rules[i])) return true;
  }
  return false;
}

// Time left of a wait begun at `start`; GetTickCount wraps, unsigned subtraction copes.
DWORD RemainingTime(DWORD start, DWORD timeout) {
  const DWORD elapsed = GetTickCount() - start;
  return elapsed >= timeout ? 0 : timeout - elapsed;
}

}  // namespace

CMediaEventRecorder::CMediaEventRecorder() { InitializeCriticalSection(&m_cs); }

CMediaEventRecorder::~CMediaEventRecorder() {
  Stop();
  DeleteCriticalSection(&m_cs);
}

HRESULT CMediaEventRecorder::Start(IMediaEvent* pEventSource, DWORD nRules, const EventMatchRule* pRules) {
  Stop();
  HRESULT hr;
  {
    CriticalSectionLock lock(m_cs);
    hr = StartLocked(pEventSource, nRules, pRules);
  }
  // Nothing of a failed start survives; no worker was started, so Stop does not wait.
  if (FAILED(hr)) Stop();
  return hr;
}

HRESULT CMediaEventRecorder::StartLocked(IMediaEvent* pEventSource, DWORD nRules, const EventMatchRule* pRules) {
  // The worker would have nothing to read from.
  if (!pEventSource) return E_FAIL;
  m_pEventSource = pEventSource;
  const HRESULT hr = SetRecordRules(nRules, pRules);
  if (FAILED(hr)) return hr;
  m_hRecordedEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!m_hRecordedEvent) return E_FAIL;
  m_hThread = CreateThread(nullptr, 0, WorkerThreadProc, this, CREATE_SUSPENDED, nullptr);
  if (!m_hThread) return E_FAIL;
  m_bRunning = TRUE;
  ResumeThread(m_hThread);
  return S_OK;
}

HRESULT CMediaEventRecorder::Stop() {
  HANDLE thread = nullptr;
  {
    CriticalSectionLock lock(m_cs);
    thread = m_hThread;
    if (thread) m_bRunning = FALSE;
  }
  if (thread) {
    // Without m_cs: the worker needs it to finish its pass.
    WaitForSingleObject(thread, INFINITE);
    CriticalSectionLock lock(m_cs);
    if (m_hThread == thread) {
      CloseHandle(m_hThread);
      m_hThread = nullptr;
    }
  }
  CriticalSectionLock lock(m_cs);
  ClearEvents();
  m_pRecordRules.reset();
  m_nRecordRules = 0;
  if (m_hRecordedEvent) {
    CloseHandle(m_hRecordedEvent);
    m_hRecordedEvent = nullptr;
  }
  m_pEventSource = nullptr;
  ClearCallbacks();
  return S_OK;
}

HRESULT CMediaEventRecorder::SetRecordRules(DWORD nRules, const EventMatchRule* pRules) {
  CriticalSectionLock lock(m_cs);
  m_pRecordRules.reset();
  m_nRecordRules = 0;
  if (!pRules || nRules == 0) return S_OK;
  m_pRecordRules = CopyRules(pRules, nRules);
  if (!m_pRecordRules) return E_OUTOFMEMORY;
  m_nRecordRules = nRules;
  return S_OK;
}

void CMediaEventRecorder::ClearCallbacks() {
  CriticalSectionLock lock(m_cs);
  m_Callbacks.clear();
}

HRESULT CMediaEventRecorder::ClearEvents() {
  CriticalSectionLock lock(m_cs);
  for (const auto& record : m_Records) {
    m_pEventSource->FreeEventParams(record.lEventCode, record.lParam1, record.lParam2);
  }
  m_Records.clear();
  m_pSearchRules.reset();
  m_nSearchRules = 0;
  m_nSearchCursor = 0;
  m_nReadCursor = 0;
  return S_OK;
}

void CMediaEventRecorder::WaitForRecordReleasingLock(DWORD dwTimeout) {
  const HANDLE recorded = m_hRecordedEvent;
  LeaveCriticalSection(&m_cs);
  WaitForSingleObject(recorded, dwTimeout);
  EnterCriticalSection(&m_cs);
}

HRESULT CMediaEventRecorder::ReadNextEvent(LONG* plEventCode, LONG_PTR* plParam1, LONG_PTR* plParam2,
                                           DWORD dwTimeout) {
  if (!plEventCode || !plParam1 || !plParam2) return E_FAIL;
  CriticalSectionLock lock(m_cs);
  // Stopped, nothing can arrive: the wait would only run out.
  if (m_nReadCursor >= m_Records.size() && m_hRecordedEvent) {
    // Reset before releasing m_cs, so a record added from here on still ends the wait.
    ResetEvent(m_hRecordedEvent);
    WaitForRecordReleasingLock(dwTimeout);
  }
  if (m_nReadCursor >= m_Records.size()) return E_ABORT;
  const MediaEventRecord& record = m_Records[m_nReadCursor++];
  *plEventCode = record.lEventCode;
  *plParam1 = record.lParam1;
  *plParam2 = record.lParam2;
  return S_OK;
}

const MediaEventRecord* CMediaEventRecorder::FindFirstEvent(DWORD nRules, const EventMatchRule* pRules) {
  CriticalSectionLock lock(m_cs);
  m_pSearchRules.reset();
  m_nSearchRules = 0;
  m_nSearchCursor = 0;
  if (pRules && nRules != 0) {
    m_pSearchRules = CopyRules(pRules, nRules);
    if (!m_pSearchRules) return nullptr;
    m_nSearchRules = nRules;
    return FindNextEvent();
  }
  if (!pRules && nRules == 0) return FindNextEvent();
  return nullptr;
}

const MediaEventRecord* CMediaEventRecorder::FindNextEvent() {
  CriticalSectionLock lock(m_cs);
  while (m_nSearchCursor < m_Records.size()) {
    const MediaEventRecord& record = m_Records[m_nSearchCursor++];
    if (!m_pSearchRules || MatchesAny(m_pSearchRules.get(), m_nSearchRules, record)) return &record;
  }
  return nullptr;
}

HRESULT CMediaEventRecorder::WaitForEvents(DWORD nRules, const EventMatchRule* pRules, BOOL bRequireAll,
                                           DWORD dwTimeout) {
  // A count without rules would be read through a null pointer.
  if (nRules != 0 && !pRules) return E_FAIL;
  // The rules not yet settled, in the caller's order.
  std::unique_ptr<const EventMatchRule*[]> pending;
  DWORD nPending = 0;
  if (nRules != 0) {
    pending = NewArrayOrNull<const EventMatchRule*>(nRules);
    if (!pending) return E_FAIL;
    for (DWORD i = 0; i < nRules; ++i) pending[i] = &pRules[i];
    nPending = nRules;
  }
  bool matchedAny = false;

  CriticalSectionLock lock(m_cs);
  const DWORD start = GetTickCount();
  // The scan starts at the first record, so an event recorded before the call is found.
  size_t scan = 0;
  for (;;) {
    // Stopped, nothing can arrive: the wait would only run out.
    bool nothingCanArrive = false;
    if (scan >= m_Records.size()) {
      nothingCanArrive = !m_hRecordedEvent;
      if (!nothingCanArrive) {
        ResetEvent(m_hRecordedEvent);
        WaitForRecordReleasingLock(RemainingTime(start, dwTimeout));
      }
    }
    if (scan < m_Records.size()) {
      const MediaEventRecord& record = m_Records[scan++];
      for (DWORD i = 0; i < nPending; ++i) {
        if (!MatchEvent(record.lEventCode, record.lParam1, record.lParam2, *pending[i])) continue;
        matchedAny = true;
        // One record settles at most one rule: two equal rules need two records.
        for (DWORD j = i + 1; j < nPending; ++j) pending[j - 1] = pending[j];
        --nPending;
        break;
      }
    }
    const bool satisfied = bRequireAll ? nPending == 0 : matchedAny;
    if (satisfied) return S_OK;
    if (nothingCanArrive || GetTickCount() - start > dwTimeout) return E_FAIL;
  }
}

HRESULT CMediaEventRecorder::WaitForEvent(const EventMatchRule& rule, DWORD dwTimeout) {
  return WaitForEvents(1, &rule, TRUE, dwTimeout);
}

HRESULT CMediaEventRecorder::RegisterCallback(MediaEventCallback pfnCallback, DWORD nRules,
                                              const EventMatchRule* pRules, void* pUserData) {
  if ((nRules != 0 && !pRules) || !pfnCallback) return E_FAIL;
  auto entry = NewOrNull<EventCallbackEntry>();
  if (!entry) return E_FAIL;
  if (nRules != 0) {
    entry->pRules = CopyRules(pRules, nRules);
    if (!entry->pRules) return E_FAIL;
    entry->nRules = nRules;
  }
  entry->pUserData = pUserData;
  entry->pfnCallback = pfnCallback;
  CriticalSectionLock lock(m_cs);
  try {
    m_Callbacks.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    return E_FAIL;
  }
  return S_OK;
}

DWORD CMediaEventRecorder::WorkerThreadProc(LPVOID pRecorder) {
  static_cast<CMediaEventRecorder*>(pRecorder)->RunWorker();
  return WORKER_EXIT_CODE;
}

void CMediaEventRecorder::RunWorker() {
  IMediaEvent* source = nullptr;
  {
    // Borrowed: Stop releases the source only after this thread has ended.
    CriticalSectionLock lock(m_cs);
    source = m_pEventSource.Get();
  }
  BOOL running = TRUE;
  while (running) {
    LONG code = 0;
    LONG_PTR param1 = 0;
    LONG_PTR param2 = 0;
    // A time-out or any other failure only leads to the running check.
    const HRESULT hr = source->GetEvent(&code, &param1, &param2, GET_EVENT_TIMEOUT_MS);
    CriticalSectionLock lock(m_cs);
    if (SUCCEEDED(hr)) HandleEventLocked(code, param1, param2);
    running = m_bRunning;
  }
}

void CMediaEventRecorder::HandleEventLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) {
  // An event whose record cannot be allocated is lost to the record and handled as unrecorded.
  const bool recorded =
      ShouldRecordLocked(lEventCode, lParam1, lParam2) && AppendRecordLocked(lEventCode, lParam1, lParam2);
  OfferToCallbacksLocked(lEventCode, lParam1, lParam2);
  if (!recorded) m_pEventSource->FreeEventParams(lEventCode, lParam1, lParam2);
}

bool CMediaEventRecorder::ShouldRecordLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) const {
  if (!m_pRecordRules) return true;
  return MatchesAny(m_pRecordRules.get(), m_nRecordRules, MediaEventRecord{lEventCode, lParam1, lParam2});
}

bool CMediaEventRecorder::AppendRecordLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) {
  if (ShouldFailAllocation()) return false;
  try {
    m_Records.push_back(MediaEventRecord{lEventCode, lParam1, lParam2});
  } catch (const std::bad_alloc&) {
    return false;
  }
  SetEvent(m_hRecordedEvent);
  return true;
}

void CMediaEventRecorder::OfferToCallbacksLocked(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) {
  // Indexes, not iterators: the list may grow while m_cs is released for a call. Entries
  // themselves live until Stop, which waits for this thread first.
  for (size_t i = 0; i < m_Callbacks.size(); ++i) {
    const EventCallbackEntry& entry = *m_Callbacks[i];
    if (entry.nRules == 0 || !entry.pRules) {
      CallReleasingLock(entry, lEventCode, lParam1, lParam2);
      continue;
    }
    for (DWORD r = 0; r < entry.nRules; ++r) {
      if (MatchEvent(lEventCode, lParam1, lParam2, entry.pRules[r]))
        CallReleasingLock(entry, lEventCode, lParam1, lParam2);
    }
  }
}

void CMediaEventRecorder::CallReleasingLock(const EventCallbackEntry& entry, LONG lEventCode, LONG_PTR lParam1,
                                       LONG_PTR lParam2) {
  LeaveCriticalSection(&m_cs);
  entry.pfnCallback(lEventCode, lParam1, lParam2, entry.pUserData);
  EnterCriticalSection(&m_cs);
}
