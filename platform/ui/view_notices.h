// Internal: routes window tree changes to the view on the thread that runs it.
//
// The view thread is the first thread that creates a window or reads messages (until it ends or
// the view is replaced). A change made on another thread is queued and delivered by the view
// thread's message loop; the view is woken for it. Any thread; no lock is held while the view runs.
// Lock order: platform/LOCKING.md ("view notices").
#pragma once

#include "platform/win/types.h"

namespace ombrix::ui::detail {

void NoticeCreated(HWND hwnd);
void NoticeDestroyed(HWND hwnd);
void NoticeChanged(HWND hwnd);

// Claims the view for the calling thread when nobody runs it; true when it is this thread's.
bool ClaimViewThread();
bool IsViewThread();
// Called when a thread ends: gives up the claim.
void ReleaseViewThread(DWORD threadId);
// Drops queued changes and the claim, for a view just replaced.
void ResetViewThread();
// Delivers queued changes; view thread only.
void FlushViewNotices();
// Wakes the view when threadId runs it.
void WakeViewOf(DWORD threadId);

}  // namespace ombrix::ui::detail
