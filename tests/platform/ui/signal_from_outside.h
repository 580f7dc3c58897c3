// Raises a signal on a thread of its own once a condition holds and the constructing thread sleeps
// in a wait, so the test sees a blocked wait woken. The handler then runs on that other thread, as
// it may for a signal from outside: the wait is woken by the handler's wake alone, not by an
// interrupted system call. After a bound it raises anyway, so a wait that never blocks fails in
// the test, not here.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

namespace ombrix::ui::testing {

// The scheduler state of a thread of this process ('S' while it sleeps in a wait).
inline char StateOf(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name = line.rfind(')');
  return name == std::string::npos || name + 2 >= line.size() ? '?' : line[name + 2];
}

class SignalFromOutside {
 public:
  explicit SignalFromOutside(int signal, std::function<bool()> ready = [] { return true; })
      : waiter_(gettid()), thread_([this, signal, ready] {
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (!(ready() && StateOf(waiter_) == 'S') && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          raise(signal);  // to this thread only
        }) {}
  ~SignalFromOutside() { thread_.join(); }
  SignalFromOutside(const SignalFromOutside&) = delete;
  SignalFromOutside& operator=(const SignalFromOutside&) = delete;

 private:
  const pid_t waiter_;
  std::thread thread_;
};

}  // namespace ombrix::ui::testing
