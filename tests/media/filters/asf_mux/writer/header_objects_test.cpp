// The header objects' bytes at the offsets the format gives, while capturing and finalised.
#include "media/filters/asf_mux/writer/header_objects.h"

#include <gtest/gtest.h>

#include "media/filters/asf_mux/writer/asf_guids.h"
#include "tests/media/filters/asf_mux/support/asf_test_reader.h"
#include "tests/media/filters/asf_mux/support/test_media.h"

namespace ombrix::media::asf {
namespace {

using testing::FindObject;
using testing::Le;
using testing::ObjectSpan;

constexpr std::uint32_t kPacketSize = 1500;
// All sixteen bytes differ, so a wrong byte order or a shifted field cannot pass unnoticed.
constexpr GUID kFileId = MakeGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}");

// Only the video stream and the packet size are set here. Audio, codecs and attributes come from
// CaptureDescription, so a change to that helper also changes the sizes and lengths expected in
// kCommonFields.
FileDescription Description() {
  VideoStream video;
  video.width = 176;
  video.height = 144;
  video.fourcc = 0x32564D57;
  // The four bytes must reach the file in this order. Read back as one little-endian number they
  // are 0x80B4D07B, the value kCommonFields expects.
  video.extradata = {0x7B, 0xD0, 0xB4, 0x80};
  video.frameInterval = 666666;
  video.bitRate = 400'000;
  FileDescription file = testing::CaptureDescription(video);
  file.packetSize = kPacketSize;
  return file;
}

// The members not set here keep their defaults, which kCaptureFields expects to appear as zero
// sizes and durations with the broadcast flag set.
HeaderState CaptureState() {
  HeaderState state;
  state.fileId = kFileId;
  state.creationTime = 0x01D0000000000000ULL;
  return state;
}

// It starts from CaptureState so that the file id and creation time stay equal, as kCommonFields
// is checked against both headers. The numbers all differ, so two fields written in each other's
// place would show.
HeaderState FinalState() {
  HeaderState state = CaptureState();
  state.broadcast = false;
  state.fileSize = 123456;
  state.dataPackets = 77;
  // Both durations are in units of 100 ns, 5 s and 2 s, and so differ by the 3 s preroll.
  state.playDuration = 50'000'000;
  state.sendDuration = 20'000'000;
  state.seekable = true;
  return state;
}

// Offsets behind a text depend on its length. In the codec list the name starts at 48 and has 11
// characters of two bytes, so the description length is at 70; 13 more characters from 72 put the
// information length at 98. That list counts characters, whereas the content descriptors count
// bytes: a 28-byte name starting at 28 puts the value type at 56.
struct Field {
  const char* what;
  GUID object;
  int occurrence;  // which object of that id among the header's children
  size_t offset;   // from the object's first byte
  int width;
  std::uint64_t expected;
};

// The children start after the 30 bytes of the Header Object's own fields.
std::vector<ObjectSpan> Children(const std::vector<std::uint8_t>& header) {
  return testing::ObjectsIn(header, 30, header.size());
}

void ExpectFields(const std::vector<std::uint8_t>& header, std::span<const Field> fields) {
  std::vector<ObjectSpan> children = Children(header);
  for (const Field& f : fields) {
    int seen = 0;
    const ObjectSpan* match = nullptr;
    // The counter moves only when the id matches, because the right side of && is not evaluated
    // otherwise. For occurrence 1 the first matching object compares 0 with 1 and is passed over,
    // and the second compares 1 with 1 and is taken.
    for (const ObjectSpan& o : children)
      if (o.id == f.object && seen++ == f.occurrence) match = &o;
    // A failed ASSERT leaves only this function. The remaining fields are skipped, but the test
    // that called it goes on.
    ASSERT_NE(match, nullptr) << f.what;
    EXPECT_EQ(Le(header, match->offset + f.offset, f.width), f.expected) << f.what;
  }
}

constexpr std::uint64_t kWmv2 = 0x32564D57;

// These fields must be the same in both states. The sizes build on one another: 40 bytes of bitmap
// header and 4 of extradata make 44, the 11 bytes before them make the type-specific length 55,
// and the 78 bytes in front make the object 133. For audio it is 78 + 18 + 8 = 104. The bit rate
// adds 44,100 bytes a second times 8, or 352,800, to the video's 400,000.
const Field kCommonFields[] = {
    {"file properties size", kFilePropertiesObject, 0, 16, 8, 104},
    {"file properties file id Data1", kFilePropertiesObject, 0, 24, 4, 0x01020304},
    {"creation date", kFilePropertiesObject, 0, 48, 8, 0x01D0000000000000ULL},
    {"preroll in ms", kFilePropertiesObject, 0, 80, 8, 3000},
    {"minimum packet size", kFilePropertiesObject, 0, 92, 4, kPacketSize},
    {"maximum packet size", kFilePropertiesObject, 0, 96, 4, kPacketSize},
    {"maximum bit rate: video plus 8-bit stereo PCM", kFilePropertiesObject, 0, 100, 4, 400'000 + 352'800},

    {"video stream properties size", kStreamPropertiesObject, 0, 16, 8, 133},
    {"video stream type", kStreamPropertiesObject, 0, 24, 4, kVideoMedia.Data1},
    {"video error correction: none", kStreamPropertiesObject, 0, 40, 4, kNoErrorCorrection.Data1},
    {"video type-specific length", kStreamPropertiesObject, 0, 64, 4, 55},
    {"video error correction length", kStreamPropertiesObject, 0, 68, 4, 0},
    {"video stream number", kStreamPropertiesObject, 0, 72, 2, 1},
    {"encoded width", kStreamPropertiesObject, 0, 78, 4, 176},
    {"encoded height", kStreamPropertiesObject, 0, 82, 4, 144},
    {"reserved flags", kStreamPropertiesObject, 0, 86, 1, 2},
    {"format data size equals biSize", kStreamPropertiesObject, 0, 87, 2, 44},
    {"biSize counts the extradata", kStreamPropertiesObject, 0, 89, 4, 44},
    {"biWidth", kStreamPropertiesObject, 0, 93, 4, 176},
    {"biHeight positive", kStreamPropertiesObject, 0, 97, 4, 144},
    {"biPlanes", kStreamPropertiesObject, 0, 101, 2, 1},
    {"biBitCount", kStreamPropertiesObject, 0, 103, 2, 24},
    {"biCompression FourCC", kStreamPropertiesObject, 0, 105, 4, kWmv2},
    {"extradata verbatim, first byte first", kStreamPropertiesObject, 0, 129, 4, 0x80B4D07B},

    {"audio stream properties size", kStreamPropertiesObject, 1, 16, 8, 104},
    {"audio stream type", kStreamPropertiesObject, 1, 24, 4, kAudioMedia.Data1},
    {"audio error correction: spread", kStreamPropertiesObject, 1, 40, 4, kAudioSpread.Data1},
    {"audio type-specific length", kStreamPropertiesObject, 1, 64, 4, 18},
    {"audio error correction length", kStreamPropertiesObject, 1, 68, 4, 8},
    {"audio stream number", kStreamPropertiesObject, 1, 72, 2, 2},
    {"wFormatTag", kStreamPropertiesObject, 1, 78, 2, 1},
    {"nChannels", kStreamPropertiesObject, 1, 80, 2, 2},
    {"nSamplesPerSec", kStreamPropertiesObject, 1, 82, 4, 22050},
    {"nAvgBytesPerSec", kStreamPropertiesObject, 1, 86, 4, 44100},
    {"nBlockAlign", kStreamPropertiesObject, 1, 90, 2, 2},
    {"wBitsPerSample", kStreamPropertiesObject, 1, 92, 2, 8},
    {"cbSize", kStreamPropertiesObject, 1, 94, 2, 0},
    {"spread span 1", kStreamPropertiesObject, 1, 96, 1, 1},
    {"virtual packet length", kStreamPropertiesObject, 1, 97, 2, 2},
    {"virtual chunk length", kStreamPropertiesObject, 1, 99, 2, 2},
    {"silence data length", kStreamPropertiesObject, 1, 101, 2, 1},

    {"header extension size", kHeaderExtensionObject, 0, 16, 8, 46 + 2 * 88},
    {"header extension reserved 1", kHeaderExtensionObject, 0, 24, 4, kHeaderExtensionReserved.Data1},
    {"header extension reserved 2", kHeaderExtensionObject, 0, 40, 2, 6},
    {"header extension data size is size - 46", kHeaderExtensionObject, 0, 42, 4, 2 * 88},
    {"first extended stream properties id", kHeaderExtensionObject, 0, 46, 4, kExtendedStreamPropertiesObject.Data1},
    {"extended stream properties size", kHeaderExtensionObject, 0, 46 + 16, 8, 88},
    {"video data bit rate", kHeaderExtensionObject, 0, 46 + 40, 4, 400'000},
    {"video stream number in extension", kHeaderExtensionObject, 0, 46 + 72, 2, 1},
    {"average time per frame", kHeaderExtensionObject, 0, 46 + 76, 8, 666666},
    {"payload extension systems", kHeaderExtensionObject, 0, 46 + 86, 2, 0},
    {"audio stream number in extension", kHeaderExtensionObject, 0, 46 + 88 + 72, 2, 2},

    {"codec list reserved", kCodecListObject, 0, 24, 4, kCodecListReserved.Data1},
    {"codec entries", kCodecListObject, 0, 40, 4, 2},
    {"video entry type on disk", kCodecListObject, 0, 44, 2, 1},
    {"codec name length in characters with terminator", kCodecListObject, 0, 46, 2, 11},
    {"codec description length", kCodecListObject, 0, 70, 2, 13},
    {"codec information length in bytes", kCodecListObject, 0, 98, 2, 4},
    {"codec information", kCodecListObject, 0, 100, 4, kWmv2},
    {"API audio type 0 is 2 on disk", kCodecListObject, 0, 104, 2, 2},

    {"title length in bytes with terminator", kContentDescriptionObject, 0, 24, 2, 44},
    {"author length", kContentDescriptionObject, 0, 26, 2, 46},
    {"copyright length", kContentDescriptionObject, 0, 28, 2, 52},
    {"description length", kContentDescriptionObject, 0, 30, 2, 56},
    {"rating length", kContentDescriptionObject, 0, 32, 2, 46},
    {"title text starts", kContentDescriptionObject, 0, 34, 2, u'T'},
    {"content description size", kContentDescriptionObject, 0, 16, 8, 34 + 44 + 46 + 52 + 56 + 46},

    {"extended descriptors: only the two SDK strings", kExtendedContentDescriptionObject, 0, 24, 2, 2},
    {"descriptor name length", kExtendedContentDescriptionObject, 0, 26, 2, 28},
    {"descriptor value type string", kExtendedContentDescriptionObject, 0, 56, 2, 0},
    {"descriptor value length", kExtendedContentDescriptionObject, 0, 58, 2, 26},
    {"descriptor value terminator", kExtendedContentDescriptionObject, 0, 60 + 24, 2, 0},
};

// Values not known during capture are written as zeros at their full width and not left out, which
// keeps the place for the final ones.
const Field kCaptureFields[] = {
    {"file size unknown", kFilePropertiesObject, 0, 40, 8, 0},
    {"packet count unknown", kFilePropertiesObject, 0, 56, 8, 0},
    {"play duration unknown", kFilePropertiesObject, 0, 64, 8, 0},
    {"send duration unknown", kFilePropertiesObject, 0, 72, 8, 0},
    {"broadcast flag only", kFilePropertiesObject, 0, 88, 4, 0x01},
};

// The flags must be exactly 0x02: finalising replaces the broadcast bit and does not merely add
// the seekable one.
const Field kFinalFields[] = {
    {"file size", kFilePropertiesObject, 0, 40, 8, 123456},
    {"packet count", kFilePropertiesObject, 0, 56, 8, 77},
    {"play duration", kFilePropertiesObject, 0, 64, 8, 50'000'000},
    {"send duration", kFilePropertiesObject, 0, 72, 8, 20'000'000},
    {"seekable, broadcast cleared", kFilePropertiesObject, 0, 88, 4, 0x02},
};

TEST(AsfHeaderObjects, FieldsWhileCapturing) {
  std::vector<std::uint8_t> header = BuildHeaderObject(Description(), CaptureState());
  ExpectFields(header, kCommonFields);
  ExpectFields(header, kCaptureFields);
}

// Both headers come from the same description and differ only in state. Anything whose length
// depended on the state would change the header size and run over or fall short of the Data Object
// behind it.
TEST(AsfHeaderObjects, FieldsFinalisedAndSameSize) {
  std::vector<std::uint8_t> capture = BuildHeaderObject(Description(), CaptureState());
  std::vector<std::uint8_t> header = BuildHeaderObject(Description(), FinalState());
  ExpectFields(header, kCommonFields);
  ExpectFields(header, kFinalFields);
  EXPECT_EQ(header.size(), capture.size()) << "the final header is written over the first in place";
}

TEST(AsfHeaderObjects, HeaderObjectFramesItsChildren) {
  std::vector<std::uint8_t> header = BuildHeaderObject(Description(), CaptureState());
  // The id is spelled out as the bytes on disk, so this check does not rest on the project's own
  // GUID conversion. The first three parts of a GUID are stored low byte first, so 30 26 B2 75 is
  // the number 0x75B22630.
  const std::uint8_t kHeaderId[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                      0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  EXPECT_TRUE(std::equal(std::begin(kHeaderId), std::end(kHeaderId), header.begin()));
  // The size covers the whole object, including its own id and size fields.
  EXPECT_EQ(Le(header, 16, 8), header.size());
  EXPECT_EQ(header[28], 0x01);
  EXPECT_EQ(header[29], 0x02);
  std::vector<ObjectSpan> children = Children(header);
  EXPECT_EQ(Le(header, 24, 4), children.size());
  // The seven are the file properties, two stream properties, the header extension, the codec list
  // and the two content descriptions. A new header object changes this number.
  ASSERT_EQ(children.size(), 7u);
  EXPECT_EQ(children.front().id, kFilePropertiesObject) << "readers need the preroll before the streams";
  EXPECT_EQ(children.back().offset + children.back().size, header.size()) << "children fill the header exactly";
}

TEST(AsfHeaderObjects, EmptyMetadataLeavesItsObjectsOut) {
  FileDescription file = Description();
  file.codecs.clear();
  // This relies on CaptureDescription listing the five content fields first. With the other
  // attributes gone, the extended description has nothing to hold.
  file.attributes.resize(5);  // the five content fields only
  std::vector<std::uint8_t> header = BuildHeaderObject(file, CaptureState());
  std::vector<ObjectSpan> children = Children(header);
  EXPECT_FALSE(FindObject(children, kCodecListObject));
  EXPECT_FALSE(FindObject(children, kExtendedContentDescriptionObject));
  EXPECT_TRUE(FindObject(children, kContentDescriptionObject));
  // The stored count has to drop along with the objects, or a reader would look for children that
  // are not there.
  EXPECT_EQ(Le(header, 24, 4), children.size());
}

TEST(AsfHeaderObjects, DataObjectHead) {
  // The arguments are the file id, the packet count, the packet size and whether the file is still
  // a broadcast.
  std::vector<std::uint8_t> capture = BuildDataObjectHeader(kFileId, 0, kPacketSize, true);
  std::vector<std::uint8_t> final = BuildDataObjectHeader(kFileId, 9, kPacketSize, false);
  ASSERT_EQ(capture.size(), kDataObjectHeaderSize);
  EXPECT_EQ(testing::GuidAt(capture, 0), kDataObject);
  EXPECT_EQ(Le(capture, 16, 8), 0u) << "size unknown while broadcasting";
  // The Data Object repeats the file id that the File Properties Object holds, so both have to be
  // built from the same value.
  EXPECT_EQ(testing::GuidAt(capture, 24), kFileId);
  EXPECT_EQ(Le(capture, 40, 8), 0u);
  EXPECT_EQ(Le(capture, 48, 2), 0x0101u);
  // The head is 24 bytes of id and size, 16 of file id, 8 of packet count and 2 reserved, 50 in
  // all. Nine packets of 1500 bytes bring the object to 13,550.
  EXPECT_EQ(Le(final, 16, 8), 50u + 9 * kPacketSize);
  EXPECT_EQ(Le(final, 40, 8), 9u);
}

}  // namespace
}  // namespace ombrix::media::asf
