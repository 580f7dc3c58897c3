// The text of a fixed-size character field of a V4L2 structure (card, driver, description): up
// to its first NUL, never past its end, since the kernel need not terminate a full field.
#pragma once

#include <linux/types.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace ombrix::media::v4l2 {

template <std::size_t N>
std::string FieldText(const __u8 (&field)[N]) {
  const void* end = std::memchr(field, 0, N);
  const std::size_t length = end ? static_cast<std::size_t>(static_cast<const __u8*>(end) - field) : N;
  return std::string(reinterpret_cast<const char*>(field), length);
}

}  // namespace ombrix::media::v4l2
