// The still image sink behind the NULL camera's still pin, as the application builds it: each
// trigger of a running graph gives one JPEG of the still format's size and one file-completed
// event.
#include <gtest/gtest.h>

#include "media/base/camera.h"
#include "media/base/event_codes.h"
#include "media/base/graph.h"
#include "media/base/media_event.h"
#include "media/base/sinks.h"
#include "media/filters/camera/video_capture_filter.h"
#include "media/filters/still_sink/still_image_sink.h"
#include "media/graph/filter_graph.h"
#include "platform/kernel/device_manager.h"
#include "tests/media/support/camera_setup.h"
#include "tests/media/filters/still_sink/test_pictures.h"
#include "tests/support/temp_folder.h"

namespace ombrix::media::still::testing {
namespace {

using test_support::TempFolder;

// The result code is dropped, so an interface the object lacks comes back as a null pointer.
template <class Interface>
ComPtr<Interface> Query(IUnknown* object, REFIID iid) {
  ComPtr<Interface> result;
  object->QueryInterface(iid, result.PutVoid());
  return result;
}

// Builds camera, sink and graph by hand, joins the still pin to the sink, then triggers twice and
// checks the events, the file names and the size of the first picture.
TEST(StillFromCamera, EachTriggerWritesOneJpegOfTheStillSizeAndCompletes) {
  // Declared first so that the camera name is in place before LoadCamera asks for it and outlasts
  // the filters.
  kernel::testing::DeviceTableOverride devices{DEVCLASS_CAMERA_GUID, {u"CAM1:"}};
  // Outlives the graph and its filters, which are declared later and so released before the folder
  // is removed.
  TempFolder folder;
  ComPtr<IBaseFilter> camera;
  ASSERT_EQ(S_OK, camera::CreateVideoCapture(IID_IBaseFilter, camera.PutVoid()));
  ASSERT_EQ(S_OK, media::testing::LoadCamera(camera.Get(), u"CAM1:"));
  ComPtr<IBaseFilter> sink;
  ASSERT_EQ(S_OK, CreateStillImageSink(IID_IBaseFilter, sink.PutVoid()));
  ComPtr<IGraphBuilder> graph;
  ASSERT_EQ(S_OK, CreateFilterGraph(IID_IGraphBuilder, graph.PutVoid()));
  ASSERT_EQ(S_OK, graph->AddFilter(camera.Get(), u"Video Capture"));
  ASSERT_EQ(S_OK, graph->AddFilter(sink.Get(), u"Still Sink"));
  ComPtr<IPin> stillPin;
  ComPtr<IPin> input;
  ASSERT_EQ(S_OK, camera->FindPin(u"Still", stillPin.Put()));
  ASSERT_EQ(S_OK, sink->FindPin(u"Input", input.Put()));
  // ConnectDirect puts no filter between the two pins, and the null type leaves them to agree on
  // one.
  ASSERT_EQ(S_OK, graph->ConnectDirect(stillPin.Get(), input.Get(), nullptr));

  auto files = Query<IFileSinkFilter2>(sink.Get(), IID_IFileSinkFilter2);
  ASSERT_EQ(S_OK, files->SetMode(AM_FILE_NUMBERED));
  // The %d takes the number of the still, counted from 0: the two triggers should give test0.jpg
  // and test1.jpg.
  ASSERT_EQ(S_OK, files->SetFileName(folder.WideName("test%d.jpg").c_str(), nullptr));
  auto control = Query<IMediaControl>(graph.Get(), IID_IMediaControl);
  auto events = Query<IMediaEvent>(graph.Get(), IID_IMediaEvent);
  ASSERT_EQ(S_OK, control->Run());

  auto trigger = Query<IAMVideoControl>(camera.Get(), IID_IAMVideoControl);
  for (int still = 0; still < 2; ++still) {
    ASSERT_EQ(S_OK, trigger->SetMode(stillPin.Get(), VideoControlFlag_Trigger));
    LONG code = 0;
    LONG_PTR written = 0;
    LONG_PTR name = 0;
    // Other events may come first, so they are freed and skipped. Each wait lasts up to 10
    // seconds, and a timeout fails the assertion instead of hanging the test.
    do {
      ASSERT_EQ(S_OK, events->GetEvent(&code, &written, &name, 10000));
      if (code != EC_CAP_FILE_COMPLETED) events->FreeEventParams(code, written, name);
    } while (code != EC_CAP_FILE_COMPLETED);
    EXPECT_EQ(1, written);
    // The name is compared before FreeEventParams below, which releases the string it points to.
    EXPECT_EQ(folder.WideName("test" + std::to_string(still) + ".jpg"), reinterpret_cast<const WCHAR*>(name));
    events->FreeEventParams(code, written, name);
  }
  control->Stop();

  // Comparing the whole set also catches a leftover temporary file or a third still.
  EXPECT_EQ((std::set<std::string>{"test0.jpg", "test1.jpg"}), folder.Names());
  AM_MEDIA_TYPE connection{};
  ASSERT_EQ(S_OK, input->ConnectionMediaType(&connection));
  // The format is read before FreeMediaType releases the block that the connection type points to.
  const auto format = StillPictureFormatOf(connection);
  FreeMediaType(connection);
  ASSERT_TRUE(format);
  const auto decoded = DecodeJpeg(ReadWholeFile(folder.path() / "test0.jpg"));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(format->width, decoded->width);
  EXPECT_EQ(format->height, decoded->height);
}

}  // namespace
}  // namespace ombrix::media::still::testing
