// Carries out one decoded request against the process's windows and builds its reply.
//
// The request is checked whole before anything is done: a window that does not exist, text where
// a number belongs or a message that carries a pointer gives an error reply and no message is
// posted or sent. Text-carrying messages are marshalled here: WM_SETTEXT's text lives in this
// object's frame for the whole send (a post of it is turned into a send, so no pointer outlives
// the call); WM_GETTEXT and CB_GETLBTEXT get a bounded buffer sized by their length message.
//
// Lifetime: borrows the window access, which must outlive it. Threads: the server thread.
#pragma once

#include <optional>

#include "platform/remote/server/window_access.h"
#include "platform/remote/wire/protocol.h"

namespace ombrix::remote {

// Longest text, in UTF-16 units, read back from a window or combo box item.
constexpr int kMaxTextUnits = 32767;

class RequestHandler {
 public:
  RequestHandler(IWindowAccess& windows, DWORD sendTimeoutMs) : windows_(windows), sendTimeoutMs_(sendTimeoutMs) {}

  Reply Handle(const Request& request);

 private:
  Reply List();
  Reply Deliver(const Request& request);
  // A top-level window of this process, or its child by ID; null when there is none.
  HWND Resolve(const WindowRef& ref);
  Reply PostPlain(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
  Reply SendPlain(HWND target, UINT message, WPARAM wParam, LPARAM lParam);
  Reply SendText(HWND target, UINT message, const std::string& text);
  Reply ReadWindowText(HWND target, WPARAM capacity);
  Reply ReadComboItem(HWND target, WPARAM index);
  // The reply for a send that did not come back, or nothing when it was answered.
  std::optional<Reply> Failed(const SendOutcome& outcome, HWND target);

  IWindowAccess& windows_;
  DWORD sendTimeoutMs_;
};

}  // namespace ombrix::remote
