// Resource sets by instance and language; strings, icons, menus, accelerators, dialog templates.
#include "platform/ui/resources.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/ui/menu_table.h"
#include "platform/ui/window.h"

namespace ombrix::ui {
namespace {

// What an HRSRC points to. data is the address of the entry inside a stored resource set, not a
// copy of it.
struct FoundResource {
  LPCWSTR type;
  const void* data;
  DWORD size;
};

// The mutex guards all four containers. Found entries and created tables are held through
// unique_ptr because their addresses are handed out as handles: growth of the vector moves the
// pointers, never the objects.
struct Store {
  std::mutex mutex;
  std::map<std::pair<HINSTANCE, LANGID>, std::shared_ptr<const ResourceSet>> sets;
  // Replaced sets stay alive: handles into them (icons, accelerators, templates) must not dangle.
  std::vector<std::shared_ptr<const ResourceSet>> retired;
  std::vector<std::unique_ptr<FoundResource>> found;
  std::vector<std::unique_ptr<std::vector<ACCEL>>> createdTables;
};

// Allocated once and never deleted, so handles still point to live data while other static objects
// are destroyed at exit.
Store& Resources() {
  static auto* store = new Store;
  return *store;
}

// A numeric resource name: MAKEINTRESOURCE(n) or "#n".
std::optional<UINT> NumberOf(LPCWSTR name) {
  // Must precede the IS_INTRESOURCE test, which a null pointer passes: null would otherwise count
  // as resource number 0.
  if (name == nullptr) return std::nullopt;
  if (IS_INTRESOURCE(name)) return static_cast<UINT>(reinterpret_cast<UINT_PTR>(name));
  if (name[0] != u'#') return std::nullopt;
  UINT n = 0;
  const WCHAR* p = name + 1;
  if (*p == 0) return std::nullopt;
  for (; *p; ++p) {
    // The range test runs before the next digit is added, so n stays at or below 65535 * 10 + 9 =
    // 655359 and cannot overflow. A lone "#" was already refused above, and "#12a" fails here.
    if (*p < u'0' || *p > u'9' || n > 0xFFFF) return std::nullopt;
    n = n * 10 + static_cast<UINT>(*p - u'0');
  }
  return n;
}

// The instance's sets, the default language first.
std::vector<std::shared_ptr<const ResourceSet>> SetsOf(HINSTANCE instance) {
  // Copies shared pointers under the lock so that callers can search the sets without holding it,
  // even while another thread registers or removes sets. After the default language the others
  // follow in ascending language number, the order of the map's keys.
  Store& s = Resources();
  std::lock_guard lock(s.mutex);
  std::vector<std::shared_ptr<const ResourceSet>> out;
  auto preferred = s.sets.find({instance, kDefaultLanguage});
  if (preferred != s.sets.end()) out.push_back(preferred->second);
  for (auto& [key, set] : s.sets) {
    if (key.first == instance && key.second != kDefaultLanguage) out.push_back(set);
  }
  return out;
}

// The first entry wins when an id occurs twice. The result points into the vector itself, so it
// holds only while that vector is neither changed nor destroyed.
template <typename T>
const T* FindIn(const std::vector<T>& items, UINT id) {
  auto it = std::find_if(items.begin(), items.end(), [&](const T& item) { return item.id == id; });
  return it == items.end() ? nullptr : &*it;
}

// Tries pick on each set in SetsOf order and returns the first hit, so a resource absent from the
// default language is still found in another. The raw pointer may outlive the shared pointers used
// here because sets leave the store only for the retired list.
template <typename Pick>
auto Lookup(HINSTANCE instance, LPCWSTR name, Pick pick) -> decltype(pick(std::declval<const ResourceSet&>(), 0u)) {
  auto id = NumberOf(name);
  if (!id) return nullptr;
  for (auto& set : SetsOf(instance)) {
    if (auto* r = pick(*set, *id)) return r;
  }
  return nullptr;
}

}  // namespace

void RegisterResources(HINSTANCE instance, const ResourceSet& resources) {
  auto copy = std::make_shared<const ResourceSet>(resources);
  Store& s = Resources();
  std::lock_guard lock(s.mutex);
  // For a new key the index operator creates an empty slot, which the next line recognises. A set
  // already there is retired before it is overwritten, which keeps its last reference alive.
  auto& slot = s.sets[{instance, resources.language}];
  if (slot) s.retired.push_back(slot);
  slot = std::move(copy);
}

void UnregisterResources(HINSTANCE instance) {
  Store& s = Resources();
  std::lock_guard lock(s.mutex);
  for (auto it = s.sets.begin(); it != s.sets.end();) {
    if (it->first.first == instance) {
      // Retired rather than freed, so handles loaded earlier go on working although new lookups no
      // longer find the set.
      s.retired.push_back(it->second);
      it = s.sets.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {

// The stock icons, IDI_APPLICATION to IDI_ASTERISK; never freed, so their handles never dangle.
const std::vector<IconResource>& StockIcons() {
  // Each entry gives only the id and keeps the default size of 32 by 32 with no pixels. The vector
  // must never grow or shrink, since the entry addresses are the icon handles.
  static const auto* icons = new std::vector<IconResource>{{32512}, {32513}, {32514}, {32515}, {32516}};
  return *icons;
}

}  // namespace

const IconResource* StockIcon(UINT id) { return FindIn(StockIcons(), id); }

// Compares the handle with the address of each known icon and reads nothing through it before a
// match, so an unknown value yields null instead of a stray read. The stock table is constant and
// needs no lock.
const IconResource* IconData(HICON icon) {
  // An icon handle is the address of its entry in the stock table or a (never freed) resource set.
  for (const IconResource& stock : StockIcons()) {
    if (reinterpret_cast<HICON>(const_cast<IconResource*>(&stock)) == icon) return &stock;
  }
  Store& s = Resources();
  std::lock_guard lock(s.mutex);
  auto owns = [&](const std::shared_ptr<const ResourceSet>& set) {
    for (const IconResource& i : set->icons) {
      if (reinterpret_cast<HICON>(const_cast<IconResource*>(&i)) == icon) return true;
    }
    return false;
  };
  for (auto& [key, set] : s.sets) {
    if (owns(set)) return reinterpret_cast<const IconResource*>(icon);
  }
  // An icon loaded before its set was replaced or unregistered lives here, and a window may still
  // be showing it.
  for (auto& set : s.retired) {
    if (owns(set)) return reinterpret_cast<const IconResource*>(icon);
  }
  return nullptr;
}

}  // namespace ombrix::ui

using namespace ombrix::ui;

int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int cchMax) {
  if (!buffer) return 0;
  const StringResource* found = nullptr;
  std::shared_ptr<const ResourceSet> holder;
  for (auto& set : SetsOf(instance)) {
    if ((found = FindIn(set->strings, id))) {
      holder = set;
      break;
    }
  }
  if (!found) {
    if (cchMax > 0) buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  if (cchMax == 0) {  // a read-only pointer to the stored string (sets are never freed)
    *reinterpret_cast<LPCWSTR*>(buffer) = found->text.c_str();
    return static_cast<int>(found->text.size());
  }
  // Must come before the cast below: a negative count turned into size_t would become huge and
  // lift the limit on the copy.
  if (cchMax < 0) return 0;
  // One place is kept for the terminator. "Hello" with cchMax 4 copies "Hel" and returns 3; with
  // cchMax 1 only the terminator is written and the result is 0.
  const size_t n = std::min(found->text.size(), static_cast<size_t>(cchMax) - 1);
  std::memcpy(buffer, found->text.data(), n * sizeof(WCHAR));
  buffer[n] = 0;
  return static_cast<int>(n);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // Stock icons belong to no instance and are found by number alone, so a "#32512" name works here
  // as well.
  if (instance == nullptr) {
    const auto id = NumberOf(name);
    const IconResource* stock = id ? StockIcon(*id) : nullptr;
    if (!stock) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return reinterpret_cast<HICON>(const_cast<IconResource*>(stock));
  }
  const IconResource* icon = Lookup(instance, name, [](const ResourceSet& s, UINT id) { return FindIn(s.icons, id); });
  if (!icon) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return reinterpret_cast<HICON>(const_cast<IconResource*>(icon));
}

BOOL DestroyIcon(HICON icon) { return icon ? TRUE : FALSE; }  // resource icons live for the process

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  const MenuResource* menu = Lookup(instance, name, [](const ResourceSet& s, UINT id) { return FindIn(s.menus, id); });
  if (!menu) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return ombrix::ui::detail::MenuFromResource(menu->items);
}

HACCEL LoadAcceleratorsW(HINSTANCE instance, LPCWSTR name) {
  const AcceleratorResource* table =
      Lookup(instance, name, [](const ResourceSet& s, UINT id) { return FindIn(s.accelerators, id); });
  if (!table) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The handle is the address of the entries vector, the same form CreateAcceleratorTableW
  // returns, so TranslateAcceleratorW can read both kinds alike.
  return reinterpret_cast<HACCEL>(const_cast<std::vector<ACCEL>*>(&table->entries));
}

HACCEL CreateAcceleratorTableW(LPACCEL entries, int count) {
  if (!entries || count <= 0) return nullptr;
  // Copies the entries, so the caller's array may go away after the call. The handle is taken
  // before the move; moving the unique_ptr leaves the vector at the same address.
  auto table = std::make_unique<std::vector<ACCEL>>(entries, entries + count);
  HACCEL h = reinterpret_cast<HACCEL>(table.get());
  std::lock_guard lock(Resources().mutex);
  Resources().createdTables.push_back(std::move(table));
  return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  std::lock_guard lock(Resources().mutex);
  auto& tables = Resources().createdTables;
  // Only tables from CreateAcceleratorTableW are in this list and can be erased. Their handles are
  // invalid from then on, unlike those of loaded tables.
  auto it = std::find_if(tables.begin(), tables.end(), [&](auto& t) { return reinterpret_cast<HACCEL>(t.get()) == table; });
  if (it == tables.end()) return table ? TRUE : FALSE;  // loaded tables live for the process
  tables.erase(it);
  return TRUE;
}

namespace {

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Virtual-key entries need each modifier in exactly the stated position. An entry for S with
// FVIRTKEY and FCONTROL matches Ctrl+S but not Ctrl+Shift+S, because Shift is down and FSHIFT is
// not set.
bool Matches(const ACCEL& a, const MSG& m) {
  const bool keyMessage = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  const bool charMessage = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (a.fVirt & FVIRTKEY) {
    if (!keyMessage || a.key != m.wParam) return false;
    return Down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) && Down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) &&
           Down(VK_MENU) == ((a.fVirt & FALT) != 0);
  }
  if (!charMessage || a.key != m.wParam) return false;
  // For character entries only Alt is compared, through the WM_SYSCHAR message. FSHIFT and
  // FCONTROL are ignored here, as the character itself already reflects those keys.
  return (m.message == WM_SYSCHAR) == ((a.fVirt & FALT) != 0);
}

}  // namespace

