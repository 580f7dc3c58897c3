// Internal to platform_kernel: the object behind a message queue handle, shared by the queue API
// and the device manager that writes notifications into queues.
//
// All state is guarded by ObjectLock(). Readers and writers of any thread block on it with their
// own time-outs.
#pragma once

#include <condition_variable>
#include <deque>
#include <vector>

#include "platform/kernel/kernel_object.h"
#include "platform/win/types.h"

namespace ombrix::kernel {

class MsgQueueObject final : public KernelObject {
 public:
  MsgQueueObject(DWORD maxMessages, DWORD maxMessageBytes)
      : maxMessages_(maxMessages), maxMessageBytes_(maxMessageBytes) {}

  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return !messages_.empty(); }

  // ERROR_SUCCESS or the failure code of WriteMsgQueue.
  DWORD Write(const BYTE* data, DWORD size, DWORD timeoutMs, DWORD flags);
  // ERROR_SUCCESS or the failure code of ReadMsgQueue; `size` is set on success and on
  // ERROR_INSUFFICIENT_BUFFER.
  DWORD Read(BYTE* buffer, DWORD capacity, DWORD& size, DWORD timeoutMs, DWORD& flags);
  // Readers blocked in Read right now (a test hook). Must be called with ObjectLock() held.
  size_t BlockedReadersLocked() const { return blockedReaders_; }

 private:
  struct Message {
    std::vector<BYTE> bytes;
    DWORD flags;
  };

  bool FullLocked() const { return maxMessages_ != 0 && messages_.size() >= maxMessages_; }

  const DWORD maxMessages_;
  const DWORD maxMessageBytes_;
  std::deque<Message> messages_;
  size_t blockedReaders_ = 0;
  std::condition_variable readable_;
  std::condition_variable writable_;
};

}  // namespace ombrix::kernel
