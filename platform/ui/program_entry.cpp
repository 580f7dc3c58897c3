/*
 * Answers the command line before the application starts and decides whether it starts at all.
 * AnswerCommandLine takes one of three paths: no argument prepares the signals and returns no exit
 * code, a lone help or version request prints and returns 0, and the rest is reported on the error
 * stream. The help text mixes fixed prose with live state, since PrintHelp asks the helpers for
 * the current environment, cameras and folders each time it runs. Nothing is cached between calls.
 */
#include "platform/ui/program_entry.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/kernel/device_manager.h"
#include "platform/kernel/settings.h"
#include "platform/kernel/write_signals.h"
#include "platform/ui/termination_signals.h"
#include "platform/win/wstring.h"

namespace ombrix::ui {
namespace {

constexpr int kBadUsage = 2;

struct EnvironmentRow {
  const char* variable;
  const char* meaning;
};

// Rows are printed in this order. The defaults named in the texts are prose only and set nothing,
// so a change to a default elsewhere must be repeated here by hand.
constexpr EnvironmentRow kSettings[] = {
    {"OMBRIX_CAMERAS", "cameras, in this order: v4l2 (every V4L2 capture camera), a device path such as /dev/video2 (that camera), null (a synthetic camera; each null is one more), a comma list of these, or none; default v4l2,null"},
    {"OMBRIX_TRUST", "caller trust 0, 1 or 2; default 2"},
    {"OMBRIX_DISPLAY", "auto (X11 when DISPLAY is set, else headless), x11 or headless; default auto"},
    {"OMBRIX_DEVICE_ROOT", "the folder device paths such as \\hard disk\\ map onto; default <program folder>/device"},
    {"OMBRIX_AUDIO", "audio capture: alsa (the default capture device, else the tone), tone (synthetic) or an ALSA device name; default alsa"},
    {"DISPLAY", "the X display the window is shown on"},
};

// Quotes tell a variable that is set but empty, shown as "", from one that is missing, shown as
// (not set). The null test must come first, because a std::string cannot be built from a null
// pointer.
std::string Now(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? "(not set)" : "\"" + std::string(value) + "\"";
}

// A camera's model and node, or what it is when it has no node.
std::string CameraLabel(const kernel::DeviceEntry& camera) {
  if (camera.hostPath.empty()) return camera.description;
  if (camera.description.empty()) return camera.hostPath;
  return camera.description + " (" + camera.hostPath + ")";
}

// "CAM1: USB Camera (/dev/video0), CAM2: the synthetic camera", or "none".
std::string CamerasNow() {
  std::string text;
  for (const kernel::DeviceEntry& camera : kernel::PresentDevices(DEVCLASS_CAMERA_GUID)) {
    const std::string label = CameraLabel(camera);
    // The separator goes before each entry but the first, so the list never ends in a comma. A
    // camera with neither description nor node adds its name alone, without a trailing space.
    text += (text.empty() ? "" : ", ") + WideToUtf8(camera.name) + (label.empty() ? "" : " " + label);
  }
  return text.empty() ? "none" : text;
}

std::string CurrentFolder() {
  std::error_code error;
  // The overload with an error code does not throw on a file system error, such as a current
  // folder that has been deleted. Help then shows "?" and goes on printing.
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? "?" : folder.string();
}

void PrintHelp(const ProgramIdentity& program, std::ostream& out) {
  const std::string postmsg = (settings::ExecutableDirectory() / "postmsg").string();
  out << "usage: " << program.name << " [--help | --version]\n\n" << program.summary << "\n\n";
  out << "Settings, read from the environment:\n";
  for (const EnvironmentRow& row : kSettings) {
    out << "  " << row.variable << "\n      " << row.meaning << "\n      now " << Now(row.variable) << "\n";
    // Comparing through string_view compares characters; two const char pointers would compare
    // addresses. The extra line shows which cameras the setting yields at this moment.
    if (std::string_view(row.variable) == "OMBRIX_CAMERAS") out << "      cameras now: " << CamerasNow() << "\n";
  }
  out << "\nFiles: names without a folder are written in the current folder (now " << CurrentFolder()
      << ");\n  device paths such as \\hard disk\\name go under OMBRIX_DEVICE_ROOT (now "
      << settings::DeviceRoot().string() << ").\n";
  out << "\nDriving it from outside, as the same user (" << postmsg << "):\n"
      << "  postmsg --list                      its top-level windows: HWND, process ID, class, title\n"
      << "  postmsg --pid PID TARGET MSG        with several programs running: only the one with that ID\n"
      << "  postmsg TARGET WM_COMMAND ID        choose the command ID in the window TARGET (class or title)\n"
      << "  postmsg --send TARGET WM_GETTEXT    read a window's text; TARGET/ID is a control in it\n"
      << "  postmsg TARGET WM_CLOSE             close a window; closing the main window ends the program\n"
      << "  postmsg --help                      everything else\n"
      << "  Each running program listens in ${XDG_RUNTIME_DIR:-/tmp}/ombrix-<uid>/<pid>.sock.\n";
  out << "\nChecking what it wrote (" << (settings::ExecutableDirectory() / "ombrix-verify").string() << "):\n"
      << "  ombrix-verify FILE...               each recording or still frame by frame: intervals, gaps,\n"
      << "                                      missing, repeated and out-of-order frames, pauses; 0 if whole\n"
      << "  ombrix-verify --help                the options: --json, --quiet, --plot FILE.png\n";
  out << "\nWithout a display it runs headless and shows nothing: end it with Ctrl+C or WM_CLOSE as above.\n";
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, const ProgramIdentity& program, std::ostream& out,
                                     std::ostream& err) {
  // Only this path touches signal handling, so --help and --version run with the signals as the
  // process got them. argc can be 0 as well as 1, and argv[1] is not read in either case.
  if (argc <= 1) {
    kernel::IgnoreWriteSignals();
    CloseProgramOnTerminationSignals();
    return std::nullopt;
  }
  const std::string_view argument = argv[1];
  const bool help = argument == "--help" || argument == "-h";
  const bool version = argument == "--version";
  if (argc == 2 && help) {
    PrintHelp(program, out);
    return 0;
  }
  if (argc == 2 && version) {
    out << program.name << " " << program.version << "\n";
    return 0;
  }
  // Names the argument that spoiled the call. Help or version with argc 2 has already returned, so
  // here either one implies argc of at least 3 and argv[2] exists. For example "--help now"
  // reports 'now', while "foo bar" reports 'foo'.
  const std::string_view wrong = help || version ? std::string_view(argv[2]) : argument;
  err << program.name << ": unknown argument '" << wrong << "' (try " << program.name << " --help)\n";
  return kBadUsage;
}

}  // namespace ombrix::ui
