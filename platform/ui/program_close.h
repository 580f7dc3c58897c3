// Internal: closing the program's windows on the view thread when a termination signal asked for
// it (platform/ui/termination_signals.h), the way their user would close them.
//
// First the modal loops in progress end, the newest first, each when it is the one running: the
// dialog gets WM_CLOSE, as from its close box (a dialog's default answer is IDCANCEL, a message
// box's its close answer); one that does not end on it is ended with IDCANCEL, since the program
// must go. When no modal dialog of the thread is left, every top-level window of the thread that
// has no owner gets WM_CLOSE posted (whose default handling destroys it); a thread without such a
// window gets WM_QUIT with code 0, which ends a loop that had nothing left to close.
//
// Threads: the view thread only, from its message retrieval; no lock is held across the calls
// into window procedures.
#pragma once

namespace ombrix::ui::detail {

// Takes a new request and carries the close one step further. Cheap when nothing was asked.
void ServeTerminationRequest();

}  // namespace ombrix::ui::detail
