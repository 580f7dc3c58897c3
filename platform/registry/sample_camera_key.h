// The driver key of the platform's NULL camera driver, which every process's registry is seeded
// with: HKEY_LOCAL_MACHINE\Drivers\BuiltIn\SampleCam holding "Prefix" = "CAM" (REG_SZ) and
// "Index" = 1 (REG_DWORD). The device manager announces that driver as "<Prefix><Index>:" and
// writes the index it gets in the camera table (after the real cameras) into "Index", so "CAM1:"
// only when no real camera comes before it. Plain data.
#pragma once

#include "platform/win/types.h"

inline constexpr WCHAR SAMPLE_CAMERA_KEY[] = u"Drivers\\BuiltIn\\SampleCam";  // under HKEY_LOCAL_MACHINE
inline constexpr WCHAR SAMPLE_CAMERA_PREFIX_VALUE[] = u"Prefix";
inline constexpr WCHAR SAMPLE_CAMERA_INDEX_VALUE[] = u"Index";

inline constexpr WCHAR SAMPLE_CAMERA_PREFIX[] = u"CAM";
inline constexpr DWORD SAMPLE_CAMERA_INDEX = 1;
