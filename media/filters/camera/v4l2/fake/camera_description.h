// CameraDescription: what one fake V4L2 camera is, as its description file says (the file's
// format is in description_parser.h): its names, its formats with their frame sizes and
// intervals, its controls, and how it misbehaves (dropped and corrupt frames, unplugging, a node
// that cannot be opened). Plain data, checked by the parser: a description that came through
// ParseCameraDescription keeps the rules written beside each field.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ombrix::media::v4l2::fake {

// The V4L2 API's three ways to list a choice: a list of values, a range with a step, or a
// range with any value.
enum class RangeKind { Discrete, Stepwise, Continuous };

// Frame intervals of one frame size, in seconds per frame. Discrete: `values` (one or more).
// Stepwise: min + n * step up to max. Continuous: anything from min to max.
struct IntervalChoice {
  RangeKind kind = RangeKind::Discrete;
  std::vector<v4l2_fract> values;
  v4l2_fract min{}, max{}, step{};
};

// One frame size (Discrete: min == max, step 0) or a range of sizes. Widths are even; the
// formats that halve the chroma rows (NV12, YU12) also have even heights. A stepwise range's
// minimum width and width step are even; a continuous range's bounds are even.
struct SizeChoice {
  RangeKind kind = RangeKind::Discrete;
  uint32_t minWidth = 0, minHeight = 0;
  uint32_t maxWidth = 0, maxHeight = 0;
  uint32_t stepWidth = 0, stepHeight = 0;
  IntervalChoice intervals;
  int line = 0;  // where it was described, for messages
};

// A pixel format and its sizes: either discrete sizes or exactly one stepwise or continuous
// range, as the API allows.
struct FormatDescription {
  uint32_t fourcc = 0;
  std::vector<SizeChoice> sizes;
  int line = 0;
};

enum class ControlType { Integer, Boolean, Menu, Button };

struct MenuItem {
  int32_t index = 0;
  std::string label;  // 1 to 31 bytes
};

// One control. Integer: min <= max, step >= 1. Boolean: 0..1 step 1. Menu: step 1, items within
// min..max (indices missing from `items` are absent from the menu). Button: write-only, no value.
// The default may lie outside the range and the step need not divide it: real cameras do both.
struct ControlDescription {
  uint32_t id = 0;  // V4L2_CID_*
  ControlType type = ControlType::Integer;
  int32_t min = 0, max = 0, step = 1, defaultValue = 0;
  std::optional<int32_t> initialValue;  // the value at plug-in, when not the default
  bool readOnly = false;
  bool writeOnly = false;
  bool busy = false;     // VIDIOC_S_CTRL answers EBUSY
  bool failing = false;  // VIDIOC_S_CTRL answers EIO
  std::vector<MenuItem> items;
  int line = 0;
};

// Frames whose data is cut short: truncated (bytesused short, no flag, as a lost packet leaves
// them) or flagged (short and V4L2_BUF_FLAG_ERROR, as the driver marks a frame it knows is bad).
enum class Corruption { Truncated, Flagged };

// Frames that never arrive: sequence numbers first..last (inclusive).
struct DroppedFrames {
  uint32_t first = 0;
  uint32_t last = 0;
};

struct CameraDescription {
  std::string source;  // the file it came from, for messages
  std::string card = "Fake Camera";
  std::string busInfo;  // empty: the fake set makes one up per camera
  // A metadata-only node: no video formats, no controls, no streaming.
  bool metadataOnly = false;
  // A capture camera that also has a metadata node, numbered right after it (a webcam's second
  // node); both go when the camera is unplugged.
  bool metadataNode = false;
  bool unopenable = false;  // open gives EACCES, as for a user outside the video group
  std::vector<FormatDescription> formats;
  std::vector<ControlDescription> controls;
  bool mjpgWithoutHuffmanTables = false;  // MJPG frames lack their DHT segment
  uint32_t corruptEvery = 0;              // 0: none; N: every Nth frame (sequence N-1, 2N-1...)
  Corruption corruption = Corruption::Truncated;
  std::vector<DroppedFrames> dropped;
  // The camera is unplugged right after the program has dequeued this many frames (1 or more)
  // from it: frames still waiting in its buffers are lost.
  std::optional<uint32_t> unplugAfterFrames;
  // When set, the camera is plugged in exactly while this file exists (looked at each time the
  // nodes are listed), so a test can plug it in and pull it out from outside the process.
  std::string presenceFile;
};

}  // namespace ombrix::media::v4l2::fake
