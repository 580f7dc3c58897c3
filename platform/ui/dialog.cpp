// Dialogs from templates: creation, the nested modal loop, EndDialog and default dialog handling
// (the dialog keyboard is in dialog_keys.cpp).
#include "platform/ui/dialog.h"

#include <optional>
#include <utility>

#include "platform/kernel/last_error.h"
#include "platform/ui/builtin_procs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_buttons.h"
#include "platform/ui/message_pump.h"
#include "platform/ui/thread_queue.h"
#include "platform/ui/view_notices.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;
using ombrix::ui::DialogTemplate;

namespace {

// Used when the template lacks DS_SETFONT; DialogBaseUnits turns it into 6 x 13 pixels.
constexpr WORD kSystemFontPointSize = 8;

// A class name wins over the atom, and an atom outside the table gives null. The result may point
// into the item's own string, so it must not outlive the item.
LPCWSTR ClassOfItem(const ombrix::ui::DialogItemTemplate& item) {
  struct Atom {
    WORD atom;
    LPCWSTR name;
  };
  static constexpr Atom kAtoms[] = {
      {ombrix::ui::kButtonAtom, WC_BUTTON}, {ombrix::ui::kEditAtom, WC_EDIT},
      {ombrix::ui::kStaticAtom, WC_STATIC}, {ombrix::ui::kComboBoxAtom, WC_COMBOBOX},
  };
  if (!item.className.empty()) return item.className.c_str();
  for (const Atom& a : kAtoms) {
    if (a.atom == item.classAtom) return a.name;
  }
  return nullptr;
}

// Runs the action on the dialog's data inside WithWindow. A window that is gone or is no dialog
// yields a value-initialised result (false, 0, null), so callers needing the difference ask
// IsWindow. The action must return a value, hence the `return 0` in actions that only write.
template <typename F>
auto WithDialog(HWND hwnd, F&& action) {
  using R = decltype(action(std::declval<DialogData&>()));
  return WithWindow(hwnd, [&](WindowData& w) { return w.dialog ? action(*w.dialog) : R{}; }).value_or(R{});
}

// Looks at direct children only, in sibling order; null when none can take the focus.
HWND FirstTabStop(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(c, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return c;
  }
  return nullptr;
}

// A modal dialog runs its own message loop and is always shown; a modeless one only with WS_VISIBLE.
enum class DialogMode { Modeless, Modal };

// Builds the dialog hidden, stores its data, adds the controls, sends WM_INITDIALOG and only then
// shows it. The returned handle may already be ended or destroyed by the procedure; RunModal sorts
// that out.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param,
                        DialogMode mode) {
  const bool modal = mode == DialogMode::Modal;
  const SIZE base = ombrix::ui::DialogBaseUnits((t.style & DS_SETFONT) ? t.pointSize : kSystemFontPointSize);
  // Edges are converted, not sizes, so a width is the difference of two rounded edges: at base
  // width 6, x = 1 and cx = 1 give edges 1 and 3, a width of 2.
  const RECT px = ombrix::ui::DialogUnitsToPixels(RECT{t.x, t.y, t.x + t.cx, t.y + t.cy}, base);
  POINT origin{0, 0};
  RECT ownerRect{};
  if (owner && !(t.style & DS_ABSALIGN) && GetWindowRect(owner, &ownerRect)) origin = POINT{ownerRect.left, ownerRect.top};
  // Without WS_VISIBLE nothing shows before the controls exist and WM_INITDIALOG has run; without
  // WS_CHILD the window passed below is an owner, not a parent.
  const DWORD style = t.style & ~(WS_VISIBLE | WS_CHILD);
  HWND dialog = CreateWindowExW(t.exStyle, kDialogClass, t.caption.c_str(), style, origin.x + px.left, origin.y + px.top,
                                px.right - px.left, px.bottom - px.top, owner, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  // Must precede the controls and WM_INITDIALOG, since DefDlgProcW finds the procedure here.
  WithDialog(dialog, [&](DialogData& d) {
    d.proc = proc;
    d.baseUnits = base;
    d.modal = modal;
    return 0;
  });
  for (const auto& item : t.items) {
    const RECT r = ombrix::ui::DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
    HWND control = CreateWindowExW(item.exStyle, ClassOfItem(item), item.text.c_str(), item.style | WS_CHILD, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
    // One failed control fails the whole dialog, before WM_INITDIALOG is sent; Modal then reports
    // -1.
    if (!control) {
      DestroyWindow(dialog);
      return nullptr;
    }
  }
  HWND focus = FirstTabStop(dialog);
  // A nonzero answer accepts the proposed focus; zero leaves the focus as the procedure set it.
  // The handler may have destroyed the control, so it is checked again.
  if (CallWindowProcedure(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), param) && focus && IsWindow(focus)) {
    SetFocus(focus);
  }
  // An EndDialog during WM_INITDIALOG keeps the dialog from flashing up.
  const bool ended = WithDialog(dialog, [](DialogData& d) { return d.ended; });
  if (IsWindow(dialog) && !ended && (modal || (t.style & WS_VISIBLE))) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

struct Ending {
  bool ended;
  INT_PTR result;
};

// The end is tested before each wait, so a dialog ended in WM_INITDIALOG returns its result
// without blocking. A dialog destroyed without EndDialog gives 0.
INT_PTR RunModal(HWND dialog, HWND owner) {
  for (;;) {
    Ending e = WithDialog(dialog, [](DialogData& d) { return Ending{d.ended, d.result}; });
    if (!IsWindow(dialog)) return 0;
    if (e.ended) return e.result;
    MSG msg;
    if (RetrieveMessage(&msg, nullptr, 0, 0, Take::Remove, Wait::Block) == Retrieved::Quit) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
      return 0;
    }
    // A true result means the message was already dispatched or consumed; only messages of the
    // thread's other windows are dispatched here.
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  (void)owner;
}

INT_PTR Modal(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM param) {
  if (!t) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  // The owner may be given as a child control; its top-level window is the one to disable.
  if (owner) owner = RootWindow(owner);
  // Only an owner disabled here is enabled again: a nested dialog naming an already disabled owner
  // leaves it disabled for the outer dialog.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  HWND dialog = CreateFromTemplate(instance, *t, owner, proc, param, DialogMode::Modal);
  INT_PTR result = dialog ? RunModal(dialog, owner) : -1;
  // Comes before the dialog is destroyed, so that activation can pass back to an enabled owner.
  if (disableOwner) EnableWindow(owner, TRUE);
  if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
  if (owner && disableOwner && IsWindow(owner)) SetActiveWindow(owner);
  return result;
}

// The resource data is used in place as a DialogTemplate; null when the name is not found.
const DialogTemplate* TemplateOf(HINSTANCE instance, LPCWSTR name) {
  HRSRC found = FindResourceW(instance, name, RT_DIALOG);
  return found ? static_cast<const DialogTemplate*>(LockResource(LoadResource(instance, found))) : nullptr;
}

}  // namespace

namespace ombrix::ui {

// Adding 4, half the divisor, rounds to nearest: 9 points give 58 / 8 = 7 by 121 / 8 = 15.
SIZE DialogBaseUnits(WORD pointSize) {
  // 6 x 13 pixels at 8 points, linear in the point size, rounded.
  return SIZE{(6 * pointSize + 4) / 8, (13 * pointSize + 4) / 8};
}

// Multiplies before dividing to keep the fraction: 7 units at width 6 are 42 / 4 = 10 pixels.
RECT DialogUnitsToPixels(const RECT& du, SIZE base) {
  return RECT{du.left * base.cx / 4, du.top * base.cy / 8, du.right * base.cx / 4, du.bottom * base.cy / 8};
}

}  // namespace ombrix::ui

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  return Modal(instance, TemplateOf(instance, templateName), owner, proc, param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
  return Modal(instance, dialogTemplate, owner, proc, param);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND owner, DLGPROC proc, LPARAM param) {
  return dialogTemplate ? CreateFromTemplate(instance, *dialogTemplate, owner, proc, param, DialogMode::Modeless) : nullptr;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  return CreateDialogIndirectParamW(instance, TemplateOf(instance, templateName), owner, proc, param);
}

// Destroys nothing: Modal destroys a modal dialog after its loop, while a modeless one is only
// marked and stays for its creator to destroy.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  struct Marked {
    bool modal;
    DWORD thread;
  };
  // Reported as a bad handle also for a window that is no dialog.
  const auto m = WithWindow(dialog, [&](WindowData& w) -> std::optional<Marked> {
                   if (!w.dialog) return std::nullopt;
                   w.dialog->ended = true;
                   w.dialog->result = result;
                   return Marked{w.dialog->modal, w.threadId};
                 }).value_or(std::nullopt);
  if (!m) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (m->modal) {
    ShowWindow(dialog, SW_HIDE);
    PostThreadMessageW(m->thread, WM_NULL, 0, 0);  // wakes the modal loop to see the end
  }
  return TRUE;
}

