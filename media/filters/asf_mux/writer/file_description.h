// What an ASF file is to contain before its first payload: the streams, the codec list and the
// descriptive attributes, plus the packet size and preroll. Plain values; copied freely.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "media/base/encoder.h"
#include "media/base/media_types.h"

namespace ombrix::media::asf {

struct VideoStream {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t fourcc = 0;              // first character in the low byte
  std::vector<std::uint8_t> extradata;   // the decoder's set-up bytes, stored after the bitmap header
  REFERENCE_TIME frameInterval = 0;      // 100-ns units; 0 when unknown
  std::uint32_t bitRate = 0;             // bit/s as declared by the encoder; 0 when unknown
};

struct AudioStream {
  WAVEFORMATEX format{};
  std::vector<std::uint8_t> extra;  // format.cbSize bytes that follow the wave format
};

using StreamDescription = std::variant<VideoStream, AudioStream>;

// A codec list entry as the header API receives it; the on-disk type differs (see header_objects).
struct CodecEntry {
  WMT_CODEC_INFO_TYPE type = WMT_CODECINFO_UNKNOWN;
  std::u16string name;
  std::u16string description;
  std::vector<std::uint8_t> info;
};

// A descriptive attribute. Strings hold their UTF-16LE bytes including the terminator.
struct Attribute {
  std::u16string name;
  WMT_ATTR_DATATYPE type = WMT_TYPE_STRING;
  std::vector<std::uint8_t> value;
};

struct FileDescription {
  std::vector<StreamDescription> streams;  // stream number = position + 1
  std::vector<CodecEntry> codecs;
  std::vector<Attribute> attributes;
  std::uint32_t packetSize = 3200;  // bytes; every data packet has exactly this size
  std::uint32_t prerollMs = 3000;   // added to every presentation time and to the play duration
};

// How long an object of `bytes` bytes lasts, in 100 ns: a video frame its frame interval, audio
// its bytes at the stream's byte rate; 0 when the description does not say.
REFERENCE_TIME MediaObjectDuration(const StreamDescription& stream, size_t bytes);
// The smallest whole piece of a stream's objects: an audio stream's block, 1 byte for video.
std::uint32_t MediaObjectUnit(const StreamDescription& stream);

}  // namespace ombrix::media::asf
