// CCaptureFramework: media events described in words, and the explanation written when a still or
// a recording waited in vain for its confirming event.
#include <iterator>
#include <span>

#include "capture/capture_framework.h"
#include "capture/framework/framework_steps.h"
#include "media/base/event_codes.h"
#include "platform/win/format.h"

using ombrix::capture::DebugLine;

namespace {

// Events shown with both parameters as eight hexadecimal digits.
struct PlainEvent {
  LONG code;
  const WCHAR* format;  // takes param1, then param2
};
// DescribeMediaEvent searches this table before its switch, so a code listed here never reaches a
// case there. Each format must contain exactly two 32-bit conversions, because two DWORDs are
// passed whatever the entry.
constexpr PlainEvent kPlainEvents[] = {
    {0x01, u"Received a complete event, 0x%08x, 0x%08x."},
    {0x02, u"Received a user abort event, 0x%08x, 0x%08x."},
    {0x03, u"Received an error abort event, 0x%08x, 0x%08x."},
    {0x04, u"Received an ec_time event, 0x%08x, 0x%08x."},
    {0x05, u"Received a repaint event, 0x%08x, 0x%08x."},
    {0x06, u"Received a stream error stopped event, 0x%08x, 0x%08x."},
    {0x07, u"Received a stream error still playing event, 0x%08x, 0x%08x."},
    {0x09, u"Received a palette changed event, 0x%08x, 0x%08x."},
    {0x0A, u"Received a video size changed event, 0x%08x, 0x%08x."},
    {0x0B, u"Received a quality changed event, 0x%08x, 0x%08x."},
    {0x0C, u"Received a shutting down event, 0x%08x, 0x%08x."},
    {0x0D, u"Received a clock changed event, 0x%08x, 0x%08x."},
    {0x0E, u"Received a paused event, 0x%08x, 0x%08x."},
    {0x10, u"Received an opening file event, 0x%08x, 0x%08x."},
    {0x11, u"Received a buffering data event, 0x%08x, 0x%08x."},
    {0x12, u"Received a fullscreen lost event, 0x%08x, 0x%08x."},
    {0x13, u"Received an activate event, 0x%08x, 0x%08x."},
    {0x14, u"Received a need restart event, 0x%08x, 0x%08x."},
    {0x15, u"Received a window destroyed event, 0x%08x, 0x%08x."},
    {0x16, u"Received a display changed event, 0x%08x, 0x%08x."},
    {0x17, u"Received a starvation event, 0x%08x, 0x%08x."},
    {0x18, u"Received an ole event, 0x%08x, 0x%08x."},
    {0x19, u"Received a notify window event, 0x%08x, 0x%08x."},
    {0x1C, u"Received an end of segment event, 0x%08x, 0x%08x."},
    {0x1D, u"Received a segment started event, 0x%08x, 0x%08x."},
    {0x1E, u"Received a length changed event, 0x%08x, 0x%08x."},
    {0x24, u"Received a step complete event, 0x%08x, 0x%08x."},
    {0x30, u"Received a timecode available event, 0x%08x, 0x%08x."},
    {0x31, u"Received an extdevice moe change event, 0x%08x, 0x%08x."},
    {0x40, u"Received a please reopen event, 0x%08x, 0x%08x."},
    {0x41, u"Received a status event, 0x%08x, 0x%08x."},
    {0x42, u"Received a marker hit event, 0x%08x, 0x%08x."},
    {0x43, u"Received a loadstatus event, 0x%08x, 0x%08x."},
    {0x44, u"Received a file closed event, 0x%08x, 0x%08x."},
    {0x45, u"Received an errorabortex event, 0x%08x, 0x%08x."},
    {0x46, u"Received an eos soon event, 0x%08x, 0x%08x."},
    {0x47, u"Received a content property changed event, 0x%08x, 0x%08x."},
    {0x48, u"Received a bandwidth changed event, 0x%08x, 0x%08x."},
    {0x49, u"Received a video frame ready event, 0x%08x, 0x%08x."},
    {0x4A, u"Received a drmstatus event, 0x%08x, 0x%08x."},
    {0x50, u"Received a vcd select event, 0x%08x, 0x%08x."},
    {0x51, u"Received a vcd play event, 0x%08x, 0x%08x."},
    {0x52, u"Received a vcd end event, 0x%08x, 0x%08x."},
    {0x60, u"Received a play next event, 0x%08x, 0x%08x."},
    {0x61, u"Received a play previous event, 0x%08x, 0x%08x."},
    {0x62, u"Received a drm level event, 0x%08x, 0x%08x."},
    {0x63, u"Received a stream error recovered event, 0x%08x, 0x%08x."},
    {EC_CAP_FILE_WRITE_ERROR, u"Received a file write error event, param1 0x%08x, HRESULT 0x%08x."},
    {EC_BUFFERING_DOWNSTREAM_ERROR, u"Received a downstream error event, 0x%08x, 0x%08x."},
};

// DirectShow pin and filter names can each run to 127 characters. With the 31 characters of
// wording around an output pin that makes 285, so two very long names are cut.
constexpr size_t kPinDescriptionChars = 256;

// What %08x shows of a pointer-sized parameter: its low 32 bits.
DWORD Low32(LONG_PTR value) { return static_cast<DWORD>(value); }

// "an output pin named Capture on filter VideoCapture", or "an unknown filter" when the pin's
// information cannot be read. Cut to the buffer, always terminated.
void DescribePin(IPin* pin, WCHAR (&description)[kPinDescriptionChars]) {
  // Written first so that each early return leaves a usable text. If only the filter query fails,
  // this wording stays, although the pin's own name is already known.
  WcsCopy(description, kPinDescriptionChars, u"an unknown filter");
  PIN_INFO pinInfo{};
  if (!pin || FAILED(pin->QueryPinInfo(&pinInfo))) return;
  ComPtr<IBaseFilter> filter;
  // QueryPinInfo returns the filter with a reference added. Attach takes that reference over
  // without adding another, and the holder releases it on return; without this, each described
  // event would keep the filter alive.
  filter.Attach(pinInfo.pFilter);
  const WCHAR* direction = pinInfo.dir != PINDIR_INPUT ? u"output" : u"input";
  // A pin may report no owning filter, and then only its direction and name are given.
  if (!filter) {
    Format(description, kPinDescriptionChars, u"an %s pin named %s", direction, pinInfo.achName);
    return;
  }
  FILTER_INFO filterInfo{};
  if (FAILED(filter->QueryFilterInfo(&filterInfo))) return;
  ComPtr<IFilterGraph> graph;
  // The graph is not used for the text. It is held only to release the reference that
  // QueryFilterInfo added, and it may be null for a filter that is in no graph.
  graph.Attach(filterInfo.pGraph);
  Format(description, kPinDescriptionChars, u"an %s pin named %s on filter %s", direction, pinInfo.achName,
         filterInfo.achName);
}

// The format must take a string and then a 32-bit value. The first parameter is used as a live pin
// without taking a reference beforehand, so the pin must still exist when the event is described,
// including when ReportMissingControlEvent goes through events recorded earlier.
void DescribeStreamControlEvent(const WCHAR* format, LONG_PTR lParam1, LONG_PTR lParam2) {
  WCHAR description[kPinDescriptionChars];
  DescribePin(reinterpret_cast<IPin*>(lParam1), description);
  DebugMessage(format, description, Low32(lParam2));
}

// A nonzero first parameter means the capture succeeded. The second is read as a pointer to the
// file name, so that string must still be valid at this point. With both parameters zero, the line
// about an invalid file name is written.
void DescribeFileCompleted(LONG_PTR lParam1, LONG_PTR lParam2) {
  const auto* fileName = reinterpret_cast<const WCHAR*>(lParam2);
  if (lParam1) {
    DebugMessage(u"Received a file completed event for a successful capture with the file name %s.", fileName);
  } else if (fileName) {
    DebugMessage(u"Received a file completed event for a failed capture with the file name %s.", fileName);
  } else {
    DebugLine(u"Received a file completed event for a failed capture with an invalid file name.");
  }
}

// Closes each of the three explanation lists below.
constexpr const WCHAR* kMoreInformation =
    u"CCaptureFramework: Add /OutputAllEvents or /InsertDiagnosticsFilters to the command line to get more "
    u"information.";
// One entry is one output line, and sentences run on from entry to entry, so the order matters.
// The text holds a bare percent sign in "100% cpu" and must therefore not be used as a format
// string, for instance as the first argument of DebugMessage.
constexpr const WCHAR* kStartedMissing[] = {
    u"CCaptureFramework: Failed to retrieve the control stream event for starting audio or video.",
    u"CCaptureFramework: This event indicates to the application that the stream started flowing and samples were "
    u"received by the media framework.",
    u"CCaptureFramework: One possible cause for this is the camera driver or audio driver is  failing to deliver "
    u"media or delivering samples",
    u"CCaptureFramework: with incorrect timestamps. Another possible cause of this is a high frame rate or capture "
    u"size resulting in",
    u"CCaptureFramework: 100% cpu utilization to render the preview and starving the encoding threads.",
    kMoreInformation};
constexpr const WCHAR* kStoppedMissing[] = {
    u"CCaptureFramework: Failed to retrieve the control stream event for stopping audio or video. This event "
    u"indicates to the application that the",
    u"CCaptureFramework: last sample was received by the multiplexer. One possible cause for this is the camera "
    u"driver or audio driver is failing",
    u"CCaptureFramework: to deliver media or delivering samples with incorrect timestamps. Another possible cause of "
    u"this is a high frame rate",
    u"CCaptureFramework: or capture size resulting in 100% cpu utilization to render the preview and starving the "
    u"encoding threads.",
    kMoreInformation};
constexpr const WCHAR* kStillMissing[] = {
    u"CCaptureFramework: Failed to retrieve the captured event, did your camera driver deliver the still image "
    u"frame to the media framework?",
    kMoreInformation};

// The explanation lines for each confirmation that can go missing.
struct MissingEventExplanation {
  LONG code;
  // A view of one of the static arrays above, which may differ in length: six lines for a missing
  // start, five for a missing stop and two for a still.
  std::span<const WCHAR* const> lines;
};
// File completion is explained as a missing still image. A code without an entry gets no
// explanation, but ReportMissingControlEvent still lists the recorded events for it.
constexpr MissingEventExplanation kExplanations[] = {
    {EC_STREAM_CONTROL_STARTED, kStartedMissing},
    {EC_STREAM_CONTROL_STOPPED, kStoppedMissing},
    {EC_CAP_FILE_COMPLETED, kStillMissing},
};

}  // namespace

