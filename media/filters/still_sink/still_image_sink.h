// StillImageSink: the still image sink filter (CLSID_IMGSinkFilter). Each sample on its one input
// pin becomes one JPEG file, encoded on the delivering thread at the quality of the chosen level
// (ReadJpegQuality, read at each still) and written whole under the name IFileSinkFilter2 gave
// (see StillDestination). An MJPG sample that is a whole JPEG of the connection's size, with its
// Huffman tables, is written byte for byte as it came (a camera's own picture, at its own
// quality); any other MJPG sample is decoded, scaled to the connection's size and encoded anew. Then
// EC_CAP_FILE_COMPLETED goes to the graph: param1 1 when written, 0 when not; param2 the file's name as a
// task-allocator string (null without a name), which the graph's FreeEventParams frees.
//
// SetFileName, SetMode and SetQualityLevel are taken in every state and apply from the next
// still on. Until SetMode the mode is AM_FILE_OVERWRITE.
// Lifetime: reference counted (BaseFilter). Threads: the interfaces from any thread; samples on
// the upstream streaming thread. The settings lock guards the name, mode and level; the encoder
// lock the encoder. Neither is held while the event goes out, nor together.
#pragma once

#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "media/base/samples.h"
#include "media/base/sinks.h"
#include "media/filter_base/base_filter.h"
#include "media/filters/color_converter/frame_converter.h"
#include "media/filters/color_converter/jpeg_layout.h"
#include "media/filters/still_sink/jpeg_encoder.h"
#include "media/filters/still_sink/still_destination.h"
#include "media/filters/still_sink/still_picture_format.h"

namespace ombrix::media::still {

class StillImageSink final : public FilterWithInterfaces<IFileSinkFilter2, IImageSinkFilter> {
 public:
  StillImageSink();

  // IFileSinkFilter. SetFileName: E_POINTER for a null name, E_INVALIDARG for an empty one; mt is
  // not used. GetCurFile: the name as given (a task-allocator string), and mt (when not null)
  // filled with the connection type, zeroed when not connected; E_FAIL with *fileName null
  // before any name.
  HRESULT SetFileName(LPCWSTR fileName, const AM_MEDIA_TYPE* mt) override;
  HRESULT GetCurFile(LPWSTR* fileName, AM_MEDIA_TYPE* mt) override;
  // IFileSinkFilter2: AM_FILE_OVERWRITE or AM_FILE_NUMBERED, else E_INVALIDARG.
  HRESULT SetMode(DWORD flags) override;
  HRESULT GetMode(DWORD* flags) override;

  // IImageSinkFilter.
  HRESULT SetQualityLevel(DWORD level) override;
  HRESULT GetQualityLevel(DWORD* level) override;

  // One still from the input pin: encodes, writes and notifies. Always S_OK, so a failed still
  // never stops the stream; the event tells how it went.
  HRESULT WriteStill(IMediaSample* sample, const StillPictureFormat& format);

 protected:
  void* FindInterface(REFIID riid) override;

 private:
  struct Settings {
    StillNaming naming;
    DWORD level;
  };
  Settings CurrentSettings() const;
  SavedStill EncodeAndSave(IMediaSample* sample, const StillPictureFormat& format, const Settings& settings);
  SavedStill SaveJpeg(std::span<const BYTE> jpeg, const StillPictureFormat& format, const Settings& settings);
  // jpeg decoded and scaled into the layout format names, in decoded_; empty when it does not decode.
  std::span<const BYTE> DecodeLocked(std::span<const BYTE> jpeg, const JpegLayout& layout,
                                     const StillPictureFormat& format);
  void NotifyFileCompleted(const SavedStill& saved);

  mutable std::mutex settingsLock_;
  std::u16string fileName_;         // guarded by settingsLock_
  DWORD mode_ = AM_FILE_OVERWRITE;  // guarded by settingsLock_
  DWORD level_;                     // guarded by settingsLock_

  std::mutex encoderLock_;
  JpegEncoder encoder_;                      // guarded by encoderLock_
  std::unique_ptr<FrameConverter> decoder_;  // guarded by encoderLock_; the last JPEG's size to the still's
  std::vector<BYTE> decoded_;                // guarded by encoderLock_
};

// Makes a still image sink and queries it for riid (the class factory of CLSID_IMGSinkFilter).
// S_OK; E_POINTER; E_OUTOFMEMORY; E_NOINTERFACE (*ppv then null).
HRESULT CreateStillImageSink(REFIID riid, void** ppv);

}  // namespace ombrix::media::still
