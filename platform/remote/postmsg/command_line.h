// The command line of postmsg, parsed into what to do; no side effects.
//
//   postmsg --help
//   postmsg [--pid PID] --list
//   postmsg [--pid PID] [--wait SEC] [--send] TARGET MSG [WPARAM [LPARAM]]
//
// Plain values and pure functions; any thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrix::remote::postmsg {

// A window named on the command line: a top-level window by class or title, or by the handle
// --list printed ("@0x..."), optionally its child control with an ID ("NAME/ID").
struct WindowTarget {
  std::string name;                     // empty when given by handle
  std::optional<std::uint64_t> handle;  // "@0x..." form
  std::optional<std::uint32_t> childId;
  friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};

// A WPARAM or LPARAM as given: a number, "@TARGET" (that window's handle), or WM_SETTEXT's text.
using Parameter = std::variant<std::uint64_t, WindowTarget, std::string>;

struct Command {
  enum class Kind { Help, List, Deliver };
  Kind kind = Kind::Help;
  bool send = false;
  double waitSeconds = 0;
  std::optional<pid_t> pid;  // only this program's windows are listed or targeted
  WindowTarget target;
  std::uint32_t message = 0;
  Parameter wParam = std::uint64_t{0};
  Parameter lParam = std::uint64_t{0};
};

struct UsageError {
  std::string message;
};

std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args);

// Decimal or 0x hexadecimal, optionally negative (stored as two's complement); the whole text.
std::optional<std::uint64_t> ParseNumber(std::string_view text);
// "NAME", "NAME/ID", "@HANDLE", "@HANDLE/ID".
std::optional<WindowTarget> ParseTarget(std::string_view text);

// The --help text.
std::string_view HelpText();

}  // namespace ombrix::remote::postmsg
