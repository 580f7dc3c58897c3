// FrameSink: a test filter with one YUY2 or MJPG input pin that records what a camera pin
// delivers: each sample's times, the stripe read back from its picture (an MJPG sample decoded to
// YUY2 first), and its picture's mean luma; on request the picture itself and the JPEG as sent. It can hold on to
// samples (so the sender runs out of buffers) or block in Receive (so the sender's thread stalls) until told to let go;
// stopping lets go as well.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "media/filter_base/base_filter.h"
#include "media/filter_base/input_pin.h"
#include "media/filters/camera/stripe/frame_stripe.h"
#include "media/filters/color_converter/frame_converter.h"

namespace ombrix::media::camera::testing {

using namespace std::chrono_literals;
inline constexpr auto kWait = 10s;  // bound of every wait for a streaming thread

inline const CLSID CLSID_FrameSink = MakeGuid("{5E1B7C2A-3D4F-4A6B-9C8D-7E6F5A4B3C2D}");

struct ReceivedFrame {
  REFERENCE_TIME start;
  REFERENCE_TIME stop;
  LONGLONG mediaStart;  // -1 without a media time
  bool discontinuity;
  int width;
  int height;
  StripeReading stripe;
  double meanLuma;                    // above the stripe
  std::vector<std::uint8_t> picture;  // the YUY2 bytes, when the sink keeps pictures
  std::vector<std::uint8_t> jpeg;     // an MJPG sample's bytes (its actual length), when it keeps them
  bool undecodable = false;           // an MJPG sample that did not decode (no stripe, no luma)

  // Luma of the pixel at (x, y) of a kept picture.
  int LumaAt(int x, int y) const { return picture[(static_cast<std::size_t>(y) * width + x) * 2]; }
};

enum class SinkBehaviour { Accept, Hold, Block };

class FrameSink final : public BaseFilter {
 public:
  FrameSink();

  IPin* Input();
  void SetBehaviour(SinkBehaviour behaviour);
  // Keep each frame's picture from now on (off at first: most tests need only the stripe).
  void KeepPictures();
  // Lets go of held samples and a blocked Receive; later samples are taken as usual.
  void LetGo();

  std::vector<ReceivedFrame> Frames() const;
  size_t Count() const;
  // Waits until `count` frames have arrived; false after `timeout`.
  bool WaitForCount(size_t count, std::chrono::milliseconds timeout = kWait) const;
  // Waits until a frame arrives whose mean luma satisfies `test`; false after kWait.
  template <class Test>
  bool WaitForFrame(Test test) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kWait, [&] {
      for (const ReceivedFrame& frame : frames_)
        if (test(frame)) return true;
      return false;
    });
  }

 protected:
  void OnInactive() override { LetGo(); }

 private:
  class Pin;
  HRESULT Record(IMediaSample* sample, int width, int height, bool mjpg);
  // The sample's picture as YUY2: the sample's own bytes, or its JPEG decoded into decoded_.
  const std::uint8_t* PictureOf(IMediaSample* sample, int width, int height, bool mjpg);

  Pin* pin_ = nullptr;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  SinkBehaviour behaviour_ = SinkBehaviour::Accept;  // guarded by mutex_
  bool keepPictures_ = false;                        // guarded by mutex_
  bool lettingGo_ = false;                           // guarded by mutex_
  std::vector<ComPtr<IMediaSample>> held_;           // guarded by mutex_
  std::vector<ReceivedFrame> frames_;                // guarded by mutex_
  std::unique_ptr<FrameConverter> jpegDecoder_;      // the streaming thread's
  std::vector<std::uint8_t> decoded_;                // the streaming thread's
};

}  // namespace ombrix::media::camera::testing
