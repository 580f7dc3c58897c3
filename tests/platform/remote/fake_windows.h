// A window access double for the server and client tests: a few top-level windows with text,
// children by ID and combo items, answering sends the way the core's default handling would.
// It records every post and send; a window can be made to vanish when it gets a given message,
// or to time out. Thread-safe: the server thread calls it while the test thread inspects it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/remote/server/window_access.h"
#include "platform/remote/wire/message_table.h"

namespace ombrix::remote::testing {

constexpr UINT kComboGetItemText = 0x0148;
constexpr UINT kComboGetItemTextLength = 0x0149;

struct RecordedCall {
  bool sent = false;
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  std::u16string text;  // WM_SETTEXT's text, read during the call
};

inline HWND H(std::uint64_t handle) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle)); }

class FakeWindows final : public IWindowAccess {
 public:
  // Adds a top-level window as the newest. Its creation time comes from one counter shared by
  // every fake, so fakes standing in for different processes order their windows like real ones.
  void AddTopLevel(std::uint64_t handle, std::string className, std::string title) {
    static std::atomic<std::uint64_t> clock{1000};
    const std::uint64_t created = ++clock;
    std::lock_guard lock(mutex_);
    topLevel_.insert(topLevel_.begin(), {handle, created, std::move(className), std::move(title)});
    alive_.push_back(handle);
    changed_.notify_all();
  }
  void AddChild(std::uint64_t parent, int id, std::uint64_t handle) {
    std::lock_guard lock(mutex_);
    children_[{parent, id}] = handle;
    alive_.push_back(handle);
  }
  void SetText(std::uint64_t handle, std::u16string text) {
    std::lock_guard lock(mutex_);
    texts_[handle] = std::move(text);
  }
  void SetItems(std::uint64_t handle, std::vector<std::u16string> items) {
    std::lock_guard lock(mutex_);
    items_[handle] = std::move(items);
  }
  void SetResult(UINT message, LRESULT result) {
    std::lock_guard lock(mutex_);
    results_[message] = result;
  }
  // The window is destroyed right after it handles this message.
  void VanishAfter(std::uint64_t handle, UINT message) {
    std::lock_guard lock(mutex_);
    vanishAfter_[handle] = message;
  }
  void NeverAnswer(std::uint64_t handle) {
    std::lock_guard lock(mutex_);
    hung_.push_back(handle);
  }
  // Sends to the window wait, as for a busy window thread, until ReleaseHeldSends.
  void HoldSends(std::uint64_t handle) {
    std::lock_guard lock(mutex_);
    held_ = handle;
  }
  void ReleaseHeldSends() {
    std::lock_guard lock(mutex_);
    held_.reset();
    changed_.notify_all();
  }
  // Waits until a send to the held window is waiting.
  bool WaitForHeldSend() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return heldWaiting_ > 0; });
  }
  // The text grows to this after the length is read (a window changed between two calls).
  void GrowTextAfterLength(std::uint64_t handle, std::u16string grown) {
    std::lock_guard lock(mutex_);
    grown_[handle] = std::move(grown);
  }

  std::vector<RecordedCall> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::u16string Text(std::uint64_t handle) {
    std::lock_guard lock(mutex_);
    return texts_[handle];
  }
  int Listings() {
    std::lock_guard lock(mutex_);
    return listings_;
  }
  // Waits until the window list has been read at least `count` times.
  bool WaitForListings(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return listings_ >= count; });
  }

  std::vector<WindowInfo> TopLevelWindows() override {
    std::lock_guard lock(mutex_);
    ++listings_;
    changed_.notify_all();
    std::vector<WindowInfo> live;
    std::copy_if(topLevel_.begin(), topLevel_.end(), std::back_inserter(live),
                 [&](const WindowInfo& w) { return AliveLocked(w.handle); });
    return live;
  }
  HWND ChildById(HWND parent, int id) override {
    std::lock_guard lock(mutex_);
    const auto found = children_.find({reinterpret_cast<UINT_PTR>(parent), id});
    if (found == children_.end() || !AliveLocked(found->second)) return nullptr;
    return H(found->second);
  }
  bool IsWindow(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    return AliveLocked(reinterpret_cast<UINT_PTR>(hwnd));
  }
  std::string ClassOf(HWND hwnd) override {
    std::lock_guard lock(mutex_);
    const auto handle = reinterpret_cast<UINT_PTR>(hwnd);
    if (auto it = classes_.find(handle); it != classes_.end()) return it->second;
    for (const WindowInfo& window : topLevel_)
      if (window.handle == handle) return window.className;
    return {};
  }
  void SetClass(std::uint64_t handle, std::string className) {
    std::lock_guard lock(mutex_);
    classes_[handle] = std::move(className);
  }
  bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
    std::lock_guard lock(mutex_);
    if (!AliveLocked(reinterpret_cast<UINT_PTR>(hwnd))) return false;
    calls_.push_back({false, hwnd, message, wParam, lParam, {}});
    return true;
  }
  SendOutcome Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD) override {
    std::unique_lock lock(mutex_);
    const auto handle = reinterpret_cast<UINT_PTR>(hwnd);
    if (held_ == handle) {
      ++heldWaiting_;
      changed_.notify_all();
      changed_.wait(lock, [&] { return held_ != handle; });
      --heldWaiting_;
    }
    if (!AliveLocked(handle)) return {SendOutcome::Kind::Gone, 0};
    if (std::find(hung_.begin(), hung_.end(), handle) != hung_.end()) return {SendOutcome::Kind::TimedOut, 0};
    RecordedCall call{true, hwnd, message, wParam, lParam, {}};
    const LRESULT result = Handle(handle, message, wParam, lParam, call);
    calls_.push_back(call);
    if (const auto vanish = vanishAfter_.find(handle); vanish != vanishAfter_.end() && vanish->second == message) {
      std::erase(alive_, handle);
    }
    return {SendOutcome::Kind::Answered, result};
  }

 private:
  bool AliveLocked(std::uint64_t handle) const {
    return std::find(alive_.begin(), alive_.end(), handle) != alive_.end();
  }

  // What the core's default handling does with the text messages; the configured result otherwise.
  LRESULT Handle(std::uint64_t handle, UINT message, WPARAM wParam, LPARAM lParam, RecordedCall& call) {
    std::u16string& text = texts_[handle];
    const std::vector<std::u16string>& items = items_[handle];
    switch (message) {
      case message::kSetText:
        call.text = reinterpret_cast<const WCHAR*>(lParam);
        text = call.text;
        return TRUE;
      case message::kGetTextLength: {
        const auto length = static_cast<LRESULT>(text.size());
        if (const auto grown = grown_.find(handle); grown != grown_.end()) text = grown->second;
        return length;
      }
      case message::kGetText: {
        if (wParam == 0) return 0;
        const std::size_t count = std::min<std::size_t>(wParam - 1, text.size());
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        std::copy_n(text.begin(), count, buffer);
        buffer[count] = u'\0';
        return static_cast<LRESULT>(count);
      }
      case kComboGetItemTextLength:
        return wParam < items.size() ? static_cast<LRESULT>(items[wParam].size()) : -1;
      case kComboGetItemText: {
        if (wParam >= items.size()) return -1;
        auto* buffer = reinterpret_cast<WCHAR*>(lParam);
        std::copy(items[wParam].begin(), items[wParam].end(), buffer);
        buffer[items[wParam].size()] = u'\0';
        return static_cast<LRESULT>(items[wParam].size());
      }
      default: {
        const auto found = results_.find(message);
        return found == results_.end() ? 0 : found->second;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<WindowInfo> topLevel_;
  std::vector<std::uint64_t> alive_;
  std::map<std::pair<std::uint64_t, int>, std::uint64_t> children_;
  std::map<std::uint64_t, std::u16string> texts_;
  std::map<std::uint64_t, std::string> classes_;
  std::map<std::uint64_t, std::u16string> grown_;
  std::map<std::uint64_t, std::vector<std::u16string>> items_;
  std::map<UINT, LRESULT> results_;
  std::map<std::uint64_t, UINT> vanishAfter_;
  std::vector<std::uint64_t> hung_;
  std::optional<std::uint64_t> held_;
  int heldWaiting_ = 0;
  std::vector<RecordedCall> calls_;
  int listings_ = 0;
};

}  // namespace ombrix::remote::testing
