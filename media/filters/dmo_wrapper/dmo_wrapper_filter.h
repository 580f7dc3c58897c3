// DmoWrapperFilter: the filter that hosts a media object, here the video encoder. Until Init binds
// an object it has no pins; Init with the video encoder class and the video encoder category
// gives it one input pin ("in0") and one output pin ("out0"). Any other class or category fails
// Init with REGDB_E_CLASSNOTREG (no such object is registered) and leaves the filter as it was.
//
// The input takes YUY2 or I420 video (FORMAT_VideoInfo) of a size the encoder can open (an even
// width); the encoder is opened when the input connects. The output is WMV2 (see
// wmv2_output_type.h for the format block, extradata included). Each input sample is encoded on
// the thread that delivers it and sent on stamped with the input's times; key frames are sync
// points. Each start from Stopped begins a new coded stream.
//
// Lifetime: reference-counted (BaseFilter). Threads: Init and connections from the graph's thread
// (while stopped); samples and stream notifications on the upstream streaming thread. The
// session lock guards the encoder and its packet; nothing is called out while it is held.
#pragma once

#include <memory>
#include <mutex>

#include "media/filter_base/base_filter.h"
#include "media/base/encoder.h"
#include "media/base/samples.h"
#include "media/filters/dmo_wrapper/video_encode_session.h"

namespace ombrix::media {

class DmoWrapperFilter final : public FilterWithInterfaces<IDMOWrapperFilter> {
 public:
  DmoWrapperFilter();
  ~DmoWrapperFilter() override;

  // S_OK binds the object and makes the pins; S_FALSE when it is bound already (nothing changes);
  // REGDB_E_CLASSNOTREG for a class and category that name no object hosted here.
  HRESULT Init(REFCLSID dmo, REFCLSID category) override;

 protected:
  void* FindInterface(REFIID riid) override;
  HRESULT OnActive() override;

 private:
  class Input;
  class Output;

  HRESULT OpenSession(const AM_MEDIA_TYPE& mt);
  void CloseSession();
  HRESULT OutputType(MediaType* out);
  HRESULT DecideOutputBuffers(ALLOCATOR_PROPERTIES& props);
  HRESULT Receive(IMediaSample* sample);
  // Encodes in into out (bytes, length, sync point); the other properties are copied already.
  HRESULT EncodeInto(IMediaSample* in, IMediaSample* out);

  std::mutex initMutex_;
  // Set once by Init, before either can carry anything, and never changed after.
  Input* input_ = nullptr;
  Output* output_ = nullptr;

  std::mutex sessionMutex_;
  std::unique_ptr<VideoEncodeSession> session_;  // guarded by sessionMutex_; while the input is connected
  Wmv2Packet packet_;                            // guarded by sessionMutex_
};

// The class factory of CLSID_DMOWrapperFilter: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateDmoWrapperFilter(REFIID riid, void** ppv);

}  // namespace ombrix::media
