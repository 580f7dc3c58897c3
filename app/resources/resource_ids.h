// Numbers of the application's resources and commands. Plain data.
#pragma once

#include "platform/win/types.h"

// String table.
constexpr UINT IDS_APP_TITLE = 1;   // window title
constexpr UINT IDS_APP_CLASS = 2;   // window class name
constexpr int APP_STRING_CHARS = 100;

constexpr UINT IDI_APP_ICON = 101;
constexpr UINT IDR_MAIN_MENU = 102;
constexpr UINT IDR_ACCELERATORS = 2;

// Dialog templates.
constexpr UINT IDD_VIDEO_PROPERTIES = 149;
constexpr UINT IDD_CAMERA_PROPERTIES = 150;
constexpr UINT IDD_CAPTURE_PIN = 151;
constexpr UINT IDD_CAPTURE_PARAMETERS = 152;

// Main window commands.
constexpr WORD IDM_VIDEO_CAPTURE_PIN = 32771;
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
