// SIGINT, SIGTERM and SIGHUP as the user's request to close the program.
//
// While the handlers are installed, such a signal only records the request and wakes the thread
// that runs the view (an atomic flag and an eventfd write, both async-signal-safe). That thread
// takes the request in its message retrieval and closes the program's windows there as their user
// would (platform/ui/program_close.h), so a program ends as its own close or Exit command ends it.
//
// A second signal while the first is handled does nothing, unless it comes `grace` or more after
// the first: then the signal's default action ends the process, so a close that hangs can still be
// cut short. A signal found ignored at installation stays ignored (nohup, a background job of a
// script). Every other disposition and every thread's signal mask stay as they are; the handlers
// restart interrupted system calls (SA_RESTART), so other threads carry on undisturbed.
//
// Threads: install and restore from the thread that starts the program (or from a test), never
// concurrently with each other. The detail functions: as said at each.
#pragma once

#include <chrono>

#include "platform/ui/wake_descriptor.h"

namespace ombrix::ui {

inline constexpr std::chrono::milliseconds kTerminationGrace{5000};

// Installs the handlers (and forgets any earlier request). Does nothing while they are installed.
void CloseProgramOnTerminationSignals(std::chrono::milliseconds grace = kTerminationGrace);
// Puts back the dispositions found at installation. Does nothing when none are installed.
void RestoreTerminationSignals();

namespace detail {

// Readable once a signal asked to close; a view's wait watches it (POLLIN) and drains it. Made on
// first use, kept for the life of the process. Any thread.
const WakeDescriptor& TerminationWake();
// True when a request came since the last call. Any thread; the view thread is the one that asks.
bool TakeTerminationRequest();

}  // namespace detail
}  // namespace ombrix::ui
