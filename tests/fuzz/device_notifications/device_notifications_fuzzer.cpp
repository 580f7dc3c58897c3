// Device notifications are records another party writes into our queue: whatever their sizes and
// name counts, the camera list keeps one terminated name per record, never longer than a record
// can carry, and stops at a record without a name or one too large for its buffer.
//
// Input: records, each a byte of length and that many bytes. A last record without a name ends
// the run at once (the list otherwise waits for the queue to stay silent).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "capture/camera_device_list.h"
#include "platform/kernel/device_manager.h"
#include "platform/kernel/msg_queue.h"
#include "platform/win/wstring.h"

// The list's friend: reads a queue filled here, without a device manager.
class DeviceNameListInspector {
 public:
  static HRESULT Collect(CDeviceNameList& list, HANDLE queue) { return list.CollectNames(queue); }
};

namespace {

constexpr DWORD kRecordBufferBytes = 160;  // the list's own message buffer
constexpr size_t kMaxNameChars = (kRecordBufferBytes - DEVDETAIL_HEADER_SIZE) / sizeof(WCHAR);

HANDLE NewQueue() {
  MSGQUEUEOPTIONS options = {};
  options.dwSize = sizeof(options);
  options.cbMaxMessage = 256;  // room for records larger than the list reads
  options.bReadAccess = TRUE;
  return CreateMsgQueue(nullptr, &options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HANDLE queue = NewQueue();
  if (!queue) std::abort();
  size_t records = 0;
  for (size_t at = 0; at < size && records < 64;) {
    const size_t length = data[at++];
    std::vector<std::uint8_t> record(data + at, data + std::min(size, at + length));
    at += length;
    if (!record.empty() && !WriteMsgQueue(queue, record.data(), static_cast<DWORD>(record.size()), 0, 0)) break;
    if (!record.empty()) ++records;
  }
  std::vector<std::uint8_t> end(DEVDETAIL_HEADER_SIZE, 0);
  if (!WriteMsgQueue(queue, end.data(), static_cast<DWORD>(end.size()), 0, 0)) std::abort();

  CCameraDeviceList list;
  if (DeviceNameListInspector::Collect(list, queue) != E_FAIL) std::abort();  // the last record has no name
  if (list.GetLastIndex() + 1 > static_cast<LONG>(records)) std::abort();
  for (LONG i = 0; i <= list.GetLastIndex(); ++i) {
    const WCHAR* name = list.GetName(i);
    if (!name || WcsLen(name) > kMaxNameChars) std::abort();
    if (list.Find(name) > i) std::abort();
  }
  CloseMsgQueue(queue);
  return 0;
}
