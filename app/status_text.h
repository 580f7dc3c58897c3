// The texts of the main window's status line, composed from plain values. Pure functions; any
// thread.
#pragma once

#include <string>
#include <string_view>

#include "media/base/media_types.h"
#include "platform/win/types.h"

namespace ombrix::app {

// "CAM1:", or "CAM1: USB Camera" when the camera has a card name (a real camera).
std::u16string CameraText(std::u16string_view deviceName, std::string_view cardName);

// "640x480 YUY2 @ 30 fps" ("29.97 fps" for a fractional rate, no rate when unknown); empty for an
// unknown format (width 0).
std::u16string FormatText(LONG width, LONG height, const GUID& subtype, REFERENCE_TIME timePerFrame);

// The frame rate measured and the frames dropped: "29.8 fps, 0 dropped".
std::u16string RateText(double framesPerSecond, LONG dropped);

// "00:12" below an hour, "1:02:03" from there on.
std::u16string ElapsedText(DWORD elapsedMs);

enum class RecordingPhase { Idle, Recording, Paused };

// "Ready", "REC 00:12 test3.asf", "Paused 00:12".
std::u16string RecordingText(RecordingPhase phase, DWORD elapsedMs, std::u16string_view file);

// "Recording failed: no space left on the device (test3.asf)"; the file is left out when unknown.
std::u16string RecordingFailedText(HRESULT failure, std::u16string_view file);

// "Saved test3.jpg", or "Still not written: test3.jpg" when the sink reported a failed write.
std::u16string StillText(bool written, std::u16string_view file);

inline constexpr char16_t kNoPreviewText[] = u"No preview: the graph did not start";
inline constexpr char16_t kCameraLostText[] = u"Camera lost";

}  // namespace ombrix::app
