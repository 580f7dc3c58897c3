#include "events/event_match_rule.h"

namespace {

// The three comparison bits of one field, as they sit at the field's shift in dwFlags.
constexpr DWORD EQUAL_BIT = 0x1;
constexpr DWORD GREATER_BIT = 0x2;
constexpr DWORD LESS_BIT = 0x4;
constexpr DWORD FIELD_BITS = EQUAL_BIT | GREATER_BIT | LESS_BIT;

constexpr unsigned CODE_SHIFT = 0;
constexpr unsigned PARAM1_SHIFT = 3;
constexpr unsigned PARAM2_SHIFT = 6;

// A field with no comparison bits set places no condition on the event.
bool FieldMatches(DWORD flags, unsigned shift, LONG value, LONG comparand) {
  const DWORD bits = (flags >> shift) & FIELD_BITS;
  if (bits == 0) return true;
  return ((bits & EQUAL_BIT) && value == comparand) || ((bits & GREATER_BIT) && value > comparand) ||
         ((bits & LESS_BIT) && value < comparand);
}

// Rules compare 32-bit values; a pointer-sized parameter contributes its low 32 bits.
LONG Low32(LONG_PTR value) { return static_cast<LONG>(static_cast<DWORD>(static_cast<ULONG_PTR>(value))); }

}  // namespace

bool MatchEvent(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2, const EventMatchRule& rule) {
  const bool matches = FieldMatches(rule.dwFlags, CODE_SHIFT, lEventCode, rule.lEventCode) &&
                       FieldMatches(rule.dwFlags, PARAM1_SHIFT, Low32(lParam1), rule.lParam1) &&
                       FieldMatches(rule.dwFlags, PARAM2_SHIFT, Low32(lParam2), rule.lParam2);
  return (rule.dwFlags & MATCH_NOT) ? !matches : matches;
}
