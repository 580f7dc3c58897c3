// postmsg as a function: parses the arguments, talks to the endpoints in the socket folder and
// writes what the tool prints. main() only forwards to it, so tests run it in-process.
//
// Returns the exit code: 0 delivered (or listed, or help), 1 no such window or it went away (or a
// program did not answer --list), 2 bad usage (a handle alone that several programs have
// included). Any thread; blocks for at most --wait plus one survey and one exchange.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace ombrix::remote::postmsg {

int RunPostmsg(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace ombrix::remote::postmsg
