#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "platform/kernel/kernel.h"
#include "tests/platform/kernel/test_support.h"

namespace {

class MsgQueueTest : public ::testing::Test {
 protected:
  // A handle is recorded as soon as it exists, so TearDown closes it even when an assertion ends
  // the test early. A refused queue is returned as null and not recorded.
  HANDLE Create(DWORD maxMessages, DWORD maxBytes) {
    MSGQUEUEOPTIONS options{sizeof(MSGQUEUEOPTIONS), 0, maxMessages, maxBytes, TRUE};
    HANDLE queue = CreateMsgQueue(nullptr, &options);
    if (queue) queues_.push_back(queue);
    return queue;
  }
  void TearDown() override {
    for (HANDLE q : queues_) CloseMsgQueue(q);
  }
  // The length comes from strlen, so the terminating zero is not sent and readers must build their
  // string from the returned count. With the default timeout of 0 a write to a full queue fails at
  // once.
  static BOOL Write(HANDLE queue, const char* text, DWORD timeout = 0, DWORD flags = 0) {
    return WriteMsgQueue(queue, const_cast<char*>(text), static_cast<DWORD>(std::strlen(text)), timeout, flags);
  }

 private:
  std::vector<HANDLE> queues_;
};

TEST_F(MsgQueueTest, SignalsWhileReadableAndTimesOutWhenEmpty) {
  HANDLE queue = Create(0, 16);
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);
  char buffer[16];
  // An arbitrary mark that shows whether the failed read wrote to the count.
  DWORD read = 77;
  EXPECT_FALSE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 20, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(read, 77u) << "a failed read leaves the count untouched";

  // The alert flag belongs to this message alone; the first read below has to return it together
  // with the text.
  ASSERT_TRUE(Write(queue, "one", 0, MSGQUEUE_MSGALERT));
  ASSERT_TRUE(Write(queue, "two"));
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_OBJECT_0) << "waiting must not take a message";

  DWORD flags = 0;
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, &flags));
  EXPECT_EQ(std::string(buffer, read), "one");
  EXPECT_EQ(flags, MSGQUEUE_MSGALERT);
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, &flags));
  EXPECT_EQ(std::string(buffer, read), "two");
  // Both messages have been read, so the queue stops being signalled.
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);
}

TEST_F(MsgQueueTest, ShortReadBufferKeepsTheMessage) {
  HANDLE queue = Create(0, 16);
  ASSERT_TRUE(Write(queue, "hello"));
  // The filler shows that a refused read copies nothing. The count still reports the 5 bytes
  // needed, and a retry with exactly that size gets the message.
  char buffer[16] = "xxxxxxxx";
  DWORD read = 0;
  EXPECT_FALSE(ReadMsgQueue(queue, buffer, 4, &read, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, 5, &read, 0, nullptr));
  EXPECT_EQ(std::string(buffer, read), "hello");
}

TEST_F(MsgQueueTest, OversizeMessageIsRefusedAndNothingQueued) {
  // The limit is inclusive: four bytes pass and five are refused. The final wait shows that the
  // refused message left nothing behind.
  HANDLE queue = Create(0, 4);
  EXPECT_TRUE(Write(queue, "four"));
  char buffer[8];
  DWORD read = 0;
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, nullptr));
  EXPECT_FALSE(Write(queue, "fives"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(WaitForSingleObject(queue, 0), WAIT_TIMEOUT);
}

TEST_F(MsgQueueTest, FullQueueTimesOutOrBlocksUntilRead) {
  // Room for one message, so "a" fills the queue.
  HANDLE queue = Create(1, 8);
  ASSERT_TRUE(Write(queue, "a"));
  EXPECT_FALSE(Write(queue, "b", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  BOOL blockedWrite = FALSE;
  // The writer may start before or after "a" is read; it blocks or finds room, and both orders end
  // with "c" queued. Its result is examined after the join, when the thread can no longer be
  // writing it.
  std::thread writer([&] { blockedWrite = Write(queue, "c", INFINITE); });
  char buffer[8];
  DWORD read = 0;
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 0, nullptr));
  EXPECT_EQ(std::string(buffer, read), "a");
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, 10000, nullptr));
  EXPECT_EQ(std::string(buffer, read), "c");
  writer.join();
  EXPECT_TRUE(blockedWrite);
}

