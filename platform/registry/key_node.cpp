/*
 * Stores a key's sub-keys and values in two maps indexed by FoldName, so lookups ignore ASCII case
 * while the first spelling is kept for reading back. Removal from the tree and destruction are
 * separate: a removed node is only flagged, and lives until its last holder lets go.
 */
#include "platform/registry/key_node.h"

namespace ombrix::registry {

// "Camera1" becomes "CAMERA1"; characters outside a to z stay as they are, so accented letters
// that differ in case make different names.
std::u16string FoldName(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return folded;
}

KeyNode::KeyNode(std::u16string name) : name_(std::move(name)) {}

std::shared_ptr<KeyNode> KeyNode::FindChild(std::u16string_view name) const {
  auto it = children_.find(FoldName(name));
  return it == children_.end() ? nullptr : it->second;
}

std::shared_ptr<KeyNode> KeyNode::FindOrAddChild(std::u16string_view name, bool& created) {
  auto [it, inserted] = children_.try_emplace(FoldName(name));
  if (inserted) it->second = std::make_shared<KeyNode>(std::u16string(name));
  created = inserted;
  return it->second;
}

bool KeyNode::RemoveChild(std::u16string_view name) {
  auto it = children_.find(FoldName(name));
  if (it == children_.end()) return false;
  // Open handles may still share these nodes, and the flag is how they learn that the key is gone.
  it->second->MarkDeleted();
  children_.erase(it);
  return true;
}

std::shared_ptr<KeyNode> KeyNode::ChildAt(size_t index) const {
  if (index >= children_.size()) return nullptr;
  return std::next(children_.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

const RegistryValue* KeyNode::FindValue(std::u16string_view name) const {
  auto it = values_.find(FoldName(name));
  // The pointer is into the map: it holds until the value is removed or the node dies, so use it
  // under the registry's lock.
  return it == values_.end() ? nullptr : &it->second;
}

void KeyNode::SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
  auto [it, inserted] = values_.try_emplace(FoldName(name));
  // Writing "INDEX" over an existing "Index" replaces type and data but keeps the name "Index".
  if (inserted) it->second.name = std::u16string(name);
  it->second.type = type;
  it->second.data = std::move(data);
}

bool KeyNode::RemoveValue(std::u16string_view name) { return values_.erase(FoldName(name)) > 0; }

void KeyNode::MarkDeleted() {
  deleted_ = true;
  // Recurses because a handle may be open on a key at any depth below the removed one.
  for (auto& [folded, child] : children_) child->MarkDeleted();
}

}  // namespace ombrix::registry
