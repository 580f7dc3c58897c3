// How wide file names of the platform map onto host paths. Stateless; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/win/types.h"

namespace ombrix::kernel {

// A file name as the file system sees it: "/" and "\" both separate components. A name that
// starts with "\" is a device path, under the device root as DevicePathToHost maps it ("\hard
// disk\a.jpg" -> "<root>/hard disk/a.jpg"); one with a ".." component gives an empty path, which
// no file call accepts. A name that starts with "/" is absolute on the host; any other is relative
// to the current directory ("sub\b.jpg" -> "sub/b.jpg").
std::filesystem::path HostPathFromWide(std::u16string_view name);

// An absolute device path ("\hard disk\x.dll") under the device root folder. Null for a relative
// name or one with a ".." component, which could leave the root.
std::optional<std::filesystem::path> DevicePathToHost(std::u16string_view name);

}  // namespace ombrix::kernel
