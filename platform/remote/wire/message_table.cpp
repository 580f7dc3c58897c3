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
// memory. Named, so that a refusal can say which message it refused.
constexpr std::array kPointerMessages = {
    MessageName{"WM_CREATE", 0x0001},
    MessageName{"WM_SETTINGCHANGE", 0x001A},
    MessageName{"WM_GETMINMAXINFO", 0x0024},
    MessageName{"WM_DRAWITEM", 0x002B},
    MessageName{"WM_MEASUREITEM", 0x002C},
    MessageName{"WM_DELETEITEM", 0x002D},
    MessageName{"WM_COMPAREITEM", 0x002F},
    MessageName{"WM_WINDOWPOSCHANGING", 0x0046},
    MessageName{"WM_WINDOWPOSCHANGED", 0x0047},
    MessageName{"WM_COPYDATA", 0x004A},
    MessageName{"WM_NOTIFY", 0x004E},
    MessageName{"WM_HELP", 0x0053},
    MessageName{"WM_STYLECHANGING", 0x007C},
    MessageName{"WM_STYLECHANGED", 0x007D},
    MessageName{"WM_NCCREATE", 0x0081},
    MessageName{"WM_NCCALCSIZE", 0x0083},
    MessageName{"EM_GETSEL", 0x00B0},
    MessageName{"EM_GETRECT", 0x00B2},
    MessageName{"EM_REPLACESEL", 0x00C2},
    MessageName{"EM_GETLINE", 0x00C4},
    MessageName{"WM_TIMER", 0x0113},  // DispatchMessage calls lParam as the timer procedure
    MessageName{"CB_GETEDITSEL", 0x0140},
    MessageName{"CB_ADDSTRING", 0x0143},
    MessageName{"CB_INSERTSTRING", 0x014A},
    MessageName{"CB_FINDSTRING", 0x014C},
    MessageName{"CB_SELECTSTRING", 0x014D},
    MessageName{"CB_FINDSTRINGEXACT", 0x0158},
    MessageName{"CB_DIR", 0x0145},
    MessageName{"CB_GETDROPPEDCONTROLRECT", 0x0152},
};

struct ClassPointerMessages {
  std::string_view windowClass;
  std::array<std::uint32_t, 5> messages;  // unused slots are 0
};

// Class messages whose wParam or lParam points into the sender's memory, by window class.
constexpr std::array kClassPointerMessages = {
    // SB_SETPARTS, SB_GETPARTS, SB_GETRECT, SB_SETTEXTW, SB_GETTEXTW
    ClassPointerMessages{"msctls_statusbar32", {0x0404, 0x0406, 0x040A, 0x040B, 0x040D}},
    // TBM_GETTHUMBRECT, TBM_GETCHANNELRECT
    ClassPointerMessages{"msctls_trackbar32", {0x0419, 0x041A, 0, 0, 0}},
};

bool SameName(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

template <typename Table>
const MessageName* FindName(const Table& table, std::string_view name) {
  const auto* found = std::find_if(table.begin(), table.end(), [&](const MessageName& m) { return SameName(m.name, name); });
  return found == table.end() ? nullptr : found;
}

}  // namespace

std::span<const MessageName> MessageNames() { return kNames; }

std::span<const MessageName> RefusedMessageNames() { return kPointerMessages; }

std::optional<std::uint32_t> MessageByName(std::string_view name) {
  const MessageName* found = FindName(kNames, name);
  if (found == nullptr) found = FindName(kPointerMessages, name);
  if (found == nullptr) return std::nullopt;
  return found->number;
}

std::optional<std::string_view> NameOfMessage(std::uint32_t message) {
  for (std::span<const MessageName> table : {MessageNames(), RefusedMessageNames()}) {
    for (const MessageName& m : table) {
      if (m.number == message) return m.name;
    }
  }
  return std::nullopt;
}

bool ClassMessageCarriesPointer(std::string_view windowClass, std::uint32_t message) {
  if (message < message::kFirstClassMessage) return false;
  for (const ClassPointerMessages& entry : kClassPointerMessages) {
    if (!SameName(entry.windowClass, windowClass)) continue;
    return std::find(entry.messages.begin(), entry.messages.end(), message) != entry.messages.end();
  }
  return false;
}

Marshal MarshalOf(std::uint32_t message) {
  if (message == message::kSetText) return Marshal::TextIn;
  if (message == message::kGetText || message == message::kComboGetItemText) return Marshal::TextOut;
  if (std::any_of(kPointerMessages.begin(), kPointerMessages.end(), [&](const MessageName& m) { return m.number == message; })) {
    return Marshal::Pointer;
  }
  return Marshal::Plain;
}

}  // namespace ombrix::remote