// Looks the code up in the plain table first and then handles the events whose parameters need
// interpreting, such as pins, file names or stream kinds. Parameters printed as numbers lose their
// upper half where pointers are 64 bits wide: 0x123456789 appears as 0x23456789.
void CCaptureFramework::DescribeMediaEvent(LONG lEventCode, LONG_PTR lParam1, LONG_PTR lParam2) const {
  for (const PlainEvent& e : kPlainEvents) {
    if (e.code == lEventCode) {
      DebugMessage(e.format, Low32(lParam1), Low32(lParam2));
      return;
    }
  }
  switch (lEventCode) {
    case EC_STREAM_CONTROL_STOPPED:
      DescribeStreamControlEvent(u"Received a stream control stopped event, from %s with a cookie 0x%08x.", lParam1,
                                 lParam2);
      return;
    case EC_STREAM_CONTROL_STARTED:
      DescribeStreamControlEvent(u"Received a stream control started event, from %s with a cookie 0x%08x.", lParam1,
                                 lParam2);
      return;
    case EC_CAP_FILE_COMPLETED:
      DescribeFileCompleted(lParam1, lParam2);
      return;
    case EC_BUFFERING_SAMPLE_PROCESSED:
      DebugMessage(u"Received a %s sample processed event with a timestamp of 0x%08x.", lParam1 ? u"video" : u"audio",
                   Low32(lParam2));
      return;
    case EC_BUFFERING_BUFFER_FULL:
      // Only 1 in the first parameter is shown as video. For example, 1 and 0 give a video buffer
      // full due to OOM, while 0 and 1 give an audio buffer full due to the user requested limit.
      DebugMessage(u"Received a %s buffer full event due to %s.", lParam1 == 1 ? u"video" : u"audio",
                   lParam2 ? u"user requested limit" : u"OOM");
      return;
    // Codes known to neither the table nor the switch are still written out raw, so no event
    // passes unreported.
    default:
      DebugMessage(u"Received unrecognized media event 0x%08x, param1 0x%08x, param2 0x%08x.",
                   static_cast<DWORD>(lEventCode), Low32(lParam1), Low32(lParam2));
  }
}

