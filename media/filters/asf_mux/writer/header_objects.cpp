#include "media/filters/asf_mux/writer/header_objects.h"

#include <cassert>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "media/filters/asf_mux/writer/metadata_objects.h"

namespace ombrix::media::asf {
namespace {

constexpr std::uint32_t kBitmapHeaderSize = 40;
constexpr std::uint16_t kVideoBitCount = 24;
constexpr std::uint8_t kAudioSpreadSpan = 1;  // a larger span makes readers descramble PCM
constexpr std::uint16_t kHeaderExtensionReserved2 = 6;
constexpr std::uint32_t kExtendedStreamSeekable = 0x02;

std::uint32_t StreamBitRate(const StreamDescription& stream) {
  if (const auto* video = std::get_if<VideoStream>(&stream)) return video->bitRate;
  return std::get<AudioStream>(stream).format.nAvgBytesPerSec * 8;
}

REFERENCE_TIME AverageTimePerObject(const StreamDescription& stream) {
  if (const auto* video = std::get_if<VideoStream>(&stream)) return video->frameInterval;
  return 0;
}

// Encoded size, a one-byte reserved 2, then a bitmap header with the extradata behind it. The
// format data size and biSize agree, since one reader goes by each.
void AppendVideoTypeSpecific(ByteWriter& out, const VideoStream& video) {
  const auto bitmapSize = static_cast<std::uint32_t>(kBitmapHeaderSize + video.extradata.size());
  out.U32(video.width);
  out.U32(video.height);
  out.U8(2);
  out.U16(static_cast<std::uint16_t>(bitmapSize));
  out.U32(bitmapSize);                         // biSize
  out.U32(video.width);                        // biWidth
  out.U32(video.height);                       // biHeight, positive
  out.U16(1);                                  // biPlanes
  out.U16(kVideoBitCount);                     // biBitCount
  out.U32(video.fourcc);                       // biCompression
  out.U32(0);                                  // biSizeImage
  out.Zeros(16);                               // pels per metre, colours used and important
  out.Bytes(video.extradata);
}

void AppendAudioTypeSpecific(ByteWriter& out, const AudioStream& audio) {
  const WAVEFORMATEX& f = audio.format;
  out.U16(f.wFormatTag);
  out.U16(f.nChannels);
  out.U32(f.nSamplesPerSec);
  out.U32(f.nAvgBytesPerSec);
  out.U16(f.nBlockAlign);
  out.U16(f.wBitsPerSample);
  out.U16(static_cast<std::uint16_t>(audio.extra.size()));  // cbSize
  out.Bytes(audio.extra);
}

void AppendAudioSpread(ByteWriter& out, const AudioStream& audio) {
  out.U8(kAudioSpreadSpan);
  out.U16(audio.format.nBlockAlign);  // virtual packet length
  out.U16(audio.format.nBlockAlign);  // virtual chunk length
  out.U16(1);                         // silence data length
  out.U8(0);                          // silence data
}

// 88 bytes: start and end time, buffer figures, flags, number, language, time per object, and
// no stream names or payload extension systems (readers would expect their data in every payload).
void AppendExtendedStreamProperties(ByteWriter& out, const FileDescription& file, size_t index) {
  const StreamDescription& stream = file.streams[index];
  ObjectScope object(out, kExtendedStreamPropertiesObject);
  out.U64(0);                     // start time
  out.U64(0);                     // end time
  out.U32(StreamBitRate(stream)); // data bit rate
  out.U32(file.prerollMs);        // buffer size, ms
  out.U32(file.prerollMs);        // initial buffer fullness, ms
  out.U32(StreamBitRate(stream)); // alternate data bit rate
  out.U32(file.prerollMs);        // alternate buffer size
  out.U32(file.prerollMs);        // alternate initial buffer fullness
  out.U32(0);                     // maximum object size: not known in advance
  out.U32(kExtendedStreamSeekable);
  out.U16(static_cast<std::uint16_t>(index + 1));
  out.U16(0);                     // stream language index
  out.U64(static_cast<std::uint64_t>(AverageTimePerObject(stream)));
  out.U16(0);                     // stream name count
  out.U16(0);                     // payload extension system count
  object.Close();
}

}  // namespace

std::uint32_t TotalBitRate(const FileDescription& file) {
  std::uint32_t total = 0;
  for (const StreamDescription& stream : file.streams) total += StreamBitRate(stream);
  return total;
}

void AppendFileProperties(ByteWriter& out, const FileDescription& file, const HeaderState& state) {
  ObjectScope object(out, kFilePropertiesObject);
  out.Guid(state.fileId);
  out.U64(state.broadcast ? 0 : state.fileSize);
  out.U64(state.creationTime);
  out.U64(state.broadcast ? 0 : state.dataPackets);
  out.U64(state.broadcast ? 0 : state.playDuration);
  out.U64(state.broadcast ? 0 : state.sendDuration);
  out.U64(file.prerollMs);
  out.U32(state.broadcast ? kFilePropertiesBroadcast : (state.seekable ? kFilePropertiesSeekable : 0));
  out.U32(file.packetSize);  // minimum; readers need both even while broadcasting
  out.U32(file.packetSize);  // maximum
  out.U32(TotalBitRate(file));
  object.Close();
}

void AppendStreamProperties(ByteWriter& out, const StreamDescription& stream, std::uint16_t streamNumber) {
  const auto* video = std::get_if<VideoStream>(&stream);
  const auto* audio = std::get_if<AudioStream>(&stream);
  ByteWriter typeSpecific;
  ByteWriter errorCorrection;
  if (video) AppendVideoTypeSpecific(typeSpecific, *video);
  if (audio) {
    AppendAudioTypeSpecific(typeSpecific, *audio);
    AppendAudioSpread(errorCorrection, *audio);
  }

  ObjectScope object(out, kStreamPropertiesObject);
  out.Guid(video ? kVideoMedia : kAudioMedia);
  out.Guid(video ? kNoErrorCorrection : kAudioSpread);
  out.U64(0);  // time offset
  out.U32(static_cast<std::uint32_t>(typeSpecific.size()));
  out.U32(static_cast<std::uint32_t>(errorCorrection.size()));
  out.U16(streamNumber & 0x7F);  // not encrypted
  out.U32(0);                    // reserved
  out.Bytes(typeSpecific.bytes());
  out.Bytes(errorCorrection.bytes());
  object.Close();
}

void AppendHeaderExtension(ByteWriter& out, const FileDescription& file) {
  ObjectScope object(out, kHeaderExtensionObject);
  out.Guid(kHeaderExtensionReserved);
  out.U16(kHeaderExtensionReserved2);
  const size_t dataSizeOffset = out.size();
  out.U32(0);
  for (size_t i = 0; i < file.streams.size(); ++i) AppendExtendedStreamProperties(out, file, i);
  // Must equal the object size minus its 46 fixed bytes.
  out.PatchU32(dataSizeOffset, static_cast<std::uint32_t>(out.size() - dataSizeOffset - 4));
  object.Close();
}

std::vector<std::uint8_t> BuildHeaderObject(const FileDescription& file, const HeaderState& state) {
  ByteWriter out;
  ObjectScope header(out, kHeaderObject);
  const auto children = static_cast<std::uint32_t>(2 + file.streams.size() + MetadataObjectCount(file));
  out.U32(children);
  out.U8(0x01);  // reserved 1
  out.U8(0x02);  // reserved 2: readers refuse other values
  AppendFileProperties(out, file, state);
  for (size_t i = 0; i < file.streams.size(); ++i)
    AppendStreamProperties(out, file.streams[i], static_cast<std::uint16_t>(i + 1));
  AppendHeaderExtension(out, file);
  AppendCodecList(out, file.codecs);
  AppendContentDescription(out, file.attributes);
  AppendExtendedContentDescription(out, file.attributes);
  header.Close();
  return out.Take();
}

std::vector<std::uint8_t> BuildDataObjectHeader(const GUID& fileId, std::uint64_t dataPackets,
                                                std::uint32_t packetSize, bool broadcast) {
  ByteWriter out;
  out.Guid(kDataObject);
  out.U64(broadcast ? 0 : kDataObjectHeaderSize + dataPackets * packetSize);
  out.Guid(fileId);
  out.U64(broadcast ? 0 : dataPackets);
  out.U8(0x01);  // reserved 0x0101
  out.U8(0x01);
  assert(out.size() == kDataObjectHeaderSize);
  return out.Take();
}

}  // namespace ombrix::media::asf
