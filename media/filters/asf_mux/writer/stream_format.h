// Which connection media types the multiplexer takes, and the stream description each becomes:
// WMV2 video (a VIDEOINFOHEADER followed by the encoder's extradata) and PCM audio (a
// WAVEFORMATEX). Raw video and everything else is refused. Stateless; any thread.
#pragma once

#include <optional>

#include "media/base/media_types.h"
#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {

constexpr std::uint32_t kWmv2FourCC = 0x32564D57;  // 'W' 'M' 'V' '2', first character in the low byte

// The stream a media type describes, or nothing when the multiplexer does not take it.
std::optional<StreamDescription> StreamFromMediaType(const AM_MEDIA_TYPE& mt);

}  // namespace ombrix::media::asf
