/*
 * Writes each sample it is given as a JPEG file and reports the outcome to the graph as an event.
 * WriteStill copies the settings, then EncodeAndSave either encodes raw pixels or passes a JPEG
 * sample to SaveJpeg, which stores it as it came or decodes and encodes it again. settingsLock_
 * guards name, mode and level; encoderLock_ guards the encoder, the decoder and the buffers behind
 * their results. The settings are copied before encoderLock_ is taken, so a setter does not wait
 * for a picture being compressed.
 */
#include "media/filters/still_sink/still_image_sink.h"

#include <cstring>
#include <memory>

#include "media/base/event_codes.h"
#include "media/filters/still_sink/jpeg_quality.h"
#include "media/filters/still_sink/still_input_pin.h"
#include "platform/com/task_allocator.h"

namespace ombrix::media::still {
namespace {

// A task-allocator copy of text, or null when out of memory.
LPWSTR TaskString(const std::u16string& text) {
  // The extra unit holds the terminating null, which c_str() supplies to the copy.
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
  if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return copy;
}

std::span<const BYTE> SampleBytes(IMediaSample* sample) {
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return {};
  const LONG length = sample->GetActualDataLength();
  // A negative length becomes 0 here; cast directly to size_t it would be a huge size.
  return {data, length > 0 ? static_cast<size_t>(length) : 0};
}

}  // namespace

StillImageSink::StillImageSink() : FilterWithInterfaces(CLSID_IMGSinkFilter), level_(kDefaultJpegQualityLevel) {
  AddPin(std::make_unique<StillInputPin>(*this));
}

void* StillImageSink::FindInterface(REFIID riid) {
  // One pointer answers both IIDs because IFileSinkFilter2 derives from IFileSinkFilter.
  if (riid == IID_IFileSinkFilter || riid == IID_IFileSinkFilter2) return static_cast<IFileSinkFilter2*>(this);
  if (riid == IID_IImageSinkFilter) return static_cast<IImageSinkFilter*>(this);
  return BaseFilter::FindInterface(riid);
}

HRESULT StillImageSink::SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE*) {
  if (!fileName) return E_POINTER;
  if (!*fileName) return E_INVALIDARG;
  // The string is built before the lock, which then covers just a move.
  std::u16string name(fileName);
  std::lock_guard lock(settingsLock_);
  fileName_ = std::move(name);
  return S_OK;
}

HRESULT StillImageSink::GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* mt) {
  if (!fileName) return E_POINTER;
  *fileName = nullptr;
  const std::u16string name = CurrentSettings().naming.name;
  if (name.empty()) return E_FAIL;
  if (mt) {
    *mt = {};
    const MediaType connection = PinAt(0)->ConnectionType();
    if (connection.IsSet() && FAILED(connection.CopyTo(mt))) return E_OUTOFMEMORY;
  }
  *fileName = TaskString(name);
  if (*fileName) return S_OK;
  // mt may already own a copied format block; it is released here so that a failed call leaves the
  // caller nothing to free.
  if (mt) FreeMediaType(*mt);
  return E_OUTOFMEMORY;
}

HRESULT StillImageSink::SetMode(DWORD flags) {
  if (flags != AM_FILE_OVERWRITE && flags != AM_FILE_NUMBERED) return E_INVALIDARG;
  std::lock_guard lock(settingsLock_);
  mode_ = flags;
  return S_OK;
}

HRESULT StillImageSink::GetMode(DWORD* flags) {
  if (!flags) return E_POINTER;
  std::lock_guard lock(settingsLock_);
  *flags = mode_;
  return S_OK;
}

HRESULT StillImageSink::SetQualityLevel(DWORD level) {
  if (level >= kJpegQualityLevels) return E_INVALIDARG;
  std::lock_guard lock(settingsLock_);
  level_ = level;
  return S_OK;
}

HRESULT StillImageSink::GetQualityLevel(DWORD* level) {
  if (!level) return E_POINTER;
  std::lock_guard lock(settingsLock_);
  *level = level_;
  return S_OK;
}

StillImageSink::Settings StillImageSink::CurrentSettings() const {
  // One hold of the lock copies all three, so a setter called during a still affects the next one,
  // not this one.
  std::lock_guard lock(settingsLock_);
  return {{fileName_, mode_}, level_};
}

