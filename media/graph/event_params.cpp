/*
 * Finds what an event owns in a table of code, parameter and release function, so another owning
 * event needs only a new row.
 */
#include "media/graph/event_params.h"

#include "media/base/event_codes.h"
#include "media/base/filter.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_allocator.h"

namespace ombrix::media {
namespace {

void ReleasePin(LONG_PTR param) {
  ComPtr<IPin> pin;
  // Attach adopts the reference the event already holds without adding one, so the end of the
  // scope releases it once.
  pin.Attach(reinterpret_cast<IPin*>(param));
}

void FreeTaskString(LONG_PTR param) { CoTaskMemFree(reinterpret_cast<LPWSTR>(param)); }

enum class Param { kFirst, kSecond };

struct OwnedParam {
  LONG code;
  Param param;
  void (*release)(LONG_PTR value);
};

constexpr OwnedParam kOwnedParams[] = {
    {EC_STREAM_CONTROL_STOPPED, Param::kFirst, ReleasePin},
    {EC_STREAM_CONTROL_STARTED, Param::kFirst, ReleasePin},
    {EC_CAP_FILE_COMPLETED, Param::kSecond, FreeTaskString},
};

}  // namespace

void ReleaseEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) {
  for (const OwnedParam& owned : kOwnedParams) {
    if (owned.code != code) continue;
    LONG_PTR value = owned.param == Param::kFirst ? param1 : param2;
    // The loop continues after a match, so one code may have a row for each parameter.
    if (value) owned.release(value);
  }
}

}  // namespace ombrix::media
