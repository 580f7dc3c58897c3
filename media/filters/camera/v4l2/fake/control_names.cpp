/*
 * Holds one constant table that ties the control names of descriptions to V4L2 control IDs and
 * titles, and two linear searches over it. The description parser goes from name to ID with the
 * first, and ControlSet goes from ID to title with the second when it answers a query. Nothing
 * here changes at run time, so both can be called from any thread.
 */
#include "media/filters/camera/v4l2/fake/control_names.h"

#include <linux/videodev2.h>

namespace ombrix::media::v4l2::fake {
namespace {

// A control with two spellings has two rows with the same ID. Keep their titles equal: the search
// by ID stops at the first row, so a different title in the second would never be reported.
constexpr ControlName kNames[] = {
    {"brightness", V4L2_CID_BRIGHTNESS, "Brightness"},
    {"contrast", V4L2_CID_CONTRAST, "Contrast"},
    {"saturation", V4L2_CID_SATURATION, "Saturation"},
    {"hue", V4L2_CID_HUE, "Hue"},
    {"hue_auto", V4L2_CID_HUE_AUTO, "Hue, Automatic"},
    {"white_balance_temperature_auto", V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic"},
    {"white_balance_automatic", V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic"},
    {"white_balance_temperature", V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature"},
    {"red_balance", V4L2_CID_RED_BALANCE, "Red Balance"},
    {"blue_balance", V4L2_CID_BLUE_BALANCE, "Blue Balance"},
    {"gamma", V4L2_CID_GAMMA, "Gamma"},
    {"gain", V4L2_CID_GAIN, "Gain"},
    {"power_line_frequency", V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency"},
    {"sharpness", V4L2_CID_SHARPNESS, "Sharpness"},
    {"backlight_compensation", V4L2_CID_BACKLIGHT_COMPENSATION, "Backlight Compensation"},
    {"exposure_auto", V4L2_CID_EXPOSURE_AUTO, "Auto Exposure"},
    {"auto_exposure", V4L2_CID_EXPOSURE_AUTO, "Auto Exposure"},
    {"exposure_absolute", V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute"},
    {"exposure_time_absolute", V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute"},
    {"exposure_auto_priority", V4L2_CID_EXPOSURE_AUTO_PRIORITY, "Exposure, Dynamic Framerate"},
    {"exposure_dynamic_framerate", V4L2_CID_EXPOSURE_AUTO_PRIORITY, "Exposure, Dynamic Framerate"},
    {"pan_absolute", V4L2_CID_PAN_ABSOLUTE, "Pan, Absolute"},
    {"tilt_absolute", V4L2_CID_TILT_ABSOLUTE, "Tilt, Absolute"},
    {"pan_relative", V4L2_CID_PAN_RELATIVE, "Pan, Relative"},
    {"tilt_relative", V4L2_CID_TILT_RELATIVE, "Tilt, Relative"},
    {"pan_reset", V4L2_CID_PAN_RESET, "Pan, Reset"},
    {"tilt_reset", V4L2_CID_TILT_RESET, "Tilt, Reset"},
    {"focus_absolute", V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute"},
    {"focus_relative", V4L2_CID_FOCUS_RELATIVE, "Focus, Relative"},
    {"focus_auto", V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous"},
    {"focus_automatic_continuous", V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous"},
    {"zoom_absolute", V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute"},
    {"zoom_relative", V4L2_CID_ZOOM_RELATIVE, "Zoom, Relative"},
    {"zoom_continuous", V4L2_CID_ZOOM_CONTINUOUS, "Zoom, Continuous"},
    {"iris_absolute", V4L2_CID_IRIS_ABSOLUTE, "Iris, Absolute"},
    {"iris_relative", V4L2_CID_IRIS_RELATIVE, "Iris, Relative"},
    {"privacy", V4L2_CID_PRIVACY, "Privacy"},
};

}  // namespace

// The match is exact, case included: "Gain" finds nothing, "gain" does. The result points into the
// constant table, so it stays valid and is not to be freed.
const ControlName* FindControlName(std::string_view name) {
  for (const ControlName& entry : kNames)
    if (entry.name == name) return &entry;
  return nullptr;
}

// V4L2_CID_EXPOSURE_AUTO, for example, stops at the exposure_auto row and gives "Auto Exposure".
// An ID without a row gets a general title, so callers can copy the result without a null test.
const char* ControlTitle(uint32_t id) {
  for (const ControlName& entry : kNames)
    if (entry.id == id) return entry.title;
  return "Control";
}

}  // namespace ombrix::media::v4l2::fake
