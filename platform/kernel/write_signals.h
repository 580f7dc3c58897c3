// SIGPIPE and SIGXFSZ ignored for the whole process: a write to a closed socket or pipe, or past
// the file-size limit (`ulimit -f`), then fails with EPIPE or EFBIG, and the writer reports that
// failure as any other, where the signals' default actions would end the program with no word.
// Call once, early, from the thread that starts the program.
#pragma once

namespace ombrix::kernel {

void IgnoreWriteSignals();

}  // namespace ombrix::kernel
