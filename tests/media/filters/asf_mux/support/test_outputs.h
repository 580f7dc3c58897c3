// ByteOutput doubles for the writer tests: one that keeps the bytes in memory, and one that fails
// like a full disk once a byte budget is spent. The bytes live in a shared record so the test
// can read them after handing the output to a writer. One thread at a time.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "media/filters/asf_mux/writer/byte_output.h"
#include "media/filters/asf_mux/writer/file_output.h"

namespace ombrix::media::asf::testing {

struct OutputRecord {
  std::vector<std::uint8_t> bytes;
  int callsAfterFailure = 0;  // writes attempted after the output failed
  bool failed = false;
};

// Appends and rewrites in `record`. Appends fail with the disk-full result (writing nothing)
// once `appendBudget` bytes would be exceeded; rewrites fail when `failRewrites` is set.
class MemoryOutput final : public ByteOutput {
 public:
  explicit MemoryOutput(std::shared_ptr<OutputRecord> record,
                        size_t appendBudget = std::numeric_limits<size_t>::max(), bool failRewrites = false)
      : record_(std::move(record)), budget_(appendBudget), failRewrites_(failRewrites) {}

  HRESULT Append(std::span<const std::uint8_t> bytes) override {
    if (record_->failed) ++record_->callsAfterFailure;
    if (record_->bytes.size() + bytes.size() > budget_) return Fail();
    record_->bytes.insert(record_->bytes.end(), bytes.begin(), bytes.end());
    return S_OK;
  }
  HRESULT WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    if (record_->failed) ++record_->callsAfterFailure;
    if (failRewrites_ || offset + bytes.size() > record_->bytes.size()) return Fail();
    std::copy(bytes.begin(), bytes.end(), record_->bytes.begin() + static_cast<long>(offset));
    return S_OK;
  }

 private:
  HRESULT Fail() {
    record_->failed = true;
    return kDiskFullResult;
  }

  std::shared_ptr<OutputRecord> record_;
  size_t budget_;
  bool failRewrites_;
};

}  // namespace ombrix::media::asf::testing
