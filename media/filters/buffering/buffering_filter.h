// BufferingFilter: sits right after a capture pin and keeps the capture thread from ever waiting
// for what follows. Each sample is copied at once into a sample of the filter's own pool (sized
// for about a second of the stream, see buffering_plan.h) and queued; the filter's delivery
// thread hands the copies downstream in order. When the pool or queue is full the sample is
// dropped and EC_BUFFERING_BUFFER_FULL sent; each sample passed on sends
// EC_BUFFERING_SAMPLE_PROCESSED; the first failed delivery of a run sends
// EC_BUFFERING_DOWNSTREAM_ERROR (later ones would only repeat it). The type passes through.
// Stopping drops what is still queued.
//
// Lifetime: reference-counted (BaseFilter); must be stopped before its last reference goes, as
// the graph does. Threads: Receive and the stream notifications on the upstream streaming thread;
// deliveries and the events they cause on the filter's delivery thread; state calls from the
// graph's thread. Stop ends the delivery thread (after the delivery in progress) before the pins
// go inactive, so nothing is delivered into a decommitted pool.
#pragma once

#include <atomic>
#include <cstddef>

#include "media/base/sinks.h"
#include "media/filter_base/transform_filter.h"
#include "media/filters/buffering/buffering_events.h"
#include "media/filters/buffering/buffering_plan.h"
#include "media/filters/buffering/delivery_queue.h"

namespace ombrix::media {

// A queued copy, or the end of the stream (no sample), kept in order with the samples.
struct BufferedItem {
  ComPtr<IMediaSample> sample;
  bool endOfStream = false;
};

class BufferingFilter final : public TransformFilter,
                              public IBufferingFilter,
                              private QueueDeliverer<BufferedItem> {
 public:
  BufferingFilter();
  ~BufferingFilter() override;

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return TransformFilter::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return TransformFilter::AddRef(); }
  ULONG Release() override { return TransformFilter::Release(); }

  HRESULT Stop() override;

  // Video and audio streams of any subtype.
  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
  // The pool: the upstream's sample size, as many samples as BufferedSamplesFor gives.
  HRESULT DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;
  // Copies and queues the sample, or drops it; never waits for the delivery thread. S_OK either
  // way (a drop must not stop the source); VFW_E_WRONG_STATE while stopping.
  HRESULT Receive(IMediaSample* sample) override;
  // Queued behind the samples.
  HRESULT EndOfStream() override;
  // Drops what is queued, then passes the flush on.
  HRESULT BeginFlush() override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT OnActive() override;

 private:
  HRESULT Deliver(BufferedItem& item) override;
  void DeliveryFailed(HRESULT result, const BufferedItem& item) override;
  void Drop(DropReason reason);
  void Send(const BufferingEvent& event);

  DeliveryQueue<BufferedItem> queue_{*this};
  std::atomic<std::size_t> poolSamples_{kMinBufferedSamples};  // decided at the output's connection
  std::atomic<BufferedStream> stream_{BufferedStream::Video};   // taken from the input at each start
  std::atomic<bool> errorReported_{false};                      // this run's downstream error was sent
};

// The class factory of CLSID_BufferingFilter: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateBufferingFilter(REFIID riid, void** ppv);

}  // namespace ombrix::media
