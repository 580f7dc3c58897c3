// Numbers of the application's resources and commands. Plain data.
#pragma once

#include "platform/win/types.h"

// String table.
constexpr UINT IDS_APP_TITLE = 1;   // window title
// InitInstance loads this name once and uses it both to register the class and to create the
// window, so the two calls cannot disagree.
constexpr UINT IDS_APP_CLASS = 2;   // window class name
// Size in UTF-16 units, terminator included: LoadStringW cuts a longer string to 99 characters
// plus the null.
constexpr int APP_STRING_CHARS = 100;

// Goes through MAKEINTRESOURCE, so the icon in the resource data must be stored under this number
// and not under a name.
constexpr UINT IDI_APP_ICON = 101;
constexpr UINT IDR_MAIN_MENU = 102;
// Equal to IDS_APP_CLASS without a clash, because strings and accelerator tables are looked up by
// resource type first.
constexpr UINT IDR_ACCELERATORS = 2;

// Dialog templates.
constexpr UINT IDD_VIDEO_PROPERTIES = 149;
// Must match the number of the template in the resource data; change both together.
constexpr UINT IDD_CAMERA_PROPERTIES = 150;
constexpr UINT IDD_CAPTURE_PIN = 151;
constexpr UINT IDD_CAPTURE_PARAMETERS = 152;

// Main window commands.
constexpr WORD IDM_VIDEO_CAPTURE_PIN = 32771;
// Commands are unsigned 16-bit because WM_COMMAND carries them in the low word of wParam. Held in
// a signed 16-bit type, 32771 would turn into -32765 and match no case.
constexpr WORD IDM_STILL_CAPTURE = 32772;
constexpr WORD IDM_VIDEO_PROPERTY = 32773;
constexpr WORD IDM_CAMERA_PROPERTY = 32774;
constexpr WORD IDM_CAPTURE_PARAMETERS = 32775;  // no menu item or accelerator carries it
constexpr WORD IDM_START_CAPTURE = 32776;
constexpr WORD IDM_PAUSE_RESUME = 32777;
constexpr WORD IDM_STOP_CAPTURE = 32778;
constexpr WORD IDM_ACTUAL_FRAME_RATE = 32779;
constexpr WORD IDM_EXIT = 40001;
constexpr WORD IDM_CTRL_A = 40002;  // Ctrl+A: handled as nothing
constexpr WORD IDM_CTRL_Q = 1;      // Ctrl+Q: not handled at all

constexpr int IDC_COMMAND_BAR = 1;
constexpr int IDC_STATUS_BAR = 2;  // the main window's status bar, along its bottom

// Dialog controls. Labels nobody addresses share IDC_STATIC.
constexpr WORD IDC_STATIC = 0xFFFF;
// OK of the Camera Video Properties (149) and Capture Parameters (152) dialogs.
constexpr WORD IDC_OK_BUTTON = 1013;

// Camera Video Properties (149): per row a trackbar, a value box and an Auto box.
constexpr WORD IDC_BRIGHTNESS_TRACKBAR = 1038;
// The three numbers of a row follow no formula (here 1038, 1165 and 1166), so g_VideoPropertyRows
// ties them together by name.
constexpr WORD IDC_BRIGHTNESS_VALUE = 1165;
constexpr WORD IDC_BRIGHTNESS_AUTO = 1166;
constexpr WORD IDC_CONTRAST_TRACKBAR = 1023;
constexpr WORD IDC_CONTRAST_VALUE = 1157;
constexpr WORD IDC_CONTRAST_AUTO = 1126;
constexpr WORD IDC_HUE_TRACKBAR = 1039;
constexpr WORD IDC_HUE_VALUE = 1158;
constexpr WORD IDC_HUE_AUTO = 1127;
constexpr WORD IDC_SATURATION_TRACKBAR = 1041;
constexpr WORD IDC_SATURATION_VALUE = 1159;
constexpr WORD IDC_SATURATION_AUTO = 1130;
constexpr WORD IDC_SHARPNESS_TRACKBAR = 1024;
// Sharpness has 1161 and Gamma 1160, the reverse of the row order; do not count upwards through
// the value boxes.
constexpr WORD IDC_SHARPNESS_VALUE = 1161;
constexpr WORD IDC_SHARPNESS_AUTO = 1128;
constexpr WORD IDC_GAMMA_TRACKBAR = 1025;
constexpr WORD IDC_GAMMA_VALUE = 1160;
constexpr WORD IDC_GAMMA_AUTO = 1132;
constexpr WORD IDC_WHITE_BALANCE_TRACKBAR = 1036;
constexpr WORD IDC_WHITE_BALANCE_VALUE = 1162;
constexpr WORD IDC_WHITE_BALANCE_AUTO = 1134;
constexpr WORD IDC_BACKLIGHT_COMP_TRACKBAR = 1035;
constexpr WORD IDC_BACKLIGHT_COMP_VALUE = 1163;
constexpr WORD IDC_BACKLIGHT_COMP_AUTO = 1136;
// This dialog's OK is the shared IDC_OK_BUTTON. Control ids need to be unique only within one
// dialog, so 152 can use 1013 too.
constexpr WORD IDC_VIDEO_PROPERTIES_DEFAULT = 1148;
constexpr WORD IDC_VIDEO_PROPERTIES_CANCEL = 1150;
constexpr WORD IDC_VIDEO_PROPERTIES_APPLY = 1151;

