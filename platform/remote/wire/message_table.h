// Window messages by name, and how each may cross between processes.
//
// Numbers are the platform's documented message values. A message whose parameters carry a
// pointer cannot be passed through as a number: the few that carry text are marshalled (text in
// for WM_SETTEXT, text out for WM_GETTEXT and CB_GETLBTEXT); the other standard pointer-carrying
// system messages are refused. Messages from WM_USER up belong to the window's class and pass
// through as numbers. Constant tables; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace ombrix::remote {

enum class Marshal : std::uint8_t {
  Plain,    // wParam and lParam are numbers or window handles
  TextIn,   // lParam is text the server keeps alive for the call (a post becomes a send)
  TextOut,  // the server supplies the buffer and returns its text; needs a send
  Pointer,  // a parameter points into the sender's memory: refused
};

struct MessageName {
  std::string_view name;
  std::uint32_t number;
};

namespace message {
constexpr std::uint32_t kSetText = 0x000C;
constexpr std::uint32_t kGetText = 0x000D;
constexpr std::uint32_t kGetTextLength = 0x000E;
constexpr std::uint32_t kComboGetItemText = 0x0148;
constexpr std::uint32_t kComboGetItemTextLength = 0x0149;
constexpr std::uint32_t kFirstClassMessage = 0x0400;  // WM_USER
}  // namespace message

// Every name that may be delivered, in table order.
std::span<const MessageName> MessageNames();
// The standard messages refused because a parameter points into the sender's memory.
std::span<const MessageName> RefusedMessageNames();
// Either kind, in any case ("wm_close" is WM_CLOSE).
std::optional<std::uint32_t> MessageByName(std::string_view name);
// The name of a number in either table (the first when WM_USER and a class message share it).
std::optional<std::string_view> NameOfMessage(std::uint32_t message);
Marshal MarshalOf(std::uint32_t message);
// Whether a class message (WM_USER and up) of a window of class `windowClass` carries a pointer,
// as the status bar's part and text messages do; such a message is refused like the system ones.
bool ClassMessageCarriesPointer(std::string_view windowClass, std::uint32_t message);

}  // namespace ombrix::remote
