// ColorConverterFilter (CLSID_Colour): one input, one output; converts every sample from the
// input's picture format to the output's with a FrameConverter. The input takes YUY2, I420, MJPG
// or RGB24 video (FORMAT_VideoInfo); the output offers RGB24, I420 and YUY2 at the input's size,
// those the converter can make, and takes any of them from downstream. A picture that does not
// convert (a damaged MJPG frame) is dropped; the stream goes on.
//
// Lifetime: reference-counted (BaseFilter). Threads: samples on the upstream streaming thread;
// connection and state calls on the graph's thread. The converter lock guards the converter
// only and is held for one conversion, never while calling out.
#pragma once

#include <memory>
#include <mutex>

#include "media/filter_base/transform_filter.h"
#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/color_converter/video_format/video_format.h"

namespace ombrix::media {

class ColorConverterFilter final : public TransformFilter {
 public:
  ColorConverterFilter();

  HRESULT CheckInputType(const AM_MEDIA_TYPE& mt) override;
  HRESULT GetOutputType(size_t output, int index, MediaType* out) override;
  HRESULT CheckOutputType(size_t output, const AM_MEDIA_TYPE& mt) override;
  HRESULT DecideBufferSize(size_t output, const AM_MEDIA_TYPE& mt, ALLOCATOR_PROPERTIES& props) override;

 protected:
  // Makes the converter for the two connection types; VFW_E_NOT_CONNECTED without both.
  HRESULT OnActive() override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

 private:
  std::optional<VideoPicture> InputPicture() const;

  std::mutex converterMutex_;
  std::unique_ptr<FrameConverter> converter_;  // guarded by converterMutex_
  VideoPicture source_;                        // guarded by converterMutex_
  VideoPicture target_;                        // guarded by converterMutex_
};

// The class factory of CLSID_Colour: a new filter answering riid into *ppv.
// E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (with *ppv null).
HRESULT CreateColorConverter(REFIID riid, void** ppv);

}  // namespace ombrix::media
