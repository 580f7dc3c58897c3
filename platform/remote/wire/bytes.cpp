#include "platform/remote/wire/bytes.h"

namespace ombrix::remote {

namespace {

template <typename T>
void PutLittleEndian(std::vector<std::uint8_t>& bytes, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
}

template <typename T>
T GetLittleEndian(const std::uint8_t* start) {
  T value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value |= static_cast<T>(static_cast<T>(start[i]) << (8 * i));
  }
  return value;
}

}  // namespace

void ByteWriter::U8(std::uint8_t value) { bytes_.push_back(value); }
void ByteWriter::U32(std::uint32_t value) { PutLittleEndian(bytes_, value); }
void ByteWriter::U64(std::uint64_t value) { PutLittleEndian(bytes_, value); }

void ByteWriter::String(std::string_view value) {
  U32(static_cast<std::uint32_t>(value.size()));
  bytes_.insert(bytes_.end(), value.begin(), value.end());
}

bool ByteReader::Take(std::size_t count, const std::uint8_t*& start) {
  if (bytes_.size() - offset_ < count) return false;
  start = bytes_.data() + offset_;
  offset_ += count;
  return true;
}

bool ByteReader::U8(std::uint8_t& out) {
  const std::uint8_t* start = nullptr;
  if (!Take(1, start)) return false;
  out = *start;
  return true;
}

bool ByteReader::U32(std::uint32_t& out) {
  const std::uint8_t* start = nullptr;
  if (!Take(4, start)) return false;
  out = GetLittleEndian<std::uint32_t>(start);
  return true;
}

bool ByteReader::U64(std::uint64_t& out) {
  const std::uint8_t* start = nullptr;
  if (!Take(8, start)) return false;
  out = GetLittleEndian<std::uint64_t>(start);
  return true;
}

bool ByteReader::String(std::string& out, std::size_t maxBytes) {
  const std::size_t saved = offset_;
  std::uint32_t count = 0;
  const std::uint8_t* start = nullptr;
  if (!U32(count) || count > maxBytes || !Take(count, start)) {
    offset_ = saved;
    return false;
  }
  out.assign(reinterpret_cast<const char*>(start), count);
  return true;
}

}  // namespace ombrix::remote
