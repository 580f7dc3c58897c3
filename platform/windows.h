// Everything the stand-in operating system offers, in one include: what application code sees
// as the platform API.
#pragma once

#include "platform/win/types.h"
#include "platform/win/guid.h"
#include "platform/win/wstring.h"
#include "platform/win/format.h"
#include "platform/kernel/kernel.h"
#include "platform/registry/registry.h"
#include "platform/com/com.h"
#include "platform/ui/ui.h"
