// Where discovery finds the synthetic camera: the SampleCam driver key's "Index" (under
// HKEY_LOCAL_MACHINE) holds the number of its name, which depends on how many real cameras come
// before it in the table. Called with no platform lock held; takes the registry's.
#pragma once

#include <optional>

#include "platform/win/types.h"

namespace ombrix::kernel {

// Writes `number` as "Index" (REG_DWORD), or, with no synthetic camera, removes the value so that
// no real camera is taken for it. A failure is said on standard error.
void PublishSampleCameraIndex(std::optional<DWORD> number);

}  // namespace ombrix::kernel
