/*
 * Sorts a media type by its major type and checks subtype, format type and format block size
 * before reading any field. A type that fails a check yields nothing, not a partly filled
 * description.
 */
#include "media/filters/asf_mux/writer/stream_format.h"

#include <cstring>

namespace ombrix::media::asf {
namespace {

std::optional<StreamDescription> VideoFrom(const AM_MEDIA_TYPE& mt) {
  if (mt.subtype != MEDIASUBTYPE_WMV2 || mt.formattype != FORMAT_VideoInfo) return std::nullopt;
  if (!mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER)) return std::nullopt;
  VIDEOINFOHEADER info;
  // Copied out because the format block is a plain byte pointer with no promise of alignment.
  std::memcpy(&info, mt.pbFormat, sizeof info);
  const BITMAPINFOHEADER& bmi = info.bmiHeader;
  if (bmi.biCompression != kWmv2FourCC || bmi.biWidth <= 0 || bmi.biHeight == 0) return std::nullopt;
  VideoStream video;
  video.width = static_cast<std::uint32_t>(bmi.biWidth);
  // A negative height marks a top-down picture; -480 becomes 480. Widening first keeps the
  // negation of the lowest 32-bit value from overflowing.
  video.height = static_cast<std::uint32_t>(bmi.biHeight < 0 ? -static_cast<std::int64_t>(bmi.biHeight) : bmi.biHeight);
  video.fourcc = kWmv2FourCC;
  // Whatever follows the fixed header is extradata, empty when the block is exactly header-sized.
  video.extradata.assign(mt.pbFormat + sizeof(VIDEOINFOHEADER), mt.pbFormat + mt.cbFormat);
  video.frameInterval = info.AvgTimePerFrame > 0 ? info.AvgTimePerFrame : 0;
  video.bitRate = info.dwBitRate;
  return video;
}

std::optional<StreamDescription> AudioFrom(const AM_MEDIA_TYPE& mt) {
  if (mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx) return std::nullopt;
  if (!mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX)) return std::nullopt;
  AudioStream audio;
  std::memcpy(&audio.format, mt.pbFormat, sizeof audio.format);
  const WAVEFORMATEX& f = audio.format;
  // A zero block align or byte rate is refused along with a zero channel count.
  if (f.wFormatTag != WAVE_FORMAT_PCM || f.nChannels == 0 || f.nBlockAlign == 0 || f.nAvgBytesPerSec == 0)
    return std::nullopt;
  audio.format.cbSize = 0;  // PCM has no format-specific bytes
  return audio;
}

}  // namespace

std::optional<StreamDescription> StreamFromMediaType(const AM_MEDIA_TYPE& mt) {
  if (mt.majortype == MEDIATYPE_Video) return VideoFrom(mt);
  if (mt.majortype == MEDIATYPE_Audio) return AudioFrom(mt);
  return std::nullopt;
}

}  // namespace ombrix::media::asf
