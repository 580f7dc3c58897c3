/*
 * Repeats the camera search on a periodic thread, fetching the current node source for each look,
 * and passes the cameras found to a callback.
 */
#include "platform/kernel/camera_watch.h"

#include "platform/kernel/debug_output.h"
#include "platform/win/wstring.h"

namespace ombrix::kernel {

CameraWatch::CameraWatch(settings::CameraSources sources, NodeLook look, std::vector<std::string> reported,
                         CurrentNodeSource source, ApplyCameras apply)
    : sources_(std::move(sources)),
      look_(std::move(look)),
      reported_(reported.begin(), reported.end()),
      source_(std::move(source)),
      apply_(std::move(apply)),
      thread_(kCameraWatchInterval, [this] { Look(); }) {}

void CameraWatch::Look() {
  const auto [source, generation] = source_();
  look_.Refresh(source, generation);
  CameraSearch search = SearchCameras(sources_, look_);
  for (const std::string& line : search.skipped)
    if (!reported_.contains(line)) SayCameraLine(line);
  // Replaced, not added to: a line missing from one look is written again when its cause returns.
  reported_ = std::set<std::string>(search.skipped.begin(), search.skipped.end());
  apply_(search.cameras);
}

void SayCameraLine(const std::string& line) { OutputDebugStringW(Utf8ToWide("ombrix: " + line + "\n").c_str()); }

}  // namespace ombrix::kernel
