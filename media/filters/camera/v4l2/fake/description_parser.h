// DescriptionParser: reads a fake camera's description, a small line-based text format. One
// statement a line, words separated by spaces; blank lines and lines starting with '#' are
// ignored. Sizes are WIDTHxHEIGHT, intervals are seconds per frame as N/D ("1/30" is 30 fps).
//
//   card USB Camera: USB Camera       the card name VIDIOC_QUERYCAP gives (default "Fake Camera")
//   bus-info usb-0000:00:14.0-1       its bus_info (default: one made up per camera)
//   metadata-node                     the camera has a metadata node too, numbered right after it
//   metadata-only                     this node is a metadata node alone (no formats or controls)
//   unopenable                        open gives EACCES (a user outside the video group)
//
//   format YUYV                       a pixel format by FourCC (YUYV UYVY NV12 YU12 GREY RGB3 BA81
//                                     RG10 MJPG H264), followed by its sizes, in the order listed:
//   size 640x480 interval 1/30 1/15                   a discrete size and its discrete intervals
//   size stepwise 160x120-1280x720 step 16x8 interval 1/30      a range of sizes on a step
//   size continuous 160x120-1920x1080 interval 1/30             any size in a range
//     after "interval": N/D N/D ... | stepwise N/D-N/D step N/D | continuous N/D-N/D
//   mjpg no-dht                       MJPG frames come without their Huffman tables
//
//   control NAME int MIN MAX STEP DEFAULT [ATTRIBUTE...]
//   control NAME bool DEFAULT [ATTRIBUTE...]
//   control NAME menu MIN MAX DEFAULT [ATTRIBUTE...] items INDEX:LABEL, INDEX:LABEL...
//   control NAME button [ATTRIBUTE...]
//     NAME as v4l2-ctl lists it (brightness, exposure_auto or auto_exposure...: control_names.h);
//     ATTRIBUTE: read-only | write-only | busy (S_CTRL gives EBUSY) | failing (S_CTRL gives EIO)
//     | value N (the value at plug-in, when it is not the default). A menu's indices missing from
//     its items are absent (exposure_auto: 0..3 with items 1 and 3 only). Defaults outside the
//     range and steps that do not divide it are taken as written, as real cameras report them.
//
//   drop frames 10-12                 frames by sequence number that never arrive (or one: 40)
//   corrupt every 50 truncated        every 50th frame is cut short; "flagged" also marks it with
//                                     V4L2_BUF_FLAG_ERROR
//   unplug after 300                  the camera is unplugged once the program has dequeued 300
//                                     frames
//   plugged while PATH exists         the camera is plugged in only while the file PATH exists
//                                     (relative to the description's folder); creating and
//                                     removing it plugs the camera in and pulls it out
//
// Rules a description must keep: a format has either discrete sizes or one range; widths are
// even (heights too for NV12 and YU12); a range ends on its step; a size has one or more
// intervals, either discrete or one range; a control or format is described once.
//
// Errors name the source, the line and what is wrong: "cam.txt:7: unknown control 'brigthness'".
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "media/filters/camera/v4l2/fake/camera_description.h"

namespace ombrix::media::v4l2::fake {

struct ParsedDescription {
  std::optional<CameraDescription> camera;
  std::string error;  // when camera is empty: "SOURCE:LINE: what is wrong" (or "SOURCE: ...")
};

// `source` names the text in messages and becomes the description's source.
ParsedDescription ParseCameraDescription(std::string_view text, const std::string& source);
// Reads and parses the file at `path`; a file that cannot be read is an error naming it.
ParsedDescription ReadCameraDescription(const std::string& path);

}  // namespace ombrix::media::v4l2::fake
