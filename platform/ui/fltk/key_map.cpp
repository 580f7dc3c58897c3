/*
 * Translates an FLTK key and its modifier state into a virtual key, and tells typed text from key
 * presses. VirtualKeyFromFltk finds the key first and adds the modifiers only when there is one.
 * IsTypedText does not use that lookup: it judges by the modifier state and the first byte of the
 * text.
 */
#include "platform/ui/fltk/key_map.h"

#include <FL/Enumerations.H>

#include <iterator>

#include "platform/ui/input.h"
#include "platform/ui/message.h"

namespace ombrix::ui::fltk {
namespace {

struct KeyName {
  int flKey;
  UINT vk;
};

constexpr KeyName kNamedKeys[] = {
    {FL_BackSpace, VK_BACK}, {FL_Tab, VK_TAB},        {FL_Enter, VK_RETURN},    {FL_KP_Enter, VK_RETURN},
    {FL_Escape, VK_ESCAPE},  {' ', VK_SPACE},         {FL_Page_Up, VK_PRIOR},   {FL_Page_Down, VK_NEXT},
    {FL_End, VK_END},        {FL_Home, VK_HOME},      {FL_Left, VK_LEFT},       {FL_Up, VK_UP},
    {FL_Right, VK_RIGHT},    {FL_Down, VK_DOWN},      {FL_Delete, VK_DELETE},   {FL_Insert, VK_INSERT},
};

UINT ModifiersFromFltk(int flState) {
  UINT modifiers = 0;
  if (flState & FL_CTRL) modifiers |= input::MOD_KEY_CONTROL;
  if (flState & FL_SHIFT) modifiers |= input::MOD_KEY_SHIFT;
  if (flState & FL_ALT) modifiers |= input::MOD_KEY_ALT;
  return modifiers;
}

std::optional<UINT> KeyCode(int flKey) {
  for (const KeyName& named : kNamedKeys) {
    if (named.flKey == flKey) return named.vk;
  }
  if (flKey >= 'a' && flKey <= 'z') return static_cast<UINT>(flKey - 'a' + 'A');
  if (flKey >= '0' && flKey <= '9') return static_cast<UINT>(flKey);
  // Keypad digits give the same codes as the digit row: FL_KP + '5' becomes '5', not VK_NUMPAD5.
  if (flKey >= FL_KP + '0' && flKey <= FL_KP + '9') return static_cast<UINT>(flKey - FL_KP);
  // FL_F + 1 is F1, so FL_F + 12 gives VK_F1 + 11, which is VK_F12.
  if (flKey >= FL_F + 1 && flKey <= FL_F + 12) return static_cast<UINT>(VK_F1 + (flKey - FL_F - 1));
  return std::nullopt;
}

}  // namespace

std::optional<VirtualKey> VirtualKeyFromFltk(int flKey, int flState) {
  std::optional<UINT> key = KeyCode(flKey);
  if (!key) return std::nullopt;
  return VirtualKey{*key, ModifiersFromFltk(flState)};
}

bool IsTypedText(int flState, const char* text, int length) {
  if (flState & (FL_CTRL | FL_ALT | FL_META)) return false;
  if (text == nullptr || length <= 0) return false;
  // Read as unsigned so that the first byte of a non-ASCII UTF-8 character, 0x80 or above, counts
  // as printable instead of negative.
  const auto first = static_cast<unsigned char>(text[0]);
  return first >= 0x20 && first != 0x7F;
}

}  // namespace ombrix::ui::fltk
