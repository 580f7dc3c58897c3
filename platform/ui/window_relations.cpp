// Relations between windows: parent and owner, siblings in z-order, control IDs, descent.
#include <algorithm>

#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

using namespace ombrix::ui::detail;

namespace {

// A window's siblings top to bottom: a parent's children in creation order (the first created on
// top, as dialog controls are in tab order), or the top-level windows newest first. Empty when the
// parent is gone meanwhile.
std::vector<HWND> SiblingsTopDownLocked(WindowTable& table, const WindowData& w) {
  if (!w.parent) return {table.TopLevelsLocked().rbegin(), table.TopLevelsLocked().rend()};
  const WindowData* parent = table.FindLocked(w.parent);
  return parent ? parent->children : std::vector<HWND>{};
}

HWND Relative(const std::vector<HWND>& siblings, HWND hwnd, UINT relation) {
  if (siblings.empty()) return nullptr;
  auto it = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (it + 1) < siblings.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it > siblings.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

}  // namespace

HWND GetParent(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) { return w.parent ? w.parent : w.owner; }).value_or(nullptr);
}

HWND GetWindow(HWND hwnd, UINT relation) {
  return WithWindow(hwnd, UnknownHandle::Report, [&](WindowData& w) -> HWND {
           if (relation == GW_OWNER) return w.owner;
           if (relation == GW_CHILD) return w.children.empty() ? nullptr : w.children.front();
           return Relative(SiblingsTopDownLocked(WindowTable::Instance(), w), hwnd, relation);
         })
      .value_or(nullptr);
}

int GetDlgCtrlID(HWND hwnd) {
  return WithWindow(hwnd, [](WindowData& w) { return w.parent ? static_cast<int>(w.id) : 0; }).value_or(0);
}

BOOL IsChild(HWND parent, HWND hwnd) {
  return WithWindow(hwnd, [&](WindowData& w) {
           auto& table = WindowTable::Instance();
           for (const WindowData* a = &w; a && a->parent; a = table.ParentLocked(*a)) {
             if (a->parent == parent) return TRUE;
           }
           return FALSE;
         })
      .value_or(FALSE);
}