HRESULT StillImageSink::WriteStill(IMediaSample* sample, const StillPictureFormat& format) {
  // A failed still shows up in the event alone; the caller gets S_OK either way.
  NotifyFileCompleted(EncodeAndSave(sample, format, CurrentSettings()));
  return S_OK;
}

SavedStill StillImageSink::EncodeAndSave(IMediaSample* sample, const StillPictureFormat& format,
                                         const Settings& settings) {
  if (settings.naming.name.empty()) return {E_UNEXPECTED, {}};
  if (format.coding == StillCoding::Jpeg) return SaveJpeg(SampleBytes(sample), format, settings);
  const RawPicture picture{format.layout, format.width, format.height, format.bottomUp, SampleBytes(sample)};
  // Held until SaveStill returns, because jpeg views the encoder's buffer and another Encode would
  // overwrite it.
  std::lock_guard lock(encoderLock_);
  std::span<const BYTE> jpeg;
  HRESULT hr = encoder_.Encode(picture, ReadJpegQuality(settings.level), &jpeg);
  if (FAILED(hr)) return {hr, NextStillName(settings.naming)};
  return SaveStill(settings.naming, jpeg);
}

SavedStill StillImageSink::SaveJpeg(std::span<const BYTE> jpeg, const StillPictureFormat& format,
                                    const Settings& settings) {
  const std::optional<JpegLayout> layout = ReadJpegLayout(jpeg);
  if (!layout || !layout->frame) return {E_FAIL, NextStillName(settings.naming)};  // no whole picture
  // Stored without recompression, and without encoderLock_, when the frame carries its own Huffman
  // tables and has the expected size. Motion JPEG frames often leave the tables out, and a file
  // without them is not readable by ordinary decoders. Bytes after layout->length are cut off.
  if (layout->hasHuffmanTables && IsDecodableFrameOfSize(*layout, format.width, format.height))
    return SaveStill(settings.naming, jpeg.first(layout->length));
  std::lock_guard lock(encoderLock_);
  const std::span<const BYTE> pixels = DecodeLocked(jpeg.first(layout->length), *layout, format);
  if (pixels.empty()) return {E_FAIL, NextStillName(settings.naming)};
  // The decoder's target is YUY2, so format.layout must be Yuy2 for the buffer size and this
  // encode to agree with it.
  const RawPicture picture{format.layout, format.width, format.height, false, pixels};
  std::span<const BYTE> encoded;
  HRESULT hr = encoder_.Encode(picture, ReadJpegQuality(settings.level), &encoded);
  if (FAILED(hr)) return {hr, NextStillName(settings.naming)};
  return SaveStill(settings.naming, encoded);
}

std::span<const BYTE> StillImageSink::DecodeLocked(std::span<const BYTE> jpeg, const JpegLayout& layout,
                                                   const StillPictureFormat& format) {
  const PictureFormat from{PixelFormat::Mjpg, layout.frame->width, layout.frame->height};
  const PictureFormat to{PixelFormat::Yuy2, format.width, format.height};
  // The converter is kept while both formats stay the same; a frame of another size, or a new
  // target size, replaces it. The caller must hold encoderLock_ and keep it while using the
  // returned span, which views decoded_.
  if (!decoder_ || decoder_->Source() != from || decoder_->Target() != to) decoder_ = FrameConverter::Create(from, to);
  if (!decoder_) return {};
  decoded_.resize(RawPictureBytes(format.layout, format.width, format.height));
  if (decoder_->Convert(jpeg, decoded_) != ConvertStatus::Ok) return {};
  return decoded_;
}

void StillImageSink::NotifyFileCompleted(const SavedStill& saved) {
  LPWSTR name = saved.name.empty() ? nullptr : TaskString(saved.name);
  // The event carries 1 for a written file and 0 for a failure, with the name in both cases;
  // without a name the second parameter is null.
  const LONG_PTR written = SUCCEEDED(saved.result) ? 1 : 0;
  // The graph owns the name once it takes the event; a dropped event leaves it with us.
  if (NotifyEvent(EC_CAP_FILE_COMPLETED, written, reinterpret_cast<LONG_PTR>(name)) == S_FALSE) CoTaskMemFree(name);
}

HRESULT CreateStillImageSink(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  ComPtr<StillImageSink> sink = MakeFilter<StillImageSink>();
  if (!sink) return E_OUTOFMEMORY;
  // The local reference goes on return: on success the caller's is left, and when riid is not
  // supported the new filter is destroyed.
  return sink->QueryInterface(riid, ppv);
}

}  // namespace ombrix::media::still
