/*
 * Cuts the comma list item by item, parses the file each item names, and builds one set from the
 * descriptions that parsed, which can be a set without cameras.
 */
#include "media/filters/camera/v4l2/fake/fake_camera_list.h"

#include <string>
#include <vector>

#include "media/filters/camera/v4l2/fake/description_parser.h"

namespace ombrix::media::v4l2::fake {

std::unique_ptr<FakeDeviceIo> FakeDeviceIoFromList(std::string_view list, std::ostream& problems, FakeOptions options) {
  std::vector<CameraDescription> cameras;
  while (!list.empty()) {
    // The last item has no comma: find gives npos, which is clamped to the list's size, and the
    // clamp on remove_prefix then leaves the list empty and ends the loop.
    const size_t comma = std::min(list.find(','), list.size());
    const std::string path(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 1, list.size()));
    if (path.empty()) continue;
    ParsedDescription parsed = ReadCameraDescription(path);
    if (parsed.camera) {
      cameras.push_back(std::move(*parsed.camera));
    } else {
      problems << "ombrix: OMBRIX_V4L2_FAKE: " << parsed.error << "; this fake camera is left out\n";
    }
  }
  problems.flush();
  return std::make_unique<FakeDeviceIo>(std::move(cameras), options);
}

}  // namespace ombrix::media::v4l2::fake
