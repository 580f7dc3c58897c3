// The loop over the still image sink's three JPEG quality levels, apart from the registry work so
// that its stop-at-first-failure rule can be exercised on its own. Stateless.
#pragma once

#include <functional>

#include "platform/win/types.h"

namespace ombrix::capture {

constexpr int STILL_QUALITY_LEVELS = 3;

// Runs setupLevel for levels 0, 1 and 2; the first failure writes that level's message and is
// returned without trying the later levels. S_OK when all three are done.
HRESULT SetupQualityLevels(const std::function<HRESULT(int level)>& setupLevel);

}  // namespace ombrix::capture
