// ByteOutput: where a writer's bytes go, a file or (in tests) a double that fails on purpose.
// Appends go to the end; WriteAt rewrites bytes already written (the header at finalisation).
// Each call writes all of its bytes or returns the failure's HRESULT. One thread at a time.
#pragma once

#include <cstdint>
#include <span>

#include "platform/win/types.h"

namespace ombrix::media::asf {

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual HRESULT Append(std::span<const std::uint8_t> bytes) = 0;
  virtual HRESULT WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // What was written is of no use (a header that could not be written whole): a file this output
  // created new goes again, so that its name is free; anything else stays as it is. Nothing is
  // written after it.
  virtual void Discard() {}
};

}  // namespace ombrix::media::asf
