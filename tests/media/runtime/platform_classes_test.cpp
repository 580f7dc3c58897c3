// The media runtime's class table: every row is registered at start, creates its object through
// CoCreateInstance, and registering again changes nothing.
#include <gtest/gtest.h>

#include "media/base/clock.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/runtime/platform_classes.h"
#include "platform/com/activation.h"
#include "platform/com/apartment.h"
#include "platform/com/class_registry.h"
#include "platform/com/com_ptr.h"
#include "platform/win/guid.h"

namespace ombrix::media {
namespace {

// Checks the table behind PlatformClasses() from the outside: classes are looked up in the class
// registry or created by CLSID through CoCreateInstance. The fixture enters the multithreaded
// apartment in its constructor and leaves it in its destructor, so creation runs on an initialised
// thread and objects held by a test body are released before the thread leaves. Registrations
// outlive a single test, so the test that removes a class also has to bring it back.
class PlatformClassesTest : public ::testing::Test {
 protected:
  PlatformClassesTest() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
  ~PlatformClassesTest() override { CoUninitialize(); }

  static HRESULT Create(REFCLSID clsid, REFIID iid, ComPtr<IUnknown>* object) {
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, object->PutVoid());
  }
};

TEST_F(PlatformClassesTest, EveryRowIsRegisteredAtStartAndCreatesItsObject) {
  // An empty table would let the loop below pass without checking a single row.
  ASSERT_FALSE(PlatformClasses().empty());
  for (const PlatformClass& row : PlatformClasses()) {
    SCOPED_TRACE(::testing::Message() << "row " << (&row - PlatformClasses().data()));
    EXPECT_TRUE(com::IsClassRegistered(*row.clsid));
    ComPtr<IUnknown> object;
    EXPECT_EQ(Create(*row.clsid, IID_IUnknown, &object), S_OK);
    EXPECT_TRUE(object);
  }
}

TEST_F(PlatformClassesTest, TheApplicationsClassesAnswerTheInterfacesItAsksFor) {
  struct Row {
    const CLSID* clsid;
    const IID* iid;
  };
  // The filter graph appears three times because each row creates a new object and asks for its
  // interface in the creation call itself.
  for (const Row& row : {Row{&CLSID_FilterGraph, &IID_IGraphBuilder}, Row{&CLSID_FilterGraph, &IID_IMediaControl},
                         Row{&CLSID_FilterGraph, &IID_IMediaEvent},
                         Row{&CLSID_CaptureGraphBuilder, &IID_ICaptureGraphBuilder2},
                         Row{&CLSID_SystemClock, &IID_IReferenceClock}}) {
    ComPtr<IUnknown> object;
    EXPECT_EQ(Create(*row.clsid, *row.iid, &object), S_OK);
    EXPECT_TRUE(object);
  }
}

TEST_F(PlatformClassesTest, RegisteringAgainPutsBackWhatATestTookAway) {
  ASSERT_EQ(com::UnregisterClass(CLSID_CaptureGraphBuilder), S_OK);
  ComPtr<IUnknown> object;
  // Seeing the failure first proves that the later success comes from registering again.
  EXPECT_EQ(Create(CLSID_CaptureGraphBuilder, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(RegisterPlatformClasses(), S_OK);
  // This second call finds the classes already present and must still report success.
  EXPECT_EQ(RegisterPlatformClasses(), S_OK);
  EXPECT_EQ(Create(CLSID_CaptureGraphBuilder, IID_ICaptureGraphBuilder2, &object), S_OK);
}

}  // namespace
}  // namespace ombrix::media
