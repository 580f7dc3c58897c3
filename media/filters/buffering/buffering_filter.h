// BufferingFilter: sits right after a capture pin and keeps the capture thread from ever waiting
// for what follows. It holds up to about a second of the stream (see buffering_plan.h) and its
// delivery thread hands the samples downstream in order. It asks the upstream pool for that many
// buffers and a few more for the source itself; a sample of that pool is then queued as it is (a
// reference kept, no copy), and the source, which never waits for its buffers, still always finds
// one. A sample of another pool, or of one too small, is copied into a sample of the filter's own
// pool of the same size. When a second's worth is held the sample is dropped and
// EC_BUFFERING_BUFFER_FULL sent; each sample passed on sends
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

class BufferingFilter final : public TransformFilter, public IBufferingFilter, private QueueDeliverer<BufferedItem> {
 public:
  BufferingFilter();
  ~BufferingFilter() override;

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return TransformFilter::QueryInterface(riid, ppv); }
  ULONG AddRef() override { return TransformFilter::AddRef(); }
  ULONG Release() override { return TransformFilter::Release(); }

  HRESULT Stop() override;

  // Video and audio streams of any subtype.
  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
  // The upstream pool: what is held downstream of it plus kSourceBuffers.
  HRESULT InputAllocatorRequirements(const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;
  // The own pool: the upstream's sample size, as many samples as BufferedSamplesFor gives. Also
  // decides whether the upstream's samples can be held by reference.
  HRESULT DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;
  // Queues the sample (by reference or as a copy), or drops it; never waits for the delivery
  // thread. S_OK either way (a drop must not stop the source); VFW_E_WRONG_STATE while stopping.
  HRESULT Receive(IMediaSample* sample) override;
  // Queued behind the samples.
  HRESULT EndOfStream() override;
  // Drops what is queued, then passes the flush on.
  HRESULT BeginFlush() override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT OnActive() override;

 private:
  // *held: a new reference to sample, or a copy of it in the own pool. S_FALSE when there is no
  // room (the drop is sent, *held stays empty); a failure of the own pool's buffer.
  HRESULT Hold(IMediaSample* sample, ComPtr<IMediaSample>* held);
  HRESULT Deliver(BufferedItem& item) override;
  void DeliveryFailed(HRESULT result, const BufferedItem& item) override;
  // Sends the drop; S_FALSE.
  HRESULT Drop(DropReason reason);
  void Send(const BufferingEvent& event);

  DeliveryQueue<BufferedItem> queue_{*this};
  std::atomic<std::size_t> poolSamples_{kMinBufferedSamples};  // decided at the output's connection
  // The upstream pool whose samples are held by reference; null to copy. Set while connecting
  // (stopped), read by Receive.
  ComPtr<IMemAllocator> sharedPool_;
  std::atomic<BufferedStream> stream_{BufferedStream::Video};  // taken from the input at each start
  std::atomic<bool> errorReported_{false};                     // this run's downstream error was sent
};

// The class factory of CLSID_BufferingFilter: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateBufferingFilter(REFIID riid, void** ppv);

}  // namespace ombrix::media
