#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/test_support.h"
#include "tests/support/temp_folder.h"

using ombrix::kernel::testing::DebugChannel;
using ombrix::kernel::testing::DebugOutputCapture;

namespace {

TEST(DebugOutput, CaptureRecordsBothChannelsUnchanged) {
  DebugOutputCapture capture;
  OutputDebugStringW(u"CCaptureFramework: first\r\n");
  // %lu gets a 32-bit argument, the width of long on Windows, whatever the host's long is;
  // 0x80004005 prints as 2147500037.
  NKDbgPrintfW(u"Vantrel: %s failed %lu", u"Start", static_cast<unsigned>(0x80004005));
  // An empty string is recorded as a write and a null pointer is not, so four calls give three
  // writes.
  OutputDebugStringW(u"");
  OutputDebugStringW(nullptr);

  auto writes = capture.Writes();
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].channel, DebugChannel::OutputDebugString);
  EXPECT_EQ(writes[1].channel, DebugChannel::NKDbgPrintf);
  EXPECT_EQ(capture.Texts(),
            (std::vector<std::u16string>{u"CCaptureFramework: first\r\n", u"Vantrel: Start failed 2147500037", u""}));
  // Line ends are stripped and the empty write yields no line: three writes, two lines.
  EXPECT_EQ(capture.Lines(),
            (std::vector<std::u16string>{u"CCaptureFramework: first", u"Vantrel: Start failed 2147500037"}));
  capture.Clear();
  EXPECT_TRUE(capture.Writes().empty());
}

TEST(DebugOutput, LinesKeepEmptyLinesFromDoubledLineEnds) {
  DebugOutputCapture capture;
  // The second line end closes an empty line, which is kept, but opens no further one.
  OutputDebugStringW(u"a\r\n\r\n");
  NKDbgPrintfW(u"b\n");
  EXPECT_EQ(capture.Lines(), (std::vector<std::u16string>{u"a", u"", u"b"}));
}

TEST(DebugOutput, NKDbgPrintfCutsAtItsBuffer) {
  DebugOutputCapture capture;
  std::u16string longText(3000, u'y');
  NKDbgPrintfW(u"%s", longText.c_str());
  auto texts = capture.Texts();
  ASSERT_EQ(texts.size(), 1u);
  // The terminator takes one place of the buffer; the rest of the 3000 characters is dropped.
  EXPECT_EQ(texts[0], std::u16string(NKDBG_BUFFER_CHARS - 1, u'y'));
}

TEST(DebugOutput, NewestCaptureReceivesWrites) {
  DebugOutputCapture outer;
  {
    DebugOutputCapture inner;
    OutputDebugStringW(u"inner");
    EXPECT_EQ(inner.Texts(), std::vector<std::u16string>{u"inner"});
  }
  OutputDebugStringW(u"outer");
  EXPECT_EQ(outer.Texts(), std::vector<std::u16string>{u"outer"});
}

// Points standard error at a file for its lifetime.
class StderrToFile {
 public:
  StderrToFile() : path_(dir_.path() / "stderr") {
    // Flushed first so that text buffered earlier does not end up in the file.
    std::fflush(stderr);
    // The duplicate keeps the original target reachable once descriptor 2 points at the file.
    saved_ = ::dup(STDERR_FILENO);
    FILE* file = std::fopen(path_.c_str(), "w");
    ::dup2(::fileno(file), STDERR_FILENO);
    std::fclose(file);
  }
  ~StderrToFile() { Restore(); }
  std::string Contents() {
    Restore();
    std::ifstream in(path_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  ombrix::test_support::TempFolder dir_;
  std::filesystem::path path_;
  int saved_ = -1;
};

TEST(DebugOutput, WritesUtf8ToStandardErrorWithoutLineEnd) {
  StderrToFile redirect;
  OutputDebugStringW(u"caf\u00e9 \u20ac \U0001D11E");
  NKDbgPrintfW(u"|%d", 5);
  // Covers UTF-8 sequences of one to four bytes. U+1D11E is a surrogate pair in UTF-16 and must
  // come out as one four-byte sequence.
  EXPECT_EQ(redirect.Contents(), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9D\x84\x9E|5");
}

TEST(DebugOutput, WritesFromManyThreadsStayWholeAndInOrder) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 300;
  StderrToFile redirect;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Thread 0 pads with a and thread 3 with d, so a line mixed from two threads betrays itself.
      std::u16string padding(200, static_cast<char16_t>(u'a' + t));
      for (int i = 0; i < kWrites; ++i) NKDbgPrintfW(u"%d %d %s\n", t, i, padding.c_str());
    });
  }
  for (auto& thread : threads) thread.join();

  std::istringstream lines(redirect.Contents());
  int next[kThreads] = {};
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    int t = -1, i = -1;
    char padding[256] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %255s", &t, &i, padding), 3) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(std::string(padding), std::string(200, static_cast<char>('a' + t))) << "interleaved: " << line;
    // Lines of different threads may alternate freely, but within one thread the numbers must run
    // from 0 to 299 without a gap.
    EXPECT_EQ(i, next[t]++) << "out of order for thread " << t;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kWrites);
}

}  // namespace
