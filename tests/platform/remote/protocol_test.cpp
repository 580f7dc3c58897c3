/*
 * Checks the wire encoding from both sides: sample requests and replies must survive encoding and
 * decoding, while bytes that are cut, extended or damaged by hand must be refused, and random
 * bytes must be refused or be canonical. The sample functions feed the round-trip, truncation and
 * mutation tests. PostFields with Encode, and ListReplyBytes, write the layout through ByteWriter
 * instead, so a test can choose bytes without going through the real encoder. Those helpers repeat
 * the field order, so a change to the wire layout has to be made in them as well.
 */
#include "platform/remote/wire/protocol.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/remote/wire/bytes.h"

namespace ombrix::remote {
namespace {

std::vector<Request> SampleRequests() {
  Request post;
  post.operation = Operation::Post;
  post.target = {0x10, std::nullopt};
  post.message = 0x111;
  post.wParam = std::uint64_t{32775};
  post.lParam = WindowRef{0x10, 1002};

  Request send = post;
  send.operation = Operation::Send;
  // All bits are set in both the handle and the child ID, so a field written or read too narrow
  // would not compare equal after the round trip.
  send.target = {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFu};
  send.message = 0xC;
  send.wParam = std::uint64_t{0};
  // The text mixes UTF-8 sequences of one, two, three and four bytes.
  send.lParam = std::string("Kamera \xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7");
  return {Request{}, post, send};
}

std::vector<Reply> SampleReplies() {
  Reply list;
  list.windows = {{0x10, 0, "OMBRIX", "Ombrix"}, {0x22, 0xFFFFFFFFFFFFFFFFull, "#32770", "Capture Pin"}};
  Reply text;
  // A negative result checks that the sign survives the encoding.
  text.result = -1;
  text.text = "";
  return {list, text, ErrorReply(Status::NoWindow, "no such window")};
}

TEST(RemoteProtocol, RequestsAndRepliesSurviveTheRoundTrip) {
  for (const Request& request : SampleRequests()) {
    std::string error;
    const auto decoded = DecodeRequest(EncodeRequest(request), &error);
    // ASSERT rather than EXPECT, because the next line dereferences decoded.
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, request);
  }
  for (const Reply& reply : SampleReplies()) {
    std::string error;
    const auto decoded = DecodeReply(EncodeReply(reply), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(*decoded, reply);
  }
}

TEST(RemoteProtocol, EveryShortenedOrExtendedEncodingIsRefused) {
  for (const Request& request : SampleRequests()) {
    const auto bytes = EncodeRequest(request);
    // Starting at zero takes in the empty input, and the loop ends one byte short of the full
    // length, since the whole encoding is valid.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      EXPECT_FALSE(DecodeRequest(std::span(bytes).first(size), nullptr)) << "prefix " << size;
    }
    // A single extra zero byte must be refused too, so the decoder has to check that nothing is
    // left after the last field.
    auto longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(DecodeRequest(longer, nullptr));
  }
  for (const Reply& reply : SampleReplies()) {
    const auto bytes = EncodeReply(reply);
    for (std::size_t size = 0; size < bytes.size(); ++size) {
      EXPECT_FALSE(DecodeReply(std::span(bytes).first(size), nullptr)) << "prefix " << size;
    }
  }
}

// A post of WM_COMMAND to 0x10, with each field replaceable to build a malformed request.
struct PostFields {
  std::uint8_t version = kProtocolVersion;
  std::uint8_t operation = 2;
  std::uint64_t handle = 0x10;
  std::uint8_t hasChild = 0;
  // Kind 2 makes Encode write a string; other values, the unknown 7 among them, are followed by a
  // 64-bit number.
  std::uint8_t wKind = 0;
  std::uint8_t lKind = 0;
  std::string lText;
};

// Writes the fields in wire order without checking them, so that a bad value reaches the decoder
// as it is.
std::vector<std::uint8_t> Encode(const PostFields& f) {
  ByteWriter out;
  out.U8(f.version);
  out.U8(f.operation);
  out.U64(f.handle);
  out.U8(f.hasChild);
  // The child ID is on the wire only when the flag is 1. A flag of 2 adds no bytes, and the
  // message follows directly.
  if (f.hasChild == 1) out.U32(5);
  out.U32(0x111);
  out.U8(f.wKind);
  // Writing a real string for kind 2 keeps the following fields in step, so the case with text in
  // wParam tests the kind and not a layout that fails to line up.
  if (f.wKind == 2) {
    out.String("text");
  } else {
    out.U64(0);
  }
  out.U8(f.lKind);
  if (f.lKind == 2) {
    out.String(f.lText);
  } else {
    out.U64(1);
  }
  return out.Take();
}

TEST(RemoteProtocol, MalformedFieldsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    // Each lambda below captures nothing, so it converts to this plain function pointer.
    void (*damage)(PostFields&);
  };
  const Case cases[] = {
      {"the version before creation times", [](PostFields& f) { f.version = 1; }},
      {"unknown version", [](PostFields& f) { f.version = 3; }},
      {"unknown operation", [](PostFields& f) { f.operation = 9; }},
      {"operation zero", [](PostFields& f) { f.operation = 0; }},
      {"null window handle", [](PostFields& f) { f.handle = 0; }},
      {"child flag not 0 or 1", [](PostFields& f) { f.hasChild = 2; }},
      {"unknown argument kind", [](PostFields& f) { f.lKind = 7; }},
      {"text in wParam", [](PostFields& f) { f.wKind = 2; }},
      {"invalid UTF-8 text", [](PostFields& f) { f.lKind = 2, f.lText = "a\xC0\xAF"; }},
      {"encoded surrogate", [](PostFields& f) { f.lKind = 2, f.lText = "\xED\xA0\x80"; }},
      {"NUL inside text", [](PostFields& f) { f.lKind = 2, f.lText = std::string("a\0b", 3); }},
      {"text beyond its bound", [](PostFields& f) { f.lKind = 2, f.lText = std::string(kMaxRequestTextBytes + 1, 'x'); }},
  };
  // Without this check the cases below could pass merely because the base request was itself
  // refused.
  ASSERT_TRUE(DecodeRequest(Encode(PostFields{}), nullptr)) << "the unmodified request must be valid";
  for (const Case& c : cases) {
    PostFields fields;
    c.damage(fields);
    std::string error;
    EXPECT_FALSE(DecodeRequest(Encode(fields), &error)) << c.what;
    // A refusal must also say why. The string is new in each iteration, so a text left by an
    // earlier case cannot satisfy this.
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // One byte above the largest request the protocol allows; only the refusal is checked here, not
  // the reason.
  const std::vector<std::uint8_t> oversize(kMaxRequestBytes + 1, 0);
  EXPECT_FALSE(DecodeRequest(oversize, nullptr));
}

// A list reply with one window, laid out by hand as a peer would send it.
std::vector<std::uint8_t> ListReplyBytes(std::uint8_t version, bool withCreationTime) {
  ByteWriter out;
  out.U8(version);
  out.U8(0);  // ok
  out.String("");
  out.U32(1);
  out.U64(0x10);
  // Eight different byte values, so a lost, shifted or reordered byte changes the decoded number.
  // When the time is left out, a decoder of the current layout takes bytes of the strings below in
  // its place.
  if (withCreationTime) out.U64(0x0102030405060708ull);
  out.String("OMBRIX");
  out.String("Ombrix");
  out.U64(0);
  out.U8(0);
  return out.Take();
}

TEST(RemoteProtocol, ListedWindowsCarryTheirCreationTime) {
  std::string error;
  const auto reply = DecodeReply(ListReplyBytes(kProtocolVersion, true), &error);
  ASSERT_TRUE(reply) << error;
  ASSERT_EQ(reply->windows.size(), 1u);
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(reply->windows[0], (WindowInfo{0x10, 0x0102030405060708ull, "OMBRIX", "Ombrix"}));

  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"a peer of the version before creation times", ListReplyBytes(1, false), "version 1"},
      {"the old layout under the current version", ListReplyBytes(kProtocolVersion, false), ""},
  };
  for (const Case& c : cases) {
    // The string is shared by the whole test, so it is cleared to stop one case's error from
    // passing the checks of the next.
    error.clear();
    EXPECT_FALSE(DecodeReply(c.bytes, &error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(RemoteProtocol, Utf8ValidationAndCutting) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7", true},
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xE0\x80\xAF", false},      // overlong
      {"\x80", false},              // stray continuation
      {"\xE2\x82", false},          // cut sequence
      {"\xFF", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;

  const std::string text = "a\xC3\xA9\xE2\x82\xAC";  // 1 + 2 + 3 bytes
  EXPECT_EQ(CutUtf8(text, 0), "");
  // The limit counts bytes, and a character that does not fit whole is dropped. A limit of 2 would
  // split the two-byte character after "a", and 5 would split the three-byte one that starts at
  // offset 3.
  EXPECT_EQ(CutUtf8(text, 2), "a");
  EXPECT_EQ(CutUtf8(text, 3), "a\xC3\xA9");
  EXPECT_EQ(CutUtf8(text, 5), "a\xC3\xA9");
  EXPECT_EQ(CutUtf8(text, 6), text);
}

// Random bytes and random damage to valid requests: decoding never misbehaves (the sanitizer
// builds watch memory), and whatever it accepts is exactly the canonical encoding of what it read,
// so no two byte strings mean the same request.
TEST(RemoteProtocol, RandomInputIsRefusedOrCanonical) {
  // The fixed seed gives every run the same inputs, so a failure can be repeated.
  std::mt19937 random(20240611);
  const auto samples = SampleRequests();
  int accepted = 0;
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::uint8_t> bytes;
    // Even rounds use 0 to 63 random bytes. Odd rounds overwrite one to three bytes of a valid
    // encoding, which gets further into the decoder than pure noise.
    if (round % 2 == 0) {
      bytes.resize(random() % 64);
      for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    } else {
      bytes = EncodeRequest(samples[random() % samples.size()]);
      const int flips = 1 + static_cast<int>(random() % 3);
      // A position can be picked twice or receive the value it already had, so the bytes may stay
      // unchanged.
      for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    }
    const auto request = DecodeRequest(bytes, nullptr);
    if (!request) continue;
    ++accepted;
    EXPECT_EQ(EncodeRequest(*request), bytes);
    const auto reply = DecodeReply(bytes, nullptr);
    if (reply) {
      EXPECT_EQ(EncodeReply(*reply), bytes);
    }
  }
  // If nothing had been accepted, the canonical check above would never have run.
  EXPECT_GT(accepted, 0) << "mutations should sometimes stay valid";
}

}  // namespace
}  // namespace ombrix::remote
