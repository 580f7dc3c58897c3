// DebugMessage: the framework's line writer for the debug output.
//
// Formats with the platform's wide printf into a buffer of DEBUG_MESSAGE_CHARS characters,
// appends "\r\n" and writes the line with OutputDebugString. A text that does not fit is cut so
// that the line end still fits. A format that already ends in "\r\n" thus gets a second line end.
// Stateless; any thread.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

constexpr size_t DEBUG_MESSAGE_CHARS = 1024;

void DebugMessage(const WCHAR* format, ...);
