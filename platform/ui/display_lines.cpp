/*
 * Composes both messages by plain string building; no state is kept and nothing is written out
 * here.
 */
#include "platform/ui/display_lines.h"

namespace ombrix::ui {

std::string CannotOpenDisplay(const char* display) {
  // Null has to be caught first, because building a std::string from a null pointer is undefined.
  if (display == nullptr) return "cannot open X display (DISPLAY is not set)";
  const std::string named = "cannot open X display \"" + std::string(display) + "\"";
  return *display == '\0' ? named + " (DISPLAY is empty)" : named;
}

std::string RunningHeadlessLine(std::string_view reason) {
  std::string line = "ombrix: ";
  // Without a reason the line starts directly with "ombrix: running headless", with no stray "; ".
  if (!reason.empty()) line.append(reason).append("; ");
  return line +
         "running headless, no window is shown: end it with Ctrl+C, or from outside with "
         "'postmsg TARGET WM_CLOSE' ('postmsg --list' names the windows)\n";
}

}  // namespace ombrix::ui
