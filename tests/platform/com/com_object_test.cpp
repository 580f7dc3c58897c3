/*
 * Checks that an object built on ComObject answers interface queries from its table, keeps one
 * reference count, and is destroyed with its last reference. Persisted covers a base interface
 * reached through another one, while CountedWidget shows by its static live count whether objects
 * are gone. RefCount reads the count with an AddRef and Release pair, so it may only be given an
 * object that somebody still holds.
 */
#include "platform/com/com_object.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/com/persist.h"
#include "tests/platform/com/counted_widget.h"

namespace {

// IPersist is reachable along two paths here; the table names which one answers.
class Persisted : public ombrix::com::ComObject<Persisted, IPersistPropertyBag, ITestWidget> {
 public:
  static std::span<const ombrix::com::InterfaceEntry> InterfaceTable() {
    // Static storage keeps the returned span valid after the call; a plain local array would leave
    // it dangling.
    static constexpr ombrix::com::InterfaceEntry kTable[] = {
        Entry<IPersistPropertyBag>(IID_IPersistPropertyBag),
        Entry<IPersist, IPersistPropertyBag>(IID_IPersist),
        Entry<ITestWidget>(IID_ITestWidget),
    };
    return kTable;
  }
  HRESULT GetClassID(CLSID* clsid) override {
    *clsid = IID_ITestWidget;
    return S_OK;
  }
  HRESULT InitNew() override { return S_OK; }
  HRESULT Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
  HRESULT Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }
  int Value() override { return 11; }
};

TEST(ComObject, QueryInterfaceAnswersTheTableAndKeepsOneIdentity) {
  ComPtr<Persisted> object = ombrix::com::MakeComObject<Persisted>();
  ComPtr<IUnknown> from_widget;
  ComPtr<IUnknown> from_bag;
  ComPtr<ITestWidget> widget;
  ComPtr<IPersistPropertyBag> bag;
  ASSERT_EQ(object.As(IID_ITestWidget, &widget), S_OK);
  ASSERT_EQ(object.As(IID_IPersistPropertyBag, &bag), S_OK);
  ASSERT_EQ(widget.As(IID_IUnknown, &from_widget), S_OK);
  ASSERT_EQ(bag.As(IID_IUnknown, &from_bag), S_OK);
  // COM identity: IUnknown must have the same address whichever interface it is asked through,
  // since clients compare it to tell objects apart.
  EXPECT_EQ(from_widget, from_bag);
  EXPECT_EQ(widget->Value(), 11);

  ComPtr<IPersist> persist;
  ASSERT_EQ(widget.As(IID_IPersist, &persist), S_OK);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, IID_ITestWidget);
  // One reference each for object, widget, bag, from_widget, from_bag and persist.
  EXPECT_EQ(RefCount(object.Get()), 6u);
}

TEST(ComObject, UnansweredQueryNullsTheOutPointer) {
  ComPtr<Persisted> object = ombrix::com::MakeComObject<Persisted>();
  // A non-null start value shows that the failed query really wrote null.
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(object->QueryInterface(IID_IPropertyBag, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_EQ(RefCount(object.Get()), 1u);
}

TEST(ComObject, ConcurrentReleasesDeleteExactlyOnce) {
  const int start = CountedWidget::live;
  {
    ComPtr<ITestWidget> shared;
    shared.Attach(NewWidget());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([copy = shared] {
        // Each round adds and drops one reference, so four threads make 4000 such pairs on one
        // counter; a lost update would leak the widget or destroy it early.
        for (int i = 0; i < 1000; ++i) ComPtr<ITestWidget> local = copy;
      });
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(CountedWidget::live, start);
}

TEST(ComObject, CreateComObjectServesAsAClassFactory) {
  void* out = nullptr;
  ASSERT_EQ(ombrix::com::CreateComObject<CountedWidget>(IID_ITestGadget, &out), S_OK);
  ComPtr<ITestGadget> gadget;
  // The factory's reference is already counted, so Attach adopts it; plain assignment would make
  // it 2.
  gadget.Attach(static_cast<ITestGadget*>(out));
  EXPECT_EQ(RefCount(gadget.Get()), 1u);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ombrix::com::CreateComObject<CountedWidget>(IID_IPersist, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  gadget.Reset();
  // Zero covers the refused IPersist call too: nothing it built may outlive it.
  EXPECT_EQ(CountedWidget::live, 0);
}

}  // namespace