// Camera Control Properties (150): the same row design.
constexpr WORD IDC_PAN_TRACKBAR = 1167;
constexpr WORD IDC_PAN_VALUE = 1174;
constexpr WORD IDC_PAN_AUTO = 1182;
constexpr WORD IDC_TILT_TRACKBAR = 1168;
constexpr WORD IDC_TILT_VALUE = 1175;
constexpr WORD IDC_TILT_AUTO = 1183;
constexpr WORD IDC_ROLL_TRACKBAR = 1169;
constexpr WORD IDC_ROLL_VALUE = 1176;
constexpr WORD IDC_ROLL_AUTO = 1184;
// Breaks the run of this dialog's trackbars, which goes from 1169 (Roll) to 1170 (Iris). The value
// and Auto boxes do run on without a gap, with Auto 8 above the value: 1177 and 1185 here.
constexpr WORD IDC_ZOOM_TRACKBAR = 1040;
constexpr WORD IDC_ZOOM_VALUE = 1177;
constexpr WORD IDC_ZOOM_AUTO = 1185;
constexpr WORD IDC_IRIS_TRACKBAR = 1170;
constexpr WORD IDC_IRIS_VALUE = 1178;
constexpr WORD IDC_IRIS_AUTO = 1186;
constexpr WORD IDC_EXPOSURE_TRACKBAR = 1171;
constexpr WORD IDC_EXPOSURE_VALUE = 1179;
constexpr WORD IDC_EXPOSURE_AUTO = 1187;
constexpr WORD IDC_FOCUS_TRACKBAR = 1172;
constexpr WORD IDC_FOCUS_VALUE = 1180;
constexpr WORD IDC_FOCUS_AUTO = 1188;
constexpr WORD IDC_FLASH_TRACKBAR = 1173;
constexpr WORD IDC_FLASH_VALUE = 1181;
constexpr WORD IDC_FLASH_AUTO = 1189;
constexpr WORD IDC_CAMERA_PROPERTIES_DEFAULT = 1190;
// Unlike 149, this dialog has an OK number of its own.
constexpr WORD IDC_CAMERA_PROPERTIES_OK = 1191;
constexpr WORD IDC_CAMERA_PROPERTIES_CANCEL = 1192;
constexpr WORD IDC_CAMERA_PROPERTIES_APPLY = 1193;

// Capture Pin (151).
constexpr WORD IDC_CAPTURE_PIN_OK = 1197;
constexpr WORD IDC_CAPTURE_PIN_CANCEL = 1196;
constexpr WORD IDC_CAPTURE_PIN_APPLY = 3;
constexpr WORD IDC_CAPTURE_SIZE_COMBO = 1201;
constexpr WORD IDC_COLOR_SPACE_COMBO = 1199;  // hidden
constexpr WORD IDC_STILL_SIZE_COMBO = 1202;   // hidden

// Capture Parameters (152): one check box per component flag.
constexpr WORD IDC_DRIVER_LABEL = 1014;
constexpr WORD IDC_DRIVER_COMBO = 1010;
constexpr WORD IDC_STILL_LABEL = 1015;
constexpr WORD IDC_STILL_PATTERN_EDIT = 1011;
constexpr WORD IDC_STREAM_LABEL = 1016;
constexpr WORD IDC_STREAM_PATTERN_EDIT = 1012;
constexpr WORD IDC_VIDEO_RENDERER_CHECK = 1000;
constexpr WORD IDC_STILL_IMAGE_SINK_CHECK = 1001;
constexpr WORD IDC_VIDEO_CAPTURE_CHECK = 1002;
constexpr WORD IDC_VIDEO_ENCODER_CHECK = 1003;
// 1004 is not used here, so a check box's flag cannot be worked out from its distance to 1000.
constexpr WORD IDC_FILE_MUX_CHECK = 1005;
constexpr WORD IDC_AUDIO_CAPTURE_CHECK = 1006;
constexpr WORD IDC_AUDIO_ENCODER_CHECK = 1007;
constexpr WORD IDC_INTELLICONNECT_CHECK = 1008;
constexpr WORD IDC_SIMULTANEOUS_CONTROL_CHECK = 1009;
