/*
 * Turns the arguments of postmsg into a Command, or into a UsageError with the text to show.
 * Options are read up to the first argument that is not one; what follows is taken by position as
 * target, message and up to two parameters. The message is parsed before its parameters because
 * its marshalling kind decides whether LPARAM is text or a number. The small parsers only report
 * that input is bad, and ParseCommandLine words the error.
 */
#include "platform/remote/postmsg/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/remote/wire/message_table.h"

namespace ombrix::remote::postmsg {

namespace {

// One day, 86400 seconds; ParseSeconds accepts exactly this much and nothing above.
constexpr double kMaxWaitSeconds = 24 * 3600;

// The whole text must be one number that fits 64 bits: "0x1F" gives 31, while "12a" and any sign
// fail. A bare "0x" is too short for the prefix test, so it is read as decimal and fails at the x.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A non-negative number of seconds, fractions allowed.
std::optional<double> ParseSeconds(const std::string& text) {
  // Letting only digits and dots through keeps out what strtod would also take: signs, exponents,
  // hex, "inf" and "nan". The end check below then refuses "1.2.3", where strtod stops after 1.2.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value > kMaxWaitSeconds) return std::nullopt;
  return value;
}

// A process ID: a positive decimal number.
std::optional<pid_t> ParsePid(const std::string& text) {
  // Digits only, since ParseUnsigned alone would also accept "0x10".
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const auto value = ParseUnsigned(text);
  if (!value || *value == 0 || *value > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) {
    return std::nullopt;
  }
  return static_cast<pid_t>(*value);
}

// Names are tried before numbers. A number above 32 bits is refused, since the cast would cut it
// down to a different message.
std::optional<std::uint32_t> ParseMessage(const std::string& text) {
  if (auto named = MessageByName(text)) return named;
  const auto number = ParseUnsigned(text);
  if (!number || *number > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

// Fills `out` in place (an optional of the variant trips a false uninitialised-use warning).
bool ParseParameter(const std::string& text, Parameter& out) {
  // One @ is stripped and the rest is parsed as a target of its own, so "@OMBRIX" looks a window
  // up by name and "@@0x20" by handle 32.
  if (!text.empty() && text[0] == '@') {
    auto target = ParseTarget(std::string_view(text).substr(1));
    if (!target) return false;
    out = std::move(*target);
    return true;
  }
  auto number = ParseNumber(text);
  if (!number) return false;
  out = *number;
  return true;
}

UsageError Usage(std::string message) { return {std::move(message) + " (try postmsg --help)"}; }

// "WM_NOTIFY (0x4e)", or the number alone for a message without a name.
std::string Describe(std::uint32_t message) {
  char number[16];
  std::snprintf(number, sizeof number, "0x%x", message);
  const auto name = NameOfMessage(message);
  return name ? std::string(*name) + " (" + number + ")" : std::string(number);
}

// Checks that the message can be delivered as asked, before anything is contacted.
std::optional<UsageError> CheckMarshalling(const Command& command) {
  // Pointer messages are refused whether posted or sent. Text that comes back needs a send, since
  // a post has no reply to carry it.
  switch (MarshalOf(command.message)) {
    case Marshal::Pointer:
      return Usage(Describe(command.message) +
                   " is refused as unsafe: a parameter points into this program's memory, which the window cannot read");
    case Marshal::TextOut:
      if (!command.send) return Usage("this message returns text: use --send");
      break;
    case Marshal::TextIn:
    case Marshal::Plain:
      break;
  }
  return std::nullopt;
}

}  // namespace

// A negative number becomes its 64-bit two's complement, so "-1" gives 0xFFFFFFFFFFFFFFFF. The
// magnitude may be hex and may reach 2^63, that of the lowest signed 64-bit value.
std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  if (text.empty() || text[0] != '-') return ParseUnsigned(text);
  const auto magnitude = ParseUnsigned(text.substr(1));
  constexpr std::uint64_t kLargestNegative = std::uint64_t{1} << 63;
  if (!magnitude || *magnitude > kLargestNegative) return std::nullopt;
  // Negates in unsigned arithmetic, which cannot overflow as a signed negation of 2^63 would; "-0"
  // wraps back to 0.
  return ~*magnitude + 1;
}

// Splits off a child ID, then reads what is left as a handle or a name: "@0x10/5" gives handle 16
// and child 5. Handle 0 fails, and so does "/5", which leaves no name.
std::optional<WindowTarget> ParseTarget(std::string_view text) {
  WindowTarget target;
  if (const auto slash = text.rfind('/'); slash != std::string_view::npos) {
    const auto id = ParseUnsigned(text.substr(slash + 1));
    // Only a 32-bit number after the last slash is a child ID; otherwise the slash stays in the
    // name. "A/B" is thus one name, and "A/B/7" is child 7 of "A/B".
    if (id && *id <= std::numeric_limits<std::uint32_t>::max()) {
      target.childId = static_cast<std::uint32_t>(*id);
      text = text.substr(0, slash);
    }
  }
  if (!text.empty() && text[0] == '@') {
    const auto handle = ParseUnsigned(text.substr(1));
    if (!handle || *handle == 0) return std::nullopt;
    target.handle = handle;
  } else {
    target.name = std::string(text);
  }
  if (!target.handle && target.name.empty()) return std::nullopt;
  return target;
}

// Returns at the first error, and at --help without checking what follows it. Options must come
// before the target: in "OMBRIX WM_CLOSE --send" the last word is taken as WPARAM and refused.
std::variant<Command, UsageError> ParseCommandLine(const std::vector<std::string>& args) {
  Command command;
  command.kind = Command::Kind::Deliver;
  bool list = false;
  std::size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      command.kind = Command::Kind::Help;
      return command;
    }
    if (arg == "--list") {
      list = true;
    } else if (arg == "--send") {
      command.send = true;
    } else if (arg == "--wait") {
      if (i + 1 == args.size()) return Usage("--wait needs a number of seconds");
      const auto seconds = ParseSeconds(args[++i]);
      if (!seconds) return Usage("--wait needs a number of seconds, not '" + args[i] + "'");
      command.waitSeconds = *seconds;
    } else if (arg == "--pid") {
      if (i + 1 == args.size()) return Usage("--pid needs a process ID");
      const auto pid = ParsePid(args[++i]);
      if (!pid) return Usage("--pid needs a process ID, not '" + args[i] + "'");
      command.pid = *pid;
    } else if (arg == "--") {
      // Steps past the "--", so that a target which itself begins with two dashes can follow.
      ++i;
      break;
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      return Usage("unknown option '" + arg + "'");
    } else {
      break;
    }
  }
  const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  if (list) {
    if (!rest.empty() || command.send || command.waitSeconds > 0) return Usage("--list takes nothing but --pid");
    command.kind = Command::Kind::List;
    return command;
  }
  if (rest.size() < 2) return Usage("give a TARGET and a MSG, or --list");
  if (rest.size() > 4) return Usage("too many arguments");

