// PushSource: a test filter with one output pin offering one media type, whose samples the test
// pushes itself, on its own thread, one call per sample. Push returns what the downstream
// Receive returned, so a test sees at once whether the source was made to wait or was refused.
//
// Lifetime: reference-counted (BaseFilter). Threads: Push from one test thread at a time.
#pragma once

#include <span>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/output_pin.h"

namespace ombrix::media::testing {

class PushSource final : public BaseFilter {
 public:
  // bufferBytes 0: the type's sample size.
  explicit PushSource(const MediaType& type, LONG bufferBytes = 0);

  IPin* OutputPin() const;
  // A sample with these bytes, stamped [start, stop), pushed downstream.
  HRESULT Push(std::span<const BYTE> bytes, REFERENCE_TIME start, REFERENCE_TIME stop, bool syncPoint = true,
               bool discontinuity = false);
  // A sample of the type's size filled with `fill`.
  HRESULT PushFilled(BYTE fill, REFERENCE_TIME start, REFERENCE_TIME stop, bool discontinuity = false);
  HRESULT PushEndOfStream();
  // The sample objects pushed so far, in order, compared only.
  std::vector<const IMediaSample*> Pushed() const { return pushed_; }

 private:
  class Pin;
  Pin* pin_;
  LONG sampleBytes_;
  std::vector<const IMediaSample*> pushed_;  // the test's thread only
};

}  // namespace ombrix::media::testing
