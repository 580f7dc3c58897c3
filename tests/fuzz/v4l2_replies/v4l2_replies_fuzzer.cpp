// What a camera answers is outside our control: a device whose every ioctl reply comes from the
// input drives mode enumeration, format negotiation and the camera controls. Whatever it says,
// the modes offered, the negotiated format and the property ranges must be ones the rest of the
// filter can use.
//
// Input: per ioctl, a byte choosing the answer (an errno, or success keeping the first 0, 4, 8
// or 16 bytes the caller put in the argument), then for success the bytes of the rest of the
// argument. A device that has nothing more to say answers EINVAL.
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "media/base/camera.h"
#include "media/filters/camera/v4l2/camera_controls.h"
#include "media/filters/camera/v4l2/control_map.h"
#include "media/filters/camera/v4l2/device_handle.h"
#include "media/filters/camera/v4l2/format_negotiation.h"
#include "media/filters/camera/v4l2/mode_enumeration.h"

using namespace ombrix::media::v4l2;

namespace {

class HostileDevice final : public DeviceIo {
 public:
  explicit HostileDevice(std::span<const std::uint8_t> script) : script_(script) {}

  // A byte of input, or 0 once it is spent.
  std::uint8_t Byte() { return at_ < script_.size() ? script_[at_++] : 0; }
  bool Spent() const { return at_ >= script_.size(); }

  int Open(const std::string&, int) override { return 3; }
  int Close(int) override { return 0; }
  int Ioctl(int, unsigned long request, void* arg) override {
    if (Spent()) return Fail(EINVAL);
    const std::uint8_t choice = Byte();
    static constexpr int kErrors[] = {EINVAL, EIO, EBUSY, ENOTTY, EINTR, ENODEV};
    if (choice < 2 * std::size(kErrors)) return Fail(kErrors[choice % std::size(kErrors)]);
    static constexpr std::size_t kKept[] = {0, 4, 8, 16};
    const std::size_t size = _IOC_SIZE(request);
    const std::size_t kept = std::min(kKept[choice % 4], size);
    const std::size_t count = std::min(size - kept, script_.size() - at_);
    std::memcpy(static_cast<std::uint8_t*>(arg) + kept, script_.data() + at_, count);
    at_ += count;
    return 0;
  }
  void* Mmap(size_t, int, int, int, off_t) override {
    errno = ENODEV;
    return MAP_FAILED;
  }
  int Munmap(void*, size_t) override { return Fail(EINVAL); }
  int Poll(pollfd*, nfds_t, int) override { return Fail(ENODEV); }
  std::vector<std::string> ListVideoNodes() override { return {"/dev/video0"}; }

 private:
  static int Fail(int error) {
    errno = error;
    return -1;
  }

  std::span<const std::uint8_t> script_;
  std::size_t at_ = 0;
};

void CheckModes(const CameraModes& found) {
  for (std::size_t i = 0; i < found.modes.size(); ++i) {
    const CameraMode& mode = found.modes[i];
    if (!IsSupportedPixelFormat(mode.pixelFormat)) std::abort();
    if (mode.width <= 0 || mode.height <= 0 || mode.width % 2 != 0) std::abort();
    if (mode.label.empty()) std::abort();
    for (std::size_t j = 0; j < i; ++j)
      if (found.modes[j] == mode) std::abort();  // repeats are left out
  }
  for (const UnsupportedFormat& format : found.unsupported) (void)format.Describe();
}

void CheckNegotiation(const DeviceHandle& device, const CameraModes& found) {
  const CameraMode request = found.modes.empty() ? MakeMode(V4L2_PIX_FMT_YUYV, 640, 480, {1, 30}) : found.modes.front();
  NegotiatedFormat format;
  if (NegotiateFormat(device, request, &format) != S_OK) return;
  if (format.pixelFormat != request.pixelFormat) std::abort();
  if (format.width <= 0 || format.height <= 0 || format.width % 2 != 0) std::abort();
  if (format.pixelFormat == V4L2_PIX_FMT_YUYV && format.bytesPerLine < 2u * static_cast<unsigned>(format.width))
    std::abort();
}

void CheckControls(CameraControls& controls, HostileDevice& io) {
  for (const ControlMapping& mapping : ControlMappings()) {
    LONG min = 0, max = 0, step = 0, defaultValue = 0, caps = 0;
    if (controls.GetRange(mapping.set, mapping.index, &min, &max, &step, &defaultValue, &caps) == S_OK) {
      if (min > max || defaultValue < min || defaultValue > max || step < 1) std::abort();
      if ((caps & CameraControl_Flags_Manual) == 0) std::abort();
    }
    LONG value = 0, flags = 0;
    if (controls.Get(mapping.set, mapping.index, &value, &flags) == S_OK && flags != CameraControl_Flags_Auto &&
        flags != CameraControl_Flags_Manual)
      std::abort();
    std::int32_t wanted = 0;
    for (int i = 0; i < 4; ++i) wanted = wanted << 8 | io.Byte();
    (void)controls.Set(mapping.set, mapping.index, wanted, io.Byte() % 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HostileDevice io(std::span(data, size));
  DeviceHandle device(io, 3);
  const CameraModes found = EnumerateModes(device);
  CheckModes(found);
  CheckNegotiation(device, found);
  CameraControls controls(device);
  CheckControls(controls, io);
  return 0;
}
