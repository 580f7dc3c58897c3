// A program started by a test: stdout (and optionally stderr) read through pipes with time-outs,
// its end awaited through a process descriptor. The destructor kills a program still running.
// One test thread uses it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace ombrix::remote::testing {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
               bool captureStderr) {
    int out[2];
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (captureStderr && pipe2(err, O_CLOEXEC) != 0)) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (captureStderr) posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (env.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
    if (captureStderr) {
      close(err[1]);
      err_ = err[0];
    }
    if (pid_ > 0) pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }

  ~ChildProcess() {
    if (pid_ > 0 && !exitCode_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_, pidfd_}) {
      if (fd >= 0) close(fd);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 && pidfd_ >= 0; }
  pid_t Pid() const { return pid_; }

  // The next line of stdout without its line end; nothing on time-out or end of output.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      if (const auto end = outText_.find('\n'); end != std::string::npos) {
        std::string line = outText_.substr(0, end);
        outText_.erase(0, end + 1);
        return line;
      }
      if (!ReadSome(out_, outText_, deadline)) return std::nullopt;
    }
  }

  // Waits for the program to end; its exit code (128 + signal when killed), or nothing on time-out.
  // Collects the rest of its output.
  std::optional<int> Finish(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (out_ >= 0 && ReadSome(out_, outText_, deadline)) {
    }
    while (err_ >= 0 && ReadSome(err_, errText_, deadline)) {
    }
    pollfd entry{pidfd_, POLLIN, 0};
    if (poll(&entry, 1, Left(deadline)) <= 0) return std::nullopt;
    int status = 0;
    waitpid(pid_, &status, 0);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
  }

  const std::string& Out() const { return outText_; }
  const std::string& Err() const { return errText_; }

 private:
  static int Left(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  // Appends what arrives on fd before deadline; false at end of output or time-out.
  static bool ReadSome(int fd, std::string& text, Clock::time_point deadline) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, Left(deadline)) <= 0) return false;
    char buffer[4096];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(count));
    return true;
  }

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int out_ = -1;
  int err_ = -1;
  std::string outText_;
  std::string errText_;
  std::optional<int> exitCode_;
};

}  // namespace ombrix::remote::testing
