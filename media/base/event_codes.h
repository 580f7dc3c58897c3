// The media event codes: the standard ones of the graph and its filters, and this platform's
// capture and buffering events (0x101-0x105). Parameters are pointer-sized; the comments say what
// each carries and what FreeEventParams releases.
#pragma once

#include "platform/win/types.h"

// Standard codes.
constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG EC_USERABORT = 0x02;
constexpr LONG EC_ERRORABORT = 0x03;
constexpr LONG EC_TIME = 0x04;
constexpr LONG EC_REPAINT = 0x05;
constexpr LONG EC_STREAM_ERROR_STOPPED = 0x06;
constexpr LONG EC_STREAM_ERROR_STILLPLAYING = 0x07;
constexpr LONG EC_ERROR_STILLPLAYING = 0x08;
constexpr LONG EC_PALETTE_CHANGED = 0x09;
constexpr LONG EC_VIDEO_SIZE_CHANGED = 0x0A;
constexpr LONG EC_QUALITY_CHANGE = 0x0B;
constexpr LONG EC_SHUTTING_DOWN = 0x0C;
constexpr LONG EC_CLOCK_CHANGED = 0x0D;
constexpr LONG EC_PAUSED = 0x0E;
constexpr LONG EC_OPENING_FILE = 0x10;
constexpr LONG EC_BUFFERING_DATA = 0x11;
constexpr LONG EC_FULLSCREEN_LOST = 0x12;
constexpr LONG EC_ACTIVATE = 0x13;
constexpr LONG EC_NEED_RESTART = 0x14;
constexpr LONG EC_WINDOW_DESTROYED = 0x15;
constexpr LONG EC_DISPLAY_CHANGED = 0x16;
constexpr LONG EC_STARVATION = 0x17;
constexpr LONG EC_OLE_EVENT = 0x18;
constexpr LONG EC_NOTIFY_WINDOW = 0x19;
// param1: the pin (a reference, released by FreeEventParams); param2: the stop cookie.
constexpr LONG EC_STREAM_CONTROL_STOPPED = 0x1A;
// param1: the pin (a reference, released by FreeEventParams); param2: the start cookie.
constexpr LONG EC_STREAM_CONTROL_STARTED = 0x1B;
constexpr LONG EC_END_OF_SEGMENT = 0x1C;
constexpr LONG EC_SEGMENT_STARTED = 0x1D;
constexpr LONG EC_LENGTH_CHANGED = 0x1E;
// param1: the filter whose device went (its IBaseFilter pointer, no reference held); param2: 0.
constexpr LONG EC_DEVICE_LOST = 0x1F;
constexpr LONG EC_STEP_COMPLETE = 0x24;
constexpr LONG EC_TIMECODE_AVAILABLE = 0x30;
constexpr LONG EC_EXTDEVICE_MODE_CHANGE = 0x31;
constexpr LONG EC_PLEASE_REOPEN = 0x40;
constexpr LONG EC_STATUS = 0x41;
constexpr LONG EC_MARKER_HIT = 0x42;

// This platform's capture and buffering events.
// param1: non-zero when the still was written, 0 when it failed; param2: the file name, an owned
// wide string (or null) that FreeEventParams frees.
constexpr LONG EC_CAP_FILE_COMPLETED = 0x101;
// param1: 1 video, 0 audio; param2: the sample's time stamp in ms.
constexpr LONG EC_BUFFERING_SAMPLE_PROCESSED = 0x102;
// param1: 1 video, 2 audio; param2: 0 out of memory, non-zero the queue's limit was reached.
constexpr LONG EC_BUFFERING_BUFFER_FULL = 0x103;
// param1: 0; param2: the failed open's or write's HRESULT.
constexpr LONG EC_CAP_FILE_WRITE_ERROR = 0x104;
// param1: 0; param2: the failed delivery's HRESULT.
constexpr LONG EC_BUFFERING_DOWNSTREAM_ERROR = 0x105;