TEST_F(MsgQueueTest, BlockedReaderWakesOnWriteFromAnotherThread) {
  HANDLE queue = Create(0, 8);
  std::thread writer([&] {
    // Holds the write back until the main thread is counted as a waiter, so that the wait below is
    // really woken and does not just find a message already there.
    ombrix::kernel::test::Eventually([&] { return ombrix::kernel::testing::WaiterCount(queue) == 1; });
    Write(queue, "late");
  });
  EXPECT_EQ(WaitForSingleObject(queue, 10000), WAIT_OBJECT_0);
  writer.join();
  char buffer[8];
  DWORD read = 0;
  // The wait did not take the message, so this read returns at once in spite of its infinite
  // timeout.
  ASSERT_TRUE(ReadMsgQueue(queue, buffer, sizeof buffer, &read, INFINITE, nullptr));
  EXPECT_EQ(std::string(buffer, read), "late");
}

TEST_F(MsgQueueTest, ReaderWithAShortBufferPassesTheWakeUpOn) {
  HANDLE queue = Create(0, 16);
  using ombrix::kernel::test::Eventually;
  using ombrix::kernel::testing::BlockedReaderCount;
  struct Reader {
    explicit Reader(DWORD c) : capacity(c) {}
    DWORD capacity;
    BOOL ok = TRUE;
    DWORD error = 0;
    std::string text;
    std::atomic<bool> done{false};
  };
  Reader small(2), large(16);
  auto read = [queue](Reader& r) {
    char buffer[16];
    DWORD read = 0;
    r.ok = ReadMsgQueue(queue, buffer, r.capacity, &read, INFINITE, nullptr);
    r.error = r.ok ? 0 : GetLastError();
    if (r.ok) r.text.assign(buffer, read);
    r.done = true;
  };
  std::thread first([&] { read(small); });
  ASSERT_TRUE(Eventually([&] { return BlockedReaderCount(queue) == 1; }));
  std::thread second([&] { read(large); });
  ASSERT_TRUE(Eventually([&] { return BlockedReaderCount(queue) == 2; }));
  ASSERT_TRUE(Write(queue, "hello"));
  // The write wakes either reader; when it is the short one, it must pass the wake-up on.
  const bool woke = Eventually([&] { return large.done.load(); });
  EXPECT_TRUE(woke) << "the reader with room slept on while a message was queued";
  if (!woke) Write(queue, "again");  // releases it so the test can end
  second.join();
  EXPECT_TRUE(large.ok) << "error " << large.error;
  EXPECT_EQ(large.text, "hello");
  // A short reader the first write never reached still waits; a message too long for it ends its wait.
  if (!small.done) {
    ASSERT_TRUE(Write(queue, "again"));
  }
  first.join();
  EXPECT_FALSE(small.ok);
  EXPECT_EQ(small.error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(MsgQueueTest, BadOptionsAreRefused) {
  struct Case {
    const char* what;
    bool nullOptions;
    DWORD size;
    DWORD maxBytes;
  };
  // One field is wrong at a time while the others hold values that work, so a refusal can be
  // traced to that field.
  const Case cases[] = {
      {"no options", true, sizeof(MSGQUEUEOPTIONS), 16},
      {"wrong dwSize", false, sizeof(MSGQUEUEOPTIONS) - 4, 16},
      {"zero cbMaxMessage", false, sizeof(MSGQUEUEOPTIONS), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MSGQUEUEOPTIONS options{c.size, 0, 0, c.maxBytes, TRUE};
    EXPECT_EQ(CreateMsgQueue(nullptr, c.nullOptions ? nullptr : &options), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

}  // namespace
