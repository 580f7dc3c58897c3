// EventMatchRule: one condition on a media event (code and two parameters), and MatchEvent, which
// tests an event against it.
//
// A rule is plain data (callers pass arrays of it and the recorder keeps copies); MatchEvent is a
// pure function, safe on any thread.
#pragma once

#include "platform/win/types.h"

// Comparison bits of EventMatchRule::dwFlags. The event's value is always the left-hand side.
// Within one field, the set comparisons are alternatives (GREATER|LESS means "differs").
constexpr DWORD MATCH_CODE_EQUAL = 0x001;
constexpr DWORD MATCH_CODE_GREATER = 0x002;
constexpr DWORD MATCH_CODE_LESS = 0x004;
constexpr DWORD MATCH_PARAM1_EQUAL = 0x008;
constexpr DWORD MATCH_PARAM1_GREATER = 0x010;
constexpr DWORD MATCH_PARAM1_LESS = 0x020;
constexpr DWORD MATCH_PARAM2_EQUAL = 0x040;
constexpr DWORD MATCH_PARAM2_GREATER = 0x080;
constexpr DWORD MATCH_PARAM2_LESS = 0x100;
constexpr DWORD MATCH_NOT = 0x200;  // inverts the rule's final result

struct EventMatchRule {
  LONG lEventCode;  // comparand for the event code
  LONG lParam1;     // comparand for the first parameter (its low 32 bits)
  LONG lParam2;     // comparand for the second parameter (its low 32 bits)
  DWORD dwFlags;    // MATCH_* bits; 0 matches every event
};
static_assert(sizeof(EventMatchRule) == 16, "callers lay rules out as four 32-bit words");

// True when the event satisfies the rule. Every comparison is signed 32-bit: a pointer-sized
// parameter is compared by its low 32 bits taken as a LONG.
bool MatchEvent(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2, const EventMatchRule& rule);
