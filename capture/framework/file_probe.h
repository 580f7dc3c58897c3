// FileProbe: the walk that moves a file number past the files that already exist. The caller
// expands its pattern pass by pass and asks whether to go on. Lifetime: one walk; one thread.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace ombrix::capture {

class FileProbe {
 public:
  // True when the walk goes on: a file of that name exists and the name differs from the pass
  // before (a pattern without a number expands to the same name every pass, so it stops there).
  bool NameTaken(const WCHAR* name);

 private:
  std::u16string previous_;
  bool first_ = true;
};

}  // namespace ombrix::capture
