// The executable: answers --help and --version through the platform, then registers the shell's
// resources for the program's instance and runs WinMain.
#include <iostream>

#include "app/resources/app_resources.h"
#include "app/win_main.h"
#include "platform/ui/program_entry.h"
#include "platform/ui/window.h"

namespace {
// The program's instance handle: any address unique to this image serves.
char g_instanceAnchor;

constexpr ombrix::ui::ProgramIdentity kProgram{
    "ombrix", "0.1.0",
    "Shows a camera's live picture, captures stills to numbered JPEG files and records video to numbered ASF files."};
}  // namespace

int main(int argc, char** argv) {
  if (const auto exitCode = ombrix::ui::AnswerCommandLine(argc, argv, kProgram, std::cout, std::cerr)) return *exitCode;
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(&g_instanceAnchor);
  ombrix::app::RegisterAppResources(instance);
  return WinMain(instance, nullptr, nullptr, SW_SHOWNORMAL);
}
