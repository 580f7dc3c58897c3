#include "platform/remote/server/request_handler.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/remote/wire/message_table.h"
#include "platform/win/wstring.h"

namespace ombrix::remote {

namespace {

constexpr LRESULT kComboError = -1;  // CB_ERR

// The wire carries handles as 64-bit numbers; going through UINT_PTR makes them pointer-sized
// before the cast.
HWND ToHwnd(std::uint64_t handle) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle)); }
std::uint64_t FromHwnd(HWND hwnd) { return reinterpret_cast<UINT_PTR>(hwnd); }

// The optional keeps a numeric answer, which has no text, apart from a text that is empty.
Reply Answered(LRESULT result, std::optional<std::string> text = std::nullopt) {
  Reply reply;
  reply.result = result;
  reply.text = std::move(text);
  return reply;
}

// The text in buffer up to its first terminator, as UTF-8.
std::string BufferText(const std::vector<WCHAR>& buffer) {
  // Without a terminator the search stops at the buffer's end and the whole buffer is converted.
  // The units O, K, 0, x give "OK".
  const auto end = std::find(buffer.begin(), buffer.end(), u'\0');
  return WideToUtf8(std::u16string_view(buffer.data(), static_cast<std::size_t>(end - buffer.begin())));
}

}  // namespace

Reply RequestHandler::Handle(const Request& request) {
  if (request.operation == Operation::List) return List();
  return Deliver(request);
}

Reply RequestHandler::List() {
  Reply reply;
  reply.windows = windows_.TopLevelWindows();
  // Keeps the front of the list, in the order the window access gives it.
  if (reply.windows.size() > kMaxListedWindows) reply.windows.resize(kMaxListedWindows);
  return reply;
}

HWND RequestHandler::Resolve(const WindowRef& ref) {
  // Fetched anew for each lookup, so a handle from an earlier listing is compared with the windows
  // of this moment. A child's own handle is not in this list; children are reached through their
  // parent and an ID.
  const std::vector<WindowInfo> topLevel = windows_.TopLevelWindows();
  const bool known = std::any_of(topLevel.begin(), topLevel.end(), [&](const WindowInfo& w) { return w.handle == ref.handle; });
  if (!known) return nullptr;
  if (!ref.childId) return ToHwnd(ref.handle);
  return windows_.ChildById(ToHwnd(ref.handle), static_cast<int>(*ref.childId));
}

Reply RequestHandler::Deliver(const Request& request) {
  const HWND target = Resolve(request.target);
  if (target == nullptr) return ErrorReply(Status::NoWindow, "no such window");

  // Numbers and window arguments become the raw parameters; text stays apart for marshalling.
  UINT_PTR raw[2] = {0, 0};
  const std::string* text = nullptr;
  const Argument* arguments[2] = {&request.wParam, &request.lParam};
  for (int i = 0; i < 2; ++i) {
    if (const auto* number = std::get_if<std::uint64_t>(arguments[i])) {
      raw[i] = static_cast<UINT_PTR>(*number);
    } else if (const auto* ref = std::get_if<WindowRef>(arguments[i])) {
      const HWND hwnd = Resolve(*ref);
      if (hwnd == nullptr) return ErrorReply(Status::NoWindow, "no such window for a parameter");
      raw[i] = FromHwnd(hwnd);
    } else {
      text = &std::get<std::string>(*arguments[i]);
    }
  }

  const UINT message = request.message;
  const bool send = request.operation == Operation::Send;
  switch (MarshalOf(message)) {
    case Marshal::Pointer:
      return ErrorReply(Status::Refused, "message " + std::to_string(message) + " carries a pointer");
    case Marshal::TextIn:
      if (text == nullptr) return ErrorReply(Status::BadRequest, "WM_SETTEXT takes its text as lParam");
      return SendText(target, message, *text);
    case Marshal::TextOut:
      if (!send) return ErrorReply(Status::Refused, "a text-returning message needs a send");
      if (text != nullptr) return ErrorReply(Status::BadRequest, "this message takes no text");
      return message == message::kGetText ? ReadWindowText(target, raw[0]) : ReadComboItem(target, raw[0]);
    case Marshal::Plain:
      if (ClassMessageCarriesPointer(windows_.ClassOf(target), message))
        return ErrorReply(Status::Refused, "message " + std::to_string(message) + " carries a pointer for this window");
      break;
  }
  if (text != nullptr) return ErrorReply(Status::BadRequest, "only WM_SETTEXT takes text");
  const auto lParam = static_cast<LPARAM>(raw[1]);
  return send ? SendPlain(target, message, raw[0], lParam) : PostPlain(target, message, raw[0], lParam);
}

