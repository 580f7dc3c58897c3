// FreeRunningRecording: the recording path (NULL camera -> buffering filter -> WMV2 encoder ->
// ASF file) built through the object model with the capture graph builder, with the camera freed
// from its 30 frames a second. Either it is taken off the graph's clock, and its capture pin makes
// frames as fast as its buffers come back (the buffering filter copies each at once, so that is
// many times what the encoder takes); or it is put on a clock running some times faster than real
// time, so it makes frames at a chosen rate above what the encoder takes. The buffering filter
// passes on what the encoder can take and drops the rest, so the rate of samples it passes on is
// the path's throughput.
//
// Lifetime: one graph per measurement. Threads: the caller's thread only (the graph's streaming
// threads are its own).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ombrix::media::bench {

struct PipelineThroughput {
  double framesPerSecond = 0;  // samples passed on to the encoder and file, per second of wall time
  long long passed = 0;        // samples passed on over the whole run, warm-up included
  long long dropped = 0;       // samples the buffering filter dropped over the whole run
};

struct PipelineRun {
  int width = 0;
  int height = 0;
  int warmupFrames = 0;    // passed on before the clock starts
  int measuredFrames = 0;  // passed on while it runs
  double clockRate = 0;    // 0: the camera has no clock; else how many times real time its clock runs
  std::filesystem::path file;
};

// Empty when the graph could not be built or run, or the frames did not come; *failure (optional)
// then says which step failed.
std::optional<PipelineThroughput> MeasureFreeRunningRecording(const PipelineRun& run, std::string* failure);

}  // namespace ombrix::media::bench
