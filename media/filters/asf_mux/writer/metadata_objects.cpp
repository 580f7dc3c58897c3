/*
 * Turns the codec entries and attributes of a file description into up to three header objects.
 * ContentFieldIndex decides where an attribute goes: a match puts it in the Content Description,
 * otherwise it goes to the extended description if its type has a descriptor value type, and is
 * left out if not. The append functions and MetadataObjectCount use the same emptiness tests, so
 * the count agrees with what is written; a change to one must be made in the other.
 */
#include "media/filters/asf_mux/writer/metadata_objects.h"

#include <array>
#include <string_view>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "media/filters/asf_mux/writer/attribute.h"

namespace ombrix::media::asf {
namespace {

struct CodecTypeRow {
  WMT_CODEC_INFO_TYPE api;
  std::uint16_t disk;
};
constexpr CodecTypeRow kCodecTypes[] = {{WMT_CODECINFO_VIDEO, 1}, {WMT_CODECINFO_AUDIO, 2}};
constexpr std::uint16_t kUnknownCodecType = 0xFFFF;

// The Content Description object's fields, in their order in the object.
constexpr std::array<std::u16string_view, 5> kContentFields = {u"Title", u"Author", u"Copyright",
                                                               u"Description", u"Rating"};

// Folds A to Z only, which is enough because the field names compared against are plain ASCII;
// other characters must match exactly.
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// The field a string attribute fills, or -1.
int ContentFieldIndex(const Attribute& attribute) {
  // A content name with a non-string type is no match here, so a numeric "Rating" can still go to
  // the extended description.
  if (attribute.type != WMT_TYPE_STRING) return -1;
  for (size_t i = 0; i < kContentFields.size(); ++i)
    if (EqualsIgnoringCase(attribute.name, kContentFields[i])) return static_cast<int>(i);
  return -1;
}

// Length fields of these objects count bytes including the terminator.
std::uint16_t WideByteLengthWithTerminator(std::u16string_view text) {
  // "Title" has 5 characters, so its length is (5 + 1) * 2 = 12 bytes.
  return static_cast<std::uint16_t>((text.size() + 1) * 2);
}

// Codec list names count characters including the terminator.
void AppendCountedName(ByteWriter& out, std::u16string_view text) {
  // An empty name is a zero count with no terminator after it, whereas a 5-character name is the
  // count 6, its characters and a zero.
  if (text.empty()) {
    out.U16(0);
    return;
  }
  out.U16(static_cast<std::uint16_t>(text.size() + 1));
  out.Wide(text);
  out.U16(0);
}

// Every other attribute of a type the extended description can hold goes there.
bool IsExtendedAttribute(const Attribute& attribute) {
  return ContentFieldIndex(attribute) < 0 && DescriptorValueType(attribute.type).has_value();
}

bool HasExtendedAttributes(std::span<const Attribute> attributes) {
  for (const Attribute& a : attributes)
    if (IsExtendedAttribute(a)) return true;
  return false;
}

bool HasContentAttributes(std::span<const Attribute> attributes) {
  for (const Attribute& a : attributes)
    if (IsContentDescriptionAttribute(a)) return true;
  return false;
}

}  // namespace

std::uint16_t DiskCodecType(WMT_CODEC_INFO_TYPE type) {
  // A type without a row in the table falls through to the unknown value.
  for (const CodecTypeRow& row : kCodecTypes)
    if (row.api == type) return row.disk;
  return kUnknownCodecType;
}

bool IsContentDescriptionAttribute(const Attribute& attribute) { return ContentFieldIndex(attribute) >= 0; }

void AppendCodecList(ByteWriter& out, std::span<const CodecEntry> codecs) {
  if (codecs.empty()) return;
  ObjectScope object(out, kCodecListObject);
  out.Guid(kCodecListReserved);
  out.U32(static_cast<std::uint32_t>(codecs.size()));
  for (const CodecEntry& codec : codecs) {
    out.U16(DiskCodecType(codec.type));
    AppendCountedName(out, codec.name);
    AppendCountedName(out, codec.description);
    out.U16(static_cast<std::uint16_t>(codec.info.size()));  // bytes
    out.Bytes(codec.info);
  }
  object.Close();
}

void AppendContentDescription(ByteWriter& out, std::span<const Attribute> attributes) {
  if (!HasContentAttributes(attributes)) return;
  // A name given twice keeps the later value.
  std::array<const Attribute*, kContentFields.size()> fields{};
  for (const Attribute& a : attributes)
    if (int i = ContentFieldIndex(a); i >= 0) fields[i] = &a;

  ObjectScope object(out, kContentDescriptionObject);
  // All five lengths come before the first value, and an absent field still takes a zero length,
  // since position alone tells the fields apart. Values go out unchanged, so each length is the
  // value's own size.
  for (const Attribute* field : fields) out.U16(field ? static_cast<std::uint16_t>(field->value.size()) : 0);
  for (const Attribute* field : fields)
    if (field) out.Bytes(field->value);
  object.Close();
}

void AppendExtendedContentDescription(ByteWriter& out, std::span<const Attribute> attributes) {
  if (!HasExtendedAttributes(attributes)) return;
  ObjectScope object(out, kExtendedContentDescriptionObject);
  std::uint16_t count = 0;
  // The count precedes the entries, so the attributes are walked twice; both passes must use the
  // same test or the count would not match. Unlike the content fields, a name given twice is
  // written twice.
  for (const Attribute& a : attributes)
    if (IsExtendedAttribute(a)) ++count;
  out.U16(count);
  for (const Attribute& a : attributes) {
    if (!IsExtendedAttribute(a)) continue;
    out.U16(WideByteLengthWithTerminator(a.name));
    out.Wide(a.name);
    out.U16(0);
    // The optional holds a value here because IsExtendedAttribute has checked it.
    out.U16(*DescriptorValueType(a.type));
    out.U16(static_cast<std::uint16_t>(a.value.size()));
    out.Bytes(a.value);
  }
  object.Close();
}

std::uint32_t MetadataObjectCount(const FileDescription& file) {
  // One codec, a string "Title" and one extended attribute give 1 + 1 + 1 = 3; without the codec
  // it is 2.
  return (file.codecs.empty() ? 0 : 1) + (HasContentAttributes(file.attributes) ? 1 : 0) +
         (HasExtendedAttributes(file.attributes) ? 1 : 0);
}

}  // namespace ombrix::media::asf
