// A test object that counts its live instances, so a test can prove that references were not
// leaked (count back to its start) and not over-released (the object still alive when held).
#pragma once

#include <atomic>

#include "platform/com/com.h"

inline constexpr IID IID_ITestWidget = MakeGuid("{6A0C1E2F-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");
inline constexpr IID IID_ITestGadget = MakeGuid("{6A0C1E2F-3B4D-4E5F-8A9B-0C1D2E3F4A5C}");

struct ITestWidget : IUnknown {
  virtual int Value() = 0;

 protected:
  ~ITestWidget() = default;
};

struct ITestGadget : IUnknown {
  virtual int Size() = 0;

 protected:
  ~ITestGadget() = default;
};

class CountedWidget : public ombrix::com::ComObject<CountedWidget, ITestWidget, ITestGadget> {
 public:
  explicit CountedWidget(int value = 7) : value_(value) { ++live; }
  ~CountedWidget() override { --live; }

  static std::span<const ombrix::com::InterfaceEntry> InterfaceTable() {
    static constexpr ombrix::com::InterfaceEntry kTable[] = {Entry<ITestWidget>(IID_ITestWidget),
                                                             Entry<ITestGadget>(IID_ITestGadget)};
    return kTable;
  }

  int Value() override { return value_; }
  int Size() override { return value_ * 2; }

  static inline std::atomic<int> live{0};

 private:
  int value_;
};

// The object's current reference count (AddRef and Release both return the new count).
template <class T>
ULONG RefCount(T* p) {
  p->AddRef();
  return p->Release();
}

// A new widget held only by the returned raw reference (the caller owns it).
inline ITestWidget* NewWidget(int value = 7) {
  return ombrix::com::MakeComObject<CountedWidget>(value).Detach();
}