LRESULT DefDlgProcW(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is copied out and called outside the lookup, as it may send messages or destroy
  // the dialog.
  DLGPROC proc = WithDialog(dialog, [](DialogData& d) { return d.proc; });
  if (proc) {
    const INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (handled) {
      // For these messages the procedure's return value is itself the answer: the focus choice or
      // a brush.
      const bool direct = msg == WM_INITDIALOG || (msg >= WM_CTLCOLOREDIT && msg <= WM_CTLCOLORSTATIC);
      return direct ? handled : WithDialog(dialog, [](DialogData& d) { return d.msgResult; });
    }
  }
  switch (msg) {
    case WM_CLOSE:
      // Closing only sends the command, so the procedure decides whether to end; a disabled Cancel
      // button makes it do nothing.
      PressDialogButton(dialog, IDCANCEL);
      return 0;
    case DM_GETDEFID: {
      WORD id = WithDialog(dialog, [](DialogData& d) { return d.defaultId; });
      if (!id) id = FallbackDefaultButton(dialog);
      // The ID sits in the low word and the marker in the high word: ID 1 answers 0x534B0001.
      return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
      WithDialog(dialog, [&](DialogData& d) {
        // Storing 0 brings the fallback button back.
        d.defaultId = static_cast<WORD>(wParam);
        return 0;
      });
      return TRUE;
    case WM_INITDIALOG:
      return 0;
    default:
      return DefWindowProcW(dialog, msg, wParam, lParam);
  }
}