Reply RequestHandler::PostPlain(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  // A post has no result to report; 0 stands in its place.
  if (windows_.Post(target, message, wParam, lParam)) return Answered(0);
  // Asked after the failure, because the window may have been destroyed since it was resolved.
  if (!windows_.IsWindow(target)) return ErrorReply(Status::NoWindow, "the window went away");
  return ErrorReply(Status::Refused, "the message could not be queued");
}

// Asks again whether the window exists instead of relying on the outcome alone. A time-out gives
// TimedOut if the window is still there and NoWindow if not; Gone gives Refused if it is still
// there and NoWindow if not.
std::optional<Reply> RequestHandler::Failed(const SendOutcome& outcome, HWND target) {
  switch (outcome.kind) {
    case SendOutcome::Kind::Answered:
      return std::nullopt;
    case SendOutcome::Kind::TimedOut:
      if (!windows_.IsWindow(target)) break;
      return ErrorReply(Status::TimedOut, "the window did not answer within " + std::to_string(sendTimeoutMs_) + " ms");
    case SendOutcome::Kind::Gone:
      if (windows_.IsWindow(target)) return ErrorReply(Status::Refused, "the message could not be delivered");
      break;
  }
  return ErrorReply(Status::NoWindow, "the window went away");
}

Reply RequestHandler::SendPlain(HWND target, UINT message, WPARAM wParam, LPARAM lParam) {
  const SendOutcome outcome = windows_.Send(target, message, wParam, lParam, sendTimeoutMs_);
  if (auto failure = Failed(outcome, target)) return *failure;
  return Answered(outcome.result);
}

Reply RequestHandler::SendText(HWND target, UINT message, const std::string& text) {
  // Lives in this frame until the send returns: the window's thread reads it during the call.
  const std::u16string wide = Utf8ToWide(text);
  const SendOutcome outcome = windows_.Send(target, message, 0, reinterpret_cast<LPARAM>(wide.c_str()), sendTimeoutMs_);
  if (auto failure = Failed(outcome, target)) return *failure;
  return Answered(outcome.result);
}

Reply RequestHandler::ReadWindowText(HWND target, WPARAM capacity) {
  // This send and the one below each have the full time-out, so a read can take twice
  // sendTimeoutMs_.
  const SendOutcome length = windows_.Send(target, message::kGetTextLength, 0, 0, sendTimeoutMs_);
  if (auto failure = Failed(length, target)) return *failure;
  // The buffer is sized for the longest text we return, not for the length just read, so text
  // that grew between the two calls is cut rather than written past the end.
  WPARAM units = static_cast<WPARAM>(std::clamp<LRESULT>(length.result, 0, kMaxTextUnits)) + 1;
  // Like the size in WM_GETTEXT, capacity counts the terminator, and 0 means the caller set no
  // limit. A text of 11 units gives 12; a capacity of 5 lowers that to 5, which is 4 units of text
  // and the terminator.
  if (capacity != 0) units = std::min(units, capacity);
  // Zero-filled, so a window that copies nothing yields an empty text.
  std::vector<WCHAR> buffer(kMaxTextUnits + 1, u'\0');
  const SendOutcome copied = windows_.Send(target, message::kGetText, units, reinterpret_cast<LPARAM>(buffer.data()), sendTimeoutMs_);
  if (auto failure = Failed(copied, target)) return *failure;
  // Limits the search for the terminator to the size the window was told.
  buffer.resize(units);
  return Answered(copied.result, BufferText(buffer));
}

Reply RequestHandler::ReadComboItem(HWND target, WPARAM index) {
  const SendOutcome length = windows_.Send(target, message::kComboGetItemTextLength, index, 0, sendTimeoutMs_);
  if (auto failure = Failed(length, target)) return *failure;
  // A negative length means there is no such item. It is passed on as an ordinary result without
  // text, so the client prints -1.
  if (length.result < 0) return Answered(kComboError);
  // CB_GETLBTEXT has no buffer size: the buffer holds the longest item we accept, so an item
  // that changed between the two calls cannot overrun it.
  if (length.result > kMaxTextUnits) return ErrorReply(Status::Refused, "the item text is too long");
  // One unit more than the longest length let through, for the terminator.
  std::vector<WCHAR> buffer(kMaxTextUnits + 1, u'\0');
  const SendOutcome copied = windows_.Send(target, message::kComboGetItemText, index, reinterpret_cast<LPARAM>(buffer.data()), sendTimeoutMs_);
  if (auto failure = Failed(copied, target)) return *failure;
  // Checked again, since the item may have been removed after its length was read.
  if (copied.result < 0) return Answered(kComboError);
  return Answered(copied.result, BufferText(buffer));
}

}  // namespace ombrix::remote
