/*
 * Appends GUIDs and UTF-16 text, and brackets an object so that its size can be filled in
 * afterwards.
 */
#include "media/filters/asf_mux/writer/byte_writer.h"

namespace ombrix::media::asf {

void ByteWriter::Guid(const GUID& g) {
  U32(g.Data1);
  U16(g.Data2);
  U16(g.Data3);
  bytes_.insert(bytes_.end(), std::begin(g.Data4), std::end(g.Data4));
}

void ByteWriter::Wide(std::u16string_view text) {
  for (char16_t c : text) U16(static_cast<std::uint16_t>(c));
}

ObjectScope::ObjectScope(ByteWriter& out, const GUID& id) : out_(out), start_(out.size()) {
  out_.Guid(id);
  out_.U64(0);
}

// The size field sits behind the 16-byte GUID; an object without a body gets 24.
void ObjectScope::Close() { out_.PatchU64(start_ + 16, out_.size() - start_); }

}  // namespace ombrix::media::asf
