/*
 * Implements bounded message queues as kernel objects reached through handles. The free functions
 * look up the MsgQueueObject behind a handle, check the arguments and turn the object's error code
 * into a BOOL and a last error; the object does the waiting and copying under ObjectLock().
 * Writers sleep on writable_ until there is room and readers on readable_ until there is a
 * message, and each side wakes the other after changing messages_.
 */
#include "platform/kernel/msg_queue.h"

#include <cstring>
#include <memory>

#include "platform/kernel/handle_table.h"
#include "platform/kernel/msg_queue_object.h"
#include "platform/kernel/named_objects.h"

namespace ombrix::kernel {
namespace {

// Waits on `condition` until `ready()` or the deadline; false on time-out.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, DWORD timeoutMs,
               Ready ready) {
  // The deadline is fixed once, so a thread that wakes and finds the message or the room already
  // taken goes back to sleep for the remaining time only. Without a deadline the wait has no
  // limit. A deadline already past still tests `ready` first, which is what makes a time-out of 0
  // a poll.
  auto deadline = DeadlineAfter(timeoutMs);
  if (!deadline) {
    condition.wait(lock, ready);
    return true;
  }
  return condition.wait_until(lock, *deadline, ready);
}

NamedObjects<MsgQueueObject>& NamedQueues() {
  static NamedObjects<MsgQueueObject> names;
  return names;
}

}  // namespace

DWORD MsgQueueObject::Write(const BYTE* data, DWORD size, DWORD timeoutMs, DWORD flags) {
  // The limit is const, so it needs no lock, and an oversized message fails at once instead of
  // waiting for room first.
  if (size > maxMessageBytes_) return ERROR_INSUFFICIENT_BUFFER;
  // The caller's bytes are copied before ObjectLock() is taken, which keeps the allocation out of
  // the locked section.
  Message message{std::vector<BYTE>(data, data + size), flags};
  std::unique_lock lock(ObjectLock());
  if (!WaitUntil(lock, writable_, timeoutMs, [&] { return !FullLocked(); })) return ERROR_TIMEOUT;
  messages_.push_back(std::move(message));
  readable_.notify_one();
  WakeWaitersLocked();
  return ERROR_SUCCESS;
}

DWORD MsgQueueObject::Read(BYTE* buffer, DWORD capacity, DWORD& size, DWORD timeoutMs, DWORD& flags) {
  std::unique_lock lock(ObjectLock());
  // The count is visible to others only while the wait has released the lock, so a reader that
  // finds a message at once is never seen as blocked.
  ++blockedReaders_;
  bool ready = WaitUntil(lock, readable_, timeoutMs, [&] { return !messages_.empty(); });
  --blockedReaders_;
  if (!ready) return ERROR_TIMEOUT;
  Message& front = messages_.front();
  // Set before the capacity check because the caller needs the size in both outcomes.
  size = static_cast<DWORD>(front.bytes.size());
  if (size > capacity) {
    // A short buffer leaves the message queued, so the reader can retry with a larger one; the
    // wake-up it took is passed on, or a reader with room would sleep beside a queued message.
    readable_.notify_one();
    return ERROR_INSUFFICIENT_BUFFER;
  }
  if (size) std::memcpy(buffer, front.bytes.data(), size);
  flags = front.flags;
  messages_.pop_front();
  // One message removed frees one slot, so waking one writer is enough.
  writable_.notify_one();
  // Another reader may be waiting for a message still queued.
  if (!messages_.empty()) readable_.notify_one();
  return ERROR_SUCCESS;
}

}  // namespace ombrix::kernel

using ombrix::kernel::MsgQueueObject;

HANDLE CreateMsgQueue(LPCWSTR name, LPMSGQUEUEOPTIONS options) {
  if (!options || options->dwSize != sizeof(MSGQUEUEOPTIONS) || options->cbMaxMessage == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Runs only when no live queue has the name; an opened queue keeps the limits it was created
  // with and these options are ignored.
  auto create = [&] { return std::make_shared<MsgQueueObject>(options->dwMaxMessages, options->cbMaxMessage); };
  std::shared_ptr<MsgQueueObject> queue;
  bool existed = false;
  if (name && *name) {
    queue = ombrix::kernel::NamedQueues().OpenOrCreate(name, create, existed);
  } else {
    queue = create();
  }
  HANDLE handle = ombrix::kernel::InsertHandle(std::move(queue));
  // Set on success too, since the last error is how a caller tells an opened queue from a new one.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadMsgQueue(HANDLE handle, LPVOID buffer, DWORD bufferSize, LPDWORD bytesRead, DWORD timeoutMs,
                  DWORD* flags) {
  std::shared_ptr<MsgQueueObject> queue = ombrix::kernel::LookupHandleAs<MsgQueueObject>(handle);
  if (!queue) return ombrix::kernel::InvalidHandle(FALSE);
  if (!buffer || !bytesRead) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD size = 0;
  DWORD messageFlags = 0;
  DWORD error = queue->Read(static_cast<BYTE*>(buffer), bufferSize, size, timeoutMs, messageFlags);
  // A 100-byte message read into a 64-byte buffer returns FALSE with *bytesRead = 100, so the
  // caller knows what to allocate for the retry.
  if (error == ERROR_SUCCESS || error == ERROR_INSUFFICIENT_BUFFER) *bytesRead = size;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  if (flags) *flags = messageFlags;
  return TRUE;
}

BOOL WriteMsgQueue(HANDLE handle, LPVOID data, DWORD dataSize, DWORD timeoutMs, DWORD flags) {
  std::shared_ptr<MsgQueueObject> queue = ombrix::kernel::LookupHandleAs<MsgQueueObject>(handle);
  if (!queue) return ombrix::kernel::InvalidHandle(FALSE);
  // Null data with size 0 is valid: it queues an empty message, which still makes the queue
  // signalled.
  if (!data && dataSize != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD error = queue->Write(static_cast<const BYTE*>(data), dataSize, timeoutMs, flags);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

namespace ombrix::kernel::testing {

size_t BlockedReaderCount(HANDLE handle) {
  std::shared_ptr<MsgQueueObject> queue = LookupHandleAs<MsgQueueObject>(handle);
  if (!queue) return 0;
  std::lock_guard lock(ObjectLock());
  return queue->BlockedReadersLocked();
}

}  // namespace ombrix::kernel::testing

BOOL CloseMsgQueue(HANDLE handle) {
  if (!ombrix::kernel::RemoveHandleOf<MsgQueueObject>(handle)) return ombrix::kernel::InvalidHandle(FALSE);
  return TRUE;
}
