#include "platform/remote/wire/protocol.h"

#include <array>
#include <utility>

#include "platform/remote/wire/bytes.h"

namespace ombrix::remote {

namespace {

constexpr std::size_t kMaxErrorBytes = 1024;

enum class ArgumentKind : std::uint8_t { Number = 0, Window = 1, Text = 2 };

// Decoding state: the reader plus the first reason for refusal.
struct Decoder {
  ByteReader reader;
  std::string error;

  bool Fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool Need(bool ok, const char* what) { return ok || Fail(std::string("truncated or oversize ") + what); }
  bool Text(std::string& out, std::size_t maxBytes, const char* what) {
    if (!Need(reader.String(out, maxBytes), what)) return false;
    return IsValidUtf8(out) || Fail(std::string("invalid UTF-8 in ") + what);
  }
  bool Flag(bool& out, const char* what) {
    std::uint8_t raw = 0;
    if (!Need(reader.U8(raw), what)) return false;
    if (raw > 1) return Fail(std::string("bad flag in ") + what);
    out = raw == 1;
    return true;
  }
  bool Version() {
    std::uint8_t version = 0;
    if (!Need(reader.U8(version), "version")) return false;
    return version == kProtocolVersion || Fail("unsupported protocol version " + std::to_string(version));
  }
  bool End() { return reader.AtEnd() || Fail("trailing bytes"); }
};

void PutWindow(ByteWriter& out, const WindowRef& ref) {
  out.U64(ref.handle);
  out.U8(ref.childId ? 1 : 0);
  if (ref.childId) out.U32(*ref.childId);
}

bool GetWindow(Decoder& in, WindowRef& out) {
  bool hasChild = false;
  if (!in.Need(in.reader.U64(out.handle), "window handle")) return false;
  if (out.handle == 0) return in.Fail("null window handle");
  if (!in.Flag(hasChild, "window reference")) return false;
  if (!hasChild) return true;
  std::uint32_t id = 0;
  if (!in.Need(in.reader.U32(id), "child ID")) return false;
  out.childId = id;
  return true;
}

void PutArgument(ByteWriter& out, const Argument& argument) {
  if (const auto* number = std::get_if<std::uint64_t>(&argument)) {
    out.U8(static_cast<std::uint8_t>(ArgumentKind::Number));
    out.U64(*number);
  } else if (const auto* window = std::get_if<WindowRef>(&argument)) {
    out.U8(static_cast<std::uint8_t>(ArgumentKind::Window));
    PutWindow(out, *window);
  } else {
    out.U8(static_cast<std::uint8_t>(ArgumentKind::Text));
    out.String(std::get<std::string>(argument));
  }
}

bool GetArgument(Decoder& in, Argument& out, bool textAllowed) {
  std::uint8_t kind = 0;
  if (!in.Need(in.reader.U8(kind), "argument kind")) return false;
  switch (static_cast<ArgumentKind>(kind)) {
    case ArgumentKind::Number: {
      std::uint64_t number = 0;
      if (!in.Need(in.reader.U64(number), "number")) return false;
      out = number;
      return true;
    }
    case ArgumentKind::Window: {
      WindowRef ref;
      if (!GetWindow(in, ref)) return false;
      out = ref;
      return true;
    }
    case ArgumentKind::Text: {
      if (!textAllowed) return in.Fail("text is only allowed in lParam");
      std::string text;
      if (!in.Text(text, kMaxRequestTextBytes, "text argument")) return false;
      if (text.find('\0') != std::string::npos) return in.Fail("NUL in text argument");
      out = std::move(text);
      return true;
    }
  }
  return in.Fail("unknown argument kind " + std::to_string(kind));
}

bool GetWindowInfo(Decoder& in, WindowInfo& out) {
  return in.Need(in.reader.U64(out.handle), "window handle") &&
         in.Need(in.reader.U64(out.createdNs), "window creation time") &&
         in.Text(out.className, kMaxNameBytes, "class name") && in.Text(out.title, kMaxNameBytes, "title");
}

// Length of the UTF-8 sequence that starts at text[i], or 0 when it is not a valid one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (value < minimum || value > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

Reply ErrorReply(Status status, std::string error) {
  Reply reply;
  reply.status = status;
  reply.error = CutUtf8(error, kMaxErrorBytes);
  return reply;
}

std::vector<std::uint8_t> EncodeRequest(const Request& request) {
  ByteWriter out;
  out.U8(kProtocolVersion);
  out.U8(static_cast<std::uint8_t>(request.operation));
  if (request.operation != Operation::List) {
    PutWindow(out, request.target);
    out.U32(request.message);
    PutArgument(out, request.wParam);
    PutArgument(out, request.lParam);
  }
  return out.Take();
}

std::optional<Request> DecodeRequest(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() > kMaxRequestBytes) {
    if (error) *error = "request too large";
    return std::nullopt;
  }
  Decoder in{ByteReader(bytes), {}};
  Request request;
  std::uint8_t operation = 0;
  bool ok = in.Version() && in.Need(in.reader.U8(operation), "operation");
  if (ok) {
    request.operation = static_cast<Operation>(operation);
    switch (request.operation) {
      case Operation::List:
        break;
      case Operation::Post:
      case Operation::Send:
        ok = GetWindow(in, request.target) && in.Need(in.reader.U32(request.message), "message") &&
             GetArgument(in, request.wParam, false) && GetArgument(in, request.lParam, true);
        break;
      default:
        ok = in.Fail("unknown operation " + std::to_string(operation));
    }
  }
  if (ok) ok = in.End();
  if (!ok) {
    if (error) *error = in.error;
    return std::nullopt;
  }
  return request;
}

std::vector<std::uint8_t> EncodeReply(const Reply& reply) {
  ByteWriter out;
  out.U8(kProtocolVersion);
  out.U8(static_cast<std::uint8_t>(reply.status));
  out.String(reply.error);
  out.U32(static_cast<std::uint32_t>(reply.windows.size()));
  for (const WindowInfo& window : reply.windows) {
    out.U64(window.handle);
    out.U64(window.createdNs);
    out.String(window.className);
    out.String(window.title);
  }
  out.U64(static_cast<std::uint64_t>(reply.result));
  out.U8(reply.text ? 1 : 0);
  if (reply.text) out.String(*reply.text);
  return out.Take();
}

std::optional<Reply> DecodeReply(std::span<const std::uint8_t> bytes, std::string* error) {
  Decoder in{ByteReader(bytes), {}};
  Reply reply;
  std::uint8_t status = 0;
  std::uint32_t count = 0;
  std::uint64_t result = 0;
  bool hasText = false;
  bool ok = in.Version() && in.Need(in.reader.U8(status), "status");
  if (ok && status > static_cast<std::uint8_t>(Status::TimedOut)) ok = in.Fail("unknown status");
  ok = ok && in.Text(reply.error, kMaxErrorBytes, "error") && in.Need(in.reader.U32(count), "window count");
  if (ok && count > kMaxListedWindows) ok = in.Fail("too many windows");
  for (std::uint32_t i = 0; ok && i < count; ++i) {
    ok = GetWindowInfo(in, reply.windows.emplace_back());
  }
  ok = ok && in.Need(in.reader.U64(result), "result") && in.Flag(hasText, "text flag");
  if (ok && hasText) ok = in.Text(reply.text.emplace(), kMaxReplyTextBytes, "text");
  if (ok) ok = in.End();
  if (!ok) {
    if (error) *error = in.error;
    return std::nullopt;
  }
  reply.status = static_cast<Status>(status);
  reply.result = static_cast<std::int64_t>(result);
  return reply;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string CutUtf8(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, end);
    if (length == 0 || end + length > maxBytes) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

std::string_view StatusName(Status status) {
  static constexpr std::array<std::string_view, 5> kNames = {"ok", "no such window", "bad request", "refused",
                                                             "timed out"};
  const auto index = static_cast<std::size_t>(status);
  return index < kNames.size() ? kNames[index] : "unknown status";
}

}  // namespace ombrix::remote
