// The process's endpoint for cross-process posting: a Unix socket in a folder only our user can
// open, through which another program of the same user lists our top-level windows and posts or
// sends them messages.
//
// Lifetime: opened once per process, when the first top-level window is created (the whole
// platform installs StartEndpoint as the windowing core's first-top-level-window observer);
// removed by StopEndpoint() or at exit. Threads: StartEndpoint() and StopEndpoint() may be called from any
// thread; the server runs on a thread of its own and reaches windows only through the window
// API, so posted messages go through the window's queue and sent ones are handled by the
// window's own thread.
// Lock order: platform/LOCKING.md ("endpoint").
#pragma once

namespace ombrix::remote {

// Opens the endpoint and starts its server thread. Idempotent: later calls do nothing (also after
// a failure). A failure is one line on stderr ("ombrix: ...") and the process goes on without it.
void StartEndpoint();

// Stops the server thread and removes the socket. Safe to call when nothing was started, and
// more than once. After a stop, StartEndpoint() opens a fresh endpoint.
void StopEndpoint();

}  // namespace ombrix::remote
