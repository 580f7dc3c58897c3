/*
 * Loads a fixed table of libraries and keeps each handle in its table entry, where a null handle
 * means not loaded. The table is shared by the whole process and does not count callers, so one
 * free releases what any earlier load obtained.
 */
#include "capture/framework/preloaded_libraries.h"

#include "platform/kernel/module.h"

// The program uses none of these by name: it only keeps them loaded.
PreloadedLibrary g_PreloadedLibraries[PRELOADED_LIBRARY_COUNT] = {
    {u"mediagraph.dll", nullptr}, {u"surface.dll", nullptr},   {u"mediatimer.dll", nullptr},
    {u"videoenc.dll", nullptr},   {u"mediaobj.dll", nullptr},  {u"asfparse.dll", nullptr},
    {u"imaging.dll", nullptr},    {u"zlib.dll", nullptr},      {u"urlcore.dll", nullptr},
    {u"shellutil.dll", nullptr},  {u"inet.dll", nullptr},      {u"sockets.dll", nullptr},
    {u"iphelper.dll", nullptr},   {u"videodec.dll", nullptr},  {u"screendec.dll", nullptr},
    {u"audiodec.dll", nullptr},   {u"colorman.dll", nullptr},  {u"rledec.dll", nullptr},
};

namespace ombrix::capture {

void LoadPreloadedLibraries() {
  // Skipping filled entries keeps one reference per library; a failed load stays null and is tried
  // again next time.
  for (PreloadedLibrary& library : g_PreloadedLibraries)
    if (!library.hModule) library.hModule = LoadLibraryW(library.pszName);
}

void FreePreloadedLibraries() {
  for (PreloadedLibrary& library : g_PreloadedLibraries) {
    if (library.hModule) FreeLibrary(library.hModule);
    // Cleared so that a second call does not free the same reference twice.
    library.hModule = nullptr;
  }
}

}  // namespace ombrix::capture
