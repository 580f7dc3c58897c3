// e2e_stripe_reader WIDTH HEIGHT < raw 8-bit grey frames
// Reads the frame stripe of each frame on standard input (as ffmpeg's "-pix_fmt gray" gives them)
// and prints one line per frame: "SEQUENCE STREAMTIME" (100-ns units), or "unreadable REASON".
// Exit 0 after the last whole frame; 2 for bad usage.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "media/filters/camera/stripe/frame_stripe.h"

namespace stripe = ombrix::media::camera;

int main(int argc, char** argv) {
  const int width = argc == 3 ? std::atoi(argv[1]) : 0;
  const int height = argc == 3 ? std::atoi(argv[2]) : 0;
  if (width <= 0 || height <= 0) {
    std::fprintf(stderr, "usage: e2e_stripe_reader WIDTH HEIGHT < grey frames\n");
    return 2;
  }
  std::vector<std::uint8_t> frame(static_cast<size_t>(width) * height);
  while (std::fread(frame.data(), 1, frame.size(), stdin) == frame.size()) {
    const stripe::StripeImage image{frame.data(), width, height, width, stripe::StripePixels::Luma8};
    const stripe::StripeReading reading = stripe::ReadFrameStripe(image);
    if (reading.ok()) {
      std::printf("%u %lld\n", reading.stamp.sequence, static_cast<long long>(reading.stamp.streamTime));
    } else {
      std::printf("unreadable %s\n", stripe::StripeErrorName(reading.error));
    }
  }
  return 0;
}
