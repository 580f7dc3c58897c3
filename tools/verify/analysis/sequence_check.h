// Checks the frame stripes' sequence numbers of a recording against its presentation times.
//
// How a file shows what happened, given what the writer does:
//  - A lost frame leaves a hole in both: the numbers jump and so does the presentation time.
//  - A pause leaves a hole in the numbers only: the camera goes on counting while the recording
//    holds its frames back, and the file's timeline closes the pause's gap, so the frame after
//    it is presented about one frame interval after the one before.
// So for a jump of k numbers the presentation interval tells the lost frames apart from the
// paused ones: round(interval / nominal) - 1 of the k are lost (at most k), the rest paused.
// A number seen before is a repeat; one below the highest so far arrives out of order, and if it
// was counted lost or paused it is taken back. The drift is the stripe's stream time against
// the presentation time, both from the first frame after the start or a pause.
// Pure function; any thread.
#pragma once

#include <vector>

#include "tools/verify/analysis/file_report.h"

namespace ombrix::tools::verify {

StripeFacts CheckSequence(const std::vector<FrameTime>& frames, double nominalMs);

}  // namespace ombrix::tools::verify
