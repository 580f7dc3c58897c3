// Point-to-point message queues: bounded FIFO queues of byte messages between threads.
//
// A queue is a kernel object (see handle.h): WaitForSingleObject on it returns WAIT_OBJECT_0
// while it holds a message. Every handle of a queue may both read and write. Named queues are
// shared within the process (creating an existing name opens it). Any thread may call these.
#pragma once

#include "platform/win/types.h"

// MSGQUEUEOPTIONS::dwFlags
constexpr DWORD MSGQUEUE_NOPRECOMMIT = 0x1;
constexpr DWORD MSGQUEUE_ALLOW_BROKEN = 0x2;
// WriteMsgQueue flags, handed back to the reader
constexpr DWORD MSGQUEUE_MSGALERT = 0x1;

struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // sizeof(MSGQUEUEOPTIONS)
  DWORD dwFlags;        // MSGQUEUE_* (accepted; no effect here)
  DWORD dwMaxMessages;  // 0: no limit on the number of queued messages
  DWORD cbMaxMessage;   // largest message in bytes; must be > 0
  BOOL bReadAccess;     // which end the creator holds (both ends may read and write here)
};
using LPMSGQUEUEOPTIONS = MSGQUEUEOPTIONS*;

// Null with ERROR_INVALID_PARAMETER for missing options, a wrong dwSize or cbMaxMessage 0.
HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options);

// Takes the oldest message into `buffer`, waiting up to `timeoutMs` (INFINITE, or 0 to poll).
// `bytesRead` receives its size and `flags` (optional) the writer's flags. Failures (FALSE):
// ERROR_TIMEOUT when no message came; ERROR_INSUFFICIENT_BUFFER when the message is larger than
// `bufferSize` (the message stays queued and *bytesRead gets its size); ERROR_INVALID_HANDLE;
// ERROR_INVALID_PARAMETER for a null buffer or bytesRead.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead,
                  DWORD timeoutMs, DWORD* flags);

// Appends a copy of `data`, waiting up to `timeoutMs` for room when dwMaxMessages is reached.
// Failures (FALSE): ERROR_INSUFFICIENT_BUFFER when `dataSize` exceeds cbMaxMessage (nothing is
// queued); ERROR_TIMEOUT when the queue stayed full; ERROR_INVALID_HANDLE;
// ERROR_INVALID_PARAMETER for null data with a non-zero size.
BOOL WriteMsgQueue(HANDLE queue, LPVOID data, DWORD dataSize, DWORD timeoutMs, DWORD flags);

// CloseHandle for queues: FALSE with ERROR_INVALID_HANDLE when the handle is not a queue.
BOOL CloseMsgQueue(HANDLE queue);

namespace ombrix::kernel::testing {

// How many threads are blocked in ReadMsgQueue on the queue right now (0 for a handle that is not
// a queue), so a test can tell that readers have reached their wait before it writes.
size_t BlockedReaderCount(HANDLE queue);

}  // namespace ombrix::kernel::testing
