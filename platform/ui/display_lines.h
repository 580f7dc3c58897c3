// What the platform says on standard error about the display it tried and about running without
// one: one wording wherever it is said. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace ombrix::ui {

// "cannot open X display \":99\"", "... \"\" (DISPLAY is empty)", "... (DISPLAY is not set)";
// `display` is DISPLAY's value, null when unset.
std::string CannotOpenDisplay(const char* display);

// The one line (with its line end) said when the program runs headless, with the reason first
// (empty when headless was asked for): nothing is shown, so it says how to end the program.
std::string RunningHeadlessLine(std::string_view reason);

}  // namespace ombrix::ui
