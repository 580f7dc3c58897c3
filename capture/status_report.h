// StatusReport: what the framework shows of itself on the main window's status line, read by
// CCaptureFramework::GetStatusReport. The caller owns the record. Plain data.
#pragma once

#include <string>

#include "media/base/media_types.h"
#include "platform/win/types.h"

enum class GraphRunState { None, Stopped, Paused, Running };

struct StatusReport {
  std::u16string cameraName;  // the selected camera's device name ("CAM1:"); empty when none
  // The graph: None when no graph was built, else its media control's state (a transition under
  // way counts as the state it is going to).
  GraphRunState graph = GraphRunState::None;
  const void* graphIdentity = nullptr;  // tells one built graph from the next; never dereferenced

  // The capture pin's format; width 0 when the pin or its format is unknown.
  LONG width = 0;
  LONG height = 0;
  GUID subtype{};
  REFERENCE_TIME timePerFrame = 0;  // 100-ns units; 0 when unknown

  // What the video renderer measured, when there is a renderer that measures.
  bool hasRenderStats = false;
  double measuredRate = 0;  // frames per second
  LONG rendererDropped = 0;
  // Frames the buffering filters dropped since the graph last stopped (video and audio).
  LONG bufferingDropped = 0;

  // The current video file: the recording's own while one runs (its stop moves the number on).
  std::u16string videoFile;
  // A file-write-error event since the graph last stopped, with the write's result.
  bool fileWriteFailed = false;
  HRESULT fileWriteResult = S_OK;

  // The newest still confirmed in the event record (cleared by each still and each recording's
  // start), and whether the sink wrote it.
  std::u16string stillFile;
  bool stillWritten = false;
  // The camera reported itself gone (EC_DEVICE_LOST) since the event record was last cleared.
  bool cameraLost = false;
};
