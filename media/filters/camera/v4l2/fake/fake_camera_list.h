// FakeCameraList: the fake set a comma list of description files makes (the form of
// OMBRIX_V4L2_FAKE): each file that reads and parses becomes a camera, in list order. A file that
// does not is left out and the rest go on: one line on `problems` names the file, the line and
// what is wrong ("ombrix: OMBRIX_V4L2_FAKE: cam.txt:7: unknown control 'brigthness'; this fake
// camera is left out"). Empty items are skipped. Any thread.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

#include "media/filters/camera/v4l2/fake/fake_device_io.h"

namespace ombrix::media::v4l2::fake {

std::unique_ptr<FakeDeviceIo> FakeDeviceIoFromList(std::string_view list, std::ostream& problems,
                                                   FakeOptions options = {});

}  // namespace ombrix::media::v4l2::fake
