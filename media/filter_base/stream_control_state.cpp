#include "media/filter_base/stream_control_state.h"

#include "media/base/event_codes.h"

namespace ombrix::media {

void StreamControlState::StartAt(const REFERENCE_TIME* start, DWORD cookie) {
  start_ = start ? *start : kNow;
  start_cookie_ = cookie;
  start_owed_ = start_ != kNever;
  held_by_stop_ = false;
}

std::optional<StreamControlEvent> StreamControlState::StopAt(const REFERENCE_TIME* stop, BOOL sendExtra,
                                                             DWORD cookie) {
  stop_ = stop ? *stop : kNow;
  stop_cookie_ = cookie;
  stop_owed_ = stop_ != kNever;
  send_extra_ = stop_owed_ && sendExtra != FALSE;
  if (flowing_) return std::nullopt;
  std::optional<StreamControlEvent> stopped = TakeOwedStop();
  // Reported stopped, the pin stays off until a new start: a frame stamped before the stop time
  // but checked after the request (one in flight, or a late one) must not follow the event.
  if (stopped) held_by_stop_ = true;
  return stopped;
}

StreamControlState::Decision StreamControlState::Check(REFERENCE_TIME t) {
  Decision decision;
  bool past_stop = t >= stop_;
  decision.flows = !held_by_stop_ && start_ <= t && !past_stop;
  if (past_stop && send_extra_) {
    send_extra_ = false;
    decision.flows = start_ <= t;
  }
  if (decision.flows && start_owed_) {
    start_owed_ = false;
    decision.events.push_back({EC_STREAM_CONTROL_STARTED, start_cookie_});
  }
  if (past_stop && !decision.flows) {
    if (auto stopped = TakeOwedStop()) decision.events.push_back(*stopped);
  }
  decision.reopens = decision.flows && !flowing_;
  flowing_ = running_ && decision.flows;
  return decision;
}

std::optional<StreamControlEvent> StreamControlState::SetRunning(bool running) {
  running_ = running;
  flowing_ = false;
  return running ? std::nullopt : TakeOwedStop();
}

std::optional<StreamControlEvent> StreamControlState::EndFlow() {
  flowing_ = false;
  return TakeOwedStop();
}

std::optional<StreamControlEvent> StreamControlState::TakeOwedStop() {
  if (!stop_owed_) return std::nullopt;
  stop_owed_ = false;
  send_extra_ = false;
  return StreamControlEvent{EC_STREAM_CONTROL_STOPPED, stop_cookie_};
}

void StreamControlState::GetInfo(AM_STREAM_INFO* info) const {
  info->tStart = start_ == kNow ? 0 : start_;
  info->tStop = stop_ == kNow ? 0 : stop_;
  info->dwStartCookie = start_cookie_;
  info->dwStopCookie = stop_cookie_;
  info->dwFlags = 0;
  if (start_ != kNow && start_ != kNever) info->dwFlags |= AM_STREAM_INFO_START_DEFINED;
  if (stop_ != kNever) info->dwFlags |= AM_STREAM_INFO_STOP_DEFINED;
  if (!flowing_) info->dwFlags |= AM_STREAM_INFO_DISCARDING;
  if (send_extra_) info->dwFlags |= AM_STREAM_INFO_STOP_SEND_EXTRA;
}

}  // namespace ombrix::media
