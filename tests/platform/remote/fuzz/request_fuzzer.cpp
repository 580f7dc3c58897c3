// libFuzzer target for the request parser and its handling: any input is refused or decodes to
// a request whose encoding is the input itself, and handling it against fake windows never
// misbehaves. Built only with clang (remote_request_fuzzer).
#include <cstdlib>

#include "../fake_windows.h"
#include "platform/remote/server/request_handler.h"
#include "platform/remote/wire/protocol.h"

using namespace ombrix::remote;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto request = DecodeRequest(bytes, nullptr);
  if (request) {
    if (EncodeRequest(*request) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) std::abort();
    testing::FakeWindows windows;
    windows.AddTopLevel(1, "OMBRIX", "Ombrix");
    windows.AddChild(1, 5, 2);
    windows.SetText(2, u"text");
    windows.SetItems(2, {u"a", u"b"});
    RequestHandler handler(windows, 10);
    (void)EncodeReply(handler.Handle(*request));
  }
  if (const auto reply = DecodeReply(bytes, nullptr)) {
    if (EncodeReply(*reply) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) std::abort();
  }
  return 0;
}
