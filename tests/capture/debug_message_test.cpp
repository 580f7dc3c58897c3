/*
 * Pins down how DebugMessage turns a format and its arguments into a single debug write that ends
 * in CR LF, and how over-long text is cut so that the line end still fits. DebugOutputCapture
 * records the writes made during its lifetime, so a new one for each case sees just that case's
 * line.
 */
#include "capture/debug_message.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/debug_output.h"

namespace {

using ombrix::kernel::testing::DebugChannel;
using ombrix::kernel::testing::DebugOutputCapture;

struct LineCase {
  const char* name;
  std::u16string text;
  std::u16string expected;
};

TEST(DebugMessageTest, AppendsLineEndAndCutsSoItFits) {
  const std::u16string fits(1021, u'a');  // 1021 characters + "\r\n" + terminator fill the buffer
  const LineCase cases[] = {
      {"plain", u"CCaptureFramework: x", u"CCaptureFramework: x\r\n"},
      {"own line end doubled", u"WndProc\r\n", u"WndProc\r\n\r\n"},
      {"exactly fits", fits, fits + u"\r\n"},
      {"one too long", fits + u"b", fits + u"\r\n"},
      {"far too long", std::u16string(3000, u'z'), std::u16string(1021, u'z') + u"\r\n"},
  };
  for (const LineCase& c : cases) {
    DebugOutputCapture capture;
    DebugMessage(u"%s", c.text.c_str());
    auto writes = capture.Writes();
    ASSERT_EQ(writes.size(), 1u) << c.name;
    EXPECT_EQ(writes[0].channel, DebugChannel::OutputDebugString) << c.name;
    EXPECT_EQ(writes[0].text, c.expected) << c.name;
  }
}

TEST(DebugMessageTest, FormatsArgumentsWithThePlatformRules) {
  DebugOutputCapture capture;
  DebugMessage(u"Failed %lu %ls %d", static_cast<unsigned>(0x80004005), u"CAM1:", -3);
  // 0x80004005 is 2147500037 as an unsigned 32-bit number, and %ls takes a UTF-16 string.
  EXPECT_EQ(capture.Texts().at(0), u"Failed 2147500037 CAM1: -3\r\n");
}

}  // namespace
