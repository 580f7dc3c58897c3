// MessageBoxW: a real modal dialog built from a template sized to its text, with the stock icon
// of its MB_ICON* type left of the text.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/window.h"

namespace {

struct ButtonSet {
  UINT type;
  std::vector<std::pair<int, const char16_t*>> buttons;
};

const std::vector<ButtonSet>& ButtonSets() {
  static const std::vector<ButtonSet> kSets = {
      {MB_OK, {{IDOK, u"OK"}}},
      {MB_OKCANCEL, {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}},
      {MB_ABORTRETRYIGNORE, {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}}},
      {MB_YESNOCANCEL, {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}}},
      {MB_YESNO, {{IDYES, u"&Yes"}, {IDNO, u"&No"}}},
      {MB_RETRYCANCEL, {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}},
  };
  return kSets;
}

const ButtonSet& SetFor(UINT type) {
  for (const ButtonSet& s : ButtonSets()) {
    if (s.type == (type & MB_TYPEMASK)) return s;
  }
  return ButtonSets().front();
}

// The stock icon of the box's MB_ICON* bits, or null for none.
LPCWSTR StockIconFor(UINT type) {
  struct IconType {
    UINT bits;
    LPCWSTR icon;
  };
  static const IconType kIcons[] = {
      {MB_ICONHAND, IDI_HAND},
      {MB_ICONQUESTION, IDI_QUESTION},
      {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
      {MB_ICONASTERISK, IDI_ASTERISK},
  };
  for (const IconType& i : kIcons) {
    if (i.bits == (type & MB_ICONMASK)) return i.icon;
  }
  return nullptr;
}

// What the box's procedure is given: its buttons and its icon (null: none).
struct BoxSetup {
  const ButtonSet* buttons;
  LPCWSTR icon;
};

const ButtonSet& ButtonsOf(HWND box) {
  return *reinterpret_cast<const BoxSetup*>(GetWindowLongPtrW(box, DWL_USER))->buttons;
}

// Closing answers Cancel when there is one, else the only button; otherwise it is refused.
int CloseAnswer(const ButtonSet& set) {
  for (auto& [id, text] : set.buttons) {
    if (id == IDCANCEL) return IDCANCEL;
  }
  return set.buttons.size() == 1 ? set.buttons.front().first : 0;
}

INT_PTR MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWL_USER, lParam);
      if (LPCWSTR icon = reinterpret_cast<const BoxSetup*>(lParam)->icon) {
        SendDlgItemMessageW(box, kMessageBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
      }
      RECT r{};
      GetWindowRect(box, &r);
      const int w = r.right - r.left, h = r.bottom - r.top;
      SetWindowPos(box, nullptr, std::max(0, (kScreenWidth - w) / 2), std::max(0, (kScreenHeight - h) / 2), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER);
      // The default button has the focus, so Enter and Space both press it.
      const LRESULT def = SendMessageW(box, DM_GETDEFID, 0, 0);
      if (HIWORD(static_cast<DWORD_PTR>(def)) == DC_HASDEFID) {
        if (HWND button = GetDlgItem(box, LOWORD(static_cast<DWORD_PTR>(def)))) {
          SetFocus(button);
          return FALSE;
        }
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const ButtonSet* set = &ButtonsOf(box);
      const int id = LOWORD(wParam);
      int answer = 0;
      for (auto& [buttonId, text] : set->buttons) {
        if (buttonId == id) answer = id;
      }
      // Escape asks for Cancel; a box without that button answers as its close box does.
      if (answer == 0 && id == IDCANCEL) answer = CloseAnswer(*set);
      if (answer != 0) EndDialog(box, answer);
      return TRUE;
    }
    case WM_CLOSE: {
      if (int answer = CloseAnswer(ButtonsOf(box))) EndDialog(box, answer);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Layout in dialog units: a 7-unit margin all round; the icon (32 x 32 pixels at the 8-point
// base units) at the top left, the text beside it, the buttons centred below both.
constexpr short kMargin = 7;
constexpr short kIconCx = 21;
constexpr short kIconCy = 20;
constexpr short kButtonCx = 50;
constexpr short kButtonCy = 14;
constexpr short kButtonGap = 6;

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  const ButtonSet& set = SetFor(type);
  const BoxSetup setup{&set, StockIconFor(type)};
  const std::u16string body = text ? text : u"";
  // Size the text in dialog units: 5 per character (the base unit is 4 per average character; the
  // view's proportional font runs wider on capitals and wide letters, and a cut line would wrap
  // into the buttons), 8 per line.
  size_t lines = 1, longest = 0, current = 0;
  for (char16_t c : body) {
    if (c == u'\n') {
      ++lines;
      current = 0;
    } else if (c != u'\r') {
      longest = std::max(longest, ++current);
    }
  }
  const short buttonCount = static_cast<short>(set.buttons.size());
  const short textWidth = static_cast<short>(std::clamp<size_t>(longest * 5, 40, 400));
  const short textHeight = static_cast<short>(std::min<size_t>(lines, 30) * 8);
  const short textX = setup.icon ? static_cast<short>(kMargin + kIconCx + kMargin) : kMargin;
  const short bodyHeight = setup.icon ? std::max(textHeight, kIconCy) : textHeight;
  const short buttonsWidth = static_cast<short>(buttonCount * kButtonCx + (buttonCount - 1) * kButtonGap);
  const short width = static_cast<short>(std::max<int>(textX + textWidth, kMargin + buttonsWidth) + kMargin);
  const short buttonsY = static_cast<short>(kMargin + bodyHeight + kMargin);

  ombrix::ui::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = width;
  t.cy = static_cast<short>(buttonsY + kButtonCy + kMargin);
  t.caption = caption ? caption : u"Error";
  t.fontName = u"MS Shell Dlg";
  t.pointSize = 8;
  if (setup.icon) {
    t.items.push_back({WC_STATIC, 0, u"", static_cast<WORD>(kMessageBoxIconId), SS_ICON | WS_VISIBLE, 0, kMargin,
                       kMargin, kIconCx, kIconCy});
  }
  t.items.push_back({WC_STATIC, 0, body, static_cast<WORD>(kMessageBoxTextId), SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0,
                     textX, kMargin, textWidth, textHeight});
  const UINT defaultIndex = (type >> 8) & 0x3;
  short x = static_cast<short>((width - buttonsWidth) / 2);
  for (size_t i = 0; i < set.buttons.size(); ++i) {
    const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.items.push_back({WC_BUTTON, 0, set.buttons[i].second, static_cast<WORD>(set.buttons[i].first),
                       kind | WS_VISIBLE | WS_TABSTOP, 0, x, buttonsY, kButtonCx, kButtonCy});
    x = static_cast<short>(x + kButtonCx + kButtonGap);
  }
  const INT_PTR answer = DialogBoxIndirectParamW(nullptr, &t, owner, MessageBoxProc,
                                                 reinterpret_cast<LPARAM>(const_cast<BoxSetup*>(&setup)));
  return answer < 0 ? 0 : static_cast<int>(answer);
}
