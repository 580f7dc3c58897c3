/*
 * Builds each event as a plain value, so sending it is left to the caller.
 */
#include "media/filters/buffering/buffering_events.h"

#include "media/base/clock.h"

namespace ombrix::media {
namespace {

struct StreamParams {
  LONG_PTR processed;
  LONG_PTR full;
};

// Indexed by BufferedStream.
constexpr StreamParams kStreamParams[] = {
    {1, 1},  // Video
    {0, 2},  // Audio
};

const StreamParams& ParamsOf(BufferedStream stream) { return kStreamParams[static_cast<int>(stream)]; }

}  // namespace

BufferedStream BufferedStreamOf(const AM_MEDIA_TYPE& mt) {
  return mt.majortype == MEDIATYPE_Audio ? BufferedStream::Audio : BufferedStream::Video;
}

BufferingEvent SampleProcessed(BufferedStream stream, REFERENCE_TIME start) {
  // The division drops the fraction: a start of 333,333 units of 100 ns is reported as 33 ms.
  return {EC_BUFFERING_SAMPLE_PROCESSED, ParamsOf(stream).processed, static_cast<LONG_PTR>(start / UNITS_PER_MILLISECOND)};
}

BufferingEvent BufferFull(BufferedStream stream, DropReason reason) {
  return {EC_BUFFERING_BUFFER_FULL, ParamsOf(stream).full, reason == DropReason::Limit ? 1 : 0};
}

// A failed result is negative and stays so in param2, as widening to LONG_PTR keeps the sign.
BufferingEvent DownstreamError(HRESULT result) { return {EC_BUFFERING_DOWNSTREAM_ERROR, 0, result}; }

}  // namespace ombrix::media
