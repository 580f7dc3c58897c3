/*
 * Installs SIG_IGN for two signals through sigaction, without keeping the dispositions that were
 * set before.
 */
#include "platform/kernel/write_signals.h"

#include <csignal>
#include <initializer_list>

namespace ombrix::kernel {

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : {SIGPIPE, SIGXFSZ}) sigaction(signal, &ignore, nullptr);
}

}  // namespace ombrix::kernel