int TranslateAcceleratorW(HWND hwnd, HACCEL table, LPMSG msg) {
  if (!table || !msg || !IsWindow(hwnd)) return 0;
  // Works on a copy, so nothing here refers to the table while SendMessageW runs the window's
  // code, which may destroy it. The first matching entry wins and the rest are not tried.
  std::vector<ACCEL> entries = *reinterpret_cast<const std::vector<ACCEL>*>(table);
  for (const ACCEL& a : entries) {
    if (!Matches(a, *msg)) continue;
    SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return 1;
  }
  return 0;
}

// Types are matched by pointer value against the RT_ constants, so a type given as text matches no
// row. RT_STRING has no row either and ends in the not-found error.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  struct Kind {
    LPCWSTR type;
    const void* (*pick)(const ResourceSet&, UINT);
  };
  static const Kind kKinds[] = {
      {RT_DIALOG, [](const ResourceSet& s, UINT id) -> const void* {
         auto* d = FindIn(s.dialogs, id);
         // Points at the inner template, not at the DialogResource around it, because that is what
         // callers of LockResource expect. The null test keeps a missing dialog from turning into
         // the address of a member of nothing.
         return d ? &d->dialog : nullptr;
       }},
      {RT_MENU, [](const ResourceSet& s, UINT id) -> const void* { return FindIn(s.menus, id); }},
      {RT_ACCELERATOR, [](const ResourceSet& s, UINT id) -> const void* { return FindIn(s.accelerators, id); }},
      {RT_ICON, [](const ResourceSet& s, UINT id) -> const void* { return FindIn(s.icons, id); }},
      {RT_GROUP_ICON, [](const ResourceSet& s, UINT id) -> const void* { return FindIn(s.icons, id); }},
  };
  for (const Kind& kind : kKinds) {
    if (kind.type != type) continue;
    // Lookup takes and releases the store's mutex by itself. It must finish before the lock below,
    // since std::mutex cannot be locked twice by one thread.
    const void* data = Lookup(module, name, [&](const ResourceSet& s, UINT id) { return kind.pick(s, id); });
    if (!data) break;
    std::lock_guard lock(Resources().mutex);
    auto& found = Resources().found;  // one handle per resource, however often it is looked up
    // The type is compared too: RT_ICON and RT_GROUP_ICON lead to the same icon data but get
    // separate handles.
    auto it = std::find_if(found.begin(), found.end(), [&](auto& f) { return f->data == data && f->type == type; });
    if (it == found.end()) it = found.insert(found.end(), std::make_unique<FoundResource>(FoundResource{type, data, 1}));
    return reinterpret_cast<HRSRC>(it->get());
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  // The data address itself serves as the HGLOBAL, so LockResource only has to hand it back and
  // there is nothing to release.
  return resource ? const_cast<void*>(reinterpret_cast<FoundResource*>(resource)->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource) { return resource ? reinterpret_cast<FoundResource*>(resource)->size : 0; }
