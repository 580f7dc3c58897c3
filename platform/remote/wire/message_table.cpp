#include "platform/remote/wire/message_table.h"

#include <algorithm>
#include <array>

namespace ombrix::remote {

namespace {

constexpr std::array kNames = {
    MessageName{"WM_NULL", 0x0000},          MessageName{"WM_SETTEXT", message::kSetText},
    MessageName{"WM_GETTEXT", message::kGetText}, MessageName{"WM_GETTEXTLENGTH", message::kGetTextLength},
    MessageName{"WM_CLOSE", 0x0010},         MessageName{"WM_KEYDOWN", 0x0100},
    MessageName{"WM_KEYUP", 0x0101},         MessageName{"WM_CHAR", 0x0102},
    MessageName{"WM_COMMAND", 0x0111},       MessageName{"WM_HSCROLL", 0x0114},
    MessageName{"WM_VSCROLL", 0x0115},       MessageName{"BM_GETCHECK", 0x00F0},
    MessageName{"BM_SETCHECK", 0x00F1},      MessageName{"BM_CLICK", 0x00F5},
    MessageName{"EM_LIMITTEXT", 0x00C5},     MessageName{"CB_GETCOUNT", 0x0146},
    MessageName{"CB_GETCURSEL", 0x0147},     MessageName{"CB_GETLBTEXT", message::kComboGetItemText},
    MessageName{"CB_GETLBTEXTLEN", message::kComboGetItemTextLength},
    MessageName{"CB_SETCURSEL", 0x014E},     MessageName{"CB_SHOWDROPDOWN", 0x014F},
    MessageName{"TBM_GETPOS", 0x0400},       MessageName{"TBM_GETRANGEMIN", 0x0401},
    MessageName{"TBM_GETRANGEMAX", 0x0402},  MessageName{"TBM_SETPOS", 0x0405},
    MessageName{"WM_USER", message::kFirstClassMessage},
};

// System messages whose wParam or lParam points at a structure, text or code in the sender's
// memory.
constexpr std::array<std::uint32_t, 27> kPointerMessages = {
    0x0001,  // WM_CREATE
    0x001A,  // WM_SETTINGCHANGE
    0x0024,  // WM_GETMINMAXINFO
    0x002B,  // WM_DRAWITEM
    0x002C,  // WM_MEASUREITEM
    0x002D,  // WM_DELETEITEM
    0x002F,  // WM_COMPAREITEM
    0x0046,  // WM_WINDOWPOSCHANGING
    0x0047,  // WM_WINDOWPOSCHANGED
    0x004A,  // WM_COPYDATA
    0x004E,  // WM_NOTIFY
    0x0053,  // WM_HELP
    0x007C,  // WM_STYLECHANGING
    0x007D,  // WM_STYLECHANGED
    0x0081,  // WM_NCCREATE
    0x0083,  // WM_NCCALCSIZE
    0x00B0,  // EM_GETSEL
    0x00B2,  // EM_GETRECT
    0x00C2,  // EM_REPLACESEL
    0x00C4,  // EM_GETLINE
    0x0113,  // WM_TIMER: DispatchMessage calls lParam as the timer procedure
    0x0140,  // CB_GETEDITSEL
    0x0143,  // CB_ADDSTRING
    0x014A,  // CB_INSERTSTRING
    0x014C,  // CB_FINDSTRING
    0x014D,  // CB_SELECTSTRING
    0x0158,  // CB_FINDSTRINGEXACT
};

}  // namespace

std::span<const MessageName> MessageNames() { return kNames; }

std::optional<std::uint32_t> MessageByName(std::string_view name) {
  const auto* found = std::find_if(kNames.begin(), kNames.end(), [&](const MessageName& m) { return m.name == name; });
  if (found == kNames.end()) return std::nullopt;
  return found->number;
}

Marshal MarshalOf(std::uint32_t message) {
  if (message == message::kSetText) return Marshal::TextIn;
  if (message == message::kGetText || message == message::kComboGetItemText) return Marshal::TextOut;
  if (std::find(kPointerMessages.begin(), kPointerMessages.end(), message) != kPointerMessages.end()) {
    return Marshal::Pointer;
  }
  return Marshal::Plain;
}

}  // namespace ombrix::remote
