// The stand-in kernel in one include: handles and waits, critical sections, events, threads,
// tick count, last error, interlocked operations, message queues, device manager, caller trust,
// modules, file search, debug output and the platform settings.
#pragma once

#include "platform/kernel/critical_section.h"
#include "platform/kernel/debug_output.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/event.h"
#include "platform/kernel/find_file.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/host_path.h"
#include "platform/kernel/interlocked.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/module.h"
#include "platform/kernel/msg_queue.h"
#include "platform/kernel/settings.h"
#include "platform/kernel/thread.h"
#include "platform/kernel/tick_count.h"
#include "platform/kernel/trust.h"
