#include "app/status_text.h"

#include <cmath>
#include <cstdio>

#include "platform/kernel/system_error.h"
#include "platform/win/wstring.h"

namespace ombrix::app {
namespace {

constexpr double kUnitsPerSecond = 10'000'000.0;  // REFERENCE_TIME

// FOURCC subtypes share these last twelve bytes; their first four are the code's characters.
constexpr GUID kFourccBase = MakeGuid("{00000000-0000-0010-8000-00AA00389B71}");

struct NamedSubtype {
  const GUID* subtype;
  const char* name;
};
const NamedSubtype kNamedSubtypes[] = {
    {&MEDIASUBTYPE_RGB24, "RGB24"},
    {&MEDIASUBTYPE_RGB32, "RGB32"},
};

bool IsFourcc(const GUID& subtype) {
  GUID base = subtype;
  base.Data1 = 0;
  return base == kFourccBase;
}

std::string SubtypeName(const GUID& subtype) {
  for (const NamedSubtype& named : kNamedSubtypes) {
    if (*named.subtype == subtype) return named.name;
  }
  if (!IsFourcc(subtype)) return "?";
  std::string code;
  for (int shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((subtype.Data1 >> shift) & 0xFF);
    if (c >= 0x20 && c < 0x7F) code += c;
  }
  return code;
}

// Up to `decimals` places, without trailing zeros: 30, 29.97, 29.9.
std::string Decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string s = text;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::u16string Wide(const std::string& text) { return Utf8ToWide(text); }

}  // namespace

std::u16string CameraText(std::u16string_view deviceName, std::string_view cardName) {
  std::u16string text(deviceName);
  if (!cardName.empty()) text += u" " + Utf8ToWide(cardName);
  return text;
}

std::u16string FormatText(LONG width, LONG height, const GUID& subtype, REFERENCE_TIME timePerFrame) {
  if (width <= 0) return {};
  std::string text = std::to_string(width) + "x" + std::to_string(height) + " " + SubtypeName(subtype);
  if (timePerFrame > 0) text += " @ " + Decimal(kUnitsPerSecond / static_cast<double>(timePerFrame), 2) + " fps";
  return Wide(text);
}

std::u16string RateText(double framesPerSecond, LONG dropped) {
  return Wide(Decimal(framesPerSecond, 1) + " fps, " + std::to_string(dropped) + " dropped");
}

std::u16string ElapsedText(DWORD elapsedMs) {
  const DWORD seconds = elapsedMs / 1000;
  char text[32];
  if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  return Wide(text);
}

std::u16string RecordingText(RecordingPhase phase, DWORD elapsedMs, std::u16string_view file) {
  switch (phase) {
    case RecordingPhase::Recording: {
      std::u16string text = u"REC " + ElapsedText(elapsedMs);
      if (!file.empty()) text += u" " + std::u16string(file);
      return text;
    }
    case RecordingPhase::Paused:
      return u"Paused " + ElapsedText(elapsedMs);
    case RecordingPhase::Idle:
      break;
  }
  return u"Ready";
}

std::u16string RecordingFailedText(HRESULT failure, std::u16string_view file) {
  std::u16string text = u"Recording failed: " + ombrix::kernel::ErrorText(failure);
  if (!file.empty()) text += u" (" + std::u16string(file) + u")";
  return text;
}

std::u16string StillText(bool written, std::u16string_view file) {
  return (written ? u"Saved " : u"Still not written: ") + std::u16string(file);
}

}  // namespace ombrix::app
