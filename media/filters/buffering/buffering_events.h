// The events a buffering filter sends, with their parameters. Which stream a filter serves sets
// param1, and the two event codes number the media kinds differently (processed: 1 video,
// 0 audio; buffer full: 1 video, 2 audio), as the application reads them.
// Pure functions: any thread.
#pragma once

#include "media/base/event_codes.h"
#include "media/base/media_types.h"

namespace ombrix::media {

enum class BufferedStream { Video, Audio };
enum class DropReason { OutOfMemory, Limit };

struct BufferingEvent {
  LONG code;
  LONG_PTR param1;
  LONG_PTR param2;

  friend bool operator==(const BufferingEvent&, const BufferingEvent&) = default;
};

// Audio for MEDIATYPE_Audio, video for anything else.
BufferedStream BufferedStreamOf(const AM_MEDIA_TYPE& mt);

// EC_BUFFERING_SAMPLE_PROCESSED with the sample's start time in milliseconds (0 without a time).
BufferingEvent SampleProcessed(BufferedStream stream, REFERENCE_TIME start);
// EC_BUFFERING_BUFFER_FULL: param2 0 out of memory, 1 the limit was reached.
BufferingEvent BufferFull(BufferedStream stream, DropReason reason);
// EC_BUFFERING_DOWNSTREAM_ERROR with the failed delivery's result.
BufferingEvent DownstreamError(HRESULT result);

}  // namespace ombrix::media
