/*
 * Accepts a connection only for types that StillPictureFormatOf can describe, and derives the
 * format again from the current connection for each sample before passing both to the sink.
 */
#include "media/filters/still_sink/still_input_pin.h"

#include "media/filters/still_sink/still_image_sink.h"
#include "media/filters/still_sink/still_picture_format.h"

namespace ombrix::media::still {

StillInputPin::StillInputPin(StillImageSink& sink) : InputPin(sink, u"Input"), sink_(sink) {}

HRESULT StillInputPin::CheckMediaType(const AM_MEDIA_TYPE& mt) {
  return StillPictureFormatOf(mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT StillInputPin::OnReceive(IMediaSample* sample) {
  const MediaType connection = ConnectionType();
  // An unset connection yields no format, so the sample is refused before it reaches the encoder.
  const auto format = connection.IsSet() ? StillPictureFormatOf(connection.Get()) : std::nullopt;
  if (!format) return VFW_E_NOT_CONNECTED;
  return sink_.WriteStill(sample, *format);
}

}  // namespace ombrix::media::still
