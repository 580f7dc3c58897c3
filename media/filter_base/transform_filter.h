// TransformFilter: a filter with one input pin and one or more output pins whose types follow the
// input's: colour converter, encoder wrapper, buffering filter, smart tee, grabber.
//
// Copy mode: each input sample is transformed into a new buffer of output 0 (Transform) and
// delivered. In-place mode: the sample is changed where it is (TransformInPlace) and delivered to
// every connected output; it is the upstream allocator's sample, shared with every receiver, so
// only a filter that owns the data (or changes nothing) should use it. A filter with other needs
// (a queue, a delivery thread, a per-output policy) overrides Receive and uses the helpers.
// An output pin proposes and takes types only once the input is connected.
// Lifetime: as BaseFilter. Threads: Receive and the stream notifications run on the upstream
// streaming thread (or the filter's own); the type hooks on the graph's thread while stopped.
#pragma once

#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"
#include "media/filter_base/output_pin.h"

namespace ombrix::media {

class TransformFilter : public BaseFilter {
 public:
  enum class Mode { Copy, InPlace };
  struct OutputDefinition {
    std::u16string name;
    OutputPinOptions options;
  };

  InputPin& Input() const { return *input_; }
  OutputPin& Output(size_t index) const { return *outputs_.at(index); }
  size_t OutputCount() const { return outputs_.size(); }

  // Type hooks (see the pins), public for the filter's own pins.
  // Whether the input takes mt: S_OK or a negative code.
  virtual HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) = 0;
  // The index-th type output proposes: S_OK, S_FALSE past the last. Default: the input's type only.
  virtual HRESULT GetOutputType(size_t output, int index, MediaType* out);
  // Whether output takes mt. Default: exactly the input's type.
  virtual HRESULT CheckOutputType(size_t output, const AM_MEDIA_TYPE& mt);
  // The pool output needs for its connection type mt. Default: SizeBuffersForType.
  virtual HRESULT DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props);
  // What the input asks of the upstream pool for its connection type mt, asked while the input
  // connects. Default E_NOTIMPL: nothing in particular.
  virtual HRESULT InputAllocatorRequirements(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props);

  // Stream hooks. Receive's default follows the mode (see above); the result goes back upstream.
  virtual HRESULT Receive(IMediaSample* sample);
  // Defaults pass each on to every connected output.
  virtual HRESULT EndOfStream();
  virtual HRESULT BeginFlush();
  virtual HRESULT EndFlush();
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

 protected:
  // outputs: at least one; the names are the pins' ids.
  TransformFilter(const CLSID& clsid, Mode mode, std::u16string inputName = u"In",
                  std::vector<OutputDefinition> outputs = {{u"Out", {}}});

  // Copy mode: fill out (a fresh buffer of output 0, properties copied from in) from in and set its
  // actual length. S_OK delivers it, S_FALSE drops it. Default E_NOTIMPL.
  virtual HRESULT Transform(IMediaSample* in, IMediaSample* out);
  // In-place mode: change sample. S_OK delivers it, S_FALSE drops it. Default: nothing to change.
  virtual HRESULT TransformInPlace(IMediaSample* sample);

  // Takes a buffer of output, copies in's properties into it, Transform, then Deliver.
  HRESULT DeliverTransformed(size_t output, IMediaSample* in);
  // Delivers sample unchanged to every connected output; the first failure, else S_OK.
  HRESULT DeliverToAll(IMediaSample* sample);

 private:
  const Mode mode_;
  InputPin* input_;
  std::vector<OutputPin*> outputs_;
};

// Copies times, media times and the sync point, preroll and discontinuity flags.
void CopySampleProperties(IMediaSample* from, IMediaSample* to);

}  // namespace ombrix::media
