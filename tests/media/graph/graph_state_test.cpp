// IMediaControl: transitions, their order along the connections, idempotence, GetState with a
// transition still under way, and a filter's failure stopping the graph again.
#include <thread>

#include "tests/media/graph/graph_fixture.h"

namespace ombrix::media::testing {
namespace {

using ::testing::ElementsAre;

// Takes a camera, converter and renderer chain through the graph's Pause, Run and Stop and checks
// the calls that reach the filters, their states, and what the graph reports. BuildChain has to
// come before any use of the three filter members, which are null until then. FailNext,
// HoldTransitions and SetStateResult set up a filter's behaviour before the graph call that meets
// it.
class GraphState : public GraphTest {
 protected:
  // camera -> converter -> renderer, added in an order unlike the stream's.
  void BuildChain() {
    // The adding order is renderer, camera, converter, so neither it nor its reverse can pass for
    // the stream order the tests expect.
    renderer = Add(RendererDefinition(), u"Video Renderer");
    camera = Add(CameraDefinition(), u"VideoCapture");
    converter = Add(ConverterDefinition(), u"Color Converter");
    ASSERT_EQ(builder->ConnectDirect(camera->Pin(0), converter->Pin(0), nullptr), S_OK);
    ASSERT_EQ(builder->ConnectDirect(converter->Pin(1), renderer->Pin(0), nullptr), S_OK);
  }

  ComPtr<TestFilter> camera, converter, renderer;
};

TEST_F(GraphState, RunFromStoppedPausesFirstDownstreamFirstAndStopGoesSourcesFirst) {
  BuildChain();
  ASSERT_EQ(control->Run(), S_OK);
  ASSERT_EQ(control->Stop(), S_OK);
  // Run makes two passes, pausing the whole chain before any filter runs. Both go from the
  // renderer up, so a receiver is ready before its sender delivers; Stop goes the other way.
  EXPECT_THAT(log.Entries(), ElementsAre("renderer:Pause", "converter:Pause", "camera:Pause", "renderer:Run",
                                         "converter:Run", "camera:Run", "camera:Stop", "converter:Stop",
                                         "renderer:Stop"));
}

TEST_F(GraphState, EveryOperationIsIdempotentAndGetStateReportsTheState) {
  BuildChain();
  struct Step {
    HRESULT (IMediaControl::*operation)();
    OAFilterState expected;
  };
  const Step steps[] = {{&IMediaControl::Stop, State_Stopped},   {&IMediaControl::Stop, State_Stopped},
                        {&IMediaControl::Pause, State_Paused},   {&IMediaControl::Pause, State_Paused},
                        {&IMediaControl::Run, State_Running},    {&IMediaControl::Run, State_Running},
                        {&IMediaControl::Pause, State_Paused},   {&IMediaControl::Run, State_Running},
                        {&IMediaControl::Stop, State_Stopped}};
  for (const Step& step : steps) {
    EXPECT_EQ(((*control).*step.operation)(), S_OK);
    HRESULT hr = E_FAIL;
    EXPECT_EQ(StateAfter(10000, &hr), step.expected);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(camera->State(), step.expected);
  }
}

TEST_F(GraphState, AnEmptyGraphChangesStateToo) {
  EXPECT_EQ(control->Pause(), S_OK);
  EXPECT_EQ(control->Stop(), S_OK);
  EXPECT_EQ(control->Run(), S_OK);
  // No filter can answer here, so Running has to come from the graph's own state.
  EXPECT_EQ(StateAfter(), State_Running);
  EXPECT_EQ(control->Stop(), S_OK);
}

TEST_F(GraphState, GetStateIsIntermediateWhileAFilterIsStillOnItsWay) {
  BuildChain();
  converter->HoldTransitions(true);
  ASSERT_EQ(control->Pause(), S_OK);
  HRESULT hr = E_FAIL;
  // A zero time-out returns at once, with the target state and a success code that marks it as not
  // yet reached.
  EXPECT_EQ(StateAfter(0, &hr), State_Paused);
  EXPECT_EQ(hr, VFW_S_STATE_INTERMEDIATE);

  // Completing during the wait ends it with the final state.
  std::thread release([this] { converter->HoldTransitions(false); });
  EXPECT_EQ(StateAfter(10000, &hr), State_Paused);
  EXPECT_EQ(hr, S_OK);
  release.join();
}

TEST_F(GraphState, ALiveSourceCannotCueWhilePaused) {
  BuildChain();
  // VFW_S_CANT_CUE is a success code, so the graph passes it on and stays paused instead of
  // stopping everything.
  camera->FailNext("Pause", VFW_S_CANT_CUE);
  camera->SetStateResult(VFW_S_CANT_CUE);
  EXPECT_EQ(control->Pause(), VFW_S_CANT_CUE);
  HRESULT hr = E_FAIL;
  EXPECT_EQ(StateAfter(10000, &hr), State_Paused);
  EXPECT_EQ(hr, VFW_S_CANT_CUE);
  EXPECT_EQ(control->Run(), S_OK);
  EXPECT_EQ(camera->State(), State_Running);
}

TEST_F(GraphState, AFilterThatFailsToStartLeavesTheWholeGraphStopped) {
  BuildChain();
  // Run from stopped pauses first, so a failing Pause strikes when only the renderer is paused,
  // and a failing Run when all three are paused and the renderer already runs.
  for (const char* change : {"Pause", "Run"}) {
    SCOPED_TRACE(change);
    converter->FailNext(change, E_OUTOFMEMORY);
    EXPECT_EQ(control->Run(), E_OUTOFMEMORY);
    EXPECT_EQ(StateAfter(), State_Stopped);
    for (TestFilter* filter : {camera.Get(), converter.Get(), renderer.Get()}) EXPECT_EQ(filter->State(), State_Stopped);
  }
}

TEST_F(GraphState, StopReachesEveryFilterAndReportsTheFirstFailure) {
  BuildChain();
  ASSERT_EQ(control->Run(), S_OK);
  // The camera stops first, so its failure comes before the other two have had their turn.
  camera->FailNext("Stop", E_UNEXPECTED);
  EXPECT_EQ(control->Stop(), E_UNEXPECTED);
  EXPECT_EQ(StateAfter(), State_Stopped);
  EXPECT_EQ(renderer->State(), State_Stopped);
}

TEST_F(GraphState, EveryFilterGetsTheSameStartTime) {
  BuildChain();
  ASSERT_EQ(control->Run(), S_OK);
  EXPECT_GE(camera->RunStart(), 0);
  // Filters subtract this start from the shared clock, so unequal starts would give them different
  // stream times.
  EXPECT_EQ(camera->RunStart(), converter->RunStart());
  EXPECT_EQ(camera->RunStart(), renderer->RunStart());
}

}  // namespace
}  // namespace ombrix::media::testing
