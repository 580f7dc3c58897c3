// Classes of the filters the capture graph builder inserts on its own: the smart tee (a preview
// branch off a capture pin), the buffering filter (after each capture pin) and the ASF
// multiplexer with its file writer (SetOutputFileName). The builder creates them only through the
// class registry, so tests can put doubles under these CLSIDs.
#pragma once

#include "platform/win/guid.h"

inline constexpr CLSID CLSID_SmartTee = MakeGuid("{4B8B5B5F-43FF-43A3-B0C6-3DA366FD0F3A}");
inline constexpr CLSID CLSID_BufferingFilter = MakeGuid("{147E86A8-55E5-4C62-BDE8-98203B35068F}");
inline constexpr CLSID CLSID_AsfMux = MakeGuid("{2608F52C-2119-4924-BBD6-AA33231386A4}");
