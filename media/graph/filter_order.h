// The order in which a graph changes its filters' states: sources first for Stop, so no filter
// delivers into one already stopped; the reverse for Pause and Run, so every filter is ready
// before its upstream starts delivering.
//
// Free functions; they ask the filters for their pins and connections (any thread).
#pragma once

#include <vector>

#include "media/base/filter.h"
#include "platform/com/com_ptr.h"

namespace ombrix::media {

// The filters with each one before everything downstream of it; filters unrelated by connections
// keep their given order.
std::vector<ComPtr<IBaseFilter>> UpstreamFirst(std::vector<ComPtr<IBaseFilter>> filters);
std::vector<ComPtr<IBaseFilter>> DownstreamFirst(std::vector<ComPtr<IBaseFilter>> filters);

}  // namespace ombrix::media
