// The registered window classes and the class functions of the window API.
#include "platform/ui/window_class_registry.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/ui/builtin_procs.h"
#include "platform/ui/command_bar.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/status_bar.h"

namespace ombrix::ui::detail {
namespace {

// Keeps one process-wide list of window classes, searched by name or by atom, and builds the
// public class calls on it. A registration is copied from the caller's structure into a
// WindowClass, then checked and appended under the registry mutex. Lookups hand out shared
// pointers, so a class taken off the list lives on while something still holds it. The built-in
// classes are added before the first lookup through FindWindowClass or the first RegisterClassW
// proceeds, so a program cannot take their names first.
char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

struct Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<const WindowClass>> classes;
  // Removal does not hand an atom back: if the newest class holds 0xC008 and is removed, the next
  // one gets 0xC009.
  ATOM nextAtom = 0xC000;
};

Registry& Classes() {
  // Allocated once and not deleted, so the registry stays usable while static objects are
  // destroyed at exit.
  static auto* registry = new Registry;
  return *registry;
}

std::shared_ptr<const WindowClass> FindLocked(Registry& r, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  // An atom arrives as a small number in the pointer, so this test must come before anything reads
  // it as a string.
  if (IS_INTRESOURCE(name)) {
    const ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
    for (auto& c : r.classes) {
      if (c->atom == atom) return c;
    }
    return nullptr;
  }
  for (auto& c : r.classes) {
    if (EqualsIgnoreCase(c->name, name)) return c;
  }
  return nullptr;
}

struct BuiltIn {
  const char16_t* name;
  WNDPROC proc;
  int extraBytes;
};

}  // namespace

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only a to z are folded: "Button" equals "BUTTON", while é and É differ.
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

void EnsureBuiltInClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    const BuiltIn builtIns[] = {
        {WC_BUTTON, ButtonProc, 0},          {WC_STATIC, StaticProc, 0},
        {WC_EDIT, EditProc, 0},              {WC_COMBOBOX, ComboBoxProc, 0},
        {TRACKBAR_CLASSW, TrackbarProc, 0},  {kCommandBarClass, CommandBarProc, 0},
        {STATUSCLASSNAMEW, StatusBarProc, 0}, {kDialogClass, DefDlgProcW, 0},
    };
    for (const BuiltIn& b : builtIns) {
      WindowClass cls;
      cls.name = b.name;
      cls.proc = b.proc;
      cls.windowExtraBytes = b.extraBytes;
      cls.builtIn = true;
      AddWindowClass(std::move(cls));
    }
  });
}

std::shared_ptr<const WindowClass> FindWindowClass(LPCWSTR name) {
  // Must run before the lock is taken, because AddWindowClass locks the same non-recursive mutex.
  EnsureBuiltInClasses();
  std::lock_guard lock(Classes().mutex);
  return FindLocked(Classes(), name);
}

ATOM AddWindowClass(WindowClass cls) {
  Registry& r = Classes();
  // One lock covers both the duplicate check and the append, so two threads registering the same
  // name cannot both succeed.
  std::lock_guard lock(r.mutex);
  if (FindLocked(r, cls.name.c_str())) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  cls.atom = r.nextAtom++;
  const ATOM atom = cls.atom;
  r.classes.push_back(std::make_shared<const WindowClass>(std::move(cls)));
  return atom;
}

bool RemoveWindowClass(LPCWSTR name) {
  Registry& r = Classes();
  std::lock_guard lock(r.mutex);
  auto found = FindLocked(r, name);
  // A built-in class is refused just like an unknown name, so UnregisterClassW reports
  // ERROR_CLASS_DOES_NOT_EXIST for both.
  if (!found || found->builtIn) return false;
  std::erase(r.classes, found);
  return true;
}

}  // namespace ombrix::ui::detail

using namespace ombrix::ui::detail;

ATOM RegisterClassW(const WNDCLASSW* wc) {
  // A name in atom form is rejected because it is copied as a string below.
  if (wc == nullptr || wc->lpszClassName == nullptr || IS_INTRESOURCE(wc->lpszClassName) || wc->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  EnsureBuiltInClasses();
  WindowClass cls;
  cls.name = wc->lpszClassName;
  cls.style = wc->style;
  cls.proc = wc->lpfnWndProc;
  cls.windowExtraBytes = wc->cbWndExtra > 0 ? wc->cbWndExtra : 0;
  cls.instance = wc->hInstance;
  cls.icon = wc->hIcon;
  cls.background = wc->hbrBackground;
  return AddWindowClass(std::move(cls));
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  if (!RemoveWindowClass(className)) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  return TRUE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* out) {
  // On success the caller's own className goes back in lpszClassName, so a query by atom returns
  // the atom, not the text.
  auto cls = FindWindowClass(className);
  if (!cls || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *out = WNDCLASSW{cls->style, cls->proc, 0, cls->windowExtraBytes, cls->instance, cls->icon, nullptr,
                   cls->background, nullptr, className};
  return TRUE;
}
