// File-name patterns: a name in which every "%d" stands for a file number in signed decimal.
//
// The pattern is never used as a printf format: everything but "%d" is copied as it is, so a
// pattern typed by a user cannot make the expansion read anything but the number. Stateless; any
// thread.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// Writes the expansion of pattern with number into out (capacity characters, terminator
// included) and its length into *length. False, with out untouched, when it does not fit.
bool ExpandFileNamePattern(const WCHAR* pattern, LONG number, WCHAR* out, size_t capacity, size_t* length);
// Whether pattern holds a "%d", so that each number gives another name.
bool PatternHasFileNumber(const WCHAR* pattern);
