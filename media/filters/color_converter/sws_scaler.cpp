#include "media/filters/color_converter/sws_scaler.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ombrix::media {
namespace {

// Bilinear is as fast as point sampling here and keeps scaled edges clean.
constexpr int kScaleFlags = SWS_BILINEAR;

// Made through its options so that the ranges are part of the set-up: setting them afterwards is
// reported differently by libswscale for YUV and RGB targets. The YUV matrix stays BT.601.
bool Configure(SwsContext* context, const SwsScaler::Side& from, const SwsScaler::Side& to) {
  const std::pair<const char*, std::int64_t> options[] = {
      {"srcw", from.width},        {"srch", from.height},         {"src_format", from.format},
      {"src_range", from.fullRange}, {"dstw", to.width},          {"dsth", to.height},
      {"dst_format", to.format},   {"dst_range", to.fullRange},   {"sws_flags", kScaleFlags},
  };
  for (const auto& [name, value] : options) {
    if (av_opt_set_int(context, name, value, 0) < 0) return false;
  }
  return sws_init_context(context, nullptr, nullptr) >= 0;
}

// Rows at each end of the source that are read from padded copies: enough that a read running
// past the last row read in place stays inside the caller's picture, and whole chroma rows.
int PaddedEdgeRows(const SwsGeometry& geometry) {
  const int step = 1 << geometry.chromaShift;
  int rows = std::max(2, step);
  for (int i = 0; i < geometry.planes; ++i) {
    if (geometry.rowBytes[i] <= 0) continue;
    while (geometry.PlaneRows(i, rows) * geometry.rowBytes[i] < kSwsRowSlack) rows += step;
  }
  return rows;
}

// The padded head, the body in place, the padded tail; one padded slice for a small picture.
std::vector<SwsScaler::Slice> PlanSlices(const SwsGeometry& geometry) {
  const int edgeRows = PaddedEdgeRows(geometry);
  const int height = geometry.height;
  const int tailStart = geometry.SliceStartAtOrBelow(height - edgeRows);
  if (tailStart <= edgeRows) return {{0, height, true}};
  return {{0, edgeRows, true}, {edgeRows, tailStart - edgeRows, false}, {tailStart, height - tailStart, true}};
}

int PaddedRowsOf(const std::vector<SwsScaler::Slice>& slices) {
  int rows = 0;
  for (const auto& slice : slices) {
    if (slice.padded) rows = std::max(rows, slice.rows);
  }
  return rows;
}

// libswscale reads four plane pointers and strides whatever the format.
template <class Byte>
struct SwsPlanes {
  Byte* planes[4] = {};
  int strides[4] = {};

  template <class View>
  explicit SwsPlanes(const View& view) {
    for (int i = 0; i < kMaxPlanes; ++i) {
      planes[i] = view.planes[i];
      strides[i] = view.strides[i];
    }
  }
};

}  // namespace

void SwsScaler::ContextFreer::operator()(SwsContext* context) const { sws_freeContext(context); }

std::unique_ptr<SwsScaler> SwsScaler::Create(const Side& from, const Side& to) {
  Context context(sws_alloc_context());
  if (!context || !Configure(context.get(), from, to)) return nullptr;
  return std::unique_ptr<SwsScaler>(new SwsScaler(std::move(context), from, to));
}

SwsScaler::SwsScaler(Context context, const Side& from, const Side& to)
    : context_(std::move(context)),
      sourceFormat_(from.format),
      source_(SwsGeometry::Of(from.format, from.width, from.height)),
      target_(SwsGeometry::Of(to.format, to.width, to.height)),
      slices_(PlanSlices(source_)),
      sourceRows_(source_, PaddedRowsOf(slices_)) {}

SwsScaler::~SwsScaler() = default;

bool SwsScaler::TargetTakesBlockStores(const Picture& to) const {
  for (int i = 0; i < target_.planes; ++i) {
    if (to.strides[i] < target_.rowBytes[i] || target_.rowBytes[i] % kSwsRowSlack != 0) return false;
  }
  return true;
}

int SwsScaler::ScaleSlice(const Slice& slice, const ConstPicture& from, const Picture& to) {
  ConstPicture rows = RowsFrom(from, source_, slice.start);
  if (slice.padded) rows = sourceRows_.CopyIn(rows, slice.rows);
  const SwsPlanes<const std::uint8_t> source(rows);
  const SwsPlanes<std::uint8_t> target(to);
  return sws_scale(context_.get(), source.planes, source.strides, slice.start, slice.rows, target.planes,
                   target.strides);
}

bool SwsScaler::Scale(const ConstPicture& from, const Picture& to) {
  const bool inPlace = TargetTakesBlockStores(to);
  if (!inPlace && !targetRows_) targetRows_.emplace(target_, target_.height);
  const Picture target = inPlace ? to : targetRows_->Writable();
  int produced = 0;
  for (const Slice& slice : slices_) produced += ScaleSlice(slice, from, target);
  if (produced != target_.height) return false;
  if (!inPlace) targetRows_->CopyOut(to, target_.height);
  return true;
}

}  // namespace ombrix::media
