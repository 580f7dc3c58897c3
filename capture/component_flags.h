// ComponentFlags: the set of graph components that Init builds the capture graph from.
//
// Init keeps bits 0-7 as the component selection and bit 31 as the stream-control mode; the bits
// between are dropped. Plain data.
#pragma once

#include "platform/win/types.h"

using ComponentFlags = DWORD;

constexpr ComponentFlags VIDEO_CAPTURE_FILTER = 0x00000001;
constexpr ComponentFlags STILL_IMAGE_SINK = 0x00000002;
constexpr ComponentFlags VIDEO_RENDERER = 0x00000004;
constexpr ComponentFlags INTELLICONNECT = 0x00000008;
constexpr ComponentFlags FILE_MUX = 0x00000010;
constexpr ComponentFlags AUDIO_CAPTURE_FILTER = 0x00000020;
constexpr ComponentFlags VIDEO_ENCODER = 0x00000040;
constexpr ComponentFlags AUDIO_ENCODER = 0x00000080;
constexpr ComponentFlags SIMULTANEOUS_CONTROL = 0x80000000;

// The low byte that selects components.
constexpr ComponentFlags COMPONENT_SELECTION_MASK = 0x000000FF;

// What the application builds by default: camera, still sink, renderer, file mux, video encoder.
constexpr ComponentFlags DEFAULT_COMPONENT_FLAGS =
    VIDEO_CAPTURE_FILTER | STILL_IMAGE_SINK | VIDEO_RENDERER | FILE_MUX | VIDEO_ENCODER;
static_assert(DEFAULT_COMPONENT_FLAGS == 0x57);
