/*
 * Resolves an interface query by scanning the table in order, so the first row with a matching IID
 * wins.
 */
#include "platform/com/com_object.h"

namespace ombrix::com {

void* FindInterface(void* object, std::span<const InterfaceEntry> table, REFIID riid) {
  if (table.empty()) return nullptr;
  if (riid == IID_IUnknown) return table.front().cast(object);
  for (const InterfaceEntry& entry : table)
    if (*entry.iid == riid) return entry.cast(object);
  return nullptr;
}

}  // namespace ombrix::com
