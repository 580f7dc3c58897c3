/*
 * Stores a routine and its context as a pair under a mutex, and copies both out together so a
 * routine runs with the context registered for it.
 */
#include "media/grabber/grabber_callback_slot.h"

namespace ombrix::media {

void GrabberCallbackSlot::Set(GrabberSampleRoutine routine, DWORD context) {
  std::lock_guard lock(mutex_);
  registration_ = {routine, context};
}

void GrabberCallbackSlot::Call(IMediaSample* sample) const {
  Registration registration;
  {
    std::lock_guard lock(mutex_);
    registration = registration_;
  }
  if (registration.routine) registration.routine(sample, registration.context);
}

}  // namespace ombrix::media
