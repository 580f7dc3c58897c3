// One key of the in-memory registry: its sub-keys and its values.
//
// Lifetime: shared between the tree and every handle open on the key, so a handle outlives the
// key's removal from the tree; a removed key (and everything below it) is marked deleted.
// Threads: none of its own; the registry's lock guards every call.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

namespace ombrix::registry {

// The form in which key and value names are compared: ASCII letters folded to upper case.
std::u16string FoldName(std::u16string_view name);

struct RegistryValue {
  std::u16string name;  // as first written
  DWORD type = 0;
  std::vector<BYTE> data;
};

class KeyNode {
 public:
  explicit KeyNode(std::u16string name);

  const std::u16string& Name() const { return name_; }
  bool Deleted() const { return deleted_; }

  std::shared_ptr<KeyNode> FindChild(std::u16string_view name) const;
  // The existing child of that name, or a new one; created says which.
  std::shared_ptr<KeyNode> FindOrAddChild(std::u16string_view name, bool& created);
  // Detaches the child and marks it and everything below it deleted. False when there is none.
  bool RemoveChild(std::u16string_view name);
  // The index-th child in folded-name order, or null past the end.
  std::shared_ptr<KeyNode> ChildAt(size_t index) const;

  const RegistryValue* FindValue(std::u16string_view name) const;
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::u16string_view name);

 private:
  void MarkDeleted();

  std::u16string name_;
  bool deleted_ = false;
  std::map<std::u16string, std::shared_ptr<KeyNode>> children_;  // by folded name
  std::map<std::u16string, RegistryValue> values_;                // by folded name
};

}  // namespace ombrix::registry
