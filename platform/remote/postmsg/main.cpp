// postmsg: posts or sends a window message to a running program of the same user.
#include <iostream>

#include "platform/remote/postmsg/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return ombrix::remote::postmsg::RunPostmsg(args, std::cout, std::cerr);
}
