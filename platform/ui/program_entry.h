// The program's command line, answered by the platform before the application starts: the
// application itself reads none. --help says how to run and drive the program (the platform's
// settings, where files go, postmsg); --version names it. Anything else is bad usage. When the
// application is to start, SIGINT, SIGTERM and SIGHUP from then on close the program as its user
// would (platform/ui/termination_signals.h), so Ctrl+C ends it as its Exit command does.
//
// Call once from main, before WinMain, on the thread that will run it. Reads the environment,
// writes only to the streams given.
#pragma once

#include <optional>
#include <ostream>
#include <string_view>

namespace ombrix::ui {

struct ProgramIdentity {
  std::string_view name;     // as typed: "ombrix"
  std::string_view version;  // "1.2.3"
  std::string_view summary;  // one sentence for --help
};

// The exit code when the program should end here (0 after --help or --version, 2 for bad usage,
// with one line on `err`), or nothing to start the application, with the signal handlers installed.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramIdentity& program, std::ostream& out,
                                     std::ostream& err);

}  // namespace ombrix::ui
