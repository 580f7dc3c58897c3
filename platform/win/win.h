// The base of the stand-in platform in one include: types and result codes, GUIDs, UTF-16
// strings and the wide formatter.
#pragma once

#include "platform/win/types.h"
#include "platform/win/guid.h"
#include "platform/win/wstring.h"
#include "platform/win/format.h"
