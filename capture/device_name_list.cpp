/*
 * Discovers devices by listening rather than by querying. Enumerate opens a message queue and asks
 * the device manager to post notifications for one device class to it; CollectNames drains the
 * queue until it falls silent and stores each name through Append. The array grows by one slot per
 * name, so m_nCount is both the number of names and the size of the array. The lookups read that
 * same array, counting from 0, and find nothing until Enumerate has run.
 */
#include "capture/device_name_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/kernel/device_manager.h"
#include "platform/kernel/handle.h"
#include "platform/kernel/msg_queue.h"
#include "platform/win/wstring.h"

namespace {

// One DEVDETAIL record: 28 bytes of header and a name of up to 66 wide characters.
constexpr DWORD kMessageBytes = 160;
constexpr DWORD kSilenceMs = 500;
constexpr size_t kMaxNameChars = (kMessageBytes - DEVDETAIL_HEADER_SIZE) / sizeof(WCHAR);

}  // namespace

CDeviceNameList::~CDeviceNameList() { Clear(); }

void CDeviceNameList::Clear() {
  for (LONG i = 0; i < m_nCount; ++i) delete[] m_ppszNames[i];
  delete[] m_ppszNames;
  m_ppszNames = nullptr;
  m_nCount = 0;
}

bool CDeviceNameList::Append(const WCHAR* name, size_t chars) {
  // Zero-filled, so the copy is terminated even when the announced name was not.
  std::unique_ptr<WCHAR[]> copy(new (std::nothrow) WCHAR[chars + 1]());
  // Both allocations come before any change to the members; if either fails, the old array stays
  // in use and the smart pointers free the other one.
  std::unique_ptr<WCHAR*[]> grown(new (std::nothrow) WCHAR*[m_nCount + 1]);
  if (!copy || !grown) return false;
  std::memcpy(copy.get(), name, chars * sizeof(WCHAR));
  std::copy(m_ppszNames, m_ppszNames + m_nCount, grown.get());
  grown[m_nCount] = copy.release();
  // Only the pointers moved to the new array, so the old array goes but its strings must not be
  // freed here.
  delete[] m_ppszNames;
  m_ppszNames = grown.release();
  ++m_nCount;
  return true;
}

HRESULT CDeviceNameList::CollectNames(HANDLE queue) {
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kMessageBytes]);
  if (!buffer) return E_FAIL;
  HRESULT hr = E_FAIL;
  while (WaitForSingleObject(queue, kSilenceMs) == WAIT_OBJECT_0) {
    // Cleared for every message, so a short record never shows the tail of the previous name.
    std::memset(buffer.get(), 0, kMessageBytes);
    DWORD bytesRead = 0;
    DWORD flags = 0;
    if (!ReadMsgQueue(queue, buffer.get(), kMessageBytes, &bytesRead, kSilenceMs, &flags)) return E_FAIL;
    const auto* detail = reinterpret_cast<const DEVDETAIL*>(buffer.get());
    if (detail->cbName == 0) return E_FAIL;
    // cbName counts bytes with the terminator; never copy beyond the message buffer.
    size_t chars = std::min<size_t>(detail->cbName / sizeof(WCHAR), kMaxNameChars);
    if (!Append(detail->szName, chars)) return E_FAIL;
    hr = S_OK;
  }
  return hr;
}

HRESULT CDeviceNameList::Enumerate(REFGUID deviceClass) {
  Clear();
  MSGQUEUEOPTIONS options = {};
  options.dwSize = sizeof(options);
  options.dwFlags = 0;
  options.dwMaxMessages = 0;
  options.cbMaxMessage = kMessageBytes;
  options.bReadAccess = TRUE;
  HANDLE queue = CreateMsgQueue(nullptr, &options);
  if (!queue) return E_FAIL;

  HRESULT hr = E_FAIL;
  // TRUE also asks for the devices that are already present, not just for those that arrive later.
  HANDLE notifications = RequestDeviceNotifications(&deviceClass, queue, TRUE);
  if (notifications) {
    hr = CollectNames(queue);
    // Stopped before the queue is closed, because the notifications are still aimed at that queue.
    // A failure here turns a successful collection into E_FAIL.
    if (!StopDeviceNotifications(notifications)) hr = E_FAIL;
  }
  if (!CloseMsgQueue(queue)) return E_FAIL;
  return hr;
}

LONG CDeviceNameList::Find(const WCHAR* name) const {
  if (!name) return -1;
  for (LONG i = 0; i < m_nCount; ++i)
    if (WcsCmp(m_ppszNames[i], name) == 0) return i;
  return -1;
}

const WCHAR* CDeviceNameList::GetName(LONG index) const {
  if (!m_ppszNames || index < 0 || index >= m_nCount) return nullptr;
  return m_ppszNames[index];
}

LONG CDeviceNameList::GetLastIndex() const { return m_nCount - 1; }

HRESULT CDeviceNameList::GetNames(WCHAR*** names, LONG* count) const {
  if (!names || !count || !m_ppszNames || m_nCount <= 0) return E_FAIL;
  *names = m_ppszNames;
  *count = m_nCount;
  return S_OK;
}