  const auto target = ParseTarget(rest[0]);
  if (!target) return Usage("bad TARGET '" + rest[0] + "'");
  command.target = *target;
  const auto message = ParseMessage(rest[1]);
  if (!message) return Usage("unknown MSG '" + rest[1] + "'");
  command.message = *message;
  if (rest.size() > 2) {
    if (!ParseParameter(rest[2], command.wParam)) return Usage("bad WPARAM '" + rest[2] + "'");
  }
  const bool textInLParam = MarshalOf(command.message) == Marshal::TextIn;
  // An empty text must be asked for ("" as LPARAM): a forgotten one would blank the title.
  if (textInLParam && rest.size() < 4) return Usage(Describe(command.message) + " needs its text as LPARAM");
  // Stored as written, without ParseParameter, so "5" or "@OMBRIX" reaches the window as text and
  // not as a number or a handle.
  if (textInLParam) command.lParam = rest[3];
  if (rest.size() > 3 && !textInLParam) {
    if (!ParseParameter(rest[3], command.lParam)) return Usage("bad LPARAM '" + rest[3] + "'");
  }
  // Runs last, so a malformed parameter is reported before a message that cannot be delivered.
  if (auto error = CheckMarshalling(command)) return *error;
  return command;
}

// The message names, limits and defaults are spelled out by hand here, so a change to the parsers
// above or to the message table has to be repeated in this text.
std::string_view HelpText() {
  return R"(usage: postmsg [--pid PID] --list
       postmsg [--pid PID] [--wait SEC] [--send] TARGET MSG [WPARAM [LPARAM]]

Posts or sends a window message to a window of a running program of your user.

  --list     print the top-level windows, one a line: HWND<TAB>PID<TAB>CLASS<TAB>TITLE
             (newest first; PID is the program's process ID, and HWND names a window only
             within that program); a program that does not answer in time is named on
             stderr, the others' windows are listed, and the exit is 1
  --pid PID  only the program with that process ID: --list shows its windows alone, and
             TARGET is looked for among them only
  TARGET     a top-level window by class or title, the newest match first
             (e.g. "OMBRIX", "#32770", "Capture Pin"), or @HWND as --list printed it;
             programs number their windows alike, so @HWND found in several programs is
             refused unless --pid names one; TARGET/ID is that window's child control with
             the ID ("CaptureParameters/1002")
  MSG        a number (decimal or 0x...) or a name, in any case: WM_COMMAND WM_CLOSE WM_SETTEXT
             WM_GETTEXT WM_GETTEXTLENGTH WM_HSCROLL WM_VSCROLL WM_KEYDOWN WM_KEYUP WM_CHAR
             WM_NULL WM_USER BM_CLICK BM_GETCHECK BM_SETCHECK CB_GETCOUNT CB_GETCURSEL
             CB_SETCURSEL CB_GETLBTEXT CB_GETLBTEXTLEN CB_SHOWDROPDOWN TBM_GETPOS
             TBM_SETPOS TBM_GETRANGEMIN TBM_GETRANGEMAX EM_LIMITTEXT
  WPARAM, LPARAM
             numbers (decimal, -decimal or 0x...), default 0; @TARGET stands for that
             window's handle (found in the same process as TARGET)
  --send     send instead of post: wait for the window to handle it and print the result on
             one line; for WM_GETTEXT and CB_GETLBTEXT print the text instead
  --wait SEC wait up to SEC seconds for TARGET to appear
  --help     this text

Text:  WM_SETTEXT takes its text as LPARAM (UTF-8; "" for an empty one) and is always delivered as a send, even
       without --send, so the text is alive while the window reads it. WM_GETTEXT and
       CB_GETLBTEXT need --send; the program supplies the buffer (WM_GETTEXT's WPARAM, if given,
       caps it in characters, terminator included), and the text comes back as UTF-8;
       CB_GETLBTEXT of a missing item prints -1. Other standard messages whose parameters
       point into memory (WM_NOTIFY, WM_COPYDATA, CB_ADDSTRING...) are refused as unsafe.

Exit:  0 delivered or listed; 1 no such window, it went away, it did not answer a send within
       5 s, or a program did not answer --list in time; 2 bad usage, or @HWND found in
       several programs without --pid.
)";
}

}  // namespace ombrix::remote::postmsg
