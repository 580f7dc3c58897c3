#include "platform/remote/postmsg/run.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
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

// The survey of the folder (of one program's endpoint with --pid), or an error line when the
// folder cannot be trusted.
std::optional<Survey> SurveyFolder(std::optional<pid_t> only, std::ostream& err) {
  const std::filesystem::path folder = SocketFolder();
  std::error_code ignored;
  if (std::filesystem::symlink_status(folder, ignored).type() == std::filesystem::file_type::not_found) {
    return Survey{};
  }
  if (const std::string problem = PrepareSocketFolder(folder, MissingFolder::Refuse); !problem.empty()) {
    err << "postmsg: " << problem << "\n";
    return std::nullopt;
  }
  return SurveyEndpoints(folder, only);
}

void SayUnanswered(const Survey& survey, std::ostream& err) {
  for (const Unanswered& endpoint : survey.unanswered) {
    err << "postmsg: process " << endpoint.pid << " (" << endpoint.socket.string()
        << ") did not answer: " << endpoint.why << "\n";
  }
}

bool Surveyed(const Survey& survey, pid_t pid) {
  const auto same = [pid](const auto& entry) { return entry.pid == pid; };
  return std::any_of(survey.processes.begin(), survey.processes.end(), same) ||
         std::any_of(survey.unanswered.begin(), survey.unanswered.end(), same);
}

void SayNoProgram(pid_t pid, std::ostream& err) {
  err << "postmsg: process " << pid << " has no endpoint here (it is not running, has no window yet, or runs with "
      << "another XDG_RUNTIME_DIR)\n";
}

int List(std::optional<pid_t> only, std::ostream& out, std::ostream& err) {
  const auto survey = SurveyFolder(only, err);
  if (!survey) return kNoWindow;
  for (const ListedWindow& listed : NewestFirst(survey->processes)) {
    out << Hex(listed.window.handle) << '\t' << listed.pid << '\t' << ListField(listed.window.className) << '\t'
        << ListField(listed.window.title) << '\n';
  }
  SayUnanswered(*survey, err);
  if (only && !Surveyed(*survey, *only)) {
    SayNoProgram(*only, err);
    return kNoWindow;
  }
  return survey->unanswered.empty() ? kDelivered : kNoWindow;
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

void SayNoTopLevel(const Command& command, std::ostream& err) {
  const WindowTarget& target = command.target;
  err << "postmsg: no top-level window " << (target.handle ? "" : "with class or title ") << TopLevelText(target);
  if (command.pid) err << " in process " << *command.pid;
  err << " (postmsg --list shows them)\n";
}

// A handle alone is refused when several programs have a window by it: each numbers its own.
bool SayIfAmbiguous(const Command& command, const Survey& survey, std::ostream& err) {
  if (!command.target.handle || command.pid) return false;
  const std::vector<pid_t> pids = ProcessesWith(survey.processes, command.target);
  if (pids.size() < 2) return false;
  err << "postmsg: " << TopLevelText(command.target) << " is a window of " << pids.size() << " programs (processes";
  for (std::size_t i = 0; i < pids.size(); ++i) err << (i == 0 ? " " : ", ") << pids[i];
  err << "): name one with --pid PID\n";
  return true;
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
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(command.waitSeconds));
  bool saidUnanswered = false;
  for (;;) {
    const auto survey = SurveyFolder(command.pid, err);
    if (!survey) return kNoWindow;
    if (!saidUnanswered && !survey->unanswered.empty()) {
      SayUnanswered(*survey, err);
      saidUnanswered = true;
    }
    if (SayIfAmbiguous(command, *survey, err)) return kBadUsage;
    const auto match = FindTarget(survey->processes, command.target);
    const bool last = std::chrono::steady_clock::now() >= deadline;
    if (match) {
      std::ostringstream quiet;
      const Outcome outcome = Deliver(command, *match, out, last ? err : quiet);
      if (outcome.attempt == Attempt::Done || last) return outcome.exitCode;
    } else if (last) {
      if (command.pid && !Surveyed(*survey, *command.pid)) {
        SayNoProgram(*command.pid, err);
      } else {
        SayNoTopLevel(command, err);
      }
      return kNoWindow;
    }
    std::this_thread::sleep_for(kWaitStep);
  }
}

}  // namespace

int RunPostmsg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseCommandLine(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    err << "postmsg: " << usage->message << "\n";
    return kBadUsage;
  }
  const Command& command = std::get<Command>(parsed);
  switch (command.kind) {
    case Command::Kind::Help:
      out << HelpText();
      return kDelivered;
    case Command::Kind::List:
      return List(command.pid, out, err);
    case Command::Kind::Deliver:
      break;
  }
  return Deliver(command, out, err);
}

}  // namespace ombrix::remote::postmsg
