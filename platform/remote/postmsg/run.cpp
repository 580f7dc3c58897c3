/*
 * Turns a parsed command into a survey of the socket folder, a lookup, an exchange with the
 * process found, and an exit code. A delivery runs in rounds until the wait is over: each round
 * surveys again, because the window or its process may have appeared since. The outcome of an
 * attempt says whether another round may follow; attempts whose message may already have reached a
 * window are not repeated.
 */
#include "platform/remote/postmsg/run.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <filesystem>
#include <thread>
#include <tuple>

#include "platform/remote/postmsg/command_line.h"
#include "platform/remote/postmsg/endpoint_survey.h"
#include "platform/remote/postmsg/resolve.h"
#include "platform/remote/wire/socket_folder.h"

namespace ombrix::remote::postmsg {

namespace {

constexpr int kDelivered = 0;
// Also the exit code for an unusable socket folder, a failed exchange, and a request that was
// refused or timed out.
constexpr int kNoWindow = 1;
constexpr int kBadUsage = 2;

constexpr std::chrono::milliseconds kPostTimeout{3000};
// A text read makes two sends, each bounded by the server's send time-out.
constexpr std::chrono::milliseconds kSendTimeout{15000};
constexpr std::chrono::milliseconds kWaitStep{100};

// Tabs and line ends in a name would break the one-window-a-line listing.
std::string ListField(std::string text) {
  // Replaced one for one by spaces, so a title "a\tb" is listed as "a b" and a line keeps its
  // three fields.
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string Hex(std::uint64_t value) {
  // The longest value needs 19 characters: "0x", 16 digits and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// The survey of the folder, or an error line when the folder cannot be trusted.
std::optional<Survey> SurveyFolder(std::ostream& err) {
  const std::filesystem::path folder = SocketFolder();
  std::error_code ignored;
  // A missing folder is an empty survey, not an error: --list prints nothing and returns 0, and a
  // waiting delivery goes on to its next round. symlink_status does not follow links, so a
  // dangling link does not count as missing and goes on to the check below.
  if (std::filesystem::symlink_status(folder, ignored).type() == std::filesystem::file_type::not_found) {
    return Survey{};
  }
  // Checked before the survey, which connects to the sockets it finds in the folder and removes
  // stale ones.
  if (const std::string problem = PrepareSocketFolder(folder, MissingFolder::Refuse); !problem.empty()) {
    err << "postmsg: " << problem << "\n";
    return std::nullopt;
  }
  Survey survey = SurveyEndpoints(folder);
  for (const std::string& problem : survey.problems) err << "postmsg: " << problem << "\n";
  return survey;
}

// Endpoints that could not be asked are reported on err but leave the exit code at 0; the windows
// of the others are still listed.
int List(std::ostream& out, std::ostream& err) {
  const auto survey = SurveyFolder(err);
  if (!survey) return kNoWindow;
  for (const WindowInfo& window : NewestFirst(survey->processes)) {
    out << Hex(window.handle) << '\t' << ListField(window.className) << '\t' << ListField(window.title) << '\n';
  }
  return kDelivered;
}

// A parameter as it goes on the wire; window parameters are looked up in the target's process.
// False when such a window is not there.
bool ToArgument(const Parameter& parameter, const ProcessWindows& process, Argument& out) {
  if (const auto* number = std::get_if<std::uint64_t>(&parameter)) {
    out = *number;
  } else if (const auto* text = std::get_if<std::string>(&parameter)) {
    out = *text;
  } else if (auto window = FindIn(process, std::get<WindowTarget>(parameter))) {
    // A child ID in the parameter is not checked here; the serving process looks it up.
    out = *window;
  } else {
    return false;
  }
  return true;
}

// NotYet lets the caller try again while time is left; Done ends the run, whether the attempt
// succeeded or failed.
enum class Attempt { Done, NotYet };

struct Outcome {
  Attempt attempt = Attempt::Done;
  int exitCode = kDelivered;
};

// How a TARGET reads in messages: NAME, @HANDLE, and "/ID" for a child.
std::string TopLevelText(const WindowTarget& target) {
  return target.handle ? "@" + Hex(*target.handle) : "'" + target.name + "'";
}

void SayNoTopLevel(const WindowTarget& target, std::ostream& err) {
  err << "postmsg: no top-level window " << (target.handle ? "" : "with class or title ") << TopLevelText(target)
      << " (postmsg --list shows them)\n";
}

// Makes one attempt at a window already found. The overload below repeats it while the outcome is
// NotYet and the wait lasts.
Outcome Deliver(const Command& command, const Match& match, std::ostream& out, std::ostream& err) {
  Request request;
  request.operation = command.send ? Operation::Send : Operation::Post;
  request.target = match.window;
  request.message = command.message;
  for (const auto& [parameter, argument, name] : {std::tuple{&command.wParam, &request.wParam, "WPARAM"},
                                                  std::tuple{&command.lParam, &request.lParam, "LPARAM"}}) {
    // A number or a text cannot fail here, so the parameter read back for the error line is sure
    // to hold a WindowTarget.
    if (!ToArgument(*parameter, *match.process, *argument)) {
      err << "postmsg: no top-level window " << TopLevelText(std::get<WindowTarget>(*parameter)) << " for " << name
          << " (postmsg --list shows them)\n";
      return {Attempt::Done, kNoWindow};
    }
  }

  ExchangeFailure failure;
  const auto reply = Exchange(match.process->socket, request, command.send ? kSendTimeout : kPostTimeout, &failure);
  if (!reply) {
    err << "postmsg: process " << match.process->pid << ": " << failure.text << "\n";
    // Done rather than NotYet: the request may have been carried out although its reply was lost,
    // and a repeat could deliver the message twice.
    return {Attempt::Done, kNoWindow};
  }
  switch (reply->status) {
    case Status::Ok:
      // A post prints nothing. A send prints the text if the reply has one, else the number: a
      // title "Notes" prints Notes, a plain result of 5 prints 5.
      if (command.send) out << (reply->text ? *reply->text : std::to_string(reply->result)) << "\n";
      return {Attempt::Done, kDelivered};
    case Status::NoWindow:
      // Nothing was delivered: a window still being built (a child not made yet) may appear.
      if (command.target.childId) {
        err << "postmsg: " << TopLevelText(command.target) << " has no child window with ID " << *command.target.childId
            << " (" << reply->error << ")\n";
      } else {
        err << "postmsg: " << reply->error << "\n";
      }
      return {Attempt::NotYet, kNoWindow};
    // The message and its parameters do not fit together, for example text given to a message that
    // takes numbers. That lies in the command line, so waiting would not help.
    case Status::BadRequest:
      err << "postmsg: " << reply->error << "\n";
      return {Attempt::Done, kBadUsage};
    // Not retried either: a send that timed out may still have reached the window.
    case Status::Refused:
    case Status::TimedOut:
      break;
  }
  err << "postmsg: " << reply->error << "\n";
  return {Attempt::Done, kNoWindow};
}

int Deliver(const Command& command, std::ostream& out, std::ostream& err) {
  // The wait is a floating-point count of seconds, which needs the explicit cast to the clock's
  // ticks: 0.25 becomes 250 ms. With 0 the deadline has passed by the first check, which leaves a
  // single round.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(command.waitSeconds));
  for (;;) {
    const auto survey = SurveyFolder(err);
    if (!survey) return kNoWindow;
    const auto match = FindTarget(survey->processes, command.target);
    // Read after the survey, so the time the survey took counts against the wait, and before the
    // attempt, so a round begun in time is followed by another if it ends in NotYet.
    const bool last = std::chrono::steady_clock::now() >= deadline;
    if (match) {
      std::ostringstream quiet;
      const Outcome outcome = Deliver(command, *match, out, last ? err : quiet);
      if (outcome.attempt == Attempt::Done || last) return outcome.exitCode;
    } else if (last) {
      SayNoTopLevel(command.target, err);
      return kNoWindow;
    }
    // With --wait 1 there are at most ten of these pauses before the last round.
    std::this_thread::sleep_for(kWaitStep);
  }
}

}  // namespace

int RunPostmsg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "postmsg: " << usage->message << "\n";
    // Returns before the socket folder is looked at.
    return kBadUsage;
  }
  const Command& command = std::get<Command>(parsed);
  switch (command.kind) {
    case Command::Kind::Help:
      out << HelpText();
      return kDelivered;
    case Command::Kind::List:
      return List(out, err);
    case Command::Kind::Deliver:
      break;
  }
  return Deliver(command, out, err);
}

}  // namespace ombrix::remote::postmsg
