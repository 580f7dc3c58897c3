// CameraOutput: what the video capture filter's own interfaces (IAMVideoControl, IAMDroppedFrames)
// need of one of its output pins, whichever camera feeds it: the pin's role, the formats it
// offers and uses, the still trigger and its delivery count. The NULL camera's pins (camera_pin.h)
// and the V4L2 camera's (v4l2_camera_pin.h) both answer it. Also the three roles' names and
// categories, which both kinds of pin share.
// Lifetime: the pins are owned by the filter. Threads: every method from any thread.
#pragma once

#include <span>

#include "media/base/camera.h"
#include "media/base/media_types.h"
#include "media/filters/camera/video_capabilities.h"

namespace ombrix::media::camera {

enum class CameraPinRole { Preview, Capture, Still };

// The pin's name ("Preview", "Capture", "Still") and its PIN_CATEGORY_*.
const char16_t* PinNameOf(CameraPinRole role);
const GUID& PinCategoryOf(CameraPinRole role);

class CameraOutput {
 public:
  virtual CameraPinRole Role() const = 0;
  // The pin as the filter hands it out (no reference added).
  virtual IPin* AsPin() = 0;
  virtual bool IsOutputConnected() const = 0;
  // The capabilities the pin offers, in IAMStreamConfig's order; valid for the pin's life.
  virtual std::span<const VideoCapability> Offered() const = 0;
  // The format in use: the connection's, else the chosen one, else the first capability.
  virtual VideoCapability CurrentFormat() const = 0;
  // The still pin sends one more frame. VFW_E_NOT_CONNECTED; E_INVALIDARG on another pin.
  virtual HRESULT TriggerStill() = 0;
  // Frames delivered since the pin last started from stopped.
  virtual LONG DeliveredSinceStart() const = 0;

 protected:
  ~CameraOutput() = default;
};

}  // namespace ombrix::media::camera
