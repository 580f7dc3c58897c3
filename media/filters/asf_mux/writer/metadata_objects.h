// The descriptive objects of the ASF header: the codec list and the two content descriptions.
// Stateless functions; any thread.
#pragma once

#include <cstdint>
#include <span>

#include "media/filters/asf_mux/writer/byte_writer.h"
#include "media/filters/asf_mux/writer/file_description.h"

namespace ombrix::media::asf {

// The codec list entry type on disk (1 video, 2 audio, 0xFFFF unknown); the API numbers audio 0.
std::uint16_t DiskCodecType(WMT_CODEC_INFO_TYPE type);

// True for the five attributes the Content Description object holds (Title, Author, Copyright,
// Description, Rating; any letter case) when given as strings. They are stored there only, since
// readers show a second copy in the extended description as a duplicate.
bool IsContentDescriptionAttribute(const Attribute& attribute);

// Each appends nothing when it would be empty.
void AppendCodecList(ByteWriter& out, std::span<const CodecEntry> codecs);
void AppendContentDescription(ByteWriter& out, std::span<const Attribute> attributes);
void AppendExtendedContentDescription(ByteWriter& out, std::span<const Attribute> attributes);

// Number of objects the three functions above append for these values.
std::uint32_t MetadataObjectCount(const FileDescription& file);

}  // namespace ombrix::media::asf
