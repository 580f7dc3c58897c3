// The request and reply of cross-process posting, and their strict, bounded codec.
//
// One connection carries one request frame and one reply frame (the framing is unix_socket.h's).
// Layout, all integers little-endian:
//
//   request  u8 version (2), u8 operation
//            List: nothing more
//            Post, Send: window target, u32 message, argument wParam, argument lParam
//   window   u64 handle (non-zero), u8 has-child (0 or 1), [u32 child control ID]
//   argument u8 kind: 0 number (u64) | 1 window (as above) | 2 text (u32 count, UTF-8 bytes;
//            lParam only, valid UTF-8 without NUL)
//   reply    u8 version (2), u8 status, string error, u32 window count, per window
//            {u64 handle, u64 created, string class, string title}, u64 result, u8 has-text,
//            [string text]
//   string   u32 byte count, UTF-8 bytes
//
// Decoding accepts exactly this: an unknown version, operation, kind or flag, a count beyond its
// bound, a short or over-long payload or invalid UTF-8 is refused with a reason. Handles are the
// serving process's own window handles, meaningful only there; a window's creation time is
// nanoseconds of the system's monotonic clock, so windows of different processes can be ordered.
// Version 2 added that time; a peer of another version is refused, not misread.
//
// Stateless functions on plain values; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ombrix::remote {

constexpr std::uint8_t kProtocolVersion = 2;
constexpr std::size_t kMaxRequestBytes = 64 * 1024;
constexpr std::size_t kMaxReplyBytes = 1024 * 1024;
// Text carried in a request's lParam, and text returned by a send.
constexpr std::size_t kMaxRequestTextBytes = 32 * 1024;
constexpr std::size_t kMaxReplyTextBytes = 128 * 1024;
// Per listed window: class and title are cut to this many bytes; at most this many windows.
constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kMaxListedWindows = 256;

enum class Operation : std::uint8_t { List = 1, Post = 2, Send = 3 };

enum class Status : std::uint8_t {
  Ok = 0,
  NoWindow = 1,     // the target or a window argument does not exist, or went away
  BadRequest = 2,   // malformed, oversize or inconsistent request; nothing was done
  Refused = 3,      // the peer is not our user, or the message cannot cross (it carries a pointer)
  TimedOut = 4,     // a send was queued but its window's thread did not answer in time
};

// A window of the serving process: a top-level handle, or its child control with that ID.
struct WindowRef {
  std::uint64_t handle = 0;
  std::optional<std::uint32_t> childId;
  friend bool operator==(const WindowRef&, const WindowRef&) = default;
};

// A message parameter: a number, a window's handle (resolved by the server), or text (lParam).
using Argument = std::variant<std::uint64_t, WindowRef, std::string>;

struct Request {
  Operation operation = Operation::List;
  WindowRef target;
  std::uint32_t message = 0;
  Argument wParam = std::uint64_t{0};
  Argument lParam = std::uint64_t{0};
  friend bool operator==(const Request&, const Request&) = default;
};

struct WindowInfo {
  std::uint64_t handle = 0;
  std::uint64_t createdNs = 0;  // monotonic clock at creation, comparable across processes
  std::string className;
  std::string title;
  friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

struct Reply {
  Status status = Status::Ok;
  std::string error;                // why, when status is not Ok
  std::vector<WindowInfo> windows;  // List: top-level windows, newest first
  std::int64_t result = 0;          // Send: the message's result
  std::optional<std::string> text;  // Send of a text-returning message: the text
  friend bool operator==(const Reply&, const Reply&) = default;
};

Reply ErrorReply(Status status, std::string error);

std::vector<std::uint8_t> EncodeRequest(const Request& request);
std::vector<std::uint8_t> EncodeReply(const Reply& reply);

// On failure the result is empty and *error (when given) says why.
std::optional<Request> DecodeRequest(std::span<const std::uint8_t> bytes, std::string* error);
std::optional<Reply> DecodeReply(std::span<const std::uint8_t> bytes, std::string* error);

// Well-formed UTF-8: no stray continuation, overlong form, surrogate or value beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);
// The longest prefix of valid UTF-8 text that fits in maxBytes, never splitting a character.
std::string CutUtf8(std::string_view text, std::size_t maxBytes);

std::string_view StatusName(Status status);

}  // namespace ombrix::remote
