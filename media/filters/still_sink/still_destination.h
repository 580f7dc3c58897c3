// Where a still goes: the file name and mode the sink was given (IFileSinkFilter2), turned into
// the file that is written.
//
// AM_FILE_OVERWRITE writes exactly the given name, replacing a file of that name. AM_FILE_NUMBERED
// expands the "%d" pattern with the first number from 0 that names no file and never replaces a
// file: a name taken between the look and the write moves on to the next number. Names are the
// platform's wide file names, relative to the current folder unless absolute.
// Pure file-system work, no state; any thread.
#pragma once

#include <span>
#include <string>

#include "platform/win/types.h"

namespace ombrix::media::still {

struct StillNaming {
  std::u16string name;  // a plain name or a "%d" pattern; empty when none was given
  DWORD mode;           // AM_FILE_OVERWRITE or AM_FILE_NUMBERED
};

struct SavedStill {
  HRESULT result;
  std::u16string name;  // the file written, or the one that could not be; empty without a name
};

// The name the next still would be given: the name itself, or the first free number's.
std::u16string NextStillName(const StillNaming& naming);

// Writes bytes to the file naming picks, whole or not at all. E_UNEXPECTED without a name;
// HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS) when a pattern without "%d" names an existing file;
// otherwise StagedFile's failures.
SavedStill SaveStill(const StillNaming& naming, std::span<const BYTE> bytes);

}  // namespace ombrix::media::still