// Writes the explanation for the awaited code and then the control events that the recorder does
// hold, so a reader can see how far the sequence came, for example a start without its stop. An
// empty recorder gives just the heading and the end line.
void CCaptureFramework::ReportMissingControlEvent(LONG lEventCode) {
  for (const MissingEventExplanation& explanation : kExplanations) {
    if (explanation.code != lEventCode) continue;
    for (const WCHAR* line : explanation.lines) DebugLine(line);
  }
  // "recieved" as the program has always written it: scripts match the line as it is.
  DebugLine(u"The following video and still capture control events were recieved in the following order:");
  // Static, so the rules outlive the search: FindNextEvent receives no rules of its own and has to
  // go on with those given to FindFirstEvent.
  static constexpr EventMatchRule kControlEvents[] = {
      {EC_STREAM_CONTROL_STARTED, 0, 0, MATCH_CODE_EQUAL},
      {EC_STREAM_CONTROL_STOPPED, 0, 0, MATCH_CODE_EQUAL},
      {EC_CAP_FILE_COMPLETED, 0, 0, MATCH_CODE_EQUAL},
  };
  // The search position is not held in this loop, since FindNextEvent takes no argument. The body
  // must therefore not start another search on the same recorder; DescribeMediaEvent does not
  // touch it.
  for (const MediaEventRecord* record =
           m_EventRecorder.FindFirstEvent(static_cast<DWORD>(std::size(kControlEvents)), kControlEvents);
       record; record = m_EventRecorder.FindNextEvent()) {
    DescribeMediaEvent(record->lEventCode, record->lParam1, record->lParam2);
  }
  DebugLine(u"End of event list.");
}
